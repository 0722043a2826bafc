#pragma once
// The BSDF of "Meta Material": an ordered list of layer BSDFs. The first
// `firstActiveLayer` layers are coatings that lie on top of everything and
// let through what they do not reflect (their albedo, scaled by their
// weight); the next `stackCount` layers are stacks, each taking its weight
// of what the stacks before it left; the rest are substrates sharing what
// the stacks left in proportion to their weights. An overall weight below 1
// lets the rest of the light pass straight through (component 0x80, -wo).
//
// Per-hit block: the overall weight K (float) and the lower-layers flag
// (byte) in the first 8 bytes, then per layer its part's offset (u32) and
// its weight at the hit (float), then each layer's own block. Every layer
// call gets its part of the block and the shading point with the layer's
// projection list.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/object/BSDF.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureProjection.h"

namespace mireo {

// One layer: its BSDF (an empty one reads as the shared fallback BSDF), the
// map that weights it, its weight and its texture projections.
struct MetaLayerRecord {
    MetaLayerRecord() = default;
    MetaLayerRecord(const MetaLayerRecord& other);
    MetaLayerRecord& operator=(const MetaLayerRecord& other);
    // The projections first, then the weight map, then the layer.
    ~MetaLayerRecord();

    // Frees the heap-held projection list and leaves none.
    void DestroyProjections();

    Ref<BSDF> layer;
    Ref<TextureEvaluator> weightMap;
    float weight = 1.0f;
    TextureProjectionArray* projections = nullptr;
};

class MetaBSDF : public BSDF {
public:
    static constexpr uint32_t kType = 27;
    // Texture code of the overall weight; scalar codes of the weights.
    static constexpr uint32_t kOverallWeightCode = 2048;
    static constexpr uint32_t kOverallWeightUsage = 13;
    static constexpr uint32_t kLayerWeightUsage = 10;
    // The largest per-hit block; a larger layer list scatters nothing.
    static constexpr uint32_t kMaxBlockSize = 0xFFFF;

    MetaBSDF() = default;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                      Spectrum& out, uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t mask) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    // The layers' roughness weighted by what reaches them from wo.
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
    // Group 0 is the pass-through (with an overall weight), group i + 1
    // layer i.
    int32_t NextComponentGroup(uint32_t& mask, int32_t previous) const override;
    void CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const override;
    bool SampleGroup(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3], Spectrum& weight,
                     int32_t group) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    uint32_t GetHitRecordSize() const override { return 0; }
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    void ReleaseTexture(uint32_t code) override;
    bool SetTexture(uint32_t code, const Ref<TextureEvaluator>& texture) override;
    bool HasConstantColor() const override;
    bool NeedsInteriorMedium() const override;
    void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void LayoutHitRecord(RayState& state) const override;
    // The weighted mean of the value of the layers below the coatings.
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override;
    bool GetExtinction(float& value, Ref<SpectralFunction>& curve) const override;
    float GetIndexOfRefraction() const override;
    uint32_t UpdateFlags(uint32_t request) override;
    uint16_t UpdateHitRecordSize() override;
    void UpdateIOR() override;
    void AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                     Array<BsdfLobe>& lobes) const override;

    // The size of the per-hit block for the layers as they are now.
    uint32_t BlockSize() const;

    // The layers, top first; layers [0, firstActiveLayer) are the coatings.
    Array<MetaLayerRecord> layers;
    uint64_t word = 0;
    Ref<RefCounted> reference;
    uint32_t firstActiveLayer = 0;
    uint32_t stackCount = 0;
    // Scalar of the overall weight; empty means 1 everywhere.
    Ref<TextureEvaluator> overallWeight;

private:
    struct Weights;
    class LayerCall;

    const BSDF& LayerBsdf(uint32_t i) const;
    uint32_t CoatingCount() const;
    // The prepared block (prepared now into the scratch buffer when the
    // state has none), or null when the layers are too many.
    uint8_t* TakeBlock(const float wo[3], const ShadingPoint& point, RayState& state) const;
    void ComputeWeights(const float wo[3], const ShadingPoint& point, Weights& out) const;
    float Reflectance(uint32_t i, const float w[3], const ShadingPoint& point, RayState& state,
                      const uint8_t* block) const;
    // Passage of the other layers for EvaluateWithPdf and the combination
    // in Sample; the excluded layer (or none) is not evaluated.
    bool EvaluateLayersWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                               Spectrum& out, int64_t excluded, const uint8_t* block) const;
    bool SampleChosen(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3], Spectrum& weight,
                      uint32_t chosen, float probability, float reverseSelection, float xi, bool scaleDensities,
                      const uint8_t* block) const;
};

}  // namespace mireo
