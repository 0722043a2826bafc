#pragma once
// The BSDF of the Layered Material: the sum of its layers' BSDFs, each
// multiplied band by band by the colour of its weight texture (a layer
// without a weight entry counts with weight one). Directions are sampled by
// choosing one layer in proportion to its mean weight; densities are mixed
// with the same probabilities. The layers' per-hit records lie back to back
// in layer order; this BSDF keeps none of its own.

#include <cstdint>
#include <vector>

#include "core/object/BSDF.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class LayeredBSDF : public BSDF {
public:
    static constexpr uint32_t kType = 23;

    LayeredBSDF() = default;
    LayeredBSDF(const LayeredBSDF&) = delete;
    LayeredBSDF& operator=(const LayeredBSDF&) = delete;
    ~LayeredBSDF() override;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3], Spectrum& out,
                      uint32_t mask) const override;
    uint32_t EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3], Spectrum& out,
                                  uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t mask) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    // The index holds the layer in its remainder modulo the layer count and
    // the layer's own index in its quotient.
    bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    uint32_t GetHitRecordSize() const override;
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    bool HasConstantColor() const override;
    void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override;
    bool SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument) override;
    uint32_t UpdateFlags(uint32_t request) override;
    uint16_t UpdateHitRecordSize() override;

    // One entry per layer, in layer order; null or a base BSDF renders nothing.
    std::vector<Ref<BSDF>> layerBsdfs;
    // Entry i weights layer i; null gives weight zero.
    std::vector<Ref<TextureEvaluator>> weightEvaluators;

private:
    const BSDF* Layer(size_t index) const;
    // The byte offset of layer index's record in this BSDF's record.
    uint32_t LayerOffset(size_t index) const;
    void WeightColor(size_t index, const float wo[3], const ShadingPoint& point, Spectrum& out) const;
    float MeanWeight(size_t index, const float wo[3], const ShadingPoint& point, const Spectrum& like) const;
    // Every entry, an empty one first filled with a new base BSDF.
    void FillEmptyLayers();
    template <typename LayerCall>
    float Mixture(const float wo[3], const ShadingPoint& point, RayState& state, LayerCall call) const;
    template <typename LayerCall>
    bool WeightedSum(const float wo[3], const ShadingPoint& point, RayState* state, Spectrum& out,
                     uint32_t& result, LayerCall call) const;
};

}  // namespace mireo
