#include "core/runtime/KernelSettings.h"

#include "core/runtime/LogStream.h"

namespace mireo {

Ref<LogStream> GlobalLogStream;

namespace {

String dataFolder;
String applicationFolder;
String sessionFolder;
String pluginFolder;
String currentFileFolder;
String sceneFolder;
bool packing = false;
int32_t renderThreadSetting = -1;
uint32_t logLevel = 3;
bool advancedUserMode = false;
void* interactiveRenderCallback = nullptr;
void* bucketRenderCallback = nullptr;
LoadCallback loadCallback = nullptr;
EngineDriverStatus engineDriverStatus;

}  // namespace

String& GetDataFolder() { return dataFolder; }
String& GetApplicationFolder() { return applicationFolder; }
String& GetSessionFolder() { return sessionFolder; }
String& GetPluginFolder() { return pluginFolder; }
String& GetCurrentFileFolder() { return currentFileFolder; }
void SetDataFolder(const String& path) { dataFolder.Assign(path); }
void SetApplicationFolder(const String& path) { applicationFolder.Assign(path); }
void SetSessionFolder(const String& path) { sessionFolder.Assign(path); }
void SetPluginFolder(const String& path) { pluginFolder.Assign(path); }
void SetCurrentFileFolder(const String& path) { currentFileFolder.Assign(path); }
void SetSceneFolder(const String& path) { sceneFolder.Assign(path); }
const String& GetSceneFolder() { return sceneFolder; }

bool IsPacking() { return packing; }
void SetPacking(bool value) { packing = value; }
int32_t GetRenderThreadSetting() { return renderThreadSetting; }
void SetRenderThreadSetting(int32_t setting) { renderThreadSetting = setting; }
uint32_t GetLogLevel() { return logLevel; }
void SetLogLevel(uint32_t level) { logLevel = level; }
bool IsAdvancedUserMode() { return advancedUserMode; }
void SetAdvancedUserMode(bool enabled) { advancedUserMode = enabled; }

void* GetInteractiveRenderCallback() { return interactiveRenderCallback; }
void SetInteractiveRenderCallback(void* callback) { interactiveRenderCallback = callback; }
void* GetBucketRenderCallback() { return bucketRenderCallback; }
void SetBucketRenderCallback(void* callback) { bucketRenderCallback = callback; }
void SetLoadCallback(LoadCallback callback) { loadCallback = callback; }
LoadCallback GetLoadCallback() { return loadCallback; }

EngineDriverStatus& GetEngineDriverStatus() { return engineDriverStatus; }

DefaultObjectNames& GetDefaultObjectNames()
{
    static DefaultObjectNames names;
    return names;
}

}  // namespace mireo
