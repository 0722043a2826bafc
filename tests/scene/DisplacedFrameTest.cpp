// The shading frame of a hit on a displaced triangle mesh.

#include "shading/DisplacedFrame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "shading/DisplacementMapping.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

// Height texture whose value is the x coordinate of the point.
class RampEvaluator : public TextureEvaluator {
public:
    float EvaluateScalarAtUV(const float[2], const float point[3], uint32_t code,
                             const TextureProjectionArray*) const override
    {
        lastCode = code;
        return point[0];
    }
    bool IsConstant() const override { return false; }
    mutable uint32_t lastCode = 0;
};

class RampTexture : public TextureObject {
public:
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    RampEvaluator evaluator;
};

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Normalized(float v[3])
{
    const float l = std::sqrt(Dot(v, v));
    for (int k = 0; k < 3; ++k) v[k] /= l;
}

DisplacedSurface Surface(const TextureEvaluator* evaluator, float height, uint32_t segments, bool meshSmoothing,
                         bool normalSmoothing)
{
    DisplacedSurface s;
    s.evaluator = evaluator;
    s.height = height;
    s.center = 0.5f;
    s.segments = segments;
    s.meshSmoothing = meshSmoothing;
    s.normalSmoothing = normalSmoothing;
    return s;
}

TEST(DisplacedFrameTest, WithoutTextureOrSmoothingTheShapeFrameStays)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    const SurfaceParameters at{0.2f, 0.3f, 0, 1};
    const float point[3] = {0.5f, 0.3f, 0.0f};
    Frame expected, frame;
    mesh.GetFrameIn(expected, at, Frame::Identity, point);
    DisplacedShadingFrame(frame, Surface(nullptr, 0.1f, 4, false, true), mesh, at, Frame::Identity, point);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(frame.axisZ[k], expected.axisZ[k]);
        EXPECT_EQ(frame.origin[k], expected.origin[k]);
    }
    // A face the mesh does not have: an upright frame at the hit, no read
    // past the mesh's lists.
    const SurfaceParameters outside{0.2f, 0.3f, 9, 1};
    RampEvaluator ramp;
    DisplacedShadingFrame(frame, Surface(&ramp, 0.1f, 4, false, true), mesh, outside, Frame::Identity, point);
    EXPECT_EQ(frame.axisZ[2], 1.0f);
    EXPECT_EQ(frame.origin[0], 0.5f);
    EXPECT_EQ(frame.origin[1], 0.3f);
}

TEST(DisplacedFrameTest, FacetedFrameFollowsTheDisplacedMicroTriangle)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);  // z = 0, no normals: the face normal (0, 0, 1)
    RampEvaluator ramp;
    struct Case {
        float height;
        uint32_t segments;
        float scale;  // uniform model scale
    };
    for (const Case c : {Case{0.0f, 1, 1.0f}, Case{0.2f, 1, 1.0f}, Case{0.2f, 8, 1.0f}, Case{-0.5f, 4, 1.0f},
                         Case{0.2f, 4, 2.0f}}) {
        Frame model;
        model.mode = c.scale == 1.0f ? FrameMode::Orthonormal : FrameMode::Orthogonal;
        model.axisX[0] = model.axisY[1] = model.axisZ[2] = c.scale;
        const SurfaceParameters at{0.35f, 0.2f, 0, 1};
        const float point[3] = {7.0f, 8.0f, 9.0f};
        Frame frame;
        DisplacedShadingFrame(frame, Surface(&ramp, c.height, c.segments, false, false), mesh, at, model, point);
        EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
        EXPECT_EQ(frame.origin[0], 7.0f);
        EXPECT_EQ(frame.origin[2], 9.0f);
        // Local height H (x - 0.5) / scale on a plane: in the world the
        // surface rises by H per unit of local x, that is H / scale per unit
        // of world x; its normal is (-H / scale, 0, 1) normalised.
        float expected[3] = {-c.height / c.scale, 0.0f, 1.0f};
        Normalized(expected);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame.axisZ[k], expected[k], 1e-5f) << c.height << " " << k;
        EXPECT_NEAR(Dot(frame.axisX, frame.axisZ), 0.0f, 1e-5f);
        EXPECT_EQ(ramp.lastCode, 526u);
    }
}

TEST(DisplacedFrameTest, NormalSmoothingWithMeshSmoothingShadesWithTheVertexNormal)
{
    TriangleMeshShape mesh;
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    const float s = std::sqrt(0.5f);
    Fill(mesh.normalList, {Point3D{0, 0, 1}, Point3D{s, 0, s}, Point3D{0, s, s}});
    Fill(mesh.tangentList, {Point3D{1, 0, 0}, Point3D{1, 0, 0}, Point3D{1, 0, 0}});
    ASSERT_TRUE(mesh.HasTangents());
    const SurfaceParameters at{0.3f, 0.2f, 0, 1};
    const float point[3] = {0.3f, 0.2f, 0.0f};
    Frame frame;
    DisplacedShadingFrame(frame, Surface(nullptr, 0.0f, 4, true, true), mesh, at, Frame::Identity, point);
    EXPECT_EQ(frame.mode, FrameMode::General);
    float expected[3];
    for (int k = 0; k < 3; ++k) {
        const float n0[3] = {0, 0, 1}, n1[3] = {s, 0, s}, n2[3] = {0, s, s};
        expected[k] = n0[k] + 0.3f * (n1[k] - n0[k]) + 0.2f * (n2[k] - n0[k]);
    }
    Normalized(expected);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame.axisZ[k], expected[k], 1e-5f) << k;
    EXPECT_NEAR(Dot(frame.axisX, frame.axisX), 1.0f, 1e-5f);

    // Without tangents the faceted frame is used whatever Normal Smoothing says.
    mesh.tangentList.SetCount(0);
    DisplacedShadingFrame(frame, Surface(nullptr, 0.0f, 4, true, true), mesh, at, Frame::Identity, point);
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
    EXPECT_GT(frame.axisZ[2], 0.5f);
}

TEST(DisplacedFrameTest, ModuleHandsItsSettingsToTheFrame)
{
    TriangleMeshShape mesh;
    MakeQuad(mesh);
    DisplacementMapping d;
    d.texture.InitNew(new RampTexture());
    d.height = 0.4f;
    d.normalSmoothing = 0;
    const SurfaceParameters at{0.35f, 0.2f, 0, 1};
    const float point[3] = {0.5f, 0.2f, 0.0f};
    Frame frame;
    d.ModifyFrame(frame, mesh, 0, at, Frame::Identity, point);
    float expected[3] = {-0.4f, 0.0f, 1.0f};
    Normalized(expected);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame.axisZ[k], expected[k], 1e-5f);
    d.texture.Release();
    d.ModifyFrame(frame, mesh, 0, at, Frame::Identity, point);
    EXPECT_NEAR(frame.axisZ[2], 1.0f, 1e-6f);
}

}  // namespace
}  // namespace mireo
