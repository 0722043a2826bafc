#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

using pathtest::DensityMaterial;

struct Point {
    double p[3];
    float n[3];
};

double Length(const double a[3], const double b[3])
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void Direction(const double a[3], const double b[3], float out[3])
{
    const double l = Length(a, b);
    for (int k = 0; k < 3; ++k) out[k] = float((b[k] - a[k]) / l);
}

float AbsCos(const double from[3], const double to[3], const float n[3])
{
    float d[3];
    Direction(from, to, d);
    return std::fabs(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]);
}

// A full path x0 (camera) .. x4 (a point on an emitting quad) through three
// diffuse vertices, cut into every eye and light subpath pair.
struct FullPath {
    PathScene world;
    ObjectRef camera;
    ObjectRef surfaceModel;
    GatheredModelEntry surfaceEntry;
    std::vector<Point> points;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    FullPath()
    {
        world.AddEmittingQuad(0.0f);
        world.Build();
        camera.InitNew(new StandardCamera());
        world.context.camera = static_cast<const Camera*>(camera.Get());
        surfaceModel = QuadModel(5.0f);
        AsModel(surfaceModel).AppearanceSlot().InitNew(new Appearance());
        static_cast<Appearance&>(*AsModel(surfaceModel).AppearanceSlot()).renderMaterial.InitNew(new DensityMaterial());
        surfaceEntry.model = surfaceModel;
        const float s = std::sqrt(0.5f);
        points = {{{0.0, 0.0, -5.0}, {0, 0, 1}},
                  {{0.2, 0.1, -1.0}, {0, 0, -1}},
                  {{1.0, 0.5, 0.5}, {-s, 0, s}},
                  {{0.3, 0.4, 1.0}, {0, 0.6f, -0.8f}},
                  {{0.5, 0.5, 0.0}, {0, 0, 1}}};
    }

    IntersectionRecord Vertex(uint32_t i, bool onEmitter)
    {
        IntersectionRecord hit;
        Frame frame;
        const float origin[3] = {float(points[i].p[0]), float(points[i].p[1]), float(points[i].p[2])};
        MakeFrameFromPositionAndDirection(frame, origin, points[i].n);
        hit.SetSurfacePoint(points[i].p, frame);
        if (i == 0) {
            hit.worldFrame = Frame::Identity;
            for (int k = 0; k < 3; ++k) hit.worldFrame.origin[k] = origin[k];
            hit.parameters.face = 0xFFFFFFFFu;
        } else if (onEmitter) {
            hit.entry = &world.Set().emittingModels[0];
            hit.objectIndex = 0;
            hit.parameters = SurfaceParameters{0.3f, 0.3f, 0, 0};
        } else {
            hit.entry = &surfaceEntry;
            hit.parameters.face = 0;
        }
        return hit;
    }

    float LambertPdf(uint32_t at, uint32_t towards) const
    {
        return AbsCos(points[at].p, points[towards].p, points[at].n) / kPi;
    }

    // Eye vertices 0 .. s and light vertices 0 .. t (light vertex j = x(4 - j)).
    void Cut(int32_t s, int32_t t)
    {
        TracingContext& c = world.context;
        eyeHits.SetCount(0), eyeSegments.SetCount(0), lightHits.SetCount(0), lightSegments.SetCount(0);
        for (int32_t i = 0; i <= s; ++i) {
            eyeHits.Append(Vertex(uint32_t(i), i == 4));
            PathSegment segment;
            segment.throughput = Spectrum(1.0f, &c.bandTable);
            segment.weight = segment.throughput;
            if (i == 0) {
                segment.kind = PathSegment::kCameraVertex;
                segment.forwardDensity = segment.reverseDensity = 1.0f;
            } else {
                Direction(points[i - 1].p, points[i].p, segment.direction);
                if (i == 1) {
                    segment.kind = PathSegment::kCameraRay;
                    const float x1[3] = {float(points[1].p[0]), float(points[1].p[1]), float(points[1].p[2])};
                    segment.forwardDensity =
                        static_cast<const StandardCamera&>(*camera).ProjectToImage(x1, eyeHits[0].worldFrame);
                } else {
                    segment.kind = PathSegment::kContinuation;
                    segment.event = BsdfComponent::kDiffuseReflection;
                    segment.forwardDensity = LambertPdf(uint32_t(i - 1), uint32_t(i));
                    segment.reverseDensity = LambertPdf(uint32_t(i - 1), uint32_t(i - 2));
                }
            }
            eyeSegments.Append(segment);
        }
        for (int32_t j = 0; j <= t; ++j) {
            const uint32_t x = uint32_t(4 - j);
            lightHits.Append(Vertex(x, j == 0));
            PathSegment segment;
            segment.throughput = Spectrum(1.0f, &c.bandTable);
            segment.weight = segment.throughput;
            if (j == 0) {
                segment.kind = PathSegment::kEmitterSurface;
                segment.forwardDensity = segment.reverseDensity = world.Set().EmitterHitDensity(lightHits[0]);
            } else {
                Direction(points[x + 1].p, points[x].p, segment.direction);
                if (j == 1) {
                    segment.kind = PathSegment::kLightRay;
                    segment.forwardDensity =
                        world.Set().EmissionDirectionDensity(lightHits[0], segment.direction, c.lightQuery);
                    segment.reverseDensity = segment.forwardDensity;
                } else {
                    segment.kind = PathSegment::kContinuation;
                    segment.event = BsdfComponent::kDiffuseReflection;
                    segment.forwardDensity = LambertPdf(x + 1, x);
                    segment.reverseDensity = LambertPdf(x + 1, x + 2);
                }
            }
            lightSegments.Append(segment);
        }
        c.PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
    }

    // The weight of the strategy with eye vertices 0 .. s.
    double Weight(int32_t s)
    {
        const int32_t t = 3 - s;
        Cut(s, t);
        TracingContext& c = world.context;
        if (t == -1) {
            return c.EmissionHitMisWeight(s, eyeHits, eyeSegments, lightHits, lightSegments);
        }
        double fewer = 0.0, more = 0.0;
        const PathView path(s, t, &eyeHits, &eyeSegments, &lightHits, &lightSegments);
        if (!c.ConnectionRatioSums(path, fewer, more)) {
            return 0.0;
        }
        return 1.0 / (1.0 + fewer + more);
    }
};

TEST(PathDensities, WeightsOfAllStrategiesOfOnePathSumToOne)
{
    for (const uint8_t lightTracing : {uint8_t(1), uint8_t(0)}) {
        for (const uint8_t perspective : {uint8_t(1), uint8_t(0)}) {
            FullPath path;
            path.world.context.lightTracing = lightTracing;
            path.world.context.perspectiveCamera = perspective;
            double sum = 0.0;
            for (int32_t s = 0; s <= 4; ++s) {
                const double w = path.Weight(s);
                EXPECT_GE(w, 0.0);
                EXPECT_LE(w, 1.0);
                if (s == 0 && lightTracing == 0) {
                    EXPECT_EQ(w, 0.0);
                } else {
                    EXPECT_GT(w, 1e-6) << s;
                }
                sum += w;
            }
            EXPECT_NEAR(sum, 1.0, 1e-4) << int(lightTracing) << " " << int(perspective);
        }
    }
}

TEST(PathDensities, ConnectionDensitiesAreTheAreaDensitiesOfTheOtherSide)
{
    FullPath path;
    path.Cut(1, 2);
    TracingContext& c = path.world.context;
    const PathView view(1, 2, &path.eyeHits, &path.eyeSegments, &path.lightHits, &path.lightSegments);
    // x2 (light vertex 2) from the eye side: sampled at x1 towards x2.
    int32_t index = 2;
    const float density = c.EyeSideDensity(view, index);
    EXPECT_EQ(index, 1);
    const double r = Length(path.points[1].p, path.points[2].p);
    const float expected =
        path.LambertPdf(1, 2) * AbsCos(path.points[1].p, path.points[2].p, path.points[2].n) / float(r * r);
    EXPECT_NEAR(density / expected, 1.0f, 1e-4f);
    // x1 (eye vertex 1) from the light side: sampled at x2 towards x1.
    index = 3;  // light-based index of x1
    const float back = c.LightSideDensity(view, index);
    EXPECT_EQ(index, 2);
    const float expectedBack =
        path.LambertPdf(2, 1) * AbsCos(path.points[2].p, path.points[1].p, path.points[1].n) / float(r * r);
    EXPECT_NEAR(back / expectedBack, 1.0f, 1e-4f);
    // The camera point is never made from the light side.
    index = 4;
    EXPECT_EQ(c.LightSideDensity(view, index), 0.0f);
    EXPECT_EQ(index, -1);
}

// Hand-made subpaths: vertices along a line with chosen events.
struct Line {
    IntersectionArray hits;
    PathSegmentArray segments;

    explicit Line(std::initializer_list<uint32_t> events)
    {
        // Vertex i at z = i, normals along z; densities 2, 3, 5, ...
        const float densities[] = {2.0f, 3.0f, 5.0f, 7.0f, 11.0f};
        uint32_t i = 0;
        hits.Append(IntersectionRecord());
        PathSegment first;
        first.kind = PathSegment::kCameraVertex;
        first.forwardDensity = densities[0];
        segments.Append(first);
        for (uint32_t event : events) {
            ++i;
            IntersectionRecord hit;
            hit.position[2] = double(i) * 2.0;
            hits.Append(hit);
            PathSegment segment;
            segment.kind = i == 1 ? PathSegment::kCameraRay : PathSegment::kContinuation;
            segment.direction[2] = 1.0f;
            segment.event = event;
            segment.forwardDensity = densities[i];
            segments.Append(segment);
        }
    }
};

TEST(PathDensities, SubpathRootsUnfoldSpecularChains)
{
    TracingContext context;
    struct Case {
        uint32_t event;      // how vertex 1 scattered towards vertex 2
        double root2Power4;  // eyeDensityRoot of segment 2, to the fourth
    };
    // Vertex 1 at distance 2 from the camera, vertex 2 at 2 from vertex 1;
    // the cosines are 1 along the line.
    const double root1 = 2.0 * 3.0 / 4.0;
    const Case cases[] = {
        {0x02, root1 * 5.0 / 4.0},              // diffuse: one step
        {0x20, 2.0 * 5.0 * 3.0 / 16.0},         // mirror: the unfolded length 4
        {0x80, 2.0 * 5.0 * 3.0 / 16.0},         // pass-through: no cosine at vertex 1 (1 here)
    };
    for (const Case& c : cases) {
        Line line({0, c.event});
        // An escaped segment beyond the last vertex keeps its values.
        PathSegment escaped;
        escaped.eyeDensityRoot = 42.0;
        line.segments.Append(escaped);
        IntersectionArray none;
        PathSegmentArray noSegments;
        context.PrepareSubpathDensities(line.hits, line.segments, none, noSegments, 0, 0);
        EXPECT_NEAR(std::pow(line.segments[0].eyeDensityRoot, 4.0), 2.0, 1e-9);
        EXPECT_NEAR(std::pow(line.segments[1].eyeDensityRoot, 4.0), root1, 1e-6);
        EXPECT_NEAR(std::pow(line.segments[2].eyeDensityRoot, 4.0), c.root2Power4, 1e-5) << c.event;
        EXPECT_EQ(line.segments[3].eyeDensityRoot, 42.0);
    }

    // A tilted pass-through surface takes no cosine, a tilted mirror does.
    for (const auto& [event, cosine] : {std::pair{0x80u, 1.0}, std::pair{0x20u, 0.5}}) {
        Line line({0, event});
        line.hits[1].geometricNormal[0] = float(std::sqrt(0.75));
        line.hits[1].geometricNormal[2] = 0.5f;
        IntersectionArray none;
        PathSegmentArray noSegments;
        context.PrepareSubpathDensities(line.hits, line.segments, none, noSegments, 0, 0);
        EXPECT_NEAR(std::pow(line.segments[2].eyeDensityRoot, 4.0), 2.0 * 5.0 * 3.0 * cosine / 16.0, 1e-5);
    }

    // Without a perspective camera the chain that reaches the camera uses
    // length 1, also through a mirror; the light side never does.
    context.perspectiveCamera = 0;
    Line eye({0, 0x20});
    Line light({0, 0x20});
    context.PrepareSubpathDensities(eye.hits, eye.segments, light.hits, light.segments, 0, 0);
    EXPECT_NEAR(std::pow(eye.segments[1].eyeDensityRoot, 4.0), 2.0 * 3.0, 1e-6);
    EXPECT_NEAR(std::pow(eye.segments[2].eyeDensityRoot, 4.0), 2.0 * 5.0 * 3.0, 1e-5);
    EXPECT_NEAR(std::pow(light.segments[2].lightDensityRoot, 4.0), 2.0 * 5.0 * 3.0 / 16.0, 1e-5);

    // Vertices closer than 1e-4 divide by 1e-8.
    context.perspectiveCamera = 1;
    Line close({0});
    close.hits[1].position[2] = 0.0;
    IntersectionArray noHits;
    PathSegmentArray noSegments;
    context.PrepareSubpathDensities(close.hits, close.segments, noHits, noSegments, 0, 0);
    EXPECT_NEAR(std::pow(close.segments[1].eyeDensityRoot, 4.0) / (2.0 * 3.0 / 1e-8), 1.0, 1e-4);
}

}  // namespace
}  // namespace mireo
