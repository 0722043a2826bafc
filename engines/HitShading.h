#pragma once
// What the light evaluations read of a hit through its gathered model: the
// model, the BSDFs of its appearances, tightness and the per-hit data.

#include <cstdint>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/HitShadingPoint.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/ScratchArena.h"
#include "core/object/ShadingPoint.h"
#include "scene/MediumStack.h"

namespace mireo {

// Model flag bits read by the light evaluations.
constexpr uint32_t kModelShadowReceiver = 0x8u, kModelShadowCatcher = 0x10000u, kModelShadowTight = 0x20000u;

// The hit's model; null when the hit names no gathered model.
inline const Model* HitModel(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? &OrDefault<Model>(hit.entry->model) : nullptr;
}

// The BSDF of the appearance of the hit's model.
inline const BSDF& HitModelBsdf(const IntersectionRecord& hit)
{
    const Model* model = HitModel(hit);
    return BsdfOfAppearance(model != nullptr ? OrDefault<Appearance>(model->AppearanceSlot())
                                             : SharedDefaultAppearance());
}

// "Shadow Tight" models are trusted to have a consistent mesh; with
// displacement on, a displaced model is not (tightExclusion is the
// environment's process-wide mask). A hit without a model is not tight.
inline bool IsTightHit(const IntersectionRecord& hit, uint32_t tightExclusion)
{
    const Model* model = HitModel(hit);
    return model != nullptr && (model->GetFlags() & (kModelShadowTight | tightExclusion)) == kModelShadowTight;
}

// The per-hit BSDF data of a hit's scratch word (offset x 4 and two flag
// bits) in the arena; null without an arena or while its buffer is empty.
inline uint8_t* HitScratchData(ScratchArena* arena, uint32_t scratchWord)
{
    if (arena == nullptr || arena->buffer.Count() == 0) {
        return nullptr;
    }
    return arena->buffer.Items() + (scratchWord >> 2);
}

inline float Dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace mireo
