#include "engines/EngineContext.h"

#include <cmath>
#include <typeinfo>

#include "scene/Environment.h"
#include "core/object/RayTracer.h"
#include "engines/DirectLightEstimator.h"
#include "engines/IrradianceEstimator.h"
#include "core/object/Camera.h"
#include "core/object/IntersectionRecord.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/LogStream.h"
#include "scene/Scene.h"
#include "scene/Display.h"
#include "core/object/RaySegment.h"

namespace mireo {

namespace {

KernelServices* KernelIn(const ObjectRef& slot)
{
    Object* object = slot.Get();
    return object != nullptr && object->GetKind() == KindKernel ? dynamic_cast<KernelServices*>(object) : nullptr;
}

Scene* SceneIn(const ObjectRef& slot)
{
    Object* object = slot.Get();
    return object != nullptr && object->GetKind() == KindScene ? static_cast<Scene*>(object) : nullptr;
}

// The own kernel's current scene, made when missing; null without a kernel
// or for a current scene of another kind.
Scene* CurrentScene(KernelServices* kernel)
{
    if (kernel == nullptr) {
        return nullptr;
    }
    Object& scene = kernel->EnsureCurrentScene();
    return scene.GetKind() == KindScene ? &static_cast<Scene&>(scene) : nullptr;
}

// Every module of the four lists of the kernel of the job in the slot, an
// empty entry first filled with a base module of the list's kind.
template <class Visit>
void WalkJobModules(Ref<RenderJob>& jobSlot, Visit visit)
{
    if (!jobSlot) {
        jobSlot.InitNew(new RenderJob());
    }
    KernelServices* kernel = KernelIn(jobSlot->kernel);
    if (kernel == nullptr) {
        return;
    }
    for (const ObjectKind kind : {KindRayTracer, KindIrradianceEstimator, KindDirectLightEstimator, KindEnvironment}) {
        ObjectRefArray* list = kernel->GetModuleListOfKind(kind);
        if (list == nullptr) {
            continue;
        }
        for (uint32_t i = 0; i < list->Count(); ++i) {
            ObjectRef& slot = (*list)[i];
            if (!slot) {
                switch (kind) {
                case KindRayTracer: slot.InitNew(new RayTracer()); break;
                case KindIrradianceEstimator: slot.InitNew(new IrradianceEstimator()); break;
                case KindDirectLightEstimator: slot.InitNew(new DirectLightEstimator()); break;
                default: slot.InitNew(new Environment()); break;
                }
            }
            // A module of another kind in a list is left alone.
            if (slot->GetKind() == kind) {
                visit(kind, *slot);
            }
        }
    }
}

}  // namespace

void AttachJobToModules(Ref<RenderJob>& jobSlot, const Ref<RenderJob>& job)
{
    // Held across the walk: the slot may be the job's own slot.
    const Ref<PlainRefCounted> control(job.Get());
    WalkJobModules(jobSlot, [&control](ObjectKind kind, Object& module) {
        switch (kind) {
        case KindRayTracer: static_cast<RayTracer&>(module).SetControl(control); break;
        case KindIrradianceEstimator: static_cast<IrradianceEstimator&>(module).SetControl(control); break;
        case KindDirectLightEstimator: static_cast<DirectLightEstimator&>(module).SetControl(control); break;
        default: static_cast<Environment&>(module).SetControl(control); break;
        }
    });
}

void ReleaseModuleReferences(Ref<RenderJob>& jobSlot)
{
    WalkJobModules(jobSlot, [](ObjectKind, Object& module) { module.ReleaseReferences(); });
}

KernelServices* EngineContext::GetKernel() const
{
    return job ? KernelIn(job->kernel) : kernel;
}

LogStream& EngineContext::GetLogStream()
{
    KernelServices* target = kernel;
    if (job) {
        if (!job->kernel) {
            Object* made = ModuleRegistry::CreateCoreObject(ModuleRegistry::kKernelCoreIndex);
            if (made != nullptr) {
                job->kernel.InitNew(made);
            }
        }
        target = KernelIn(job->kernel);
    }
    return target != nullptr ? target->GetLogStream() : SharedNullLogStream();
}

LogStream& EngineContext::PeekLogStream()
{
    if (!job) {
        return kernel != nullptr ? kernel->GetLogStream() : SharedNullLogStream();
    }
    KernelServices* target = KernelIn(job->kernel);
    LogStream* stream = target != nullptr ? target->PeekLogStream() : nullptr;
    return stream != nullptr ? *stream : SharedNullLogStream();
}

ObjectRef* EngineContext::GetSceneSlot()
{
    if (job) {
        return &job->scene;
    }
    return kernel != nullptr ? &kernel->GetCurrentSceneSlot() : nullptr;
}

ObjectRef* EngineContext::GetCameraSlot()
{
    if (job) {
        return &job->camera;
    }
    Scene* scene = CurrentScene(kernel);
    return scene != nullptr ? &scene->activeCamera : nullptr;
}

ObjectRef* EngineContext::GetDisplaySlot()
{
    if (job) {
        return &job->display;
    }
    Scene* scene = CurrentScene(kernel);
    return scene != nullptr ? &scene->display : nullptr;
}

Ref<PartStatusMap>* EngineContext::GetStatusSlot() const
{
    return &(job ? *job : SharedDefaultRenderJob()).partStatus;
}

Ref<ProgressRecord>* EngineContext::GetProgressSlot() const
{
    return &(job ? *job : SharedDefaultRenderJob()).progress;
}

Ref<NodeStatus>* EngineContext::GetNodeStatusSlot() const
{
    return &(job ? *job : SharedDefaultRenderJob()).nodeStatus;
}

Ref<NodeTable>* EngineContext::GetNodeTableSlot() const
{
    return &(job ? *job : SharedDefaultRenderJob()).nodeTable;
}

RenderJob& EngineContext::EnsureJob()
{
    if (!job) {
        job.InitNew(new RenderJob());
    }
    return *job;
}

Ref<PartStatusMap>* EngineContext::EnsureStatusSlot()
{
    return &EnsureJob().partStatus;
}

Ref<ProgressRecord>* EngineContext::EnsureProgressSlot()
{
    return &EnsureJob().progress;
}

Ref<NodeStatus>* EngineContext::EnsureNodeStatusSlot()
{
    return &EnsureJob().nodeStatus;
}

Ref<NodeTable>* EngineContext::EnsureNodeTableSlot()
{
    return &EnsureJob().nodeTable;
}

void EngineContext::SetProgress(uint32_t stage, float value)
{
    if (job && job->progress) {
        job->progress->value = value;
        job->progress->stage = stage;
    }
}

void EngineContext::SetProgressStage(uint32_t stage)
{
    if (job && job->progress) {
        job->progress->stage = stage;
    }
}

void EngineContext::SetProgressValue(float value)
{
    if (job && job->progress) {
        job->progress->value = value;
    }
}

float* EngineContext::GetProgressValue() const
{
    return job && job->progress ? &job->progress->value : nullptr;
}

float EngineContext::GetProgress(String* text) const
{
    if (job && job->progress) {
        if (text != nullptr) {
            job->progress->FormatLine(*text);
        }
        return job->progress->value;
    }
    if (text != nullptr) {
        text->AssignText(nullptr);
    }
    return 0.0f;
}

void EngineContext::SetJobRunning(uint8_t flag)
{
    if (job) {
        job->running = flag;
    }
}

void EngineContext::PrepareJobForScene(ObjectRef* sceneSlot)
{
    RenderJob& target = EnsureJob();
    target.kernel.Assign(dynamic_cast<Object*>(kernel));
    Object* sceneObject = sceneSlot != nullptr ? sceneSlot->Get() : nullptr;
    target.scene.Assign(sceneObject);
    const Scene* scene = sceneObject != nullptr && sceneObject->GetKind() == KindScene
                             ? static_cast<const Scene*>(sceneObject)
                             : &SharedDefaultScene();
    target.display.Assign(scene->display.Get());
    // A camera that gives no clone, such as the base camera, leaves none.
    const Object* camera = scene->activeCamera ? scene->activeCamera.Get() : &SharedDefaultCamera();
    ObjectRef clone;
    camera->Clone(clone);
    target.camera = clone;

    if (!target.partStatus) {
        target.partStatus.InitNew(new PartStatusMap());
    }
    target.partStatus->Reset();
    if (!target.progress) {
        target.progress.InitNew(new ProgressRecord());
    }
    target.progress->Reset();
    if (!target.nodeStatus) {
        target.nodeStatus.InitNew(new NodeStatus());
    }
    target.nodeStatus->Reset();
    if (!target.nodeTable) {
        target.nodeTable.InitNew(new NodeTable());
    } else {
        target.nodeTable->Reset();
    }
    target.ResetRunBytes();
}

void EngineContext::BindToKernel(KernelServices* ownKernel)
{
    kernel = ownKernel;
    PrepareJobForScene(ownKernel != nullptr ? &ownKernel->GetCurrentSceneSlot() : nullptr);
}

void EngineContext::DetachJob(bool keep)
{
    if (!job) {
        return;
    }
    AttachJobToModules(job, Ref<RenderJob>());
    const Ref<RenderJob> old = job;
    job.Release();
    if (keep) {
        job.InitNew(new RenderJob());
        job->partStatus = old->partStatus;
        job->progress = old->progress;
        job->nodeStatus = old->nodeStatus;
        job->nodeTable = old->nodeTable;
    }
}
namespace {

// Film position of a point seen by a camera at the point's time.
void ProjectWithCamera(float out[2], const ProjectionPoint& point, const Object* cameraObject)
{
    out[0] = out[1] = 0.0f;
    if (cameraObject == nullptr || cameraObject->GetKind() != KindCamera ||
        typeid(*cameraObject) == typeid(Camera)) {
        return;
    }
    const Camera& camera = static_cast<const Camera&>(*cameraObject);
    const float position[3] = {float(point.position[0]), float(point.position[1]), float(point.position[2])};
    Frame frame;
    camera.GetFrameAtTime(frame, point.time);
    float projected[2];
    if (camera.ProjectPointInSection(position, frame, projected)) {
        out[0] = projected[0];
        out[1] = projected[1];
    }
}

}  // namespace

void EngineContext::ProjectPoint(float out[2], const ProjectionPoint& point)
{
    ObjectRef* slot = GetCameraSlot();
    const Object* camera = slot != nullptr && *slot ? slot->Get() : &SharedDefaultCamera();
    ProjectWithCamera(out, point, camera);
}

void EngineContext::ProjectPointInSection(float out[2], const ProjectionPoint& point,
                                          const ProjectionSection& section)
{
    const Object* camera = section.camera.Get();
    if (point.sections != nullptr && section.index < point.sectionCount &&
        point.sections[section.index].useCount >= 2) {
        camera = point.sections[section.index].camera.Get();
    }
    ProjectWithCamera(out, point, camera);
}

void EngineContext::EnsureDisplay()
{
    ObjectRef* displaySlot = GetDisplaySlot();
    if (displaySlot == nullptr) {
        return;
    }
    if (!*displaySlot) {
        displaySlot->InitNew(new Display());
    }
    ObjectRef* cameraSlot = GetCameraSlot();
    ObjectRef* sceneSlot = GetSceneSlot();
    if (sceneSlot != nullptr && !*sceneSlot) {
        sceneSlot->InitNew(new Scene());
    }
    if ((*displaySlot)->GetKind() != KindDisplay) {
        return;
    }
    // The scene's current time (the job's scene, else the kernel's).
    float time = 0.0f;
    if (sceneSlot != nullptr && *sceneSlot && (*sceneSlot)->GetKind() == KindScene) {
        time = static_cast<const Scene&>(**sceneSlot).time;
    }
    static_cast<Display&>(**displaySlot).UpdateFromCamera(cameraSlot, time);
}

void EngineContext::RefreshSceneFrame()
{
    ObjectRef* slot = GetSceneSlot();
    if (slot == nullptr) {
        return;
    }
    if (!*slot) {
        slot->InitNew(new Scene());
    }
    Scene* scene = SceneIn(*slot);
    if (scene != nullptr) {
        scene->SetCurrentFrame(scene->currentFrame, GetKernel());
    }
}

bool EngineContext::ApplyAutoFocus(float time)
{
    ObjectRef* cameraSlot = GetCameraSlot();
    if (cameraSlot == nullptr) {
        return false;
    }
    if (!*cameraSlot) {
        cameraSlot->InitNew(new Camera());
    }
    if ((*cameraSlot)->GetKind() != KindCamera) {
        return false;
    }
    Camera& camera = static_cast<Camera&>(**cameraSlot);
    if (!camera.AutoFocus()) {
        return false;
    }
    const Frame& frame = camera.GetFrame();
    RaySegment ray;
    for (int i = 0; i < 3; ++i) {
        ray.origin[i] = double(frame.origin[i]);
        ray.end[i] = ray.origin[i] + double(frame.axisZ[i]);
        ray.further[i] = double(frame.axisZ[i]);
    }
    ray.kind = 0;
    ray.unbounded = 1;
    IntersectionRecord hit;

    KernelServices* target = GetKernel();
    if (target == nullptr) {
        return false;
    }
    Object& slotted = target->EnsureActiveEnvironment();
    if (slotted.GetKind() != KindEnvironment) {
        return false;
    }
    if (!static_cast<Environment&>(slotted).Intersect(ray, hit, time, 0, 1)) {
        return false;
    }
    double squared = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = hit.position[i] - ray.origin[i];
        squared += d * d;
    }
    camera.SetFocusDistance(float(std::sqrt(squared)));
    return true;
}

}  // namespace mireo
