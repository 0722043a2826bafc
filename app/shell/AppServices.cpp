#include "app/shell/AppServices.h"

#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/shell/Application.h"
#include "app/tasks/ScriptTask.h"
#include "core/foundation/FileSystem.h"
#include "core/object/ObjectKind.h"
#include "kernel/Kernel.h"
#include "kernel/KernelStartup.h"
#include "kernel/SystemCommand.h"
#include "scene/Scene.h"

namespace mireo {

bool RenderInProgress = false;
volatile bool SceneLoadedNotice = false;

namespace {

InterfacePanels* interfacePanels = nullptr;
const RenderTaskStatus* renderTaskStatus = nullptr;
bool createBackup = true;
bool interactiveRenderSuspended = false;
std::thread::id interfaceThread;

// The panels, only while there is a main window.
InterfacePanels* Panels()
{
    return TheMainFrame != nullptr ? interfacePanels : nullptr;
}

TaskTimes RenderTimes()
{
    return renderTaskStatus != nullptr ? renderTaskStatus->times : TaskTimes();
}

TaskTimes ScriptTimes()
{
    const ScriptTask& task = GetScriptTask();
    TaskTimes times;
    times.start = task.startTime;
    times.end = task.endTime;
    times.paused = task.pausedSeconds;
    return times;
}

Scene& KernelScene()
{
    Kernel* kernel = KernelStartup::GetApplicationKernel();
    static Scene fallback;
    return kernel != nullptr ? static_cast<Scene&>(kernel->EnsureCurrentScene()) : fallback;
}

}  // namespace

void SetInterfacePanels(InterfacePanels* panels)
{
    interfacePanels = panels;
}

void SetRenderTaskStatus(const RenderTaskStatus* status)
{
    renderTaskStatus = status;
}

bool IsBackupEnabled()
{
    return createBackup;
}

void SetBackupEnabled(bool enabled)
{
    createBackup = enabled;
}

void BackupFile(const String& path)
{
    if (!createBackup || !FileExists(path.GetText())) {
        return;
    }
    MoveFileReplacing(path.GetText(), String::ConcatText(path, ".~").GetText());
}

bool IsRenderInProgress()
{
    return RenderInProgress;
}

uint32_t LastTaskDuration(const TaskTimes& render, const TaskTimes& script)
{
    const TaskTimes& later = render.start > script.start ? render : script;
    const int64_t seconds = later.end - later.start - int64_t(later.paused);
    return seconds > 0 ? uint32_t(seconds) : 0;
}

uint32_t GetLastTaskDuration()
{
    return LastTaskDuration(RenderTimes(), ScriptTimes());
}

int32_t GetRenderTimeRemaining()
{
    if (renderTaskStatus == nullptr || renderTaskStatus->remainingSeconds == nullptr ||
        !(RenderTimes().start > ScriptTimes().start)) {
        return -1;
    }
    return renderTaskStatus->remainingSeconds();
}

void ShowMoreSettingsPane()
{
    InterfacePanels* panels = Panels();
    if (panels != nullptr && panels->HasMoreSettingsPane() && panels->IsMoreSettingsPaneHidden()) {
        panels->ShowMoreSettingsPane();
    }
}

bool IsMoreSettingsPaneShown()
{
    InterfacePanels* panels = Panels();
    return panels != nullptr && panels->HasMoreSettingsPane() && !panels->IsMoreSettingsPaneHidden();
}

void SelectMaterialLayerEditor(Object* object, void* layer)
{
    InterfacePanels* panels = Panels();
    if (panels != nullptr && panels->HasMaterialLab()) {
        panels->SelectMaterialLayer(object, layer);
        panels->RefreshViewports();
    }
}

float GetCurrentAnimationTime()
{
    return KernelScene().time;
}

uint32_t GetCurrentAnimationFrame()
{
    return KernelScene().currentFrame;
}

void RestartPreviewRenders(bool restartMaterialPreviews, bool pauseOnly)
{
    InterfacePanels* panels = Panels();
    if (panels == nullptr) {
        return;
    }
    if (restartMaterialPreviews) {
        panels->StopMaterialPreviews();
    }
    if (pauseOnly) {
        panels->PauseInteractiveRender();
    } else {
        panels->StopInteractiveRender();
    }
    if (restartMaterialPreviews) {
        panels->RestartMaterialPreviews();
    }
}

void ReportMissingBitmaps(uint32_t firstIndex, bool asNotice)
{
    InterfacePanels* panels = Panels();
    if (panels == nullptr || !panels->HasMissingBitmapsFrom(firstIndex)) {
        return;
    }
    if (asNotice) {
        panels->ShowMissingBitmapsNotice(firstIndex);
    } else {
        panels->ShowMissingBitmapsDialog(firstIndex);
    }
}

void UpdateSelectionCoordinates()
{
    if (InterfacePanels* panels = Panels()) {
        panels->UpdateSelectionCoordinates();
    }
}

void RefreshMaterialLabProperties()
{
    if (InterfacePanels* panels = Panels()) {
        panels->RefreshMaterialLabProperties();
    }
}

bool IsViewportPageShown()
{
    if (!GetStartupOptions().ViewportEnabled) {
        return false;
    }
    InterfacePanels* panels = Panels();
    const int32_t page = panels != nullptr ? panels->SelectedViewPage() : -1;
    return page == -1 || page == 0;
}

bool IsDarkroomPageShown()
{
    if (!GetStartupOptions().ViewportEnabled) {
        return true;
    }
    InterfacePanels* panels = Panels();
    const int32_t page = panels != nullptr ? panels->SelectedViewPage() : -1;
    return page == -1 || page == 1;
}

bool RefreshRenderSettingsPanel()
{
    InterfacePanels* panels = Panels();
    return panels != nullptr && panels->RefreshRenderSettingsPanel();
}

bool RefreshInteractiveSettingsPanel()
{
    InterfacePanels* panels = Panels();
    return panels != nullptr && panels->RefreshInteractiveSettingsPanel();
}

void RefreshViewPanelFromDisplay()
{
    if (InterfacePanels* panels = Panels()) {
        panels->RefreshViewPanelFromDisplay();
    }
}

bool ApplyParameterToSelection(Object* object, const String& path, const Variant& value)
{
    InterfacePanels* panels = Panels();
    if (panels == nullptr || object == nullptr || !panels->HasSceneTree()) {
        return false;
    }
    const uint32_t kind = uint32_t(object->GetKind());
    if (kind != 15 && kind != 13 && kind != 12) {
        return false;
    }
    return panels->ApplyToSelection(kind, path, value);
}

bool SuspendInteractiveRenderForEdit()
{
    InterfacePanels* panels = Panels();
    if (interactiveRenderSuspended || panels == nullptr || !panels->HasViewportController() ||
        !panels->IsInteractiveRenderShown()) {
        return false;
    }
    panels->SuspendInteractiveRender();
    interactiveRenderSuspended = true;
    return true;
}

void ResumeInteractiveRenderAfterEdit(bool wasSuspended)
{
    if (!wasSuspended) {
        return;
    }
    if (InterfacePanels* panels = Panels()) {
        panels->WakeInteractiveRender();
    }
    interactiveRenderSuspended = false;
}

bool RunShellCommand(const char* command)
{
    return RunSystemCommand(command);
}

void SetInterfaceThread()
{
    interfaceThread = std::this_thread::get_id();
}

void SceneLoadedCallback(Kernel& kernel)
{
    // Only a window that consumes the notice can clear it; waiting without
    // one (a console run), or on the thread that would clear it, never ends.
    const bool consumed = TheMainFrame != nullptr && TheMainFrame->ConsumesSceneNotices();
    if (consumed && std::this_thread::get_id() != interfaceThread) {
        while (SceneLoadedNotice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    kernel.ResetScene(nullptr);
    if (consumed) {
        SceneLoadedNotice = true;
    }
}

}  // namespace mireo
