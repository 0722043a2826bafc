#include <gtest/gtest.h>

#include <cmath>

#include "accel/BvhEnvironment.h"
#include "accel/BvhLevelBuild.h"
#include "scene/EnvironmentServices.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

// A BVH Environment whose top level holds the two faces of one quad at
// z = 0 ([0, 1] x [0, 1]; face 0 below the diagonal x = y).
struct QuadScene {
    BvhEnvironment environment;
    ObjectRef quad = QuadModel(0.0f);

    explicit QuadScene(bool bake, bool plain = false)
    {
        ObjectRefArray models;
        models.Append(quad);
        EXPECT_TRUE(environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu));
        environment.faceOrigins.Destroy();  // numbered by hand below
        environment.faceOrigins.Append(FaceOrigin{0, 0});
        environment.faceOrigins.Append(FaceOrigin{0, 1});
        environment.topLevel.inner = Ref<Shape>(&OrDefault<Surface>(AsModel(quad).SurfaceSlot()).GetShape());
        EXPECT_TRUE(BuildLevel(environment.topLevel, bake, 1, nullptr));
        environment.plainScene = plain;
    }
};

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

TEST(BvhQueries, NearestHitRecordsAndOcclusionOverTheLevels)
{
    struct Mode {
        bool bake;
        bool plain;
    };
    for (const Mode mode : {Mode{true, false}, Mode{false, false}, Mode{true, true}}) {
        SCOPED_TRACE(testing::Message() << "bake " << mode.bake << " plain " << mode.plain);
        QuadScene scene(mode.bake, mode.plain);
        BvhEnvironment& environment = scene.environment;

        IntersectionRecord record;
        ASSERT_TRUE(environment.Intersect(Ray(0.25, 0.75, 1.0, 0, 0, -1, true), record, 0.0f, 0, 0));
        EXPECT_EQ(record.parameters.face, 1u);
        EXPECT_EQ(record.primitiveId, 1u);
        EXPECT_EQ(record.objectIndex, 0u);
        EXPECT_EQ(record.entry, &environment.GetGatheredModels()[0]);
        EXPECT_NEAR(record.position[0], 0.25, 1e-9);
        EXPECT_NEAR(record.position[2], 0.0, 1e-9);
        EXPECT_NEAR(record.geometricNormal[2], 1.0f, 1e-6f);
        EXPECT_EQ(record.frontSide, 1);
        EXPECT_EQ(record.context, &environment.engineContext);

        // From below: the back side.
        ASSERT_TRUE(environment.Intersect(Ray(0.75, 0.25, -1.0, 0, 0, 2, false), record, 0.0f, 0, 0));
        EXPECT_EQ(record.parameters.face, 0u);
        EXPECT_EQ(record.frontSide, 0);
        EXPECT_FALSE(environment.Intersect(Ray(0.75, 0.25, 1.0, 0, 0, -0.5, false), record, 0.0f, 0, 0));
        EXPECT_FALSE(environment.Intersect(Ray(1.5, 0.25, 1.0, 0, 0, -1, true), record, 0.0f, 0, 0));
        EXPECT_EQ(environment.rayCount.load(), 4u);
        EXPECT_EQ(environment.hitCount.load(), 2u);

        EXPECT_TRUE(environment.Occluded(Ray(0.5, 0.2, 1.0, 0, 0, -2, false), 0.0f, 0, 0));
        EXPECT_FALSE(environment.Occluded(Ray(0.5, 0.2, 1.0, 0, 0, -0.5, false), 0.0f, 0, 0));
        EXPECT_FALSE(environment.Occluded(Ray(0.5, 0.2, 1.0, 0, 0, 1, true), 0.0f, 0, 0));
        EXPECT_EQ(environment.occlusionRayCount.load(), 3u);
        EXPECT_EQ(environment.occludedCount.load(), 1u);
    }
}

TEST(BvhQueries, CameraRaysAreClippedOnly)
{
    struct Case {
        const char* name;
        bool nearClip;
        bool farClip;
        double z;  // origin height above the quad; the ray goes straight down
        double length;
        int32_t kind;
        bool hit;
    };
    // View direction straight down; f = d . view = |d|.
    const Case cases[] = {
        {"near clip passes the origin to 0.5 above", true, false, 1.5, 0.5, 1, true},
        {"near clip moves the origin below the quad", true, false, 0.8, 0.5, 1, false},
        {"other kinds are never clipped", true, false, 0.8, 0.5, 0, true},
        {"other kinds are never clipped (2)", true, true, 0.8, 0.5, 2, true},
        {"far clip before the quad", false, true, 1.0, 1.0, 1, false},
        {"far clip beyond the quad", false, true, 0.4, 1.0, 1, true},
    };
    QuadScene scene(true);
    BvhEnvironment& environment = scene.environment;
    environment.viewDirection[0] = 0.0;
    environment.viewDirection[1] = 0.0;
    environment.viewDirection[2] = -1.0;
    environment.nearClipDistance = 1.0;
    environment.farClipDistance = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.nearClipEnabled = c.nearClip;
        environment.farClipEnabled = c.farClip;
        IntersectionRecord record;
        EXPECT_EQ(environment.Intersect(Ray(0.75, 0.25, c.z, 0, 0, -c.length, true), record, 0.0f, 0, c.kind), c.hit);
    }

    // Near clipping at f = 0.5 and distance 1 moves the origin by 2 d.
    environment.nearClipEnabled = true;
    environment.farClipEnabled = false;
    RaySegment ray = Ray(0.0, 0.0, 5.0, 0, 0, -0.5, true);
    double limit = -1.0;
    environment.ClipCameraRay(ray, limit);
    EXPECT_DOUBLE_EQ(ray.origin[2], 4.0);
    EXPECT_DOUBLE_EQ(ray.end[2], 3.5);
    EXPECT_EQ(limit, -1.0);
    // A segment keeps its end point (f = 4: the origin moves by d / 4).
    ray = Ray(0.0, 0.0, 5.0, 0, 0, -4.0, false);
    environment.ClipCameraRay(ray, limit);
    EXPECT_DOUBLE_EQ(ray.origin[2], 4.0);
    EXPECT_DOUBLE_EQ(ray.end[2], 1.0);
    EXPECT_DOUBLE_EQ(ray.further[2], -3.0);
}

TEST(BvhQueries, ClippingPlanesAndTheirBounds)
{
    QuadScene scene(true);
    BvhEnvironment& environment = scene.environment;
    environment.clipPlanesEnabled = true;
    environment.clipPlaneCount = 1;
    // Cut side z > 0.5; bound planes: 0 <= x <= 1 (x and 1 - x) once bounded.
    for (float value : {0.0f, 0.0f, 1.0f, -0.5f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f}) {
        environment.clipPlanes.Append(value);
    }
    struct Case {
        const char* name;
        bool bounded;
        double x;
        double z;
        double dz;
        double originZ;  // after clipping
        double limit;
    };
    const Case cases[] = {
        {"leaves the cut side at z = 0.5", false, 0.5, 1.0, -1.0, 0.5, -1.0},
        {"never leaves the cut side", false, 0.5, 1.0, 1.0, 1.0 + 1.0000000150474662e30, -1.0},
        {"enters the cut side: far limit", false, 0.5, 0.0, 1.0, 0.0, 0.5},
        {"crossing inside the bounds", true, 0.5, 1.0, -1.0, 0.5, -1.0},
        {"crossing outside the bounds is ignored", true, 2.0, 1.0, -1.0, 1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.clipPlanesBounded = c.bounded;
        RaySegment ray = Ray(c.x, 0.5, c.z, 0, 0, c.dz, true);
        double limit = -1.0;
        environment.ClipCameraRay(ray, limit);
        EXPECT_DOUBLE_EQ(ray.origin[2], c.originZ);
        EXPECT_DOUBLE_EQ(limit, c.limit);
    }
}

TEST(BvhQueries, BatchesFromOnePoint)
{
    QuadScene scene(false);
    BvhEnvironment& environment = scene.environment;
    const double origin[3] = {0.75, 0.25, 1.0};
    const float directions[] = {0, 0, -1, 0, 0, 1, -0.5f, 0.5f, -1, 5, 0, -1};
    IntersectionRecord records[4];
    EXPECT_EQ(environment.IntersectBatchHits(4, origin, directions, records, 0.0f, 0), 2u);
    EXPECT_EQ(records[0].parameters.face, 0u);
    EXPECT_EQ(records[1].parameters.face, 0xFFFFFFFFu);
    EXPECT_EQ(records[2].parameters.face, 1u);
    EXPECT_EQ(records[3].parameters.face, 0xFFFFFFFFu);

    float distances[4];
    EXPECT_EQ(environment.IntersectBatchDistances(4, origin, directions, distances, 0.0f, 0, 0.0f), 2u);
    EXPECT_FLOAT_EQ(distances[0], 1.0f);
    EXPECT_FLOAT_EQ(distances[1], -1.0f);
    EXPECT_FLOAT_EQ(distances[2], 1.0f);
    // A limit below the quad's distance finds nothing.
    EXPECT_EQ(environment.IntersectBatchDistances(4, origin, directions, distances, 0.0f, 0, 0.5f), 0u);

    TraversalHit points[4];
    EXPECT_EQ(environment.IntersectBatchPoints(4, origin, directions, points, 0.0f, 0, 0.0f), 2u);
    EXPECT_EQ(points[2].face, 1u);
    EXPECT_EQ(points[2].primitiveId, 1u);
    EXPECT_EQ(points[2].objectIndex, 0);
    EXPECT_NEAR(points[2].position[0], 0.25, 1e-9);
    EXPECT_EQ(points[1].face, 0xFFFFFFFFu);
    EXPECT_EQ(environment.rayCount.load(), 0u);  // batches leave the counters alone
}

TEST(BvhQueries, BenchmarkTracesAndReports)
{
    std::string logged;
    const EnvironmentServices::LogWriter saved = EnvironmentServices::logWriter;
    static std::string* sink = nullptr;
    sink = &logged;
    EnvironmentServices::logWriter = [](Kernel*, const char* text) { *sink += text; };
    QuadScene scene(true);
    scene.environment.engineContext.kernel = reinterpret_cast<Kernel*>(&logged);

    EXPECT_GE(scene.environment.Benchmark(0), 0.001f);
    EXPECT_EQ(logged.rfind("Total rays: 0, time: ", 0), 0u);
    EXPECT_NE(logged.find("Krays/second (intersections:0)\n"), std::string::npos);

    // Rays between points of the quad's flat box meet it or run in its plane.
    logged.clear();
    EXPECT_GE(scene.environment.Benchmark(200), 0.001f);
    EXPECT_EQ(scene.environment.rayCount.load(), 200u);
    EXPECT_EQ(logged.rfind("Total rays: 200, time: ", 0), 0u);
    scene.environment.engineContext.kernel = nullptr;
    EnvironmentServices::logWriter = saved;
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

// One baked triangle (0,0,0) (1,0,0) (0,1,0) whose vertex normals lean
// apart; with flipped set they all point down, against the face normal.
struct SmoothTriangleScene {
    BvhEnvironment environment;
    ObjectRef model;
    float normals[3][3];

    explicit SmoothTriangleScene(bool flipped)
    {
        const float s = std::sqrt(0.5f);
        const float lean[3][3] = {{0, 0, 1}, {s, 0, s}, {0, -s, s}};
        auto* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) normals[c][k] = flipped ? (k == 2 ? -1.0f : 0.0f) : lean[c][k];
            mesh->normalList.Append(Point3D{normals[c][0], normals[c][1], normals[c][2]});
        }
        model = NewModel(mesh);
        ObjectRefArray models;
        models.Append(model);
        EXPECT_TRUE(environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu));
        environment.faceOrigins.Destroy();  // numbered by hand below
        environment.faceOrigins.Append(FaceOrigin{0, 0});
        environment.topLevel.inner = Ref<Shape>(&OrDefault<Surface>(AsModel(model).SurfaceSlot()).GetShape());
        EXPECT_TRUE(BuildLevel(environment.topLevel, true, 1, nullptr));
    }

    void Expected(const float w[3], float out[3]) const
    {
        double sum[3] = {0, 0, 0}, length = 0.0;
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) sum[k] += w[c] * normals[c][k];
        }
        for (double x : sum) length += x * x;
        for (int k = 0; k < 3; ++k) out[k] = float(sum[k] / std::sqrt(length));
    }
};

void ExpectShadingFrame(const IntersectionRecord& record, const float normal[3])
{
    auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(record.shadingNormal[k], normal[k], 1e-6f);
        EXPECT_NEAR(record.baseNormal[k], normal[k], 1e-6f);
    }
    EXPECT_NEAR(dot(record.tangent, record.tangent), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(record.bitangent, record.bitangent), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(record.tangent, record.shadingNormal), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(record.bitangent, record.shadingNormal), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(record.tangent, record.bitangent), 0.0f, 1e-6f);
    // Right-handed: bitangent = normal x tangent.
    const float* n = record.shadingNormal;
    const float* t = record.tangent;
    const float cross[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(record.bitangent[k], cross[k], 1e-6f);
}

TEST(BvhQueries, BakedFaceRecordsInterpolateTheVertexNormals)
{
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain scene" : "accept operation");
        SmoothTriangleScene scene(false);
        BvhEnvironment& environment = scene.environment;
        environment.plainScene = plain;
        IntersectionRecord record;
        // Not part of what the baked shortcut writes (the accept operation
        // uses the record as its scratch while walking).
        record.sampleTag = 77;
        ASSERT_TRUE(environment.Intersect(Ray(0.2, 0.3, 1.0, 0, 0, -1, true), record, 0.5f, 0, 0));
        EXPECT_EQ(record.parameters.face, 0u);
        EXPECT_NEAR(record.parameters.u, 0.2f, 1e-6f);
        EXPECT_NEAR(record.parameters.v, 0.3f, 1e-6f);
        EXPECT_EQ(record.primitiveId, 0u);
        EXPECT_EQ(record.objectIndex, 0u);
        EXPECT_EQ(record.entry, &environment.GetGatheredModels()[0]);
        EXPECT_EQ(record.shape, &OrDefault<Surface>(AsModel(scene.model).SurfaceSlot()).GetShape());
        EXPECT_EQ(record.context, &environment.engineContext);
        EXPECT_EQ(record.time, 0.5f);
        if (plain) {
            EXPECT_EQ(record.sampleTag, 77u);
        }
        EXPECT_EQ(record.frontSide, 1);
        EXPECT_NEAR(record.geometricNormal[2], 1.0f, 1e-6f);
        const float w[3] = {0.5f, 0.2f, 0.3f};
        float expected[3];
        scene.Expected(w, expected);
        ExpectShadingFrame(record, expected);

        // From below: the back side; the geometric normal still agrees with
        // the shading normal.
        ASSERT_TRUE(environment.Intersect(Ray(0.2, 0.3, -1.0, 0, 0, 1, true), record, 0.0f, 0, 0));
        EXPECT_EQ(record.frontSide, 0);
        EXPECT_NEAR(record.geometricNormal[2], 1.0f, 1e-6f);
    }

    // Parameter mode 0: weights (1 - sqrt(u), sqrt(u)(1 - v), sqrt(u) v).
    SmoothTriangleScene scene(false);
    TraversalHit hit;
    hit.u = 0.25f, hit.v = 0.5f, hit.face = 0, hit.mode = 0, hit.objectIndex = 0, hit.primitiveId = 0;
    hit.geometricNormal[2] = 1.0f;
    IntersectionRecord record;
    scene.environment.FillBakedFaceRecord(record, scene.environment.GetGatheredModels()[0],
                                          Ray(0, 0, 1, 0, 0, -1, true), hit, 0.0f);
    const float w[3] = {0.5f, 0.25f, 0.25f};
    float expected[3];
    scene.Expected(w, expected);
    ExpectShadingFrame(record, expected);

    // Vertex normals against the face: the geometric normal turns to them.
    SmoothTriangleScene flipped(true);
    ASSERT_TRUE(flipped.environment.Intersect(Ray(0.2, 0.3, 1.0, 0, 0, -1, true), record, 0.0f, 0, 0));
    EXPECT_NEAR(record.geometricNormal[2], -1.0f, 1e-6f);
    EXPECT_NEAR(record.shadingNormal[2], -1.0f, 1e-6f);
    EXPECT_EQ(record.frontSide, 0);
}

}  // namespace
}  // namespace mireo
