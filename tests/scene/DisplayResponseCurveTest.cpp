#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "scene/Display.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

// A data folder of its own with a "crf" folder; the old data folder comes
// back afterwards.
class DisplayResponseCurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keep_ = GetDataFolder();
        root_ = fs::path(::testing::TempDir()) / ("mireo-crf-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "crf");
        fs::create_directories(root_ / "elsewhere");
        GetDataFolder() = String(root_.string().c_str());
    }
    void TearDown() override
    {
        GetDataFolder() = keep_;
        fs::remove_all(root_);
    }
    std::string Write(const std::string& relative, const std::string& content)
    {
        const fs::path path = root_ / relative;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    bool Load(Display& display, const std::string& name, ResponseCurveStatus* status = nullptr)
    {
        display.crfFile = String(name.c_str());
        return display.LoadResponseCurve(status);
    }

    String keep_;
    fs::path root_;
};

TEST_F(DisplayResponseCurveTest, FileLayoutsGiveTheirCurves)
{
    std::string big;
    for (int i = 0; i < 1024; ++i) {
        big += std::to_string(i / 1023.0) + " 0.5 " + std::to_string(1.0 - i / 1023.0) + "\n";
    }
    struct Case {
        const char* label;
        std::string content;
        std::vector<float> first;  // the first curve
        uint32_t otherCounts;      // samples of the second and third curves
        ResponseCurveStatus status;
    };
    const Case cases[] = {
        {"single numbers", "0\n0.25\n0.5\n1\n", {0, 0.25f, 0.5f, 1}, 0, ResponseCurveStatus::Loaded},
        {"two on the first line", "0.1 0.2\n0.3\n", {0.1f, 0.3f}, 0, ResponseCurveStatus::Loaded},
        {"short last group", "0 0 0\n0.5 0.6 0.7\n1 1\n", {0, 0.5f}, 2, ResponseCurveStatus::Loaded},
        {"no final line end", "0.1\n0.9", {0.1f, 0.9f}, 0, ResponseCurveStatus::Loaded},
        {"one number only", "0.75", {0.75f}, 0, ResponseCurveStatus::Loaded},
        {"text ends the data", "0.1\n0.2\nend\n0.3\n", {0.1f, 0.2f}, 0, ResponseCurveStatus::Loaded},
        {"long first line", std::string(200, '1') + "\n0.5\n", {}, 0, ResponseCurveStatus::Unreadable},
        {"no number first", "curve\n0.5\n", {}, 0, ResponseCurveStatus::Unreadable},
        {"empty file", "", {}, 0, ResponseCurveStatus::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Write("crf/test.crf", c.content);
        Display display;
        ResponseCurveStatus status = ResponseCurveStatus::NoName;
        EXPECT_TRUE(Load(display, "test.crf", &status));
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(display.responseCurves[0].Count(), c.first.size());
        for (uint32_t i = 0; i < c.first.size(); ++i) {
            EXPECT_FLOAT_EQ(display.responseCurves[0][i], c.first[i]);
        }
        EXPECT_EQ(display.responseCurves[1].Count(), c.otherCounts);
        EXPECT_EQ(display.responseCurves[2].Count(), c.otherCounts);
    }

    Write("crf/big.crf", big);
    Display display;
    EXPECT_TRUE(Load(display, "big.crf"));
    for (const Array<float>& curve : display.responseCurves) {
        EXPECT_EQ(curve.Count(), 1024u);
    }
    EXPECT_FLOAT_EQ(display.responseCurves[1][1000], 0.5f);
    EXPECT_NEAR(display.responseCurves[2][0], 1.0f, 1e-6f);
}

TEST_F(DisplayResponseCurveTest, NamesResolveIntoTheCurveFolderAndMissingFilesFail)
{
    Write("crf/film.crf", "0\n1\n");
    const std::string own = Write("elsewhere/own.crf", "0.5\n");
    Display display;
    EXPECT_TRUE(Load(display, "film.crf"));
    EXPECT_EQ(display.responseCurves[0].Count(), 2u);
    EXPECT_TRUE(Load(display, own));
    EXPECT_EQ(display.responseCurves[0].Count(), 1u);
    // A full path that does not exist falls back to the curve folder.
    EXPECT_TRUE(Load(display, (root_ / "elsewhere" / "film.crf").string()));
    EXPECT_EQ(display.responseCurves[0].Count(), 2u);

    ResponseCurveStatus status = ResponseCurveStatus::Loaded;
    EXPECT_FALSE(Load(display, "missing.crf", &status));
    EXPECT_EQ(status, ResponseCurveStatus::NotFound);
    EXPECT_EQ(display.responseCurves[0].Count(), 0u);
    EXPECT_STREQ(display.crfFile.GetText(), "missing.crf");
    EXPECT_NE(std::string(ResponseCurveStatusText(status)).find("not found"), std::string::npos);

    // Through the parameter: the set succeeds whatever the load gives.
    EXPECT_TRUE(display.SetParameter(String("CRF File"), Variant::FromFile(String("film.crf")), nullptr));
    EXPECT_EQ(display.responseCurves[0].Count(), 2u);
    EXPECT_TRUE(display.SetParameter(String("CRF File"), Variant::FromText(""), nullptr));
    EXPECT_EQ(display.responseCurves[0].Count(), 0u);
    EXPECT_FALSE(display.LoadResponseCurve(&status));
    EXPECT_EQ(status, ResponseCurveStatus::NoName);
    // A value of another type names no file.
    EXPECT_TRUE(display.SetParameter(String("CRF File"), Variant::FromInteger(3), nullptr));
    EXPECT_TRUE(display.crfFile.IsEmpty());
}

TEST_F(DisplayResponseCurveTest, ClonesAndCopiesOwnTheirCurves)
{
    Write("crf/a.crf", "0 0 0\n1 1 1\n");
    Write("crf/b.crf", "0.3\n");
    Display source;
    ASSERT_TRUE(Load(source, "a.crf"));
    ObjectRef clone;
    source.Clone(clone);
    Display& cloned = static_cast<Display&>(*clone);
    EXPECT_EQ(cloned.responseCurves[2].Count(), 2u);
    EXPECT_TRUE(cloned.SetParameter(String("CRF File"), Variant::FromFile(String("b.crf")), nullptr));
    EXPECT_EQ(cloned.responseCurves[1].Count(), 0u);
    EXPECT_EQ(source.responseCurves[1].Count(), 2u);
    EXPECT_FLOAT_EQ(source.responseCurves[0][1], 1.0f);
    // Reset forgets the curves and their name.
    source.Reset();
    EXPECT_EQ(source.responseCurves[0].Count(), 0u);
    EXPECT_TRUE(source.crfFile.IsEmpty());
}

TEST_F(DisplayResponseCurveTest, TheOptionsListTheCurveFilesOnce)
{
    Display display;
    Write("crf/b.crf", "0\n");
    Write("crf/a.crf", "0\n");
    Write("crf/notes.txt", "x");
    const StringArray options = display.GetParameterOptions(String("CRF File"), nullptr);
    ASSERT_EQ(options.Count(), 2u);
    EXPECT_STREQ(options[0].GetText(), "a.crf");
    EXPECT_STREQ(options[1].GetText(), "b.crf");
    // The list is kept: a file added later shows up only after a restart.
    Write("crf/c.crf", "0\n");
    EXPECT_EQ(ListResponseCurveFiles().size(), 2u);
    EXPECT_EQ(display.GetParameterOptions(String("Gamma"), nullptr).Count(), 0u);
}

}  // namespace
}  // namespace mireo
