#include <FreeImage.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>
#include <zlib.h>

#include "core/foundation/BuildInfo.h"
#include "core/foundation/LibraryCredits.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/Kernel.h"
#include "kernel/KernelStartup.h"
#include "session/OpenExrImageHandler.h"
#include "core/object/Modeller.h"
#include "kernel/ZivoToolkit.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

constexpr char kModellerA[] = "Modeller A";
constexpr char kModellerB[] = "Modeller B";

class NamedModeller : public Modeller {
public:
    explicit NamedModeller(const char* name) : name_(name) {}
    String GetClassName() const override { return String(name_); }

private:
    const char* name_;
};

std::vector<std::string> Classes(const ObjectRefArray& list)
{
    std::vector<std::string> names;
    for (const ObjectRef& slot : list) {
        names.push_back(ClassOf(slot));
    }
    return names;
}

// Puts a capturing sink into the global log slot for one test.
class GlobalLogCapture {
public:
    GlobalLogCapture() : saved_(GlobalLogStream)
    {
        log = new CapturingLog();
        GlobalLogStream.ResetNew(log);
    }
    ~GlobalLogCapture() { GlobalLogStream = saved_; }

    CapturingLog* log;

private:
    Ref<LogStream> saved_;
};

TEST(SetDefaultModulesTest, FillsEmptyListsFromTheRegistry)
{
    Kernel kernel;
    Register<TestEnvironment, kBvhEnvironment, KindEnvironment>(kernel);
    Register<TestEnvironment, kGpuEnvironment, KindEnvironment>(kernel);
    Register<TestEngine, kAdaptiveBsd, KindRayTracer>(kernel);
    Register<TestEngine, kUnbiasedMr1, KindRayTracer>(kernel);
    Register<NamedModeller, kModellerA, KindModeller>(kernel);
    Register<NamedModeller, kModellerB, KindModeller>(kernel);
    Register<TestEngine, kPhotonMapping, KindIrradianceEstimator>(kernel);

    kernel.SetDefaultModules();
    EXPECT_EQ(Classes(kernel.GetModuleList(ListEnvironments)), std::vector<std::string>{kBvhEnvironment});
    EXPECT_EQ(Classes(kernel.GetModuleList(ListRayTracers)), std::vector<std::string>{kAdaptiveBsd});
    EXPECT_EQ(Classes(kernel.GetModuleList(ListModellers)), (std::vector<std::string>{kModellerA, kModellerB}));
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListModellers)), kModellerA);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kAdaptiveBsd);
    // Irradiance estimators are not default modules.
    EXPECT_EQ(kernel.GetModuleList(ListIrradianceEstimators).Count(), 0u);

    // Filled lists stay as they are; the first entry becomes active.
    kernel.GetActiveModule(ListModellers) = kernel.GetModuleList(ListModellers)[1];
    kernel.SetDefaultModules();
    EXPECT_EQ(kernel.GetModuleList(ListModellers).Count(), 2u);
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 1u);
    EXPECT_EQ(kernel.GetActiveModule(ListModellers).Get(), kernel.GetModuleList(ListModellers)[0].Get());
}

TEST(SetDefaultModulesTest, EngineFromTheScriptStaysTheOnlyOne)
{
    Kernel kernel;
    Register<TestEngine, kAdaptiveBsd, KindRayTracer>(kernel);
    const int32_t mr1 = Register<TestEngine, kUnbiasedMr1, KindRayTracer>(kernel);
    ObjectRef extra;
    extra.InitNew(new TestEngine(kUnbiasedMr2));
    kernel.GetModuleList(ListRayTracers).Append(extra);
    kernel.AddRayTracer(mr1);
    kernel.SetDefaultModules();
    EXPECT_EQ(Classes(kernel.GetModuleList(ListRayTracers)), (std::vector<std::string>{kUnbiasedMr2, kUnbiasedMr1}));
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kUnbiasedMr2);
}

TEST(SetDefaultModulesTest, KernelWithoutRegistryMakesNothing)
{
    Kernel kernel;
    ObjectRef engine;
    engine.InitNew(new TestEngine(kAdaptiveBsd));
    kernel.GetModuleList(ListRayTracers).Append(engine);
    kernel.SetDefaultModules();
    EXPECT_FALSE(kernel.HasModuleRegistry());
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers).Get(), engine.Get());
}

TEST(KernelInitializeTest, PhaseLinesUnlessQuiet)
{
    const GlobalLogCapture capture;
    Kernel kernel;
    EXPECT_EQ(kernel.Initialize(String(), false), 1);
    const std::string& text = capture.log->lines;
    EXPECT_EQ(text.find("---------------- MIREO RENDER ----------------\n"), 0u);
    EXPECT_NE(text.find("\n" + std::string(45, '-') + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nINITIALIZING KERNEL (Version " + std::string(Kernel::GetVersionText().GetText()) + ")\n"), std::string::npos);
    EXPECT_NE(text.find("\nPARSING INITIALIZATION SCRIPT\n\nSETTING DEFAULT MODULES\n"), std::string::npos);
    EXPECT_EQ(kernel.PeekLogStream(), GlobalLogStream.Get());

    capture.log->lines.clear();
    Kernel quiet;
    quiet.Initialize(String(), true);
    EXPECT_EQ(capture.log->lines, "");
    EXPECT_EQ(&quiet.GetModuleRegistry(), &kernel.GetModuleRegistry());
}

TEST(BannerLineTest, CentredBetweenTheBorders)
{
    const GlobalLogCapture capture;
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"abc", "*                             abc                             *\n"},
        {"ab", "*                             ab                              *\n"},
        // Too long for the box: written unchanged, the border pushed out.
        {"0123456789012345678901234567890123456789012345678901234567890",
         "* 0123456789012345678901234567890123456789012345678901234567890 *\n"},
    };
    for (const auto& c : cases) {
        capture.log->lines.clear();
        KernelStartup::PrintCentredBannerLine(String(c.text), KernelStartup::kBannerWidth);
        EXPECT_EQ(capture.log->lines, c.line);
    }
}

TEST(KernelLibraryTest, Constants)
{
    EXPECT_STREQ(KernelStartup::GetLibraryName(), "Talvik");
    EXPECT_EQ(KernelStartup::GetBuildNumber(), BuildInfo::GetBuildNumber());
    EXPECT_STREQ(KernelStartup::GetPlatformName(), "Linux");
    EXPECT_EQ(KernelStartup::GetPointerBits(), 64u);
    EXPECT_EQ(KernelStartup::GetPlatformCode(), 0x600u);
    EXPECT_GE(KernelStartup::QueryProcessorCount(), 1u);
    EXPECT_LE(std::string(KernelStartup::GetCopyrightText()).size(), 59u);
}

TEST(ToolkitCreditsTest, EachCreditIsALinkedLibraryWithItsOwnVersion)
{
    const GlobalLogCapture capture;
    KernelStartup::PrintToolkitCredits();
    // The libraries this build links, each with its own version call.
    const std::map<std::string, std::string> linked = {
        {"libzip", zip_libzip_version()},
        {"zlib", zlibVersion()},
        {"FreeImage", FreeImage_GetVersion()},
        {"OpenEXR", OpenExrImageHandler::GetVersionText()},
    };
    std::set<std::string> credited;
    std::istringstream lines(capture.log->lines);
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "This program uses ";
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        const auto library = linked.find(name);
        ASSERT_NE(library, linked.end()) << "credit for a library the build does not link: " << line;
        EXPECT_TRUE(line.ends_with(" (Version " + library->second + ")")) << line;
        credited.insert(name);
    }
    EXPECT_EQ(credited, (std::set<std::string>{"libzip", "zlib", "FreeImage", "OpenEXR"}));
    EXPECT_NE(capture.log->lines.find("==================== End of Initialization"), std::string::npos);
}

TEST(ToolkitCreditsTest, LaterCreditOfTheSameNameReplacesAndVersionsComeFromTheLibrary)
{
    LibraryCredits::Add({"Test Library", "(first)", [] { return "1.0"; }});
    LibraryCredits::Add({"Test Library", "(second)", [] { return "2.5"; }});
    int found = 0;
    for (const LibraryCredit& credit : LibraryCredits::List()) {
        if (credit.name == "Test Library") {
            ++found;
            EXPECT_EQ(LibraryCredits::FormatLine(credit), "This program uses Test Library (second) (Version 2.5)");
        }
    }
    EXPECT_EQ(found, 1);
    LibraryCredits::Remove("Test Library");
    EXPECT_EQ(LibraryCredits::FormatLine({"Silent", "", [] { return static_cast<const char*>(nullptr); }}),
              "This program uses Silent (Version unknown)");
}

class ZivoToolkitTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        saved_ = GetApplicationFolder();
        SetApplicationFolder(String(root_.c_str()));
    }
    void TearDown() override
    {
        SetApplicationFolder(saved_);
        TempFolderTest::TearDown();
    }
    std::string ReadBack() { return ZivoToolkit::ReadChoice(ZivoToolkit::FilePath().GetText()).GetText(); }

    String saved_;
};

TEST_F(ZivoToolkitTest, ReadsTheFirstLine)
{
    EXPECT_EQ(ReadBack(), "*");
    const struct {
        std::string content;
        std::string choice;
    } cases[] = {
        {"8\nfurther lines\n", "8"},
        {"", ""},
        {"\n", ""},
        {"8\r\n", "8"},
        {std::string(120, 'x') + "\n", std::string(99, 'x')},
    };
    for (const auto& c : cases) {
        Write("ZivoToolkit.txt", c.content);
        EXPECT_EQ(ReadBack(), c.choice) << c.content;
    }
}

TEST_F(ZivoToolkitTest, WritesOneLine)
{
    EXPECT_TRUE(WriteZivoToolkitChoice(nullptr, String("8")));
    EXPECT_EQ(Read("ZivoToolkit.txt"), "8\n");
    EXPECT_TRUE(WriteZivoToolkitChoice(nullptr, String()));
    EXPECT_EQ(Read("ZivoToolkit.txt"), "\n");
    // An empty choice reads back empty, not as the automatic choice.
    EXPECT_EQ(ReadBack(), "");

    SetApplicationFolder(String(At("missing").c_str()));
    EXPECT_FALSE(WriteZivoToolkitChoice(nullptr, String("8")));
    SetApplicationFolder(String());
    EXPECT_FALSE(WriteZivoToolkitChoice(nullptr, String("8")));
    EXPECT_EQ(ReadBack(), "*");
}

}  // namespace
}  // namespace mireo
