#include "accel/CandidateHits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "accel/BvhEnvironment.h"
#include "accel/FaceIndexProxy.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

// A BVH Environment holding one quad at z = 0 whose two faces are the merged
// faces 0 and 1, and an object placing a three-face part of a mesh.
struct CandidateScene {
    BvhEnvironment environment;
    ObjectRef quad = QuadModel(0.0f);
    ObjectRef part = QuadModel(0.0f, 2.0f);
    UIntArray map;
    IntersectionRecord record;
    RayQueryContext context;

    CandidateScene()
    {
        ObjectRefArray models;
        models.Append(quad);
        models.Append(part);
        EXPECT_TRUE(environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu));
        environment.faceOrigins.Destroy();  // numbered by hand below
        environment.faceOrigins.Append(FaceOrigin{0, 0});
        environment.faceOrigins.Append(FaceOrigin{0, 1});
        map.Append(7u), map.Append(1u), map.Append(9u);
        Ref<BvhLevel> level;
        level.ResetNew(new BvhLevel());
        Ref<Shape> mesh(&OrDefault<Surface>(AsModel(part).SurfaceSlot()).GetShape());
        level->inner.ResetNew(new FaceIndexProxy(mesh, &map));
        LevelObject object;
        object.subLevel = level;
        object.modelIndex = 1;
        object.firstPrimitive = 2;
        environment.topLevel.objects.Append(object);
        context.environment = &environment;
        context.record = &record;
        context.ray = Segment(0.75, 0.25, -1.0, 0.75, 0.25, 1.0);
    }

    // The merged face 0 met half way along the ray, from below.
    HitCandidate Candidate(int32_t object = -1, uint32_t face = 0, double facing = -1.0)
    {
        HitCandidate candidate;
        candidate.accept = &AcceptCandidateHit;
        candidate.context = &context;
        candidate.t = 0.5;
        candidate.facing = facing;
        candidate.u = 0.25;
        candidate.v = 0.5;
        candidate.objectIndex = object;
        candidate.face = face;
        return candidate;
    }
};

TEST(CandidateHits, ResolvesMergedFacesAndPartsOfMeshes)
{
    CandidateScene scene;
    ResolvedCandidate resolved;
    ASSERT_TRUE(ResolveCandidate(scene.environment, scene.Candidate(-1, 1), resolved));
    EXPECT_EQ(resolved.modelIndex, 0u);
    EXPECT_EQ(resolved.face, 1u);
    EXPECT_EQ(resolved.primitiveId, 1u);
    ASSERT_TRUE(ResolveCandidate(scene.environment, scene.Candidate(0, 1), resolved));
    EXPECT_EQ(resolved.modelIndex, 1u);
    EXPECT_EQ(resolved.face, 1u);  // the part's face 1 is the mesh's face 1
    EXPECT_EQ(resolved.primitiveId, 3u);
    ASSERT_TRUE(ResolveCandidate(scene.environment, scene.Candidate(0, 2), resolved));
    EXPECT_EQ(resolved.face, 9u);
    EXPECT_FALSE(ResolveCandidate(scene.environment, scene.Candidate(-1, 2), resolved));
    EXPECT_FALSE(ResolveCandidate(scene.environment, scene.Candidate(1, 0), resolved));
}

TEST(CandidateHits, AcceptedHitsFillTheRecord)
{
    CandidateScene scene;
    ASSERT_TRUE(AcceptCandidateHit(scene.Candidate()));
    const IntersectionRecord& record = scene.record;
    EXPECT_EQ(record.entry, &scene.environment.gatheredModels[0]);
    EXPECT_EQ(record.parameters.face, 0u);
    EXPECT_EQ(record.parameters.mode, 1u);
    EXPECT_FLOAT_EQ(record.parameters.u, 0.25f);
    EXPECT_EQ(record.primitiveId, 0u);
    EXPECT_EQ(record.objectIndex, 0u);
    EXPECT_DOUBLE_EQ(record.position[2], 0.0);
    EXPECT_DOUBLE_EQ(record.position[0], 0.75);
    EXPECT_NEAR(std::fabs(record.geometricNormal[2]), 1.0f, 1e-6f);
    EXPECT_EQ(record.context, &scene.environment.engineContext);
    EXPECT_EQ(record.frontSide, record.geometricNormal[2] < 0.0f ? 1 : 0);
}

TEST(CandidateHits, VisibilitySidesAndSelfHits)
{
    struct Case {
        const char* what;
        bool visible;
        bool caster;
        bool oneSided;
        uint8_t mode;
        double facing;
        bool accepted;
    };
    const Case cases[] = {
        {"camera ray, visible non-caster", true, false, false, 0, -1.0, true},
        {"shadow ray, visible non-caster", true, false, false, 1, -1.0, false},
        {"camera ray, invisible caster", false, true, false, 0, -1.0, false},
        {"shadow ray, invisible caster", false, true, false, 1, -1.0, true},
        {"one-sided from the front", true, true, true, 0, -1.0, true},
        {"one-sided from behind", true, true, true, 0, 1.0, false},
        {"one-sided grazing", true, true, true, 0, 0.0, false},
    };
    for (const Case& c : cases) {
        CandidateScene scene;
        SetFlag(scene.quad, Environment::kVisible, c.visible);
        SetFlag(scene.quad, Environment::kShadowCaster, c.caster);
        SetFlag(scene.quad, Environment::kOneSided, c.oneSided);
        scene.context.mode = c.mode;
        EXPECT_EQ(AcceptCandidateHit(scene.Candidate(-1, 0, c.facing)), c.accepted) << c.what;
    }

    CandidateScene scene;
    IntersectionRecord origin;
    origin.parameters.face = 0;
    origin.objectIndex = 0;
    scene.context.origin = &origin;
    EXPECT_FALSE(AcceptCandidateHit(scene.Candidate()));
    HitCandidate other = scene.Candidate();
    other.subFaceIndex = 3;
    EXPECT_TRUE(AcceptCandidateHit(other));
}

TEST(CandidateHits, ClipMapsRejectUnlessTheModelIsUnclipped)
{
    for (const bool unclipped : {false, true}) {
        CandidateScene scene;
        ClipAway(scene.quad);
        SetFlag(scene.quad, Environment::kUnclipped, unclipped);
        EXPECT_EQ(AcceptCandidateHit(scene.Candidate()), unclipped);
    }
    CandidateScene scene;
    ClipAway(scene.quad);
    IntersectionArray hits;
    ThroughQueryContext through;
    through.environment = &scene.environment;
    through.hits = &hits;
    through.ray = scene.context.ray;
    HitCandidate candidate = scene.Candidate();
    candidate.context = &through;
    EXPECT_FALSE(CollectThroughHit(candidate));
    EXPECT_EQ(hits.Count(), 0u);  // the refused record is removed again
}

TEST(CandidateHits, CollectingStopsAtBlockingSurfaces)
{
    struct Case {
        const char* what;
        bool passThrough;
        bool unclipped;
        bool blocks;
        uint32_t records;
    };
    const Case cases[] = {
        {"pass-through", true, false, false, 1},
        {"blocking, unclipped", false, true, true, 0},
        {"blocking, clipped", false, false, true, 1},
    };
    for (const Case& c : cases) {
        CandidateScene scene;
        SetFlag(scene.quad, Environment::kPassThrough, c.passThrough);
        SetFlag(scene.quad, Environment::kUnclipped, c.unclipped);
        IntersectionArray hits;
        ThroughQueryContext through;
        through.environment = &scene.environment;
        through.hits = &hits;
        through.ray = scene.context.ray;
        HitCandidate candidate = scene.Candidate();
        candidate.context = &through;
        EXPECT_EQ(CollectThroughHit(candidate), c.blocks) << c.what;
        EXPECT_EQ(hits.Count(), c.records) << c.what;
    }

    CandidateScene scene;
    IntersectionArray hits;
    ThroughQueryContext through;
    through.environment = &scene.environment;
    through.hits = &hits;
    through.ray = scene.context.ray;
    for (const uint32_t face : {0u, 1u, 0u}) {
        HitCandidate candidate = scene.Candidate(-1, face);
        candidate.context = &through;
        EXPECT_FALSE(CollectSegmentHit(candidate));
    }
    ASSERT_EQ(hits.Count(), 3u);
    EXPECT_EQ(hits[1].parameters.face, 1u);
    // One-sided surfaces are never collected.
    SetFlag(scene.quad, Environment::kOneSided, true);
    HitCandidate candidate = scene.Candidate();
    candidate.context = &through;
    EXPECT_FALSE(CollectSegmentHit(candidate));
    EXPECT_EQ(hits.Count(), 3u);
}

TEST(CandidateHits, ObjectFramesAndNormals)
{
    Surface surface;
    const Frame placement = Moved(1, 2, 3);
    Frame out;
    EvaluateObjectFrame(out, placement, 0.5f, nullptr, surface);
    EXPECT_EQ(out.origin[0], 1.0f);
    EXPECT_EQ(out.origin[2], 3.0f);
    const Slide slide;
    EvaluateObjectFrame(out, placement, 3.0f, &slide, surface);
    EXPECT_FLOAT_EQ(out.origin[0], 4.0f);
    EXPECT_FLOAT_EQ(out.origin[1], 2.0f);

    float minimum[3], maximum[3];
    ComputeMovingBounds(minimum, maximum, 1.0f, 0.0f, nullptr, surface);
    EXPECT_EQ(minimum[0], 3.4028235e38f);
    EXPECT_EQ(maximum[0], -3.4028235e38f);

    // A frame stretching x by 2: the normal of the plane x + y = 0 turns
    // towards y.
    const double axes[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double n[3] = {std::sqrt(0.5), std::sqrt(0.5), 0.0};
    double rigid[3], stretched[3];
    TransformNormal(rigid, axes, 1, n);
    TransformNormal(stretched, axes, 2, n);
    EXPECT_NEAR(rigid[0], 2.0 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(stretched[0], 1.0 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(stretched[1], 2.0 / std::sqrt(5.0), 1e-12);
}

}  // namespace
}  // namespace mireo
