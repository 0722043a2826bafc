#pragma once
// Reference walks over model, light and camera lists that scene merging,
// material deletion and light-set building use. Identity is object
// identity; empty list entries first receive a default object.

#include <cstdint>

#include "core/object/ObjectRef.h"

namespace mireo {

class Camera;
class Scene;

// The scene of a current-scene slot; an empty slot first receives a new
// empty Scene. Null when the slot holds another kind of object.
Scene* SceneInSlot(ObjectRef& slot);

// The camera of a camera list slot; an empty slot first receives a new
// base Camera.
Camera& CameraInSlot(ObjectRef& slot);
// Removes the entry of a collection, releasing its reference; the active
// entry is cleared when it is the one removed, and then, when empty over a
// non-empty collection, becomes the first entry.
void RemoveCollectionEntry(ObjectRefArray& list, ObjectRef& active, uint32_t index);

// Stores the new reference in every camera's Interface Appearance that
// holds the old one; answers how many cameras changed.
uint32_t ReplaceAppearanceInCameras(ObjectRefArray& cameras, const ObjectRef& oldAppearance,
                                    const ObjectRef& newAppearance);
// Points every surface instance of the models (child models included) whose
// target is the old surface at the new one; answers how many were retargeted.
uint32_t RetargetSurfaceInstances(ObjectRefArray& models, const ObjectRef& oldSurface, const ObjectRef& newSurface);

// Append (counted) every model, light or camera whose Appearance or
// Interface Appearance is the appearance, a parent before its children;
// answer how many were appended.
uint32_t CollectModelsUsingAppearance(ObjectRefArray& models, const ObjectRef& appearance, ObjectRefArray& out);
uint32_t CollectLightsUsingAppearance(ObjectRefArray& lights, const ObjectRef& appearance, ObjectRefArray& out);
uint32_t CollectCamerasUsingAppearance(ObjectRefArray& cameras, const ObjectRef& appearance, ObjectRefArray& out);

// The index of the top-level entry that is, packages or holds the object at
// any depth, or 0xFFFFFFFF.
uint32_t FindTopLevelModelIndex(ObjectRefArray& models, const Object* model);
uint32_t FindTopLevelLightIndex(ObjectRefArray& lights, const Object* light);

}  // namespace mireo
