#pragma once
// The settings store: two toolkit file configurations for the application
// "Mireo Render" of the vendor "Tarsel". The user configuration takes every
// write and the first try of every read; the shared one layers the user's
// file over the machine-wide file (read only) for the second try. So a user
// value wins and machine-wide values fill the gaps.
//
// Values go to disk as each write happens (the file is written beside and
// replaced when complete). The safe-mode flags switch reads and writes off.

#include <cstdint>

#include <wx/string.h>

class wxFileConfig;

namespace mireo {

// Safe-mode flags, false at program start; set by the start-up sequence.
inline bool SettingsReadDisabled = false;
inline bool SettingsWriteDisabled = false;
// Used in place of SettingsReadDisabled while the stored folders are read.
inline bool FolderReadDisabled = false;

class AppConfig {
public:
    AppConfig() = default;
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;
    ~AppConfig();

    // Reads: false (out untouched) when reads are disabled or neither
    // configuration has the key. Keys are '/'-separated paths.
    bool Read(const wxString& key, wxString& out) const;
    bool ReadInt(const wxString& key, int32_t& out) const;
    bool ReadLong(const wxString& key, long& out) const;
    // Any non-zero stored integer is true.
    bool ReadBool(const wxString& key, bool& out) const;
    // Stored as text; rounded to float.
    bool ReadFloat(const wxString& key, float& out) const;

    // Writes to the user configuration; false when writes are disabled or
    // the file could not be written.
    bool Write(const wxString& key, const wxString& value);
    bool Write(const wxString& key, long value);

    // After an installation: "Application Path", "Version" (text) and
    // "Revision" (integer) of the render core.
    void SaveInstallInfo(const wxString& applicationFolder);

    bool IsOpen() const { return user_ != nullptr; }

    // Where the two files lie: the user's configuration folder
    // ($XDG_CONFIG_HOME or ~/.config) and /etc/xdg, each + "/Tarsel/Mireo
    // Render.conf". Tests and installers may point them elsewhere; an empty
    // text puts the default back.
    static void SetLocations(const wxString& userFile, const wxString& machineFile);
    static wxString UserFile();
    static wxString MachineFile();

private:
    friend void OpenSettingsStore(AppConfig& store);
    friend void DestroySettingsStore(AppConfig& store);

    template <typename Value>
    bool ReadValue(const wxString& key, Value& out) const;

    wxFileConfig* user_ = nullptr;
    wxFileConfig* shared_ = nullptr;
};

// Builds the two configurations (user first). A missing machine-wide file is
// no error. Opening an open store reopens it.
void OpenSettingsStore(AppConfig& store);
// Destroys the shared configuration, then the user configuration.
void DestroySettingsStore(AppConfig& store);

}  // namespace mireo
