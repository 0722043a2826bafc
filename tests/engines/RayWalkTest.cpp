#include <gtest/gtest.h>

#include <vector>

#include "accel/RawEnvironment.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/IntersectionModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/ShadingPoint.h"
#include "engines/TracingContext.h"
#include "tests/scene/EnvironmentTestScenes.h"
#include "tests/scene/TestMedia.h"

namespace mireo {
namespace {

// A BSDF with one fixed answer: a mirror (the reflected direction) or a
// pass-through (straight on), a grey weight and fixed densities.
class FixedBsdf : public BSDF {
public:
    FixedBsdf(uint32_t component, float weight) : component_(component), weight_(weight) {}
    bool Sample(const float wo[3], const ShadingPoint&, RayState& state, float wi[3], Spectrum& weight) const override
    {
        if (component_ == 0) {
            state.lobeProbability = 0.3f;
            return false;
        }
        wi[0] = -wo[0], wi[1] = -wo[1];
        wi[2] = component_ == kPassThrough || component_ == kSpecularTransmission ? -wo[2] : wo[2];
        weight.Fill(weight_);
        state.sampledComponent = component_;
        state.pdf = 2.0f;
        state.reversePdf = 3.0f;
        state.lobeProbability = 0.8f;
        state.sampledRoughness = 0.0f;
        return true;
    }

private:
    uint32_t component_;
    float weight_;
};

class FixedMaterial : public MaterialObject {
public:
    explicit FixedMaterial(const BSDF& bsdf) : bsdf_(&bsdf) {}
    const BSDF* GetBsdfSlotConst() const override { return bsdf_; }

private:
    const BSDF* bsdf_;
};

const FixedBsdf kMirror(BsdfComponent::kSpecularReflection, 0.25f);
const FixedBsdf kPassing(BsdfComponent::kPassThrough, 0.5f);
const FixedBsdf kClear(BsdfComponent::kPassThrough, 1.0f);
const FixedBsdf kRefracting(BsdfComponent::kSpecularTransmission, 1.0f);
const FixedBsdf kAbsorbing(0, 0.0f);

ObjectRef QuadWith(float height, const BSDF& bsdf, uint32_t extraFlags = 0)
{
    ObjectRef model = QuadModel(height);
    ObjectRef& slot = AsModel(model).AppearanceSlot();
    slot.InitNew(new Appearance());
    static_cast<Appearance&>(*slot).renderMaterial.InitNew(new FixedMaterial(bsdf));
    AsModel(model).SetFlags(AsModel(model).GetFlags() | extraFlags);
    return model;
}

// A medium whose segments never scatter: a fixed weight and probability.
class ThinMedium : public MediumObject {
public:
    bool HasNoEffect() const override { return false; }
    bool SampleDistance(const RaySegment&, RayState& query, double*, Spectrum& weight,
                        const GatheredModelEntry*) const override
    {
        weight.Fill(0.5f);
        query.eventProbability = scatterProbability;
        query.pdf = 0.0f;
        return false;
    }
    float scatterProbability = 0.5f;
};

// Turns the shading normal of every hit to a fixed direction.
class TiltingModifier : public IntersectionModifier {
public:
    bool ModifyIntersection(ShadingPoint& point) const override
    {
        point.normal[0] = 0.0f, point.normal[1] = 0.6f, point.normal[2] = 0.8f;
        return true;
    }
};

struct Walk {
    ObjectRefArray models;
    ObjectRef environment;
    TracingContext context;
    IntersectionArray hits;
    PathSegmentArray segments;
    RaySegment ray;

    explicit Walk(std::initializer_list<ObjectRef> list)
    {
        for (const ObjectRef& model : list) models.Append(model);
        auto* raw = new RawEnvironment();
        environment.InitNew(raw);
        EXPECT_TRUE(raw->Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu));
        context.environment = raw;
        context.mediumStack.Push(0, nullptr);
        // The camera vertex below the quads and its ray straight up.
        IntersectionRecord start;
        start.position[0] = 0.25, start.position[1] = 0.5, start.position[2] = 0.0;
        hits.Append(start);
        PathSegment entry;
        entry.kind = PathSegment::kCameraVertex;
        segments.Append(entry);
        PathSegment up;
        up.kind = PathSegment::kCameraRay;
        up.direction[2] = 1.0f;
        up.throughput = Spectrum(1.0f, &context.bandTable);
        up.weight = up.throughput;
        segments.Append(up);
        ray = Segment(0.25, 0.5, 0.0, 0.25, 0.5, 1.0, true);
        ray.further[2] = 1.0;
    }
    // Back to the camera vertex and its ray for the next path.
    void Restart()
    {
        hits.SetCount(1);
        segments.SetCount(2);
        context.mediumStack.SetCount(1);
        ray = Segment(0.25, 0.5, 0.0, 0.25, 0.5, 1.0, true);
        ray.further[2] = 1.0;
    }
};

TEST(RayWalk, ThroughputsFollowTheSamplesAlongThePath)
{
    // Up through a pass-through layer (0.5), back from a mirror (0.25),
    // down through the layer again (0.5), out of the scene.
    Walk walk({QuadWith(1.0f, kPassing), QuadWith(2.0f, kMirror)});
    walk.context.ExtendPath(walk.ray, walk.hits, walk.segments, 10);

    ASSERT_EQ(walk.hits.Count(), 4u);
    ASSERT_EQ(walk.segments.Count(), 5u);
    const double heights[] = {0.0, 1.0, 2.0, 1.0};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(walk.hits[i].position[2], heights[i], 1e-6) << i;
    struct Expected {
        float directionZ;
        float weight;
        float throughput;
        uint32_t event;
        uint32_t pathEvents;
    };
    const Expected expected[] = {
        {1.0f, 0.5f, 0.5f, 0x80, 0x80},
        {-1.0f, 0.25f, 0.125f, 0x20, 0xa0},
        {-1.0f, 0.5f, 0.0625f, 0x80, 0xa0},
    };
    for (uint32_t k = 0; k < 3; ++k) {
        const PathSegment& s = walk.segments[k + 2];
        EXPECT_EQ(s.kind, PathSegment::kContinuation) << k;
        EXPECT_FLOAT_EQ(s.direction[2], expected[k].directionZ) << k;
        EXPECT_FLOAT_EQ(s.weight[3], expected[k].weight) << k;
        EXPECT_FLOAT_EQ(s.throughput[3], expected[k].throughput) << k;
        EXPECT_EQ(s.event, expected[k].event) << k;
        EXPECT_EQ(s.pathEvents, expected[k].pathEvents) << k;
        EXPECT_EQ(s.forwardDensity, 2.0f) << k;
        EXPECT_EQ(s.reverseDensity, 3.0f) << k;
        EXPECT_EQ(s.throughput.basis, &walk.context.bandTable) << k;
        // The sample at the segment's start vertex set the arriving one's end.
        EXPECT_EQ(walk.segments[k + 1].endSelection, 0.8f) << k;
    }
    // Vertices of an eye path do not carry the light-path bit.
    EXPECT_EQ(walk.hits[1].flagWords[0] & 2u, 0u);
}

TEST(RayWalk, EndingsLeaveAsManySegmentsAsVertices)
{
    struct Case {
        const char* name;
        const BSDF* bsdf;
        int32_t budget;
        uint32_t hits;
        uint32_t segments;
        float endSelection;
    };
    const Case cases[] = {
        {"budget 0 still samples once", &kMirror, 0, 2, 2, 0.0f},
        {"a failed sample keeps its event probability", &kAbsorbing, 3, 2, 2, 0.3f},
        {"a first ray that misses", nullptr, 3, 1, 2, 0.0f},
    };
    for (const Case& c : cases) {
        Walk walk(c.bsdf != nullptr ? std::initializer_list<ObjectRef>{QuadWith(1.0f, *c.bsdf)}
                                    : std::initializer_list<ObjectRef>{QuadWith(-1.0f, kMirror)});
        walk.context.ExtendPath(walk.ray, walk.hits, walk.segments, c.budget);
        EXPECT_EQ(walk.hits.Count(), c.hits) << c.name;
        EXPECT_EQ(walk.segments.Count(), c.segments) << c.name;
        EXPECT_EQ(walk.segments[1].endSelection, c.endSelection) << c.name;
    }
    // The regularized walk with budget 0 intersects but does not sample.
    Walk regular({QuadWith(1.0f, kMirror)});
    regular.context.pathState.lobeProbability = 0.0f;
    regular.context.ExtendPathRegularized(regular.ray, regular.hits, regular.segments, 0, 0.0f);
    EXPECT_EQ(regular.hits.Count(), 2u);
    EXPECT_EQ(regular.segments.Count(), 2u);
    EXPECT_EQ(regular.context.pathState.sampledComponent, 0u);
}

TEST(RayWalk, RussianRouletteKeepsPathsWithTheirWeightRaised)
{
    struct Case {
        float draw;
        bool survives;
    };
    // The mirror's weight 0.25 survives draws below 0.25 and is raised to 1.
    for (const Case& c : {Case{0.2f, true}, Case{0.3f, false}}) {
        Walk walk({QuadWith(1.0f, kMirror)});
        walk.context.russianRoulette = 1;
        walk.context.sampler->replay.Push(c.draw);
        walk.context.ExtendPath(walk.ray, walk.hits, walk.segments, 5);
        ASSERT_EQ(walk.hits.Count(), 2u);
        ASSERT_EQ(walk.segments.Count(), c.survives ? 3u : 2u) << c.draw;
        if (c.survives) {
            EXPECT_FLOAT_EQ(walk.segments[2].weight[0], 1.0f);
            EXPECT_FLOAT_EQ(walk.segments[2].throughput[0], 1.0f);
        }
    }
}

TEST(RayWalk, ShadowCatchersEndLightPathsAndSecondCatchersOfEyePaths)
{
    constexpr uint32_t kCatcher = 0x10000u;
    {
        Walk light({QuadWith(1.0f, kPassing, kCatcher)});
        light.context.pathState.adjoint = 1;
        light.context.ExtendPath(light.ray, light.hits, light.segments, 5);
        EXPECT_EQ(light.hits.Count(), 1u);
        EXPECT_EQ(light.segments.Count(), 1u);
    }
    Walk eye({QuadWith(1.0f, kPassing, kCatcher), QuadWith(2.0f, kPassing, kCatcher)});
    eye.context.ExtendPath(eye.ray, eye.hits, eye.segments, 5);
    ASSERT_EQ(eye.hits.Count(), 3u);
    EXPECT_EQ(eye.segments.Count(), 3u);
    EXPECT_EQ(eye.segments[1].segmentFlags & PathSegment::kShadowCatcher, PathSegment::kShadowCatcher);
    EXPECT_EQ(eye.segments[2].segmentFlags & PathSegment::kShadowCatcher, PathSegment::kShadowCatcher);
}

TEST(RayWalk, TransmissionThroughVolumeBoundariesNestsMedia)
{
    constexpr uint32_t kVolumeBoundary = 0x400u;
    // Up through two boundaries of one volume: enter, leave; the bottom
    // entry stays.
    ObjectRef lower = QuadWith(1.0f, kRefracting, kVolumeBoundary);
    ObjectRef upper = QuadModel(2.0f);
    AsModel(upper).AppearanceSlot() = AsModel(lower).AppearanceSlot();
    AsModel(upper).SetFlags(AsModel(upper).GetFlags() | kVolumeBoundary);
    Walk walk({lower, upper});
    const uintptr_t volume = reinterpret_cast<uintptr_t>(AsModel(lower).AppearanceSlot().Get());
    walk.context.ExtendPath(walk.ray, walk.hits, walk.segments, 1);
    ASSERT_EQ(walk.hits.Count(), 3u);
    // After the first surface the volume was pushed; the second popped it.
    EXPECT_EQ(walk.hits[2].surroundingAppearance & ~uintptr_t(1), 0u);
    EXPECT_EQ(walk.context.mediumStack.Count(), 2u);
    EXPECT_EQ(walk.context.mediumStack[1].appearance, volume);

    Walk through({lower, upper});
    through.context.ExtendPath(through.ray, through.hits, through.segments, 5);
    EXPECT_EQ(through.hits.Count(), 3u);
    EXPECT_EQ(through.segments.Count(), 4u);
    EXPECT_EQ(through.context.mediumStack.Count(), 1u);
}

TEST(RayWalk, IntersectionModifiersChangeTheHitsShadingFrame)
{
    ObjectRef model = QuadWith(1.0f, kMirror);
    static_cast<Appearance&>(*AsModel(model).AppearanceSlot()).intersectionModifier.InitNew(new TiltingModifier());
    for (bool inMedia : {false, true}) {
        Walk walk({model});
        if (inMedia) {
            walk.context.ExtendPathInMedia(walk.ray, walk.hits, walk.segments, 0);
        } else {
            walk.context.ExtendPath(walk.ray, walk.hits, walk.segments, 0);
        }
        ASSERT_EQ(walk.hits.Count(), 2u);
        EXPECT_EQ(walk.hits[1].shadingNormal[1], 0.6f) << inMedia;
        EXPECT_EQ(walk.hits[1].shadingNormal[2], 0.8f) << inMedia;
    }
}

TEST(RayWalk, MediaWalkWeighsSegmentsThatDoNotScatter)
{
    auto* thin = new ThinMedium();
    const ObjectRef around = AppearanceWithMedium(thin);
    struct Case {
        float probability;
        bool reachesTheSurface;
        float forwardDensity;
        float throughput;
    };
    // p = 0.5: density halved, the weight 0.5 / (1 - 0.5) = 1 applied;
    // p = 0.75: weight 2; p = 1: the path ends at the previous vertex.
    const Case cases[] = {{0.5f, true, 0.5f, 1.0f}, {0.75f, true, 0.25f, 2.0f}, {1.0f, false, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        thin->scatterProbability = c.probability;
        Walk walk({QuadWith(1.0f, kMirror)});
        walk.hits[0].surroundingAppearance = WordOf(around);
        walk.segments[1].forwardDensity = 1.0f;
        walk.context.ExtendPathInMedia(walk.ray, walk.hits, walk.segments, 5);
        if (!c.reachesTheSurface) {
            EXPECT_EQ(walk.hits.Count(), 1u);
            EXPECT_EQ(walk.segments.Count(), 1u);
            continue;
        }
        // Up to the mirror and back down, out of the scene.
        ASSERT_EQ(walk.hits.Count(), 2u) << c.probability;
        ASSERT_EQ(walk.segments.Count(), 3u);
        EXPECT_EQ(walk.segments[1].segmentFlags, PathSegment::kMediumEvent);
        EXPECT_FLOAT_EQ(walk.segments[1].forwardDensity, c.forwardDensity);
        EXPECT_FLOAT_EQ(walk.segments[1].throughput[0], c.throughput);
        EXPECT_FLOAT_EQ(walk.segments[2].throughput[0], 0.25f * c.throughput);
        EXPECT_FLOAT_EQ(walk.segments[2].reverseDensity, 3.0f * (1.0f - c.probability));
    }
}

TEST(RayWalk, ScatteringInAWhiteSlabKeepsTheThroughputAndStaysInside)
{
    // A slab 1 < z < 2 of a non-absorbing medium, bounded by two clear
    // volume boundaries; paths from below scatter inside until they leave.
    constexpr uint32_t kVolumeBoundary = 0x400u;
    ObjectRef lower = QuadWith(1.0f, kClear, kVolumeBoundary);
    ObjectRef upper = QuadModel(2.0f);
    AsModel(upper).AppearanceSlot() = AsModel(lower).AppearanceSlot();
    AsModel(upper).SetFlags(AsModel(upper).GetFlags() | kVolumeBoundary);
    static_cast<Appearance&>(*AsModel(lower).AppearanceSlot()).renderMedium.InitNew(new GreyMedium(3.0f, 1.0f));

    Walk walk({lower, upper});
    uint32_t scatteringPoints = 0;
    for (int path = 0; path < 200; ++path) {
        walk.Restart();
        walk.context.ExtendPathInMedia(walk.ray, walk.hits, walk.segments, 1000);
        for (uint32_t i = 1; i < walk.hits.Count(); ++i) {
            const IntersectionRecord& hit = walk.hits[i];
            if (hit.media[0] == nullptr) continue;
            ++scatteringPoints;
            EXPECT_EQ(walk.segments[i].segmentFlags, PathSegment::kMediumEvent);
            // Every scattering point lies in the slab: segments end at its walls.
            EXPECT_GT(hit.position[2], 1.0);
            EXPECT_LT(hit.position[2], 2.0);
            EXPECT_GE(hit.position[0], 0.0);
            EXPECT_LE(hit.position[0], 1.0);
        }
        // Nothing is absorbed: a segment carries 1, or the distance weight
        // 1 / sigma while it ends at a scattering point whose phase weight
        // sigma the next segment takes on.
        for (uint32_t k = 1; k < walk.segments.Count(); ++k) {
            const bool toScattering = k < walk.hits.Count() && walk.hits[k].media[0] != nullptr;
            EXPECT_NEAR(walk.segments[k].throughput[0], toScattering ? 1.0f / 3.0f : 1.0f, 1e-4f)
                << "path " << path << " segment " << k;
        }
        // With budget to spare every path ends by leaving the scene.
        EXPECT_EQ(walk.segments.Count(), walk.hits.Count() + 1);
    }
    EXPECT_GT(scatteringPoints, 200u);
}

}  // namespace
}  // namespace mireo
