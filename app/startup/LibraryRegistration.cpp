#include "app/startup/LibraryRegistration.h"

#include "app/startup/AppConfig.h"
#include "app/startup/InstalledLibraries.h"

namespace mireo {

namespace {

wxString Wide(const String& text)
{
    return wxString::FromUTF8(text.GetText());
}

}  // namespace

bool RegisterLibrary(const String& name, const String& version, const String& author)
{
    AppConfig store;
    OpenSettingsStore(store);

    // The entry is found by its index in the store: the read list skips
    // unnamed entries, so its positions are not indexes.
    long count = 0;
    if (!store.ReadLong("Libraries/Libraries", count) || count < 0) {
        count = 0;
    }
    uint32_t index = uint32_t(count);
    bool found = false;
    const uint32_t limit = count > long(Settings::kMaxRecordIndex) ? Settings::kMaxRecordIndex : uint32_t(count);
    for (uint32_t i = 0; i < limit && !found; ++i) {
        wxString stored;
        if (store.Read(wxString::Format("Libraries/Library %u/Name", i), stored) &&
            String(stored.utf8_str().data()).EqualsCaseSensitive(name)) {
            index = i;
            found = true;
        }
    }
    const wxString entry = wxString::Format("Libraries/Library %u/", index);
    const bool wroteName = store.Write(entry + "Name", Wide(name));
    const bool wroteVersion = store.Write(entry + "Version", Wide(version));
    const bool wroteAuthor = store.Write(entry + "Author", Wide(author));
    bool ok = wroteName && wroteVersion && wroteAuthor;
    if (!found && (wroteName || wroteVersion || wroteAuthor)) {
        ok = store.Write("Libraries/Libraries", long(index) + 1) && ok;
    }
    return ok;
}

bool RegisterPlatformLibrary(const String& platform, const String& installationId, const String& library,
                             const String& version, const String& author)
{
    AppConfig store;
    OpenSettingsStore(store);
    for (uint32_t i = 0; i < Settings::kMaxRecordIndex; ++i) {
        const wxString prefix = wxString::Format("Platforms/%s/Installation %u/", Wide(platform), i);
        wxString id, value;
        if (!store.Read(prefix + "Id", id)) {
            return false;
        }
        if (!store.Read(prefix + "PlatformRelease", value) || !store.Read(prefix + "PluginVersion", value) ||
            !String(id.utf8_str().data()).EqualsCaseSensitive(installationId)) {
            continue;
        }
        uint32_t slot = 0;
        for (uint32_t j = 0; j < Settings::kMaxRecordIndex - 1; ++j) {
            const wxString entry = prefix + wxString::Format("Libraries/Library %u/", j);
            wxString name, stored;
            const bool complete = store.Read(entry + "Name", name) && store.Read(entry + "Version", stored);
            if (!complete || String(name.utf8_str().data()).EqualsCaseSensitive(library)) {
                slot = j;
                break;
            }
        }
        const wxString entry = prefix + wxString::Format("Libraries/Library %u/", slot);
        store.Write(entry + "Name", Wide(library));
        store.Write(entry + "Version", Wide(version));
        store.Write(entry + "Author", Wide(author));
        return true;
    }
    return false;
}

}  // namespace mireo
