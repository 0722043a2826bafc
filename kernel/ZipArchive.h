#pragma once
// Flat zip archives through libzip: files are stored under bare file names
// and extracted into one folder.

#include <cstdint>

struct zip;
struct zip_file;

namespace mireo {

// Result codes of ZipFilesToArchive and UnzipArchive: 0 everything done,
// 1 the archive could not be opened, 3 the archive could not be written,
// ZipEntryFailure(i) file or entry i failed and processing stopped there.
enum ZipResult : int {
    ZipDone = 0,
    ZipOpenFailed = 1,
    ZipWriteFailed = 3,
};
constexpr int ZipEntryFailure(uint32_t index) { return int(4 * index + 2); }

// Adds count files to the archive (created when missing). Entry i is named
// entryNames[i] when entryNames is given, else the file-name part of
// filePaths[i]. On an entry failure nothing is written.
int ZipFilesToArchive(uint32_t count, const char* const* filePaths, const char* archivePath,
                      const char* const* entryNames);

// Largest sizes extraction writes: one entry, and all entries of one
// archive together. An entry whose declared or written size passes either
// fails, and its partial file is removed.
struct UnzipLimits {
    uint64_t maxEntryBytes = uint64_t(1) << 30;
    uint64_t maxTotalBytes = uint64_t(4) << 30;
};
// The process-wide limits; SetUnzipLimits replaces them.
UnzipLimits GetUnzipLimits();
void SetUnzipLimits(const UnzipLimits& limits);

// Extracts every entry into targetPrefix (an existing folder ending with a
// separator) under the file-name part of its stored name. Folder entries and
// the names "." and ".." are skipped; a name holding ':' fails as its entry.
// Outputs never follow a link: a link at an output path is replaced, and an
// entry fails when the target folder itself is a link.
int UnzipArchive(const char* archivePath, const char* targetPrefix);

// Reads the data of one entry of an existing archive piece by piece, so
// that an entry of any size streams through a buffer of the caller's.
class ZipEntryReader {
public:
    ZipEntryReader() = default;
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;
    ~ZipEntryReader() { Close(); }

    // Opens entry index (its data as stored, decompressed); false when the
    // archive or the entry cannot be opened.
    bool Open(const char* archivePath, uint64_t index);
    // Up to size bytes of the entry's data; 0 at its end or when it is
    // damaged (the entry is then closed).
    uint64_t Read(void* buffer, uint64_t size);
    bool IsOpen() const { return entry_ != nullptr; }
    // The entry's decompressed size as the archive states it; 0 unknown.
    uint64_t Size() const { return size_; }
    // The bytes handed out so far.
    uint64_t Position() const { return position_; }
    // Closes the entry, keeping the archive open.
    void CloseEntry();
    void Close();

private:
    zip* archive_ = nullptr;
    zip_file* entry_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

}  // namespace mireo
