#include "core/object/TextureEvaluator.h"

#include <gtest/gtest.h>

#include "core/object/Frame.h"
#include "core/object/ShadingPoint.h"

namespace mireo {
namespace {

// Overrides only the scalar at coordinates: u + 10 v + 100 w.
class CoordinateScalar : public TextureEvaluator {
public:
    float EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t, const TextureProjectionArray*) const override
    {
        return uv[0] + 10.0f * uv[1] + 100.0f * point[2];
    }
    void EvaluateVector(float out[3], const float[3], const ShadingPoint&, uint32_t) const override
    {
        out[0] = vector[0], out[1] = vector[1], out[2] = vector[2];
    }
    float vector[3] = {0.5f, 0.5f, 1.0f};
};

TEST(TextureEvaluatorTest, TheEmptyEvaluator)
{
    const TextureEvaluator empty;
    const ShadingPoint point;
    const float direction[3] = {0.0f, 0.0f, 1.0f};
    const float uv[2] = {0.3f, 0.4f};
    const float at[3] = {0.3f, 0.4f, 0.5f};
    Spectrum colour(1.0f, &SpectralBandTable);
    empty.EvaluateColor(direction, point, colour, TextureEvaluator::kUsageColor);
    EXPECT_TRUE(colour.IsBlack());
    EXPECT_EQ(colour.basis, &SpectralBandTable);  // only the bands are written
    colour.Fill(1.0f);
    empty.EvaluateColorAtUV(uv, at, colour, 1, nullptr);
    EXPECT_TRUE(colour.IsBlack());
    colour.Fill(1.0f);
    empty.GetBrightestColor(colour);
    EXPECT_TRUE(colour.IsBlack());
    EXPECT_EQ(empty.EvaluateScalar(direction, point, TextureEvaluator::kUsageRoughness), 0.0f);
    EXPECT_EQ(empty.EvaluateScalarAt(1.0f, 2.0f, 3.0f, 5, nullptr), 0.0f);

    float normal[3];
    empty.EvaluateNormal(normal, point, TextureEvaluator::kUsageBump);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    empty.EvaluateNormalAtUV(normal, uv, Frame::Identity, Frame::Identity, 9, nullptr);
    EXPECT_EQ(normal[2], 1.0f);
    float vector[3] = {9.0f, 9.0f, 9.0f};
    empty.EvaluateVector(vector, direction, point, 9);
    EXPECT_EQ(vector[0], 0.0f);
    EXPECT_EQ(vector[2], 0.0f);
    empty.EvaluateNormalMap(vector, direction, point, 9);
    EXPECT_EQ(vector[0], -0.5f);
    EXPECT_EQ(vector[1], 0.5f);
    EXPECT_EQ(vector[2], 0.0f);

    EXPECT_EQ(empty.GetEvaluatorType(), 0u);
    EXPECT_EQ(empty.GetColorRepresentation(), 7u);
    EXPECT_TRUE(empty.IsZero());
    EXPECT_FALSE(empty.IsOne());
    EXPECT_TRUE(empty.IsConstant());
    EXPECT_FALSE(empty.NeedsShadingPoint());
    EXPECT_FALSE(empty.IsProcedural());
    EXPECT_EQ(empty.Duplicate(), nullptr);
}

TEST(TextureEvaluatorTest, DefaultsComposeFromTheScalarAtCoordinates)
{
    CoordinateScalar texture;
    ShadingPoint point;
    point.position[0] = 1.0;
    point.position[1] = 2.0;
    point.position[2] = 3.0;
    const float direction[3] = {0.0f, 0.0f, 1.0f};
    // The world hit position as (x, y) and (x, y, z).
    EXPECT_EQ(texture.EvaluateScalar(direction, point, 5), 1.0f + 20.0f + 300.0f);
    EXPECT_EQ(texture.EvaluateScalarAt(0.5f, 0.25f, 0.125f, 5, nullptr), 0.5f + 2.5f + 12.5f);

    float normal[3];
    texture.EvaluateNormalMap(normal, direction, point, 9);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 0.5f);
    texture.vector[1] = 0.75f;  // the second component is mirrored
    texture.EvaluateNormalMap(normal, direction, point, 9);
    EXPECT_EQ(normal[1], -0.25f);
}

}  // namespace
}  // namespace mireo
