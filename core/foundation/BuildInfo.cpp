#include "core/foundation/BuildInfo.h"

namespace mireo {

const char* BuildInfo::GetPlatformName()
{
#if defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

}  // namespace mireo
