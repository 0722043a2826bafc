#include "app/startup/InstalledLibraries.h"

#include "app/startup/AppConfig.h"

namespace mireo {

namespace Settings {

namespace {

String ToUtf8(const wxString& text)
{
    return String(text.utf8_str().data());
}

wxString Installation(const String& platform, uint32_t i)
{
    return wxString::Format("Platforms/%s/Installation %u/", wxString::FromUTF8(platform.GetText()), i);
}

// Calls visit(index, prefix) for each complete installation of the platform.
template <typename Visit>
void ForEachInstallation(const AppConfig& store, const String& platform, Visit visit)
{
    for (uint32_t i = 0; i < kMaxRecordIndex; ++i) {
        const wxString prefix = Installation(platform, i);
        wxString value;
        if (!store.Read(prefix + "Id", value)) {
            return;
        }
        if (store.Read(prefix + "PlatformRelease", value) && store.Read(prefix + "PluginVersion", value)) {
            visit(prefix, value);
        }
    }
}

}  // namespace

void ReadLibraryList(StringArray& names, StringArray* versions)
{
    names.SetCount(0);
    if (versions != nullptr) {
        versions->SetCount(0);
    }
    AppConfig store;
    OpenSettingsStore(store);
    long count = 0;
    if (!store.ReadLong("Libraries/Libraries", count)) {
        return;
    }
    // The count is taken as unsigned; absurd ones are capped.
    uint32_t n = uint32_t(count);
    if (n > kMaxRecordIndex) {
        n = kMaxRecordIndex;
    }
    for (uint32_t i = 0; i < n; ++i) {
        wxString name;
        if (!store.Read(wxString::Format("Libraries/Library %u/Name", i), name)) {
            continue;
        }
        names.Append(ToUtf8(name));
        if (versions != nullptr) {
            wxString version;
            store.Read(wxString::Format("Libraries/Library %u/Version", i), version);
            versions->Append(ToUtf8(version));
        }
    }
}

String FindLibraryVersion(const String& name, uint32_t* index)
{
    StringArray names, versions;
    ReadLibraryList(names, &versions);
    for (uint32_t i = 0; i < names.Count(); ++i) {
        if (names[i].EqualsCaseSensitive(name)) {
            if (index != nullptr) *index = i;
            return versions[i];
        }
    }
    if (index != nullptr) *index = 0xFFFFFFFFu;
    return String();
}

void ReadPluginVersions(StringArray& versions, const String& platform)
{
    versions.SetCount(0);
    AppConfig store;
    OpenSettingsStore(store);
    ForEachInstallation(store, platform,
                        [&](const wxString&, const wxString& pluginVersion) { versions.Append(ToUtf8(pluginVersion)); });
}

void ReadPlatformLibraryVersions(StringArray& versions, const String& platform, const String& library)
{
    versions.SetCount(0);
    AppConfig store;
    OpenSettingsStore(store);
    ForEachInstallation(store, platform, [&](const wxString& prefix, const wxString&) {
        String found;
        for (uint32_t j = 0; j < kMaxRecordIndex; ++j) {
            wxString name, version;
            const wxString entry = prefix + wxString::Format("Libraries/Library %u/", j);
            if (!store.Read(entry + "Name", name) || !store.Read(entry + "Version", version)) {
                break;
            }
            if (ToUtf8(name).EqualsCaseSensitive(library)) {
                found = ToUtf8(version);
                break;
            }
        }
        versions.Append(found);
    });
}

}  // namespace Settings

}  // namespace mireo
