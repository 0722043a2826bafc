#pragma once
// Small services through which panels, editors and tasks reach the main
// window and the kernel without knowing the main window's class. A service
// that needs the interface does nothing (or answers its default) when there
// is no main window or the panel it needs is missing.
//
// The panels themselves live in the interface layer above; it installs an
// InterfacePanels object at start-up (SetInterfacePanels).

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

class Kernel;
class Object;
class Variant;

// What the services ask of the main window's panels.
class InterfacePanels {
public:
    virtual ~InterfacePanels() = default;

    virtual bool HasMaterialLab() const { return false; }
    virtual void SelectMaterialLayer(Object* /*object*/, void* /*layer*/) {}
    virtual void RefreshViewports() {}
    virtual void StopMaterialPreviews() {}
    virtual void RestartMaterialPreviews() {}
    virtual void PauseInteractiveRender() {}
    virtual void StopInteractiveRender() {}
    virtual bool HasMoreSettingsPane() const { return false; }
    virtual bool IsMoreSettingsPaneHidden() const { return true; }
    // Records the pane as shown, checks its Window menu item, un-hides it.
    virtual void ShowMoreSettingsPane() {}
    // -1 without a View notebook, else its selected page (0 Viewport, 1 Darkroom).
    virtual int32_t SelectedViewPage() const { return -1; }
    virtual bool HasMissingBitmapsFrom(uint32_t /*index*/) const { return false; }
    virtual void ShowMissingBitmapsDialog(uint32_t /*index*/) {}
    // Shows the non-modal notice for the index at its corner place.
    virtual void ShowMissingBitmapsNotice(uint32_t /*index*/) {}
    virtual void UpdateSelectionCoordinates() {}
    virtual void RefreshMaterialLabProperties() {}
    virtual bool RefreshRenderSettingsPanel() { return false; }
    virtual bool RefreshInteractiveSettingsPanel() { return false; }
    virtual void RefreshViewPanelFromDisplay() {}
    virtual bool HasSceneTree() const { return false; }
    // Writes the value into every selected object of the kind.
    virtual bool ApplyToSelection(uint32_t /*kind*/, const String& /*path*/, const Variant& /*value*/)
    {
        return false;
    }
    virtual bool HasViewportController() const { return false; }
    virtual bool IsInteractiveRenderShown() const { return false; }
    virtual void SuspendInteractiveRender() {}
    virtual void WakeInteractiveRender() {}
};

void SetInterfacePanels(InterfacePanels* panels);

// Start, end and paused seconds of a timed task (the render and the script task).
struct TaskTimes {
    int64_t start = 0;
    int64_t end = 0;
    uint32_t paused = 0;
};

// The render task's times and its estimate of the seconds left; installed
// by the render task.
struct RenderTaskStatus {
    TaskTimes times;
    int32_t (*remainingSeconds)() = nullptr;
};
void SetRenderTaskStatus(const RenderTaskStatus* status);

// Set while a render started from the interface runs.
extern bool RenderInProgress;
// Raised by SceneLoadedCallback, cleared by the main window's timer.
extern volatile bool SceneLoadedNotice;

// "Create Backup" ("Settings/Main/Create Backup"; on by default).
bool IsBackupEnabled();
void SetBackupEnabled(bool enabled);
// Moves an existing file to path + ".~", replacing an older backup.
void BackupFile(const String& path);

bool IsRenderInProgress();
// Seconds of the later of the render and script task, paused time left out; 0 at least.
uint32_t GetLastTaskDuration();
// The render task's estimate when it started after the script task, else -1.
int32_t GetRenderTimeRemaining();
// The two answers above from given times (the rules on their own).
uint32_t LastTaskDuration(const TaskTimes& render, const TaskTimes& script);

void ShowMoreSettingsPane();
bool IsMoreSettingsPaneShown();
void SelectMaterialLayerEditor(Object* object, void* layer);
float GetCurrentAnimationTime();
uint32_t GetCurrentAnimationFrame();
void RestartPreviewRenders(bool restartMaterialPreviews, bool pauseOnly);
void ReportMissingBitmaps(uint32_t firstIndex, bool asNotice);
void UpdateSelectionCoordinates();
void RefreshMaterialLabProperties();
bool IsViewportPageShown();
bool IsDarkroomPageShown();
bool RefreshRenderSettingsPanel();
bool RefreshInteractiveSettingsPanel();
void RefreshViewPanelFromDisplay();
// Only for models (15), lights (13) and cameras (12).
bool ApplyParameterToSelection(Object* object, const String& path, const Variant& value);
bool SuspendInteractiveRenderForEdit();
void ResumeInteractiveRenderAfterEdit(bool wasSuspended);

// The kernel's runner of "shell" lines: the system's command processor.
bool RunShellCommand(const char* command);
// Called by the kernel after every successful Load and Merge: completes the
// scene and hands the news to the interface. Waits for the previous notice
// to be consumed only when a main window consumes notices and the caller
// is not the interface thread; a console run never waits.
void SceneLoadedCallback(Kernel& kernel);
// Marks the calling thread as the interface thread.
void SetInterfaceThread();

}  // namespace mireo
