// Plug-in libraries: their module classes join the kernel's registry.

#include "core/foundation/DynamicLibrary.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"

namespace mireo {

namespace {

// A registry text, or "Unknown" when it gives none.
const char* TextOrUnknown(const char* text)
{
    return text != nullptr && text[0] != 0 ? text : "Unknown";
}

}  // namespace

bool Kernel::LoadPlugin(const String& path, bool verbose)
{
    // A plain registry made here has no plug-in support and answers -1.
    ModuleRegistry& registry = GetModuleRegistry();
    DynamicLibrary::ClearLastError();
    const int32_t index = registry.LoadPluginModule(path);
    if (index < 0) {
        if (verbose) {
            GetLogStream() << "Failed loading plugin module \"" << path.GetText() << "\"";
            const String& reason = DynamicLibrary::GetLastError();
            if (!reason.IsEmpty()) {
                GetLogStream() << ": " << reason.GetText();
            }
            GetLogStream() << "\n";
        }
        return false;
    }
    const uint32_t kind = registry.GetClassKind(index);
    if (kind == 0) {
        if (verbose) {
            GetLogStream() << "Warning: no type defined for plugin module \"" << path.GetText() << "\"\n";
        }
        return false;
    }
    const bool bound = registry.SetClassKernel(index, this);
    if (verbose) {
        String kindName;
        registry.GetKindName(kindName, kind);
        GetLogStream() << "Plugin module \"" << path.GetText() << "\", Name: "
                       << TextOrUnknown(registry.GetClassName(index))
                       << ", Version: " << TextOrUnknown(registry.GetClassRevision(index)) << " ("
                       << kindName.GetText() << ")\n";
    }
    return bound;
}

}  // namespace mireo
