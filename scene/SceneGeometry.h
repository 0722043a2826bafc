#pragma once
// Geometry services over a scene's models that the engines call directly.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class Scene;

// Numbers the distinct mask indices of the models (all levels, parent
// before children): a model's mask channel becomes the 1-based position of
// its "Mask Index" in the list, which grows by the indices not yet in it;
// index 0 gives channel 0. Empty slots first receive a default model.
// Answers the number of models in the given (top-level) list.
uint32_t AssignMaskChannels(Scene& scene, ObjectRefArray& models, UIntArray& maskIndices);

}  // namespace mireo
