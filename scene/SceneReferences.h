#pragma once
// Queries over model and light arrays that tell whether a shared element of
// a scene is used, and replace references to an appearance. Every query
// descends into child models (child lights); identity is object identity.

#include <cstdint>

#include "core/object/ObjectRef.h"

namespace mireo {

class Light;
class Model;

// A model of the array, at any depth, has the appearance as its Appearance.
bool IsAppearanceUsedByModels(const ObjectRefArray& models, const ObjectRef& appearance);
// A model of the array, at any depth, is a package of the model.
bool IsModelUsedByPackages(const ObjectRefArray& models, const ObjectRef& model);
// A model of the array, at any depth, has a surface whose target is the surface.
bool IsSurfaceReferencedByModels(const ObjectRefArray& models, const ObjectRef& surface);
// Stores the new reference in every Appearance and Interface Appearance
// that holds the old one; answers how many were replaced. The old slot is
// read again at every comparison, so it must not be one the walk changes.
uint32_t ReplaceAppearanceInModels(ObjectRefArray& models, const ObjectRef& oldAppearance,
                                   const ObjectRef& newAppearance);
// The same over the Interface Appearance of lights and their child lights.
uint32_t ReplaceAppearanceInLights(ObjectRefArray& lights, const ObjectRef& oldAppearance,
                                   const ObjectRef& newAppearance);

// The element of a model (light) list slot; an empty slot first receives a
// new default object.
Model& ModelInSlot(ObjectRef& slot);
Light& LightInSlot(ObjectRef& slot);

}  // namespace mireo
