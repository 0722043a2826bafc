#include "app/startup/FirstRunInstallation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/foundation/FileSystem.h"

namespace mireo {
namespace {

class RecordingProgress : public PhaseProgress {
public:
    void Begin(const char* title) override { events.push_back(std::string("begin ") + title); }
    void Phase(const char* text, int32_t gauge) override
    {
        events.push_back(std::string(text) + " " + std::to_string(gauge));
    }
    void End() override { events.push_back("end"); }
    std::vector<std::string> events;
};

class FirstRunInstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mireo-firstrun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { RemoveFolder(root_.c_str(), true); }

    String Path(const std::string& relative) const { return String((root_ + "/" + relative).c_str()); }
    void Write(const std::string& relative, const char* content)
    {
        const String path = Path(relative);
        CreateFolder(FolderOfPath(path, false).GetText(), true);
        FILE* file = OpenFile(path.GetText(), "wb");
        ASSERT_NE(file, nullptr) << relative;
        std::fputs(content, file);
        std::fclose(file);
    }
    std::string Read(const std::string& relative) const
    {
        FILE* file = OpenFile(Path(relative).GetText(), "rb");
        if (file == nullptr) return "<missing>";
        char buffer[256] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        return std::string(buffer, n);
    }
    bool Exists(const std::string& relative) const { return FileExists(Path(relative).GetText()); }

    std::string root_;
};

TEST_F(FirstRunInstallationTest, InstallMovesSubfoldersAndReplacesSameNames)
{
    Write("app/Materials/glass.mat", "new glass");
    Write("app/Themes/UI/Default/theme.xml", "theme");
    Write("app/Scenes/demo.scn", "scene");
    Write("app/readme.txt", "stays");
    Write("data/Materials/glass.mat", "old glass");
    Write("data/Materials/mine.mat", "mine");
    RecordingProgress progress;
    FirstRunInstallation::InstallDataFolder(Path("app"), Path("data"), &progress);

    EXPECT_EQ(Read("data/Materials/glass.mat"), "new glass");
    EXPECT_EQ(Read("data/Materials/mine.mat"), "mine");
    EXPECT_EQ(Read("data/Themes/UI/Default/theme.xml"), "theme");
    EXPECT_EQ(Read("data/Scenes/demo.scn"), "scene");
    // Moved, not duplicated; other files of the application folder stay.
    EXPECT_FALSE(Exists("app/Materials"));
    EXPECT_FALSE(Exists("app/Themes"));
    EXPECT_EQ(Read("app/readme.txt"), "stays");

    uint32_t count = 0;
    const DataPhase* phases = FirstRunInstallation::InstallPhases(count);
    ASSERT_EQ(progress.events.size(), count + 2);
    EXPECT_EQ(progress.events.front(), "begin Installing Data (First Run Only)");
    EXPECT_EQ(progress.events[8], "Copying Locations... 35");
    EXPECT_EQ(progress.events[count], "Copying Scenes... 90");
    EXPECT_STREQ(phases[count - 1].subfolder, "/Scenes");
}

TEST_F(FirstRunInstallationTest, OldDataIsCopiedAndRetiredPresetsDropped)
{
    Write("old/Presets/10. Progressive (BSD).xml", "retired");
    Write("old/Presets/14. Corvex GPU (MC).xml", "retired");
    Write("old/Presets/01. Mine.xml", "kept");
    Write("old/Textures/wood.png", "old wood");
    Write("old/Scenes/old.scn", "not carried");
    Write("new/Textures/wood.png", "stale");
    RecordingProgress progress;
    FirstRunInstallation::CopyOldDataFolder(Path("old"), Path("new"), &progress);

    EXPECT_EQ(Read("new/Presets/01. Mine.xml"), "kept");
    EXPECT_FALSE(Exists("new/Presets/10. Progressive (BSD).xml"));
    EXPECT_FALSE(Exists("new/Presets/14. Corvex GPU (MC).xml"));
    EXPECT_EQ(Read("new/Textures/wood.png"), "old wood");
    EXPECT_FALSE(Exists("new/Scenes"));
    // Nothing leaves the previous folder.
    EXPECT_EQ(Read("old/Presets/10. Progressive (BSD).xml"), "retired");
    EXPECT_EQ(Read("old/Textures/wood.png"), "old wood");
    EXPECT_EQ(progress.events.back(), "end");
    EXPECT_EQ(progress.events[progress.events.size() - 2], "Copying Textures... 76");
}

TEST_F(FirstRunInstallationTest, TheSameFolderOnBothSidesLosesNothing)
{
    Write("app/Materials/glass.mat", "glass");
    FirstRunInstallation::InstallDataFolder(Path("app"), Path("app"), nullptr);
    FirstRunInstallation::InstallDataFolder(Path("app"), Path("app/"), nullptr);
    FirstRunInstallation::CopyOldDataFolder(Path("app"), Path("app"), nullptr);
    EXPECT_EQ(Read("app/Materials/glass.mat"), "glass");
    // A data folder inside a source subfolder is not swallowed either.
    FirstRunInstallation::InstallDataFolder(Path("app"), Path("app/Materials/inner"), nullptr);
    EXPECT_EQ(Read("app/Materials/glass.mat"), "glass");
    // Missing source subfolders are no-ops.
    FirstRunInstallation::InstallDataFolder(Path("none"), Path("data"), nullptr);
    EXPECT_TRUE(Exists("data"));
}

TEST_F(FirstRunInstallationTest, AFailedCopyKeepsTheSource)
{
    Write("app/Models/chair.obj", "chair");
    // A file where the target folder should be: the copy cannot succeed.
    Write("data/Models", "in the way");
    FirstRunInstallation::MoveDataSubfolder(Path("app"), Path("data"), "/Models");
    EXPECT_EQ(Read("app/Models/chair.obj"), "chair");
    EXPECT_EQ(Read("data/Models"), "in the way");
}

}  // namespace
}  // namespace mireo
