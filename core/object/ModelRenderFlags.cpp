// The render bits of a model's flag word, derived before a render from the
// render-time copies of its appearance.

#include "core/object/AcceptanceModifier.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Appearance.h"
#include "core/object/Emitter.h"
#include "core/object/BSDF.h"

namespace mireo {

namespace {

// An appearance in its reset state: two-sided, no shadow catcher, nothing attached.
const Appearance& ResetAppearance()
{
    static const Appearance appearance;
    return appearance;
}

void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

}  // namespace

uint32_t Model::UpdateRenderFlags(uint32_t engineFlags)
{
    const auto* own = dynamic_cast<const Appearance*>(appearance_.Get());
    const Appearance& a = own != nullptr ? *own : ResetAppearance();

    const auto* material = dynamic_cast<const MaterialObject*>(a.renderMaterial.Get());
    const BSDF* bsdf = material != nullptr ? material->GetBsdfSlotConst() : nullptr;
    const uint32_t b = bsdf != nullptr ? bsdf->GetFlags(0) : 0;

    uint32_t flags = flags_;
    if ((flags & 0x4u) == 0 && (engineFlags & 0x10000u) != 0) {
        flags |= kPassThrough;
    } else {
        SetBit(flags, kPassThrough, (b & engineFlags & 0x80u) != 0);
    }
    const auto* acceptance = dynamic_cast<const AcceptanceModifier*>(a.renderAcceptanceModifier.Get());
    const bool uniform = acceptance == nullptr || acceptance->AcceptsAllHits();
    SetBit(flags, kUniformAcceptance, uniform);
    SetBit(flags, kSingleSided, a.twoSided == 0);
    SetBit(flags, kOpaque, (b & 0x80u) == 0);
    SetBit(flags, kReflective, (b & 0x0Au) != 0);
    SetBit(flags, kTransmissive, (b & 0x14u) != 0);

    const auto* emittance = dynamic_cast<const Emittance*>(a.renderEmittance.Get());
    const Emitter* emitter = emittance != nullptr ? emittance->GetEmitterConst() : nullptr;
    if (emitter == nullptr) {
        emitter = &SharedDefaultEmitter();
    }
    const bool black = emittance == nullptr || emitter->IsBlack();
    SetBit(flags, kEmitterBit0, !black && (emitter->sideFlags & 1u) != 0);
    SetBit(flags, kEmitterBit1, !black && (emitter->sideFlags & 2u) != 0);

    SetBit(flags, kShadowCatcher, a.shadowCatcher != 0);
    const bool inside = a.renderMedium || (b & 0x1000u) != 0;
    SetBit(flags, kClosedVolume, uniform && a.twoSided != 0 && inside);
    SetBit(flags, kHasInterfaceAppearance, !interfaceAppearance_.IsEmpty());
    const auto* shape = dynamic_cast<const ShapeModifier*>(a.renderShapeModifier.Get());
    SetBit(flags, kDisplaced, shape != nullptr && shape->GetSubdivisionCount() > 0);
    flags_ = flags;
    return flags;
}

}  // namespace mireo
