#include "scene/IesEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/TextureEvaluator.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

constexpr float kPi = 3.14159265f;

// The same value in every band.
class Grey : public TextureEvaluator {
public:
    explicit Grey(float v) : value(v) {}
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override
    {
        for (float& b : out.values) b = value;
    }
    bool IsZero() const override { return value == 0.0f; }
    float value;
};

IesEmitter MakeEmitter(uint32_t rows, uint32_t columns, std::vector<float> table)
{
    IesEmitter emitter;
    emitter.table = std::move(table);
    emitter.rows = rows;
    emitter.columns = columns;
    emitter.maxAngleFraction = 1.0f;
    emitter.minCosine = -1.0f;
    emitter.colorEvaluator = MakeRef<Grey>(1.0f);
    return emitter;
}

float Value(const IesEmitter& emitter, float theta, float phi)
{
    const float d[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    float value = 0.0f;
    return emitter.LookupTable(d, -1.0f, value) ? value : 0.0f;
}

// Grid reads: one row serves every polar angle, the azimuth just below a
// full turn blends the last column into the first, and a grid shorter than
// its declared size reads nothing.
TEST(IesEmitter, GridReads)
{
    const IesEmitter single = MakeEmitter(1, 2, {4.0f, 8.0f});
    for (float theta : {0.0f, 1.0f, 3.1f}) EXPECT_NEAR(Value(single, theta, 0.0f), 4.0f, 1e-5f) << theta;
    EXPECT_NEAR(Value(single, 1.0f, kPi / 2.0f), 6.0f, 1e-4f);

    const IesEmitter grid = MakeEmitter(2, 4, {1.0f, 2.0f, 3.0f, 5.0f, 1.0f, 2.0f, 3.0f, 5.0f});
    EXPECT_NEAR(Value(grid, 0.5f, 2.0f * kPi - 1e-3f), 5.0f - 4.0f * (1.0f - 1e-3f / (kPi / 2.0f)), 1e-2f);
    EXPECT_NEAR(Value(grid, 0.5f, 7.0f * kPi / 4.0f), 3.0f, 1e-4f);  // halfway: (5 + 1) / 2

    IesEmitter shortGrid = MakeEmitter(2, 4, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Value(shortGrid, 0.5f, 0.0f), 0.0f);
    const EmitterContext context;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    Spectrum out;
    EXPECT_FALSE(shortGrid.EvaluateIntensity(context, up, 1.0f, out));
}

// Without a table nothing is emitted, sampled or powered, and the emitter
// is black; an intensity of 0 is black too; an empty cone samples nothing.
TEST(IesEmitter, NoTableZeroIntensityAndEmptyCone)
{
    const EmitterContext context;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    Spectrum out;
    Sampler sampler;
    EmitterSampleRecord record{&sampler, 0.0f};
    float d[3];

    IesEmitter empty = MakeEmitter(0, 0, {});
    EXPECT_FALSE(empty.EvaluateIntensity(context, up, 1.0f, out));
    EXPECT_FALSE(empty.EvaluatePower(context, out));
    EXPECT_FALSE(empty.SampleDirection(context, record, d, out));
    EXPECT_TRUE(empty.IsBlack());

    IesEmitter lit = MakeEmitter(1, 1, {2.0f});
    EXPECT_FALSE(lit.IsBlack());
    lit.intensity = 0.0f;
    EXPECT_TRUE(lit.IsBlack());

    IesEmitter closed = MakeEmitter(1, 1, {2.0f});
    closed.minCosine = 1.0f;
    EXPECT_FALSE(closed.SampleDirection(context, record, d, out));
    EXPECT_EQ(closed.Pdf(context, nullptr, up, nullptr), 0.0f);
    EmitterSampleRecord none{nullptr, 0.0f};
    EXPECT_FALSE(lit.SampleDirection(context, none, d, out));
}

}  // namespace
}  // namespace mireo
