#include "scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/ParameterPath.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/SceneReferences.h"

namespace mireo {

// Defined with the parameters.
StringArray SceneGetParameterNames(Scene& scene, ObjectStack* stack);
bool SceneGetParameter(Scene& scene, const String& path, Variant& value, ObjectStack* stack);
bool SceneSetParameter(Scene& scene, const String& path, const Variant& value, ObjectStack* stack);
StringArray SceneGetParameterOptions(Scene& scene, const String& path, ObjectStack* stack);

namespace {

// Element class names of the six collections, in table order.
constexpr const char* kCollectionPrefixes[] = {"./Proxies/Surface/", "./Proxies/Appearance/", "./Proxies/Model/",
                                               "./Models/",          "./Cameras/",            "./Lights/"};
constexpr const char* kElementClassNames[] = {"Surface", "Appearance", "Model", "Model", "Camera", "Light"};
constexpr const char* kActiveNames[] = {"./Proxies/Surface/Active", "./Proxies/Appearance/Active",
                                        "./Proxies/Model/Active",   "./Models/Active",
                                        "./Cameras/Active",         "./Lights/Active"};

const ObjectRefArray* CollectionAt(const Scene& scene, uint32_t which)
{
    const ObjectRefArray* lists[] = {&scene.surfaceProxies, &scene.appearanceProxies, &scene.modelProxies,
                                     &scene.models,         &scene.cameras,           &scene.lights};
    return lists[which];
}

String ChildName(const Scene& scene, uint32_t index)
{
    if (index < 2) {
        return Object::ObjectInSlot(index == 0 ? scene.globalSettings : scene.display).GetName();
    }
    uint32_t i = index - 2;
    for (uint32_t which = 0; which < 6; ++which) {
        const ObjectRefArray& list = *CollectionAt(scene, which);
        if (i < list.Count()) {
            const String name = list[i] ? list[i]->GetName() : String(kElementClassNames[which]);
            return String::ConcatTextFirst(kCollectionPrefixes[which], name);
        }
        i -= list.Count();
    }
    switch (i) {
    case 0: return String("Global Settings");
    case 1: return String("Display");
    default: return i < 8 ? String(kActiveNames[i - 2]) : String();
    }
}

// Appends one object, or every element of another scene's list; answers
// the slot of the new last element.
ObjectRef* AppendToCollection(ObjectRefArray& list, ObjectRef& active, const ObjectRef& reference,
                              ObjectKind elementKind, const ObjectRefArray* sceneList)
{
    const ObjectKind kind = reference->GetKind();
    if (kind == KindScene && sceneList != nullptr) {
        if (sceneList->Count() == 0) {
            return nullptr;
        }
        // Copied first: the other scene may be this one.
        const ObjectRefArray added = *sceneList;
        for (const ObjectRef& element : added) {
            list.Append(element);
        }
        return &list[list.Count() - 1];
    }
    if (kind != elementKind) {
        return nullptr;
    }
    list.Append(reference);
    if (!active) {
        active = list[0];
    }
    return &list[list.Count() - 1];
}

ObjectRef* SetChild(Scene& scene, const String& name, const ObjectRef& reference)
{
    if (!reference) {
        return nullptr;
    }
    const ObjectKind kind = reference->GetKind();
    if (name.StartsWith("./Proxies/") || name.StartsWith("./Instances/")) {
        const String rest = PathRest(name);
        if (rest.StartsWith("./Surface/") && kind == KindSurface) {
            return AppendToCollection(scene.surfaceProxies, scene.activeSurfaceProxy, reference, kind, nullptr);
        }
        if (rest.StartsWith("./Appearance/") && kind == KindAppearance) {
            return AppendToCollection(scene.appearanceProxies, scene.activeAppearanceProxy, reference, kind,
                                      nullptr);
        }
        if (rest.StartsWith("./Model/") && kind == KindModel) {
            return AppendToCollection(scene.modelProxies, scene.activeModelProxy, reference, kind, nullptr);
        }
        return nullptr;
    }
    const Scene* other = kind == KindScene ? static_cast<const Scene*>(reference.Get()) : nullptr;
    if (name.StartsWith("./Models/")) {
        return AppendToCollection(scene.models, scene.activeModel, reference, KindModel,
                                  other ? &other->models : nullptr);
    }
    if (name.StartsWith("./Cameras/")) {
        return AppendToCollection(scene.cameras, scene.activeCamera, reference, KindCamera,
                                  other ? &other->cameras : nullptr);
    }
    if (name.StartsWith("./Lights/")) {
        return AppendToCollection(scene.lights, scene.activeLight, reference, KindLight,
                                  other ? &other->lights : nullptr);
    }
    if (kind == KindGlobalSettings) {
        scene.globalSettings = reference;
        return &scene.globalSettings;
    }
    if (kind == KindDisplay) {
        scene.display = reference;
        return &scene.display;
    }
    return nullptr;
}

void ClearIfEmpty(ObjectRef& slot)
{
    if (slot && slot->IsEmpty()) {
        slot.Release();
    }
}

void SimplifyLights(ObjectRefArray& lights)
{
    for (ObjectRef& slot : lights) {
        Light& light = LightInSlot(slot);
        ClearIfEmpty(light.motion);
        SimplifyLights(light.childLights);
    }
}

void SimplifyModels(Scene& scene, ObjectRefArray& models)
{
    for (uint32_t i = 0; i < models.Count(); ++i) {
        Model& model = ModelInSlot(models[i]);
        ObjectRef& appearance = model.AppearanceSlot();
        if (appearance && appearance->GetLabelConst().IsEmpty()) {
            String name;
            bool named = false;
            const ObjectRef material =
                appearance->GetKind() == KindAppearance ? static_cast<Appearance&>(*appearance).material : ObjectRef();
            if (material && !material->GetLabelConst().IsEmpty()) {
                // The material's label moves into the appearance.
                name.Swap(material->GetLabel());
                named = true;
            } else if (!model.GetLabelConst().IsEmpty()) {
                name = model.GetLabelConst();
                named = true;
            } else {
                for (uint32_t k = i;; ++k) {
                    char text[16];
                    std::snprintf(text, sizeof text, "@ %u", k);
                    name = text;
                    if (scene.FindAppearanceProxy(name, 0xFFFFFFFFu) < 0) {
                        break;
                    }
                }
            }
            const int32_t existing = named ? scene.FindAppearanceProxy(name, 0xFFFFFFFFu) : -1;
            if (existing >= 0) {
                appearance = scene.appearanceProxies[uint32_t(existing)];
            } else {
                appearance->SetName(name);
                scene.appearanceProxies.Append(appearance);
            }
        }
        ClearIfEmpty(model.MotionSlot());
        if (model.ChildModels().Count() != 0) {
            SimplifyModels(scene, model.ChildModels());
        }
    }
}

void Simplify(Scene& scene)
{
    SimplifyModels(scene, scene.models);
    SimplifyModels(scene, scene.modelProxies);
    SimplifyLights(scene.lights);
    for (ObjectRef& slot : scene.cameras) {
        if (!slot) {
            slot.InitNew(new Camera());
        }
        auto& camera = static_cast<Camera&>(*slot);
        ClearIfEmpty(camera.MotionSlot());
        ClearIfEmpty(camera.TargetMotionSlot());
        ClearIfEmpty(camera.FocusDistanceModifierSlot());
        ClearIfEmpty(camera.DepthOfFieldModifierSlot());
    }
}

// Removal at an index: the active reference is cleared when it names the
// element, then refilled from the first element.
bool RemoveAt(ObjectRefArray& list, ObjectRef& active, uint32_t index)
{
    if (index >= list.Count()) {
        return false;
    }
    if (active == list[index]) {
        active.Release();
    }
    list.RemoveAt(index, 1);
    if (!active && list.Count() != 0) {
        active = list[0];
    }
    return true;
}

// Removes the elements that are not used; keeps the capacity.
template <class IsUsed, class BeforeRemove>
void RemoveUnused(ObjectRefArray& list, ObjectRef& active, IsUsed isUsed, BeforeRemove beforeRemove)
{
    uint32_t i = 0;
    uint32_t j = list.Count();
    while (i < j) {
        if (isUsed(list[i])) {
            ++i;
            continue;
        }
        if (active == list[i]) {
            active.Release();
        }
        beforeRemove(list[i]);
        list.RemoveAt(i, 1);
        if (!active && list.Count() != 0) {
            active = list[0];
        }
        --j;
    }
}

void CleanUp(Scene& scene, bool removeModelProxies, bool removeSurfaceProxies, bool removeAppearances)
{
    auto none = [](const ObjectRef&) {};
    if (removeModelProxies) {
        RemoveUnused(
            scene.modelProxies, scene.activeModelProxy,
            [&](const ObjectRef& proxy) { return IsModelUsedByPackages(scene.models, proxy); }, none);
    }
    if (removeSurfaceProxies) {
        RemoveUnused(
            scene.surfaceProxies, scene.activeSurfaceProxy,
            [&](const ObjectRef& proxy) {
                return IsSurfaceReferencedByModels(scene.models, proxy) ||
                       IsSurfaceReferencedByModels(scene.modelProxies, proxy);
            },
            none);
    }
    if (removeAppearances) {
        RemoveUnused(
            scene.appearanceProxies, scene.activeAppearanceProxy,
            [&](const ObjectRef& proxy) {
                return IsAppearanceUsedByModels(scene.models, proxy) ||
                       IsAppearanceUsedByModels(scene.modelProxies, proxy);
            },
            [&](const ObjectRef& proxy) { scene.DetachAppearance(proxy); });
    }
    for (ObjectRefArray* list : {&scene.surfaceProxies, &scene.appearanceProxies, &scene.modelProxies, &scene.models,
                                 &scene.cameras, &scene.lights}) {
        list->ClearSpareSlots();
    }
}

// Plain byte order of the labels; an empty slot has an empty label.
bool LabelLess(const ObjectRef& a, const ObjectRef& b)
{
    const String& la = a ? a->GetLabelConst() : SharedNullObject.GetLabelConst();
    const String& lb = b ? b->GetLabelConst() : SharedNullObject.GetLabelConst();
    const uint32_t na = la.Length();
    const uint32_t nb = lb.Length();
    const int c = std::memcmp(la.GetText(), lb.GetText(), na < nb ? na : nb);
    return c != 0 ? c < 0 : na < nb;
}

void SortByLabel(ObjectRefArray& list)
{
    std::sort(list.begin(), list.end(), LabelLess);
}

void CommitPosition(Model& model, bool flag)
{
    Surface* surface = static_cast<Surface*>(model.SurfaceSlot().Get());
    const bool animated = model.MotionSlot() && !model.MotionSlot()->IsEmpty();
    if (model.GetFrame().mode != FrameMode::Identity && surface != nullptr &&
        surface->GetInstanceTarget() == nullptr && !animated && surface->ApplyTransform(model.GetFrame())) {
        model.SetFrame(Frame::Identity);
        if (flag) {
            Frame frame = model.GetFrame();
            frame.mode = FrameMode::Identity;
            model.SetFrame(frame);
        }
    }
    for (ObjectRef& child : model.ChildModels()) {
        CommitPosition(ModelInSlot(child), flag);
    }
}

void WeldModel(Model& model, float a, float b, float c)
{
    if (model.SurfaceSlot()) {
        static_cast<Surface&>(*model.SurfaceSlot()).WeldVertices(a, b, c);
    }
    for (ObjectRef& child : model.ChildModels()) {
        WeldModel(ModelInSlot(child), a, b, c);
    }
}

const SceneOperations kOperations = {
    &ChildName,
    &SetChild,
    &Simplify,
    &CleanUp,
    &SceneGetParameterNames,
    &SceneGetParameter,
    &SceneSetParameter,
    &SceneGetParameterOptions,
};

// Installed whenever this layer is linked in.
const bool kInstalled = (Scene::InstallOperations(), true);

}  // namespace

void Scene::InstallOperations()
{
    operations = &kOperations;
    InstallSunOperations();
    InstallMessageOperations();
}

bool Scene::RemoveSurfaceProxyAt(uint32_t index)
{
    return RemoveAt(surfaceProxies, activeSurfaceProxy, index);
}

bool Scene::RemoveAppearanceProxyAt(uint32_t index)
{
    if (index >= appearanceProxies.Count()) {
        return false;
    }
    if (activeAppearanceProxy == appearanceProxies[index]) {
        activeAppearanceProxy.Release();
    }
    DetachAppearance(appearanceProxies[index]);
    return RemoveAt(appearanceProxies, activeAppearanceProxy, index);
}

bool Scene::RemoveModelProxyAt(uint32_t index)
{
    return RemoveAt(modelProxies, activeModelProxy, index);
}

bool Scene::RemoveModelAt(uint32_t index)
{
    return RemoveAt(models, activeModel, index);
}

bool Scene::RemoveCameraAt(uint32_t index)
{
    return RemoveAt(cameras, activeCamera, index);
}

bool Scene::RemoveLightAt(uint32_t index)
{
    return RemoveAt(lights, activeLight, index);
}

void Scene::SortSurfaceProxies(ObjectRefArray& list)
{
    SortByLabel(list);
}

void Scene::SortAppearanceProxies(ObjectRefArray& list)
{
    SortByLabel(list);
}

void Scene::SortCameras(ObjectRefArray& list)
{
    SortByLabel(list);
}

void Scene::SortModels(ObjectRefArray& list)
{
    SortByLabel(list);
    for (ObjectRef& slot : list) {
        Model& model = ModelInSlot(slot);
        if (model.ChildModels().Count() != 0) {
            SortModels(model.ChildModels());
        }
    }
}

void Scene::SortLights(ObjectRefArray& list)
{
    SortByLabel(list);
    for (ObjectRef& slot : list) {
        Light& light = LightInSlot(slot);
        if (light.childLights.Count() != 0) {
            SortLights(light.childLights);
        }
    }
}

void Scene::CommitModelPositions(ObjectRefArray& list, bool flag)
{
    for (ObjectRef& slot : list) {
        CommitPosition(ModelInSlot(slot), flag);
    }
}

bool Scene::WeldVertices(float tolerance, float mergeAngle, float blendAngle)
{
    for (ObjectRef& slot : models) {
        WeldModel(ModelInSlot(slot), tolerance, mergeAngle, blendAngle);
    }
    return true;
}

bool Scene::AddByClassName(const String& collection, const String& className,
                           void (*create)(ObjectRef& out, const String& className, ObjectKind kind))
{
    static constexpr ObjectKind kKinds[] = {KindSurface, KindAppearance, KindModel, KindModel, KindCamera, KindLight};
    ObjectRefArray* lists[] = {&surfaceProxies, &appearanceProxies, &modelProxies, &models, &cameras, &lights};
    ObjectRef* actives[] = {&activeSurfaceProxy, &activeAppearanceProxy, &activeModelProxy,
                            &activeModel,        &activeCamera,          &activeLight};
    for (uint32_t which = 0; which < 6; ++which) {
        if (!(collection == kCollectionPrefixes[which])) {
            continue;
        }
        ObjectRefArray& list = *lists[which];
        if (create == nullptr) {
            return false;
        }
        for (const ObjectRef& element : list) {
            if (ObjectInSlot(element).HasName(className)) {
                return false;
            }
        }
        ObjectRef made;
        create(made, className, kKinds[which]);
        if (!made) {
            return false;
        }
        list.Append(made);
        EnsureActive(list, *actives[which]);
        return true;
    }
    return false;
}

uint32_t Scene::DetachAppearance(const ObjectRef& appearance)
{
    // Held here, so a slot the walk empties cannot change what is compared.
    const ObjectRef old = appearance;
    const ObjectRef none;
    uint32_t count = ReplaceAppearanceInModels(models, old, none);
    count += ReplaceAppearanceInModels(modelProxies, old, none);
    count += ReplaceAppearanceInLights(lights, old, none);
    for (ObjectRef& slot : cameras) {
        if (!slot) {
            slot.InitNew(new Camera());
        }
        ObjectRef& used = static_cast<Camera&>(*slot).InterfaceAppearanceSlot();
        if (used == old) {
            used.Release();
            ++count;
        }
    }
    return count;
}

GlobalSettings& Scene::EnsureGlobalSettings()
{
    if (!globalSettings) {
        globalSettings.InitNew(new GlobalSettings());
    }
    return static_cast<GlobalSettings&>(*globalSettings);
}

void EnsureSceneInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Scene());
    }
}

}  // namespace mireo
