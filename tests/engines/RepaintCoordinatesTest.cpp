#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "core/object/Shape.h"
#include "engines/TracingContext.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

// Texture coordinates fixed per shape.
class FixedUVShape : public Shape {
public:
    FixedUVShape(float u, float v) : u_(u), v_(v) {}
    void GetUV(float out[2], const SurfaceParameters&, uint32_t, float* area) const override
    {
        out[0] = u_, out[1] = v_;
        if (area != nullptr) *area = 0.0f;
    }

private:
    float u_, v_;
};

// Component colours: one grey value per component mask bit.
class ColourBsdf : public BSDF {
public:
    bool GetComponentColor(const float[3], const ShadingPoint&, RayState&, Spectrum& out, uint32_t mask) const override
    {
        for (const auto& [bit, value] : colours) {
            if (mask == bit) {
                out.Fill(value);
                return true;
            }
        }
        return false;
    }
    std::vector<std::pair<uint32_t, float>> colours;
};

class ColourMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    ColourBsdf bsdf;
};

// One surface of an eye path: a model with a material, a repaint flag and
// identifier, and a shape with fixed coordinates.
struct Surface {
    Surface(uint32_t flags, bool repaintable, uint32_t id, float u, float v) : shape(u, v)
    {
        model = QuadModel(0.0f);
        AsModel(model).AppearanceSlot().InitNew(new Appearance());
        auto& appearance = static_cast<Appearance&>(*AsModel(model).AppearanceSlot());
        auto* material = new ColourMaterial();
        material->bsdf.componentFlags = flags | 0x40000u;
        bsdf = &material->bsdf;
        appearance.renderMaterial.InitNew(material);
        appearance.repaintable = repaintable ? 1 : 0;
        appearance.repaintId = id;
        entry.model = model;
    }
    ObjectRef model;
    GatheredModelEntry entry;
    FixedUVShape shape;
    ColourBsdf* bsdf = nullptr;
};

// An eye path: the camera vertex, then one vertex per surface; segment i
// arrives at vertex i with the given event; escaped adds a last segment.
struct EyePath {
    TracingContext context;
    IntersectionArray hits, lightHits;
    PathSegmentArray segments, lightSegments;

    void Start()
    {
        hits.Append(IntersectionRecord());
        PathSegment camera;
        camera.kind = PathSegment::kCameraVertex;
        segments.Append(camera);
    }
    void Add(Surface& surface, uint32_t arrivingEvent)
    {
        IntersectionRecord hit;
        const double origin[3] = {0.0, 0.0, double(hits.Count())};
        hit.SetSurfacePoint(origin, Frame::Identity);
        hit.entry = &surface.entry;
        hit.shape = &surface.shape;
        hits.Append(hit);
        PathSegment segment;
        segment.kind = hits.Count() == 2 ? PathSegment::kCameraRay : PathSegment::kContinuation;
        segment.event = arrivingEvent;
        segments.Append(segment);
    }
    void Escape(uint32_t event)
    {
        PathSegment segment;
        segment.kind = PathSegment::kContinuation;
        segment.event = event;
        segments.Append(segment);
    }
    void Compute(const std::vector<uint32_t>& ids, Array<RepaintUV>& uv, Array<float>& coverage)
    {
        Array<uint32_t> list;
        for (uint32_t id : ids) list.Append(id);
        context.ComputeRepaintCoordinates(hits, segments, lightHits, lightSegments, list, uv, coverage);
    }
};

void ExpectUV(const RepaintUV& got, float u, float v, float weight, const char* what)
{
    EXPECT_NEAR(got.u, u, 1e-6f) << what;
    EXPECT_NEAR(got.v, v, 1e-6f) << what;
    EXPECT_NEAR(got.weight, weight, 1e-6f) << what;
}

TEST(RepaintCoordinates, SeenDirectlyThroughAMirrorOrNotAtAll)
{
    Surface mirror(0x20u | 0x08u, false, 0, 0.25f, 0.75f);
    mirror.bsdf->colours = {{0x08u, 0.2f}, {0x20u, 0.6f}, {0x02u, 5.0f}};
    Surface painted(0x02u, true, 7, 1.5f, -0.25f);
    Surface other(0x02u, true, 9, 0.5f, 0.5f);

    EyePath path;
    path.Start();
    path.Add(mirror, 0);
    path.Add(painted, 0x20u);
    path.Add(other, 0x02u);
    Array<RepaintUV> uv;
    Array<float> coverage;
    // 7 through the mirror; 9 lies beyond a diffuse bounce, and the first
    // surface is no purely diffuse one; 4 is nowhere.
    path.Compute({7, 9, 4}, uv, coverage);
    ASSERT_EQ(uv.Count(), 3u);
    ASSERT_EQ(coverage.Count(), 3u);
    // The mirror's strongest non-diffuse component weighs the match; found
    // coordinates are not wrapped.
    ExpectUV(uv[0], 1.5f, -0.25f, 0.6f, "through the mirror");
    EXPECT_EQ(coverage[0], 1.0f);
    ExpectUV(uv[1], 0.0f, 0.0f, 0.0f, "beyond a diffuse bounce");
    EXPECT_EQ(coverage[1], 0.0f);
    ExpectUV(uv[2], 0.0f, 0.0f, 0.0f, "absent");
    EXPECT_EQ(coverage[2], 0.0f);

    // Seen directly: weight 1; a repaint flag off hides the identifier.
    EyePath direct;
    direct.Start();
    direct.Add(painted, 0);
    direct.Compute({7}, uv, coverage);
    ASSERT_EQ(uv.Count(), 1u);
    ExpectUV(uv[0], 1.5f, -0.25f, 1.0f, "direct");
    static_cast<Appearance&>(*AsModel(painted.model).AppearanceSlot()).repaintable = 0;
    direct.Compute({7}, uv, coverage);
    EXPECT_EQ(coverage[0], 0.0f);
}

TEST(RepaintCoordinates, DiffuseFirstSurfaceStandsInWrappedWithoutWeight)
{
    Surface wall(0x02u, false, 0, 2.25f, -0.75f);
    Surface painted(0x02u, true, 3, 0.5f, 0.5f);
    EyePath path;
    path.Start();
    path.Add(wall, 0);
    path.Add(painted, 0x02u);
    Array<RepaintUV> uv;
    Array<float> coverage;
    path.Compute({3}, uv, coverage);
    ASSERT_EQ(uv.Count(), 1u);
    ExpectUV(uv[0], 0.25f, 0.25f, 0.0f, "wrapped first surface");
    EXPECT_EQ(coverage[0], 1.0f);

    // A path that leaves the scene after a specular bounce finds nothing.
    EyePath escaped;
    escaped.Start();
    escaped.Add(wall, 0);
    escaped.Escape(0x20u);
    escaped.Compute({3}, uv, coverage);
    EXPECT_EQ(coverage[0], 0.0f);
    ExpectUV(uv[0], 0.0f, 0.0f, 0.0f, "escaped");

    // A camera vertex alone leaves every identifier at zero, and an empty
    // identifier list empties the outputs.
    EyePath camera;
    camera.Start();
    camera.Compute({3, 5}, uv, coverage);
    ASSERT_EQ(coverage.Count(), 2u);
    EXPECT_EQ(coverage[0] + coverage[1], 0.0f);
    camera.Compute({}, uv, coverage);
    EXPECT_EQ(uv.Count(), 0u);
    EXPECT_EQ(coverage.Count(), 0u);
}

}  // namespace
}  // namespace mireo
