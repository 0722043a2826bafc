#include "shading/BumpMapping.h"

#include <cmath>
#include <new>

#include "core/object/ShadingPoint.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/Variant.h"
#include "shading/TextureLink.h"

namespace mireo {

namespace {

constexpr uint32_t kBumpUsage = TextureEvaluator::kUsageBump;
constexpr uint32_t kNoProjectionOverride = uint32_t(-1);

}  // namespace

void SetShadingNormal(ShadingPoint& point, const float normal[3])
{
    const float x = normal[0], y = normal[1], z = normal[2];
    float* u = point.tangent;
    float* v = point.bitangent;
    if (x * x > y * y) {
        const float g = std::sqrt(x * x + z * z);
        const float k = 1.0f / g;
        u[0] = -z * k, u[1] = 0.0f, u[2] = x * k;
        v[0] = x * y * k, v[1] = -g, v[2] = y * z * k;
    } else {
        const float g = std::sqrt(y * y + z * z);
        const float k = 1.0f / g;
        u[0] = 0.0f, u[1] = z * k, u[2] = -y * k;
        v[0] = -g, v[1] = x * y * k, v[2] = x * z * k;
    }
    point.normal[0] = x, point.normal[1] = y, point.normal[2] = z;
}

BumpMapping::~BumpMapping()
{
    texture.Release();
}

String BumpMapping::GetClassName() const
{
    return String(kClassName);
}

String BumpMapping::GetRevision() const
{
    return String(kRevision);
}

bool BumpMapping::IsEmpty() const
{
    return strength == 0.0f || VaryingTextureLinkEvaluator(texture) == nullptr;
}

void BumpMapping::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) BumpMapping();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->strength = strength;
    CloneTextureLink(texture, copy->texture);
    out.ResetNew(copy);
}

uint32_t BumpMapping::GetChildCount() const
{
    return 1;
}

const ObjectRef* BumpMapping::GetChildSlotConst(uint32_t index) const
{
    return index == 0 ? &texture : nullptr;
}

String BumpMapping::GetChildName(uint32_t index) const
{
    return index == 0 ? TextureLinkChildName(texture) : String();
}

ObjectRef* BumpMapping::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    return SetTextureLinkByName(texture, name, newReference);
}

StringArray BumpMapping::GetMessageNames(ObjectStack* stack)
{
    return TextureLinkMessageNames(*this, texture, stack);
}

bool BumpMapping::Message(const String& text, ObjectStack* stack)
{
    return TextureLinkMessage(*this, texture, text, stack);
}

StringArray BumpMapping::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Strength"));
    return names;
}

bool BumpMapping::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Strength")) {
        return false;
    }
    value = Variant::FromReal(strength);
    return true;
}

bool BumpMapping::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Strength")) {
        return false;
    }
    strength = ModifierRealFromVariant(value);
    return true;
}

uint32_t BumpMapping::GetUiGroupCount() const
{
    return 1;
}

String BumpMapping::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? GetName() : String();
}

uint32_t BumpMapping::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? 2 : 0;
}

Object::UiItemFlags BumpMapping::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return UiItemFlags{};
    }
    switch (entry) {
    case 0: return UiItemFlags{kLinkFlags, 0};
    case 1: return UiItemFlags{kStrengthFlags, 0};
    default: return UiItemFlags{};
    }
}

String BumpMapping::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return String();
    }
    switch (entry) {
    case 0: return GetChildName(0);
    case 1: return String("Strength");
    default: return String();
    }
}

bool BumpMapping::ModifyIntersection(ShadingPoint& point) const
{
    if (!(strength > 0.0f)) {
        return false;
    }
    const TextureEvaluator* evaluator = TextureLinkEvaluator(texture);
    if (evaluator == nullptr) {
        return false;
    }
    float b[3];
    evaluator->EvaluateNormal(b, point, kBumpUsage);
    b[0] *= strength;
    b[1] *= strength;

    point.PrepareUVChannel(ShadingPoint::kProjectionUV, kNoProjectionOverride);
    const float c = point.uDirection[0], s = point.uDirection[1];
    const float* n = point.normal;
    float t[3], w[3], tilted[3];
    for (int k = 0; k < 3; ++k) {
        t[k] = c * point.tangent[k] + s * point.bitangent[k];
    }
    w[0] = n[1] * t[2] - n[2] * t[1];
    w[1] = n[2] * t[0] - n[0] * t[2];
    w[2] = n[0] * t[1] - n[1] * t[0];
    for (int k = 0; k < 3; ++k) {
        tilted[k] = b[0] * t[k] + b[1] * w[k] + b[2] * n[k];
    }
    const float q = tilted[0] * tilted[0] + tilted[1] * tilted[1] + tilted[2] * tilted[2];
    // A zero or non-finite tilt has no direction: keep the old frame.
    if (!(q > 0.0f) || !std::isfinite(q)) {
        return false;
    }
    point.cacheFlags |= kNormalPerturbed;
    const float facing = n[0] * tilted[0] + n[1] * tilted[1] + n[2] * tilted[2];
    float r = 1.0f / std::sqrt(q);
    r = r * -0.5f * (q * r * r - 3.0f);
    if (facing < 0.0f) {
        r = -r;
    }
    for (float& value : tilted) {
        value *= r;
    }
    SetShadingNormal(point, tilted);
    return true;
}

uint32_t BumpMapping::GetTextureLinkCount() const
{
    return 1;
}

ObjectRef* BumpMapping::GetTextureLink(uint32_t index)
{
    return index == 0 ? &texture : nullptr;
}

}  // namespace mireo
