#include "kernel/ZipArchive.h"

#include <cstdio>
#include <cstring>

#include <zip.h>

#include "core/foundation/FileSystem.h"
#include "core/foundation/String.h"

namespace mireo {

namespace {

// Bytes copied per read while extracting.
constexpr size_t kCopyChunk = 32768;
// Longest output path, terminator included.
constexpr size_t kMaxOutputPath = 1024;

// The text after the last '/' or '\\'; the whole text when it has neither.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != 0; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

// A path as libzip opens it: '\\' separates folders like '/'.
String NativePath(const char* path)
{
    String native(path != nullptr ? path : "");
    if (char* chars = native.Data()) {
        for (; *chars != 0; ++chars) {
            if (*chars == '\\') {
                *chars = '/';
            }
        }
    }
    return native;
}

bool IsSkippedName(const char* name)
{
    return name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Copies one opened entry into a new file at path. Fails when the file
// cannot be made or written, the entry is damaged (the partial file stays),
// or the copy passes budget bytes (the partial file is removed). The bytes
// written are subtracted from the budget.
bool CopyEntry(zip_file_t* entry, const char* path, char* buffer, uint64_t& budget)
{
    FILE* out = CreateNewFile(path);
    if (out == nullptr) {
        return false;
    }
    bool ok = true;
    bool overLimit = false;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, kCopyChunk);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (uint64_t(got) > budget) {
            ok = false;
            overLimit = true;
            break;
        }
        budget -= uint64_t(got);
        if (std::fwrite(buffer, 1, size_t(got), out) != size_t(got)) {
            ok = false;
            break;
        }
    }
    if (std::fclose(out) != 0) {
        ok = false;
    }
    if (overLimit) {
        DeleteFileAt(path);
    }
    return ok;
}

// The target folder as a path of its own: the prefix without its last separator.
String FolderOfPrefix(const char* prefix)
{
    String folder(prefix);
    const uint32_t length = folder.Length();
    if (length > 1 && (folder[length - 1] == '/' || folder[length - 1] == '\\')) {
        folder = folder.Left(length - 1);
    }
    return folder;
}

UnzipLimits unzipLimits;

}  // namespace

UnzipLimits GetUnzipLimits()
{
    return unzipLimits;
}

void SetUnzipLimits(const UnzipLimits& limits)
{
    unzipLimits = limits;
}

int ZipFilesToArchive(uint32_t count, const char* const* filePaths, const char* archivePath,
                      const char* const* entryNames)
{
    if (archivePath == nullptr) {
        return ZipOpenFailed;
    }
    int error = 0;
    zip_t* archive = zip_open(NativePath(archivePath).GetText(), ZIP_CREATE, &error);
    if (archive == nullptr) {
        return ZipOpenFailed;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const char* path = filePaths != nullptr ? filePaths[i] : nullptr;
        zip_source_t* source =
            path != nullptr ? zip_source_file(archive, NativePath(path).GetText(), 0, -1) : nullptr;
        if (source == nullptr) {
            zip_discard(archive);
            return ZipEntryFailure(i);
        }
        const char* name = entryNames != nullptr ? entryNames[i] : FileNamePart(path);
        if (name == nullptr || zip_file_add(archive, name, source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return ZipEntryFailure(i);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return ZipWriteFailed;
    }
    return ZipDone;
}

int UnzipArchive(const char* archivePath, const char* targetPrefix)
{
    if (archivePath == nullptr) {
        return ZipOpenFailed;
    }
    int error = 0;
    zip_t* archive = zip_open(NativePath(archivePath).GetText(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return ZipOpenFailed;
    }
    if (targetPrefix == nullptr) {
        targetPrefix = "";
    }
    const size_t prefixLength = std::strlen(targetPrefix);
    // Every output lies directly in the target folder: a linked folder would
    // send them elsewhere.
    const bool linkedTarget = prefixLength != 0 && IsSymbolicLink(FolderOfPrefix(targetPrefix).GetText());
    const UnzipLimits limits = unzipLimits;
    uint64_t totalLeft = limits.maxTotalBytes;
    char* buffer = new char[kCopyChunk];
    int result = ZipDone;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const uint32_t index = uint32_t(i);
        const char* stored = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_UNCHANGED);
        if (stored == nullptr) {
            result = ZipEntryFailure(index);
            break;
        }
        // Only the file-name part is kept, so no entry leaves the folder.
        const char* name = FileNamePart(stored);
        if (IsSkippedName(name)) {
            continue;
        }
        const size_t nameLength = std::strlen(name);
        if (linkedTarget || std::strchr(name, ':') != nullptr || prefixLength + nameLength >= kMaxOutputPath) {
            result = ZipEntryFailure(index);
            break;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_UNCHANGED, &stat) != 0 ||
            ((stat.valid & ZIP_STAT_SIZE) != 0 && (stat.size > limits.maxEntryBytes || stat.size > totalLeft))) {
            result = ZipEntryFailure(index);
            break;
        }
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), ZIP_FL_UNCHANGED);
        if (entry == nullptr) {
            result = ZipEntryFailure(index);
            break;
        }
        char path[kMaxOutputPath];
        std::memcpy(path, targetPrefix, prefixLength);
        std::memcpy(path + prefixLength, name, nameLength + 1);
        uint64_t entryBudget = limits.maxEntryBytes < totalLeft ? limits.maxEntryBytes : totalLeft;
        const uint64_t entryLimit = entryBudget;
        const bool copied = CopyEntry(entry, path, buffer, entryBudget);
        totalLeft -= entryLimit - entryBudget;
        zip_fclose(entry);
        if (!copied) {
            result = ZipEntryFailure(index);
            break;
        }
    }
    delete[] buffer;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    }
    return result;
}

bool ZipEntryReader::Open(const char* archivePath, uint64_t index)
{
    Close();
    int error = 0;
    archive_ = zip_open(NativePath(archivePath).GetText(), ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
        size_ = stat.size;
    }
    entry_ = zip_fopen_index(archive_, index, 0);
    return entry_ != nullptr;
}

uint64_t ZipEntryReader::Read(void* buffer, uint64_t size)
{
    if (entry_ == nullptr || size == 0) {
        return 0;
    }
    const zip_int64_t got = zip_fread(entry_, buffer, size);
    if (got <= 0) {
        CloseEntry();
        return 0;
    }
    position_ += uint64_t(got);
    return uint64_t(got);
}

void ZipEntryReader::CloseEntry()
{
    if (entry_ != nullptr) {
        zip_fclose(entry_);
        entry_ = nullptr;
    }
}

void ZipEntryReader::Close()
{
    CloseEntry();
    if (archive_ != nullptr) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
    size_ = 0;
    position_ = 0;
}

}  // namespace mireo

