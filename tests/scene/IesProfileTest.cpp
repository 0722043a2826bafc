#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/foundation/TempFolder.h"
#include "scene/IesProfile.h"

namespace mireo {
namespace {

std::vector<std::string> Labels(const IesProfile& profile)
{
    std::vector<std::string> out;
    for (const IesLabel* node = profile.labels; node != nullptr; node = node->next) {
        out.emplace_back(node->text);
    }
    return out;
}

std::vector<float> Row(const float* values, int32_t count)
{
    return std::vector<float>(values, values + count);
}

const char* const kProfile1995 =
    "IESNA:LM-63-1995\n"
    "[TEST] hand profile\n"
    "\n"
    "TILT=NONE comment after the keyword\n"
    "1 1000 2 3 2 1 2 0.1 0.2 0.3\n"
    "1.0 0.9 100\n"
    "0 45 90\n"
    "0 90\n"
    "100 50 10\n"
    "200 60 20";

TEST(IesProfile, Reads1995FormWithLabelsHeaderAndRows)
{
    IesProfile p;
    String error;
    ASSERT_TRUE(ReadIesProfile(nullptr, p, nullptr, kProfile1995, &error)) << error.GetText();
    EXPECT_STREQ(p.fileName, "");
    EXPECT_EQ(p.format, IesProfile::kFormat1995);
    EXPECT_EQ(Labels(p), (std::vector<std::string>{"[TEST] hand profile", ""}));
    EXPECT_STREQ(p.tiltName, "NONE comment after the keyword");
    EXPECT_EQ(p.tiltPairCount, 0);
    EXPECT_EQ(p.lampCount, 1);
    EXPECT_EQ(p.lumensPerLamp, 1000.0f);
    EXPECT_EQ(p.candelaMultiplier, 2.0f);
    EXPECT_EQ(p.verticalAngleCount, 3);
    EXPECT_EQ(p.horizontalAngleCount, 2);
    EXPECT_EQ(p.photometricType, 1);
    EXPECT_EQ(p.unitsType, 2);
    EXPECT_FLOAT_EQ(p.height, 0.3f);
    EXPECT_FLOAT_EQ(p.ballastLampFactor, 0.9f);
    EXPECT_EQ(p.inputWatts, 100.0f);
    EXPECT_EQ(Row(p.verticalAngles, 3), (std::vector<float>{0, 45, 90}));
    EXPECT_EQ(Row(p.horizontalAngles, 2), (std::vector<float>{0, 90}));
    // The multiplier is not applied; the last list needs no final line end.
    EXPECT_EQ(Row(p.candela[0], 3), (std::vector<float>{100, 50, 10}));
    EXPECT_EQ(Row(p.candela[1], 3), (std::vector<float>{200, 60, 20}));
    p.Release();
    EXPECT_EQ(p.candela, nullptr);
    EXPECT_EQ(p.labels, nullptr);
    EXPECT_EQ(p.verticalAngleCount, 0);
}

TEST(IesProfile, KeywordLinesTiltAndListLayouts)
{
    // 1991 keyword with included tilt data; lists with commas and over
    // several lines; a value after the last expected one is ignored.
    const char* included =
        "IESNA91\r\n"
        "TILT=INCLUDE\r\n"
        "1\r\n"
        "3\r\n"
        "0,45,90\r\n"
        "1.0 0.9\r\n"
        "\r\n"
        "0.8\r\n"
        "1 -1 1.5 2 1 1 1 0 0 0\r\n"
        "1 1 50\r\n"
        "0,90 999\r\n"
        "0\r\n"
        "7,\r\n"
        "8\r\n";
    IesProfile p;
    String error;
    ASSERT_TRUE(ReadIesProfile(nullptr, p, nullptr, included, &error)) << error.GetText();
    EXPECT_EQ(p.format, IesProfile::kFormat1991);
    EXPECT_EQ(p.labels, nullptr);
    EXPECT_EQ(p.tiltGeometry, 1);
    EXPECT_EQ(Row(p.tiltAngles, 3), (std::vector<float>{0, 45, 90}));
    EXPECT_EQ(Row(p.tiltFactors, 3), (std::vector<float>{1.0f, 0.9f, 0.8f}));
    EXPECT_EQ(p.lumensPerLamp, -1.0f);
    EXPECT_EQ(Row(p.verticalAngles, 2), (std::vector<float>{0, 90}));
    EXPECT_EQ(Row(p.candela[0], 2), (std::vector<float>{7, 8}));

    // A 2002 file reads as the oldest form, its keyword line as a label.
    const char* edition2002 =
        "IESNA:LM-63-2002\n[TEST] x\nTILT=NONE\n1 -1 1 1 1 1 1 0 0 0\n1 1 0\n0\n0\n5\n";
    ASSERT_TRUE(ReadIesProfile(nullptr, p, nullptr, edition2002, &error)) << error.GetText();
    EXPECT_EQ(p.format, IesProfile::kFormat1986);
    EXPECT_EQ(Labels(p), (std::vector<std::string>{"IESNA:LM-63-2002", "[TEST] x"}));
    EXPECT_EQ(p.candela[0][0], 5.0f);

    // Full number syntax: a '+' sign and an exponent read as one value.
    const char* exponents = "TILT=NONE\n1 +1e3 1 1 1 1 1 0 0 0\n1 1 0\n0\n0\n2.5e2\n";
    ASSERT_TRUE(ReadIesProfile(nullptr, p, nullptr, exponents, &error)) << error.GetText();
    EXPECT_EQ(p.lumensPerLamp, 1000.0f);
    EXPECT_EQ(p.candela[0][0], 250.0f);
}

TEST(IesProfile, RefusesMalformedInputWithAReason)
{
    const std::string header = "TILT=NONE\n1 1000 1 ";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // part of the error text
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"no tilt line", "IESNA91\n[TEST]\n", "TILT="},
        {"tilt include cut before counts", "TILT=INCLUDE\n1\n", "tilt pair count"},
        {"tilt count zero", "TILT=INCLUDE\n1\n0\n\n", "tilt pair count must be positive"},
        {"tilt count huge", "TILT=INCLUDE\n1\n2000000000\n0 1\n1 1\n", "larger than the data"},
        {"tilt file missing", "TILT=/nonexistent/mireo.tlt\n", "cannot be opened"},
        {"blank before NONE", "TILT= NONE\n", "cannot be opened"},
        {"negative counts", header + "-3 1 1 1 0 0 0\n1 1 0\n0\n0\n1\n", "must be positive"},
        {"zero horizontal", header + "1 0 1 1 0 0 0\n1 1 0\n0\n\n1\n", "must be positive"},
        {"counts beyond data", header + "100000 100000 1 1 0 0 0\n1 1 0\n0\n0\n1\n", "larger than the data"},
        {"header cut", header + "2 1\n", "ends inside"},
        {"blank ballast line", header + "1 1 1 1 0 0 0\n\n1 1 0\n0\n0\n1\n", "blank line"},
        {"not a number", header + "1 x 1 1 0 0 0\n1 1 0\n0\n0\n1\n", "not a number"},
        {"nan value", header + "1 1 1 1 0 0 0\n1 1 0\nnan\n0\n1\n", "not a number"},
        {"count out of range", header + "1 1 99999999999 1 0 0 0\n1 1 0\n0\n0\n1\n", "out of range"},
        {"candela cut", header + "3 2 1 1 0 0 0\n1 1 0\n0 45 90\n0 90\n1 2 3\n4 5", "ends inside"},
        {"list on blank line", header + "1 1 1 1 0 0 0\n1 1 0\n\n0\n1\n", "blank line"},
    };
    for (const Case& c : cases) {
        IesProfile p;
        String error;
        EXPECT_FALSE(ReadIesProfile(nullptr, p, nullptr, c.text.c_str(), &error)) << c.name;
        EXPECT_NE(std::string(error.GetText()).find(c.reason), std::string::npos)
            << c.name << ": " << error.GetText();
        EXPECT_EQ(p.fileName, nullptr) << c.name;
        EXPECT_EQ(p.labels, nullptr) << c.name;
        EXPECT_EQ(p.candela, nullptr) << c.name;
        EXPECT_EQ(p.tiltName, nullptr) << c.name;
    }
    IesProfile p;
    EXPECT_FALSE(ReadIesProfile(nullptr, p, nullptr, nullptr));
    EXPECT_FALSE(ReadIesProfile("/nonexistent/mireo.ies", p, nullptr, nullptr));
}

class IesProfileFileTest : public TempFolderTest {};

TEST_F(IesProfileFileTest, ReadsFilesByNameOrOpenAndTiltFiles)
{
    Write("tilt.dat", "2\n2\n0 90\n1 0.5\n");
    Write("lamp.ies", "IESNA:LM-63-1995\r\nTILT=" + At("tilt.dat") + "\r\n1 1000 1 1 1 1 1 0 0 0\r\n1 1 0\r\n0\r\n0\r\n42\r\n");
    IesProfile p;
    String error;
    ASSERT_TRUE(ReadIesProfile(At("lamp.ies").c_str(), p, nullptr, nullptr, &error)) << error.GetText();
    EXPECT_EQ(p.format, IesProfile::kFormat1995);
    EXPECT_EQ(p.tiltGeometry, 2);
    EXPECT_EQ(Row(p.tiltFactors, 2), (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(p.candela[0][0], 42.0f);

    // An open file is read and closed; the name is only recorded.
    FILE* file = OpenFile(At("lamp.ies").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ReadIesProfile("shown.ies", p, file, nullptr, &error)) << error.GetText();
    EXPECT_STREQ(p.fileName, "shown.ies");

    // Lines longer than the line buffers go on as following lines: a long
    // label becomes two labels, a long candela line still reads whole.
    // 120 values of five characters: the 500-character cut falls between
    // two values.
    std::string values;
    for (int i = 0; i < 119; ++i) {
        values += "1.25 ";
    }
    values += "9.75";
    std::string angles;
    for (int i = 0; i < 120; ++i) {
        angles += std::to_string(i) + " ";
    }
    Write("long.ies", "IESNA91\n" + std::string(450, 'L') + "\nTILT=NONE\n1 1000 1 120 1 1 1 0 0 0\n1 1 0\n" +
                          angles + "\n0\n" + values + "\n");
    ASSERT_TRUE(ReadIesProfile(At("long.ies").c_str(), p, nullptr, nullptr, &error)) << error.GetText();
    EXPECT_EQ(Labels(p), (std::vector<std::string>{std::string(400, 'L'), std::string(50, 'L')}));
    EXPECT_EQ(p.candela[0][100], 1.25f);
    EXPECT_EQ(p.candela[0][119], 9.75f);
}

}  // namespace
}  // namespace mireo
