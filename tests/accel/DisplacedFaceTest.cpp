#include "accel/DisplacedFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "accel/BvhLevel.h"
#include "accel/BvhLevelBuild.h"
#include "accel/BvhTraversal.h"
#include "scene/TriangleMeshShape.h"
#include "shading/SmoothTriangleOffset.h"

namespace mireo {
namespace {

constexpr uint32_t kNoFace = 0xFFFFFFFFu;

// A smooth wave over the texture coordinates, in [0, 1].
class WaveMap : public TextureEvaluator {
public:
    float EvaluateScalarAtUV(const float uv[2], const float*, uint32_t, const TextureProjectionArray*) const override
    {
        return 0.5f + 0.5f * std::sin(9.0f * uv[0]) * std::cos(7.0f * uv[1]);
    }
};

// A constant value.
class ConstantMap : public TextureEvaluator {
public:
    explicit ConstantMap(float v) : value(v) {}
    float EvaluateScalarAtUV(const float*, const float*, uint32_t, const TextureProjectionArray*) const override
    {
        return value;
    }
    float value;
};

// A grid of n x n quads over [-2, 2]^2, two faces each, with vertex normals
// and one texture-coordinate pair per vertex. Curved: z = 0.15 (x^2 - y^2)
// with its true normals; flat: z = 0, normals +z.
struct Patch {
    Ref<Shape> shape;
    std::vector<float> coordinates;
};

Patch MakePatch(int n, bool curved)
{
    Patch patch;
    auto* shape = new TriangleMeshShape();
    for (int r = 0; r <= n; ++r) {
        for (int c = 0; c <= n; ++c) {
            const float x = -2.0f + 4.0f * float(c) / float(n);
            const float y = -2.0f + 4.0f * float(r) / float(n);
            const float z = curved ? 0.15f * (x * x - y * y) : 0.0f;
            shape->vertexList.Append(Point3D{x, y, z});
            float normal[3] = {curved ? -0.3f * x : 0.0f, curved ? 0.3f * y : 0.0f, 1.0f};
            const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + 1.0f);
            shape->normalList.Append(Point3D{normal[0] / length, normal[1] / length, normal[2] / length});
            patch.coordinates.push_back(float(c) / float(n));
            patch.coordinates.push_back(float(r) / float(n));
        }
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const uint32_t a = uint32_t(r * (n + 1) + c), b = a + 1, d = a + uint32_t(n + 1), e = d + 1;
            for (uint32_t i : {a, b, d, b, e, d}) shape->indexList.Append(i);
        }
    }
    patch.shape.ResetNew(shape);
    return patch;
}

// The displaced lattice point (a, b) of a face, as the routines place it.
void LatticePoint(const DisplacementSettings& d, const float p[3][3], const float q[3][3], const float uv[3][2],
                  bool flat, int a, int b, int B, float out[3])
{
    const float fa = float(a) / float(B), fb = float(b) / float(B);
    float base[3], normal[3];
    for (int k = 0; k < 3; ++k) {
        const float e1 = p[1][k] - p[0][k], e2 = p[2][k] - p[0][k];
        base[k] = p[0][k] + e1 * fa + e2 * fb;
        normal[k] = flat ? q[0][k] : q[0][k] + (q[1][k] - q[0][k]) * fa + (q[2][k] - q[0][k]) * fb;
    }
    const double length = std::sqrt(double(normal[0]) * normal[0] + double(normal[1]) * normal[1] +
                                    double(normal[2]) * normal[2]);
    float h = 0.0f;
    if (d.texture) {
        const float at[2] = {uv[0][0] + (uv[1][0] - uv[0][0]) * fa + (uv[2][0] - uv[0][0]) * fb,
                             uv[0][1] + (uv[1][1] - uv[0][1]) * fa + (uv[2][1] - uv[0][1]) * fb};
        h = d.texture->EvaluateScalarAtUV(at, base, 526, nullptr) * d.height + d.offset;
    }
    if (!flat && d.smoothing != 0) {
        const float weights[3] = {1.0f - fa - fb, fa, fb};
        h += SmoothTriangleOffset(Frame::Identity, p[0], p[1], p[2], q[0], q[1], q[2], weights);
    }
    const double scaled = double(h / float(length));
    for (int k = 0; k < 3; ++k) out[k] = float(double(base[k]) + double(normal[k]) * scaled);
}

struct Expected {
    uint32_t face = kNoFace;
    int32_t id = -1;
    double t = 0.0;
    bool nearEdge = false;
};

// Every micro-triangle of every face in turn (plain Moller-Trumbore in f64).
Expected BruteForce(const BvhLevel& level, const Patch& patch, const RaySegment& ray, bool flat)
{
    const auto& shape = static_cast<const TriangleMeshShape&>(*patch.shape);
    const DisplacementSettings& d = level.displacement;
    const int B = int(d.subdivision);
    Expected best;
    best.t = 3.4028234663852886e38;
    for (uint32_t f = 0; f < shape.FaceCount(); ++f) {
        float p[3][3], q[3][3], uv[3][2];
        for (int c = 0; c < 3; ++c) {
            const uint32_t i = shape.indexList[3 * f + uint32_t(c)];
            const Point3D& point = shape.vertexList[i];
            const Point3D& normal = shape.normalList[i];
            p[c][0] = point.x, p[c][1] = point.y, p[c][2] = point.z;
            q[c][0] = normal.x, q[c][1] = normal.y, q[c][2] = normal.z;
            uv[c][0] = patch.coordinates[2 * i], uv[c][1] = patch.coordinates[2 * i + 1];
        }
        std::vector<float> grid(size_t((B + 1) * (B + 1) * 3));
        for (int a = 0; a <= B; ++a) {
            for (int b = 0; a + b <= B; ++b) LatticePoint(d, p, q, uv, flat, a, b, B, &grid[size_t(3 * (a * (B + 1) + b))]);
        }
        auto at = [&](int a, int b) { return &grid[size_t(3 * (a * (B + 1) + b))]; };
        for (int j = 0; j < B; ++j) {
            for (int k = 0; j + k < B; ++k) {
                for (int down = 0; down < 2; ++down) {
                    if (down == 1 && j + k > B - 2) continue;
                    const float* A = down ? at(j + 1, k) : at(j, k);
                    const float* Bc = down ? at(j, k + 1) : at(j + 1, k);
                    const float* C = down ? at(j + 1, k + 1) : at(j, k + 1);
                    double e1[3], e2[3], s[3];
                    for (int c = 0; c < 3; ++c) {
                        e1[c] = double(Bc[c]) - A[c];
                        e2[c] = double(C[c]) - A[c];
                        s[c] = ray.origin[c] - A[c];
                    }
                    const double* dir = ray.further;
                    const double g[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                                         dir[0] * e2[1] - dir[1] * e2[0]};
                    const double det = e1[0] * g[0] + e1[1] * g[1] + e1[2] * g[2];
                    if (std::fabs(det) < 1e-300) continue;
                    const double qq[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                                          s[0] * e1[1] - s[1] * e1[0]};
                    const double t = (e2[0] * qq[0] + e2[1] * qq[1] + e2[2] * qq[2]) / det;
                    const double u = (s[0] * g[0] + s[1] * g[1] + s[2] * g[2]) / det;
                    const double v = (dir[0] * qq[0] + dir[1] * qq[1] + dir[2] * qq[2]) / det;
                    const double margin = std::min({u, v, 1.0 - u - v});
                    if (!(t > 1e-6 && margin > -1e-4)) continue;
                    if (margin < 1e-4) {
                        best.nearEdge = true;
                        continue;
                    }
                    if (t < best.t) {
                        best.t = t;
                        best.face = f;
                        best.id = int32_t((j << 16) | (k << 1) | ((down ? B - 2 - j - k : B - 1 - j - k) & 1));
                    }
                }
            }
        }
    }
    return best;
}

RaySegment UnboundedRay(const double o[3], const double d[3])
{
    RaySegment ray;
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = o[k];
        ray.further[k] = d[k];
        ray.end[k] = o[k] + d[k];
    }
    ray.unbounded = 1;
    return ray;
}

std::vector<RaySegment> RaysAtPatch(uint32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-6.0, 6.0);
    std::uniform_real_distribution<double> aim(-2.4, 2.4);
    std::uniform_real_distribution<double> height(-0.8, 0.8);
    std::vector<RaySegment> rays;
    while (rays.size() < count) {
        const double o[3] = {place(random), place(random), place(random)};
        if (o[0] * o[0] + o[1] * o[1] + o[2] * o[2] < 9.0) continue;
        const double target[3] = {aim(random), aim(random), height(random)};
        double d[3] = {target[0] - o[0], target[1] - o[1], target[2] - o[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (double& x : d) x /= length;
        rays.push_back(UnboundedRay(o, d));
    }
    return rays;
}

bool AcceptAll(const HitCandidate&) { return true; }

struct DisplacedCase {
    const char* what;
    bool curved;
    uint32_t subdivision;
    bool texture;
    bool smoothing;
    uint8_t tightBounds;
    uint8_t storedLattice;
};

TEST(DisplacedFace, WalksHitWhereEveryMicroTriangleInTurnSays)
{
    const DisplacedCase cases[] = {
        {"curved, stored lattice", true, 6, true, false, 1, 1},
        {"curved, bounds stored, heights evaluated", true, 6, true, false, 1, 0},
        {"curved, bounds from the displacement range", true, 5, true, false, 0, 0},
        {"curved, finer lattice, bounds from the displacement range", true, 11, true, false, 0, 0},
        {"curved, smoothing offset added", true, 4, true, true, 1, 0},
        {"flat, stored lattice", false, 7, true, false, 1, 1},
        {"flat, bounds from scale and offset", false, 6, true, false, 0, 0},
        {"one micro-triangle per face", true, 1, true, false, 1, 0},
    };
    for (const DisplacedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Patch patch = MakePatch(3, c.curved);
        BvhLevel level;
        level.inner = patch.shape;
        level.unbaked.textureCoordinates = patch.coordinates.data();
        DisplacementSettings& d = level.displacement;
        if (c.texture) d.texture.ResetNew(new WaveMap());
        d.height = 0.3f;
        d.offset = -0.1f;
        d.subdivision = c.subdivision;
        d.smoothing = c.smoothing ? 1 : 0;
        d.heightsCached = c.tightBounds;
        d.gridStored = c.storedLattice;
        ASSERT_TRUE(BuildLevel(level, true, 1, nullptr));
        ASSERT_EQ(d.flatNormals != 0, !c.curved);
        int compared = 0, hits = 0;
        for (const RaySegment& ray : RaysAtPatch(2000, 3)) {
            const Expected expected = BruteForce(level, patch, ray, !c.curved);
            if (expected.nearEdge) continue;
            ++compared;
            TraversalHit hit;
            double tmax = -1.0;
            const bool found = TraverseNearestHit(level, ray, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0);
            ASSERT_EQ(found, expected.face != kNoFace) << "ray " << compared;
            EXPECT_EQ(TraverseAnyHit(level, ray, AcceptAll, nullptr, -1, nullptr, 0.0f, 1, 0), found);
            if (!found) continue;
            ++hits;
            EXPECT_EQ(hit.face, expected.face);
            EXPECT_EQ(hit.subFaceIndex, expected.id);
            EXPECT_NEAR(tmax, expected.t, 2e-5);
            EXPECT_EQ(hit.objectIndex, -1);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(hit.position[k], ray.origin[k] + tmax * ray.further[k], 1e-9);
        }
        EXPECT_GT(compared, 1700);
        EXPECT_GT(hits, compared / 3);
    }
}

// A flat face z = 0 (normal +z) over the unit corner triangle.
const float kP0[3] = {0, 0, 0}, kP1[3] = {1, 0, 0}, kP2[3] = {0, 1, 0}, kUp[3] = {0, 0, 1};
const float kUv0[2] = {0, 0}, kUv1[2] = {1, 0}, kUv2[2] = {0, 1};

RaySegment DownAt(double u, double v, double from = 2.0)
{
    const double o[3] = {u, v, from};
    const double d[3] = {0.0, 0.0, -1.0};
    return UnboundedRay(o, d);
}

TEST(DisplacedFace, MicroTriangleIdentifiersAndFaceParameters)
{
    struct Case {
        uint32_t subdivision;
        double u, v;
        int32_t id;
    };
    const Case cases[] = {
        {1, 0.2, 0.3, 0},                              // the only micro-triangle
        {10, 0.3 + 1.0 / 30, 0.5 + 1.0 / 30, 196619},  // cell (3, 5), upward
        {10, 0.3 + 2.0 / 30, 0.5 + 2.0 / 30, (3 << 16) | (5 << 1) | 0},  // its downward twin
        {4, 0.05, 0.9, (0 << 16) | (3 << 1) | 0},      // the top corner cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DisplacementSettings d;
        d.texture.ResetNew(new ConstantMap(0.5f));
        d.height = 0.4f;  // every point lifted by 0.2
        d.subdivision = c.subdivision;
        HitCandidate candidate;
        candidate.accept = AcceptAll;
        TraversalHit hit;
        double limit = 1e30;
        ASSERT_TRUE(IntersectDisplacedFaceFlat(7, kP0, kP1, kP2, kUp, kUv0, kUv1, kUv2, DownAt(c.u, c.v), limit, hit,
                                               candidate, d));
        EXPECT_EQ(hit.subFaceIndex, c.id);
        EXPECT_EQ(hit.face, 7u);
        EXPECT_EQ(hit.mode, 1);
        EXPECT_NEAR(limit, 1.8, 1e-6);
        EXPECT_NEAR(hit.u, c.u, 1e-6);
        EXPECT_NEAR(hit.v, c.v, 1e-6);
        EXPECT_NEAR(hit.position[2], 0.2, 1e-6);
        // The per-corner routine with equal corner normals agrees.
        TraversalHit same;
        double sameLimit = 1e30;
        ASSERT_TRUE(IntersectDisplacedFace(7, kP0, kP1, kP2, kUp, kUp, kUp, kUv0, kUv1, kUv2, DownAt(c.u, c.v),
                                           sameLimit, same, candidate, d));
        EXPECT_EQ(same.subFaceIndex, c.id);
        EXPECT_NEAR(sameLimit, limit, 1e-9);
    }
}

TEST(DisplacedFace, DeclinedHitsLeaveTheWalkRunningAndLimitsUntouched)
{
    // A ray along the face at mid height of the wave crosses the displaced
    // surface several times.
    DisplacementSettings d;
    d.texture.ResetNew(new WaveMap());
    d.height = 0.3f;
    d.subdivision = 8;
    static int offered;
    static int declineFirst;
    auto decline = [](const HitCandidate&) { return ++offered > declineFirst; };
    const double o[3] = {-0.5, 0.05, 0.16};
    double dir[3] = {1.0, 0.0, 0.0};
    const RaySegment ray = UnboundedRay(o, dir);
    // Every candidate declined: false, limit and hit untouched.
    HitCandidate candidate;
    candidate.accept = decline;
    offered = 0;
    declineFirst = 1000;
    TraversalHit hit;
    hit.face = 99;
    double limit = 50.0;
    EXPECT_FALSE(IntersectDisplacedFaceFlat(3, kP0, kP1, kP2, kUp, kUv0, kUv1, kUv2, ray, limit, hit, candidate, d));
    const int total = offered;
    EXPECT_GE(total, 2);
    EXPECT_EQ(limit, 50.0);
    EXPECT_EQ(hit.face, 99u);
    // Declining the first: the next micro-triangle hit is taken.
    offered = 0;
    declineFirst = 1;
    ASSERT_TRUE(IntersectDisplacedFaceFlat(3, kP0, kP1, kP2, kUp, kUv0, kUv1, kUv2, ray, limit, hit, candidate, d));
    EXPECT_EQ(offered, 2);
    EXPECT_LT(limit, 50.0);
    EXPECT_EQ(hit.face, 3u);
}

TEST(DisplacedFace, SurfaceOutsideTheBoundsIsNotFound)
{
    // Without per-face data the flat bounds are [offset, offset + scale]; a
    // map value of 3 lies far above them.
    for (const float value : {0.75f, 3.0f}) {
        DisplacementSettings d;
        d.texture.ResetNew(new ConstantMap(value));
        d.height = 0.2f;
        d.subdivision = 3;
        HitCandidate candidate;
        candidate.accept = AcceptAll;
        TraversalHit hit;
        double limit = 1e30;
        // Meets z in [0, 0.2] near (0.5, 0.4); z = 0.6 far from there.
        const double o[3] = {-0.58, -0.14, 2.0};
        const double slanted[3] = {0.6, 0.3, -1.0};
        EXPECT_EQ(IntersectDisplacedFaceFlat(0, kP0, kP1, kP2, kUp, kUv0, kUv1, kUv2, UnboundedRay(o, slanted), limit,
                                             hit, candidate, d),
                  value <= 1.0f)
            << value;
    }
}

TEST(DisplacedFace, SolversAndTheMicroTriangleTolerance)
{
    double roots[2];
    struct Quadratic {
        double a, b, c;
        int count;
        double r0, r1;
    };
    const Quadratic quadratics[] = {
        {1, -3, 2, 2, 2, 1},       // (s - 1)(s - 2)
        {1, 2, 1, 2, -1, -1},      // double root
        {1, 0, 1, 0, 0, 0},        // none
        {0, 2, -1, 1, 0.5, 0},     // linear
        {0, 0, 1, 0, 0, 0},        // nothing to solve
    };
    for (const Quadratic& q : quadratics) {
        ASSERT_EQ(SolveQuadratic(q.a, q.b, q.c, roots), q.count) << q.a << " " << q.b << " " << q.c;
        if (q.count >= 1) {
            EXPECT_DOUBLE_EQ(roots[0], q.r0);
        }
        if (q.count == 2) {
            EXPECT_DOUBLE_EQ(roots[1], q.r1);
        }
    }
    double x = 0, y = 0;
    ASSERT_TRUE(Solve2x2(2, 1, 1, 3, 5, 10, x, y));  // 2x + y = 5, x + 3y = 10
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 3.0);
    EXPECT_FALSE(Solve2x2(1, 2, 2, 4, 1, 1, x, y));

    for (const double d : {0.0, 1.0}) {
        const double dir[3] = {0.3 + d, -1.2, 0.7};
        double t1[3], t2[3];
        PerpendicularPair(dir, t1, t2);
        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        EXPECT_NEAR(dot(t1, dir), 0.0, 1e-12);
        EXPECT_NEAR(dot(t2, dir), 0.0, 1e-12);
        EXPECT_NEAR(dot(t1, t2), 0.0, 1e-12);
        EXPECT_GT(dot(t1, t1), 0.1);
    }

    // Weights just outside the triangle: within 5e-5 a hit, beyond it none.
    struct Edge {
        double u, v;
        bool hit;
    };
    const Edge edges[] = {{-4e-5, 0.5, true}, {-6e-5, 0.5, false}, {0.5, 0.50004, true}, {0.5, 0.50006, false}};
    for (const Edge& e : edges) {
        double limit = 10.0, facing = 0, u = 0, v = 0, position[3];
        EXPECT_EQ(IntersectMicroTriangle(DownAt(e.u, e.v), kP0, kP1, kP2, limit, facing, u, v, position), e.hit)
            << e.u << " " << e.v;
        if (e.hit) {
            EXPECT_DOUBLE_EQ(limit, 2.0);
            EXPECT_LT(facing, 0.0);  // seen from above: the front side
        }
    }
    // Strict limit and the 1e-6 origin rule.
    double limit = 2.0, facing, u, v, position[3];
    EXPECT_FALSE(IntersectMicroTriangle(DownAt(0.2, 0.2), kP0, kP1, kP2, limit, facing, u, v, position));
    limit = 10.0;
    EXPECT_FALSE(IntersectMicroTriangle(DownAt(0.2, 0.2, 1e-7), kP0, kP1, kP2, limit, facing, u, v, position));
    EXPECT_TRUE(IntersectMicroTriangle(DownAt(0.2, 0.2, 1e-5), kP0, kP1, kP2, limit, facing, u, v, position));
}

}  // namespace
}  // namespace mireo
