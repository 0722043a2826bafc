#pragma once
// The scene of the ray benchmarks: a tessellated sphere over a plane (about
// 1.2 million triangles) in one baked level, with fixed lists of primary,
// random, diffuse-bounce and shadow rays.

#include <cmath>
#include <random>
#include <vector>

#include "accel/BvhLevel.h"
#include "accel/BvhLevelBuild.h"
#include "accel/BvhTraversal.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {
namespace bench {

// A sphere of radius 1 at (0, 0, 1) of 2 x rings x segments triangles and a
// ground square of 2 x ground^2 triangles at z = 0.
inline Ref<Shape> SphereOverPlane(uint32_t rings, uint32_t segments, uint32_t ground)
{
    auto* shape = new TriangleMeshShape();
    const double pi = 3.14159265358979323846;
    for (uint32_t i = 0; i <= rings; ++i) {
        const double theta = pi * i / rings;
        for (uint32_t j = 0; j <= segments; ++j) {
            const double phi = 2.0 * pi * j / segments;
            shape->vertexList.Append(Point3D{float(std::sin(theta) * std::cos(phi)),
                                             float(std::sin(theta) * std::sin(phi)), float(1.0 + std::cos(theta))});
        }
    }
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        for (uint32_t k : {a, b, c, a, c, d}) shape->indexList.Append(k);
    };
    for (uint32_t i = 0; i < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = i * (segments + 1) + j;
            quad(a, a + segments + 1, a + segments + 2, a + 1);
        }
    }
    const uint32_t base = shape->vertexList.Count();
    for (uint32_t i = 0; i <= ground; ++i) {
        for (uint32_t j = 0; j <= ground; ++j) {
            shape->vertexList.Append(Point3D{-4.0f + 8.0f * i / ground, -4.0f + 8.0f * j / ground, 0.0f});
        }
    }
    for (uint32_t i = 0; i < ground; ++i) {
        for (uint32_t j = 0; j < ground; ++j) {
            const uint32_t a = base + i * (ground + 1) + j;
            quad(a, a + ground + 1, a + ground + 2, a + 1);
        }
    }
    Ref<Shape> mesh;
    mesh.ResetNew(shape);
    return mesh;
}

struct Scene {
    BvhLevel level;
    std::vector<RaySegment> primary;
    std::vector<RaySegment> random;
    std::vector<RaySegment> shadow;
    std::vector<RaySegment> diffuse;
};

inline bool AcceptAll(const HitCandidate&) { return true; }

// Bounce rays: from the primary hits, a little off the surface, in random
// directions of the hemisphere the ray came from.
inline void MakeDiffuseRays(Scene& s, std::mt19937& random)
{
    std::normal_distribution<double> gauss(0.0, 1.0);
    for (const RaySegment& primary : s.primary) {
        TraversalHit hit;
        double tmax = 0.0;
        if (!TraverseNearestHit(s.level, primary, hit, tmax, AcceptAll, nullptr, -1, nullptr, 0.0f, 0)) continue;
        double n[3] = {hit.geometricNormal[0], hit.geometricNormal[1], hit.geometricNormal[2]};
        if (n[0] * primary.further[0] + n[1] * primary.further[1] + n[2] * primary.further[2] > 0.0) {
            for (double& x : n) x = -x;
        }
        RaySegment ray;
        double d[3] = {gauss(random), gauss(random), gauss(random)};
        const double side = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
        for (int k = 0; k < 3; ++k) {
            if (side < 0.0) d[k] = -d[k];
            ray.origin[k] = hit.position[k] + 1e-4 * n[k];
            ray.further[k] = d[k];
            ray.end[k] = ray.origin[k] + d[k];
        }
        ray.unbounded = 1;
        s.diffuse.push_back(ray);
    }
    while (s.diffuse.size() & (s.diffuse.size() - 1)) s.diffuse.pop_back();  // a power of two
}

inline Scene& SharedScene()
{
    static Scene* scene = [] {
        auto* s = new Scene();
        s->level.inner = SphereOverPlane(500, 700, 500);  // 700k + 500k triangles
        BuildLevel(s->level, true, 3, nullptr);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const uint32_t count = 1u << 16;
        for (uint32_t i = 0; i < count; ++i) {
            // Camera rays from (0, -6, 2) over a 60 degree view.
            RaySegment ray;
            ray.origin[0] = 0.0;
            ray.origin[1] = -6.0;
            ray.origin[2] = 2.0;
            ray.further[0] = (unit(random) - 0.5) * 1.2;
            ray.further[1] = 1.0;
            ray.further[2] = (unit(random) - 0.5) * 1.2 - 0.2;
            ray.unbounded = 1;
            for (int k = 0; k < 3; ++k) ray.end[k] = ray.origin[k] + ray.further[k];
            s->primary.push_back(ray);
            // Random rays inside the scene's box.
            RaySegment r;
            for (int k = 0; k < 3; ++k) {
                r.origin[k] = (unit(random) - 0.5) * 8.0;
                r.further[k] = unit(random) - 0.5;
            }
            r.origin[2] = unit(random) * 3.0;
            r.unbounded = 1;
            for (int k = 0; k < 3; ++k) r.end[k] = r.origin[k] + r.further[k];
            s->random.push_back(r);
            // Shadow segments from the ground to a light above.
            RaySegment sh;
            sh.origin[0] = (unit(random) - 0.5) * 6.0;
            sh.origin[1] = (unit(random) - 0.5) * 6.0;
            sh.origin[2] = 1e-4;
            const double light[3] = {1.0, -1.0, 6.0};
            for (int k = 0; k < 3; ++k) {
                sh.end[k] = light[k];
                sh.further[k] = light[k] - sh.origin[k];
            }
            s->shadow.push_back(sh);
        }
        MakeDiffuseRays(*s, random);
        return s;
    }();
    return *scene;
}

}  // namespace bench
}  // namespace mireo
