#include "core/foundation/DynamicLibrary.h"

#include <dlfcn.h>

#include <cstdint>

#include "core/foundation/FileSystem.h"
#include "core/foundation/String.h"

namespace mireo {

namespace {

// Paths are limited as the 1024-unit UTF-16 buffers of the file layer are.
constexpr uint32_t kPathUnits = 1024;

// UTF-16 units of the UTF-8 text: four-byte sequences take two.
uint32_t Utf16Units(const String& text)
{
    uint32_t units = 0;
    for (uint32_t i = 0; i < text.Length(); ++i) {
        const auto byte = uint8_t(text[i]);
        if ((byte & 0xC0u) == 0x80u) {
            continue;
        }
        units += byte >= 0xF0u ? 2 : 1;
    }
    return units;
}

thread_local String lastError;

}  // namespace

void* DynamicLibrary::Open(const String& path)
{
    if (path.IsEmpty() || Utf16Units(path) + 1 > kPathUnits) {
        lastError = String(path.IsEmpty() ? "empty path" : "path too long");
        return nullptr;
    }
    String absolute;
    if (path[0] == '/') {
        absolute = path;
    } else {
        if (!GetCurrentFolder(absolute)) {
            lastError = String("current folder unknown");
            return nullptr;
        }
        absolute.AppendText("/").AppendString(path);
    }
    void* library = dlopen(absolute.GetText(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        lastError = String(reason != nullptr ? reason : "unknown loader error");
    }
    return library;
}

void* DynamicLibrary::Symbol(void* library, const char* name)
{
    return library != nullptr ? dlsym(library, name) : nullptr;
}

void DynamicLibrary::Close(void* library)
{
    if (library != nullptr) {
        dlclose(library);
    }
}

const String& DynamicLibrary::GetLastError()
{
    return lastError;
}

void DynamicLibrary::SetLastError(const String& reason)
{
    lastError = reason;
}

void DynamicLibrary::ClearLastError()
{
    lastError = String();
}

}  // namespace mireo
