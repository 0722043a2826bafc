#include <gtest/gtest.h>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "core/object/Variant.h"
#include "engines/TracingContext.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

// A diffuse colour of 0.5 when asked for diffuse reflection (unless failing).
class DiffuseColourBsdf : public BSDF {
public:
    bool GetComponentColor(const float[3], const ShadingPoint&, RayState&, Spectrum& out, uint32_t mask) const override
    {
        if (fails || mask != 0x02u) return false;
        out.Fill(0.5f);
        return true;
    }
    bool fails = false;
};

class DiffuseMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    DiffuseColourBsdf bsdf;
};

// What the wrapped evaluation saw.
struct Seen {
    uint32_t hits = 0;
    uint32_t segments = 0;
    uint32_t maxDepth = 0;
    int32_t seed = 0;
};
Seen seen;

Spectrum StubEvaluation(TracingContext& context, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                        IntersectionArray&, PathSegmentArray&, int32_t seed)
{
    seen = {eyeHits.Count(), eyeSegments.Count(), context.maxDepth, seed};
    return Spectrum(1.0f, &context.bandTable);
}

// Camera, a first vertex at height 1 and a last vertex at `height`, which
// the last segment (event `event`) reaches; escaped adds one more segment.
struct AmbientPath {
    ObjectRef model;
    GatheredModelEntry entry;
    DiffuseMaterial* material = nullptr;
    TracingContext context;
    IntersectionArray hits, lightHits;
    PathSegmentArray segments, lightSegments;

    AmbientPath(uint32_t event, double height, bool escaped, uint32_t pathEvents = 0x02u)
    {
        model = QuadModel(0.0f);
        AsModel(model).AppearanceSlot().InitNew(new Appearance());
        material = new DiffuseMaterial();
        material->bsdf.componentFlags = 0x02u | 0x40000u;
        static_cast<Appearance&>(*AsModel(model).AppearanceSlot()).renderMaterial.InitNew(material);
        entry.model = model;

        hits.Append(IntersectionRecord());
        PathSegment camera;
        camera.kind = PathSegment::kCameraVertex;
        segments.Append(camera);
        for (double z : {1.0, height}) {
            IntersectionRecord hit;
            const double at[3] = {0.0, 0.0, z};
            hit.SetSurfacePoint(at, Frame::Identity);
            hit.entry = &entry;
            hits.Append(hit);
        }
        PathSegment first;
        first.kind = PathSegment::kCameraRay;
        first.throughput = Spectrum(1.0f, &context.bandTable);
        segments.Append(first);
        PathSegment last;
        last.kind = PathSegment::kContinuation;
        last.event = event;
        last.pathEvents = pathEvents;
        last.throughput = Spectrum(2.0f, &context.bandTable);
        segments.Append(last);
        if (escaped) {
            PathSegment away = last;
            away.event = 0x02u;
            segments.Append(away);
        }
    }
    Spectrum Evaluate(const AmbientSettings& settings)
    {
        return context.EvaluatePathAmbient(hits, segments, lightHits, lightSegments, settings, &StubEvaluation);
    }
};

TEST(AmbientTerm, DiffuseEndVertexIsLitByTheFadedAmbientColour)
{
    AmbientSettings settings;
    settings.limit = 12;
    Spectrum white(0.0f, nullptr);
    RgbToSpectrum(SpectralBandTable, 1.0f, 1.0f, 1.0f, white);
    struct Case {
        const char* what;
        uint32_t event;
        double height;  // of the last vertex; the one before is at 1
        bool escaped;
        bool enabled;
        uint32_t flags;
        bool colourFails;
        bool cut;
        float fade;  // 0: no ambient term
    };
    const Case cases[] = {
        {"one unit of ten", 0x02u, 2.0, false, true, 0x02u, false, true, 0.1f},
        {"at the ambient distance", 0x02u, 11.0, false, true, 0x02u, false, true, 1.0f},
        {"beyond it", 0x02u, 31.0, false, true, 0x02u, false, true, 1.0f},
        {"zero length", 0x02u, 1.0, false, true, 0x02u, false, true, 0.0f},
        {"left the scene", 0x02u, 2.0, true, true, 0x02u, false, false, 0.0f},
        {"glossy bounce", 0x08u, 2.0, false, true, 0x02u, false, false, 0.0f},
        {"specular bounce", 0x20u, 2.0, false, true, 0x02u, false, false, 0.0f},
        {"diffuse with more bits", 0x06u, 2.0, false, true, 0x02u, false, false, 0.0f},
        // Off: the last vertex is still left out.
        {"ambient lighting off", 0x02u, 2.0, false, false, 0x02u, false, true, 0.0f},
        {"no diffuse component", 0x02u, 2.0, false, true, 0x08u, false, true, 0.0f},
        {"colour query fails", 0x02u, 2.0, false, true, 0x02u, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        AmbientPath path(c.event, c.height, c.escaped);
        path.material->bsdf.componentFlags = c.flags | 0x40000u;
        path.material->bsdf.fails = c.colourFails;
        settings.enabled = c.enabled ? 1 : 0;
        const uint32_t hits = path.hits.Count();
        const uint32_t segments = path.segments.Count();
        const Spectrum result = path.Evaluate(settings);

        EXPECT_EQ(seen.hits, c.cut ? hits - 1 : hits) << c.what;
        EXPECT_EQ(seen.segments, c.cut ? segments - 1 : segments) << c.what;
        EXPECT_EQ(seen.seed, -1) << c.what;
        // The arrays come back whole.
        EXPECT_EQ(path.hits.Count(), hits) << c.what;
        EXPECT_EQ(path.segments.Count(), segments) << c.what;
        EXPECT_EQ(path.context.maxDepth, 12u) << c.what;
        for (int b = 0; b < Spectrum::kBands; ++b) {
            // 1 + D (0.5) x throughput (2) x A x fade x intensity (10).
            const float expected = 1.0f + 0.5f * 2.0f * white[b] * c.fade * 10.0f;
            EXPECT_NEAR(result[b], expected, 1e-4f * expected) << c.what << " band " << b;
        }
    }
}

TEST(AmbientTerm, PassThroughPathsAreEvaluatedToTheirFullLength)
{
    AmbientSettings settings;
    settings.limit = 2;
    // The segment left after the cut passed a pass-through surface.
    AmbientPath through(0x02u, 2.0, false, 0x82u);
    through.segments[1].pathEvents = 0x80u;
    through.Evaluate(settings);
    EXPECT_EQ(seen.maxDepth, 3u) << "the shortened path's two vertices plus one";
    EXPECT_EQ(through.context.maxDepth, 2u);

    AmbientPath plain(0x02u, 2.0, false);
    settings.limit = 7;
    plain.Evaluate(settings);
    EXPECT_EQ(seen.maxDepth, 100u) << "the context's own limit stands";
    EXPECT_EQ(plain.context.maxDepth, 7u);
}

TEST(AmbientTerm, ColourFromRgbOrText)
{
    struct Case {
        const char* what;
        Variant value;
        float r, g, b;
    };
    const Case cases[] = {
        {"rgb", Variant::FromRgb(0.25f, 0.5f, 0.75f), 0.25f, 0.5f, 0.75f},
        {"text", Variant::FromString(String("0.1 0.2 0.3")), 0.1f, 0.2f, 0.3f},
        {"short text", Variant::FromString(String("0.5 grey")), 0.5f, 0.0f, 0.0f},
        {"no number", Variant::FromString(String("white")), 0.0f, 0.0f, 0.0f},
        {"a number", Variant::FromReal(1.0f), 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        AmbientSettings settings;
        settings.SetColor(c.value);
        EXPECT_FLOAT_EQ(settings.color[0], c.r) << c.what;
        EXPECT_FLOAT_EQ(settings.color[1], c.g) << c.what;
        EXPECT_FLOAT_EQ(settings.color[2], c.b) << c.what;
    }
}

}  // namespace
}  // namespace mireo
