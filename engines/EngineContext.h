#pragma once
// What an engine, estimator, accelerator or render controller reaches its
// render through: the render job (may be empty) and the kernel it was
// given (not counted). Every accessor falls back on the own kernel and its
// current scene without a job, and on the shared default job for the
// per-job objects; no accessor fails.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "engines/RenderJob.h"

namespace mireo {

class KernelServices;
class LogStream;

// A world point an engine projects onto the film: its position, its time
// and the camera sections it may carry (each with a use count and a camera).
struct CameraSectionUse {
    uint16_t useCount = 0;
    ObjectRef camera;
};
struct ProjectionPoint {
    double position[3] = {0.0, 0.0, 0.0};
    float time = 0.0f;
    const CameraSectionUse* sections = nullptr;
    uint32_t sectionCount = 0;
};
// The section a projection goes through: an index into the point's
// sections, and the camera used when that entry does not apply.
struct ProjectionSection {
    uint32_t index = 0;
    ObjectRef camera;
};

// Hands a job to every engine, irradiance and direct-light estimator and
// environment of the kernel of the job in the slot (a job is made in an
// empty slot), in that order; an empty reference detaches them. Empty list
// entries receive a base module of their list's kind first.
void AttachJobToModules(Ref<RenderJob>& jobSlot, const Ref<RenderJob>& job);
// The same walk, releasing every module's references.
void ReleaseModuleReferences(Ref<RenderJob>& jobSlot);

class EngineContext {
public:
    EngineContext() = default;
    explicit EngineContext(KernelServices* ownKernel) : kernel(ownKernel) {}
    virtual ~EngineContext() = default;

    // The job's kernel when there is a job (null when the job has none),
    // else the own kernel.
    KernelServices* GetKernel() const;
    // The log of the job's kernel (a kernel is made in a job without one)
    // or of the own kernel; a kernel without a log gets a silent one. The
    // null stream without a job and without a kernel.
    LogStream& GetLogStream();
    // The same without making anything on the job's side: a job without a
    // kernel, or a kernel without a log, gives the shared null stream.
    LogStream& PeekLogStream();

    // Reference slots. Scene: the job's, else the own kernel's current
    // scene slot (null without a kernel). Camera and display: the job's,
    // else those of the own kernel's current scene (the scene is made when
    // missing; null without a kernel).
    ObjectRef* GetSceneSlot();
    ObjectRef* GetCameraSlot();
    ObjectRef* GetDisplaySlot();
    // The per-job objects of the job, or of the shared default job.
    Ref<PartStatusMap>* GetStatusSlot() const;
    Ref<ProgressRecord>* GetProgressSlot() const;
    Ref<NodeStatus>* GetNodeStatusSlot() const;
    Ref<NodeTable>* GetNodeTableSlot() const;
    // The same slots of the own job, a new job made when there is none.
    Ref<PartStatusMap>* EnsureStatusSlot();
    Ref<ProgressRecord>* EnsureProgressSlot();
    Ref<NodeStatus>* EnsureNodeStatusSlot();
    Ref<NodeTable>* EnsureNodeTableSlot();

    // Progress of a job holding a progress record; nothing otherwise.
    void SetProgress(uint32_t stage, float value);
    void SetProgressStage(uint32_t stage);
    void SetProgressValue(float value);
    float* GetProgressValue() const;
    // The record's value, and its progress line in text when given; 0 and
    // an empty text without a record.
    float GetProgress(String* text) const;
    void SetJobRunning(uint8_t flag);

    // Binds a job to the scene in the slot: kernel, scene, the scene's
    // display and a clone of its active camera; the per-job objects made or
    // reset and the run bytes of a new render.
    void PrepareJobForScene(ObjectRef* sceneSlot);
    void BindToKernel(KernelServices* ownKernel);
    // Drops the job, detaching it from the kernel's modules first. With keep the context gets a fresh job that shares the
    // old one's part states, progress and network records.
    void DetachJob(bool keep);

    // Normalised film position (0 to 1 across the film) of the point seen
    // by the render camera at the point's time; (0, 0) when the camera is a
    // base camera or the point does not project.
    virtual void ProjectPoint(float out[2], const ProjectionPoint& point);
    // The same through a section: the point's own section entry when it is
    // used twice or more, else the section's camera.
    virtual void ProjectPointInSection(float out[2], const ProjectionPoint& point, const ProjectionSection& section);
    // The display takes the render camera's exposure (shutter speed, f-number
    // and focus distance) at the scene's time; the display and the scene are
    // made when missing.
    void EnsureDisplay();
    // Moves the scene (made when missing) to its own current frame.
    void RefreshSceneFrame();

    // Focuses the render camera on the surface along its viewing axis; true
    // when the camera has auto-focus on and something was hit. An empty
    // camera slot gets a bare camera and the kernel an empty environment.
    bool ApplyAutoFocus(float time);

    Ref<RenderJob> job;
    KernelServices* kernel = nullptr;

private:
    RenderJob& EnsureJob();
};

}  // namespace mireo
