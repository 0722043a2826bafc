#pragma once
// What an engine, estimator, accelerator or render controller reaches its
// render through: the render job (may be empty) and the kernel it was
// given (not counted).

#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "session/RenderJob.h"

namespace mireo {

class Kernel;

class EngineContext {
public:
    EngineContext() = default;
    explicit EngineContext(Kernel* ownKernel) : kernel(ownKernel) {}
    virtual ~EngineContext() = default;

    // The job's kernel when there is a job (null when the job has none),
    // else the own kernel.
    Kernel* GetKernel() const;
    // The job's camera slot, else the active-camera slot of the own
    // kernel's current scene (a missing current scene is created). Null
    // without a job and without a kernel.
    ObjectRef* GetCameraSlot();
    // Focuses the render camera on the surface along its viewing axis; true
    // when the camera has auto-focus on and something was hit. An empty
    // camera slot gets a bare camera and the kernel an empty environment.
    bool ApplyAutoFocus(float time);

    Ref<RenderJob> job;
    Kernel* kernel = nullptr;
};

}  // namespace mireo
