#include "app/startup/AppConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/startup/ApplicationFolder.h"
#include "kernel/KernelStartup.h"
#include "tests/app/SettingsFixture.h"

namespace mireo {
namespace {

using AppConfigTest = SettingsFixture;

TEST_F(AppConfigTest, UserValuesWinAndMachineValuesFillGaps)
{
    Machine("Temp Path", "/machine/temp");
    Machine("Settings/Both", "machine");
    User("Settings/Both", "user");
    AppConfig store;
    OpenSettingsStore(store);
    wxString value;
    ASSERT_TRUE(store.Read("Temp Path", value));
    EXPECT_EQ(value, "/machine/temp");
    ASSERT_TRUE(store.Read("Settings/Both", value));
    EXPECT_EQ(value, "user");
    EXPECT_FALSE(store.Read("Missing", value));
    EXPECT_EQ(value, "user");  // untouched
}

TEST_F(AppConfigTest, TypedReadsKeepTheDefaultOnMissingOrBadValues)
{
    User("Number", "42");
    User("Zero", "0");
    User("Real", "0.25");
    User("Text", "not a number");
    AppConfig store;
    OpenSettingsStore(store);
    int32_t number = -1;
    EXPECT_TRUE(store.ReadInt("Number", number));
    EXPECT_EQ(number, 42);
    long wide = 7;
    EXPECT_FALSE(store.ReadLong("Text", wide));
    EXPECT_EQ(wide, 7);
    bool flag = true;
    EXPECT_TRUE(store.ReadBool("Zero", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(store.ReadBool("Number", flag));
    EXPECT_TRUE(flag);
    float real = 0.0f;
    EXPECT_TRUE(store.ReadFloat("Real", real));
    EXPECT_EQ(real, 0.25f);
    int32_t untouched = 5;
    EXPECT_FALSE(store.ReadInt("Missing/Key", untouched));
    EXPECT_EQ(untouched, 5);
}

TEST_F(AppConfigTest, SafeModeSwitchesReadsAndWritesOff)
{
    User("Temp Path", "/stored");
    AppConfig store;
    OpenSettingsStore(store);
    SettingsReadDisabled = true;
    wxString value = "default";
    int32_t number = 3;
    EXPECT_FALSE(store.Read("Temp Path", value));
    EXPECT_FALSE(store.ReadInt("Temp Path", number));
    EXPECT_EQ(value, "default");
    EXPECT_EQ(number, 3);
    SettingsReadDisabled = false;

    SettingsWriteDisabled = true;
    EXPECT_FALSE(store.Write("Temp Path", wxString("/changed")));
    store.SaveInstallInfo("/opt/mireo");
    SettingsWriteDisabled = false;
    AppConfig reopened;
    OpenSettingsStore(reopened);
    ASSERT_TRUE(reopened.Read("Temp Path", value));
    EXPECT_EQ(value, "/stored");
    EXPECT_FALSE(reopened.Read("Application Path", value));
}

TEST_F(AppConfigTest, InstallInfoRecordsFolderVersionAndRevision)
{
    {
        AppConfig store;
        OpenSettingsStore(store);
        store.SaveInstallInfo("/opt/mireo studio");
    }
    AppConfig store;
    OpenSettingsStore(store);
    wxString text;
    ASSERT_TRUE(store.Read("Application Path", text));
    EXPECT_EQ(text, "/opt/mireo studio");
    ASSERT_TRUE(store.Read("Version", text));
    EXPECT_EQ(text, wxString::FromUTF8(KernelStartup::GetLibraryVersion().GetText()));
    long revision = -1;
    ASSERT_TRUE(store.ReadLong("Revision", revision));
    EXPECT_EQ(revision, long(KernelStartup::GetBuildNumber()));
}

TEST_F(AppConfigTest, UnreadableFilesGiveDefaults)
{
    // A folder where the user file should be: nothing can be read or written.
    CreateFolder((folder_ + "/user/Mireo Render.conf").c_str(), true);
    AppConfig store;
    OpenSettingsStore(store);
    wxString value = "kept";
    EXPECT_FALSE(store.Read("Temp Path", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(store.Write("Temp Path", wxString("/x")));
}

class ApplicationFolderTest : public SettingsFixture {};

TEST_F(ApplicationFolderTest, VariableAbsolutePathCurrentFolderAndSearchPath)
{
    const std::string bin = folder_ + "/bin";
    CreateFolder(bin.c_str(), true);
    FILE* file = OpenFile((bin + "/studio.exe").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    file = OpenFile((bin + "/studio-tool").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    setenv("MIREO_TEST_DIR", "/render/folder/", 1);
    EXPECT_EQ(FindApplicationFolder("studio", "", "MIREO_TEST_DIR"), "/render/folder/");
    setenv("MIREO_TEST_DIR", "", 1);
    EXPECT_EQ(FindApplicationFolder("/apps/studio/studio", "", "MIREO_TEST_DIR"), "/apps/studio");
    EXPECT_EQ(FindApplicationFolder("C:\\Apps\\Studio\\studio.exe", "", ""), "C:\\Apps\\Studio");
    unsetenv("MIREO_TEST_DIR");
    // Without extension: the ".exe" beside it counts.
    EXPECT_EQ(FindApplicationFolder("studio", wxString::FromUTF8(bin), ""), wxString::FromUTF8(bin));

    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
    EXPECT_EQ(FindApplicationFolder("studio-tool", "", ""), wxString::FromUTF8(bin));
    EXPECT_EQ(FindApplicationFolder("no-such-program", "", ""), "");
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace mireo
