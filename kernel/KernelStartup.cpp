#include "kernel/KernelStartup.h"

#include <zip.h>
#include <zlib.h>

#include "core/foundation/BuildInfo.h"
#include "core/foundation/FileSystem.h"
#include "core/foundation/LibraryCredits.h"
#include "session/FreeImageBridge.h"
#include "session/OpenExrImageHandler.h"
#include "core/foundation/SpectralBandTable.h"
#include "core/foundation/Thread.h"
#include "core/foundation/Time.h"
#include "core/object/ObjectLog.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogWriter.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/PluginModuleRegistry.h"
#include "kernel/ScriptInterpreter.h"
#include "kernel/ZivoToolkit.h"

namespace mireo {

namespace {

Kernel* applicationKernel = nullptr;

constexpr const char kProductName[] = "Mireo Render";
constexpr const char kTagline[] = "physically based light simulation tool";

// The sink in the global log slot, a silent one made there when empty.
LogStream& GlobalLog()
{
    LogStream::EnsureCreated(GlobalLogStream);
    return *GlobalLogStream;
}

// Appends count copies of the character.
String& AppendRepeated(String& text, char c, int32_t count)
{
    char run[64];
    for (int32_t i = 0; i < 64; ++i) {
        run[i] = c;
    }
    while (count > 0) {
        const int32_t n = count < 63 ? count : 63;
        run[n] = 0;
        text.AppendText(run);
        run[n] = c;
        count -= n;
    }
    return text;
}

void WriteEmptyBoxLine(LogStream& log)
{
    String line("*");
    AppendRepeated(line, ' ', KernelStartup::kBannerWidth - 2).AppendText("*\n");
    log.WriteText(line.GetText());
}

void WriteBorder(LogStream& log)
{
    String line;
    AppendRepeated(line, '*', KernelStartup::kBannerWidth).AppendText("\n");
    log.WriteText(line.GetText());
}

// Lines of the object layer go to the global log.
void WriteToGlobalLog(const char* text)
{
    if (GlobalLogStream) {
        GlobalLogStream->WriteText(text);
    }
}

// The global log writer and the global plug-in registry, when missing.
void EnsureGlobalServices()
{
    LogWriter::EnsureCreated(GlobalLogStream);
    SetObjectLogWriter(&WriteToGlobalLog);
    if (!GlobalModuleRegistry) {
        ModuleRegistry::SetGlobal(GlobalModuleRegistry, new PluginModuleRegistry(true));
    }
}

// The kernel bound to the global log writer and registry, every list empty.
void RebuildKernel(Kernel& kernel)
{
    Kernel fresh(GlobalModuleRegistry, GlobalLogStream);
    kernel = fresh;
}

void RunInitializationScript(Kernel& kernel, const String& path)
{
    ScriptJob job;
    // The initialisation script lies in the program's own folder.
    ScriptInterpreter(CommandTrust::Trusted).RunFile(path, kernel, job, true);
    job.renderStarting.Release();
    job.renderFinished.Release();
}

// Registers the built-in rows; the banner follows the third, the default
// environment class is taken after the environment classes.
void RegisterBuiltinClasses(Kernel& kernel, bool noBanner)
{
    const BuiltinModuleClass* rows = BuiltinModuleTable::Rows();
    const uint32_t count = BuiltinModuleTable::Count();
    bool environmentNamed = false;
    auto nameDefaultEnvironment = [&kernel, &environmentNamed] {
        environmentNamed = true;
        ModuleRegistry& registry = kernel.GetModuleRegistry();
        const int32_t index = registry.FindNextClassOfKind(KindEnvironment, -1);
        if (index >= 0) {
            const char* name = registry.GetClassName(index);
            SetDefaultEnvironmentClass(String(name != nullptr ? name : ""));
        }
    };
    for (uint32_t i = 0; i < count; ++i) {
        BuiltinModuleTable::Register(ModuleRegistry::GetOrCreate(GlobalModuleRegistry), rows[i]);
        if (i == 2 && !noBanner) {
            KernelStartup::PrintStartupBanner(kernel);
        }
        const char* name = rows[i].nameGetter != nullptr ? rows[i].nameGetter() : nullptr;
        if (name != nullptr && String(name) == "Raw Environment") {
            nameDefaultEnvironment();
        }
    }
    BuiltinModuleTable::RegisterUpperRows(ModuleRegistry::GetOrCreate(GlobalModuleRegistry));
    if (count < 3 && !noBanner) {
        KernelStartup::PrintStartupBanner(kernel);
    }
    if (!environmentNamed) {
        nameDefaultEnvironment();
    }
}

const char* OrUnknown(const char* text)
{
    return text != nullptr ? text : "Unknown";
}

}  // namespace

const char* KernelStartup::GetCopyrightText()
{
    return "Copyright (C) 2008-2016 Mireo Render. All rights reserved.";
}

String KernelStartup::GetLibraryVersion()
{
    return String::ConcatText(String("v"), BuildInfo::GetVersion());
}

uint32_t KernelStartup::QueryProcessorCount()
{
    return GetProcessorCount();
}

Kernel* KernelStartup::GetApplicationKernel()
{
    return applicationKernel;
}

void KernelStartup::SetApplicationKernel(Kernel* kernel)
{
    applicationKernel = kernel;
}

String KernelStartup::LocateScript(const char* scriptName)
{
    if (scriptName == nullptr || scriptName[0] == 0) {
        return String();
    }
    if (scriptName[0] == '/') {
        return String(scriptName);
    }
    for (const String* folder : {&GetApplicationFolder(), &GetDataFolder()}) {
        if (folder->IsEmpty()) {
            continue;
        }
        String path = *folder;
        if (!path.EndsWith("/")) {
            path.AppendText("/");
        }
        path.AppendText(scriptName);
        if (FileExists(path.GetText()) && !FolderExists(path.GetText())) {
            return path;
        }
    }
    return String();
}

int32_t KernelStartup::Start(Kernel& kernel, const char* scriptName, bool noBanner, bool quiet)
{
    applicationKernel = &kernel;
    InitSpectralBandTable();
    InitTimer();
    EnsureGlobalServices();
    if (quiet) {
        GlobalLog().SetEnabled(false);
    }
    RebuildKernel(kernel);
    RegisterBuiltinClasses(kernel, noBanner);
    LoadPluginFolder(kernel, !noBanner);

    if (scriptName != nullptr) {
        const String path = LocateScript(scriptName);
        if (!path.IsEmpty()) {
            RunInitializationScript(kernel, path);
        }
    }

    ModuleRegistry::EnsureCreated(GlobalModuleRegistry);
    GlobalModuleRegistry->SetKernelForAll(&kernel);
    kernel.SetDefaultModules();

    if (!noEngineDrivers && !ignoreStoredConfiguration) {
        ZivoToolkit::LoadStoredChoice();
    }
    if (!noBanner) {
        PrintToolkitCredits();
    }
    return 1;
}

void KernelStartup::LoadPluginFolder(Kernel& kernel, bool verbose)
{
    const String& pluginFolder = GetPluginFolder();
    // An unset plug-in folder scans nothing (never the current folder).
    if (pluginFolder.IsEmpty()) {
        return;
    }
    String savedFolder;
    bool saved = false;
    for (const String& folder : ListFolder(pluginFolder.GetText(), "*", false, true)) {
        const String folderPath = String::ConcatText(pluginFolder, "/") + folder;
        for (const String& file : ListFolder(folderPath.GetText(), "*.dll.mireo", true, false)) {
            if (!saved) {
                saved = GetCurrentFolder(savedFolder);
            }
            SetCurrentFolder(folderPath.GetText());
            kernel.LoadPlugin(String::ConcatText(folderPath, "/") + file, verbose);
        }
    }
    if (saved) {
        SetCurrentFolder(savedFolder.GetText());
    }
}

void KernelStartup::StartupReport(Kernel& kernel)
{
    PrintStartupBanner(kernel);
    PrintToolkitCredits();
}

void KernelStartup::PrintStartupBanner(Kernel& kernel)
{
    String edition(GetLibraryName());
    edition.AppendText(" Edition ").AppendString(kernel.GetRevision());
    const String copyright(GetCopyrightText());

    LogStream& log = GlobalLog();
    WriteBorder(log);
    WriteEmptyBoxLine(log);
    log.WriteText("*    ").WriteText(kProductName).WriteText(" - ").WriteText(kTagline).WriteText("    *\n");
    WriteEmptyBoxLine(log);
    PrintCentredBannerLine(edition, kBannerWidth);
    WriteEmptyBoxLine(log);
    PrintCentredBannerLine(copyright, kBannerWidth);
    WriteEmptyBoxLine(log);
    WriteBorder(log);
    log.WriteText("\n\n===================== Initializing Kernel =====================\n\n");
}

void KernelStartup::PrintCentredBannerLine(const String& text, int32_t width)
{
    const int32_t pad = width - int32_t(text.Length()) - 4;
    String line("* ");
    if (pad > 0) {
        AppendRepeated(line, ' ', pad / 2);
    }
    line.AppendString(text);
    if (pad > 0) {
        AppendRepeated(line, ' ', pad - pad / 2);
    }
    line.AppendText(" *\n");
    GlobalLog().WriteText(line.GetText());
}

void KernelStartup::AddLinkedLibraryCredits()
{
    LibraryCredits::Add({"libzip", "(https://libzip.org) - Copyright (c) Dieter Baron and Thomas Klausner",
                         &zip_libzip_version});
    LibraryCredits::Add({"zlib", "(https://zlib.net) - Copyright (c) Jean-loup Gailly and Mark Adler", &zlibVersion});
    LibraryCredits::Add({"FreeImage", "(https://freeimage.sourceforge.io) - the FreeImage open source image library",
                         &FreeImageVersionText});
    LibraryCredits::Add({"OpenEXR", OpenExrImageHandler::GetCreditText(), &OpenExrImageHandler::GetVersionText});
}

void KernelStartup::PrintToolkitCredits()
{
    AddLinkedLibraryCredits();
    LogStream& log = GlobalLog();
    for (const LibraryCredit& credit : LibraryCredits::List()) {
        log.WriteText(LibraryCredits::FormatLine(credit).c_str()).WriteText("\n");
    }
    log.WriteText("\n==================== End of Initialization ====================\n\n\n");
}

void KernelStartup::PrintPluginLoaded()
{
    if (applicationKernel == nullptr) {
        return;
    }
    Kernel& kernel = *applicationKernel;
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    LogStream& log = kernel.GetLogStream();
    bool wrote = false;
    for (uint32_t i = 0; i < registry.GetClassCount(); ++i) {
        const ClassDescriptor* descriptor = registry.GetClassDescriptor(i);
        if (descriptor == nullptr || descriptor->templateGetter == nullptr) {
            continue;
        }
        String kindName;
        registry.GetKindName(kindName, registry.GetClassKind(int32_t(i)));
        log.WriteText("Loaded plugin module \"")
            .WriteText(OrUnknown(registry.GetClassName(int32_t(i))))
            .WriteText("\" version ")
            .WriteText(OrUnknown(registry.GetClassRevision(int32_t(i))))
            .WriteText(" (")
            .WriteText(kindName.GetText())
            .WriteText(")\n");
        wrote = true;
    }
    if (wrote) {
        log.WriteText("\n");
    }
}

void KernelStartup::PrintStartupFolders()
{
    if (applicationKernel == nullptr) {
        return;
    }
    LogStream& log = applicationKernel->GetLogStream();
    log.WriteText("Using data folder ").WriteText(GetDataFolder().GetText()).WriteText("\n");
    log.WriteText("Using plugin folder ").WriteText(GetPluginFolder().GetText()).WriteText("\n");
    log.WriteText("Using temporary session folder ").WriteText(GetSessionFolder().GetText()).WriteText("\n");
    if (!FolderExists(GetSessionFolder().GetText())) {
        log.WriteText("Warning: temporary session folder does not exist! History and network rendering will not "
                      "be available!\n");
    }
    if (!noEngineDrivers) {
        const EngineDriverStatus& status = GetEngineDriverStatus();
        if (status.zivoStatus == 1) {
            log.WriteText("Warning: Corvex GPU (ZIVO) compatible module has not been found\n");
        } else if (status.zivoStatus == 2) {
            log.WriteText("Warning: Corvex GPU (ZIVO) module will not run (insufficient driver). Update your "
                          "graphics driver.\n");
        }
        if (status.cpuStatus == 1) {
            log.WriteText("Warning: Corvex CPU compatible module has not been found\n");
        }
        if ((status.zivoStatus == 0 || status.cpuStatus == 0) && status.zivoDevices + status.cpuDevices == 0) {
            log.WriteText("Warning: No Corvex devices are available/selected, please customize devices.");
        }
    }
    log.WriteText("\n");
}

// Kernel members of the start-up.

int32_t Kernel::Initialize(const String& scriptPath, bool quiet)
{
    EnsureGlobalServices();
    if (!quiet) {
        LogStream& log = GlobalLog();
        log.WriteText("---------------- MIREO RENDER ----------------\n");
        log.WriteText("-  ").WriteText(KernelStartup::GetCopyrightText()).WriteText("  -\n");
        log.WriteText("---------------------------------------------\n");
        log.WriteText("\nINITIALIZING KERNEL");
    }
    RebuildKernel(*this);
    if (!quiet) {
        GlobalLog().WriteText(" (Version ").WriteText(GetRevision().GetText()).WriteText(")\n");
        GetLogStream().WriteText("\nPARSING INITIALIZATION SCRIPT\n");
    }
    if (scriptPath.Length() > 0) {
        RunInitializationScript(*this, scriptPath);
    }
    if (!quiet) {
        GetLogStream().WriteText("\nSETTING DEFAULT MODULES\n");
    }
    SetDefaultModules();
    return 1;
}

void Kernel::SetDefaultModules()
{
    ModuleRegistry& registry = moduleRegistry ? *moduleRegistry : SharedEmptyModuleRegistry();
    const bool interfacesEmpty = interfaces.Count() == 0;
    const bool imageHandlersEmpty = imageHandlers.Count() == 0;
    const bool modellersEmpty = modellers.Count() == 0;
    for (uint32_t index = 0; index < registry.GetClassCount(); ++index) {
        KernelModuleList list;
        bool wanted = false;
        switch (registry.GetClassKind(int32_t(index))) {
        case KindEnvironment: list = ListEnvironments, wanted = environments.Count() == 0; break;
        case KindRayTracer: list = ListRayTracers, wanted = rayTracers.Count() == 0; break;
        case KindDirectLightEstimator:
            list = ListDirectLightEstimators, wanted = directLightEstimators.Count() == 0;
            break;
        case KindImageHandler: list = ListImageHandlers, wanted = imageHandlersEmpty; break;
        case KindModeller: list = ListModellers, wanted = modellersEmpty; break;
        case KindInterface: list = ListInterfaces, wanted = interfacesEmpty; break;
        default: break;
        }
        if (!wanted) {
            continue;
        }
        ObjectRef module;
        module.InitNew(GetModuleRegistry().CreateObject(int32_t(index)));
        if (!module) {
            continue;
        }
        ObjectRefArray& modules = GetModuleList(list);
        if (modules.Append(module) && !GetActiveModule(list)) {
            GetActiveModule(list) = modules[0];
        }
    }
    for (KernelModuleList list : {ListImageHandlers, ListEnvironments, ListModellers, ListRayTracers,
                                  ListIrradianceEstimators, ListDirectLightEstimators, ListInterfaces}) {
        const ObjectRefArray& modules = GetModuleList(list);
        if (modules.Count() != 0) {
            GetActiveModule(list) = modules[0];
        }
    }
}

}  // namespace mireo
