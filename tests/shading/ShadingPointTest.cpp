#include "core/object/ShadingPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/Shape.h"
#include "core/object/TextureCoordinates.h"

namespace mireo {
namespace {

TextureProjection Record(uint32_t code)
{
    TextureProjection record;
    record.SetProjectionCode(uint16_t(code));
    record.projectionIndex = -1;
    return record;
}

// A hit at a local position with a normal, Z up unless told.
ShadingPoint At(float x, float y, float z, float nx = 0.0f, float ny = 0.0f, float nz = 1.0f, uint8_t upAxis = 0)
{
    ShadingPoint point;
    point.position[0] = x, point.position[1] = y, point.position[2] = z;
    point.normal[0] = nx, point.normal[1] = ny, point.normal[2] = nz;
    point.upAxis = upAxis;
    return point;
}

TEST(ShadingPointTest, ProjectionsOfTheLocalPosition)
{
    struct Case {
        const char* name;
        uint32_t code;
        ShadingPoint point;
        float u, v;
    };
    const float quarter = 0.25f;
    const Case cases[] = {
        {"flat", 5, At(0.3f, 0.4f, 0.5f), 0.3f, -0.5f},
        {"flat centred", 261, At(0.3f, 0.4f, 0.5f), 0.65f, 0.25f},
        {"flat, Y up", 5, At(0.3f, 0.4f, 0.5f, 0, 0, 1, 1), 0.3f, -0.4f},
        {"cylindrical at -y", 3, At(0.0f, -1.0f, 0.0f), 0.75f, 0.5f},
        {"cylindrical on the seam", 3, At(1.0f, 0.0f, 0.5f), 0.0f, quarter},
        {"spherical top", 4, At(0.0f, 0.0f, 2.0f), 0.0f, 0.0f},
        {"spherical bottom", 4, At(0.0f, 0.0f, -2.0f), 0.0f, 1.0f},
        {"spherical at the origin", 4, At(0.0f, 0.0f, 0.0f), 0.0f, 0.5f},
        {"shrink wrap top", 7, At(0.0f, 0.0f, 1.0f), 0.5f, 0.5f},
        {"shrink wrap equator", 7, At(1.0f, 0.0f, 0.0f), 0.75f, 0.5f},
        {"cubic, Y dominant on a tie", 2, At(0.1f, 0.2f, 0.3f, 0.6f, 0.6f, 0.5f), -0.1f, -0.3f},
        {"cubic, Z dominant", 2, At(0.1f, 0.2f, 0.3f, 0.5f, 0.5f, 0.6f), 0.1f, -0.2f},
        {"cubic, -X", 2, At(0.1f, 0.2f, 0.3f, -1.0f, 0.0f, 0.0f), -0.2f, -0.3f},
        {"cubic centred, x = -1", 258, At(-1.0f, 0.2f, 0.3f, 0.0f, 0.0f, 1.0f), 0.0f, 0.4f},
        {"front without a camera", 6, At(1.0f, 2.0f, 3.0f), 0.0f, 0.0f},
        {"default", 0, At(1.0f, 2.0f, 3.0f), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float uv[2];
        c.point.GetTextureUV(uv, Record(c.code), 1, nullptr);
        EXPECT_NEAR(uv[0], c.u, 1e-6f) << c.name;
        EXPECT_NEAR(uv[1], c.v, 1e-6f) << c.name;
    }
    // Just below the seam: u just below 1.
    float uv[2];
    At(1.0f, -1e-4f, 0.0f).GetTextureUV(uv, Record(3), 1, nullptr);
    EXPECT_GT(uv[0], 0.9999f);
    EXPECT_LT(uv[0], 1.0f);
}

TEST(ShadingPointTest, LocalPositionInTheObjectOrProjectionFrame)
{
    ShadingPoint point = At(3.0f, 4.0f, 5.0f);
    point.objectFrame.origin[0] = 1.0f;
    float uv[2];
    point.GetTextureUV(uv, Record(5), 1, nullptr);
    EXPECT_EQ(uv[0], 2.0f);
    EXPECT_EQ(point.localPosition[0], 2.0f);  // cached
    EXPECT_EQ(point.cacheFlags, 0);           // its validity bit is the owner's
    // A valid cache stands for the position.
    point.cacheFlags = ShadingPoint::kLocalPositionValid;
    point.localPosition[0] = 7.0f;
    point.GetTextureUV(uv, Record(5), 1, nullptr);
    EXPECT_EQ(uv[0], 7.0f);

    // An entry with a frame of its own composes after the object frame.
    TextureProjectionArray projections;
    TextureProjection entry;
    entry.projectionFrame = Frame::Identity;
    entry.projectionFrame.origin[1] = 1.0f;
    projections.Append(entry);
    point.projections = &projections;
    TextureProjection record = Record(5);
    record.projectionIndex = 0;
    point.GetTextureUV(uv, record, 1, nullptr);
    EXPECT_EQ(uv[0], 2.0f);
    EXPECT_EQ(uv[1], -5.0f);

    // A general frame with coplanar axes: the offset from the origin.
    const Frame flat{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, FrameMode::General};
    const double p[3] = {3.0, 4.0, 5.0};
    double local[3];
    flat.ToLocal(local, p);
    EXPECT_EQ(local[0], 2.0);
    EXPECT_EQ(local[2], 4.0);
}

TEST(ShadingPointTest, RecordAndEntryTransforms)
{
    TextureProjectionArray projections;
    TextureProjection entry;  // code 0: keeps the texture's projection
    entry.offset[0] = 10.0f;
    entry.UpdateChanged();
    projections.Append(entry);
    TextureProjection record = Record(5);
    record.spatialScale[0] = 2.0f;
    record.SetRotation(90.0f);
    record.UpdateChanged();
    record.projectionIndex = 0;

    float uv[2] = {1.0f, 0.0f};
    TextureCoordinates::TransformUV(record, &projections, uv);
    // Rotated by 90 degrees, scaled, then the entry's offset.
    EXPECT_NEAR(uv[0], 10.0f, 1e-6f);
    EXPECT_NEAR(uv[1], 1.0f, 1e-6f);
    // An index beyond the list selects nothing; -1 never does.
    for (int32_t index : {1, -1}) {
        record.projectionIndex = index;
        float plain[2] = {1.0f, 0.0f};
        TextureCoordinates::TransformUV(record, &projections, plain);
        EXPECT_NEAR(plain[0], 0.0f, 1e-6f);
    }
    // Tangent normals turn back; a mirrored scale flips first.
    record.projectionIndex = -1;
    record.spatialScale[1] = -1.0f;
    float x = 0.0f, y = 1.0f;
    TextureCoordinates::TransformTangentNormal(record, nullptr, x, y);
    EXPECT_NEAR(x, -1.0f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
}

// A single-face shape with a UV area and a face area.
class PatchShape : public Shape {
public:
    void GetUV(float out[2], const SurfaceParameters& at, uint32_t, float* area) const override
    {
        out[0] = at.u, out[1] = at.v;
        if (area != nullptr) *area = uvArea;
    }
    float FaceAreaIn(uint32_t, const Frame&) const override { return 4.0f; }
    uint32_t FaceCount() const override { return 1; }
    bool IsUVMirrored(const SurfaceParameters&) const override { return mirrored; }
    void DerivativeU(float out[3], const SurfaceParameters&) const override
    {
        out[0] = 0.0f, out[1] = 1.0f, out[2] = 0.0f;
    }
    float uvArea = 0.5f;
    bool mirrored = false;
};

TEST(ShadingPointTest, Footprints)
{
    PatchShape shape;
    ShadingPoint point;
    point.shape = &shape;
    point.parameters = SurfaceParameters{0.25f, 0.75f, 0, 0};
    point.footprint = 2.0f;
    TextureProjection uvRecord = Record(1);
    uvRecord.uvScale[0] = 3.0f;
    float uv[2], footprint = -1.0f;
    point.GetTextureUV(uv, uvRecord, 1, &footprint);
    EXPECT_EQ(uv[0], 0.25f);
    // UV area x |UV scales| x footprint / face area.
    EXPECT_FLOAT_EQ(footprint, 0.5f * 3.0f * 2.0f / 4.0f);
    EXPECT_EQ(point.faceArea, 4.0f);

    struct Case { const char* name; const Shape* shape; float hit; uint32_t code; float expected; };
    const Shape base;
    const Case cases[] = {
        {"UV on the base shape", &base, 2.0f, 1, 0.0f},
        {"UV, infinite", &shape, std::numeric_limits<float>::infinity(), 1, 0.0f},
        {"flat", &shape, 2.0f, 5, 0.5f},
        {"flat, NaN", &shape, std::nanf(""), 5, 0.0f},
        {"flat, infinite", &shape, std::numeric_limits<float>::infinity(), 5, 0.0f},
    };
    for (const Case& c : cases) {
        ShadingPoint p;
        p.shape = c.shape;
        p.parameters.face = 0;
        p.footprint = c.hit;
        float f = -1.0f;
        p.GetTextureUV(uv, Record(c.code), 1, &f);
        EXPECT_EQ(f, c.expected) << c.name;
    }
}

TEST(ShadingPointTest, PrepareUVChannelCachesTheUDirection)
{
    PatchShape shape;
    ShadingPoint point;
    point.shape = &shape;
    point.PrepareUVChannel(ShadingPoint::kProjectionUV, 0xFFFFFFFFu);
    // dP/du along the bitangent.
    EXPECT_NEAR(point.uDirection[0], 0.0f, 1e-6f);
    EXPECT_NEAR(point.uDirection[1], 1.0f, 1e-6f);
    EXPECT_FALSE(point.IsUVMirrored());
    EXPECT_EQ(point.uvFrame, uint8_t((2 * 4) | 1));
    // A second preparation with the same code keeps the cache.
    point.uDirection[0] = 9.0f;
    point.PrepareUVChannel(ShadingPoint::kProjectionUV, 0xFFFFFFFFu);
    EXPECT_EQ(point.uDirection[0], 9.0f);
    // Centred codes are prepared each time.
    point.PrepareUVChannel(258, 0xFFFFFFFFu);
    point.uDirection[0] = 9.0f;
    point.PrepareUVChannel(258, 0xFFFFFFFFu);
    EXPECT_NE(point.uDirection[0], 9.0f);

    // A left-handed object frame with a shape that reports no mirroring.
    ShadingPoint left;
    left.shape = &shape;
    left.objectFrame = Frame{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, FrameMode::Orthonormal};
    left.PrepareUVChannel(ShadingPoint::kProjectionUV, 0xFFFFFFFFu);
    EXPECT_TRUE(left.IsUVMirrored());
    // Mirrored both ways: not mirrored.
    shape.mirrored = true;
    ShadingPoint both = left;
    both.uvFrame = 0;
    both.PrepareUVChannel(ShadingPoint::kProjectionUV, 0xFFFFFFFFu);
    EXPECT_FALSE(both.IsUVMirrored());

    // Cylindrical, Z up: the direction of growing azimuth; mirrored by its
    // orientation flag.
    ShadingPoint side = At(1.0f, 0.0f, 0.0f);
    side.PrepareUVChannel(ShadingPoint::kProjectionCylindrical, 0xFFFFFFFFu);
    EXPECT_NEAR(side.uDirection[1], 1.0f, 1e-6f);
    EXPECT_TRUE(side.IsUVMirrored());
    // A vanishing direction: (1, 0).
    ShadingPoint none = At(0.0f, 0.0f, 0.0f);
    none.PrepareUVChannel(ShadingPoint::kProjectionCameraMap, 0xFFFFFFFFu);
    EXPECT_EQ(none.uDirection[0], 1.0f);
    EXPECT_EQ(none.uDirection[1], 0.0f);
}

}  // namespace
}  // namespace mireo
