#include "shading/MeasuredOpticalData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/object/SpectralCurve.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    std::string lines;
};

// A data folder of its own with an "/ior/" folder, made for each test.
class MeasuredOpticalDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
                ("mireo-ior-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "ior" / "metals");
        fs::create_directories(root_ / "med");
        previous_ = GetDataFolder();
        previousScene_ = GetCurrentFileFolder();
        previousLog_ = GlobalLogStream;
        GlobalLogStream = log_;
        SetDataFolder(String(root_.string().c_str()));
        SetCurrentFileFolder(String());
    }
    void TearDown() override
    {
        GlobalLogStream = previousLog_;
        SetDataFolder(previous_);
        SetCurrentFileFolder(previousScene_);
        fs::remove_all(root_);
    }
    void WriteText(const std::string& relative, const std::string& text)
    {
        std::ofstream(root_ / "ior" / relative) << text;
    }
    void WriteBinary(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(root_ / "ior" / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path root_;
    String previous_;
    String previousScene_;
    Ref<LogStream> previousLog_;
    Ref<RecordingLog> log_ = MakeRef<RecordingLog>();
};

void Put(std::vector<uint8_t>& bytes, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
}

std::vector<uint8_t> BinaryCurves(const std::vector<float>& n, const std::vector<float>& k)
{
    std::vector<uint8_t> bytes = {0x00, 0x52, 0x4F, 0x49};
    for (const std::vector<float>* curve : {&n, &k}) {
        const float range[2] = {400.0f, 700.0f};
        const uint32_t count = uint32_t(curve->size());
        Put(bytes, range, sizeof(range));
        Put(bytes, &count, sizeof(count));
        Put(bytes, curve->data(), curve->size() * sizeof(float));
    }
    return bytes;
}

TEST_F(MeasuredOpticalDataTest, TextFilesByUnit)
{
    struct Case {
        const char* text;
        bool ok;
        float minimum;
        float maximum;
        uint32_t count;
        float nAt550;
    };
    const Case cases[] = {
        // Nanometres: samples at 400, 500, 600, 700.
        {"4 400 700 4\n1.0 0.1\n2.0 0.2\n3.0 0.3\n4.0 0.4\n", true, 400.0f, 700.0f, 4, 2.5f},
        // Micrometres: the range in nanometres.
        {"2 0.4 0.7 4 1 0 2 0 3 0 4 0", true, 400.0f, 700.0f, 4, 2.5f},
        // Electronvolts: resampled to 81 samples over 380-780 nm.
        {"1 1.5 3.5 5  1 0  2 0  3 0  4 0  5 0", true, 380.0f, 780.0f, 81, 1.0f + (1239.8424f / 550.0f - 1.5f) / 0.5f},
        // RGB needs three lines.
        {"5 0 0 2 1 1 1 1", false, 0, 0, 0, 0},
        {"5 0 0 3 1.5 0 1.5 0 1.5 0", true, 380.0f, 780.0f, 81, -1.0f},
        // Empty or short files.
        {"4 400 700 0", false, 0, 0, 0, 0},
        {"4 400 700 4 1 0 2 0", false, 0, 0, 0, 0},
        {"not a number", false, 0, 0, 0, 0},
        // A range beyond the float range does not read as a header.
        {"4 1e39 700 2 1 0 2 0", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_->lines.clear();
        WriteText("case.nk", c.text);
        SpectralCurve n(380.0f, 780.0f);
        SpectralCurve k(380.0f, 780.0f);
        ASSERT_EQ(ReadMeasuredData(String("case.nk"), n, k, kMeasuredRefraction), c.ok);
        if (!c.ok) {
            EXPECT_EQ(n.SampleCount(), 0u);
            EXPECT_EQ(k.SampleCount(), 0u);
            EXPECT_NE(log_->lines.find("case.nk\" not read: "), std::string::npos) << log_->lines;
            continue;
        }
        EXPECT_TRUE(log_->lines.empty()) << log_->lines;
        EXPECT_FLOAT_EQ(n.MinWavelength(), c.minimum);
        EXPECT_FLOAT_EQ(n.MaxWavelength(), c.maximum);
        EXPECT_EQ(n.SampleCount(), c.count);
        EXPECT_EQ(k.SampleCount(), c.count);
        if (c.nAt550 >= 0.0f) {
            EXPECT_NEAR(n.ValueAt(550.0f), c.nAt550, 1e-3f);
        }
        EXPECT_GT(n.Luminance(), 0.0f);
    }
}

TEST_F(MeasuredOpticalDataTest, BinaryFilesAndForeignLayouts)
{
    WriteBinary("glass.ior", BinaryCurves({1.6f, 1.5f, 1.4f, 1.3f}, {0.0f, 0.1f}));
    SpectralCurve n(380.0f, 780.0f);
    SpectralCurve k(380.0f, 780.0f);
    ASSERT_TRUE(ReadMeasuredData(String("glass.ior"), n, k, kMeasuredRefraction));
    EXPECT_EQ(n.SampleCount(), 4u);
    EXPECT_EQ(k.SampleCount(), 2u);
    EXPECT_NEAR(n.ValueAt(500.0f), 1.5f, 1e-6f);
    EXPECT_NEAR(k.ValueAt(700.0f), 0.1f, 1e-6f);

    // A truncated curve, or a count beyond the file's end, is refused and
    // leaves the curves as they were.
    std::vector<uint8_t> truncated = BinaryCurves({1.6f, 1.5f, 1.4f, 1.3f}, {0.0f, 0.1f});
    truncated.resize(truncated.size() - 3);
    WriteBinary("short.ior", truncated);
    std::vector<uint8_t> huge = BinaryCurves({1.6f}, {0.0f});
    const uint32_t count = 0x7FFFFFFF;
    std::memcpy(huge.data() + 12, &count, sizeof(count));
    WriteBinary("huge.ior", huge);
    // A whole first curve with the second's header cut short: refused too,
    // rather than taken with the second curve left as it was.
    std::vector<uint8_t> headerCut = BinaryCurves({1.6f, 1.5f}, {0.0f});
    headerCut.resize(4 + 12 + 8 + 6);
    WriteBinary("header.ior", headerCut);
    std::vector<uint8_t> notFinite = BinaryCurves({1.6f}, {0.0f});
    const uint32_t nanBits = 0x7FC00000u;
    std::memcpy(notFinite.data() + 4, &nanBits, sizeof(nanBits));
    WriteBinary("nan.ior", notFinite);
    for (const char* name : {"short.ior", "huge.ior", "header.ior", "nan.ior"}) {
        log_->lines.clear();
        SpectralCurve a(380.0f, 780.0f);
        SpectralCurve b(380.0f, 780.0f);
        EXPECT_FALSE(ReadMeasuredData(String(name), a, b, kMeasuredRefraction)) << name;
        EXPECT_EQ(a.SampleCount(), 0u);
        EXPECT_EQ(b.SampleCount(), 0u);
        EXPECT_NE(log_->lines.find(std::string(name) + "\" not read: "), std::string::npos) << log_->lines;
    }

    // Without the magic a ".ior" name is read as N-K text.
    WriteText("text.ior", "4 400 700 2 1.2 0 1.4 0");
    SpectralCurve t(380.0f, 780.0f);
    SpectralCurve u(380.0f, 780.0f);
    ASSERT_TRUE(ReadMeasuredData(String("text.ior"), t, u, kMeasuredRefraction));
    EXPECT_NEAR(t.ValueAt(550.0f), 1.3f, 1e-5f);
}

TEST_F(MeasuredOpticalDataTest, LocateAndList)
{
    WriteText("gold.nk", "4 400 700 2 0.2 3 0.2 3");
    WriteText("metals/silver.nk", "4 400 700 2 0.1 4 0.1 4");
    const String located = MeasuredDataPath::Locate(String("C:\\Users\\someone\\data\\gold.nk"), kMeasuredRefraction);
    EXPECT_EQ(std::string(located.GetText()), (root_ / "ior" / "gold.nk").string());
    EXPECT_TRUE(MeasuredDataPath::Locate(String("missing.nk"), kMeasuredRefraction).IsEmpty());
    EXPECT_TRUE(MeasuredDataPath::Locate(String(), kMeasuredRefraction).IsEmpty());
    SpectralCurve n(380.0f, 780.0f);
    SpectralCurve k(380.0f, 780.0f);
    EXPECT_FALSE(ReadMeasuredData(String("missing.nk"), n, k, kMeasuredRefraction));
    EXPECT_NE(log_->lines.find("missing.nk"), std::string::npos);

    const StringArray files = ListMeasuredDataFiles(true);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < files.Count(); ++i) names.emplace_back(files[i].GetText());
    EXPECT_NE(std::find(names.begin(), names.end(), "gold.nk"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "metals/silver.nk"), names.end());
}

// A name is looked for as given, then by its bare file name in the working
// folder, beside the scene being read and in the data folder of its kind.
TEST_F(MeasuredOpticalDataTest, SearchOrderAndMediumFolder)
{
    const fs::path scene = root_ / "scene";
    fs::create_directories(scene);
    std::ofstream(scene / "gold.nk") << "4 400 700 2 0.5 3 0.5 3";
    WriteText("gold.nk", "4 400 700 2 0.2 3 0.2 3");
    std::ofstream(root_ / "med" / "fog.nk") << "4 400 700 2 0.01 0.5 0.02 0.5";
    const String foreign("C:\\Users\\someone\\gold.nk");

    SpectralCurve n(380.0f, 780.0f);
    SpectralCurve k(380.0f, 780.0f);
    ASSERT_TRUE(ReadMeasuredData(foreign, n, k, kMeasuredRefraction));
    EXPECT_NEAR(n.ValueAt(500.0f), 0.2f, 1e-6f) << "the data folder without a scene folder";

    SetCurrentFileFolder(String((scene.string() + "/").c_str()));
    ASSERT_TRUE(ReadMeasuredData(foreign, n, k, kMeasuredRefraction));
    EXPECT_NEAR(n.ValueAt(500.0f), 0.5f, 1e-6f) << "the scene's folder comes before the data folder";

    // Medium files live in "/med/" and are not refraction data.
    EXPECT_FALSE(ReadNkFile(String("fog.nk"), n, k, kMeasuredRefraction));
    ASSERT_TRUE(ReadNkFile(String("fog.nk"), n, k, kMeasuredMedium));
    EXPECT_NEAR(n.ValueAt(700.0f), 0.02f, 1e-6f);
    EXPECT_NEAR(k.ValueAt(400.0f), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace mireo
