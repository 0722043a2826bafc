#include "core/foundation/PrivateFolder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace mireo {

bool CreatePrivateFolder(const char* path)
{
    return path != nullptr && path[0] != 0 && mkdir(path, 0700) == 0;
}

bool IsOwnFolder(const char* path)
{
    struct stat info;
    if (path == nullptr || lstat(path, &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

String CreatePrivateTemporaryFolder(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    String pattern(base != nullptr && base[0] == '/' ? base : "/tmp");
    pattern.AppendText("/");
    pattern.AppendText(prefix != nullptr ? prefix : "");
    pattern.AppendText("XXXXXX");
    std::vector<char> text(pattern.GetText(), pattern.GetText() + pattern.Length() + 1);
    // mkdtemp makes the folder exclusively with mode 0700.
    if (mkdtemp(text.data()) == nullptr) {
        return String();
    }
    return String(text.data());
}

}  // namespace mireo
