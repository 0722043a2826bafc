// Scene members and walks that keep the proxy lists and the references
// between a scene's objects consistent when scenes are merged.

#include "scene/SceneMerge.h"

#include <tuple>
#include <utility>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneReferences.h"

namespace mireo {

namespace {

constexpr uint32_t kNotFound = 0xFFFFFFFFu;

// Removes the entries of [first, min(end, count)) that are neither kept nor
// used; the active entry is cleared when removed and refilled from the first.
template <class IsUsed, class BeforeRemove>
uint32_t RemoveUnusedRange(ObjectRefArray& list, ObjectRef& active, uint32_t first, uint32_t end,
                           const ObjectRefArray* keep, IsUsed isUsed, BeforeRemove beforeRemove)
{
    uint32_t bound = end < list.Count() ? end : list.Count();
    uint32_t removed = 0;
    for (uint32_t i = first; i < bound;) {
        if ((keep != nullptr && keep->Contains(list[i])) || isUsed(list[i])) {
            ++i;
            continue;
        }
        beforeRemove(list[i]);
        RemoveCollectionEntry(list, active, i);
        --bound;
        ++removed;
    }
    return removed;
}

template <class IsUsed>
void CollectUnused(const ObjectRefArray& list, ObjectRefArray& out, IsUsed isUsed)
{
    for (const ObjectRef& entry : list) {
        if (!isUsed(entry)) {
            out.Append(entry);
        }
    }
}

// The animation and output block, except the two clock arrays.
template <class S>
auto AnimationBlock(S& s)
{
    return std::tie(s.time, s.currentFrame, s.endFrame, s.reservedWord1, s.reservedWord2, s.frameRate,
                    s.renderFrames, s.selectedFrames, s.networkCooperation, s.outputFilename, s.outputAlphaChannel,
                    s.walkthroughEnable, s.walkthroughPrepassLevel, s.skyEnable);
}

void DropForeignLights(const ObjectRefArray& proxies, ObjectRefArray& lights)
{
    for (ObjectRef& slot : lights) {
        Light& light = LightInSlot(slot);
        if (light.interfaceAppearance && !proxies.Contains(light.interfaceAppearance)) {
            light.interfaceAppearance.Release();
        }
        DropForeignLights(proxies, light.childLights);
    }
}

bool UsesAppearance(const ObjectRef& used, const ObjectRef& appearance)
{
    return used && used == appearance;
}

}  // namespace

// Copy and assignment of the carried members.

void Scene::CopyConstruct(ObjectRef& out, const Scene& source)
{
    auto* scene = new Scene();
    out.ResetNew(scene);
    scene->Assign(source);
}

Scene& Scene::Assign(const Scene& source)
{
    if (this == &source) {
        return *this;
    }
    Object::operator=(source);
    globalSettings = source.globalSettings;
    display = source.display;
    AnimationBlock(*this) = AnimationBlock(source);
    for (uint32_t i = 0; i < 3; ++i) {
        clockStart[i] = source.clockStart[i];
        clockEnd[i] = source.clockEnd[i];
    }
    clay = source.clay;
    renderSettings.Assign(source.renderSettings);
    layerMask = source.layerMask;
    surfaceProxies = source.surfaceProxies;
    appearanceProxies = source.appearanceProxies;
    modelProxies = source.modelProxies;
    models = source.models;
    cameras = source.cameras;
    lights = source.lights;
    activeSurfaceProxy = source.activeSurfaceProxy;
    activeAppearanceProxy = source.activeAppearanceProxy;
    activeModelProxy = source.activeModelProxy;
    activeModel = source.activeModel;
    activeCamera = source.activeCamera;
    activeLight = source.activeLight;
    RaiseRevision();
    return *this;
}

void Scene::SwapAnimationSettings(Scene& other)
{
    auto mine = AnimationBlock(*this);
    auto theirs = AnimationBlock(other);
    mine.swap(theirs);
    for (uint32_t i = 0; i < 3; ++i) {
        std::swap(clockStart[i], other.clockStart[i]);
        std::swap(clockEnd[i], other.clockEnd[i]);
    }
}

// Proxy lists.

void Scene::SwapProxyLists(Scene& other)
{
    std::swap(modelProxies, other.modelProxies);
    std::swap(surfaceProxies, other.surfaceProxies);
    std::swap(appearanceProxies, other.appearanceProxies);
    activeModelProxy.Swap(other.activeModelProxy);
    activeSurfaceProxy.Swap(other.activeSurfaceProxy);
    activeAppearanceProxy.Swap(other.activeAppearanceProxy);
}

uint32_t Scene::AppendProxyLists(Scene& other)
{
    struct Pool {
        ObjectRefArray& list;
        ObjectRef& active;
        const ObjectRefArray& otherList;
        const ObjectRef& otherActive;
        void (Scene::*rename)(uint32_t, uint32_t);
    };
    const Pool pools[] = {
        {surfaceProxies, activeSurfaceProxy, other.surfaceProxies, other.activeSurfaceProxy,
         &Scene::MakeSurfaceProxyNamesUnique},
        {appearanceProxies, activeAppearanceProxy, other.appearanceProxies, other.activeAppearanceProxy,
         &Scene::MakeAppearanceNamesUnique},
        {modelProxies, activeModelProxy, other.modelProxies, other.activeModelProxy,
         &Scene::MakeModelProxyNamesUnique},
    };
    uint32_t appended = 0;
    for (const Pool& pool : pools) {
        const uint32_t n = pool.list.Count();
        const uint32_t added = pool.otherList.Count();
        for (uint32_t k = 0; k < added; ++k) {
            // Held apart: the other list may be this one.
            const ObjectRef entry = pool.otherList[k];
            pool.list.Append(entry);
        }
        if (!pool.active) {
            pool.active = pool.otherActive;
        }
        (this->*pool.rename)(n, n);
        appended += added;
    }
    return appended;
}

uint32_t Scene::MergeProxyLists(Scene& other)
{
    const uint32_t surfaces = surfaceProxies.Count();
    const uint32_t appearances = appearanceProxies.Count();
    const uint32_t modelCount = modelProxies.Count();
    const uint32_t appended = AppendProxyLists(other);
    RemoveUnusedSurfaces(surfaces, kNotFound, nullptr);
    RemoveUnpackagedModelProxies(modelCount, kNotFound, nullptr);
    RemoveUnusedAppearances(appearances, kNotFound, nullptr);
    return appended;
}

// Removal of unused proxies.

uint32_t Scene::RemoveUnusedAppearances(uint32_t first, uint32_t end, const ObjectRefArray* keep)
{
    return RemoveUnusedRange(
        appearanceProxies, activeAppearanceProxy, first, end, keep,
        [this](const ObjectRef& proxy) {
            return IsAppearanceUsedByModels(models, proxy) || IsAppearanceUsedByModels(modelProxies, proxy);
        },
        [this](const ObjectRef& proxy) { DetachAppearance(proxy); });
}

uint32_t Scene::RemoveUnusedSurfaces(uint32_t first, uint32_t end, const ObjectRefArray* keep)
{
    return RemoveUnusedRange(
        surfaceProxies, activeSurfaceProxy, first, end, keep,
        [this](const ObjectRef& proxy) {
            return IsSurfaceReferencedByModels(models, proxy) || IsSurfaceReferencedByModels(modelProxies, proxy);
        },
        [](const ObjectRef&) {});
}

uint32_t Scene::RemoveUnpackagedModelProxies(uint32_t first, uint32_t end, const ObjectRefArray* keep)
{
    return RemoveUnusedRange(
        modelProxies, activeModelProxy, first, end, keep,
        [this](const ObjectRef& proxy) { return IsModelUsedByPackages(models, proxy); }, [](const ObjectRef&) {});
}

void Scene::CollectUnusedAppearances(ObjectRefArray& out) const
{
    CollectUnused(appearanceProxies, out, [this](const ObjectRef& proxy) {
        return IsAppearanceUsedByModels(models, proxy) || IsAppearanceUsedByModels(modelProxies, proxy);
    });
}

void Scene::CollectUnusedSurfaces(ObjectRefArray& out) const
{
    CollectUnused(surfaceProxies, out, [this](const ObjectRef& proxy) {
        return IsSurfaceReferencedByModels(models, proxy) || IsSurfaceReferencedByModels(modelProxies, proxy);
    });
}

void Scene::CollectUnpackagedModelProxies(ObjectRefArray& out) const
{
    CollectUnused(modelProxies, out,
                  [this](const ObjectRef& proxy) { return IsModelUsedByPackages(models, proxy); });
}

// Interface appearances and empty models.

void Scene::DropForeignLightAppearances(ObjectRefArray& list)
{
    DropForeignLights(appearanceProxies, list);
}

void Scene::DropForeignCameraAppearances(ObjectRefArray& list)
{
    for (ObjectRef& slot : list) {
        ObjectRef& used = CameraInSlot(slot).InterfaceAppearanceSlot();
        if (used && !appearanceProxies.Contains(used)) {
            used.Release();
        }
    }
}

uint32_t Scene::RemoveEmptyModels(ObjectRefArray& list)
{
    uint32_t removed = 0;
    for (uint32_t i = 0; i < list.Count();) {
        Model& model = ModelInSlot(list[i]);
        if (model.IsPackage()) {
            ++i;
            continue;
        }
        if (model.ChildModels().Count() != 0) {
            removed += RemoveEmptyModels(model.ChildModels());
        }
        const ObjectRef& surface = model.SurfaceSlot();
        if (model.ChildModels().Count() != 0 || (surface && !surface->IsEmpty())) {
            ++i;
            continue;
        }
        list.RemoveAt(i, 1);
        list[list.Count()].Release();
        ++removed;
    }
    return removed;
}

// Walks over model, light and camera lists.

void RemoveCollectionEntry(ObjectRefArray& list, ObjectRef& active, uint32_t index)
{
    if (active == list[index]) {
        active.Release();
    }
    list.RemoveAt(index, 1);
    // The vacated slot past the count still holds the last entry's reference.
    list[list.Count()].Release();
    if (!active && list.Count() != 0) {
        active = list[0];
    }
}

Scene* SceneInSlot(ObjectRef& slot)
{
    EnsureSceneInSlot(slot);
    return slot->GetKind() == KindScene ? static_cast<Scene*>(slot.Get()) : nullptr;
}

Camera& CameraInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Camera());
    }
    return static_cast<Camera&>(*slot);
}

uint32_t ReplaceAppearanceInCameras(ObjectRefArray& cameras, const ObjectRef& oldAppearance,
                                    const ObjectRef& newAppearance)
{
    // Held here, so a slot the walk changes cannot change what is compared.
    const ObjectRef previous = oldAppearance;
    const ObjectRef next = newAppearance;
    uint32_t changed = 0;
    for (ObjectRef& slot : cameras) {
        ObjectRef& used = CameraInSlot(slot).InterfaceAppearanceSlot();
        if (used == previous) {
            used = next;
            ++changed;
        }
    }
    return changed;
}

uint32_t RetargetSurfaceInstances(ObjectRefArray& models, const ObjectRef& oldSurface, const ObjectRef& newSurface)
{
    const ObjectRef previous = oldSurface;
    const ObjectRef next = newSurface;
    uint32_t changed = 0;
    for (ObjectRef& slot : models) {
        Model& model = ModelInSlot(slot);
        if (model.SurfaceSlot()) {
            auto& surface = static_cast<Surface&>(*model.SurfaceSlot());
            const ObjectRef* target = surface.GetInstanceTarget();
            if (target != nullptr && *target == previous && surface.SetInstanceTarget(next)) {
                ++changed;
            }
        }
        if (model.ChildModels().Count() != 0) {
            changed += RetargetSurfaceInstances(model.ChildModels(), previous, next);
        }
    }
    return changed;
}

uint32_t CollectModelsUsingAppearance(ObjectRefArray& models, const ObjectRef& appearance, ObjectRefArray& out)
{
    uint32_t found = 0;
    for (ObjectRef& slot : models) {
        Model& model = ModelInSlot(slot);
        if (UsesAppearance(model.AppearanceSlot(), appearance) ||
            UsesAppearance(model.InterfaceAppearanceSlot(), appearance)) {
            out.Append(slot);
            ++found;
        }
        if (model.ChildModels().Count() != 0) {
            found += CollectModelsUsingAppearance(model.ChildModels(), appearance, out);
        }
    }
    return found;
}

uint32_t CollectLightsUsingAppearance(ObjectRefArray& lights, const ObjectRef& appearance, ObjectRefArray& out)
{
    uint32_t found = 0;
    for (ObjectRef& slot : lights) {
        Light& light = LightInSlot(slot);
        if (UsesAppearance(light.interfaceAppearance, appearance)) {
            out.Append(slot);
            ++found;
        }
        found += CollectLightsUsingAppearance(light.childLights, appearance, out);
    }
    return found;
}

uint32_t CollectCamerasUsingAppearance(ObjectRefArray& cameras, const ObjectRef& appearance, ObjectRefArray& out)
{
    uint32_t found = 0;
    for (ObjectRef& slot : cameras) {
        if (UsesAppearance(CameraInSlot(slot).InterfaceAppearanceSlot(), appearance)) {
            out.Append(slot);
            ++found;
        }
    }
    return found;
}

uint32_t FindTopLevelModelIndex(ObjectRefArray& models, const Object* model)
{
    for (uint32_t i = 0; i < models.Count(); ++i) {
        Model& entry = ModelInSlot(models[i]);
        if (&entry == model) {
            return i;
        }
        ObjectRefArray* children = &entry.ChildModels();
        if (entry.IsPackage()) {
            ObjectRef* packaged = entry.GetPackagedModel();
            if (packaged == nullptr || !*packaged) {
                continue;
            }
            if (packaged->Get() == model) {
                return i;
            }
            children = &static_cast<Model&>(**packaged).ChildModels();
        }
        if (children->Count() != 0 && FindTopLevelModelIndex(*children, model) != kNotFound) {
            return i;
        }
    }
    return kNotFound;
}

uint32_t FindTopLevelLightIndex(ObjectRefArray& lights, const Object* light)
{
    for (uint32_t i = 0; i < lights.Count(); ++i) {
        Light& entry = LightInSlot(lights[i]);
        if (&entry == light ||
            (entry.childLights.Count() != 0 && FindTopLevelLightIndex(entry.childLights, light) != kNotFound)) {
            return i;
        }
    }
    return kNotFound;
}

}  // namespace mireo
