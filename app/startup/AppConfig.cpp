#include "app/startup/AppConfig.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include "core/foundation/FileSystem.h"
#include "kernel/KernelStartup.h"

namespace mireo {

namespace {

const wxString kApplicationName = "Mireo Render";
const wxString kVendorName = "Tarsel";

wxString& UserFileOverride()
{
    static wxString file;
    return file;
}

wxString& MachineFileOverride()
{
    static wxString file;
    return file;
}

// The toolkit's base services that the configuration classes use; a
// windowed program has them from its application object already.
void EnsureToolkitBase()
{
    static const bool ready = wxAppConsole::GetInstance() != nullptr || wxInitialize();
    (void)ready;
}

wxFileConfig* MakeConfiguration(const wxString& localFile, const wxString& globalFile)
{
    long style = wxCONFIG_USE_LOCAL_FILE;
    if (!globalFile.empty()) {
        style |= wxCONFIG_USE_GLOBAL_FILE;
    }
    auto* config = new wxFileConfig(kApplicationName, kVendorName, localFile, globalFile, style);
    // Stored texts are taken as they stand: no environment expansion.
    config->SetExpandEnvVars(false);
    return config;
}

}  // namespace

AppConfig::~AppConfig()
{
    DestroySettingsStore(*this);
}

void AppConfig::SetLocations(const wxString& userFile, const wxString& machineFile)
{
    UserFileOverride() = userFile;
    MachineFileOverride() = machineFile;
}

wxString AppConfig::UserFile()
{
    if (!UserFileOverride().empty()) {
        return UserFileOverride();
    }
    wxString folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        folder = wxString::FromUTF8(xdg);
    } else {
        const char* home = std::getenv("HOME");
        folder = wxString::FromUTF8(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/" + kVendorName + "/" + kApplicationName + ".conf";
}

wxString AppConfig::MachineFile()
{
    if (!MachineFileOverride().empty()) {
        return MachineFileOverride();
    }
    return "/etc/xdg/" + kVendorName + "/" + kApplicationName + ".conf";
}

void OpenSettingsStore(AppConfig& store)
{
    DestroySettingsStore(store);
    EnsureToolkitBase();
    const wxString userFile = AppConfig::UserFile();
    store.user_ = MakeConfiguration(userFile, wxString());
    store.shared_ = MakeConfiguration(userFile, AppConfig::MachineFile());
}

void DestroySettingsStore(AppConfig& store)
{
    delete store.shared_;
    store.shared_ = nullptr;
    delete store.user_;
    store.user_ = nullptr;
}

template <typename Value>
bool AppConfig::ReadValue(const wxString& key, Value& out) const
{
    if (SettingsReadDisabled || user_ == nullptr) {
        return false;
    }
    Value value{};
    if (user_->Read(key, &value) || shared_->Read(key, &value)) {
        out = value;
        return true;
    }
    return false;
}

bool AppConfig::Read(const wxString& key, wxString& out) const
{
    return ReadValue(key, out);
}

bool AppConfig::ReadLong(const wxString& key, long& out) const
{
    return ReadValue(key, out);
}

bool AppConfig::ReadInt(const wxString& key, int32_t& out) const
{
    long value = 0;
    if (!ReadLong(key, value)) {
        return false;
    }
    out = int32_t(value);
    return true;
}

bool AppConfig::ReadBool(const wxString& key, bool& out) const
{
    long value = 0;
    if (!ReadLong(key, value)) {
        return false;
    }
    out = value != 0;
    return true;
}

bool AppConfig::ReadFloat(const wxString& key, float& out) const
{
    double value = 0.0;
    if (!ReadValue(key, value)) {
        return false;
    }
    out = float(value);
    return true;
}

namespace {

// Makes the folder of the user file and writes the file (beside, then
// replacing the old one).
bool FlushUser(wxFileConfig& config)
{
    const String file(AppConfig::UserFile().utf8_str().data());
    const String folder = FolderOfPath(file, false);
    if (!folder.IsEmpty() && !FolderExists(folder.GetText())) {
        CreateFolder(folder.GetText(), true);
    }
    return config.Flush();
}

}  // namespace

bool AppConfig::Write(const wxString& key, const wxString& value)
{
    if (SettingsWriteDisabled || user_ == nullptr) {
        return false;
    }
    return user_->Write(key, value) && FlushUser(*user_);
}

bool AppConfig::Write(const wxString& key, long value)
{
    if (SettingsWriteDisabled || user_ == nullptr) {
        return false;
    }
    return user_->Write(key, value) && FlushUser(*user_);
}

void AppConfig::SaveInstallInfo(const wxString& applicationFolder)
{
    Write("Application Path", applicationFolder);
    Write("Version", wxString::FromUTF8(KernelStartup::GetLibraryVersion().GetText()));
    Write("Revision", long(KernelStartup::GetBuildNumber()));
}

}  // namespace mireo
