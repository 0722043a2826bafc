#include "shading/ProceduralEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ShadingPoint.h"

namespace mireo {
namespace {

// Pattern a x + b y + c z at coordinates.
class LinearPattern : public ProceduralEvaluator {
public:
    LinearPattern(float a, float b, float c) : a_(a), b_(b), c_(c) {}
    float EvaluateScalarAt(float u, float v, float w, uint32_t, const TextureProjectionArray*) const override
    {
        return a_ * u + b_ * v + c_ * w;
    }
    float GetBumpStepDivisor() const override { return divisor; }
    float divisor = 1.0f;

private:
    float a_, b_, c_;
};

constexpr float kRoot3 = 1.7320508f;

TEST(ProceduralEvaluatorTest, ConstantPatternIsFlatWithTheScaledStep)
{
    LinearPattern flat(0.0f, 0.0f, 0.0f);
    ShadingPoint point;
    float out[3];
    for (int32_t space : {TextureCoordinates::Global, TextureCoordinates::Local, TextureCoordinates::UV}) {
        flat.space = space;
        flat.EvaluateNormal(out, point, 9);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_FLOAT_EQ(out[2], 0.001f * kRoot3) << space;
        const float uv[2] = {0.5f, 0.5f};
        flat.EvaluateNormalAtUV(out, uv, Frame::Identity, Frame::Identity, 9, nullptr);
        EXPECT_FLOAT_EQ(out[2], 0.001f * kRoot3);
    }
    EXPECT_TRUE(flat.IsProcedural());
    EXPECT_FALSE(flat.IsOne());
}

TEST(ProceduralEvaluatorTest, StepFromTheFootprintAndDivisor)
{
    LinearPattern ramp(1.0f, 0.0f, 0.0f);
    ramp.space = TextureCoordinates::Global;
    ShadingPoint point;
    struct Case { float footprint, divisor, step; };
    const Case cases[] = {{0.0f, 1.0f, 0.001f}, {0.0004f, 1.0f, 0.02f}, {0.0004f, 8.0f, 0.0025f}, {1e-7f, 1.0f, 0.001f}};
    for (const Case& c : cases) {
        point.footprint = c.footprint;
        ramp.divisor = c.divisor;
        float out[3];
        ramp.EvaluateNormal(out, point, 9);
        EXPECT_NEAR(out[0], c.step, 1e-6f) << c.footprint;  // dP/du along x
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_FLOAT_EQ(out[2], c.step * kRoot3);
    }
}

TEST(ProceduralEvaluatorTest, SpacesOfTheSamplePoints)
{
    // A pattern along z: the tangents decide what the differences see.
    LinearPattern pattern(0.0f, 0.0f, 1.0f);
    ShadingPoint point;
    point.dpdu[0] = 0.0f, point.dpdu[2] = 1.0f;  // dP/du along world z
    // The object is turned so that world z is object x.
    point.objectFrame = Frame{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, FrameMode::Orthonormal};
    float out[3];
    pattern.space = TextureCoordinates::Global;
    pattern.EvaluateNormal(out, point, 9);
    EXPECT_NEAR(out[0], 0.001f, 1e-6f);
    pattern.space = TextureCoordinates::Local;
    pattern.EvaluateNormal(out, point, 9);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);

    // With a model projection its scales multiply the record's.
    TextureProjectionArray projections;
    TextureProjection entry;
    entry.spatialScale[0] = 2.0f;
    projections.Append(entry);
    point.projections = &projections;
    pattern.EvaluateNormal(out, point, 9);
    EXPECT_FLOAT_EQ(out[2], 0.001f * std::sqrt(6.0f));
}

TEST(ProceduralEvaluatorTest, UVSpaceTurnsIntoTheTangentPlane)
{
    // du along u, dv along v: (d, 2 d) before the turn.
    LinearPattern pattern(1.0f, 2.0f, 0.0f);
    pattern.space = TextureCoordinates::UV;
    pattern.coordinates.SetProjectionCode(ShadingPoint::kProjectionUV);
    ShadingPoint point;  // no shape: u along the tangent, c = 1, s = 0
    float out[3];
    pattern.EvaluateNormal(out, point, 9);
    EXPECT_FALSE(point.IsUVMirrored());
    EXPECT_NEAR(out[0], 0.001f, 1e-6f);
    EXPECT_NEAR(out[1], 0.002f, 1e-6f);
    // A left-handed object frame mirrors: (du, -dv).
    ShadingPoint mirrored;
    mirrored.objectFrame = Frame{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}, FrameMode::Orthonormal};
    pattern.EvaluateNormal(out, mirrored, 9);
    EXPECT_TRUE(mirrored.IsUVMirrored());
    EXPECT_NEAR(out[0], 0.001f, 1e-6f);
    EXPECT_NEAR(out[1], -0.002f, 1e-6f);
    // At given coordinates no turn is applied.
    const float uv[2] = {0.0f, 0.0f};
    pattern.EvaluateNormalAtUV(out, uv, Frame::Identity, mirrored.objectFrame, 9, nullptr);
    EXPECT_NEAR(out[1], 0.002f, 1e-6f);
}

}  // namespace
}  // namespace mireo
