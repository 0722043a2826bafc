#include "shading/NormalMapping.h"

#include <cmath>
#include <new>

#include "core/object/ShadingPoint.h"
#include "core/object/TextureEvaluator.h"
#include "shading/BumpMapping.h"
#include "shading/TextureLink.h"

namespace mireo {

namespace {

constexpr float kUp[3] = {0.0f, 0.0f, 1.0f};

}  // namespace

NormalMapping::~NormalMapping()
{
    texture.Release();
}

String NormalMapping::GetClassName() const
{
    return String(kClassName);
}

String NormalMapping::GetRevision() const
{
    return String(kRevision);
}

bool NormalMapping::IsEmpty() const
{
    return VaryingTextureLinkEvaluator(texture) == nullptr;
}

void NormalMapping::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) NormalMapping();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    CloneTextureLink(texture, copy->texture);
    out.ResetNew(copy);
}

uint32_t NormalMapping::GetChildCount() const
{
    return 1;
}

const ObjectRef* NormalMapping::GetChildSlotConst(uint32_t index) const
{
    return index == 0 ? &texture : nullptr;
}

String NormalMapping::GetChildName(uint32_t index) const
{
    return index == 0 ? TextureLinkChildName(texture) : String();
}

ObjectRef* NormalMapping::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    return SetTextureLinkByName(texture, name, newReference);
}

StringArray NormalMapping::GetMessageNames(ObjectStack* stack)
{
    return TextureLinkMessageNames(*this, texture, stack);
}

bool NormalMapping::Message(const String& text, ObjectStack* stack)
{
    return TextureLinkMessage(*this, texture, text, stack);
}

StringArray NormalMapping::GetParameterNames(ObjectStack*)
{
    return StringArray();
}

bool NormalMapping::GetParameter(const String&, Variant&, ObjectStack*)
{
    return false;
}

bool NormalMapping::SetParameter(const String&, const Variant&, ObjectStack*)
{
    return false;
}

uint32_t NormalMapping::GetUiGroupCount() const
{
    return 1;
}

String NormalMapping::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? GetName() : String();
}

uint32_t NormalMapping::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? 1 : 0;
}

Object::UiItemFlags NormalMapping::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry == 0 ? UiItemFlags{kLinkFlags, 0} : UiItemFlags{};
}

String NormalMapping::GetUiItemName(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry == 0 ? GetChildName(0) : String();
}

bool NormalMapping::ModifyIntersection(ShadingPoint& point) const
{
    const TextureEvaluator* evaluator = VaryingTextureLinkEvaluator(texture);
    if (evaluator == nullptr) {
        return false;
    }
    float v[3];
    evaluator->EvaluateVector(v, kUp, point, TextureEvaluator::kUsageBump);
    const float q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A zero vector (outside a non-tiling image) has no direction.
    if (!(q > 0.0f) || !std::isfinite(q)) {
        return false;
    }
    point.cacheFlags |= kNormalPerturbed;
    const float* n = point.normal;
    float r = 1.0f / std::sqrt(q);
    r = r * -0.5f * (q * r * r - 3.0f);
    if (n[0] * v[0] + n[1] * v[1] + n[2] * v[2] < 0.0f) {
        r = -r;
    }
    for (float& value : v) {
        value *= r;
    }
    SetShadingNormal(point, v);
    return true;
}

uint32_t NormalMapping::GetTextureLinkCount() const
{
    return 1;
}

ObjectRef* NormalMapping::GetTextureLink(uint32_t index)
{
    return index == 0 ? &texture : nullptr;
}

}  // namespace mireo
