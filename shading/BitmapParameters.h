#pragma once
// Named parameters of an evaluator held without a texture object around it
// (the environment's maps, the bitmap texture, pattern textures), by
// evaluator type: the constant evaluator's "Color"; the bitmap evaluator's
// file, coordinates and lookup settings; and, for the weighted, combined
// and synthesis evaluators, their layers' parameters under "Texture-i/"
// (the weighted one adds "Texture-i/Weight"). Other types have none.
//
// Get and Set answer false for names the type does not have and for
// refused values, and then change nothing. The stack is needed only to load
// an image (through the kernel) and to bind a camera (through the scene).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class BitmapEvaluator;
class ObjectStack;
class TextureEvaluator;
class Variant;

class BitmapParameters {
public:
    // The listed names; layered ones are listed without "./", while Get and
    // Set take them as "./Texture-i/name".
    static void AppendNames(const TextureEvaluator& evaluator, StringArray& out);
    // "Filename" also marks the image as referenced.
    static bool Get(TextureEvaluator& evaluator, const String& name, Variant& value, ObjectStack* stack);
    static bool Set(TextureEvaluator& evaluator, const String& name, const Variant& value, ObjectStack* stack);
    // Every member of the source; image and camera shared by reference.
    static void CopyFrom(BitmapEvaluator& target, const BitmapEvaluator& source);
    // Swaps a placeholder camera for the scene's camera of its name.
    static bool ResolveCamera(BitmapEvaluator& evaluator, ObjectStack* stack);
};

}  // namespace mireo
