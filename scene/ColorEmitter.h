#pragma once
// Base of the emitters that take their colour from a texture evaluator
// (Omni, Diffuse, Spot, Projector, IES). An empty evaluator or the shared
// null evaluator is black and is never called.

#include <cmath>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Ref.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class ColorEmitter : public Emitter {
public:
    ColorEmitter() = default;

    // The colour towards a local direction, after the emittances' colour
    // conversion; the values are written on out's own record.
    void LookupColor(const EmitterContext& context, const float direction[3], Spectrum& out) const
    {
        const TextureEvaluator* evaluator = colorEvaluator.Get();
        if (evaluator == nullptr || evaluator == &SharedNullEvaluator()) {
            out.SetZero();
            return;
        }
        static const ShadingPoint kNoPoint{};
        evaluator->EvaluateColor(direction, context.point != nullptr ? *context.point : kNoPoint, out,
                                 Emittance::kTextureUsage);
        ApplyColorHook(out);
    }
    // The colour at texture coordinates (u, v), after the colour conversion.
    void LookupColorAt(float u, float v, Spectrum& out) const
    {
        const TextureEvaluator* evaluator = colorEvaluator.Get();
        if (evaluator == nullptr || evaluator == &SharedNullEvaluator()) {
            out.SetZero();
            return;
        }
        evaluator->EvaluateColorAt(u, v, 0.0f, out, Emittance::kTextureUsage, nullptr);
        ApplyColorHook(out);
    }
    // The emittances' class-wide colour conversion.
    static void ApplyColorHook(Spectrum& out)
    {
        const ColorRetrieval& hook = Emittance::GetColorRetrieval();
        if (hook.squaring != 0) {
            for (float& value : out.values) {
                value *= value;
            }
        } else if (hook.conversion != nullptr) {
            hook.conversion(out);
        }
    }

    bool HasUniformColor() const override
    {
        const TextureEvaluator* evaluator = colorEvaluator.Get();
        return evaluator == nullptr || evaluator == &SharedNullEvaluator() || evaluator->IsConstant();
    }
    bool IsBlack() const override
    {
        if (intensity == 0.0f) {
            return true;
        }
        const TextureEvaluator* evaluator = colorEvaluator.Get();
        return evaluator == nullptr || evaluator == &SharedNullEvaluator() || evaluator->IsZero();
    }

    // The colour texture's own evaluator; empty for black.
    Ref<TextureEvaluator> colorEvaluator;
};

}  // namespace mireo
