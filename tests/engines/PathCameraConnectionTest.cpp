#include <gtest/gtest.h>

#include <cmath>

#include "accel/RawEnvironment.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "engines/TracingContext.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

// Specular reflection of 0.8 in every band for any pair of directions.
class FlatMirror : public BSDF {
public:
    uint32_t Evaluate(const float[3], const ShadingPoint&, RayState&, const float[3], Spectrum& out,
                      uint32_t mask) const override
    {
        if ((mask & 0x20u) == 0) return 0;
        out.Fill(0.8f);
        return 0x20u;
    }
};

class MirrorMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    FlatMirror bsdf;
};

ObjectRef Blocker(float height)
{
    return NewModel(NewMesh({{-5, -5, height}, {5, -5, height}, {5, 5, height}, {-5, 5, height}},
                            {0u, 1u, 2u, 0u, 2u, 3u}));
}

// A light path: light point, its ray, a mirror vertex at the origin (normal
// +z) reached from (-1, 0, 1); the camera at (0, 0, 5).
struct Caustic {
    ObjectRefArray models;
    ObjectRef environment;
    ObjectRef mirrorModel;
    GatheredModelEntry mirrorEntry;
    TracingContext context;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    explicit Caustic(bool blocked = false)
    {
        if (blocked) models.Append(Blocker(2.0f));
        auto* raw = new RawEnvironment();
        environment.InitNew(raw);
        EXPECT_TRUE(raw->Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu));
        context.environment = raw;
        mirrorModel = QuadModel(-10.0f);
        AsModel(mirrorModel).AppearanceSlot().InitNew(new Appearance());
        static_cast<Appearance&>(*AsModel(mirrorModel).AppearanceSlot()).renderMaterial.InitNew(new MirrorMaterial());
        mirrorEntry.model = mirrorModel;

        IntersectionRecord camera;
        camera.position[2] = 5.0;
        eyeHits.Append(camera);
        PathSegment eye;
        eye.kind = PathSegment::kCameraVertex;
        eye.throughput = Spectrum(1.0f, &context.bandTable);
        eyeSegments.Append(eye);

        IntersectionRecord light;
        light.position[0] = -1.0, light.position[2] = 1.0;
        lightHits.Append(light);
        IntersectionRecord mid = light;
        lightHits.Append(mid);
        IntersectionRecord mirror;
        const double origin[3] = {0.0, 0.0, 0.0};
        mirror.SetSurfacePoint(origin, Frame::Identity);
        mirror.entry = &mirrorEntry;
        mirror.objectIndex = 7;  // not among the environment's models
        lightHits.Append(mirror);
        PathSegment start;
        start.kind = PathSegment::kLightPoint;
        start.throughput = Spectrum(1.0f, &context.bandTable);
        lightSegments.Append(start);
        PathSegment ray = start;
        ray.kind = PathSegment::kLightRay;
        lightSegments.Append(ray);
        PathSegment arrive = start;
        arrive.kind = PathSegment::kContinuation;
        arrive.event = 0x20;
        const float s = std::sqrt(0.5f);
        arrive.direction[0] = s, arrive.direction[2] = -s;
        arrive.throughput = Spectrum(2.0f, &context.bandTable);
        lightSegments.Append(arrive);
    }
    IntersectionRecord& Mirror() { return lightHits[2]; }
    bool Connect(Spectrum& out, const Spectrum* reference = nullptr)
    {
        return context.EvaluateCameraConnection(0, eyeHits, eyeSegments, 2, lightHits, lightSegments, out, reference);
    }
};

void ExpectAll(const Spectrum& out, float value, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], value, 1e-4f * (1.0f + value)) << what << " " << k;
}

TEST(CameraConnection, SpecularVertexSeenByTheCamera)
{
    Caustic path;
    Spectrum out;
    ASSERT_TRUE(path.Connect(out));
    EXPECT_EQ(out.basis, &path.context.bandTable);
    ExpectAll(out, 0.8f * 2.0f, "plain");
    EXPECT_EQ(path.context.lightState.adjoint, 1);

    // Something between camera and vertex.
    Caustic blocked(true);
    EXPECT_FALSE(blocked.Connect(out));
}

TEST(CameraConnection, ShadingNormalsRejectOrScaleTheConnection)
{
    {
        // The camera on the other side of the interpolated normal.
        Caustic path;
        const float n[3] = {0.0f, std::sqrt(0.5f), -std::sqrt(0.5f)};
        for (int k = 0; k < 3; ++k) path.Mirror().baseNormal[k] = n[k];
        Spectrum out;
        EXPECT_FALSE(path.Connect(out));
    }
    {
        // A tilted shading normal: u w / (t v) = 1.299..., cut at the clamp.
        Caustic path;
        const float length = std::sqrt(1.09f);
        const float n[3] = {-0.3f / length, 0.0f, 1.0f / length};
        for (int k = 0; k < 3; ++k) path.Mirror().shadingNormal[k] = path.Mirror().baseNormal[k] = n[k];
        const float t = std::sqrt(0.5f), u = std::sqrt(0.5f) * (0.3f + 1.0f) / length, v = 1.0f / length;
        const float m = u / (t * v);
        Spectrum out;
        ASSERT_TRUE(path.Connect(out));
        ExpectAll(out, 1.6f * m, "tilted");
        path.context.shadingNormalClamp = 1.2f;
        ASSERT_TRUE(path.Connect(out));
        ExpectAll(out, 1.6f * 1.2f, "clamped");
    }
}

TEST(CameraConnection, RouletteKeepProbabilityAndSingleBand)
{
    Caustic path;
    Spectrum out;
    Spectrum reference(1000.0f, &path.context.bandTable);  // 2 % of the band mean: 20
    struct Case {
        float u;
        bool survives;
    };
    for (const Case& c : {Case{0.05f, true}, Case{0.1f, false}}) {
        path.context.sampler->replay.Clear();
        path.context.sampler->replay.Push(c.u);
        EXPECT_EQ(path.Connect(out, &reference), c.survives) << c.u;
        EXPECT_TRUE(path.context.sampler->replay.IsEmpty());
        if (c.survives) ExpectAll(out, 20.0f, "survivor");
    }
    // A weak reference: no roulette, no draw.
    Spectrum weak(1.0f, &path.context.bandTable);
    path.context.sampler->replay.Push(0.99f);
    ASSERT_TRUE(path.Connect(out, &weak));
    EXPECT_EQ(path.context.sampler->replay.Size(), 1u);
    path.context.sampler->replay.Clear();

    // A thinned light whose path went on through a mirror.
    path.lightSegments[0].thinned = 1;
    path.lightSegments[0].endSelection = 0.5f;
    ASSERT_TRUE(path.Connect(out));
    ExpectAll(out, 1.6f / 0.5f, "thinned");
    path.lightSegments[0].thinned = 0;

    // Dispersion on the light path keeps the traced band.
    path.context.bandWeight = 0.125f;
    path.context.lightState.bandIndex = 6;
    path.lightSegments[2].pathEvents = 0x120;
    ASSERT_TRUE(path.Connect(out));
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], k == 6 ? 1.6f * 8.0f : 0.0f, 1e-4f) << k;
}

}  // namespace
}  // namespace mireo
