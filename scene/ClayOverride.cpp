#include "scene/ClayOverride.h"


#include "core/object/MaterialObject.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"

namespace mireo {

namespace {

// A base material object (kind 17) where a clone yields nothing.
void CloneOrBaseMaterial(const ObjectRef& source, ObjectRef& out)
{
    out.Release();
    if (source) {
        source->Clone(out);
    }
    if (!out) {
        out.InitNew(new MaterialObject());
    }
}

}  // namespace

void ClayOverride::Set(float newReflectance, float newThreshold, bool newRepaintOnly)
{
    active = 1;
    repaintOnly = newRepaintOnly ? 1 : 0;
    threshold = newThreshold;
    // A NaN on either side counts as a change.
    if (!(newReflectance == reflectance) || !material) {
        reflectance = newReflectance;
        material.Release();
        if (makeBasicMaterial != nullptr) {
            makeBasicMaterial(material);
        }
        if (material && makeConstantTexture != nullptr) {
            const float grey[3] = {reflectance, reflectance, reflectance};
            ObjectRef texture;
            makeConstantTexture(texture, grey);
            material->SetChildByName(String("./Diffuse/"), texture, KindTexture);
        }
    }
    if (newRepaintOnly) {
        repaintTexture.Release();
        if (makeConstantTexture != nullptr) {
            const float grey[3] = {kRepaintGrey, kRepaintGrey, kRepaintGrey};
            makeConstantTexture(repaintTexture, grey);
        }
    }
    appliedCount = 0;
}

void ClayOverride::Reset()
{
    active = 0;
    repaintOnly = 0;
    material.Release();
    repaintTexture.Release();
    threshold = 0.0f;
    reflectance = 0.5f;
    transmissionMask = kDefaultTransmissionMask;
    appliedCount = 0;
}

bool ClayOverride::Apply(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Appearance());
    }
    if (slot->GetKind() != KindAppearance) {
        return false;
    }
    auto& appearance = static_cast<Appearance&>(*slot);
    if (!appearance.material) {
        return false;
    }
    // Without a spread query on the render BSDF every material counts as
    // sharp: a threshold keeps it, and so does a transmitting component.
    const BSDF* bsdf = appearance.material->GetKind() == KindMaterial
                           ? static_cast<const MaterialObject&>(*appearance.material).GetBsdfSlotConst()
                           : nullptr;
    const float spread = 0.0f;
    if (threshold != 0.0f && !(spread >= threshold)) {
        return false;
    }
    if (bsdf != nullptr && (bsdf->componentFlags & transmissionMask) != 0 && !(spread > 0.0f)) {
        return false;
    }
    if (repaintOnly && !appearance.repaintable) {
        return false;
    }
    if (repaintOnly) {
        ObjectRef copy;
        CloneOrBaseMaterial(appearance.material, copy);
        RepaintDiffuse(*copy);
        appearance.renderMaterial = copy;
    } else {
        // Shared by every appearance it replaces.
        appearance.renderMaterial = material;
    }
    ++appliedCount;
    return true;
}

bool ClayOverride::RepaintDiffuse(Object& target)
{
    bool set = target.SetChildByName(String("./Diffuse/"), repaintTexture, KindTexture) != nullptr;
    if (target.GetKind() == KindMaterial) {
        auto& materialObject = static_cast<MaterialObject&>(target);
        const uint32_t count = materialObject.GetSubMaterialCount();
        for (uint32_t i = 0; i < count; ++i) {
            ObjectRef* sub = materialObject.GetSubMaterialSlot(i);
            if (sub != nullptr && *sub && RepaintDiffuse(**sub)) {
                set = true;
            }
        }
    }
    return set;
}

}  // namespace mireo
