#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "accel/BvhEnvironment.h"
#include "accel/BvhLevelBuild.h"
#include "accel/SurfaceOffsets.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

constexpr double kStep = 1.1920928955078125e-07;  // 2^-23

IntersectionRecord SurfacePoint(double x, double y, double z, float nx, float ny, float nz, uint32_t primitive = 0)
{
    IntersectionRecord record;
    record.position[0] = x, record.position[1] = y, record.position[2] = z;
    record.geometricNormal[0] = nx, record.geometricNormal[1] = ny, record.geometricNormal[2] = nz;
    record.primitiveId = primitive;
    return record;
}

RaySegment Ray(double x, double y, double z, double dx, double dy, double dz, bool unbounded)
{
    RaySegment ray;
    const double o[3] = {x, y, z};
    const double d[3] = {dx, dy, dz};
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = o[k];
        ray.further[k] = d[k];
        ray.end[k] = o[k] + d[k];
    }
    ray.unbounded = unbounded ? 1 : 0;
    return ray;
}

TEST(SurfaceOffsets, PointsMoveByTheirDistanceFromTheOriginAlongTheirNormal)
{
    struct Case {
        const char* what;
        IntersectionRecord surface;
        RaySegment ray;
        double expected[3];
    };
    const double far = 10.0 * kStep;  // |p . n| eps for p on z = 10
    const Case cases[] = {
        {"into the surface", SurfacePoint(0, 0, 10, 0, 0, 1), Ray(0, 0, 10, 0, 0, -1, true), {0, 0, 10 - far}},
        {"along the surface", SurfacePoint(0, 0, 10, 0, 0, 1), Ray(0, 0, 10, 1, 0, 0, true), {0, 0, 10 + far}},
        {"at the world origin", SurfacePoint(0, 0, 0, 0, 0, 1), Ray(0, 0, 0, 0, 0, 1, true), {0, 0, kStep * kStep}},
        {"on no face", SurfacePoint(0, 0, 10, 0, 0, 1, 0xFFFFFFFFu), Ray(0, 0, 10, 0, 0, 1, true), {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaySegment out;
        OffsetRayFromSurface(out, c.surface, c.ray, SurfaceOffsetScale(c.surface, 2));
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(out.origin[k], c.expected[k]);
        EXPECT_EQ(out.unbounded, 1);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(out.further[k], c.ray.further[k]);
    }
    EXPECT_DOUBLE_EQ(10.0 * kStep, 1.1920928955078125e-06);
    EXPECT_DOUBLE_EQ(kStep * kStep, 1.4210854715202004e-14);

    // A segment keeps its end point (and becomes a little shorter).
    const IntersectionRecord floor = SurfacePoint(0, 0, 10, 0, 0, 1);
    RaySegment segment;
    OffsetRayFromSurface(segment, floor, Ray(0, 0, 10, 0, 0, 5, false), SurfaceOffsetScale(floor, 3));
    EXPECT_EQ(segment.unbounded, 0);
    EXPECT_DOUBLE_EQ(segment.end[2], 15.0);
    EXPECT_DOUBLE_EQ(segment.origin[2], 10.0 + 200.0 * far);
    EXPECT_DOUBLE_EQ(segment.further[2], 15.0 - segment.origin[2]);

    // Between two points each end moves towards the other point's side of
    // its own tangent plane, whichever way its normal points.
    struct Pair {
        float fromNormal, toNormal;
    };
    for (const Pair p : {Pair{1, -1}, Pair{-1, 1}, Pair{1, 1}}) {
        const IntersectionRecord a = SurfacePoint(0, 0, 4, 0, 0, p.fromNormal);
        const IntersectionRecord b = SurfacePoint(0, 0, 8, 0, 0, p.toNormal);
        OffsetSegmentBetweenSurfaces(segment, a, b, SurfaceOffsetScale(a, 0), SurfaceOffsetScale(b, 0));
        EXPECT_DOUBLE_EQ(segment.origin[2], 4.0 + 4.0 * kStep) << p.fromNormal;
        EXPECT_DOUBLE_EQ(segment.end[2], 8.0 - 8.0 * kStep) << p.toNormal;
        EXPECT_DOUBLE_EQ(segment.further[2], segment.end[2] - segment.origin[2]);
        EXPECT_EQ(segment.unbounded, 0);
        EXPECT_EQ(segment.kind, 0);
    }
}

// A BVH Environment whose top level holds one mesh model's faces: a random
// soup, or quads, of one model (gathered model 0); with a sphere, the inner
// environment holds it as gathered model 1.
struct MeshScene {
    BvhEnvironment environment;
    ObjectRef mesh;
    ObjectRef sphere;
    std::vector<float> points;  // nine floats per face

    MeshScene(TriangularMesh* surface, bool bake, bool plain, bool withSphere = false)
    {
        for (uint32_t f = 0; f < surface->indexList.Count() / 3; ++f) {
            for (uint32_t c = 0; c < 3; ++c) {
                const Point3D& p = surface->vertexList[surface->indexList[3 * f + c]];
                points.insert(points.end(), {p.x, p.y, p.z});
            }
        }
        mesh = NewModel(surface);
        ObjectRefArray models;
        models.Append(mesh);
        if (withSphere) {
            sphere = SphereModel(0.5f, 0.5f, 0.5f, 5.0f);
            models.Append(sphere);
        }
        EXPECT_TRUE(environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu));
        const uint32_t faces = uint32_t(points.size() / 9);
        environment.faceOrigins.Destroy();  // numbered by hand below
        for (uint32_t f = 0; f < faces; ++f) environment.faceOrigins.Append(FaceOrigin{0, f});
        environment.topLevel.inner = Ref<Shape>(&OrDefault<Surface>(AsModel(mesh).SurfaceSlot()).GetShape());
        EXPECT_TRUE(BuildLevel(environment.topLevel, bake, 1, nullptr));
        environment.plainScene = plain;
        environment.primitiveIdCount = faces;
        environment.mergedFaceCount = faces;
        // The build hands the sphere to the inner environment.
        EXPECT_EQ(environment.innerEnvironment.GetGatheredModels().Count(), withSphere ? 1u : 0u);
    }
};

TriangularMesh* RandomSoup(uint32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-6.0f, 6.0f);
    std::uniform_real_distribution<float> offset(-1.2f, 1.2f);
    auto* mesh = new TriangularMesh();
    for (uint32_t f = 0; f < count; ++f) {
        const float c[3] = {place(random), place(random), place(random)};
        for (uint32_t k = 0; k < 3; ++k) {
            mesh->vertexList.Append(Point3D{c[0] + offset(random), c[1] + offset(random), c[2] + offset(random)});
            mesh->indexList.Append(3 * f + k);
        }
    }
    return mesh;
}

// Whether any face other than the two named crosses the segment strictly
// inside (0, 1); near sets when a crossing lies within 1e-6 of a face edge
// or of the segment's ends.
bool BruteBlocked(const std::vector<float>& points, const RaySegment& s, uint32_t skipA, uint32_t skipB, bool& near)
{
    near = false;
    bool blocked = false;
    for (uint32_t f = 0; f < points.size() / 9; ++f) {
        const float* p = &points[9 * size_t(f)];
        double e1[3], e2[3], o[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = double(p[3 + k]) - p[k];
            e2[k] = double(p[6 + k]) - p[k];
            o[k] = s.origin[k] - p[k];
        }
        const double* d = s.further;
        const double g[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * g[0] + e1[1] * g[1] + e1[2] * g[2];
        if (std::fabs(det) < 1e-300) continue;
        const double q[3] = {o[1] * e1[2] - o[2] * e1[1], o[2] * e1[0] - o[0] * e1[2], o[0] * e1[1] - o[1] * e1[0]};
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        const double u = (o[0] * g[0] + o[1] * g[1] + o[2] * g[2]) / det;
        const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        if (f == skipA || f == skipB) {
            // The end's own face: an end near its edge is left out.
            if (std::min({u, v, 1.0 - u - v}) < 1e-5) near = true;
            continue;
        }
        const double margin = std::min({u, v, 1.0 - u - v, t, 1.0 - t});
        if (std::fabs(margin) < 1e-6) near = true;
        if (margin > 0.0) blocked = true;
    }
    return blocked;
}

TEST(BvhSurfaceQueries, VisibilityBetweenSurfacePointsAgreesWithEveryFaceInTurn)
{
    struct Mode {
        bool bake, plain;
    };
    for (const Mode mode : {Mode{true, false}, Mode{false, false}, Mode{true, true}}) {
        SCOPED_TRACE(testing::Message() << "bake " << mode.bake << " plain " << mode.plain);
        MeshScene scene(RandomSoup(250, 17), mode.bake, mode.plain);
        BvhEnvironment& environment = scene.environment;
        // Surface points: nearest hits of random rays.
        std::mt19937 random(23);
        std::uniform_real_distribution<double> place(-9.0, 9.0);
        std::vector<IntersectionRecord> surface;
        while (surface.size() < 160) {
            const RaySegment ray = Ray(place(random), place(random), place(random), place(random), place(random),
                                       place(random), true);
            IntersectionRecord record;
            if (environment.Intersect(ray, record, 0.0f, 0, 0)) surface.push_back(record);
        }
        int compared = 0, blockedCount = 0;
        for (size_t i = 0; i + 1 < surface.size(); i += 2) {
            const IntersectionRecord& a = surface[i];
            const IntersectionRecord& b = surface[i + 1];
            if (a.primitiveId == b.primitiveId) continue;  // a segment within one face
            RaySegment segment;
            OffsetSegmentBetweenSurfaces(segment, a, b, SurfaceOffsetScale(a, 0), SurfaceOffsetScale(b, 0));
            bool near = false;
            const bool blocked = BruteBlocked(scene.points, segment, a.primitiveId, b.primitiveId, near);
            if (near) continue;
            ++compared;
            blockedCount += blocked ? 1 : 0;
            EXPECT_EQ(environment.Visible(a, b, 0.0f, 0, 0.0f), !blocked) << i;
            IntersectionRecord between;
            const bool found = environment.IntersectBetween(a, b, between, 0.0f, 0, 0.0f);
            EXPECT_EQ(found, blocked) << i;
            if (found) {
                EXPECT_NE(between.primitiveId, a.primitiveId);
                EXPECT_NE(between.primitiveId, b.primitiveId);
            }
            // Leaving a towards b: the first surface met is b itself unless
            // something blocks; never a's own face.
            const RaySegment towards = Ray(a.position[0], a.position[1], a.position[2], b.position[0] - a.position[0],
                                           b.position[1] - a.position[1], b.position[2] - a.position[2], true);
            IntersectionRecord next;
            ASSERT_TRUE(environment.IntersectFrom(a, towards, next, 0.0f, 0, 0.0f)) << i;
            EXPECT_NE(next.primitiveId, a.primitiveId);
            if (!blocked) {
                EXPECT_EQ(next.primitiveId, b.primitiveId) << i;
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(next.position[k], b.position[k], 1e-5);
            }
        }
        EXPECT_GT(compared, 60);
        EXPECT_GT(blockedCount, 5);
        EXPECT_LT(blockedCount, compared - 5);
    }
}

// Two quads at z = 1 and z = 2 over [0, 1]^2, one model.
TriangularMesh* TwoQuads()
{
    return NewMesh({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}},
                   {0u, 1u, 2u, 0u, 2u, 3u, 4u, 5u, 6u, 4u, 6u, 7u});
}

TEST(BvhSurfaceQueries, SelfIntersectionIsAvoidedAtTheOffsetFarFromTheOrigin)
{
    // A quad far from the world origin: a ray leaving it, even grazing it,
    // never meets its own face, and one going through it meets the other.
    auto* mesh = NewMesh({{1000, 1000, 1000}, {1001, 1000, 1000}, {1001, 1001, 1000}, {1000, 1001, 1000}},
                         {0u, 1u, 2u, 0u, 2u, 3u});
    MeshScene scene(mesh, false, false);
    BvhEnvironment& environment = scene.environment;
    IntersectionRecord hit;
    ASSERT_TRUE(environment.Intersect(Ray(1000.3, 1000.6, 1003, 0.01, -0.02, -1, true), hit, 0.0f, 0, 0));
    ASSERT_EQ(hit.primitiveId, 1u);
    for (const double dz : {1.0, 1e-3, -1.0, -1e-3}) {
        SCOPED_TRACE(dz);
        IntersectionRecord next;
        const RaySegment leave = Ray(hit.position[0], hit.position[1], hit.position[2], 0.3, 0.25, dz, true);
        const bool found = environment.IntersectFrom(hit, leave, next, 0.0f, 0, 0.0f);
        // Only the neighbouring face of the quad lies in the way.
        if (found) {
            EXPECT_EQ(next.primitiveId, 0u);
        }
        // Through the quad's own face: no self hit, even without the
        // excluded face (a point on no BVH surface).
        IntersectionRecord loose = hit;
        loose.entry = nullptr;
        IntersectionArray hits;
        environment.IntersectSegmentThrough(loose, leave, hits, 0.0f, 0, 0.0f);
        for (uint32_t i = 0; i < hits.Count(); ++i) EXPECT_NE(hits[i].primitiveId, 1u);
    }
}

TEST(BvhSurfaceQueries, ThroughQueriesCollectPassThroughSurfaces)
{
    struct Case {
        const char* what;
        bool passThrough;
        bool blocked;
        uint32_t records;
    };
    const Case cases[] = {
        {"only pass-through surfaces between", true, false, 2},
        {"an opaque surface blocks and is recorded", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshScene scene(TwoQuads(), true, false);
        SetFlag(scene.mesh, Environment::kPassThrough, c.passThrough);
        BvhEnvironment& environment = scene.environment;
        const IntersectionRecord below = SurfacePoint(0.3, 0.6, 0.0, 0, 0, 1, 0xFFFFFFFFu);
        const IntersectionRecord above = SurfacePoint(0.3, 0.6, 3.0, 0, 0, 1, 0xFFFFFFFFu);
        IntersectionArray hits;
        EXPECT_EQ(environment.IntersectBetweenThrough(below, above, hits, 0.0f, 0, 0.0f), c.blocked);
        ASSERT_EQ(hits.Count(), c.records);
        // In the walk's order, not by distance.
        double heights = 0.0;
        for (uint32_t i = 0; i < hits.Count(); ++i) {
            EXPECT_EQ(hits[i].objectIndex, 0u);
            EXPECT_TRUE(std::fabs(hits[i].position[2] - 1.0) < 1e-9 || std::fabs(hits[i].position[2] - 2.0) < 1e-9);
            heights += hits[i].position[2];
        }
        if (c.records == 2) {
            EXPECT_NEAR(heights, 3.0, 1e-9);
        }

        hits.Destroy();
        EXPECT_EQ(environment.IntersectFromThrough(below, Ray(0.3, 0.6, 0.0, 0, 0, 1, true), hits, 0.0f, 0, 0.0f),
                  c.blocked);
        EXPECT_EQ(hits.Count(), c.records);

        // The segment query never stops: both surfaces whatever their kind.
        hits.Destroy();
        EXPECT_EQ(environment.IntersectSegmentThrough(below, Ray(0.3, 0.6, 0.0, 0, 0, 3, false), hits, 0.0f, 0, 0.0f),
                  2u);
        EXPECT_EQ(hits.Count(), 2u);
    }
}

TEST(BvhSurfaceQueries, LightConnectionsToTheCameraAreClipped)
{
    // Pass-through quads at z = 1 and 2; the connection runs from z = 0 to
    // z = 3 along the view direction (f = 3 per unit of the segment).
    struct Case {
        const char* what;
        uint32_t kind;
        bool nearClip, farClip, plane;
        bool blocked;
        uint32_t records;
    };
    const Case cases[] = {
        {"no clipping", 1, false, false, false, false, 2},
        {"near clipping drops the quad before 1.5", 1, true, false, false, false, 1},
        {"other ray kinds are not clipped", 0, true, true, true, false, 2},
        {"beyond the far distance: blocked", 1, false, true, false, true, 0},
        {"a clipping plane that leaves nothing: blocked", 1, false, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshScene scene(TwoQuads(), true, false);
        SetFlag(scene.mesh, Environment::kPassThrough, true);
        BvhEnvironment& environment = scene.environment;
        environment.viewDirection[0] = 0.0, environment.viewDirection[1] = 0.0, environment.viewDirection[2] = 1.0;
        environment.nearClipEnabled = c.nearClip;
        environment.nearClipDistance = 1.5;
        environment.farClipEnabled = c.farClip;
        environment.farClipDistance = 2.5;
        environment.clipPlanesEnabled = c.plane;
        environment.clipPlaneCount = c.plane ? 1 : 0;
        environment.clipPlanes.Destroy();
        for (const float value : {0.0f, 0.0f, -1.0f, 10.0f}) environment.clipPlanes.Append(value);  // z < 10 cut
        IntersectionRecord eye = SurfacePoint(0.3, 0.6, 0.0, 0, 0, 1, 0xFFFFFFFFu);
        eye.flagWords[0] = c.kind;
        const IntersectionRecord light = SurfacePoint(0.3, 0.6, 3.0, 0, 0, 1, 0xFFFFFFFFu);
        IntersectionArray hits;
        EXPECT_EQ(environment.IntersectBetweenThrough(eye, light, hits, 0.0f, 0, 0.0f), c.blocked);
        ASSERT_EQ(hits.Count(), c.records);
        if (c.records == 1) {
            EXPECT_NEAR(hits[0].position[2], 2.0, 1e-9);
        }
    }
}

TEST(BvhSurfaceQueries, SmoothedOriginsSkipTheFarSideOfTheirOwnModel)
{
    // Face 0 in z = 0 (normal +z) and, 0.01 below, face 1 facing down; with
    // tilt, face 0's vertex normals lean towards +x, so a ray leaving
    // towards +x and slightly down leaves the shading side but enters the
    // geometric back side: face 1, close by, is the far side of the same
    // smooth surface and is skipped.
    for (const bool tilt : {true, false}) {
        SCOPED_TRACE(tilt ? "shading normal leaning" : "shading normal = face normal");
        auto* mesh = NewMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {-1, -1, -0.01f}, {0, 1, -0.01f}, {1, -1, -0.01f}},
                             {0u, 1u, 2u, 3u, 4u, 5u});
        for (int v = 0; v < 6; ++v) {
            mesh->normalList.Append(v < 3 ? (tilt ? Point3D{0.6f, 0, 0.8f} : Point3D{0, 0, 1}) : Point3D{0, 0, -1});
        }
        MeshScene scene(mesh, true, false);
        BvhEnvironment& environment = scene.environment;
        IntersectionRecord origin;
        ASSERT_TRUE(environment.Intersect(Ray(0, -0.3, 1, 0, 0, -1, true), origin, 0.0f, 0, 0));
        ASSERT_EQ(origin.primitiveId, 0u);
        IntersectionArray hits;
        const bool blocked =
            environment.IntersectFromThrough(origin, Ray(0, -0.3, 0, 1, 0, -0.2, true), hits, 0.0f, 0, 0.0f);
        EXPECT_EQ(blocked, !tilt);
        EXPECT_EQ(hits.Count(), tilt ? 0u : 1u);
        if (!tilt && hits.Count() == 1) {
            EXPECT_EQ(hits[0].primitiveId, 1u);
        }
    }
}

TEST(BvhSurfaceQueries, InnerEnvironmentHitsAreRenumbered)
{
    // The quads in the levels; a sphere of radius 0.5 about (0.5, 0.5, 5) in
    // the inner environment, gathered model 1, primitives from 4 on.
    MeshScene scene(TwoQuads(), true, false, true);
    SetFlag(scene.mesh, Environment::kPassThrough, true);
    BvhEnvironment& environment = scene.environment;
    const IntersectionRecord below = SurfacePoint(0.4, 0.55, 0.0, 0, 0, 1, 0xFFFFFFFFu);
    IntersectionArray hits;
    const uint32_t count =
        environment.IntersectSegmentThrough(below, Ray(0.4, 0.55, 0.0, 0, 0, 10, false), hits, 0.0f, 0, 0.0f);
    ASSERT_EQ(count, 4u);  // two quads, the sphere's near and far sides
    ASSERT_EQ(hits.Count(), 4u);
    for (uint32_t i = 2; i < 4; ++i) {
        EXPECT_EQ(hits[i].objectIndex, 1u);
        EXPECT_EQ(hits[i].primitiveId, 4u + hits[i].parameters.face);
        EXPECT_EQ(hits[i].context, &environment.engineContext);
    }

    // The nearest surface from a point between the quads and the sphere is
    // the sphere, found by the inner pass.
    const IntersectionRecord top = SurfacePoint(0.4, 0.55, 2.0, 0, 0, 1, 2);
    IntersectionRecord next;
    ASSERT_TRUE(environment.IntersectFrom(top, Ray(0.4, 0.55, 2.0, 0, 0, 1, true), next, 0.0f, 0, 0.0f));
    EXPECT_EQ(next.objectIndex, 1u);
    EXPECT_NEAR(next.position[2], 5.0 - std::sqrt(0.25 - 0.0125), 1e-5);
    EXPECT_FALSE(environment.Visible(top, SurfacePoint(0.4, 0.55, 8.0, 0, 0, 1), 0.0f, 0, 0.0f));
    EXPECT_TRUE(environment.Visible(top, SurfacePoint(0.4, 0.55, 4.0, 0, 0, 1), 0.0f, 0, 0.0f));
}

}  // namespace
}  // namespace mireo
