#include <gtest/gtest.h>

#include <cmath>

#include "core/object/FilmChannel.h"
#include "core/object/Filter.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// out = in * scale + offset per component.
class LinearFilter : public Filter {
public:
    LinearFilter(float scale, float offset) : scale_(scale), offset_(offset) {}
    float* Apply(float out[3], const float in[3]) override
    {
        ++mappings;
        for (int c = 0; c < 3; ++c) out[c] = in[c] * scale_ + offset_;
        return out;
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
    EXPECT_FLOAT_EQ(filter.Invert(c.target), c.expected);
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
    EXPECT_EQ(filter.Apply(out, in), out);
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_FLOAT_EQ(filter.Invert(0.4f), 0.4f);
}

TEST(FilterTest, BaseAnswersOfTheInterface)
{
    Filter filter;
    FilmChannel channel;
    channel.Allocate(1, 1);
    channel.data[0] = 0.5f;
    EXPECT_EQ(filter.GetFlags(), 2u);
    EXPECT_FALSE(filter.QueryFlag());
    EXPECT_TRUE(filter.Prepare());
    EXPECT_TRUE(filter.ReservedQuery());
    EXPECT_TRUE(filter.ProcessChannel(channel));
    EXPECT_EQ(channel.data[0], 0.5f);
    EXPECT_EQ(filter.GetKind(), KindFilter);
}

}  // namespace
}  // namespace mireo
