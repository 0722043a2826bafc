#pragma once
// Test support for the template plug-ins: a registry with the three host
// template modules and the Constant Texture, the library's state record,
// and a stack root that answers "Linker" with the registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/DynamicLibrary.h"
#include "core/runtime/PluginModuleRegistry.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/TemplateMaterial.h"
#include "shading/TemplateTexture.h"
#include "tests/plugins/TemplatePluginState.h"

namespace mireo {

inline String TemplatePluginPath(const char* variant)
{
    return String(MIREO_TEST_PLUGIN_DIR "/test_template_") + variant + ".so";
}

// Answers "Linker" with its registry, as the kernel does.
class LinkerRoot : public Object {
public:
    explicit LinkerRoot(ModuleRegistry& registry) : registry_(registry) {}
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (!name.EqualsExact("Linker")) {
            return false;
        }
        value = Variant::FromDataPointer(&registry_, false);
        return true;
    }

private:
    ModuleRegistry& registry_;
};

class TemplatePluginHost {
public:
    TemplatePluginHost()
    {
        registry.AddClass(ClassDescriptor::Make(
            [](void* object) -> Object* { return TemplateTexture::Create(object); },
            [] { return TemplateTexture::kClassName; }, [] { return TemplateTexture::kRevision; },
            [] { return uint32_t(KindTexture) | ModuleRegistry::kTemplateHostFlag; }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(
            [](void* object) -> Object* { return TemplateMaterial::Create(object); },
            [] { return TemplateMaterial::kClassName; }, [] { return TemplateMaterial::kRevision; },
            [] { return uint32_t(KindMaterial) | ModuleRegistry::kTemplateHostFlag; }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(0.5f, 0.5f, 0.5f); },
                                                [] { return ConstantTexture::kClassName; },
                                                [] { return "$Revision: 116 $"; },
                                                [] { return uint32_t(KindTexture); }, nullptr, false));
    }

    // Loads the variant's library and answers its state record.
    TemplatePluginState& Load(const char* variant)
    {
        classIndex = registry.LoadPluginModule(TemplatePluginPath(variant));
        EXPECT_GE(classIndex, 0);
        void* library = DynamicLibrary::Open(TemplatePluginPath(variant));
        EXPECT_NE(library, nullptr);
        auto get = reinterpret_cast<TemplatePluginState* (*)()>(DynamicLibrary::Symbol(library, "GetTemplatePluginState"));
        TemplatePluginState& state = *get();
        DynamicLibrary::Close(library);
        return state;
    }

    // A new object of the loaded plug-in class, in its first reference.
    ObjectRef Make()
    {
        ObjectRef made;
        made.InitNew(registry.CreateObject(classIndex));
        return made;
    }

    PluginModuleRegistry registry{true};
    int32_t classIndex = -1;
    LinkerRoot root{registry};
    ObjectStack stack{&root};
};

inline std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (const String& text : list) {
        out.emplace_back(text.GetText());
    }
    return out;
}

}  // namespace mireo
