#pragma once
// What the template modules ("Template Texture", "Template Material",
// "Template Light") answer alike, by forwarding to their plug-in's template:
// the texts, the parameters by name and the editor layout; and, for the two
// with texture components, the component lists with their children,
// messages, paths and texture links.
//
// A module derives from TemplateModule (or TemplateComponentModule) with its
// object kind as Base and itself as Module, names its template class as
// TemplateType and gives GetTemplate() and MutableTemplate(); a module with
// components also holds handle_ and components_. Modules that answer an
// operation differently override it again.

#include <cstdint>
#include <new>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "shading/TemplateComponentList.h"
#include "shading/TemplateParameters.h"

namespace mireo {

class ModuleTemplate;
class ObjectStack;
class TextureEvaluator;
class Variant;

template <class Base, class Module>
class TemplateModule : public Base {
public:
    String GetClassName() const override { return TemplateParameters::GetName(Self().GetTemplate()); }
    String GetRevision() const override { return TemplateParameters::GetRevision(Self().GetTemplate()); }
    String GetDescription() const override { return TemplateParameters::GetDescription(Self().GetTemplate()); }

    StringArray GetParameterNames(ObjectStack*) override { return TemplateParameters::GetNames(Self().GetTemplate()); }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        return TemplateParameters::GetByName(Self().GetTemplate(), name, value);
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        return TemplateParameters::SetByName(Self().MutableTemplate(), name, value);
    }
    String GetParameterHelp(const String& name, ObjectStack*) override
    {
        return TemplateParameters::GetHelpByName(Self().GetTemplate(), name);
    }
    StringArray GetParameterOptions(const String& name, ObjectStack*) override
    {
        return TemplateParameters::GetOptionsByName(Self().GetTemplate(), name);
    }

    uint32_t GetUiGroupCount() const override { return TemplateParameters::GetUiGroupCount(Self().GetTemplate()); }
    String GetUiGroupName(uint32_t group) const override
    {
        return TemplateParameters::GetUiGroupName(Self().GetTemplate(), group);
    }
    uint32_t GetUiGroupSize(uint32_t group) const override
    {
        return TemplateParameters::GetUiGroupSize(Self().GetTemplate(), group);
    }
    Object::UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override
    {
        return TemplateParameters::ItemFlags(Self().GetTemplate().GetUiItem(int32_t(group), int32_t(entry)));
    }

protected:
    const Module& Self() const { return static_cast<const Module&>(*this); }
    Module& Self() { return static_cast<Module&>(*this); }
};

template <class Base, class Module>
class TemplateComponentModule : public TemplateModule<Base, Module> {
public:
    uint32_t GetChildCount() const override { return Components().Count(); }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override
    {
        return index < Components().Count() ? &Components().components[index] : nullptr;
    }
    ObjectRef* GetChildSlot(uint32_t index) override { return Components().ComponentSlot(index); }
    Object* GetChild(uint32_t index) override
    {
        return index < Components().Count() ? Components().components[index].Get() : nullptr;
    }
    String GetChildName(uint32_t index) const override
    {
        return Components().GetChildName(this->Self().GetTemplate(), index);
    }
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind) override
    {
        return Components().SetChildByName(name, newReference, this->Self().GetTemplate(), &FindComponent);
    }

    StringArray GetMessageNames(ObjectStack* stack) override
    {
        return Components().GetMessageNames(*this, stack, this->Self().GetTemplate());
    }
    bool Message(const String& text, ObjectStack* stack) override
    {
        return Components().Message(*this, text, stack, this->Self().GetTemplate(), &FindComponent);
    }

    String GetUiItemName(uint32_t group, uint32_t entry) const override
    {
        const auto& object = this->Self().GetTemplate();
        return Components().GetUiItemName(object, object.GetUiItem(int32_t(group), int32_t(entry)));
    }

    uint32_t GetTextureLinkCount() const override { return Components().Count(); }
    ObjectRef* GetTextureLink(uint32_t index) override { return Components().ComponentSlot(index); }
    // The render-time evaluator of component index; null past the count.
    Ref<TextureEvaluator>* GetEvaluatorSlot(uint32_t index)
    {
        return index < Components().Count() ? Components().EvaluatorSlot(index) : nullptr;
    }

    // The path of component index: "./<name>/" or "./Component #<i>/".
    String ComponentPath(uint32_t index) const
    {
        return TemplateComponentList::ComponentPath(this->Self().GetTemplate(), index);
    }
    // The component a path names, or -1 (not compared with the count).
    int32_t FindComponentIndex(const String& path) const
    {
        return TemplateComponentList::FindComponentIndex(path, this->Self().GetTemplate(), &FindComponent);
    }
    // Whether the module holds a plug-in template (else it reads the default).
    bool HasTemplate() const { return this->Self().handle_ != nullptr; }

protected:
    // A new, unreferenced module around the plug-in's template (a
    // ModuleTemplate*, may be null), which it then owns. Null without memory
    // or when the template's component count is out of range; the template
    // is then not taken and the caller gives it back.
    static Module* CreateAround(void* templateObject)
    {
        auto* object = static_cast<typename Module::TemplateType*>(static_cast<ModuleTemplate*>(templateObject));
        Module* module = new (std::nothrow) Module();
        if (module != nullptr && object != nullptr && !module->components_.Adopt(object, module->handle_)) {
            delete module;
            return nullptr;
        }
        return module;
    }
    // For the module's destructor: the components, then the template.
    void ReleaseTemplate()
    {
        Module& self = this->Self();
        self.components_.Clear();
        if (self.handle_ != nullptr) {
            self.handle_->ReleaseFromModule();
            self.handle_ = nullptr;
        }
    }
    // For Clone: a copy of the template and of the components in the copy;
    // false when they could not be had.
    bool CopyTemplateInto(Module& copy) const
    {
        copy.handle_ = TemplateParameters::HandleForClone(this->Self().GetTemplate());
        const int64_t count = TemplateComponentList::CountOf(copy.GetTemplate());
        return count >= 0 && copy.components_.CopyFrom(Components(), uint32_t(count));
    }

private:
    const TemplateComponentList& Components() const { return this->Self().components_; }
    TemplateComponentList& Components() { return this->Self().components_; }
    static int32_t FindComponent(const ComponentTemplate& object, const char* name)
    {
        return static_cast<const typename Module::TemplateType&>(object).FindComponent(name);
    }
};

}  // namespace mireo
