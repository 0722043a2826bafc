#include "app/startup/StartupSequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup/AppConfig.h"
#include "kernel/KernelStartup.h"
#include "tests/app/SettingsFixture.h"

namespace mireo {
namespace {

class FakeHooks : public StartupHooks {
public:
    bool RunSafeModeDialog(SafeModeChoices& choices) override
    {
        calls.push_back("safe mode");
        choices = safeMode;
        return !cancelSafeMode;
    }
    bool RunFirstRunWizard(FirstRunLocations& locations, bool) override
    {
        calls.push_back(locations.dataPageInUse ? "wizard both pages" : "wizard temp page");
        proposed = locations;
        if (!wizardData.IsEmpty()) locations.dataFolder = wizardData;
        if (!wizardTemp.IsEmpty()) locations.tempFolder = wizardTemp;
        return !cancelWizard;
    }
    PhaseProgress* MakePhaseProgress(bool hidden) override
    {
        calls.push_back(hidden ? "hidden progress" : "shown progress");
        return nullptr;
    }
    void ShowMessage(const char* text, const char*, bool) override { calls.push_back(std::string("message ") + text); }
    bool ShowSplash(const String&) override
    {
        calls.push_back("splash");
        return true;
    }
    void SetSplashStatus(const char* text) override { calls.push_back(std::string("status ") + text); }
    int32_t SendStopToServer(const String&, int32_t) override { return stopAnswer; }
    bool StartKernel(const StartupState&, bool) override
    {
        calls.push_back("kernel");
        return true;
    }
    bool CreateMainWindow(int32_t, const char* title) override
    {
        calls.push_back(std::string("window ") + title);
        return true;
    }
    bool Called(const std::string& what) const
    {
        for (const auto& call : calls) {
            if (call == what) return true;
        }
        return false;
    }

    SafeModeChoices safeMode;
    bool cancelSafeMode = false;
    bool cancelWizard = false;
    String wizardData, wizardTemp;
    FirstRunLocations proposed;
    int32_t stopAnswer = 0;
    std::vector<std::string> calls;
};

class StartupSequenceTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        const char* saved = std::getenv("XDG_DATA_HOME");
        savedDataHome_ = saved != nullptr ? saved : "";
        setenv("XDG_DATA_HOME", (folder_ + "/share").c_str(), 1);
        request.mode = 3;
        request.installFolder = Folder("install");
        CreateFolder(request.installFolder.GetText(), true);
    }
    void TearDown() override
    {
        setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
        KernelStartup::ignoreStoredConfiguration = false;
        SettingsFixture::TearDown();
    }
    String Folder(const char* name) const { return String((folder_ + "/" + name).c_str()); }
    void Touch(const String& path)
    {
        CreateFolder(FolderOfPath(path, false).GetText(), true);
        FILE* file = OpenFile(path.GetText(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    StartupEnd Run()
    {
        AppConfig store;
        StartupSequence sequence(store, hooks);
        const StartupEnd end = sequence.Run(request);
        state = sequence.state();
        return end;
    }
    wxString Stored(const char* key)
    {
        AppConfig store;
        OpenSettingsStore(store);
        wxString value = "<none>";
        store.Read(key, value);
        return value;
    }

    FakeHooks hooks;
    StartupRequest request;
    StartupState state;
    std::string savedDataHome_;
};

TEST_F(StartupSequenceTest, StoredTempPathAndNoMarkerSkipTheWizard)
{
    User("Temp Path", "/stored/temp");
    User("Data Path", wxString::FromUTF8(Folder("data").GetText()));
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    EXPECT_FALSE(hooks.Called("wizard both pages") || hooks.Called("wizard temp page"));
    EXPECT_STREQ(state.tempFolder.GetText(), "/stored/temp");
    EXPECT_STREQ(state.dataFolder.GetText(), Folder("data").GetText());
    EXPECT_STREQ(state.uiThemeFolder.GetText(), (Folder("data") + "/Themes/UI/Default/").GetText());
    EXPECT_TRUE(hooks.Called("splash"));
    EXPECT_TRUE(hooks.Called("status Initializing Kernel and Modules"));
    EXPECT_TRUE(hooks.Called("window Mireo Studio"));
    EXPECT_TRUE(state.languageStepOn);
}

TEST_F(StartupSequenceTest, NoTempPathAsksForTheTempFolderOnly)
{
    hooks.wizardTemp = "/chosen/temp";
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    EXPECT_TRUE(hooks.Called("wizard temp page"));
    EXPECT_EQ(Stored("Temp Path"), "/chosen/temp");
    EXPECT_EQ(Stored("Data Path"), "<none>");
    // No "Data Path": the data folder is the application folder.
    EXPECT_STREQ(state.dataFolder.GetText(), state.applicationFolder.GetText());
}

TEST_F(StartupSequenceTest, MarkerInstallsDataOnceAndCarriesOldDataOver)
{
    Touch(request.installFolder + "/InstallData");
    Touch(request.installFolder + "/Materials/new.mat");
    Touch(Folder("old") + "/Materials/mine.mat");
    User("Data Path", wxString::FromUTF8(Folder("old").GetText()));
    User("Temp Path", "/t");
    hooks.wizardData = Folder("new");
    request.hidden = true;
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    EXPECT_TRUE(hooks.Called("wizard both pages"));
    // Under "-hidden" the progress exists but is not shown; the data still move.
    EXPECT_TRUE(hooks.Called("hidden progress"));
    EXPECT_FALSE(hooks.Called("shown progress"));
    EXPECT_TRUE(FileExists((Folder("new") + "/Materials/mine.mat").GetText()));
    EXPECT_TRUE(FileExists((Folder("new") + "/Materials/new.mat").GetText()));
    EXPECT_FALSE(FileExists((request.installFolder + "/InstallData").GetText()));
    EXPECT_EQ(Stored("Application Path"), wxString::FromUTF8(request.installFolder.GetText()));
    EXPECT_EQ(Stored("Data Path"), wxString::FromUTF8(Folder("new").GetText()));
}

TEST_F(StartupSequenceTest, SameFolderExceptForCaseCopiesNothing)
{
    EXPECT_TRUE(StartupSequence::SameFolderText("C:/Data/Mireo", "c:/data/MIREO"));
    EXPECT_FALSE(StartupSequence::SameFolderText("C:/Data/Mireo", "C:/Data/Mireo2"));
    EXPECT_STREQ(StartupSequence::WithoutTrailingSeparator("D:\\temp\\\\").GetText(), "D:\\temp\\");
    EXPECT_STREQ(StartupSequence::WithoutTrailingSeparator("/tmp/x/").GetText(), "/tmp/x");
    EXPECT_TRUE(StartupSequence::IsExitOnlyScript("exit\n", 3));
    EXPECT_FALSE(StartupSequence::IsExitOnlyScript("exit\n", 2));
    EXPECT_FALSE(StartupSequence::IsExitOnlyScript("load x\nexit\n", 0));
}

TEST_F(StartupSequenceTest, SafeModeDefaultsReadNothingAndWriteTheWizardFolders)
{
    User("Temp Path", "/stored/temp");
    User("GL Theme", "Dark");
    request.safeMode = true;
    hooks.wizardData = Folder("safe-data");
    hooks.wizardTemp = Folder("safe-temp");
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    EXPECT_TRUE(SettingsReadDisabled);
    EXPECT_FALSE(FolderReadDisabled);
    EXPECT_FALSE(SettingsWriteDisabled);
    EXPECT_TRUE(hooks.Called("wizard both pages"));
    EXPECT_STREQ(hooks.proposed.tempFolder.GetText(), "/stored/temp");  // folders are still read
    EXPECT_STREQ(state.glThemeFolder.GetText(), (Folder("safe-data") + "/Themes/GL/Default/").GetText());
    EXPECT_STREQ(state.tempFolder.GetText(), Folder("safe-temp").GetText());
    EXPECT_TRUE(state.skipZivoToolkitFile);
    EXPECT_FALSE(state.languageStepOn);
    SettingsReadDisabled = false;
    EXPECT_EQ(Stored("Temp Path"), wxString::FromUTF8(Folder("safe-temp").GetText()));
}

TEST_F(StartupSequenceTest, SafeModeWithoutSavingWritesNothing)
{
    request.safeMode = true;
    hooks.safeMode.saveSettings = false;
    hooks.wizardTemp = "/never/stored";
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    SettingsReadDisabled = false;
    EXPECT_EQ(Stored("Temp Path"), "<none>");
}

struct EndCase {
    const char* name;
    int32_t mode;
    const char* script;
    const char* stopAddress;
    int32_t stopAnswer;
    bool cancelSafeMode;
    bool cancelWizard;
    StartupEnd end;
    int32_t exitCode;
};

class StartupEnds : public StartupSequenceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StartupEnds, EndsEarlyWithoutTheKernel)
{
    const EndCase& c = GetParam();
    User("Temp Path", "/t");
    request.mode = c.mode;
    request.startupScript = c.script;
    request.stopServerAddress = c.stopAddress;
    request.safeMode = c.cancelSafeMode || c.cancelWizard;
    request.silent = true;
    hooks.stopAnswer = c.stopAnswer;
    hooks.cancelSafeMode = c.cancelSafeMode;
    hooks.cancelWizard = c.cancelWizard;
    EXPECT_EQ(Run(), c.end);
    EXPECT_EQ(state.exitCode, c.exitCode);
    EXPECT_FALSE(hooks.Called("kernel"));
    EXPECT_FALSE(hooks.Called("splash"));
    for (const auto& call : hooks.calls) EXPECT_NE(call.rfind("message", 0), 0u) << call;  // silent
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupEnds,
    ::testing::Values(EndCase{"exit_only", 3, "exit\n", "", 0, false, false, StartupEnd::ExitOnlyScript, 0},
                      EndCase{"stop_sent", 0, "", "10.0.0.1", 0, false, false, StartupEnd::StopSignalSent, 0},
                      EndCase{"stop_unreachable", 0, "", "10.0.0.1", 1, false, false, StartupEnd::StopSignalSent, 1},
                      EndCase{"stop_refused", 3, "", "10.0.0.1", 2, false, false, StartupEnd::StopSignalSent, 1},
                      EndCase{"safe_mode_cancelled", 3, "", "", 0, true, false, StartupEnd::SafeModeCancelled, -1},
                      EndCase{"wizard_cancelled", 3, "", "", 0, false, true, StartupEnd::WizardCancelled, -1},
                      EndCase{"installed", 5, "", "", 0, false, false, StartupEnd::Installed, -1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(StartupSequenceTest, ConsoleModeHasNoSplashNoFirstRunAndNoLocale)
{
    request.mode = 0;
    Touch(request.installFolder + "/InstallData");
    request.dataFolderOverride = Folder("no-such-folder");
    request.tempFolderOverride = Folder("given-temp") + "/";
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    EXPECT_FALSE(hooks.Called("splash"));
    EXPECT_FALSE(hooks.Called("wizard both pages"));
    EXPECT_FALSE(state.fontsCreated);
    EXPECT_FALSE(state.languageStepOn);
    // The marker stays for the next windowed start.
    EXPECT_TRUE(FileExists((request.installFolder + "/InstallData").GetText()));
    // A missing "-data" folder is ignored; "-temp" loses one separator.
    EXPECT_STREQ(state.dataFolder.GetText(), state.applicationFolder.GetText());
    EXPECT_STREQ(state.tempFolder.GetText(), Folder("given-temp").GetText());
    EXPECT_TRUE(FolderExists(Folder("given-temp").GetText()));
    EXPECT_TRUE(hooks.Called("window Mireo Studio"));
}

TEST_F(StartupSequenceTest, MaterialLabExitAndTranslationsSwitchedOff)
{
    User("Temp Path", "/t");
    User("Translations", "0");
    request.mode = 2;
    request.exitRequested = true;
    request.startupScript = "exit\n";
    EXPECT_EQ(Run(), StartupEnd::MainWindow);
    EXPECT_TRUE(state.exitAfterMaterialLab);
    EXPECT_FALSE(state.languageStepOn);
    EXPECT_TRUE(hooks.Called("window Mireo Material Lab"));
}

}  // namespace
}  // namespace mireo
