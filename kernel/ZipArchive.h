#pragma once
// Flat zip archives through libzip: files are stored under bare file names
// and extracted into one folder.

#include <cstdint>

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

}  // namespace mireo
