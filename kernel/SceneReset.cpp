// The kernel's scene reset: what the studio expects after a new scene, a
// load, a merge or the kernel's start.

#include <utility>

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "kernel/SlotInitializers.h"
#include "core/object/Camera.h"
#include "core/object/RayTracer.h"
#include "core/object/Variant.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

constexpr const char kMr1Engine[] = "Unbiased Engine (MR1)";
constexpr const char kMr2Engine[] = "Unbiased Engine (MR2)";
constexpr const char kAdaptiveEngine[] = "Adaptive Engine (BSD)";
constexpr const char kPhotonMapping[] = "Photon Mapping";
constexpr const char kDiffuseInterreflection[] = "Diffuse Interreflection";
constexpr const char kPerceptualDirect[] = "Perceptual Direct Estimator";
constexpr const char kAdaptiveDirect[] = "Adaptive Direct Estimator";
constexpr const char kStandardCamera[] = "Standard Camera";

bool IsNamed(const ObjectRef& slot, const char* name)
{
    return slot->GetClassName().EqualsExact(name);
}

// A new module of the registered class of that name and kind; empty when
// the class is not registered or its factory yields nothing.
ObjectRef CreateRegistered(ModuleRegistry& registry, const char* name, ObjectKind kind)
{
    ObjectRef module;
    const int32_t index = registry.FindClass(String(name), kind);
    if (index >= 0) {
        module.InitNew(registry.CreateObject(index));
    }
    return module;
}

// The first entry named so, or -1; empty slots are filled first.
int32_t FindNamed(ObjectRefArray& list, const char* name, void (*fill)(ObjectRef&), bool last)
{
    int32_t found = -1;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        fill(list[i]);
        if (IsNamed(list[i], name)) {
            found = int32_t(i);
            if (!last) {
                break;
            }
        }
    }
    return found;
}

Scene* SceneIn(ObjectRef& slot)
{
    EnsureSceneInSlot(slot);
    return slot->GetKind() == KindScene ? static_cast<Scene*>(slot.Get()) : nullptr;
}

Camera* CameraIn(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindCamera ? static_cast<Camera*>(slot.Get()) : nullptr;
}

}  // namespace

bool Kernel::AddIrradianceEstimator(const ObjectRef& estimator)
{
    if (irradianceEstimators.Append(estimator) && !activeIrradianceEstimator) {
        activeIrradianceEstimator = irradianceEstimators[0];
    }
    return true;
}

bool Kernel::AddDirectLightEstimator(const ObjectRef& estimator)
{
    if (directLightEstimators.Append(estimator) && !activeDirectLightEstimator) {
        activeDirectLightEstimator = directLightEstimators[0];
    }
    return true;
}

uint32_t Kernel::GetSceneLightCount() const
{
    if (!currentScene || currentScene->GetKind() != KindScene) {
        return 0;
    }
    return static_cast<const Scene&>(*currentScene).lights.Count();
}

ObjectRef* Kernel::GetSceneLightSlot(uint32_t index)
{
    Scene* scene = SceneIn(currentScene);
    return scene != nullptr ? &scene->lights[index] : nullptr;
}

bool Kernel::ResetScene(bool* report)
{
    Scene* scene = SceneIn(currentScene);
    ModuleRegistry& registry = GetModuleRegistry();

    // Render engines.
    bool hasMr1 = false, hasMr2 = false, hasAdaptive = false;
    for (ObjectRef& slot : rayTracers) {
        EnsureNullRayTracer(slot);
        if (IsNamed(slot, kMr1Engine)) {
            hasMr1 = true;
        } else if (IsNamed(slot, kMr2Engine)) {
            hasMr2 = true;
        } else if (IsNamed(slot, kAdaptiveEngine)) {
            hasAdaptive = true;
        }
    }
    const std::pair<bool, const char*> engines[] = {
        {hasMr1, kMr1Engine}, {hasMr2, kMr2Engine}, {hasAdaptive, kAdaptiveEngine}};
    for (const auto& [present, name] : engines) {
        if (!present) {
            const ObjectRef engine = CreateRegistered(registry, name, KindRayTracer);
            if (engine) {
                AddRayTracer(engine);
            }
        }
    }

    // Irradiance estimators: photon mapping, and diffuse interreflection
    // using it as its secondary estimator.
    if (FindNamed(irradianceEstimators, kPhotonMapping, &EnsureObjectB, false) < 0) {
        const ObjectRef estimator = CreateRegistered(registry, kPhotonMapping, KindIrradianceEstimator);
        if (estimator) {
            AddIrradianceEstimator(estimator);
        }
    }
    int32_t interreflection = FindNamed(irradianceEstimators, kDiffuseInterreflection, &EnsureObjectB, true);
    if (interreflection < 0) {
        const ObjectRef estimator = CreateRegistered(registry, kDiffuseInterreflection, KindIrradianceEstimator);
        if (estimator) {
            AddIrradianceEstimator(estimator);
            interreflection = int32_t(irradianceEstimators.Count()) - 1;
        }
    }
    if (interreflection >= 0) {
        const ObjectRef estimator = irradianceEstimators[uint32_t(interreflection)];
        estimator->SetParameter(String("Secondary Estimator"), Variant::FromText(kPhotonMapping), nullptr);
    }

    // Direct-light estimators.
    for (const char* name : {kPerceptualDirect, kAdaptiveDirect}) {
        if (FindNamed(directLightEstimators, name, &EnsureObjectA, false) < 0) {
            const ObjectRef estimator = CreateRegistered(registry, name, KindDirectLightEstimator);
            if (estimator) {
                AddDirectLightEstimator(estimator);
            }
        }
    }

    // Environment of the first environment class.
    const int32_t environmentClass = registry.FindNextClassOfKind(KindEnvironment, -1);
    if (environmentClass >= 0) {
        EnsureEnvironment(activeEnvironment);
        const char* className = registry.GetClassName(environmentClass);
        if (!activeEnvironment->GetClassName().EqualsExact(className != nullptr ? className : "")) {
            environments.Destroy();
            activeEnvironment.Release();
            ObjectRef environment;
            environment.InitNew(registry.CreateObject(environmentClass));
            if (environments.Append(environment)) {
                activeEnvironment = environments[0];
            }
        }
    }

    // Lights labelled "sun" are suns.
    if (scene != nullptr) {
        const String& sunLabel = GetDefaultObjectNames().sun;
        for (ObjectRef& slot : scene->lights) {
            EnsureLight(slot);
            if (slot->GetKind() == KindLight && slot->GetLabelConst().EqualsString(sunLabel, false)) {
                static_cast<Light&>(*slot).sunFlags |= Light::kSunBit;
            }
        }
    }

    if (scene != nullptr) {
        ConvertLegacyAppearances(scene->appearanceProxies, true);
    }

    EnsureCurrentViewCamera(report);
    return true;
}

bool Kernel::EnsureCurrentViewCamera(bool* report)
{
    Scene* scene = SceneIn(currentScene);
    if (report != nullptr) {
        *report = false;
    }
    if (scene == nullptr) {
        return true;
    }
    const String& label = GetDefaultObjectNames().currentView;
    for (const ObjectRef& slot : scene->cameras) {
        const Camera* camera = CameraIn(slot);
        if (camera != nullptr && camera->IsCurrentView()) {
            return true;
        }
    }
    for (const ObjectRef& slot : scene->cameras) {
        Camera* camera = CameraIn(slot);
        if (camera != nullptr && camera->HasName(label)) {
            camera->SetCurrentView(true);
            return true;
        }
    }

    if (!moduleRegistry) {
        return false;
    }
    const int32_t cameraClass = moduleRegistry->FindClass(String(kStandardCamera), AnyKind);
    if (cameraClass < 0) {
        return false;
    }
    ObjectRef object;
    object.InitNew(moduleRegistry->CreateObject(cameraClass));
    if (CameraIn(object) == nullptr) {
        object.ResetNew(new Camera());
    }
    Camera& camera = static_cast<Camera&>(*object);
    camera.SetName(label);
    camera.SetCurrentView(true);
    scene->cameras.Append(object);
    scene->EnsureActiveCamera();
    Frame view;
    MakeDefaultViewFrame(view, scene->EnsureGlobalSettings().frame);
    camera.SetFrame(view);
    if (report != nullptr) {
        *report = scene->activeCamera.Get() == &camera;
    }
    return true;
}

}  // namespace mireo
