#pragma once
// The BSDF of the Alpha Material: the base material's BSDF weighted by the
// alpha value a, the remaining share 1 - a passed straight through (the
// pass-through component 0x80). The per-hit record is the base BSDF's record
// followed by one float, the hit alpha.

#include <cstdint>

#include "core/object/BSDF.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class AlphaBSDF : public BSDF {
public:
    static constexpr uint32_t kType = 26;
    static constexpr uint32_t kAlphaChannel = 0x800;
    static constexpr uint32_t kAlphaFlags = kPassThrough | kAlphaMapped;

    AlphaBSDF() = default;
    // Shares the base BSDF and the alpha evaluator; the copy's count starts at 0.
    AlphaBSDF(const AlphaBSDF& other);
    AlphaBSDF& operator=(const AlphaBSDF&) = delete;
    ~AlphaBSDF() override;

    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3], Spectrum& out,
                      uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                           uint32_t mask) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         Spectrum& out) const override;
    // Component 0 is the pass-through; the base BSDF's component k is k + 1.
    bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    float GetMaxRoughness(uint32_t request) const override;
    // Group 0 is the pass-through, group 1 the base BSDF.
    int32_t NextComponentGroup(uint32_t& mask, int32_t previous) const override;
    void CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const override;
    bool SampleGroup(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3], Spectrum& weight,
                     int32_t group) const override;
    uint32_t GetType() const override { return kType; }
    uint32_t GetFlags(uint32_t request) const override;
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override;
    void ReleaseTexture(uint32_t code) override;
    bool SetTexture(uint32_t code, const Ref<TextureEvaluator>& texture) override;
    bool HasConstantColor() const override;
    void PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void LayoutHitRecord(RayState& state) const override;
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override;
    bool GetExtinction(float& value, Ref<SpectralFunction>& curve) const override;
    bool SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument) override;
    bool SetLayerValue2(float value, uint32_t argument) override;
    uint32_t UpdateFlags(uint32_t request) override;
    uint16_t UpdateHitRecordSize() override;
    void AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                     Array<BsdfLobe>& lobes) const override;

    // The alpha read from the map now (1 without a map), unclamped.
    float DirectAlpha(const float wo[3], const ShadingPoint& point) const;
    // The alpha of the prepared hit record (prepared now when there is none).
    float HitAlpha(const float wo[3], const ShadingPoint& point, RayState& state) const;

    // Empty: every forwarded call goes to the shared empty BSDF.
    Ref<BSDF> baseBSDF;
    Ref<TextureEvaluator> alphaEvaluator;

private:
    const BSDF& Base() const;
    // The base BSDF, a new empty one stored first when there is none.
    BSDF& BaseForUpdate();
};

}  // namespace mireo
