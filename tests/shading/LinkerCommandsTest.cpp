#include "shading/LinkerCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/object/ObjectStack.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/ClassDescriptor.h"
#include "core/runtime/MaterialTemplate.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/CheckerTexture.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo {
namespace {

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.Count(); ++i) out.emplace_back(list[i].GetText() != nullptr ? list[i].GetText() : "");
    return out;
}

// Two texture classes with a material class between them.
class LinkerCommandsTest : public ::testing::Test {
protected:
    LinkerCommandsTest() : registry(true), root(registry), stack(&root)
    {
        registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                                [] { return ConstantTexture::kClassName; }, [] { return "1"; },
                                                [] { return uint32_t(KindTexture); }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new MatteMaterial(); },
                                                [] { return MatteMaterial::kClassName; }, [] { return "1"; },
                                                [] { return uint32_t(KindMaterial); }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new CheckerTexture(); },
                                                [] { return CheckerTexture::kClassName; }, [] { return "1"; },
                                                [] { return uint32_t(KindTexture); }, nullptr, false));
    }

    ModuleRegistry registry;
    LinkerRoot root;
    ObjectStack stack;
};

TEST_F(LinkerCommandsTest, CommandsListEveryOtherTextureClassAndResetForAFilledLink)
{
    ObjectRef empty;
    ObjectRef constant;
    constant.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    ObjectRef labelled;
    labelled.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    labelled->GetLabel() = String("Floor tint");
    struct Case {
        const char* what;
        const ObjectRef* link;
        ObjectStack* stack;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty link", &empty, &stack, {"Set Constant Texture", "Set Checker Texture"}},
        {"unlabelled texture", &constant, &stack, {"Set Checker Texture", "Reset"}},
        // A labelled texture goes by its label, so its own class is offered.
        {"labelled texture", &labelled, &stack, {"Set Constant Texture", "Set Checker Texture", "Reset"}},
        {"no linker", &constant, nullptr, {"Reset"}},
        {"no linker, empty link", &empty, nullptr, {}},
    };
    for (const Case& c : cases) {
        StringArray commands;
        AppendLinkerCommands(commands, *c.link, c.stack);
        EXPECT_EQ(Texts(commands), c.expected) << c.what;
    }
}

TEST_F(LinkerCommandsTest, OnlyTheTwoExactCommandsChangeTheLink)
{
    struct Case {
        const char* command;
        bool accepted;
        const char* classAfter;  // null: empty link
    };
    const Case cases[] = {
        {"Set Checker Texture", true, CheckerTexture::kClassName},
        {"Reset", true, nullptr},
        {"Set", false, ConstantTexture::kClassName},
        {"Set ", false, ConstantTexture::kClassName},
        {"reset", false, ConstantTexture::kClassName},
        {"Reset ", false, ConstantTexture::kClassName},
        {"Set Unknown Texture", false, ConstantTexture::kClassName},
        {"Set Matte Material", false, ConstantTexture::kClassName},
    };
    for (const Case& c : cases) {
        ObjectRef link;
        link.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
        Object* before = link.Get();
        Ref<TextureEvaluator> evaluator;
        evaluator.Assign(static_cast<TextureObject&>(*link).GetEvaluator());
        EXPECT_EQ(RunLinkerCommand(link, String(c.command), &stack, &evaluator), c.accepted) << c.command;
        if (c.classAfter == nullptr) {
            EXPECT_FALSE(link) << c.command;
            EXPECT_EQ(evaluator.Get(), nullptr) << c.command;
            continue;
        }
        ASSERT_TRUE(link) << c.command;
        EXPECT_TRUE(link->GetClassName().EqualsExact(c.classAfter)) << c.command;
        EXPECT_EQ(link.Get() == before, !c.accepted) << c.command;
        // The evaluator slot follows the link.
        EXPECT_EQ(evaluator.Get(), static_cast<TextureObject&>(*link).GetEvaluator()) << c.command;
    }
}

TEST_F(LinkerCommandsTest, ResetOnAnEmptyLinkAndSetWithoutLinker)
{
    ObjectRef link;
    EXPECT_TRUE(RunLinkerCommand(link, String("Reset"), &stack, nullptr));
    EXPECT_FALSE(link);
    EXPECT_FALSE(RunLinkerCommand(link, String("Set Constant Texture"), nullptr, nullptr));
    EXPECT_FALSE(link);
    EXPECT_TRUE(RunLinkerCommand(link, String("Set Constant Texture"), &stack, nullptr));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->GetClassName().EqualsExact(ConstantTexture::kClassName));
}

// Components named "Base", "Coat", "Base" and one without a name.
class NamedComponents : public MaterialTemplate {
public:
    uint32_t GetComponentCount() const override { return 4; }
    void GetComponentName(char*& out, uint32_t index) const override
    {
        static const char* const names[] = {"Base", "Coat", "Base", nullptr};
        out = nullptr;
        if (names[index] != nullptr) {
            out = new char[std::strlen(names[index]) + 1];
            std::strcpy(out, names[index]);
        }
    }
};

TEST(NameListLookup, FirstEqualNameByteForByte)
{
    const NamedComponents list;
    struct Case {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {{"Base", 0}, {"Coat", 1}, {"base", -1}, {"Coat ", -1}, {"", 3}, {nullptr, 3}, {"None", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.FindComponent(c.name), c.index) << (c.name != nullptr ? c.name : "(null)");
    }
    const MaterialTemplate none;
    EXPECT_EQ(none.FindComponent("Base"), -1);
}

}  // namespace
}  // namespace mireo
