#include "app/startup/InstalledLibraries.h"

#include <gtest/gtest.h>

#include "app/startup/LibraryRegistration.h"
#include "tests/app/SettingsFixture.h"

namespace mireo {
namespace {

class InstalledLibrariesTest : public SettingsFixture {
protected:
    void Installation(const char* platform, int i, const char* id, const char* release, const char* plugin)
    {
        const wxString prefix = wxString::Format("Platforms/%s/Installation %d/", platform, i);
        if (id) User(prefix + "Id", id);
        if (release) User(prefix + "PlatformRelease", release);
        if (plugin) User(prefix + "PluginVersion", plugin);
    }
};

TEST_F(InstalledLibrariesTest, LibraryListSkipsUnnamedEntriesAndKeepsVersionsAligned)
{
    User("Libraries/Libraries", "4");
    User("Libraries/Library 0/Name", "Metals");
    User("Libraries/Library 0/Version", "1.2");
    User("Libraries/Library 1/Version", "9.9");  // no name
    User("Libraries/Library 2/Name", "Woods");   // no version
    User("Libraries/Library 3/Name", "metals");
    User("Libraries/Library 3/Version", "3.0");
    StringArray names, versions;
    Settings::ReadLibraryList(names, &versions);
    ASSERT_EQ(names.Count(), 3u);
    ASSERT_EQ(versions.Count(), 3u);
    EXPECT_STREQ(names[1].GetText(), "Woods");
    EXPECT_STREQ(versions[1].GetText(), "");
    uint32_t index = 0;
    // Letter case matters.
    EXPECT_STREQ(Settings::FindLibraryVersion("metals", &index).GetText(), "3.0");
    EXPECT_EQ(index, 2u);
    EXPECT_STREQ(Settings::FindLibraryVersion("Glass", &index).GetText(), "");
    EXPECT_EQ(index, 0xFFFFFFFFu);

    SettingsReadDisabled = true;
    Settings::ReadLibraryList(names, &versions);
    EXPECT_EQ(names.Count(), 0u);
    EXPECT_EQ(versions.Count(), 0u);
}

TEST_F(InstalledLibrariesTest, FirstOfTwoEqualNamesAndMachineWideEntries)
{
    Machine("Libraries/Libraries", "2");
    Machine("Libraries/Library 0/Name", "Metals");
    Machine("Libraries/Library 0/Version", "1.0");
    Machine("Libraries/Library 1/Name", "Metals");
    Machine("Libraries/Library 1/Version", "2.0");
    EXPECT_STREQ(Settings::FindLibraryVersion("Metals", nullptr).GetText(), "1.0");
    User("Libraries/Library 0/Version", "1.5");
    EXPECT_STREQ(Settings::FindLibraryVersion("Metals", nullptr).GetText(), "1.5");
}

TEST_F(InstalledLibrariesTest, PlatformInstallationsEndAtTheFirstMissingId)
{
    Installation("Host", 0, "a", "2024", "1.0");
    Installation("Host", 1, "b", nullptr, "1.1");  // incomplete: skipped, walk goes on
    Installation("Host", 2, "c", "2025", "1.2");
    Installation("Host", 4, "e", "2026", "1.4");  // after the gap at 3: never read
    StringArray versions;
    Settings::ReadPluginVersions(versions, "Host");
    ASSERT_EQ(versions.Count(), 2u);
    EXPECT_STREQ(versions[0].GetText(), "1.0");
    EXPECT_STREQ(versions[1].GetText(), "1.2");

    User("Platforms/Host/Installation 2/Libraries/Library 0/Name", "Other");
    User("Platforms/Host/Installation 2/Libraries/Library 0/Version", "0.1");
    User("Platforms/Host/Installation 2/Libraries/Library 1/Name", "Metals");
    User("Platforms/Host/Installation 2/Libraries/Library 1/Version", "5.0");
    Settings::ReadPlatformLibraryVersions(versions, "Host", "Metals");
    ASSERT_EQ(versions.Count(), 2u);
    EXPECT_STREQ(versions[0].GetText(), "");
    EXPECT_STREQ(versions[1].GetText(), "5.0");

    SettingsReadDisabled = true;
    Settings::ReadPluginVersions(versions, "Host");
    EXPECT_EQ(versions.Count(), 0u);
}

TEST_F(InstalledLibrariesTest, RegisteringBehindAnUnnamedEntryRewritesTheRightIndex)
{
    User("Libraries/Libraries", "2");
    User("Libraries/Library 1/Name", "Woods");
    User("Libraries/Library 1/Version", "2.0");
    EXPECT_TRUE(RegisterLibrary("Woods", "2.5", "Tarsel"));
    AppConfig store;
    OpenSettingsStore(store);
    wxString value;
    ASSERT_TRUE(store.Read("Libraries/Library 1/Version", value));
    EXPECT_EQ(value, "2.5");
    EXPECT_FALSE(store.Read("Libraries/Library 0/Name", value));
    long count = 0;
    ASSERT_TRUE(store.ReadLong("Libraries/Libraries", count));
    EXPECT_EQ(count, 2);
}

TEST_F(InstalledLibrariesTest, RegisteringLibraries)
{
    EXPECT_TRUE(RegisterLibrary("Metals", "1.0", "Tarsel"));
    EXPECT_TRUE(RegisterLibrary("Woods", "2.0", "Tarsel"));
    EXPECT_TRUE(RegisterLibrary("Metals", "1.1", "Tarsel"));  // rewritten in place
    StringArray names, versions;
    Settings::ReadLibraryList(names, &versions);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_STREQ(versions[0].GetText(), "1.1");

    SettingsWriteDisabled = true;
    EXPECT_FALSE(RegisterLibrary("Glass", "1", "x"));
    SettingsWriteDisabled = false;
    EXPECT_STREQ(Settings::FindLibraryVersion("Glass", nullptr).GetText(), "");

    Installation("Host", 0, "a", "2024", "1.0");
    EXPECT_FALSE(RegisterPlatformLibrary("Host", "zz", "Metals", "1", "x"));
    EXPECT_TRUE(RegisterPlatformLibrary("Host", "a", "Metals", "1", "x"));
    EXPECT_TRUE(RegisterPlatformLibrary("Host", "a", "Woods", "2", "x"));
    StringArray platformVersions;
    Settings::ReadPlatformLibraryVersions(platformVersions, "Host", "Woods");
    ASSERT_EQ(platformVersions.Count(), 1u);
    EXPECT_STREQ(platformVersions[0].GetText(), "2");
}

}  // namespace
}  // namespace mireo
