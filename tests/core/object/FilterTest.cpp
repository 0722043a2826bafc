#include <gtest/gtest.h>

#include <cmath>

#include "core/object/DepthRangeFilter.h"
#include "core/object/Filter.h"
#include "core/object/ToneMappingFilter.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// out = in * scale + offset per component.
class LinearFilter : public Filter {
public:
    LinearFilter(float scale, float offset) : scale_(scale), offset_(offset) {}
    void MapColor(float out[3], const float in[3]) override
    {
        ++mappings;
        for (int c = 0; c < 3; ++c) out[c] = in[c] * scale_ + offset_;
    }
    int mappings = 0;

private:
    float scale_;
    float offset_;
};

struct SearchCase {
    float scale;
    float offset;
    float target;
    float expected;
    int maxMappings;
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << CaseText("scale", c.scale, "offset", c.offset, "target", c.target); }

class FilterInverseTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FilterInverseTest, SearchFindsTheInputLevel)
{
    const SearchCase& c = GetParam();
    LinearFilter filter(c.scale, c.offset);
    EXPECT_FLOAT_EQ(filter.Inverse(c.target), c.expected);
    EXPECT_LE(filter.mappings, c.maxMappings);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterInverseTest,
                         testing::Values(SearchCase{1.0f, 0.0f, 0.7f, 0.7f, 1},  // identity: one mapping
                                         SearchCase{2.0f, 0.0f, 1.0f, 0.5f, 2},  // 1 -> 0.5 after one halving
                                         // 0 cannot be reached: the step is 0, x stays 0 to the end
                                         SearchCase{1.0f, 0.1f, 0.0f, 0.0f, 100000},
                                         // a negative sum counts as mean 0, which matches target 0
                                         SearchCase{1.0f, -5.0f, 0.0f, 0.0f, 1}));

TEST(FilterTest, BaseMapsColoursUnchanged)
{
    Filter filter;
    const float in[3] = {0.25f, -1.0f, 3.0f};
    float out[3];
    filter.MapColor(out, in);
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_FLOAT_EQ(filter.Inverse(0.4f), 0.4f);
}

TEST(FilterTest, DepthRangeMapsNearToOneAndFarToZeroAndInvertsExactly)
{
    DepthRangeFilter filter;
    filter.minZ = 2.0f;
    filter.maxZ = 10.0f;
    const float in[3] = {2.0f, 6.0f, 10.0f};
    float out[3];
    filter.MapColor(out, in);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    const float outside[3] = {0.0f, 20.0f, 1.0f};
    filter.MapColor(out, outside);
    EXPECT_EQ(out[0], 1.0f);  // clamped
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(filter.Inverse(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(filter.Inverse(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(filter.Inverse(0.25f), 8.0f);

    // An empty range shows 0 instead of dividing by zero.
    filter.minZ = filter.maxZ = 4.0f;
    filter.MapColor(out, in);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(filter.Inverse(1.0f), 4.0f);
}

TEST(FilterTest, ToneMappingInverseRoundTripsDisplayValues)
{
    ToneMappingFilter filter;
    filter.exposureScale = 2.0f;
    filter.gamma = 2.2f;
    filter.inverseGamma = 1.0f / 2.2f;
    for (const float value : {2.0f / 255.0f, 32.0f / 255.0f, 0.5f, 1.0f}) {
        const float radiance = filter.Inverse(value);
        EXPECT_NEAR(radiance, std::pow(value, 2.2f) / 2.0f, 0.001f) << value;
        const float in[3] = {radiance, radiance, radiance};
        float out[3];
        filter.MapColor(out, in);
        EXPECT_NEAR(out[0], value, 0.0002f) << value;
    }
    const float dark[3] = {-1.0f, 0.0f, 0.5f};
    float out[3];
    filter.MapColor(out, dark);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
}

}  // namespace
}  // namespace mireo
