#pragma once
// The BSDF of "Meta Material": weighted layers of other BSDFs. Its
// refractive index is the weighted mean of the active layers' indices.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Ref.h"
#include "core/object/TextureProjection.h"
#include "core/object/BSDF.h"
#include "core/object/TextureEvaluator.h"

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

    MetaBSDF() = default;

    uint32_t GetType() const override { return kType; }
    float GetIndexOfRefraction() const override;

    // The layers from firstActiveLayer to the end are active.
    Array<MetaLayerRecord> layers;
    uint64_t word = 0;
    Ref<RefCounted> reference;
    uint32_t firstActiveLayer = 0;
};

}  // namespace mireo
