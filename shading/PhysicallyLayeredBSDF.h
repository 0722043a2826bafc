#pragma once
// The BSDF of the "Physically Layered Material": coatings that reflect
// their weight times their Fresnel reflectance and pass the rest down
// (absorbing on the way when they filter), stacks that each take their
// weight of the share still unclaimed, and substrates that split what the
// stacks leave in proportion to their weights. The opacity map (texture
// channel 2048) lets the clear part of the surface pass light straight
// through as the pass-through component.
//
// The walk over the layers, the per-hit record (coverage and lower-layers
// flag, then each layer's offset and hit weight, then the layers' own
// records) and the sampling that hands the rest of one random number to
// the chosen layer through the sampler's replay queue are those of the
// layer-combining BSDF it extends; its layer records carry no projections.

#include <cstdint>

#include "shading/MetaBSDF.h"

namespace mireo {

class PhysicallyLayeredBSDF : public MetaBSDF {
public:
    static constexpr uint32_t kType = 24;
    static constexpr uint32_t kOpacityCode = kOverallWeightCode;

    PhysicallyLayeredBSDF() = default;
    PhysicallyLayeredBSDF(const PhysicallyLayeredBSDF& other) = default;
    PhysicallyLayeredBSDF& operator=(const PhysicallyLayeredBSDF& other) = default;
    // Releases the opacity evaluator, then the layer records.
    ~PhysicallyLayeredBSDF() override;

    uint32_t GetType() const override { return kType; }

    uint32_t LayerCount() const { return layers.Count(); }
    uint32_t GetCoatingCount() const { return firstActiveLayer; }
    uint32_t GetStackCount() const { return stackCount; }
    // The counts, each clamped to the layer count; the other count is
    // lowered when the two would exceed it.
    void SetCoatingCount(uint32_t count);
    void SetStackCount(uint32_t count);
    const Ref<TextureEvaluator>& Opacity() const { return overallWeight; }

    // Destroys every layer record (weight map first, then the layer BSDF)
    // and leaves the list empty.
    void ClearLayerRecords();
};

}  // namespace mireo
