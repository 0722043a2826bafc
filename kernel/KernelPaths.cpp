// Folder macros and the resolution of stored file paths.

#include <cstring>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/RepositoryList.h"

namespace mireo {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The position of the first separator at or after from, or kNone.
uint32_t NextSeparator(const String& text, uint32_t from)
{
    const uint32_t length = text.Length();
    for (uint32_t i = from; i < length; ++i) {
        if (IsSeparator(text[i])) {
            return i;
        }
    }
    return String::kNone;
}

// The folder followed by the text from position first of the path.
String FolderAndRest(const String& folder, const String& path, uint32_t first)
{
    return String::Concat(folder, path.Substring(first, String::kNone));
}

// Walks both texts one component at a time while their components agree
// (the separators themselves are not compared); answers where they part.
uint32_t CommonComponentEnd(const String& sceneFolder, const String& path)
{
    uint32_t position = 0;
    for (;;) {
        const uint32_t inFolder = NextSeparator(sceneFolder, position);
        const uint32_t inPath = NextSeparator(path, position);
        if (inFolder == String::kNone || inPath == String::kNone || inFolder != inPath ||
            std::memcmp(sceneFolder.GetText() + position, path.GetText() + position, inFolder - position) != 0) {
            return position;
        }
        position = inFolder + 1;
    }
}

// The candidate that rebases the path from the folder the scene was written
// in onto the current file folder.
String RebaseFromSceneFolder(const String& sceneFolder, const String& path)
{
    const uint32_t stop = CommonComponentEnd(sceneFolder, path);
    String candidate(GetCurrentFileFolder());
    const uint32_t length = sceneFolder.Length();
    for (uint32_t i = stop; i < length; ++i) {
        if (IsSeparator(sceneFolder[i])) {
            candidate.AppendText("../");
        }
    }
    return FolderAndRest(candidate, path, stop);
}

}  // namespace

String Kernel::ExpandPathMacros(const String& path)
{
    if (path[0] != '$') {
        return path;
    }
    if (path.StartsWith("$$")) {
        return FolderAndRest(GetDataFolder(), path, 2);
    }
    if (path.StartsWith("$DATA$")) {
        return FolderAndRest(GetDataFolder(), path, 6);
    }
    if (path.StartsWith("$TEMP$")) {
        return FolderAndRest(GetSessionFolder(), path, 6);
    }
    return path;
}

String Kernel::ResolveFilePath(const String& path)
{
    // An empty path names no file (the folders alone would otherwise answer).
    const uint32_t length = path.Length();
    if (length == 0) {
        return String();
    }
    const uint32_t lastSlash = path.FindChar('/', String::kNone, 0);
    const uint32_t lastBackslash = path.FindChar('\\', String::kNone, 0);
    uint32_t lastSeparator = String::kNone;
    if (lastSlash != String::kNone) {
        lastSeparator = lastSlash;
    }
    if (lastBackslash != String::kNone && (lastSeparator == String::kNone || lastBackslash > lastSeparator)) {
        lastSeparator = lastBackslash;
    }
    const bool hasSeparator = lastSeparator != String::kNone;
    const bool isAbsolute = path.FindChar(':') != String::kNone || (hasSeparator && lastSeparator == 0);
    const String fileName = hasSeparator ? path.Substring(lastSeparator + 1, String::kNone) : path;
    const String& currentFolder = GetCurrentFileFolder();

    String candidate;
    auto accept = [&candidate](String text) {
        candidate = static_cast<String&&>(text);
        return FileExists(candidate.GetText());
    };

    if (!isAbsolute) {
        if (accept(String::Concat(currentFolder, path))) {
            return candidate;
        }
        if (hasSeparator && accept(String::Concat(currentFolder, fileName))) {
            return candidate;
        }
    }
    if (accept(path)) {
        return candidate;
    }
    if (hasSeparator) {
        if (isAbsolute && accept(String::Concat(currentFolder, fileName))) {
            return candidate;
        }
        if (accept(fileName)) {
            return candidate;
        }
    }
    for (const String& folder : RepositoryList::Folders()) {
        if (accept(String::Concat(folder, fileName))) {
            return candidate;
        }
    }
    const String& sceneFolder = GetSceneFolder();
    if (!sceneFolder.IsEmpty() && accept(RebaseFromSceneFolder(sceneFolder, path))) {
        return candidate;
    }
    return String();
}

}  // namespace mireo
