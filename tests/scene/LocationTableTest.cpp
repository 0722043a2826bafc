#include <gtest/gtest.h>

#include <string>

#include "../core/foundation/TempFolder.h"
#include "scene/LocationTable.h"

namespace mireo {
namespace {

std::string Name(const LocationTable& table, uint32_t i)
{
    return table[i].name.GetText();
}

TEST(LocationTable, HeadingsEntriesAndCoordinates)
{
    LocationTable table;
    table.AppendText(
        "Lone Town   10 30' N   20 15' W  -3\n"
        "% Europe\n"
        "%%%%\n"
        "      \n"
        "Paris        48 52' N     2 20' E  1\n"
        "\tSaint  Denis   48 56' n     2 21' e\n"
        "%South Pacific  \r\n"
        "Sydney   33 52' S   151 13' E  10\n"
        "Broken   33 52 S   151 13' E  10\n"
        "12 0' N 3 0' E 2\n");
    ASSERT_EQ(table.Count(), 5u);
    struct Case {
        const char* name;
        float latitude, longitude;
        int32_t zone;
    };
    const Case cases[] = {
        {" - Lone Town", 10.5f, -20.25f, -3},
        {"Europe - Paris", 48.0f + 52.0f / 60.0f, 2.0f + 20.0f / 60.0f, 1},
        // Lower-case letters keep the values positive; no zone gives 0.
        {"Europe - Saint  Denis", 48.0f + 56.0f / 60.0f, 2.0f + 21.0f / 60.0f, 0},
        {"South Pacific - Sydney", -(33.0f + 52.0f / 60.0f), 151.0f + 13.0f / 60.0f, 10},
        // Coordinates without a city: the name is the heading alone.
        {"South Pacific - ", 12.0f, 3.0f, 2},
    };
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Name(table, i), cases[i].name);
        EXPECT_FLOAT_EQ(table[i].latitude, cases[i].latitude) << cases[i].name;
        EXPECT_FLOAT_EQ(table[i].longitude, cases[i].longitude) << cases[i].name;
        EXPECT_EQ(table[i].timeZone, cases[i].zone) << cases[i].name;
    }
    EXPECT_EQ(table.GetNames().Count(), 5u);
}

TEST(LocationTable, FindByNameAndNearest)
{
    LocationTable table;
    EXPECT_EQ(table.FindNearest(0.0f, 0.0f), -1);
    table.AppendText("Europe\nParis 48 52' N 2 20' E 1\nTwin A 10 0' N 10 0' E 0\nTwin B 10 0' N 10 0' E 0\n");
    EXPECT_EQ(table.FindByName(String("Europe - Paris")), 0);
    EXPECT_EQ(table.FindByName(String("Europe - paris")), -1);
    EXPECT_EQ(table.FindByName(String("Europe - Paris ")), -1);
    EXPECT_EQ(table.FindNearest(48.0f, 3.0f), 0);
    // Equal distances: the earlier entry wins.
    EXPECT_EQ(table.FindNearest(10.0f, 10.0f), 1);
    // Plain degrees, no wrap at the date line: "Far" lies 358 degrees away.
    table.AppendText("Far 0 0' N 179 0' E 0\n");
    EXPECT_EQ(table.FindNearest(0.0f, -179.0f), 0);
    EXPECT_EQ(table.FindNearest(0.0f, 178.0f), 3);
}

class LocationFileTest : public TempFolderTest {};

TEST_F(LocationFileTest, LoadsReplacesAppendsAndSurvivesBadFiles)
{
    Write("locations.txt", "% Asia\r\nTokyo 35 41' N 139 41' E 9\r\n" + std::string(3000, 'x') +
                               " 1 1' N 1 1' E 1\nSeoul 37 34' N 126 58' E 9\n");
    LocationTable table;
    ASSERT_TRUE(table.Load(String(At("locations.txt").c_str()), false));
    // The overlong line is cut before its coordinates: what is left is a
    // heading, and reading goes on after it.
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(Name(table, 0), "Asia - Tokyo");
    EXPECT_EQ(Name(table, 1), std::string(999, 'x') + " - Seoul");
    ASSERT_TRUE(table.Load(String(At("locations.txt").c_str()), true));
    EXPECT_EQ(table.Count(), 4u);
    EXPECT_FALSE(table.Load(String(At("missing.txt").c_str()), true));
    EXPECT_EQ(table.Count(), 4u);
    EXPECT_FALSE(table.Load(String(At("missing.txt").c_str()), false));
    EXPECT_EQ(table.Count(), 0u);

    // Binary junk and huge numbers read without harm.
    std::string junk = "Junk 99999999999999 77' N 5 5' E 99999999999\n";
    junk += std::string("\0\xff\x01 3 4' N\n", 12);
    Write("junk.txt", junk);
    ASSERT_TRUE(table.Load(String(At("junk.txt").c_str()), false));
    ASSERT_GE(table.Count(), 1u);
    EXPECT_EQ(table[0].timeZone, INT32_MAX);
}

}  // namespace
}  // namespace mireo
