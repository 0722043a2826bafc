// Merging a file into the open scene, and combining two kernels' current
// scenes kind by kind.

#include <utility>

#include "kernel/Kernel.h"
#include "kernel/MergeOptions.h"
#include "scene/Scene.h"
#include "scene/SceneMerge.h"
#include "scene/RenderSettings.h"

namespace mireo {

namespace {

bool HoldsSceneOrNothing(const ObjectRef& slot)
{
    return !slot || slot->GetKind() == KindScene;
}

// Exchanges two collections with their active entries.
void ExchangeCollections(ObjectRefArray& a, ObjectRef& activeA, ObjectRefArray& b, ObjectRef& activeB)
{
    std::swap(a, b);
    activeA.Swap(activeB);
}

// Appends every entry of the source after the target's; an empty active
// entry takes the source's.
void AppendCollection(ObjectRefArray& target, ObjectRef& active, const ObjectRefArray& source,
                      const ObjectRef& sourceActive)
{
    for (const ObjectRef& entry : source) {
        target.Append(entry);
    }
    if (!active) {
        active = sourceActive;
    }
}

bool IsListChoice(int32_t value)
{
    return value >= MergeOptions::KeepCurrent && value <= MergeOptions::CollisionReplaceB;
}

// Lights or cameras: T holds the new entries, S the current ones.
void MergeEntries(ObjectRefArray& target, ObjectRef& targetActive, ObjectRefArray& source, ObjectRef& sourceActive,
                  int32_t choice, Scene& scene,
                  bool (*mergeByName)(ObjectRefArray&, ObjectRefArray&, int32_t, Scene*))
{
    switch (choice) {
    case MergeOptions::KeepCurrent: ExchangeCollections(target, targetActive, source, sourceActive); break;
    case MergeOptions::ReplaceWithNew: break;
    case MergeOptions::AddNew:
        std::swap(target, source);
        AppendCollection(target, targetActive, source, sourceActive);
        break;
    default:
        if (IsListChoice(choice)) {
            ExchangeCollections(target, targetActive, source, sourceActive);
            mergeByName(target, source, choice, &scene);
        }
        break;
    }
}

void MergeModels(Scene& t, Scene& s, int32_t choice)
{
    switch (choice) {
    case MergeOptions::KeepCurrent:
        ExchangeCollections(t.models, t.activeModel, s.models, s.activeModel);
        t.SwapProxyLists(s);
        break;
    case MergeOptions::ReplaceWithNew: break;
    case MergeOptions::AddNew:
        ExchangeCollections(t.models, t.activeModel, s.models, s.activeModel);
        AppendCollection(t.models, t.activeModel, s.models, s.activeModel);
        t.SwapProxyLists(s);
        break;
    default: {
        if (!IsListChoice(choice)) {
            return;
        }
        // What the current content left unused before stays as it is.
        ObjectRefArray unusedSurfaces;
        ObjectRefArray unpackagedProxies;
        ObjectRefArray unusedAppearances;
        s.CollectUnusedSurfaces(unusedSurfaces);
        s.CollectUnpackagedModelProxies(unpackagedProxies);
        s.CollectUnusedAppearances(unusedAppearances);
        ExchangeCollections(t.models, t.activeModel, s.models, s.activeModel);
        t.SwapProxyLists(s);
        t.activeSurfaceProxy.Release();
        t.activeAppearanceProxy.Release();
        t.activeModelProxy.Release();
        Kernel::MergeModelLists(t.models, s.models, choice, &t);
        t.RemoveUnusedSurfaces(0, ObjectRefArray::kNone, &unusedSurfaces);
        t.RemoveUnpackagedModelProxies(0, ObjectRefArray::kNone, &unpackagedProxies);
        t.RemoveUnusedAppearances(0, ObjectRefArray::kNone, &unusedAppearances);
        break;
    }
    }
    t.MergeProxyLists(s);
}

void SwapRenderSettings(RenderSettings& a, RenderSettings& b)
{
    const RenderSettings copy(a);
    a.Assign(b);
    b.Assign(copy);
}

}  // namespace

bool Kernel::MergeScene(Kernel& source, const MergeOptions& options)
{
    bool result = IsListChoice(options.models) && IsListChoice(options.lights) && IsListChoice(options.cameras);
    result = result && (options.environment == 0 || options.environment == 1);
    result = result && (options.renderSettings == 0 || options.renderSettings == 1);

    Scene* target = SceneInSlot(currentScene);
    Scene* other = SceneInSlot(source.currentScene);
    // A scene is never merged with itself, nor with another kind of object.
    const bool distinct = target != nullptr && other != nullptr && target != other;
    Scene& t = distinct ? *target : SharedDefaultScene();
    Scene& s = distinct ? *other : SharedDefaultScene();
    if (distinct) {
        for (const auto& [choice, merge] : {std::pair{options.materials, &Kernel::MergeAppearanceProxies},
                                            std::pair{options.surfaces, &Kernel::MergeSurfaceProxies}}) {
            switch (choice) {
            case MergeOptions::ShareEqual: merge(source.currentScene, currentScene, true); break;
            case MergeOptions::KeepNamesake: merge(source.currentScene, currentScene, false); break;
            case MergeOptions::ReplaceNamesake: merge(currentScene, source.currentScene, false); break;
            default: break;
            }
        }
        MergeModels(t, s, options.models);
        MergeEntries(t.lights, t.activeLight, s.lights, s.activeLight, options.lights, t, &Kernel::MergeLightLists);
        t.DropForeignLightAppearances(t.lights);
        MergeEntries(t.cameras, t.activeCamera, s.cameras, s.activeCamera, options.cameras, t,
                     &Kernel::MergeCameraLists);
        t.DropForeignCameraAppearances(t.cameras);
        if (options.environment == 0) {
            t.globalSettings.Swap(s.globalSettings);
        }
    }

    if (options.renderSettings == 0) {
        for (const KernelModuleList list : {ListIrradianceEstimators, ListDirectLightEstimators, ListRayTracers,
                                            ListEnvironments, ListFilters}) {
            std::swap(GetModuleList(list), source.GetModuleList(list));
            GetActiveModule(list).Swap(source.GetActiveModule(list));
        }
        if (distinct) {
            t.display.Swap(s.display);
            SwapRenderSettings(t.renderSettings, s.renderSettings);
            t.SwapAnimationSettings(s);
            std::swap(t.layerMask, s.layerMask);
        }
    }

    for (const BitmapEntryRef& entry : source.bitmapList.entries) {
        if (!bitmapList.entries.Contains(entry)) {
            bitmapList.entries.Append(entry);
            ++bitmapList.changeCounter;
        }
    }
    if (distinct) {
        t.SetName(s.GetName());
    }
    return result;
}

uint32_t Kernel::Merge(const String& path, const MergeOptions& options)
{
    uint32_t result = 0;
    {
        // Shares every module and scene; owns only its lists.
        Kernel backup(*this);
        const bool loaded = Load(path, false, nullptr);
        if (!loaded || !HoldsSceneOrNothing(currentScene) || !HoldsSceneOrNothing(backup.currentScene)) {
            *this = backup;
        } else if (currentScene && currentScene == backup.currentScene) {
            // Settings, sky and library files apply to the open scene itself:
            // the load is the whole merge.
            result = 1;
        } else {
            // The kernel keeps its scene list and current scene object; the
            // loaded content moves into that object.
            std::swap(scenes, backup.scenes);
            currentScene.Swap(backup.currentScene);
            Scene& previous = *SceneInSlot(currentScene);
            Scene& loadedScene = *SceneInSlot(backup.currentScene);
            ObjectRef held;
            Scene::CopyConstruct(held, loadedScene);
            loadedScene.Assign(previous);
            previous.Assign(static_cast<Scene&>(*held));
            held.Release();
            result = MergeScene(backup, options) ? 1u : 0u;
        }
    }
    ReleaseReferences();
    return result;
}

}  // namespace mireo
