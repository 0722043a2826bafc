#include <gtest/gtest.h>

#include <cmath>

#include "accel/RawEnvironment.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "engines/TracingContext.h"
#include "scene/StandardCamera.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::kPi;
using pathtest::PathScene;

// Straight through with the given component bits and weight; nothing when
// the bits are 0.
class StraightBsdf : public BSDF {
public:
    StraightBsdf(uint32_t component, float weight) : component_(component), weight_(weight) {}
    bool Sample(const float wo[3], const ShadingPoint&, RayState& state, float wi[3], Spectrum& weight) const override
    {
        if (component_ == 0) return false;
        for (int k = 0; k < 3; ++k) wi[k] = -wo[k];
        weight.Fill(weight_);
        state.sampledComponent = component_;
        state.pdf = 1.0f;
        state.reversePdf = 1.0f;
        state.lobeProbability = 1.0f;
        state.sampledRoughness = 0.0f;
        return true;
    }

private:
    uint32_t component_;
    float weight_;
};

class BsdfMaterial : public MaterialObject {
public:
    explicit BsdfMaterial(const BSDF& bsdf) : bsdf_(&bsdf) {}
    const BSDF* GetBsdfSlotConst() const override { return bsdf_; }

private:
    const BSDF* bsdf_;
};

const StraightBsdf kAbsorbing(0, 0.0f);
const StraightBsdf kSpecularLayer(BsdfComponent::kSpecularTransmission, 1.0f);
const StraightBsdf kDiffuseLayer(BsdfComponent::kDiffuseTransmission, 1.0f);

// A large square at the height, made of the BSDF.
ObjectRef Sheet(float height, const BSDF& bsdf)
{
    ObjectRef model = NewModel(NewMesh({{-50, -50, height}, {50, -50, height}, {50, 50, height}, {-50, 50, height}},
                                       {0u, 1u, 2u, 0u, 2u, 3u}));
    ObjectRef& slot = AsModel(model).AppearanceSlot();
    slot.InitNew(new Appearance());
    static_cast<Appearance&>(*slot).renderMaterial.InitNew(new BsdfMaterial(bsdf));
    return model;
}

// A context over a raw environment of the given models, a pinhole camera
// and the light set of a PathScene.
struct Tracer {
    PathScene lights;
    ObjectRefArray models;
    ObjectRef environment;
    ObjectRef camera;
    ObjectRef around;
    IntersectionArray hits;
    PathSegmentArray segments;

    explicit Tracer(std::initializer_list<ObjectRef> list = {})
    {
        for (const ObjectRef& model : list) models.Append(model);
        auto* raw = new RawEnvironment();
        environment.InitNew(raw);
        EXPECT_TRUE(raw->Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu));
        camera.InitNew(new StandardCamera());
        TracingContext& c = Context();
        c.environment = raw;
        c.camera = &Camera();
        c.mediumStack.SetCount(0);
        around.InitNew(new Appearance());
        c.mediumStack.Append(MediumEntry{Around(), this});
        c.regionLeft = 0, c.regionTop = 0;
        c.regionRight = Camera().ImageWidth(), c.regionBottom = Camera().ImageHeight();
    }
    float CentreX() { return 0.5f * float(Camera().ImageWidth()); }
    float CentreY() { return 0.5f * float(Camera().ImageHeight()); }
    float OriginZ()
    {
        Frame frame;
        Camera().GetFrameAtTime(frame, 0.0f);
        return frame.origin[2];
    }
    TracingContext& Context() { return lights.context; }
    uintptr_t Around() const { return reinterpret_cast<uintptr_t>(around.Get()); }
    StandardCamera& Camera() { return static_cast<StandardCamera&>(*camera); }
    void BuildLights(bool findSun = false)
    {
        lights.Build(0, findSun);
        Context().hasSun = lights.Set().sunIndex >= 0 ? 1 : 0;
    }
    void Queue(std::initializer_list<float> values) { lights.Queue(values); }
    // The direction of the camera's ray through an image position.
    void PixelDirection(float x, float y, float out[3])
    {
        Frame frame;
        Camera().GetFrameAtTime(frame, 0.0f);
        RaySegment ray;
        Camera().GenerateRay(ray, x, y, frame);
        double d[3], length = 0.0;
        for (int k = 0; k < 3; ++k) d[k] = ray.end[k] - ray.origin[k], length += d[k] * d[k];
        for (int k = 0; k < 3; ++k) out[k] = float(d[k] / std::sqrt(length));
    }
};

TEST(PathStarts, EyeRayReproducesThePixelDirection)
{
    Tracer tracer;
    TracingContext& c = tracer.Context();
    c.regionLeft = 8, c.regionTop = 4;
    struct Case {
        float x, y, jitterX, jitterY;
    };
    const float w = float(tracer.Camera().ImageWidth()) - 1.0f, h = float(tracer.Camera().ImageHeight()) - 1.0f;
    for (const Case& p : {Case{8, 4, 0.5f, 0.5f}, Case{0.5f * w, 0.5f * h, 0.0f, 0.99f}, Case{w, h, 0.25f, 0.75f}}) {
        float x = p.x, y = p.y;
        tracer.Queue({p.jitterX, p.jitterY});
        c.TraceEyeRay(x, y, tracer.hits, tracer.segments);
        ASSERT_EQ(tracer.hits.Count(), 1u);
        ASSERT_EQ(tracer.segments.Count(), 2u);  // the ray left the empty scene
        EXPECT_FLOAT_EQ(x, p.x + p.jitterX - 8.0f);
        EXPECT_FLOAT_EQ(y, p.y + p.jitterY - 4.0f);
        const PathSegment& ray = tracer.segments[1];
        EXPECT_EQ(ray.kind, PathSegment::kCameraRay);
        EXPECT_FLOAT_EQ(ray.ImageX(), x);
        EXPECT_FLOAT_EQ(ray.ImageY(), y);
        float expected[3];
        tracer.PixelDirection(p.x + p.jitterX, p.y + p.jitterY, expected);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(ray.direction[k], expected[k], 1e-5f);
        EXPECT_GT(ray.forwardDensity, 0.0f);
        EXPECT_EQ(ray.forwardDensity, ray.reverseDensity);
        // The camera vertex.
        const IntersectionRecord& eye = tracer.hits[0];
        Frame frame;
        tracer.Camera().GetFrameAtTime(frame, 0.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(eye.position[k], double(frame.origin[k]));
            EXPECT_EQ(eye.shadingNormal[k], frame.axisZ[k]);
            EXPECT_EQ(tracer.segments[0].direction[k], frame.origin[k]);  // the lens point
        }
        EXPECT_EQ(eye.primitiveId, 0xFFFFFFFFu);
        EXPECT_EQ(eye.flagWords[0] & 3u, 1u);
        EXPECT_EQ(eye.surroundingAppearance, tracer.Around() | 1u);
        EXPECT_EQ(tracer.segments[0].kind, PathSegment::kCameraVertex);
        EXPECT_EQ(c.pathState.adjoint, 0);
        EXPECT_TRUE(c.sampler->replay.IsEmpty());
    }
}

TEST(PathStarts, SampledImagePositionHandsTheFractionToTheCamera)
{
    Tracer tracer;
    TracingContext& c = tracer.Context();
    c.sampleImagePosition = 1;
    c.unidirectionalWeights = 1;
    c.regionLeft = 10, c.regionTop = 20, c.regionRight = 30, c.regionBottom = 60;
    tracer.Queue({0.5f, 0.25f});
    float x = -1.0f, y = -1.0f;
    c.TraceEyeRay(x, y, tracer.hits, tracer.segments);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 10.0f);
    float expected[3];
    tracer.PixelDirection(20.0f, 30.0f, expected);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(tracer.segments[1].direction[k], expected[k], 1e-5f);
    EXPECT_EQ(tracer.segments[1].forwardDensity, 1.0f);
    EXPECT_EQ(tracer.segments[1].reverseDensity, 1.0f);
}

TEST(PathStarts, EyePathWalksIntoTheSceneOrStopsAtTheCamera)
{
    // The default camera looks along its third axis: put a sheet across it.
    Tracer probe;
    float ahead[3];
    probe.PixelDirection(probe.CentreX(), probe.CentreY(), ahead);
    ASSERT_GT(std::fabs(ahead[2]), 0.9f) << "the sheets are horizontal";
    const float height = probe.OriginZ() + (ahead[2] > 0.0f ? 3.0f : -3.0f);

    Tracer tracer({Sheet(height, kAbsorbing)});
    TracingContext& c = tracer.Context();
    c.camera = &tracer.Camera();
    // A camera interface appearance surrounds the camera vertex.
    tracer.Camera().InterfaceAppearanceSlot().InitNew(new Appearance());
    float x = tracer.CentreX(), y = tracer.CentreY();
    c.TraceEyeRay(x, y, tracer.hits, tracer.segments);
    ASSERT_EQ(tracer.hits.Count(), 2u);
    EXPECT_NEAR(tracer.hits[1].position[2], height, 1e-4);
    EXPECT_EQ(tracer.hits[0].surroundingAppearance & ~uintptr_t(1),
              reinterpret_cast<uintptr_t>(tracer.Camera().InterfaceAppearanceSlot().Get()));
    EXPECT_EQ(c.mediumStack.Count(), 2u);

    // Depth 0: only the camera vertex and its entry; the stack is reset to
    // the global entry each time.
    c.maxDepth = 0;
    x = tracer.CentreX(), y = tracer.CentreY();
    c.TraceEyeRay(x, y, tracer.hits, tracer.segments);
    EXPECT_EQ(tracer.hits.Count(), 1u);
    EXPECT_EQ(tracer.segments.Count(), 1u);
    EXPECT_EQ(c.mediumStack.Count(), 2u);
}

TEST(PathStarts, EscapingEyePathsEndOnTheSun)
{
    Tracer probe;
    float ahead[3];
    probe.PixelDirection(probe.CentreX(), probe.CentreY(), ahead);
    ASSERT_GT(std::fabs(ahead[2]), 0.9f) << "the sheets are horizontal";
    const float sheet = probe.OriginZ() + (ahead[2] > 0.0f ? 2.0f : -2.0f);
    struct Case {
        const BSDF* layer;
        uint8_t useSunModel;
        bool sun;
    };
    for (const Case& k : {Case{&kSpecularLayer, 0, true}, Case{&kDiffuseLayer, 0, false}, Case{&kDiffuseLayer, 1, true}}) {
        Tracer tracer({Sheet(sheet, *k.layer)});
        Frame frame;
        tracer.Camera().GetFrameAtTime(frame, 0.0f);
        // The sun straight ahead of the image centre, 100 away.
        tracer.lights.AddPointLight(frame.origin[0] + 100.0f * ahead[0], frame.origin[1] + 100.0f * ahead[1],
                                    frame.origin[2] + 100.0f * ahead[2], 5.0f, true);
        tracer.BuildLights(true);
        ASSERT_EQ(tracer.lights.Set().sunIndex, 0);
        tracer.lights.Set().useSunModel = k.useSunModel;
        TracingContext& c = tracer.Context();
        float x = tracer.CentreX(), y = tracer.CentreY();
        tracer.Queue({0.0f, 0.0f});
        c.TraceEyeRay(x, y, tracer.hits, tracer.segments);
        ASSERT_EQ(tracer.segments.Count(), 3u);
        ASSERT_EQ(tracer.hits.Count(), k.sun ? 3u : 2u) << k.useSunModel;
        if (k.sun) {
            const IntersectionRecord& sun = tracer.hits[2];
            EXPECT_EQ(sun.light, tracer.lights.lights[0].Get());
            EXPECT_EQ(sun.surroundingAppearance, tracer.Around());
            EXPECT_EQ(tracer.segments[2].endSelection, 0.0f);
        }
    }
}

TEST(PathStarts, LightPathsFromAPointLightWithFalloff)
{
    struct Case {
        float c0, c1, c2;
        float scale;
    };
    // Inverse square: unchanged; constant falloff at distance 2: x 4.
    for (const Case& k : {Case{0, 0, 1, 1.0f}, Case{1, 0, 0, 4.0f}}) {
        Tracer tracer({Sheet(2.0f, kAbsorbing)});
        tracer.lights.AddPointLight(0.5f, 0.5f, 0.0f);
        pathtest::PointEmitter& emitter = tracer.lights.PointOf(0);
        emitter.constantAttenuation = k.c0, emitter.linearAttenuation = k.c1, emitter.quadraticAttenuation = k.c2;
        tracer.BuildLights();
        TracingContext& c = tracer.Context();
        // Entry, then a direction straight up.
        tracer.Queue({0.5f, 0.0f, 0.0f});
        c.StartLightPath(tracer.hits, tracer.segments);
        ASSERT_EQ(tracer.hits.Count(), 2u);
        ASSERT_EQ(tracer.segments.Count(), 2u);
        EXPECT_NEAR(tracer.hits[1].position[2], 2.0, 1e-5);
        EXPECT_EQ(tracer.hits[0].flagWords[0] & 3u, 3u);
        EXPECT_EQ(tracer.hits[0].light, tracer.lights.lights[0].Get());
        const PathSegment& first = tracer.segments[1];
        EXPECT_NEAR(first.direction[2], 1.0f, 1e-6f);
        EXPECT_EQ(first.reverseDensity, first.forwardDensity);
        EXPECT_NEAR(first.throughput[0], 4.0f * kPi * k.scale, 1e-4f);
        EXPECT_EQ(c.pathState.adjoint, 1);
        EXPECT_TRUE(c.sampler->replay.IsEmpty());
    }
}

TEST(PathStarts, LightPathEndsEarlyWithoutLightsOrDirections)
{
    Tracer empty;
    empty.BuildLights();
    empty.hits.Append(IntersectionRecord());
    empty.Context().StartLightPath(empty.hits, empty.segments);
    EXPECT_EQ(empty.hits.Count(), 0u);
    EXPECT_EQ(empty.segments.Count(), 0u);

    // Unidirectional weights: the source alone.
    Tracer single;
    single.lights.AddPointLight(0.5f, 0.5f, 0.0f);
    single.BuildLights();
    single.Context().unidirectionalWeights = 1;
    single.Context().StartLightPath(single.hits, single.segments);
    EXPECT_EQ(single.hits.Count(), 1u);
    EXPECT_EQ(single.segments.Count(), 1u);
    EXPECT_EQ(single.segments[0].kind, PathSegment::kLightPoint);
}

TEST(PathStarts, CacheRayAtTheDepthLimitOnlyTakesTheMedia)
{
    Tracer tracer({Sheet(2.0f, kAbsorbing)});
    TracingContext& c = tracer.Context();
    c.maxDepth = 3;
    tracer.hits.Append(IntersectionRecord());
    tracer.hits.Append(IntersectionRecord());
    tracer.segments.Append(PathSegment());
    tracer.segments.Append(PathSegment());
    MediumStack media;
    media.Append(MediumEntry{0x40, nullptr});
    media.Append(MediumEntry{0x80, nullptr});
    media.Append(MediumEntry{0xc0, nullptr});
    tracer.Queue({0.5f});
    c.TraceCacheRay(tracer.hits, tracer.segments, media, 0.0f, 6);
    EXPECT_EQ(tracer.hits.Count(), 2u);
    EXPECT_EQ(tracer.segments.Count(), 2u);
    ASSERT_EQ(c.mediumStack.Count(), 3u);
    EXPECT_EQ(c.mediumStack[2].appearance, uintptr_t(0xc0));
    EXPECT_FALSE(c.sampler->replay.IsEmpty());
    EXPECT_EQ(c.pathState.componentMask, c.lightState.componentMask);
}

}  // namespace
}  // namespace mireo
