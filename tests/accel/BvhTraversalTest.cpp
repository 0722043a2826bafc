#include "accel/BvhTraversal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "accel/BvhLevel.h"
#include "accel/BvhLevelBuild.h"
#include "core/object/PositionModifier.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {
namespace {

struct Soup {
    std::vector<float> points;  // nine floats per triangle
    Ref<Shape> shape;
};

Soup RandomSoup(uint32_t count, uint32_t seed, float extent = 10.0f, float size = 1.5f)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-extent, extent);
    std::uniform_real_distribution<float> offset(-size, size);
    Soup soup;
    auto* shape = new TriangleMeshShape();
    for (uint32_t f = 0; f < count; ++f) {
        const float c[3] = {place(random), place(random), place(random)};
        for (int k = 0; k < 3; ++k) {
            const Point3D p{c[0] + offset(random), c[1] + offset(random), c[2] + offset(random)};
            shape->vertexList.Append(p);
            soup.points.insert(soup.points.end(), {p.x, p.y, p.z});
            shape->indexList.Append(3 * f + uint32_t(k));
        }
    }
    soup.shape.ResetNew(shape);
    return soup;
}

// Every triangle in turn, with the walks' own limits: (0, tmax) open,
// farther than 1e-6 from the origin. Answers the face or -1; near sets
// whether the hit lies within 1e-7 of an edge (where the two triangle tests
// may disagree).
int BruteForce(const Soup& soup, const RaySegment& ray, double tmax, double& t, bool& nearEdge)
{
    int found = -1;
    t = tmax;
    nearEdge = false;
    const double* o = ray.origin;
    const double* d = ray.further;
    for (size_t f = 0; f < soup.points.size() / 9; ++f) {
        const float* p = &soup.points[9 * f];
        double e1[3], e2[3], s[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = double(p[3 + k] - p[k]);
            e2[k] = double(p[6 + k] - p[k]);
            s[k] = o[k] - double(p[k]);
        }
        const double g[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * g[0] + e1[1] * g[1] + e1[2] * g[2];
        if (std::fabs(det) < 1e-300) continue;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const double tf = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        const double u = (s[0] * g[0] + s[1] * g[1] + s[2] * g[2]) / det;
        const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        const double margin = std::min({u, v, 1.0 - u - v});
        const double length = tf * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (margin > -1e-7 && tf > 0.0 && tf < t && length > 1e-6) {
            if (margin < 1e-7) {
                nearEdge = true;
                continue;
            }
            t = tf;
            found = int(f);
        }
    }
    return found;
}

RaySegment Ray(const double o[3], const double d[3], bool unbounded)
{
    RaySegment ray;
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = o[k];
        ray.further[k] = d[k];
        ray.end[k] = o[k] + d[k];
    }
    ray.unbounded = unbounded ? 1 : 0;
    return ray;
}

std::vector<RaySegment> RandomRays(uint32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-14.0, 14.0);
    std::normal_distribution<double> dir(0.0, 1.0);
    std::vector<RaySegment> rays;
    for (uint32_t i = 0; i < count; ++i) {
        const double o[3] = {place(random), place(random), place(random)};
        double d[3] = {dir(random), dir(random), dir(random)};
        if (i % 7 == 0) d[i % 3] = 0.0;  // axis-parallel components
        const bool unbounded = i % 2 == 0;
        if (!unbounded) {
            for (double& x : d) x *= 12.0;  // bounded segments of varied length
        }
        rays.push_back(Ray(o, d, unbounded));
    }
    return rays;
}

bool AcceptAll(const HitCandidate&) { return true; }

TEST(BvhTraversal, NearestAndAnyHitAgreeWithEveryTriangleInTurn)
{
    const Soup soup = RandomSoup(600, 11);
    for (bool bake : {true, false}) {
        SCOPED_TRACE(bake ? "baked records" : "mesh faces");
        BvhLevel level;
        level.inner = soup.shape;
        ASSERT_TRUE(BuildLevel(level, bake, 2, nullptr));
        int hits = 0;
        for (const RaySegment& ray : RandomRays(3000, 5)) {
            double bruteT = 0.0;
            bool nearEdge = false;
            const double limit = ray.unbounded ? double(3.4028234663852886e38f) : 1.0;
            const int expected = BruteForce(soup, ray, limit, bruteT, nearEdge);
            if (nearEdge) continue;

            TraversalHit hit;
            double tmax = 0.0;
            const bool found = TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1,
                                                  EvaluateLevelObjectFrame, 0.0f, 0);
            ASSERT_EQ(found, expected >= 0);
            const bool blocked = TraverseAnyHit(level, ray, AcceptAll, nullptr, -1, EvaluateLevelObjectFrame, 0.0f,
                                                1, 0);
            EXPECT_EQ(blocked, expected >= 0);
            if (bake) {
                TraversalHit baked;
                double bakedT = 0.0;
                EXPECT_EQ(TraverseNearestBakedHit(level, ray, baked, bakedT), expected >= 0);
                if (expected >= 0) {
                    EXPECT_EQ(baked.face, uint32_t(expected));
                }
            }
            if (expected < 0) continue;
            ++hits;
            EXPECT_EQ(hit.face, uint32_t(expected));
            // Baked records hold float normals and rows: their distances agree
            // to float precision, mesh faces to double precision.
            const double tolerance = (bake ? 1e-5 : 1e-9) * std::max(1.0, bruteT);
            EXPECT_NEAR(tmax, bruteT, tolerance);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(hit.position[k], ray.origin[k] + tmax * ray.further[k], 1e-9);
            }
            EXPECT_EQ(hit.objectIndex, -1);
            EXPECT_EQ(hit.mode, 1);
        }
        EXPECT_GT(hits, 300);  // the soup is dense enough to be met often
    }
}

// One triangle (0,0,z) (1,0,z) (0,1,z) facing +z.
Soup OneTriangle(float z = 0.0f)
{
    Soup soup;
    auto* shape = new TriangleMeshShape();
    for (const Point3D& p : {Point3D{0, 0, z}, Point3D{1, 0, z}, Point3D{0, 1, z}}) {
        shape->vertexList.Append(p);
        soup.points.insert(soup.points.end(), {p.x, p.y, p.z});
    }
    for (uint32_t k = 0; k < 3; ++k) shape->indexList.Append(k);
    soup.shape.ResetNew(shape);
    return soup;
}

TEST(BvhTraversal, SegmentEndsGrazingAndTheOriginOffset)
{
    const Soup soup = OneTriangle();
    struct Case {
        const char* name;
        double o[3];
        double d[3];
        bool unbounded;
        bool hit;
    };
    const Case cases[] = {
        {"down through the face", {0.2, 0.2, 1.0}, {0, 0, -2.0}, false, true},
        {"segment ends above the face", {0.2, 0.2, 1.0}, {0, 0, -0.5}, false, false},
        {"unbounded ray of short direction", {0.2, 0.2, 1.0}, {0, 0, -0.001}, true, true},
        {"pointing away", {0.2, 0.2, 1.0}, {0, 0, 1.0}, true, false},
        {"in the plane (grazing)", {-1.0, 0.2, 0.0}, {1.0, 0, 0}, true, false},
        {"beside the face", {0.8, 0.8, 1.0}, {0, 0, -2.0}, false, false},
        {"starts 1e-7 above the face", {0.2, 0.2, 1e-7}, {0, 0, -1.0}, true, false},
        {"starts 1e-5 above the face", {0.2, 0.2, 1e-5}, {0, 0, -1.0}, true, true},
        {"from below, axis-parallel", {0.3, 0.3, -5.0}, {0, 0, 1.0}, true, true},
        {"oblique", {-1.0, -1.0, 1.0}, {1.3, 1.3, -1.0}, true, true},
    };
    for (bool bake : {true, false}) {
        BvhLevel level;
        level.inner = soup.shape;
        ASSERT_TRUE(BuildLevel(level, bake, 1, nullptr));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bake ? " (baked)" : " (mesh)"));
            const RaySegment ray = Ray(c.o, c.d, c.unbounded);
            TraversalHit hit;
            double tmax = 0.0;
            EXPECT_EQ(TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0), c.hit);
            EXPECT_EQ(TraverseAnyHit(level, ray, AcceptAll, nullptr, -1, nullptr, 0.0f, 1, 0), c.hit);
            if (c.hit) {
                EXPECT_NEAR(hit.position[2], 0.0, 1e-9);
            }
        }
    }
}

TEST(BvhTraversal, TmaxExcludedFacesAndRejectedCandidates)
{
    // Two parallel faces at z = 0 (face 0) and z = 1 (face 1).
    auto* shape = new TriangleMeshShape();
    for (float z : {0.0f, 1.0f}) {
        for (const Point3D& p : {Point3D{0, 0, z}, Point3D{1, 0, z}, Point3D{0, 1, z}}) shape->vertexList.Append(p);
    }
    for (uint32_t k = 0; k < 6; ++k) shape->indexList.Append(k);
    Ref<Shape> mesh;
    mesh.ResetNew(shape);
    const double o[3] = {0.2, 0.2, 3.0};
    const double d[3] = {0.0, 0.0, -1.0};
    const RaySegment ray = Ray(o, d, true);

    for (bool bake : {true, false}) {
        SCOPED_TRACE(bake ? "baked" : "mesh");
        BvhLevel level;
        level.inner = mesh;
        ASSERT_TRUE(BuildLevel(level, bake, 1, nullptr));
        TraversalHit hit;
        double tmax = 0.0;
        ASSERT_TRUE(TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0));
        EXPECT_EQ(hit.face, 1u);
        EXPECT_DOUBLE_EQ(tmax, 2.0);

        // A hit exactly at tmax is not taken; one just before it is.
        tmax = 2.0;
        EXPECT_FALSE(TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0));
        tmax = 3.5;
        ASSERT_TRUE(TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0));
        EXPECT_DOUBLE_EQ(tmax, 2.0);

        // The excluded face is skipped among baked records only.
        tmax = 0.0;
        ASSERT_TRUE(TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0, 1u));
        EXPECT_EQ(hit.face, bake ? 0u : 1u);

        // An accept operation that refuses every candidate leaves the hit as it was.
        TraversalHit untouched;
        untouched.face = 77;
        tmax = 0.0;
        EXPECT_FALSE(TraverseNearestHit(level, ray, untouched, tmax, [](const HitCandidate&) { return false; },
                                        nullptr, -1, nullptr, 0.0f, 0));
        EXPECT_EQ(untouched.face, 77u);
        EXPECT_FALSE(TraverseAnyHit(level, ray, [](const HitCandidate&) { return false; }, nullptr, -1, nullptr,
                                    0.0f, 1, 0));

        // The accept operation sees the faces front to back: take only the far one.
        tmax = 0.0;
        ASSERT_TRUE(TraverseNearestHit(level, ray, hit, tmax, [](const HitCandidate& c) { return c.face == 0; },
                                       nullptr, -1, nullptr, 0.0f, 0));
        EXPECT_EQ(hit.face, 0u);
        EXPECT_DOUBLE_EQ(tmax, 3.0);
    }
}

TEST(BvhTraversal, PlacedObjectsCarryTheRayIntoTheirSubLevels)
{
    const Soup soup = OneTriangle();
    Frame lifted = Frame::Identity;
    lifted.origin[2] = 5.0f;
    Frame shifted = Frame::Identity;
    shifted.origin[0] = 3.0f;
    BvhLevel top;
    for (const Frame* frame : {&Frame::Identity, static_cast<const Frame*>(&lifted), static_cast<const Frame*>(&shifted)}) {
        top.AddObject(soup.shape, frame, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, true, 1, nullptr, false);
    }
    ASSERT_EQ(top.objects.Count(), 3u);
    ASSERT_EQ(top.subLevels.Count(), 1u);  // one shared sub-level
    ASSERT_TRUE(BuildLevel(top, true, 1, nullptr));

    struct Case {
        double o[3];
        int32_t object;  // -1: no hit
        double z;
    };
    const Case cases[] = {
        {{0.2, 0.2, 10.0}, 1, 5.0},
        {{0.2, 0.2, 4.0}, 0, 0.0},
        {{3.2, 0.2, 10.0}, 2, 0.0},
        {{1.8, 0.2, 10.0}, -1, 0.0},
    };
    const double d[3] = {0.0, 0.0, -1.0};
    for (const Case& c : cases) {
        const RaySegment ray = Ray(c.o, d, true);
        TraversalHit hit;
        double tmax = 0.0;
        const bool found = TraverseNearestHit(top, ray, hit, tmax, AcceptAll, nullptr, -1, EvaluateLevelObjectFrame,
                                              0.0f, 0);
        EXPECT_EQ(found, c.object >= 0);
        EXPECT_EQ(TraverseAnyHit(top, ray, AcceptAll, nullptr, -1, EvaluateLevelObjectFrame, 0.0f, 1, 0),
                  c.object >= 0);
        if (!found) continue;
        EXPECT_EQ(hit.objectIndex, c.object);
        EXPECT_EQ(hit.face, 0u);
        EXPECT_NEAR(hit.position[2], c.z, 1e-6);
        EXPECT_NEAR(hit.position[0], c.o[0], 1e-9);
        EXPECT_NEAR(tmax, c.o[2] - c.z, 1e-6);
    }
}

// Counts its calls; the object slides along x by a hundredth of the time.
int frameEvaluations = 0;
Frame& RisingFrame(Frame& out, const Frame& placement, float time, const PositionModifier*, const Model*)
{
    ++frameEvaluations;
    out = placement;
    out.origin[0] += 0.01f * time;
    return out;
}

TEST(BvhTraversal, MovingObjectFramesAreCachedPerThreadAndTime)
{
    const Soup soup = OneTriangle();
    Ref<PositionModifier> motion;
    motion.ResetNew(new PositionModifier());
    BvhLevel top;
    top.AddObject(soup.shape, &Frame::Identity, 0, 0, nullptr, motion.Get(), nullptr, nullptr, nullptr, true, 1,
                  nullptr, false);
    ASSERT_EQ(top.movingObjectCount, 1u);
    ComputeMotionBounds(
        top,
        [](float minimum[3], float maximum[3], float, float, const Frame*, const PositionModifier*, const Model*) {
            for (int k = 0; k < 3; ++k) minimum[k] = -1.0f, maximum[k] = 2.0f;
        },
        0.0f, 5.0f);
    ASSERT_TRUE(BuildLevel(top, true, 1, nullptr));
    top.frameCaches.Grow(2);
    ASSERT_EQ(top.frameCaches.Count(), 2u);

    const double o[3] = {0.2, 0.2, 10.0};
    const double d[3] = {0.0, 0.0, -1.0};
    const RaySegment ray = Ray(o, d, true);
    struct Step {
        float time;
        uint32_t thread;
        int evaluations;  // in total after the query
    };
    const Step steps[] = {{2.0f, 0, 1}, {2.0f, 0, 1}, {2.0f, 1, 2}, {3.0f, 0, 3}, {2.0f, 0, 4}};
    frameEvaluations = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "time " << step.time << " thread " << step.thread);
        TraversalHit hit;
        double tmax = 0.0;
        ASSERT_TRUE(TraverseNearestHit(top, ray, hit, tmax, AcceptAll, nullptr, -1, RisingFrame, step.time,
                                       step.thread));
        EXPECT_NEAR(hit.u, 0.2 - 0.01 * step.time, 1e-5);  // the local x of the hit
        EXPECT_EQ(frameEvaluations, step.evaluations);
    }
    // Any-hit walks share the cache; a thread without a cache evaluates each time.
    EXPECT_TRUE(TraverseAnyHit(top, ray, AcceptAll, nullptr, -1, RisingFrame, 2.0f, 1, 0));
    EXPECT_EQ(frameEvaluations, 4);
    EXPECT_TRUE(TraverseAnyHit(top, ray, AcceptAll, nullptr, -1, RisingFrame, 2.0f, 1, 5));
    EXPECT_EQ(frameEvaluations, 5);
}

TEST(BvhTraversal, EmptyLevelsAnswerNothing)
{
    const double o[3] = {0.2, 0.2, 1.0};
    const double d[3] = {0.0, 0.0, -2.0};
    const RaySegment ray = Ray(o, d, false);
    BvhLevel unbuilt;
    TraversalHit hit;
    double tmax = 0.0;
    EXPECT_FALSE(TraverseNearestHit(unbuilt, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0));
    EXPECT_EQ(tmax, 1.0);  // the bounded segment's own end
    EXPECT_FALSE(TraverseAnyHit(unbuilt, ray, AcceptAll, nullptr, -1, nullptr, 0.0f, 1, 0));
    EXPECT_FALSE(TraverseNearestBakedHit(unbuilt, ray, hit, tmax));

    // A mesh whose faces all lack area builds an empty store.
    auto* shape = new TriangleMeshShape();
    for (int i = 0; i < 3; ++i) shape->vertexList.Append(Point3D{0.2f, 0.2f, 0.0f});
    for (uint32_t k = 0; k < 3; ++k) shape->indexList.Append(k);
    BvhLevel level;
    level.inner.ResetNew(shape);
    BuildLevel(level, true, 1, nullptr);
    EXPECT_FALSE(TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0));
    EXPECT_FALSE(TraverseAnyHit(level, ray, AcceptAll, nullptr, -1, nullptr, 0.0f, 1, 0));
}

}  // namespace
}  // namespace mireo
