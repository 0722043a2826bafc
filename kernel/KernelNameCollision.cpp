// Merging two scenes' model, light and camera lists by name, and sharing the
// appearance and surface proxies of equal name between two scenes.

#include <cstdlib>
#include <utility>

#include "kernel/Kernel.h"
#include "kernel/MergeOptions.h"
#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneMerge.h"
#include "scene/SceneReferences.h"

namespace mireo {

namespace {

constexpr uint32_t kNoMatch = 0xFFFFFFFFu;

// The first of the kept entries (empty slots filled) whose label matches; an
// empty label matches nothing.
template <class Element>
uint32_t FindByLabel(ObjectRefArray& kept, uint32_t count, const String& label, Element& (*inSlot)(ObjectRef&))
{
    if (label.IsEmpty()) {
        return kNoMatch;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (inSlot(kept[i]).GetLabelConst().EqualsCaseSensitive(label)) {
            return i;
        }
    }
    return kNoMatch;
}

// The common walk: every other entry meets its first namesake among the
// kept entries it started with; the rest are appended in order. onMatch may
// exchange the two slots; a dropped active entry then follows to the kept
// slot.
template <class Element, class OnMatch>
void MergeByLabel(ObjectRefArray& kept, ObjectRefArray& other, ObjectRef* active, Element& (*inSlot)(ObjectRef&),
                  OnMatch onMatch)
{
    ObjectRefArray additions;
    const uint32_t keptCount = kept.Count();
    for (uint32_t j = 0; j < other.Count(); ++j) {
        const uint32_t i = FindByLabel(kept, keptCount, inSlot(other[j]).GetLabelConst(), inSlot);
        if (i == kNoMatch) {
            additions.Append(other[j]);
            continue;
        }
        onMatch(kept[i], other[j]);
        if (active != nullptr && *active == other[j]) {
            *active = kept[i];
        }
    }
    for (const ObjectRef& added : additions) {
        kept.Append(added);
    }
}

void DiscardPreview(Model& model)
{
    uint8_t** preview = model.PreviewSlot();
    std::free(*preview);
    *preview = nullptr;
}

// A light frame that scales or shears is made orthonormal.
void MakeOrthonormal(Frame& frame)
{
    if (int32_t(frame.mode) > int32_t(FrameMode::Orthonormal)) {
        frame.Orthonormalize(2);
    }
}

void ExchangeLightFrames(Light& a, Light& b)
{
    std::swap(a.frame, b.frame);
    MakeOrthonormal(a.frame);
    MakeOrthonormal(b.frame);
}

void ExchangeCameraFrames(Camera& a, Camera& b)
{
    const Frame previous = a.GetFrame();
    a.SetFrame(b.GetFrame());
    b.SetFrame(previous);
}

// One proxy pool of a scene and what makes an entry of it give way.
struct ProxyPool {
    ObjectRefArray Scene::*list;
    ObjectRef Scene::*active;
    // Makes everything in the scene that uses the old entry use the new one.
    void (*redirect)(Scene& scene, const ObjectRef& from, const ObjectRef& to);
};

void RedirectAppearance(Scene& scene, const ObjectRef& from, const ObjectRef& to)
{
    ReplaceAppearanceInModels(scene.models, from, to);
    ReplaceAppearanceInModels(scene.modelProxies, from, to);
    ReplaceAppearanceInLights(scene.lights, from, to);
    ReplaceAppearanceInCameras(scene.cameras, from, to);
}

void RedirectSurface(Scene& scene, const ObjectRef& from, const ObjectRef& to)
{
    RetargetSurfaceInstances(scene.models, from, to);
    RetargetSurfaceInstances(scene.modelProxies, from, to);
}

bool MergeProxies(ObjectRef& keptSlot, ObjectRef& otherSlot, bool equalOnly, const ProxyPool& pool)
{
    Scene* kept = SceneInSlot(keptSlot);
    Scene* other = SceneInSlot(otherSlot);
    if (kept == nullptr || other == nullptr || kept == other) {
        return true;
    }
    ObjectRefArray& keptList = kept->*pool.list;
    ObjectRefArray& otherList = other->*pool.list;
    ObjectRef& otherActive = other->*pool.active;
    for (uint32_t a = 0; a < keptList.Count(); ++a) {
        const ObjectRef keptEntry = keptList[a];
        const String& label = Object::ObjectInSlot(keptEntry).GetLabelConst();
        if (!keptEntry || label.IsEmpty()) {
            continue;
        }
        const uint32_t b = otherList.Find(
            [&label](const ObjectRef& entry) { return Object::ObjectInSlot(entry).HasName(label); });
        if (b == ObjectRefArray::kNone) {
            continue;
        }
        const ObjectRef otherEntry = otherList[b];
        if (equalOnly && !Object::ObjectInSlot(keptEntry).IsEqualTo(Object::ObjectInSlot(otherEntry), nullptr)) {
            continue;
        }
        pool.redirect(*other, otherEntry, keptEntry);
        RemoveCollectionEntry(otherList, otherActive, b);
    }
    return true;
}

}  // namespace

bool Kernel::MergeModelLists(ObjectRefArray& kept, ObjectRefArray& other, int32_t mode, Scene* scene)
{
    MergeByLabel(kept, other, scene != nullptr ? &scene->activeModel : nullptr, &ModelInSlot,
                 [mode](ObjectRef& keptSlot, ObjectRef& otherSlot) {
                     Model& a = ModelInSlot(keptSlot);
                     Model& b = ModelInSlot(otherSlot);
                     switch (mode) {
                     case MergeOptions::CollisionReplace: keptSlot.Swap(otherSlot); return;
                     case MergeOptions::CollisionReplaceA: {
                         a.SurfaceSlot().Swap(b.SurfaceSlot());
                         const Frame frame = a.GetFrame();
                         a.SetFrame(b.GetFrame());
                         b.SetFrame(frame);
                         break;
                     }
                     case MergeOptions::CollisionReplaceB:
                         a.AppearanceSlot().Swap(b.AppearanceSlot());
                         a.InterfaceAppearanceSlot().Swap(b.InterfaceAppearanceSlot());
                         break;
                     default: return;
                     }
                     DiscardPreview(a);
                     if (a.ChildModels().Count() != 0 || b.ChildModels().Count() != 0) {
                         MergeModelLists(a.ChildModels(), b.ChildModels(), mode, nullptr);
                     }
                 });
    return true;
}

bool Kernel::MergeLightLists(ObjectRefArray& kept, ObjectRefArray& other, int32_t mode, Scene* scene)
{
    MergeByLabel(kept, other, scene != nullptr ? &scene->activeLight : nullptr, &LightInSlot,
                 [mode](ObjectRef& keptSlot, ObjectRef& otherSlot) {
                     switch (mode) {
                     case MergeOptions::CollisionReplace: keptSlot.Swap(otherSlot); return;
                     case MergeOptions::CollisionReplaceA: break;
                     case MergeOptions::CollisionReplaceB: keptSlot.Swap(otherSlot); break;
                     default: return;
                     }
                     Light& a = LightInSlot(keptSlot);
                     Light& b = LightInSlot(otherSlot);
                     ExchangeLightFrames(a, b);
                     if (a.childLights.Count() != 0 || b.childLights.Count() != 0) {
                         MergeLightLists(a.childLights, b.childLights, mode, nullptr);
                     }
                 });
    return true;
}

bool Kernel::MergeCameraLists(ObjectRefArray& kept, ObjectRefArray& other, int32_t mode, Scene* scene)
{
    MergeByLabel(kept, other, scene != nullptr ? &scene->activeCamera : nullptr, &CameraInSlot,
                 [mode](ObjectRef& keptSlot, ObjectRef& otherSlot) {
                     switch (mode) {
                     case MergeOptions::CollisionReplace: keptSlot.Swap(otherSlot); return;
                     case MergeOptions::CollisionReplaceA: break;
                     case MergeOptions::CollisionReplaceB: keptSlot.Swap(otherSlot); break;
                     default: return;
                     }
                     ExchangeCameraFrames(CameraInSlot(keptSlot), CameraInSlot(otherSlot));
                 });
    return true;
}

bool Kernel::MergeAppearanceProxies(ObjectRef& keptScene, ObjectRef& otherScene, bool equalOnly)
{
    return MergeProxies(keptScene, otherScene, equalOnly,
                        {&Scene::appearanceProxies, &Scene::activeAppearanceProxy, &RedirectAppearance});
}

bool Kernel::MergeSurfaceProxies(ObjectRef& keptScene, ObjectRef& otherScene, bool equalOnly)
{
    return MergeProxies(keptScene, otherScene, equalOnly,
                        {&Scene::surfaceProxies, &Scene::activeSurfaceProxy, &RedirectSurface});
}

}  // namespace mireo
