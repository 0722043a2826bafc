#include "shading/TemplateTexture.h"

#include <new>

#include "core/object/Variant.h"
#include "core/object/ShadingPoint.h"
#include "shading/TemplateParameters.h"

namespace mireo {

namespace {

constexpr const char* kCoordinatesGroup = "Coordinates";
constexpr const char* kCoordinateItemNames[TemplateTexture::kCoordinateItems] = {
    "Offset X", "Offset Y", "Offset Z", "Scale", "Scale X", "Scale Y", "Scale Z", "Projection", "UV Channel"};
constexpr uint32_t kScaleItemFlags = 65;
constexpr uint32_t kUVChannelItem = 8;

}  // namespace

TemplateTexture::TemplateTexture()
{
    ShadingPoint::InstallPluginAccess();
}

TemplateTexture* TemplateTexture::Create(void* templateObject)
{
    auto* object = static_cast<TextureTemplate*>(static_cast<ModuleTemplate*>(templateObject));
    TemplateTexture* texture = new (std::nothrow) TemplateTexture();
    if (texture == nullptr) {
        return nullptr;
    }
    if (object != nullptr) {
        TemplateHandle* handle = TemplateHandle::Create(object);
        if (handle == nullptr) {
            delete texture;
            return nullptr;
        }
        texture->evaluator_.AdoptHandle(handle);
    }
    return texture;
}

TextureTemplate* TemplateTexture::MutableTemplate()
{
    if (evaluator_.GetHandle() == nullptr) {
        TemplateHandle* handle = TemplateParameters::HandleForNew(new (std::nothrow) TextureTemplate());
        if (handle == nullptr) {
            return nullptr;
        }
        evaluator_.AdoptHandle(handle);
    }
    return static_cast<TextureTemplate*>(evaluator_.GetHandle()->Get());
}

void TemplateTexture::Clone(ObjectRef& out) const
{
    out.Release();
    TemplateTexture* copy = new (std::nothrow) TemplateTexture();
    if (copy == nullptr) {
        return;
    }
    static_cast<Object&>(*copy) = static_cast<const Object&>(*this);
    copy->evaluator_.CopySettings(evaluator_);
    copy->evaluator_.AdoptHandle(TemplateParameters::HandleForClone(GetTemplate()));
    out.ResetNew(copy);
}

StringArray TemplateTexture::GetParameterNames(ObjectStack* stack)
{
    (void)stack;
    StringArray names;
    TemplateParameters::AppendNames(names, GetTemplate());
    TextureCoordinates::AppendNames(names);
    return names;
}

bool TemplateTexture::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    (void)stack;
    return TextureCoordinates::Get(evaluator_.coordinates, evaluator_.space, name, value) || TemplateParameters::GetByName(GetTemplate(), name, value);
}

bool TemplateTexture::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    (void)stack;
    return TextureCoordinates::Set(evaluator_.coordinates, evaluator_.space, name, value) || TemplateParameters::SetByName(MutableTemplate(), name, value);
}

StringArray TemplateTexture::GetParameterOptions(const String& name, ObjectStack* stack)
{
    (void)stack;
    if (name.EqualsExact("UV Channel")) {
        return TextureCoordinates::UVChannelOptions();
    }
    if (name.EqualsExact("Projection")) {
        return TextureCoordinates::GetOptions(name);
    }
    return TemplateParameters::GetOptionsByName(GetTemplate(), name);
}

uint32_t TemplateTexture::GetUiGroupCount() const
{
    return TemplateParameters::GetUiGroupCount(GetTemplate()) + 1;
}

String TemplateTexture::GetUiGroupName(uint32_t group) const
{
    const TextureTemplate& object = GetTemplate();
    const uint32_t own = TemplateParameters::GetUiGroupCount(object);
    if (group < own) {
        return TemplateParameters::GetUiGroupName(object, group);
    }
    return group == own ? String(kCoordinatesGroup) : String();
}

uint32_t TemplateTexture::GetUiGroupSize(uint32_t group) const
{
    const TextureTemplate& object = GetTemplate();
    const uint32_t own = TemplateParameters::GetUiGroupCount(object);
    if (group < own) {
        return TemplateParameters::GetUiGroupSize(object, group);
    }
    return group == own ? kCoordinateItems : 0;
}

Object::UiItemFlags TemplateTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const TextureTemplate& object = GetTemplate();
    const uint32_t own = TemplateParameters::GetUiGroupCount(object);
    UiItemFlags flags;
    if (group < own) {
        return TemplateParameters::ItemFlags(object.GetUiItem(int32_t(group), int32_t(entry)));
    }
    if (group > own || entry >= kCoordinateItems) {
        return flags;
    }
    if (entry >= 3 && entry <= 6) {
        flags.first = kScaleItemFlags;
    } else if (entry == kUVChannelItem) {
        flags.first = evaluator_.space == TextureCoordinates::UV ? 1u : 5u;
    } else {
        flags.first = 1;
    }
    return flags;
}

String TemplateTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const TextureTemplate& object = GetTemplate();
    const uint32_t own = TemplateParameters::GetUiGroupCount(object);
    if (group < own) {
        const int32_t code = object.GetUiItem(int32_t(group), int32_t(entry));
        if (code < 0 || (code & kTemplateUiNonParameter) != 0 || uint32_t(code) >= TemplateParameters::GetCount(object)) {
            return String();
        }
        return TemplateParameters::GetParameterName(object, code);
    }
    return group == own && entry < kCoordinateItems ? String(kCoordinateItemNames[entry]) : String();
}

const TextureEvaluator* TemplateTexture::GetEvaluatorConst() const
{
    return &evaluator_;
}

TextureEvaluator* TemplateTexture::GetEvaluator()
{
    return &evaluator_;
}

bool TemplateTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != evaluator_.GetEvaluatorType()) {
        return false;
    }
    const auto& source = static_cast<const TemplateTextureEvaluator&>(evaluator);
    evaluator_.CopySettings(source);
    evaluator_.ShareHandle(source.GetHandle());
    return true;
}

void TemplateTexture::CreateEvaluator(Ref<TextureEvaluator>& out) const
{
    auto* evaluator = new (std::nothrow) TemplateTextureEvaluator();
    if (evaluator == nullptr) {
        out.Release();
        return;
    }
    evaluator->CopySettings(evaluator_);
    evaluator->ShareHandle(evaluator_.GetHandle());
    out.ResetNew(evaluator);
}

}  // namespace mireo
