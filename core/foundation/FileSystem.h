#pragma once

#include <cstdint>
#include <cstdio>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

// File-system operations on UTF-8 paths. Both "/" and "\\" separate folders.
// A path may hold at most kMaxPathCharacters characters (counted as UTF-16
// units); a longer path makes the operation fail.
constexpr uint32_t kMaxPathCharacters = 1023;

// Origins of SeekFile.
enum SeekOrigin : int { SeekStart = SEEK_SET, SeekCurrent = SEEK_CUR, SeekEnd = SEEK_END };

// C files. Reads and writes of any size; results count whole elements.
FILE* OpenFile(const char* path, const char* mode);
uint64_t WriteFileData(const void* data, uint64_t elementSize, uint64_t count, FILE* file);
uint64_t ReadFileData(void* buffer, uint64_t elementSize, uint64_t count, FILE* file);
int SeekFile(FILE* file, int64_t offset, int origin);  // 0, or -1 on failure
int64_t TellFile(FILE* file);                          // -1 on failure

// A new file for binary writing that never follows a link: what lies at the
// path (a file or a link, never a folder) is removed first, and the file is
// then created exclusively. Null when it cannot be made.
FILE* CreateNewFile(const char* path);

// Single files and paths.
bool FileExists(const char* path);    // a file or a folder
bool IsSymbolicLink(const char* path);  // the path itself, not what it names
bool FolderExists(const char* path);
bool DeleteFileAt(const char* path);  // files only
bool MoveFileReplacing(const char* source, const char* target);  // also across volumes
bool RenameFile(const char* source, const char* target);  // never replaces, never copies
bool CopyFileAt(const char* source, const char* target, bool overwrite);
// Seconds since 1970 of the last write, 0 when the path cannot be read.
uint64_t GetFileModificationTime(const String& path);

// Current folder, and the folder from which modules are loaded (empty when
// none is set).
bool GetCurrentFolder(String& folder);
bool SetCurrentFolder(const char* path);
bool GetDllFolder(String& folder);
bool SetDllFolder(const char* path);

// Folders. CreateFolder is true only when the folder itself was made now.
bool CreateFolder(const char* path, bool recursive);
bool RemoveFolder(const char* path, bool recursive);
bool CopyFolder(const char* source, const char* target, bool overwrite);

// Sorted bare names in folder that match pattern ("*" and "?", letters
// matched without regard to ASCII case).
StringArray ListFolder(const char* folder, const char* pattern, bool files, bool folders);
// One ListFolder per "|"-separated alternative, concatenated.
StringArray ListFolderPatterns(const char* folder, const char* patterns, bool files, bool folders);
StringArray ListFilesPatterns(const char* folder, const char* patterns);
StringArray ListFoldersPatterns(const char* folder, const char* patterns);
// Depth-first search for name below folder; the path found or the empty String.
String FindFileInTree(const String& folder, const String& name);

// Path text. The last '/' or '\\' ends the folder part.
// The text before the last separator, that separator included when asked;
// empty when the path has none.
String FolderOfPath(const String& path, bool withSeparator);
// The text after the last separator; the whole path when it has none.
String FileNameOfPath(const String& path);
// The path without the extension of its file name (the text from the last
// '.' after the last separator); the whole path when the name has no '.'.
String StripFileExtension(const String& path);

}  // namespace mireo
