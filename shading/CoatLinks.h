#pragma once
// The texture links of the materials that carry a coat, and how the coat's
// evaluators are filled from them.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"
#include "shading/BasicCoatBSDF.h"

namespace mireo {

struct CoatLinks {
    // Link names of the coat's evaluators, in the Glossy Coating Material's
    // order, with the usage code each is read with.
    static constexpr uint32_t kCount = 8;
    static constexpr const char* kNames[kCount] = {"Reflectance 0", "Reflectance 90", "Roughness Map",
                                                   "Anisotropy Map", "Rotation Map",   "Bump Map",
                                                   "Thickness Map", "Absorption Map"};
    static constexpr uint32_t kUsage[kCount] = {2, 2, 5, 7, 8, 9, 11, 11};

    // The child name of a link (a path "./<name>/" addresses it).
    static String ChildName(const char* link);
    // The coat field of link index i (0-7 above).
    static Ref<TextureEvaluator>& Field(BasicCoatBSDF& coat, uint32_t index);
    // Stores the evaluator of a texture link (none for an empty link or a
    // texture without one) in a coat field: a free-standing copy when the
    // evaluator can make one, else the texture's own.
    static void Store(const ObjectRef& link, Ref<TextureEvaluator>& field);
};

}  // namespace mireo
