#include "scene/SceneBackup.h"

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

// The collections in flag order: models, lights, cameras, appearance
// proxies, surface proxies, model proxies.
ObjectRefArray* Collection(Scene& scene, uint32_t i)
{
    ObjectRefArray* lists[6] = {&scene.models,            &scene.lights,         &scene.cameras,
                                &scene.appearanceProxies, &scene.surfaceProxies, &scene.modelProxies};
    return lists[i];
}

// The surface-base copy: the label, one more revision, the base members.
void CopySurfaceBase(Surface& live, const Surface& clone)
{
    live.GetLabel().Assign(clone.GetLabelConst());
    live.RaiseRevision();
    live.cachedWord = clone.cachedWord;
    live.mark = clone.mark;
    live.counter = clone.counter;
    live.frame = clone.frame;
}

template <class T>
T* As(Object& object)
{
    return dynamic_cast<T*>(&object);
}

template <class T>
const T* As(const Object& object)
{
    return dynamic_cast<const T*>(&object);
}

}  // namespace

SceneBackup::~SceneBackup() = default;

void SceneBackup::EmptyList(ObjectRefArray& list)
{
    if (list.IsBorrowed()) {
        list.SetCount(0);
        return;
    }
    list.Destroy();
}

void SceneBackup::CopyCollections(ObjectRef& destination, const ObjectRef& source) const
{
    const Scene* from = source ? dynamic_cast<const Scene*>(source.Get()) : &SharedDefaultScene();
    if (from == nullptr || (destination && dynamic_cast<Scene*>(destination.Get()) == nullptr)) {
        return;
    }
    for (uint32_t i = 0; i < 7; ++i) {
        if ((flags_ & (1u << i)) == 0) {
            continue;
        }
        if (!destination) {
            destination.InitNew(new Scene());
        }
        auto& to = static_cast<Scene&>(*destination);
        if (&to == from) {
            continue;
        }
        if (i == 6) {
            to.globalSettings = from->globalSettings;
            continue;
        }
        ObjectRefArray& target = *Collection(to, i);
        const ObjectRefArray& list = *Collection(const_cast<Scene&>(*from), i);
        // A borrowed view of the source's entries in use.
        target.AssignStorage(ObjectRefArray::View(const_cast<ObjectRef*>(list.Items()), list.Count()));
        target.SetCount(list.Count());
    }
}

void SceneBackup::Capture(const ObjectRef& scene, uint32_t flags)
{
    flags_ = flags;
    sceneCopy_.Release();
    EmptyList(keptObjects_);
    EmptyList(clones_);
    CopyCollections(sceneCopy_, scene);
}

void SceneBackup::AddObject(const ObjectRef& object)
{
    ObjectRef clone;
    if (object) {
        object->Clone(clone);
    }
    keptObjects_.Append(object, -1);
    clones_.Append(clone, -1);
}

void SceneBackup::AddObjects(const ObjectRefArray& objects)
{
    // Read by index: the list may be one of this backup's own.
    const uint32_t count = objects.Count();
    for (uint32_t i = 0; i < count; ++i) {
        AddObject(ObjectRef(objects[i]));
    }
}

bool SceneBackup::CopyContents(Object& live, const Object& clone)
{
    const ObjectKind kind = live.GetKind();
    if (kind != clone.GetKind() || &live == &clone) {
        return false;
    }
    switch (kind) {
    case KindCamera:
        if (auto* camera = As<Camera>(live); camera != nullptr && As<Camera>(clone) != nullptr) {
            camera->CopyBaseFrom(*As<Camera>(clone));
            return true;
        }
        return false;
    case KindLight:
        if (auto* light = As<Light>(live); light != nullptr && As<Light>(clone) != nullptr) {
            light->CopyAssign(*As<Light>(clone));
            return true;
        }
        return false;
    case KindAppearance:
        if (auto* appearance = As<Appearance>(live); appearance != nullptr && As<Appearance>(clone) != nullptr) {
            appearance->CopyAssign(*As<Appearance>(clone));
            return true;
        }
        return false;
    case KindModel:
        if (auto* model = As<Model>(live); model != nullptr && As<Model>(clone) != nullptr) {
            model->CopyAssign(*As<Model>(clone));
            return true;
        }
        return false;
    case KindSurface:
        if (auto* surface = As<Surface>(live); surface != nullptr && As<Surface>(clone) != nullptr) {
            CopySurfaceBase(*surface, *As<Surface>(clone));
            return true;
        }
        return false;
    case KindGlobalSettings:
        if (auto* settings = As<GlobalSettings>(live); settings != nullptr && As<GlobalSettings>(clone) != nullptr) {
            settings->CopyAssign(*As<GlobalSettings>(clone));
            return true;
        }
        return false;
    case KindDisplay:
        // A display's settings are its parameters; it takes them in one go.
        return live.CopyParametersFrom(const_cast<Object&>(clone), nullptr) != 0;
    default:
        return false;
    }
}

void SceneBackup::Restore(ObjectRef& scene) const
{
    CopyCollections(scene, sceneCopy_);
    const uint32_t count = keptObjects_.Count() < clones_.Count() ? keptObjects_.Count() : clones_.Count();
    for (uint32_t i = 0; i < count; ++i) {
        if (keptObjects_[i] && clones_[i]) {
            CopyContents(*keptObjects_[i], *clones_[i]);
        }
    }
}

void SceneBackup::CaptureCounterpart(SceneBackup& counterpart, const ObjectRef& scene) const
{
    if (&counterpart == this) {
        return;
    }
    counterpart.Capture(scene, flags_);
    counterpart.AddObjects(keptObjects_);
}

SceneBackup& SceneBackup::Assign(const SceneBackup& other)
{
    if (this != &other) {
        flags_ = other.flags_;
        sceneCopy_ = other.sceneCopy_;
        keptObjects_.CopyFrom(other.keptObjects_);
        clones_.CopyFrom(other.clones_);
    }
    return *this;
}

}  // namespace mireo
