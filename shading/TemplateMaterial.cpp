#include "shading/TemplateMaterial.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/TemplateParameters.h"

namespace mireo {

namespace {

int32_t FindMaterialComponent(const ComponentTemplate& object, const char* name)
{
    return static_cast<const MaterialTemplate&>(object).FindComponent(name);
}

}  // namespace

TemplateMaterial* TemplateMaterial::Create(void* templateObject)
{
    auto* object = static_cast<MaterialTemplate*>(static_cast<ModuleTemplate*>(templateObject));
    TemplateMaterial* material = new (std::nothrow) TemplateMaterial();
    // On failure the object is not taken: the caller gives it back.
    if (material != nullptr && object != nullptr && !material->components_.Adopt(object, material->handle_)) {
        delete material;
        return nullptr;
    }
    return material;
}

TemplateMaterial::~TemplateMaterial()
{
    components_.Clear();
    if (handle_ != nullptr) {
        handle_->ReleaseFromModule();
        handle_ = nullptr;
    }
}

MaterialTemplate* TemplateMaterial::MutableTemplate()
{
    if (handle_ == nullptr) {
        handle_ = TemplateParameters::HandleForNew(new (std::nothrow) MaterialTemplate());
    }
    return handle_ != nullptr ? static_cast<MaterialTemplate*>(handle_->Get()) : nullptr;
}

String TemplateMaterial::GetClassName() const
{
    return TemplateParameters::GetName(GetTemplate());
}

String TemplateMaterial::GetRevision() const
{
    return TemplateParameters::GetRevision(GetTemplate());
}

String TemplateMaterial::GetDescription() const
{
    return TemplateParameters::GetDescription(GetTemplate());
}

void TemplateMaterial::Clone(ObjectRef& out) const
{
    out.Release();
    TemplateMaterial* copy = new (std::nothrow) TemplateMaterial();
    if (copy == nullptr) {
        return;
    }
    static_cast<MaterialObject&>(*copy) = static_cast<const MaterialObject&>(*this);
    copy->componentFlags = componentFlags;
    copy->secondaryFlags = secondaryFlags;
    copy->weight = weight;
    copy->handle_ = TemplateParameters::HandleForClone(GetTemplate());
    const int64_t count = TemplateComponentList::CountOf(copy->GetTemplate());
    if (count < 0 || !copy->components_.CopyFrom(components_, uint32_t(count))) {
        delete copy;
        return;
    }
    out.ResetNew(copy);
}

uint32_t TemplateMaterial::GetChildCount() const
{
    return components_.Count();
}

const ObjectRef* TemplateMaterial::GetChildSlotConst(uint32_t index) const
{
    return index < components_.Count() ? &components_.components[index] : nullptr;
}

ObjectRef* TemplateMaterial::GetChildSlot(uint32_t index)
{
    return components_.ComponentSlot(index);
}

Object* TemplateMaterial::GetChild(uint32_t index)
{
    return index < components_.Count() ? components_.components[index].Get() : nullptr;
}

String TemplateMaterial::GetChildName(uint32_t index) const
{
    return components_.GetChildName(GetTemplate(), index);
}

ObjectRef* TemplateMaterial::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind)
{
    (void)kind;
    return components_.SetChildByName(name, newReference, GetTemplate(), &FindMaterialComponent);
}

StringArray TemplateMaterial::GetMessageNames(ObjectStack* stack)
{
    return components_.GetMessageNames(*this, stack, GetTemplate());
}

bool TemplateMaterial::Message(const String& text, ObjectStack* stack)
{
    return components_.Message(*this, text, stack, GetTemplate(), &FindMaterialComponent);
}

StringArray TemplateMaterial::GetParameterNames(ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetNames(GetTemplate());
}

bool TemplateMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetByName(GetTemplate(), name, value);
}

bool TemplateMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::SetByName(MutableTemplate(), name, value);
}

String TemplateMaterial::GetParameterHelp(const String& name, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetHelpByName(GetTemplate(), name);
}

StringArray TemplateMaterial::GetParameterOptions(const String& name, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetOptionsByName(GetTemplate(), name);
}

uint32_t TemplateMaterial::GetUiGroupCount() const
{
    return TemplateParameters::GetUiGroupCount(GetTemplate());
}

String TemplateMaterial::GetUiGroupName(uint32_t group) const
{
    return TemplateParameters::GetUiGroupName(GetTemplate(), group);
}

uint32_t TemplateMaterial::GetUiGroupSize(uint32_t group) const
{
    return TemplateParameters::GetUiGroupSize(GetTemplate(), group);
}

Object::UiItemFlags TemplateMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    return TemplateParameters::ItemFlags(GetTemplate().GetUiItem(int32_t(group), int32_t(entry)));
}

String TemplateMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const MaterialTemplate& object = GetTemplate();
    return components_.GetUiItemName(object, object.GetUiItem(int32_t(group), int32_t(entry)));
}

const BSDF* TemplateMaterial::GetBsdfSlotConst() const
{
    return this;
}

BSDF* TemplateMaterial::GetBsdfSlot()
{
    return this;
}

uint32_t TemplateMaterial::GetTextureLinkCount() const
{
    return components_.Count();
}

ObjectRef* TemplateMaterial::GetTextureLink(uint32_t index)
{
    return components_.ComponentSlot(index);
}

void TemplateMaterial::RebuildRenderObjects() {}

Ref<TextureEvaluator>* TemplateMaterial::GetEvaluatorSlot(uint32_t index)
{
    return index < components_.Count() ? components_.EvaluatorSlot(index) : nullptr;
}

String TemplateMaterial::ComponentPath(uint32_t index) const
{
    return TemplateComponentList::ComponentPath(GetTemplate(), index);
}

int32_t TemplateMaterial::FindComponentIndex(const String& path) const
{
    return TemplateComponentList::FindComponentIndex(path, GetTemplate(), &FindMaterialComponent);
}

}  // namespace mireo
