#include "core/foundation/ProgramPath.h"

#include <unistd.h>

#include "core/foundation/FileSystem.h"

namespace mireo {

String GetProgramFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return String();
    }
    path[length] = 0;
    return FolderOfPath(String(path), false);
}

}  // namespace mireo
