#pragma once
// Render-time form of the bitmap texture: samples the pixel stores of its
// bitmap entry through the texture's coordinates, then applies the tone
// adjustments (in texture-gamma space) and the complement. Immutable while a
// render runs; every render thread queries one evaluator.

#include <cstdint>

#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "core/object/BitmapEntry.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureProjection.h"
#include "shading/TextureAdjustments.h"

namespace mireo {

class BitmapEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 4;

    // "Interpolation" values.
    enum Interpolation : uint32_t { kNone = 0, kBilinear = 1, kTrilinear = 2 };

    BitmapEvaluator() = default;
    // A copy is unreferenced; it shares the entry and the camera binding.
    BitmapEvaluator(const BitmapEvaluator& other) = default;

    RefCounted* Duplicate() const override;

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void GetAverageColor(Spectrum& out) const override;
    void GetBrightestColor(Spectrum& out) const override;
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    // Without pixels the evaluator is uniform: black, or white when the
    // adjustments invert.
    bool IsZero() const override { return !HasPixels() && adjustments.invert == 0; }
    bool IsOne() const override { return false; }
    bool IsConstant() const override { return !HasPixels(); }
    // Some store of the entry holds pixels.
    bool HasPixels() const;
    bool NeedsShadingPoint() const override { return false; }
    bool IsProcedural() const override { return false; }

    // The tone adjustments on an RGB triple, gamma the texture gamma: from
    // linear to display space, adjusted, clamped and back to linear.
    static void AdjustColor(float rgb[3], const TextureAdjustments& adjustments, float gamma);
    // Complements the bands (flags 255 all, otherwise bit i band i): a value
    // of 1 or more becomes 0, any other 1 - value.
    static void ComplementBands(float* values, uint32_t count, uint8_t flags);

    // The entry's RGB triple at uv: a high dynamic range store when the
    // entry has one (nearest for mode 0, otherwise bilinear, no mip levels),
    // else the 8-bit grey store (when it has pixels and useGrey is set or
    // the colour store is empty) or the 8-bit colour store.
    static void SampleColor(const BitmapEntry* entry, float out[3], bool useGrey, const float uv[2], uint32_t mode,
                            float footprint, bool repeatU, bool repeatV, bool decode);

    // Null reads as an entry without stores.
    Ref<BitmapEntry> entry;
    TextureProjection coordinates;
    TextureAdjustments adjustments;
    uint32_t interpolation = kBilinear;
    // "Alpha Channel": read the grey store instead of the colour store.
    uint8_t useGrey = 0;
    // "Repeat": coordinates outside [0, 1] wrap; clear, they read black.
    uint8_t repeat = 1;
    // Per-texture lookup state of plug-ins, released with the evaluator.
    Ref<PlainRefCounted> lookupState;

private:
    // Steps shared by the colour queries once (u, v) and the footprint are known.
    void ColorAt(float u, float v, float footprint, Spectrum& out) const;
    // Adjustments, conversion and complement of a triple.
    void Finish(float rgb[3], Spectrum& out) const;
};

}  // namespace mireo
