#include "core/foundation/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mireo {

namespace {

constexpr uint64_t kGiB = uint64_t(1) << 30;
// Longest search text of a folder listing, terminator included.
constexpr uint32_t kMaxSearchCharacters = 260;
// Longest file-open mode, terminator included.
constexpr size_t kModeBufferSize = 64;
// Bytes of a path of kMaxPathCharacters UTF-16 units: at most 3 bytes per unit.
constexpr size_t kPathBufferSize = 3 * kMaxPathCharacters + 1;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// UTF-16 units of a UTF-8 text: one per sequence, two for four-byte ones.
uint64_t CountCharacters(const char* text)
{
    uint64_t count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if ((*p & 0xC0) != 0x80)
            count += *p >= 0xF0 ? 2 : 1;
    }
    return count;
}

// A path as the platform takes it: within the length limit, with "\\" read as "/".
class NativePath {
public:
    explicit NativePath(const char* path)
    {
        text_[0] = 0;
        if (!path || CountCharacters(path) > kMaxPathCharacters)
            return;
        size_t n = strlen(path);
        if (n >= kPathBufferSize)
            return;
        for (size_t i = 0; i <= n; ++i)
            text_[i] = path[i] == '\\' ? '/' : path[i];
        ok_ = true;
    }
    explicit operator bool() const { return ok_; }
    const char* Text() const { return text_; }
    char* Text() { return text_; }

private:
    char text_[kPathBufferSize];
    bool ok_ = false;
};

// The platform calls below keep the path buffer out of the recursive callers' frames.
[[gnu::noinline]] bool StatPath(const char* path, struct stat& info, bool followLink = true)
{
    NativePath native(path);
    if (!native)
        return false;
    return (followLink ? stat(native.Text(), &info) : lstat(native.Text(), &info)) == 0;
}

[[gnu::noinline]] bool IsLink(const char* path)
{
    struct stat info;
    return StatPath(path, info, false) && S_ISLNK(info.st_mode);
}

[[gnu::noinline]] bool MakeFolder(const char* path)
{
    NativePath native(path);
    return native && mkdir(native.Text(), 0777) == 0;
}

[[gnu::noinline]] bool RemoveEmptyFolder(const char* path)
{
    NativePath native(path);
    return native && rmdir(native.Text()) == 0;
}

String JoinPath(const char* folder, const char* name)
{
    String path(folder);
    path.AppendText("/").AppendText(name);
    return path;
}

// Wildcard match of name against the first n characters of mask: "*" any run,
// "?" any one character, ASCII letters in either case.
bool MatchMask(const char* mask, size_t n, const char* name)
{
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    size_t m = 0;
    const char* star = nullptr;
    size_t starMask = 0;
    const char* p = name;
    while (*p) {
        if (m < n && mask[m] == '*') {
            star = p;
            starMask = ++m;
        } else if (m < n && (mask[m] == '?' || fold(mask[m]) == fold(*p))) {
            ++m;
            ++p;
        } else if (star) {
            p = ++star;
            m = starMask;
        } else {
            return false;
        }
    }
    while (m < n && mask[m] == '*')
        ++m;
    return m == n;
}

// As the platform's search: a mask ending in ".*" also takes names without
// that extension, so "*.*" takes every name.
bool MatchesPattern(const char* mask, const char* name)
{
    size_t n = strlen(mask);
    if (MatchMask(mask, n, name))
        return true;
    return n >= 2 && mask[n - 2] == '.' && mask[n - 1] == '*' && MatchMask(mask, n - 2, name);
}

bool CopyContents(int in, int out)
{
    bool useSendfile = true;
    char buffer[16384];
    for (;;) {
        ssize_t moved;
        if (useSendfile) {
            moved = sendfile(out, in, nullptr, size_t(kGiB));
            if (moved < 0 && (errno == EINVAL || errno == ENOSYS)) {
                useSendfile = false;
                continue;
            }
        } else {
            moved = read(in, buffer, sizeof buffer);
            for (ssize_t done = 0; moved > 0 && done < moved;) {
                ssize_t written = write(out, buffer + done, size_t(moved - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return false;
                done += written;
            }
        }
        if (moved == 0)
            return true;
        if (moved < 0 && errno != EINTR)
            return false;
    }
}

std::mutex dllFolderLock;
char dllFolder[kPathBufferSize];

// Whole-element transfers within 1 GiB per call.
template <typename Transfer>
uint64_t TransferFileData(uint64_t elementSize, uint64_t count, Transfer transfer)
{
    uint64_t total;
    if (elementSize == 0 || count == 0 || __builtin_mul_overflow(elementSize, count, &total))
        return 0;
    if (total <= kGiB)
        return transfer(0, size_t(elementSize), size_t(count));
    uint64_t chunk = elementSize <= kGiB ? elementSize * (kGiB / elementSize) : kGiB;
    uint64_t done = 0;
    while (done < total) {
        uint64_t piece = std::min(chunk, total - done);
        uint64_t moved = transfer(done, 1, size_t(piece));
        done += moved;
        if (moved < piece)
            break;
    }
    return done / elementSize;
}

}  // namespace

FILE* OpenFile(const char* path, const char* mode)
{
    NativePath native(path);
    if (!native || !mode || strlen(mode) >= kModeBufferSize)
        return nullptr;
    return fopen(native.Text(), mode);
}

FILE* CreateNewFile(const char* path)
{
    NativePath native(path);
    if (!native)
        return nullptr;
    struct stat info;
    if (lstat(native.Text(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || unlink(native.Text()) != 0)
            return nullptr;
    }
    const int descriptor = open(native.Text(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (!file)
        close(descriptor);
    return file;
}

uint64_t WriteFileData(const void* data, uint64_t elementSize, uint64_t count, FILE* file)
{
    if (!data || !file)
        return 0;
    const char* bytes = static_cast<const char*>(data);
    return TransferFileData(elementSize, count, [&](uint64_t offset, size_t size, size_t n) {
        return uint64_t(fwrite(bytes + offset, size, n, file));
    });
}

uint64_t ReadFileData(void* buffer, uint64_t elementSize, uint64_t count, FILE* file)
{
    if (!buffer || !file)
        return 0;
    char* bytes = static_cast<char*>(buffer);
    return TransferFileData(elementSize, count, [&](uint64_t offset, size_t size, size_t n) {
        return uint64_t(fread(bytes + offset, size, n, file));
    });
}

int SeekFile(FILE* file, int64_t offset, int origin)
{
    return file && fseeko(file, off_t(offset), origin) == 0 ? 0 : -1;
}

int64_t TellFile(FILE* file)
{
    return file ? int64_t(ftello(file)) : -1;
}

bool FileExists(const char* path)
{
    struct stat info;
    return StatPath(path, info);
}

bool IsSymbolicLink(const char* path)
{
    return IsLink(path);
}

bool FolderExists(const char* path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool DeleteFileAt(const char* path)
{
    NativePath native(path);
    return native && unlink(native.Text()) == 0;
}

bool MoveFileReplacing(const char* source, const char* target)
{
    NativePath from(source), to(target);
    if (!from || !to)
        return false;
    if (rename(from.Text(), to.Text()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Another volume: copy the file, then delete the source.
    struct stat info;
    return stat(from.Text(), &info) == 0 && S_ISREG(info.st_mode) &&
           CopyFileAt(source, target, true) && unlink(from.Text()) == 0;
}

bool RenameFile(const char* source, const char* target)
{
    if (!source || !target || strcmp(source, target) == 0)
        return false;
    NativePath from(source), to(target);
    if (!from || !to)
        return false;
    if (renameat2(AT_FDCWD, from.Text(), AT_FDCWD, to.Text(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace rename.
    struct stat info;
    return lstat(to.Text(), &info) != 0 && rename(from.Text(), to.Text()) == 0;
}

bool CopyFileAt(const char* source, const char* target, bool overwrite)
{
    NativePath from(source), to(target);
    if (!from || !to)
        return false;
    int in = open(from.Text(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat sourceInfo, targetInfo;
    int out = -1;
    bool ok = fstat(in, &sourceInfo) == 0 && S_ISREG(sourceInfo.st_mode);
    if (ok) {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (overwrite ? 0 : O_EXCL);
        out = open(to.Text(), flags, sourceInfo.st_mode & 0777);
        // Copying a file onto itself would empty it.
        ok = out >= 0 && fstat(out, &targetInfo) == 0 && S_ISREG(targetInfo.st_mode) &&
             !(targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino);
    }
    if (ok)
        ok = ftruncate(out, 0) == 0 && CopyContents(in, out);
    if (ok) {
        timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
        futimens(out, times);
    }
    if (out >= 0 && close(out) != 0)
        ok = false;
    close(in);
    return ok;
}

uint64_t GetFileModificationTime(const String& path)
{
    struct stat info;
    return StatPath(path.GetText(), info) ? uint64_t(info.st_mtim.tv_sec) : 0;
}

bool GetCurrentFolder(String& folder)
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return false;
    folder.AssignText(buffer);
    return true;
}

bool SetCurrentFolder(const char* path)
{
    NativePath native(path);
    return native && chdir(native.Text()) == 0;
}

bool GetDllFolder(String& folder)
{
    std::lock_guard<std::mutex> hold(dllFolderLock);
    folder.AssignText(dllFolder);
    return true;
}

bool SetDllFolder(const char* path)
{
    // No path restores the default search.
    NativePath native(path ? path : "");
    if (!native)
        return false;
    std::lock_guard<std::mutex> hold(dllFolderLock);
    memcpy(dllFolder, native.Text(), strlen(native.Text()) + 1);
    return true;
}

bool CreateFolder(const char* path, bool recursive)
{
    if (!path)
        return false;
    if (recursive && *path) {
        // The last separator followed by a name; a trailing one does not count.
        size_t cut = 0;
        for (size_t i = 0; path[i] && path[i + 1]; ++i) {
            if (IsSeparator(path[i]))
                cut = i;
        }
        if (cut > 0) {
            String parent(path, uint32_t(cut));
            if (!FolderExists(parent.GetText()))
                CreateFolder(parent.GetText(), true);
        }
    }
    return MakeFolder(path);
}

bool RemoveFolder(const char* path, bool recursive)
{
    if (!path)
        return false;
    if (IsLink(path)) {
        // A linked folder goes as a link; what it points at stays.
        return FolderExists(path) && DeleteFileAt(path);
    }
    if (recursive) {
        for (const String& name : ListFolder(path, "*", true, false))
            DeleteFileAt(JoinPath(path, name.GetText()).GetText());
        for (const String& name : ListFolder(path, "*", false, true))
            RemoveFolder(JoinPath(path, name.GetText()).GetText(), true);
    }
    return RemoveEmptyFolder(path);
}

bool CopyFolder(const char* source, const char* target, bool overwrite)
{
    if (!FolderExists(source))
        return false;
    if (!FolderExists(target) && !CreateFolder(target, true))
        return false;
    bool ok = true;
    for (const String& name : ListFilesPatterns(source, "*")) {
        if (!CopyFileAt(JoinPath(source, name.GetText()).GetText(),
                        JoinPath(target, name.GetText()).GetText(), overwrite))
            ok = false;
    }
    for (const String& name : ListFoldersPatterns(source, "*")) {
        if (!CopyFolder(JoinPath(source, name.GetText()).GetText(),
                        JoinPath(target, name.GetText()).GetText(), overwrite))
            ok = false;
    }
    return ok;
}

StringArray ListFolder(const char* folder, const char* pattern, bool files, bool folders)
{
    StringArray names;
    if (!folder)
        folder = "";
    if (!pattern)
        pattern = "";
    size_t folderLength = strlen(folder);
    bool separator = folderLength > 0 && !IsSeparator(folder[folderLength - 1]);
    if (CountCharacters(folder) + separator + CountCharacters(pattern) + 1 > kMaxSearchCharacters)
        return names;
    String search(folder);
    if (separator)
        search.AppendText("/");
    search.AppendText(pattern);
    NativePath native(search.GetText());
    if (!native)
        return names;

    // The search text is a folder and a mask after its last separator.
    char* text = native.Text();
    char* slash = strrchr(text, '/');
    const char* directory = ".";
    const char* mask = text;
    if (slash == text) {
        directory = "/";
        mask = text + 1;
    } else if (slash) {
        *slash = 0;
        directory = text;
        mask = slash + 1;
    }
    DIR* listing = opendir(directory);
    if (!listing)
        return names;
    while (dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || !MatchesPattern(mask, name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder = fstatat(dirfd(listing), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder ? folders : files)
            names.Append(String(name));
    }
    closedir(listing);
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) {
        return strcmp(a.GetText(), b.GetText()) < 0;
    });
    return names;
}

StringArray ListFolderPatterns(const char* folder, const char* patterns, bool files, bool folders)
{
    if (!patterns || !strchr(patterns, '|'))
        return ListFolder(folder, patterns, files, folders);
    StringArray names;
    char alternatives[1024];
    size_t length = strlen(patterns);
    if (length >= sizeof alternatives)
        return names;
    memcpy(alternatives, patterns, length + 1);
    char* start = alternatives;
    for (;;) {
        char* bar = strchr(start, '|');
        if (bar)
            *bar = 0;
        for (const String& name : ListFolder(folder, start, files, folders))
            names.Append(name);
        if (!bar)
            break;
        start = bar + 1;
    }
    return names;
}

StringArray ListFilesPatterns(const char* folder, const char* patterns)
{
    return ListFolderPatterns(folder, patterns, true, false);
}

StringArray ListFoldersPatterns(const char* folder, const char* patterns)
{
    return ListFolderPatterns(folder, patterns, false, true);
}

String FindFileInTree(const String& folder, const String& name)
{
    String path = JoinPath(folder.GetText(), name.GetText());
    if (FileExists(path.GetText()))
        return path;
    for (const String& subfolder : ListFolder(folder.GetText(), "*", false, true)) {
        String found = FindFileInTree(JoinPath(folder.GetText(), subfolder.GetText()), name);
        if (!found.IsEmpty())
            return found;
    }
    return String();
}

namespace {

// Position of the last separator, or String::kNone.
uint32_t LastSeparator(const String& path)
{
    const uint32_t slash = path.FindChar('/', String::kNone, 0);
    const uint32_t backslash = path.FindChar('\\', String::kNone, 0);
    if (slash == String::kNone)
        return backslash;
    return backslash != String::kNone && backslash > slash ? backslash : slash;
}

}  // namespace

String FolderOfPath(const String& path, bool withSeparator)
{
    const uint32_t separator = LastSeparator(path);
    if (separator == String::kNone)
        return String();
    return path.Left(withSeparator ? separator + 1 : separator);
}

String FileNameOfPath(const String& path)
{
    const uint32_t separator = LastSeparator(path);
    return separator == String::kNone ? path : path.Substring(separator + 1, String::kNone);
}

String StripFileExtension(const String& path)
{
    uint32_t last = String::kNone;
    uint32_t inner = String::kNone;
    path.FindExtensions(last, inner);
    return last == String::kNone ? path : path.Left(last);
}

}  // namespace mireo
