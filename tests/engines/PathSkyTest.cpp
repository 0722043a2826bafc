#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/MediumObject.h"
#include "engines/TracingContext.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::PathScene;

TEST(PathSky, RgbBecomesBasisSpectraBySmits)
{
    const WavelengthSample& table = SpectralBandTable;
    struct Case {
        float r, g, b;
        // white, then (row, amount) of the secondary and the primary.
        float white;
        int secondary;
        float secondaryAmount;
        int primary;
        float primaryAmount;
    };
    // Rows: 1 cyan, 2 magenta, 3 yellow, 4 red, 5 green, 6 blue.
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 0.0f, 3, 0.5f, 4, 0.5f},   // yellow and red
        {0.1f, 0.2f, 0.4f, 0.1f, 1, 0.1f, 6, 0.2f},   // r <= g <= b
        {0.1f, 0.4f, 0.2f, 0.1f, 1, 0.1f, 5, 0.2f},   // r <= b < g
        {0.5f, 0.2f, 0.3f, 0.2f, 2, 0.1f, 4, 0.2f},   // g smallest: magenta, red
        {0.3f, 0.3f, 0.3f, 0.3f, 1, 0.0f, 6, 0.0f},   // grey
        {0.4f, 0.4f, 0.1f, 0.1f, 3, 0.3f, 5, 0.0f},   // tie of the two larger: the later is largest
    };
    for (const Case& c : cases) {
        Spectrum out(0.0f, &table);
        RgbToSpectrum(table, c.r, c.g, c.b, out);
        for (int k = 0; k < Spectrum::kBands; ++k) {
            const float expected = table.white[k] * c.white + table.BasisRow(c.secondary)[k] * c.secondaryAmount +
                                   table.BasisRow(c.primary)[k] * c.primaryAmount;
            EXPECT_NEAR(out[k], expected, 1e-6f) << c.r << "," << c.g << "," << c.b << " band " << k;
        }
    }
}

// An eye path that left the scene: the camera, optionally one vertex, and
// the escaping segment with the given events.
struct Escape {
    PathScene world;
    IntersectionArray hits;
    PathSegmentArray segments;

    Escape()
    {
        GlobalSettings& settings = world.Settings();
        settings.illumination = GlobalSettings::IlluminationPhysicalSky;
        settings.physicalSky.SetDefaults();
        settings.physicalSky.Update();
        const float colour[3] = {0.8f, 0.4f, 0.2f};
        settings.SetBackgroundColor(colour);
        settings.wrapping[GlobalSettings::Background] = WrapCenter;
        world.context.globalSettings = &settings;
        world.context.imageWidth = 64, world.context.imageHeight = 48;
        world.context.skyLighting = 1;
    }
    TracingContext& Context() { return world.context; }
    // events of the vertex before the escape (0: the camera ray escapes).
    void Path(uint32_t event, float forwardDensity = 0.5f)
    {
        hits.SetCount(0), segments.SetCount(0);
        hits.Append(IntersectionRecord());
        PathSegment camera;
        camera.kind = PathSegment::kCameraVertex;
        segments.Append(camera);
        PathSegment ray;
        ray.kind = PathSegment::kCameraRay;
        ray.direction[2] = 1.0f;
        ray.SetImagePosition(3.5f, 7.25f);
        segments.Append(ray);
        if (event != 0) {
            IntersectionRecord hit;
            hit.position[2] = 1.0;
            hits.Append(hit);
            PathSegment out;
            out.kind = PathSegment::kContinuation;
            const float d[3] = {0.6f, 0.0f, 0.8f};
            for (int k = 0; k < 3; ++k) out.direction[k] = d[k];
            out.event = event;
            out.pathEvents = event;
            out.forwardDensity = forwardDensity;
            segments.Append(out);
        }
    }
    const float* Direction() const { return segments[segments.Count() - 1].direction; }
    Spectrum Background()
    {
        float rgb[3];
        world.Settings().EvaluateBackground(rgb, 3.5f, 7.25f, 64, 48);
        Spectrum s(0.0f, &world.context.bandTable);
        RgbToSpectrum(world.context.bandTable, rgb[0], rgb[1], rgb[2], s);
        return s;
    }
    Spectrum Sky()
    {
        Spectrum s(0.0f, &world.context.bandTable);
        world.Settings().EvaluateIllumination(Direction(), s);
        return s;
    }
};

void ExpectSpectrum(const Spectrum& actual, const Spectrum& expected, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-5f * (1.0f + std::fabs(expected[k]))) << what << " band " << k;
    }
}

TEST(PathSky, EscapedPathsSeeTheBackgroundOrTheSky)
{
    struct Case {
        const char* what;
        uint32_t event;
        uint8_t backgroundVisible;
        bool refractionMap;
        bool background;
    };
    const Case cases[] = {
        {"camera ray, background visible", 0, 1, false, true},
        {"camera ray, background hidden", 0, 0, false, false},
        {"after a reflection", 0x02, 1, false, false},
        {"after a mirror", 0x20, 1, false, false},
        {"through glass", 0x40, 1, false, true},
        {"through glass, refraction map", 0x40, 1, true, false},
        {"through a pass-through layer, refraction map", 0x80, 1, true, true},
    };
    for (const Case& c : cases) {
        Escape escape;
        escape.Context().backgroundVisible = c.backgroundVisible;
        escape.world.Settings().mapEnabled[GlobalSettings::Refraction] = c.refractionMap;
        escape.Path(c.event);
        Spectrum out;
        ASSERT_TRUE(escape.Context().EvaluateEscapedPath(escape.hits, escape.segments, out)) << c.what;
        EXPECT_EQ(out.basis, &escape.Context().bandTable);
        if (c.background) {
            ExpectSpectrum(out, escape.Background(), c.what);
        } else if (!c.refractionMap) {
            ExpectSpectrum(out, escape.Sky(), c.what);
        }
    }
    // Neither background nor sky lighting: nothing.
    Escape dark;
    dark.Context().skyLighting = 0;
    dark.Path(0x02);
    Spectrum out;
    EXPECT_FALSE(dark.Context().EvaluateEscapedPath(dark.hits, dark.segments, out));
}

TEST(PathSky, SkyHitsAreWeightedAgainstSkySampling)
{
    Escape escape;
    escape.world.Set().forceSkyLight = 1;
    escape.world.Build();
    ASSERT_EQ(escape.world.Set().skyLight, 1);
    struct Case {
        uint32_t event;
        bool weighted;
    };
    for (const Case& c : {Case{0x02, true}, Case{0x08, true}, Case{0x20, false}, Case{0x80, false}}) {
        escape.Path(c.event, 0.5f);
        Spectrum out;
        ASSERT_TRUE(escape.Context().EvaluateEscapedPath(escape.hits, escape.segments, out));
        const float f = escape.world.Set().SkyDensity(escape.Direction());
        const float w = c.weighted ? 1.0f / (f / 0.5f + 1.0f) : 1.0f;
        Spectrum expected = escape.Sky();
        expected *= w;
        ExpectSpectrum(out, expected, "weight");
    }
}

TEST(PathSky, DispersivePathsKeepTheHeroBand)
{
    Escape escape;
    escape.Context().bandWeight = 0.125f;
    escape.Context().lightState.bandIndex = 5;
    escape.Path(0x102);
    Spectrum out;
    ASSERT_TRUE(escape.Context().EvaluateEscapedPath(escape.hits, escape.segments, out));
    const Spectrum sky = escape.Sky();
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_NEAR(out[k], k == 5 ? 8.0f * sky[5] : 0.0f, 1e-4f * (1.0f + sky[5])) << k;
    }
}

// A medium that remembers the points it was asked about and halves.
class RecordingMedium : public MediumObject {
public:
    bool Transmittance(const double a[3], const double b[3], RayState&, Spectrum& out,
                       const GatheredModelEntry*) const override
    {
        for (int k = 0; k < 3; ++k) from[k] = a[k], to[k] = b[k];
        out.Fill(0.5f);
        return true;
    }
    mutable double from[3] = {0, 0, 0};
    mutable double to[3] = {0, 0, 0};
};

TEST(PathSky, TheGlobalMediumAttenuatesOverTenThousandUnits)
{
    Escape escape;
    escape.Context().globalMediumEnabled = 1;
    GlobalSettings& settings = escape.world.Settings();
    settings.mediumAppearance.InitNew(new Appearance());
    auto* medium = new RecordingMedium();
    static_cast<Appearance&>(*settings.mediumAppearance).renderMedium.InitNew(medium);
    escape.Path(0x02);
    Spectrum out;
    ASSERT_TRUE(escape.Context().EvaluateEscapedPath(escape.hits, escape.segments, out));
    Spectrum expected = escape.Sky();
    expected *= 0.5f;
    ExpectSpectrum(out, expected, "medium");
    const double length = std::sqrt(std::pow(medium->to[0] - medium->from[0], 2) +
                                    std::pow(medium->to[1] - medium->from[1], 2) +
                                    std::pow(medium->to[2] - medium->from[2], 2));
    EXPECT_NEAR(length, 10000.0, 1e-3);
    EXPECT_NEAR(medium->from[2], 1.0, 1e-12);
}

TEST(PathSky, BackgroundBehindAVertexFollowsTheCameraRay)
{
    Escape escape;
    escape.Context().backgroundVisible = 1;
    escape.Path(0x02);
    Spectrum out;
    ASSERT_TRUE(escape.Context().EvaluateBackgroundBehind(1, escape.hits, escape.segments, out));
    // Segment 1 has no events: the background.
    ExpectSpectrum(out, escape.Background(), "behind");
    escape.Context().backgroundVisible = 0;
    ASSERT_TRUE(escape.Context().EvaluateBackgroundBehind(1, escape.hits, escape.segments, out));
    Spectrum sky(0.0f, &escape.Context().bandTable);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    escape.world.Settings().EvaluateIllumination(up, sky);
    ExpectSpectrum(out, sky, "sky behind");
    escape.Context().skyLighting = 0;
    EXPECT_FALSE(escape.Context().EvaluateBackgroundBehind(1, escape.hits, escape.segments, out));
}

TEST(VertexServices, EscapedPathWeightAndTransmittances)
{
    Escape escape;
    escape.world.Set().forceSkyLight = 1;
    escape.world.Build();
    for (const auto& [event, weighted] : {std::pair{0x02u, true}, std::pair{0x20u, false}, std::pair{0x80u, false}}) {
        escape.Path(event, 0.5f);
        const float f = escape.world.Set().SkyDensity(escape.Direction());
        EXPECT_NEAR(escape.Context().EscapedPathWeight(escape.hits, escape.segments),
                    weighted ? 1.0f / (f / 0.5f + 1.0f) : 1.0f, 1e-6f)
            << event;
    }

    // The medium of the appearance around a vertex, and the global medium
    // over 10000 units of an escaped ray.
    ObjectRef around;
    around.InitNew(new Appearance());
    auto* medium = new RecordingMedium();
    static_cast<Appearance&>(*around).renderMedium.InitNew(medium);
    IntersectionRecord from, to;
    from.surroundingAppearance = reinterpret_cast<uintptr_t>(around.Get()) | 1u;
    to.position[0] = 3.0;
    Spectrum out(1.0f, &escape.Context().bandTable);
    ASSERT_TRUE(TransmittanceTo(from, to, nullptr, out));
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(medium->to[0], 3.0);
    IntersectionRecord nothing;
    EXPECT_FALSE(TransmittanceTo(nothing, to, nullptr, out));

    EXPECT_FALSE(EscapedRayTransmittance(&escape.world.Settings(), RaySegment(), nullptr, out));
    escape.world.Settings().mediumAppearance = around;
    RaySegment ray;
    ray.origin[2] = 1.0;
    ray.further[0] = 2.0;
    ASSERT_TRUE(EscapedRayTransmittance(&escape.world.Settings(), ray, nullptr, out));
    EXPECT_NEAR(medium->to[0], 10000.0, 1e-9);
    EXPECT_EQ(medium->to[2], 1.0);
}

}  // namespace
}  // namespace mireo
