#include "core/object/Appearance.h"

#include <typeinfo>

#include "core/object/AcceptanceModifier.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureObject.h"
#include "shading/AlphaMaterial.h"
#include "core/object/BSDF.h"
#include "shading/MediumDescription.h"
#include "core/object/SpectralFunction.h"
#include "shading/StandardMedium.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

namespace {

void CopyForRender(const ObjectRef& source, ObjectRef& copy)
{
    copy.Release();
    if (source) source->Clone(copy);
}

MaterialObject* AsMaterial(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindMaterial ? static_cast<MaterialObject*>(slot.Get()) : nullptr;
}

MediumObject* AsMedium(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindMedium ? static_cast<MediumObject*>(slot.Get()) : nullptr;
}

const BSDF& BsdfOf(const MaterialObject& material)
{
    const BSDF* bsdf = material.GetBsdfSlotConst();
    return bsdf != nullptr ? *bsdf : SharedDefaultBsdf();
}

}  // namespace

void Appearance::ReleaseRenderData(bool all)
{
    renderEmittance.Release();
    renderMedium.Release();
    renderAcceptanceModifier.Release();
    renderIntersectionModifier.Release();
    renderShapeModifier.Release();
    if (all) renderMaterial.Release();
}

void Appearance::PrepareForRender(float ambientScale, uint32_t request, bool keep)
{
    ReleaseRenderData(!keep);
    if (!keep) CopyForRender(material, renderMaterial);
    CopyForRender(emittance, renderEmittance);
    CopyForRender(medium, renderMedium);
    CopyForRender(acceptanceModifier, renderAcceptanceModifier);
    CopyForRender(intersectionModifier, renderIntersectionModifier);
    CopyForRender(shapeModifier, renderShapeModifier);

    // A material that scatters nothing is dropped; a trivial one simplified.
    if (MaterialObject* m = AsMaterial(renderMaterial)) {
        if (BsdfOf(*m).GetType() == 0) {
            renderMaterial.Release();
        } else if (m->IsTrivial()) {
            ObjectRef simplified;
            m->Duplicate(simplified);
            renderMaterial = std::move(simplified);
        }
    }
    if (renderEmittance && renderEmittance->GetKind() == KindEmittance) {
        const float intensity = ambientEmitter != 0 ? ambientScale * ambientLevel : -1.0f;
        static_cast<Emittance&>(*renderEmittance).PrepareEmitter(intensity);
    }
    if (renderMaterial) UnwrapAlphaMaterial(renderMaterial);
    if (MaterialObject* m = AsMaterial(renderMaterial)) {
        if (BSDF* bsdf = m->GetBsdfSlot()) bsdf->ReleaseTexture(kAlphaMapped);
    }
    if (renderAcceptanceModifier && renderAcceptanceModifier->GetKind() == KindAcceptanceModifier) {
        static_cast<AcceptanceModifier&>(*renderAcceptanceModifier).PrepareMaterial(&renderMaterial);
    }
    if (MediumObject* m = AsMedium(renderMedium)) {
        if (m->HasNoEffect() || m->IsEmpty()) renderMedium.Release();
    } else {
        renderMedium.Release();
    }
    if (!renderMaterial && renderMedium) MakeAlphaMaterial(renderMaterial, 0.0f);
    if (MaterialObject* m = AsMaterial(renderMaterial)) {
        if (BSDF* bsdf = m->GetBsdfSlot()) {
            bsdf->UpdateFlags(request);
            bsdf->UpdateHitRecordSize();
            bsdf->UpdateIOR();
            bsdf->SpareHook();
        }
    }
    if (MediumObject* m = AsMedium(renderMedium)) m->ClearAbsorption();

    // The inside of two-sided objects.
    MaterialObject* renderMat = AsMaterial(renderMaterial);
    const bool wholeSurface =
        !renderAcceptanceModifier || renderAcceptanceModifier->GetKind() != KindAcceptanceModifier ||
        static_cast<const AcceptanceModifier&>(*renderAcceptanceModifier).AcceptsAllHits();
    if (renderMat != nullptr && wholeSurface && twoSided != 0) {
        const BSDF& bsdf = BsdfOf(*renderMat);
        const bool wanted =
            renderMedium || (bsdf.componentFlags & kSubsurface) != 0 || bsdf.NeedsInteriorMedium();
        if (wanted) {
            MediumDescription interior;
            if (renderMat->FillRecord1(&interior)) {
                if (auto* standard = dynamic_cast<StandardMedium*>(AsMedium(renderMedium))) {
                    standard->SetFromMaterial(interior);
                } else if (!renderMedium) {
                    MakeMediumFromMaterial(renderMedium, interior);
                }
            }
            float coefficient = 0.0f;
            Ref<SpectralFunction> curve;
            if (bsdf.GetExtinction(coefficient, curve) && (coefficient > 0.0f || curve)) {
                if (!renderMedium) renderMedium.InitNew(new MediumObject());
                if (MediumObject* m = AsMedium(renderMedium)) {
                    m->SetAbsorption(coefficient, curve);
                }
            }
        }
    }
    if (MediumObject* m = AsMedium(renderMedium)) m->Prepare();
    prepared = 1;
}

float Appearance::EvaluateDirt(const float direction[3], const ShadingPoint& point) const
{
    if (dirtMap && dirtMap->GetKind() == KindTexture) {
        const TextureEvaluator* evaluator = static_cast<const TextureObject&>(*dirtMap).GetEvaluatorConst();
        if (evaluator != nullptr) {
            return evaluator->EvaluateScalar(direction, point, TextureEvaluator::kUsageDirt) * dirt;
        }
    }
    return dirt;
}

uint32_t Appearance::GetFeatureMask(const AppearancePartSelection& selection) const
{
    uint32_t mask = 0;
    if (acceptanceModifier && selection[3]) mask |= kFeatureAcceptance;
    if (shapeModifier && selection[5]) mask |= kFeatureShapeModifier;
    if (emittance && selection[1]) mask |= kFeatureEmittance;
    if (medium && selection[2]) {
        const MediumObject* m = AsMedium(medium);
        if (m == nullptr || !m->HasNoEffect()) mask |= kFeatureMedium;
    }
    if (shadowCatcher != 0) mask |= kFeatureShadowCatcher;
    const MaterialObject* m = AsMaterial(material);
    const BSDF& bsdf = m != nullptr ? BsdfOf(*m) : SharedDefaultBsdf();
    if ((bsdf.GetFlags(0) & kPassThrough) != 0) mask |= kFeaturePassThrough;
    if (repaintable != 0) mask |= kFeatureRepaintable;
    return mask;
}

uint32_t Appearance::FeatureMaskToDisplayFlags(uint32_t mask)
{
    uint32_t flags = 0;
    if ((mask & kFeatureAcceptance) != 0) flags |= 0x10000u;
    if ((mask & kFeatureShapeModifier) != 0) flags |= 0x20000u;
    if ((mask & kFeatureEmittance) != 0) flags |= 0x80000u;
    if ((mask & kFeatureMedium) != 0) flags |= 0x40000u;
    if ((mask & (kFeatureShadowCatcher | kFeaturePassThrough)) != 0) flags |= 0x80000000u;
    return flags;
}

}  // namespace mireo
