#pragma once
// Texture objects rebuilt from render-time evaluators: procedural evaluators
// through the registered texture classes, uniform, bitmap and compound ones
// through their texture classes (compound ones recursively). With
// skipTrivial black constants, zero-weight and unconvertible children are
// dropped and a compound of one child becomes that child.

#include <cstdint>

#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"

namespace mireo {

class TextureEvaluator;

// The registered texture classes in registry order, as the module registry
// offers them (the kernel installs an adapter).
class TextureClassSource {
public:
    virtual ~TextureClassSource() = default;
    // The next texture class after index (start with -1); -1 after the last.
    virtual int32_t NextTextureClass(int32_t after) const = 0;
    // A new object of the class in out (its only reference), or nothing.
    virtual void CreateTexture(int32_t index, ObjectRef& out) const = 0;
};

// out receives a new texture object or stays empty; classes may be null
// (no procedural classes are known then).
void CreateTextureFromEvaluator(ObjectRef& out, const TextureEvaluator& evaluator, const TextureClassSource* classes,
                                bool skipTrivial);
// Empty for a null pointer; an empty reference is the base evaluator.
void CreateTextureFromEvaluatorRef(ObjectRef& out, const Ref<TextureEvaluator>* evaluator,
                                   const TextureClassSource* classes, bool skipTrivial);

}  // namespace mireo
