#pragma once
// Render-time form of a texture. The base is the empty evaluator: black,
// zero and constant everywhere. Evaluators are immutable while a render
// runs and shared by counted references.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class TextureEvaluator : public RefCounted {
public:
    constexpr TextureEvaluator() noexcept = default;

    virtual void GetAverageColor(Spectrum& out) const { out.SetZero(); }
    virtual void GetBrightestColor(Spectrum& out) const { out.SetZero(); }
    // The mean value as one number, without coordinates.
    virtual float GetAverageScalar() const { return 0.0f; }
    // 0 base, 1 constant, 4 bitmap, ...
    virtual uint32_t GetEvaluatorType() const { return 0; }
    virtual bool IsZero() const { return true; }
    virtual bool IsOne() const { return false; }
    virtual bool IsConstant() const { return true; }
};

// The evaluator of a texture that has none.
inline TextureEvaluator& SharedNullEvaluator()
{
    return SharedDefaultSlot<TextureEvaluator, DefaultRank::SharedNullEvaluator>::Get();
}
template <>
struct SharedDefaultOf<TextureEvaluator> {
    static TextureEvaluator& Get() { return SharedNullEvaluator(); }
};

}  // namespace mireo
