#include "scene/TemplateLight.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/TemplateParameters.h"

namespace mireo {

namespace {

int32_t FindLightComponent(const ComponentTemplate& object, const char* name)
{
    return static_cast<const LightTemplate&>(object).FindComponent(name);
}

}  // namespace

TemplateLight* TemplateLight::Create(void* templateObject)
{
    auto* object = static_cast<LightTemplate*>(static_cast<ModuleTemplate*>(templateObject));
    TemplateLight* light = new (std::nothrow) TemplateLight();
    // On failure the object is not taken: the caller gives it back.
    if (light != nullptr && object != nullptr && !light->components_.Adopt(object, light->handle_)) {
        delete light;
        return nullptr;
    }
    return light;
}

TemplateLight::~TemplateLight()
{
    components_.Clear();
    if (handle_ != nullptr) {
        handle_->ReleaseFromModule();
        handle_ = nullptr;
    }
}

const LightTemplate& TemplateLight::DefaultTemplate()
{
    // Never destroyed: lights may outlive static destruction.
    alignas(DefaultLightTemplate) static unsigned char storage[sizeof(DefaultLightTemplate)];
    static const DefaultLightTemplate* object = ::new (storage) DefaultLightTemplate();
    return *object;
}

const LightTemplate& TemplateLight::GetTemplate() const
{
    return handle_ != nullptr ? *static_cast<const LightTemplate*>(handle_->Get()) : DefaultTemplate();
}

LightTemplate* TemplateLight::MutableTemplate()
{
    if (handle_ == nullptr) {
        handle_ = TemplateParameters::HandleForNew(new (std::nothrow) DefaultLightTemplate());
    }
    return handle_ != nullptr ? static_cast<LightTemplate*>(handle_->Get()) : nullptr;
}

String TemplateLight::GetClassName() const
{
    return TemplateParameters::GetName(GetTemplate());
}

String TemplateLight::GetRevision() const
{
    return TemplateParameters::GetRevision(GetTemplate());
}

String TemplateLight::GetDescription() const
{
    return TemplateParameters::GetDescription(GetTemplate());
}

void TemplateLight::Clone(ObjectRef& out) const
{
    out.Release();
    TemplateLight* copy = new (std::nothrow) TemplateLight();
    if (copy == nullptr) {
        return;
    }
    static_cast<Object&>(*copy) = static_cast<const Object&>(*this);
    copy->unitIndex = unitIndex;
    copy->constantAttenuation = constantAttenuation;
    copy->linearAttenuation = linearAttenuation;
    copy->quadraticAttenuation = quadraticAttenuation;
    copy->intensity = intensity;
    copy->sideFlags = sideFlags;
    copy->handle_ = TemplateParameters::HandleForClone(GetTemplate());
    const int64_t count = TemplateComponentList::CountOf(copy->GetTemplate());
    if (count < 0 || !copy->components_.CopyFrom(components_, uint32_t(count))) {
        delete copy;
        return;
    }
    out.ResetNew(copy);
}

uint32_t TemplateLight::GetChildCount() const
{
    return components_.Count();
}

const ObjectRef* TemplateLight::GetChildSlotConst(uint32_t index) const
{
    return index < components_.Count() ? &components_.components[index] : nullptr;
}

ObjectRef* TemplateLight::GetChildSlot(uint32_t index)
{
    return components_.ComponentSlot(index);
}

Object* TemplateLight::GetChild(uint32_t index)
{
    return index < components_.Count() ? components_.components[index].Get() : nullptr;
}

String TemplateLight::GetChildName(uint32_t index) const
{
    return components_.GetChildName(GetTemplate(), index);
}

ObjectRef* TemplateLight::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind)
{
    (void)kind;
    return components_.SetChildByName(name, newReference, GetTemplate(), &FindLightComponent);
}

StringArray TemplateLight::GetMessageNames(ObjectStack* stack)
{
    return components_.GetMessageNames(*this, stack, GetTemplate());
}

bool TemplateLight::Message(const String& text, ObjectStack* stack)
{
    return components_.Message(*this, text, stack, GetTemplate(), &FindLightComponent);
}

StringArray TemplateLight::GetParameterNames(ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetNames(GetTemplate());
}

bool TemplateLight::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetByName(GetTemplate(), name, value);
}

bool TemplateLight::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::SetByName(MutableTemplate(), name, value);
}

String TemplateLight::GetParameterHelp(const String& name, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetHelpByName(GetTemplate(), name);
}

StringArray TemplateLight::GetParameterOptions(const String& name, ObjectStack* stack)
{
    (void)stack;
    return TemplateParameters::GetOptionsByName(GetTemplate(), name);
}

uint32_t TemplateLight::GetUiGroupCount() const
{
    return TemplateParameters::GetUiGroupCount(GetTemplate());
}

String TemplateLight::GetUiGroupName(uint32_t group) const
{
    return TemplateParameters::GetUiGroupName(GetTemplate(), group);
}

uint32_t TemplateLight::GetUiGroupSize(uint32_t group) const
{
    return TemplateParameters::GetUiGroupSize(GetTemplate(), group);
}

Object::UiItemFlags TemplateLight::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    return TemplateParameters::ItemFlags(GetTemplate().GetUiItem(int32_t(group), int32_t(entry)));
}

String TemplateLight::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const LightTemplate& object = GetTemplate();
    return components_.GetUiItemName(object, object.GetUiItem(int32_t(group), int32_t(entry)));
}

const Emitter* TemplateLight::GetEmitterConst() const
{
    return this;
}

Emitter* TemplateLight::GetEmitter()
{
    return this;
}

uint32_t TemplateLight::GetTextureLinkCount() const
{
    return components_.Count();
}

ObjectRef* TemplateLight::GetTextureLink(uint32_t index)
{
    return components_.ComponentSlot(index);
}

Ref<TextureEvaluator>* TemplateLight::GetEvaluatorSlot(uint32_t index)
{
    return index < components_.Count() ? components_.EvaluatorSlot(index) : nullptr;
}

String TemplateLight::ComponentPath(uint32_t index) const
{
    return TemplateComponentList::ComponentPath(GetTemplate(), index);
}

int32_t TemplateLight::FindComponentIndex(const String& path) const
{
    return TemplateComponentList::FindComponentIndex(path, GetTemplate(), &FindLightComponent);
}

}  // namespace mireo
