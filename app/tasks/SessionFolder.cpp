#include "app/tasks/SessionFolder.h"

#include <cstdio>
#include <ctime>

#include "core/foundation/FileSystem.h"
#include "core/foundation/PrivateFolder.h"
#include "core/runtime/KernelSettings.h"

namespace mireo {

namespace {

String sessionFolder;

String NumberedSessionName(const String& temporaryFolder, uint32_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/Session_%08u", number);
    return String::ConcatText(temporaryFolder, name);
}

// The numbered folder made now, or empty when none could be made.
String MakeNumberedFolder(const String& temporaryFolder)
{
    for (uint32_t n = 0; n < 0xFFFFFFFFu; ++n) {
        const String name = NumberedSessionName(temporaryFolder, n);
        if (CreatePrivateFolder(name.GetText())) {
            return name;
        }
        if (!FileExists(name.GetText())) {
            return String();  // the name is free, the folder still failed
        }
    }
    return String();
}

// The fixed fallback "/Session" when it is free or this user's own;
// otherwise a private folder of its own in the system's temporary folder.
String FallbackFolder(const String& temporaryFolder)
{
    const String fallback = String::ConcatText(temporaryFolder, "/Session");
    if (IsOwnFolder(fallback.GetText()) || CreatePrivateFolder(fallback.GetText())) {
        return fallback;
    }
    if (!FileExists(fallback.GetText())) {
        return fallback;  // the subfolders will make it with its parents
    }
    const String folder = CreatePrivateTemporaryFolder("Mireo-Session-");
    return folder.IsEmpty() ? fallback : folder;
}

void MoveKept(const String& session, const String& parent, const char* name)
{
    MoveFileReplacing(String::ConcatText(session, name).GetText(), String::ConcatText(parent, name).GetText());
}

}  // namespace

String FindReusableSessionFolder(const String& temporaryFolder, int32_t hours)
{
    const int64_t now = int64_t(std::time(nullptr));
    const int64_t age = int64_t(hours) * 3600;
    for (const String& name : ListFolder(temporaryFolder.GetText(), "Session_*", false, true)) {
        const String path = String::ConcatText(temporaryFolder, "/") + name;
        // Never another user's folder, nor a link to somewhere else.
        if (!IsOwnFolder(path.GetText())) {
            continue;
        }
        const String marker = String::ConcatText(path, "/delete.me");
        if (!FileExists(marker.GetText())) {
            continue;
        }
        const int64_t written = int64_t(GetFileModificationTime(marker));
        if (written < now && now - written > age && DeleteFileAt(marker.GetText())) {
            return path;
        }
    }
    return String();
}

void CreateSessionFolder(const String& temporaryFolder, int32_t hours)
{
    if (!sessionFolder.IsEmpty()) {
        return;
    }
    String candidate;
    if (hours != -1) {
        candidate = FindReusableSessionFolder(temporaryFolder, hours);
    }
    if (candidate.IsEmpty()) {
        if (FolderExists(temporaryFolder.GetText()) || CreateFolder(temporaryFolder.GetText(), true) ||
            FolderExists(temporaryFolder.GetText())) {
            candidate = MakeNumberedFolder(temporaryFolder);
        }
        if (candidate.IsEmpty()) {
            candidate = FallbackFolder(temporaryFolder);
        }
    }
    UseSessionFolder(candidate);
}

void AdoptSessionFolder(const String& folder)
{
    DeleteFileAt(String::ConcatText(folder, "/delete.me").GetText());
    UseSessionFolder(folder);
}

void UseSessionFolder(const String& folder)
{
    for (const char* sub : {"/Download", "/Upload"}) {
        const String path = String::ConcatText(folder, sub);
        if (!FolderExists(path.GetText())) {
            CreateFolder(path.GetText(), true);
        }
    }
    sessionFolder = folder;
    SetSessionFolder(String(folder));
}

String GetAppSessionFolder()
{
    return sessionFolder;
}

void CloseSessionFolder()
{
    if (sessionFolder.IsEmpty()) {
        return;
    }
    const String parent = FolderOfPath(sessionFolder, false);
    // Without a parent folder the kept images would land in the root.
    if (!parent.IsEmpty()) {
        char slot[32];
        std::snprintf(slot, sizeof slot, "/slot%u.img.mireo", 0u);
        MoveKept(sessionFolder, parent, slot);
        std::snprintf(slot, sizeof slot, "/slot%u.png", 0u);
        MoveKept(sessionFolder, parent, slot);
        MoveKept(sessionFolder, parent, "/temp.img.mireo");
        MoveKept(sessionFolder, parent, "/temp.png");
    }
    RemoveFolder(sessionFolder.GetText(), true);
    sessionFolder = String();
    SetSessionFolder(String());
}

}  // namespace mireo
