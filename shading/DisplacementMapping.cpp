#include "shading/DisplacementMapping.h"

#include <cstdio>
#include <new>

#include "core/object/TextureEvaluator.h"
#include "core/object/Variant.h"
#include "shading/DisplacedFrame.h"
#include "shading/TextureLink.h"

namespace mireo {

namespace {

// Boolean 1 or 0; Integer and Real true when not zero; a String true when
// it reads as a non-zero integer; anything else false.
bool BooleanFromVariant(const Variant& value)
{
    switch (value.GetKind()) {
    case VariantKind::Boolean: return value.BooleanValue() != 0;
    case VariantKind::Integer: return value.IntegerValue() != 0;
    case VariantKind::Real: return value.RealValue() != 0.0f;
    case VariantKind::String: {
        int number = 0;
        const char* text = value.GetString().GetText();
        return text != nullptr && std::sscanf(text, "%d", &number) == 1 && number != 0;
    }
    default: return false;
    }
}

enum class Setting { None, Subdivision, Height, HeightCm, Center, TightBounds, MeshSmoothing, NormalSmoothing };

Setting SettingOf(const String& name, bool writing)
{
    if (name.EqualsExact("Subdivision")) return Setting::Subdivision;
    if (name.EqualsExact("Height")) return Setting::Height;
    if (name.EqualsExact("Height (cm)")) return Setting::HeightCm;
    if (name.EqualsExact("Center")) return Setting::Center;
    if (name.EqualsExact("Tight Bounds")) return Setting::TightBounds;
    if (name.EqualsExact("Mesh Smoothing")) return Setting::MeshSmoothing;
    if (name.EqualsExact("Normal Smoothing")) return Setting::NormalSmoothing;
    if (writing && name.EqualsExact("Smooth")) return Setting::NormalSmoothing;
    return Setting::None;
}

constexpr const char* kItemNames[] = {nullptr, "Subdivision", "Height (cm)", "Center", "Normal Smoothing",
                                      "Tight Bounds"};
constexpr uint32_t kItemCount = 6;

}  // namespace

DisplacementMapping::~DisplacementMapping()
{
    texture.Release();
}

String DisplacementMapping::GetClassName() const
{
    return String(kClassName);
}

String DisplacementMapping::GetRevision() const
{
    return String(kRevision);
}

bool DisplacementMapping::IsEmpty() const
{
    if (meshSmoothing != 0) {
        return false;
    }
    return height == 0.0f || VaryingTextureLinkEvaluator(texture) == nullptr;
}

void DisplacementMapping::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) DisplacementMapping();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->height = height;
    copy->center = center;
    copy->subdivision = subdivision;
    copy->meshSmoothing = meshSmoothing;
    copy->normalSmoothing = normalSmoothing;
    copy->tightBounds = tightBounds;
    CloneTextureLink(texture, copy->texture);
    out.ResetNew(copy);
}

uint32_t DisplacementMapping::GetChildCount() const
{
    return 1;
}

const ObjectRef* DisplacementMapping::GetChildSlotConst(uint32_t index) const
{
    return index == 0 ? &texture : nullptr;
}

String DisplacementMapping::GetChildName(uint32_t index) const
{
    return index == 0 ? TextureLinkChildName(texture) : String();
}

ObjectRef* DisplacementMapping::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    return SetTextureLinkByName(texture, name, newReference);
}

StringArray DisplacementMapping::GetMessageNames(ObjectStack* stack)
{
    return TextureLinkMessageNames(*this, texture, stack);
}

bool DisplacementMapping::Message(const String& text, ObjectStack* stack)
{
    return TextureLinkMessage(*this, texture, text, stack);
}

StringArray DisplacementMapping::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Subdivision", "Height", "Center", "Tight Bounds", "Mesh Smoothing", "Normal Smoothing"}) {
        names.Append(String(name));
    }
    return names;
}

bool DisplacementMapping::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    switch (SettingOf(name, false)) {
    case Setting::Subdivision: value = Variant::FromInteger(subdivision); return true;
    case Setting::Height: value = Variant::FromReal(height); return true;
    case Setting::HeightCm: value = Variant::FromReal(100.0f * height); return true;
    case Setting::Center: value = Variant::FromReal(center); return true;
    case Setting::TightBounds: value = Variant::FromBoolean(tightBounds != 0); return true;
    case Setting::MeshSmoothing: value = Variant::FromBoolean(meshSmoothing != 0); return true;
    case Setting::NormalSmoothing: value = Variant::FromBoolean(normalSmoothing != 0); return true;
    case Setting::None: break;
    }
    return false;
}

bool DisplacementMapping::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    switch (SettingOf(name, true)) {
    case Setting::Subdivision: {
        int32_t number = 0;
        subdivision = value.GetInteger(number) ? number : 0;
        return true;
    }
    case Setting::Height: height = ModifierRealFromVariant(value); return true;
    case Setting::HeightCm: height = ModifierRealFromVariant(value) * 0.01f; return true;
    case Setting::Center: center = ModifierRealFromVariant(value); return true;
    case Setting::TightBounds: tightBounds = BooleanFromVariant(value) ? 1 : 0; return true;
    case Setting::MeshSmoothing: meshSmoothing = BooleanFromVariant(value) ? 1 : 0; return true;
    case Setting::NormalSmoothing: normalSmoothing = BooleanFromVariant(value) ? 1 : 0; return true;
    case Setting::None: break;
    }
    return false;
}

bool DisplacementMapping::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                            ObjectStack*)
{
    if (!name.EqualsExact("Subdivision")) {
        return false;
    }
    minimum = 0.0f;
    maximum = float(kMaxSubdivision);
    step = 1.0f;
    return true;
}

uint32_t DisplacementMapping::GetUiGroupCount() const
{
    return 1;
}

String DisplacementMapping::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? String("Displacement") : String();
}

uint32_t DisplacementMapping::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? kItemCount : 0;
}

Object::UiItemFlags DisplacementMapping::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0 || entry >= kItemCount) {
        return UiItemFlags{};
    }
    return UiItemFlags{entry == 0 ? kLinkFlags : kParameterFlags, kItemFlags};
}

String DisplacementMapping::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group != 0 || entry >= kItemCount) {
        return String();
    }
    return entry == 0 ? GetChildName(0) : String(kItemNames[entry]);
}

uint32_t DisplacementMapping::GetTextureLinkCount() const
{
    return 1;
}

ObjectRef* DisplacementMapping::GetTextureLink(uint32_t index)
{
    return index == 0 ? &texture : nullptr;
}

TextureEvaluator* DisplacementMapping::GetDisplacementTexture() const
{
    return TextureLinkEvaluator(texture);
}

bool DisplacementMapping::GetHeightOffset(float& scale, float& offset) const
{
    scale = height;
    offset = -height * center;
    return true;
}

uint32_t DisplacementMapping::GetSubdivisionSegments() const
{
    // Beyond the editor's range the grids outgrow any build (and the shift
    // its word): hold the power to the range.
    const int32_t power = subdivision < 0 ? 0 : (subdivision > kMaxSubdivision ? kMaxSubdivision : subdivision);
    return 1u << power;
}

Frame& DisplacementMapping::ModifyFrame(Frame& out, const Shape& shape, uint32_t, const SurfaceParameters& at,
                                        const Frame& base, const float* point) const
{
    DisplacedSurface surface;
    surface.evaluator = GetDisplacementTexture();
    surface.height = height;
    surface.center = center;
    surface.segments = GetSubdivisionSegments();
    surface.meshSmoothing = meshSmoothing != 0;
    surface.normalSmoothing = normalSmoothing != 0;
    return DisplacedShadingFrame(out, surface, shape, at, base, point);
}

}  // namespace mireo
