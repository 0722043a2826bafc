#include "session/EngineContext.h"

#include <cmath>

#include "accel/Environment.h"
#include "kernel/Kernel.h"
#include "core/object/Camera.h"
#include "accel/IntersectionRecord.h"
#include "scene/Scene.h"
#include "shading/RaySegment.h"

namespace mireo {

Kernel* EngineContext::GetKernel() const
{
    if (job) {
        Object* own = job->kernel.Get();
        return own != nullptr && own->GetKind() == KindKernel ? static_cast<Kernel*>(own) : nullptr;
    }
    return kernel;
}

ObjectRef* EngineContext::GetCameraSlot()
{
    if (job) {
        return &job->camera;
    }
    if (kernel == nullptr) {
        return nullptr;
    }
    Object& scene = kernel->EnsureCurrentScene();
    return scene.GetKind() == KindScene ? &static_cast<Scene&>(scene).activeCamera : nullptr;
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

    Kernel* target = GetKernel();
    if (target == nullptr) {
        return false;
    }
    EnsureEnvironment(target->activeEnvironment);
    Object& slotted = *target->activeEnvironment;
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
