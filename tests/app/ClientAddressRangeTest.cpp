#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/ClientAddressRange.h"

namespace mireo {
namespace {

constexpr uint32_t kAny = 0xFFFFFFFFu;

struct Bounds {
    uint32_t low[4];
    uint32_t high[4];
};

std::vector<std::string> resolved;

String FakeResolver(const char* host)
{
    resolved.push_back(host);
    if (std::strcmp(host, "9render") == 0) {
        return String("10.9.8.7");
    }
    if (std::strcmp(host, "9bad") == 0) {
        return String("not-an-address");
    }
    return String();
}

class ClientAddressRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = GetClientNetworkSettings().HostNameResolver;
        GetClientNetworkSettings().HostNameResolver = nullptr;
        resolved.clear();
    }
    void TearDown() override { GetClientNetworkSettings().HostNameResolver = previous_; }

private:
    HostNameResolverFunction previous_ = nullptr;
};

TEST_F(ClientAddressRangeTest, ParsesNumericPatterns)
{
    struct Case {
        const char* text;
        std::vector<Bounds> entries;
    };
    const Case cases[] = {
        {"192.168.1.*", {{{192, 168, 1, 0}, {192, 168, 1, kAny}}}},
        {"10.0.0.1-20, 10.0.1.5;10.0.2.7",
         {{{10, 0, 0, 1}, {10, 0, 0, 20}}, {{10, 0, 1, 5}, {10, 0, 1, 5}}, {{10, 0, 2, 7}, {10, 0, 2, 7}}}},
        {"10.0-3.*.*", {{{10, 0, 0, 0}, {10, 3, kAny, kAny}}}},
        {" \t,;\r\n ", {}},
        {"", {}},
        {"localhost", {}},
        {"1.2.3.4.5", {{{1, 2, 3, 4}, {1, 2, 3, 4}}}},
        {"300.1.1.1", {{{300, 1, 1, 1}, {300, 1, 1, 1}}}},
        {"10.0.0.9-3", {{{10, 0, 0, 9}, {10, 0, 0, 3}}}},
        // A range without its second number keeps the high bound 0.
        {"10.0.0.5-", {{{10, 0, 0, 5}, {10, 0, 0, 0}}}},
        {"1.2.3", {}},
        {"host.example, 7.7.7.7", {{{7, 7, 7, 7}, {7, 7, 7, 7}}}},
    };
    for (const Case& c : cases) {
        AddressRangeList list;
        EXPECT_EQ(list.AddFromText(c.text), c.entries.size()) << c.text;
        ASSERT_EQ(list.Count(), c.entries.size()) << c.text;
        for (uint32_t i = 0; i < list.Count(); ++i) {
            for (uint32_t octet = 0; octet < 4; ++octet) {
                EXPECT_EQ(list[i].low[octet], c.entries[i].low[octet]) << c.text << " entry " << i;
                EXPECT_EQ(list[i].high[octet], c.entries[i].high[octet]) << c.text << " entry " << i;
            }
            EXPECT_TRUE(list[i].name.IsEmpty());
            EXPECT_EQ(list[i].resolvedAt, 0);
        }
    }
}

TEST_F(ClientAddressRangeTest, ListsAccumulateAndMatch)
{
    AddressRangeList list;
    EXPECT_EQ(list.AddFromText("192.168.1.*"), 1u);
    EXPECT_EQ(list.AddFromText("10.0.0.1-20"), 1u);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list[0].Contains("192.168.1.77"));
    EXPECT_FALSE(list[0].Contains("192.168.2.77"));
    EXPECT_TRUE(list[1].Contains("10.0.0.20"));
    EXPECT_FALSE(list[1].Contains("10.0.0.21"));
    EXPECT_FALSE(list[1].Contains("garbage"));
    EXPECT_FALSE(list[1].Contains(nullptr));
}

TEST_F(ClientAddressRangeTest, NamesGoToTheResolverOnTheirOwn)
{
    AddressRangeList list;
    EXPECT_EQ(list.AddFromText("9render 9render"), 0u) << "no resolver: names append nothing";
    GetClientNetworkSettings().HostNameResolver = &FakeResolver;
    EXPECT_EQ(list.AddFromText("9render,9bad;9unknown 1.1.1.1"), 2u);
    EXPECT_EQ(resolved, (std::vector<std::string>{"9render", "9bad", "9unknown"}));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_STREQ(list[0].name.GetText(), "9render");
    EXPECT_GT(list[0].resolvedAt, 0);
    EXPECT_EQ(list[0].low[0], 10u);
    EXPECT_EQ(list[0].high[3], 7u);
    EXPECT_EQ(list[1].low[0], 1u);
}

}  // namespace
}  // namespace mireo
