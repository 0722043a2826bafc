#include "shading/ClipMapping.h"

#include <cstdio>
#include <new>
#include <typeinfo>

#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/AlphaMaterial.h"
#include "shading/TextureLink.h"

namespace mireo {

namespace {

// The direction handed to the scalar evaluation; evaluators do not read it.
constexpr float kUp[3] = {0.0f, 0.0f, 1.0f};

constexpr uint32_t kClipUsage = TextureEvaluator::kUsageAlpha;

bool SoftFromVariant(const Variant& value)
{
    switch (value.GetKind()) {
    case VariantKind::Boolean:
        return value.BooleanValue() != 0;
    case VariantKind::Integer:
        return value.IntegerValue() != 0;
    case VariantKind::Real:
        return value.RealValue() != 0.0f;
    case VariantKind::String: {
        int number = 0;
        const char* text = value.GetString().GetText();
        return text != nullptr && std::sscanf(text, "%d", &number) == 1 && number != 0;
    }
    default:
        return false;
    }
}

// A new evaluator of the texture in the link, holding one reference; empty
// for a link without a texture.
Ref<TextureEvaluator> NewEvaluator(const ObjectRef& link)
{
    Ref<TextureEvaluator> evaluator;
    if (link && typeid(*link) != typeid(Object) && link->GetKind() == KindTexture) {
        evaluator.InitNew(static_cast<const TextureObject&>(*link).CreateEvaluator());
    }
    return evaluator;
}

}  // namespace

ClipMapping::~ClipMapping()
{
    texture.Release();
}

String ClipMapping::GetClassName() const
{
    return String(kClassName);
}

String ClipMapping::GetRevision() const
{
    return String(kRevision);
}

bool ClipMapping::NeverClips() const
{
    return threshold < 0.0f || VaryingTextureLinkEvaluator(texture) == nullptr;
}

bool ClipMapping::IsEmpty() const
{
    return soft == 0 && NeverClips();
}

void ClipMapping::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) ClipMapping();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->threshold = threshold;
    copy->soft = soft;
    CloneTextureLink(texture, copy->texture);
    out.ResetNew(copy);
}

uint32_t ClipMapping::GetChildCount() const
{
    return 1;
}

const ObjectRef* ClipMapping::GetChildSlotConst(uint32_t index) const
{
    return index == 0 ? &texture : nullptr;
}

String ClipMapping::GetChildName(uint32_t index) const
{
    return index == 0 ? TextureLinkChildName(texture) : String();
}

ObjectRef* ClipMapping::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    return SetTextureLinkByName(texture, name, newReference);
}

StringArray ClipMapping::GetMessageNames(ObjectStack* stack)
{
    return TextureLinkMessageNames(*this, texture, stack);
}

bool ClipMapping::Message(const String& text, ObjectStack* stack)
{
    return TextureLinkMessage(*this, texture, text, stack);
}

StringArray ClipMapping::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Threshold"));
    names.Append(String("Soft"));
    return names;
}

bool ClipMapping::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.EqualsExact("Threshold")) {
        value = Variant::FromReal(threshold);
        return true;
    }
    if (name.EqualsExact("Soft")) {
        value = Variant::FromBoolean(soft != 0);
        return true;
    }
    return false;
}

bool ClipMapping::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name.EqualsExact("Threshold")) {
        threshold = ModifierRealFromVariant(value);
        return true;
    }
    if (name.EqualsExact("Soft")) {
        soft = SoftFromVariant(value) ? 1 : 0;
        return true;
    }
    return false;
}

uint32_t ClipMapping::GetUiGroupCount() const
{
    return 1;
}

String ClipMapping::GetUiGroupName(uint32_t group) const
{
    if (group != 0) {
        return String();
    }
    return GetLabelConst().IsEmpty() ? String(kClassName) : GetLabelConst();
}

uint32_t ClipMapping::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? 3 : 0;
}

Object::UiItemFlags ClipMapping::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return UiItemFlags{};
    }
    switch (entry) {
    case 0: return UiItemFlags{kLinkFlags, 0};
    case 1: return UiItemFlags{soft != 0 ? kThresholdSoftFlags : kThresholdFlags, 0};
    case 2: return UiItemFlags{kSoftFlags, 0};
    default: return UiItemFlags{};
    }
}

String ClipMapping::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return String();
    }
    switch (entry) {
    case 0: return GetChildName(0);
    case 1: return String("Threshold");
    case 2: return String("Soft");
    default: return String();
    }
}

bool ClipMapping::AcceptsAllHits() const
{
    return soft != 0 || NeverClips();
}

bool ClipMapping::AcceptHit(const ShadingPoint& point) const
{
    if (soft != 0 || threshold < 0.0f) {
        return true;
    }
    const TextureEvaluator* evaluator = VaryingTextureLinkEvaluator(texture);
    if (evaluator == nullptr) {
        return true;
    }
    // Strict: a value equal to the threshold, or NaN, clips.
    return threshold < evaluator->EvaluateScalar(kUp, point, kClipUsage);
}

float ClipMapping::GetOpacity(const ShadingPoint& point) const
{
    if (soft == 0) {
        return 1.0f;
    }
    const TextureEvaluator* evaluator = TextureLinkEvaluator(texture);
    if (evaluator == nullptr) {
        return 1.0f;
    }
    return evaluator->EvaluateScalar(kUp, point, kClipUsage);
}

bool ClipMapping::PrepareMaterial(ObjectRef* renderMaterial)
{
    if (soft == 0 || !texture || renderMaterial == nullptr) {
        return true;
    }
    ObjectRef& slot = *renderMaterial;
    if (slot && (typeid(*slot) == typeid(Object) || slot->GetKind() != KindMaterial)) {
        return false;
    }
    if (!slot) {
        slot.InitNew(new (std::nothrow) MaterialObject());
        if (!slot) {
            return false;
        }
    }
    BSDF* bsdf = static_cast<MaterialObject&>(*slot).GetBsdfSlot();
    const Ref<TextureEvaluator> evaluator = NewEvaluator(texture);
    const bool plainBsdf = bsdf == nullptr || typeid(*bsdf) == typeid(BSDF);
    if (!plainBsdf && bsdf->SetTexture(kAlphaMapped, evaluator)) {
        return true;
    }
    // The BSDF has no alpha channel: wrap the material in an Alpha Material.
    auto* wrapper = new (std::nothrow) AlphaMaterial(slot, texture);
    if (wrapper == nullptr) {
        return false;
    }
    slot.ResetNew(wrapper);
    return true;
}

bool ClipMapping::PrepareBSDF(BSDF& bsdf)
{
    if (soft == 0 || !texture) {
        return true;
    }
    if (typeid(bsdf) == typeid(BSDF)) {
        return false;
    }
    const Ref<TextureEvaluator> evaluator = NewEvaluator(texture);
    return bsdf.SetTexture(kAlphaMapped, evaluator);
}

uint32_t ClipMapping::GetTextureLinkCount() const
{
    return 1;
}

ObjectRef* ClipMapping::GetTextureLink(uint32_t index)
{
    return index == 0 ? &texture : nullptr;
}

}  // namespace mireo
