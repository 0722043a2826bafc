// The scene's text messages: adding objects of registered classes to the
// six collections, making items active, removing and sorting them, grouping
// models and lights, and the whole-scene commands.

#include <cstring>

#include "core/runtime/ModuleRegistry.h"
#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/Surface.h"
#include "core/object/Variant.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneGrouping.h"

namespace mireo {

namespace {

enum Collection : uint32_t { SurfaceProxies, AppearanceProxies, ModelProxies, Models, Lights, Cameras, CollectionCount };

constexpr const char* kPaths[CollectionCount] = {"./Proxies/Surface/", "./Proxies/Appearance/", "./Proxies/Model/",
                                                 "./Models/",          "./Lights/",             "./Cameras/"};
constexpr ObjectKind kAddKinds[CollectionCount] = {KindSurface, KindAppearance, KindModel,
                                                   KindModel,   KindLight,      KindCamera};

ObjectRefArray& ListOf(Scene& scene, uint32_t which)
{
    ObjectRefArray* lists[] = {&scene.surfaceProxies, &scene.appearanceProxies, &scene.modelProxies,
                               &scene.models,         &scene.lights,            &scene.cameras};
    return *lists[which];
}

ObjectRef& ActiveOf(Scene& scene, uint32_t which)
{
    ObjectRef* actives[] = {&scene.activeSurfaceProxy, &scene.activeAppearanceProxy, &scene.activeModelProxy,
                            &scene.activeModel,        &scene.activeLight,           &scene.activeCamera};
    return *actives[which];
}

int32_t Lookup(const Scene& scene, uint32_t which, const String& name)
{
    switch (which) {
    case SurfaceProxies: return scene.FindSurfaceProxy(name, 0xFFFFFFFFu);
    case AppearanceProxies: return scene.FindAppearanceProxy(name, 0xFFFFFFFFu);
    case ModelProxies: return scene.FindModelProxy(name, 0xFFFFFFFFu);
    case Models: return scene.FindModel(name);
    case Lights: return scene.FindLight(name);
    default: return scene.FindCamera(name);
    }
}

template <class T>
int32_t FindNamed(const ObjectRefArray& list, const String& name, uint32_t maxCount)
{
    const uint32_t n = list.Count() < maxCount ? list.Count() : maxCount;
    for (uint32_t i = 0; i < n; ++i) {
        if (OrDefault<T>(list[i]).HasName(name)) {
            return int32_t(i);
        }
    }
    return -1;
}

// Removes the names an item of the collection bears, keeping the order.
StringArray& Filter(const Scene& scene, uint32_t which, StringArray& names)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < names.Count(); ++i) {
        if (Lookup(scene, which, names[i]) < 0) {
            if (kept != i) {
                names[kept] = names[i];
            }
            ++kept;
        }
    }
    if (kept < names.Count()) {
        names.RemoveAt(kept, names.Count() - kept);
    }
    return names;
}

StringArray& FilterClasses(const Scene& scene, uint32_t which, StringArray& names)
{
    switch (which) {
    case SurfaceProxies: return scene.FilterSurfaceClassNames(names);
    case AppearanceProxies: return scene.FilterAppearanceClassNames(names);
    case ModelProxies: return scene.FilterModelProxyClassNames(names);
    case Models: return scene.FilterModelClassNames(names);
    case Lights: return scene.FilterLightClassNames(names);
    default: return scene.FilterCameraClassNames(names);
    }
}

// The module registry the context answers for "Linker", or null.
ModuleRegistry* RegistryOf(ObjectStack* context)
{
    if (context == nullptr) {
        return nullptr;
    }
    Variant value;
    if (!context->GetParameterAt(String("Linker"), value, nullptr) ||
        value.GetTypeCode() != uint32_t(VariantKind::DataPointer)) {
        return nullptr;
    }
    return static_cast<ModuleRegistry*>(value.GetDataPointer());
}

void AppendEntry(StringArray& list, const char* head, const String& tail)
{
    String entry(head);
    entry.AppendString(tail);
    list.Append(entry);
}

void AppendAddEntries(const Scene& scene, uint32_t which, ModuleRegistry* registry, StringArray& list)
{
    if (registry == nullptr) {
        return;
    }
    StringArray names;
    registry->GetClassNames(names, kAddKinds[which]);
    FilterClasses(scene, which, names);
    String head(kPaths[which]);
    head.AppendText("Add ");
    for (const String& name : names) {
        AppendEntry(list, head.GetText(), name);
    }
}

// An item's name; an empty slot reads as its collection's default object.
String NameOf(uint32_t which, const ObjectRef& slot)
{
    switch (which) {
    case SurfaceProxies: return OrDefault<Surface>(slot).GetName();
    case AppearanceProxies: return OrDefault<Appearance>(slot).GetName();
    case Lights: return OrDefault<Light>(slot).GetName();
    case Cameras: return OrDefault<Camera>(slot).GetName();
    default: return OrDefault<Model>(slot).GetName();
    }
}

void AppendItemEntries(Scene& scene, uint32_t which, StringArray& list)
{
    for (const ObjectRef& slot : ListOf(scene, which)) {
        const String name = NameOf(which, slot);
        for (const char* command : {"/Make Active", "/Remove"}) {
            String entry(kPaths[which]);
            entry.AppendString(name);
            entry.AppendText(command);
            list.Append(entry);
        }
    }
}

StringArray MessageNames(Scene& scene, ObjectStack* context)
{
    ModuleRegistry* registry = RegistryOf(context);
    StringArray list;
    for (const char* word : {"UpdateSky", "MoveToOrigin", "MoveToGround", "SwapYZ"}) {
        list.Append(String(word));
    }
    auto sort = [&](uint32_t which) {
        String entry(kPaths[which]);
        entry.AppendText("Sort");
        list.Append(entry);
    };
    AppendAddEntries(scene, SurfaceProxies, registry, list);
    AppendItemEntries(scene, SurfaceProxies, list);
    sort(SurfaceProxies);
    AppendAddEntries(scene, AppearanceProxies, registry, list);
    AppendItemEntries(scene, AppearanceProxies, list);
    sort(AppearanceProxies);
    AppendAddEntries(scene, ModelProxies, registry, list);
    sort(ModelProxies);
    AppendItemEntries(scene, ModelProxies, list);
    AppendAddEntries(scene, Models, registry, list);
    if (registry != nullptr) {
        StringArray shaders;
        registry->GetClassNames(shaders, KindShader);
        for (const String& name : shaders) {
            AppendEntry(list, "./Models/Set All Shaders To ", name);
        }
    }
    for (const char* word : {"./Models/Reset All Shaders", "./Models/Reset All Emitters", "./Models/Commit Position",
                             "./Models/Weld Vertices", "./Models/Sort"}) {
        list.Append(String(word));
    }
    AppendItemEntries(scene, Models, list);
    AppendAddEntries(scene, Lights, registry, list);
    sort(Lights);
    AppendItemEntries(scene, Lights, list);
    AppendAddEntries(scene, Cameras, registry, list);
    sort(Cameras);
    AppendItemEntries(scene, Cameras, list);
    return list;
}

bool AddObject(Scene& scene, uint32_t which, const String& className, ModuleRegistry* registry)
{
    if (registry == nullptr || Lookup(scene, which, className) >= 0) {
        return false;
    }
    const int32_t index = registry->FindClass(className, kAddKinds[which]);
    if (index == -1) {
        return false;
    }
    ObjectRef made;
    made.InitNew(registry->CreateObject(index));
    if (!made) {
        return false;
    }
    ObjectRefArray& list = ListOf(scene, which);
    list.Append(made);
    ObjectRef& active = ActiveOf(scene, which);
    if (!active && list.Count() != 0) {
        active = list[0];
    }
    return true;
}

bool MakeActive(Scene& scene, uint32_t which, const String& name)
{
    const int32_t index = Lookup(scene, which, name);
    if (index < 0) {
        return false;
    }
    ActiveOf(scene, which) = ListOf(scene, which)[uint32_t(index)];
    return true;
}

bool Remove(Scene& scene, uint32_t which, const String& name)
{
    const uint32_t index = uint32_t(Lookup(scene, which, name));
    switch (which) {
    case SurfaceProxies: return scene.RemoveSurfaceProxyAt(index);
    case AppearanceProxies: return scene.RemoveAppearanceProxyAt(index);
    case ModelProxies: return scene.RemoveModelProxyAt(index);
    case Models: return scene.RemoveModelAt(index);
    case Lights: return scene.RemoveLightAt(index);
    default: return scene.RemoveCameraAt(index);
    }
}

void Sort(Scene& scene, uint32_t which)
{
    switch (which) {
    case SurfaceProxies: scene.SortSurfaceProxies(scene.surfaceProxies); break;
    case AppearanceProxies: scene.SortAppearanceProxies(scene.appearanceProxies); break;
    case ModelProxies: scene.SortModels(scene.modelProxies); break;
    case Models: scene.SortModels(scene.models); break;
    case Lights: scene.SortLights(scene.lights); break;
    default: scene.SortCameras(scene.cameras); break;
    }
}

bool GroupCommand(Scene& scene, uint32_t which, const String& rest, bool group)
{
    ObjectRefArray& list = ListOf(scene, which);
    const bool lights = which == Lights;
    const bool done = group ? (lights ? GroupLights(rest, list) : GroupModelsByName(rest, list))
                            : (lights ? UngroupLight(rest, list) : UngroupModelByName(rest, list));
    if (done && !group) {
        // The ungrouped item has left the scene: it cannot stay active.
        ObjectRef& active = ActiveOf(scene, which);
        bool listed = false;
        for (const ObjectRef& slot : list) {
            listed = listed || slot == active;
        }
        if (!listed) {
            active.Release();
            if (list.Count() != 0) {
                active = list[0];
            }
        }
    }
    return done;
}

void ResetAllEmitters(Scene& scene)
{
    for (ObjectRef& slot : scene.models) {
        if (!slot) {
            slot.InitNew(new Model());
        }
        ObjectRef& appearance = static_cast<Model&>(*slot).AppearanceSlot();
        if (!appearance) {
            appearance.InitNew(new Appearance());
        }
        static_cast<Appearance&>(*appearance).emittance.Release();
    }
}

// The tests on the rest of an item or collection command, in each
// collection's order.
bool CollectionMessage(Scene& scene, uint32_t which, const String& rest, ModuleRegistry* registry)
{
    if (rest.StartsWith("Add ")) {
        return AddObject(scene, which, rest.Substring(4, 0xFFFFFFFFu), registry);
    }
    if (which == Models) {
        if (rest == "Reset All Emitters") {
            ResetAllEmitters(scene);
            return true;
        }
        if (rest == "Commit Position") {
            scene.CommitModelPositions(scene.models, false);
            return true;
        }
        if (rest == "Weld Vertices") {
            scene.WeldVertices(0.00001f, 180.0f, 15.0f);
            return true;
        }
    }
    const bool sortFirst = which == Models || which == Lights || which == Cameras;
    if (sortFirst && rest == "Sort") {
        Sort(scene, which);
        return true;
    }
    if (rest.EndsWith("/Make Active")) {
        return MakeActive(scene, which, PathFirstSegment(rest));
    }
    if (rest.EndsWith("/Remove")) {
        return Remove(scene, which, PathFirstSegment(rest));
    }
    if (which == ModelProxies || which == Models || which == Lights) {
        if (rest.StartsWith("Group ")) {
            return GroupCommand(scene, which, rest, true);
        }
        if (rest.StartsWith("Ungroup ")) {
            return GroupCommand(scene, which, rest, false);
        }
    }
    if (!sortFirst && rest == "Sort") {
        Sort(scene, which);
        return true;
    }
    return false;
}

bool SceneWord(Scene& scene, const String& text)
{
    if (text == "UpdateSky") {
        return scene.UpdateSky(String("sun"));
    }
    if (text == "MoveToOrigin") {
        return scene.MoveToOrigin();
    }
    if (text == "MoveToGround") {
        return scene.MoveToGround();
    }
    if (text == "SwapYZ" || text == "RevertYZ") {
        scene.SwapYZ(1);
        return true;
    }
    return false;
}

bool HandleMessage(Scene& scene, const String& text, ObjectStack* context)
{
    if (!text.StartsWith("./")) {
        return SceneWord(scene, text);
    }
    ModuleRegistry* registry = RegistryOf(context);
    for (uint32_t which = 0; which < CollectionCount; ++which) {
        if (!text.StartsWith(kPaths[which])) {
            continue;
        }
        String rest = PathRest(text);
        if (which <= ModelProxies) {
            rest = PathRest(rest);
        }
        return CollectionMessage(scene, which, rest, registry);
    }
    return false;
}

}  // namespace

void Scene::InstallMessageOperations()
{
    messageNames = &MessageNames;
    messageHandler = &HandleMessage;
}

int32_t Scene::FindSurfaceProxy(const String& name, uint32_t maxCount) const
{
    return FindNamed<Surface>(surfaceProxies, name, maxCount);
}

int32_t Scene::FindModelProxy(const String& name, uint32_t maxCount) const
{
    return FindNamed<Model>(modelProxies, name, maxCount);
}

int32_t Scene::FindModel(const String& name) const
{
    return FindNamed<Model>(models, name, 0xFFFFFFFFu);
}

int32_t Scene::FindLight(const String& name) const
{
    return FindNamed<Light>(lights, name, 0xFFFFFFFFu);
}

int32_t Scene::FindCamera(const String& name) const
{
    return FindNamed<Camera>(cameras, name, 0xFFFFFFFFu);
}

StringArray& Scene::FilterSurfaceClassNames(StringArray& names) const
{
    return Filter(*this, SurfaceProxies, names);
}

StringArray& Scene::FilterAppearanceClassNames(StringArray& names) const
{
    return Filter(*this, AppearanceProxies, names);
}

StringArray& Scene::FilterModelProxyClassNames(StringArray& names) const
{
    return Filter(*this, ModelProxies, names);
}

StringArray& Scene::FilterModelClassNames(StringArray& names) const
{
    return Filter(*this, Models, names);
}

StringArray& Scene::FilterLightClassNames(StringArray& names) const
{
    return Filter(*this, Lights, names);
}

StringArray& Scene::FilterCameraClassNames(StringArray& names) const
{
    return Filter(*this, Cameras, names);
}

}  // namespace mireo
