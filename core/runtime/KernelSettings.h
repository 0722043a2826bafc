#pragma once
// Process-wide settings kept beside the kernel and shared by every kernel
// instance and every thread: folders, the packing flag, the render-thread
// priority, the log level, the advanced-user switch, the render and load
// callbacks, the engine drivers' status and the default object names.
// Plain variables: written at start-up or by the loading thread, read with
// ordinary loads.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Ref.h"

namespace mireo {

class Kernel;
class LogStream;

// The process-wide log stream; Kernel::SetLogStream replaces it together
// with the kernel's own.
extern Ref<LogStream> GlobalLogStream;

// Folders. The getters answer the live String; the setters store a copy of
// the text exactly as given (no separator added or converted).
String& GetDataFolder();
String& GetApplicationFolder();
String& GetSessionFolder();
String& GetPluginFolder();
String& GetCurrentFileFolder();
void SetDataFolder(const String& path);
void SetApplicationFolder(const String& path);
void SetSessionFolder(const String& path);
void SetPluginFolder(const String& path);
void SetCurrentFileFolder(const String& path);
// The folder the scene being read was written from; read only by
// Kernel::ResolveFilePath.
void SetSceneFolder(const String& path);
const String& GetSceneFolder();

// Set while a pack file writes its document: files are then written by
// their bare names.
bool IsPacking();
void SetPacking(bool packing);
// The render settings' "Priority" minus 2 (-1 until a render is set up).
int32_t GetRenderThreadSetting();
void SetRenderThreadSetting(int32_t setting);
uint32_t GetLogLevel();
void SetLogLevel(uint32_t level);
bool IsAdvancedUserMode();
void SetAdvancedUserMode(bool enabled);

// Addresses that the Corvex engine host calls, when set, during its render
// loop and after copying a finished region.
void* GetInteractiveRenderCallback();
void SetInteractiveRenderCallback(void* callback);
void* GetBucketRenderCallback();
void SetBucketRenderCallback(void* callback);

// Called after every "Load " and "Merge " message; null removes it.
using LoadCallback = void (*)(Kernel& kernel);
void SetLoadCallback(LoadCallback callback);
LoadCallback GetLoadCallback();

// Status of the engine host's drivers: 0 usable, 1 not found (also before
// the host tried), 2 loaded but unable to run.
struct EngineDriverStatus {
    int32_t zivoStatus = 1;
    int32_t cpuStatus = 1;
    uint32_t zivoDevices = 0;
    uint32_t cpuDevices = 0;
};
EngineDriverStatus& GetEngineDriverStatus();

// Names given to objects the interface makes; replaced by their
// translations at start-up.
struct DefaultObjectNames {
    String currentView = "## Current View ##";
    String camera = "Camera";
    String omni = "Omni";
    String spot = "Spot";
    String ies = "IES";
    String projector = "Projector";
    String sun = "sun";
};
DefaultObjectNames& GetDefaultObjectNames();

}  // namespace mireo
