#pragma once
// A settings store in a fresh temporary folder: a user file and a
// machine-wide file that the test fills, and the safe-mode flags cleared.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/fileconf.h>
#include <wx/init.h>

#include "app/startup/AppConfig.h"
#include "core/foundation/FileSystem.h"

namespace mireo {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        static wxInitializer toolkit;
        char pattern[] = "/tmp/mireo-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        AppConfig::SetLocations(wxString::FromUTF8(folder_ + "/user/Mireo Render.conf"),
                                wxString::FromUTF8(folder_ + "/machine.conf"));
        SettingsReadDisabled = SettingsWriteDisabled = FolderReadDisabled = false;
    }
    void TearDown() override
    {
        AppConfig::SetLocations(wxString(), wxString());
        SettingsReadDisabled = SettingsWriteDisabled = FolderReadDisabled = false;
        RemoveFolder(folder_.c_str(), true);
    }
    // Writes values into the machine-wide file.
    void Machine(const wxString& key, const wxString& value)
    {
        wxFileConfig machine("Mireo Render", "Tarsel", AppConfig::MachineFile(), wxString(), wxCONFIG_USE_LOCAL_FILE);
        machine.Write(key, value);
        machine.Flush();
    }
    void User(const wxString& key, const wxString& value)
    {
        AppConfig store;
        OpenSettingsStore(store);
        ASSERT_TRUE(store.Write(key, value)) << key;
    }

    std::string folder_;
};

}  // namespace mireo
