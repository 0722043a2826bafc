#include "shading/CombinedIntersectionModifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/ObjectStack.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/BevelMapping.h"
#include "shading/BumpMapping.h"
#include "shading/ConstantTexture.h"
#include "shading/NormalMapping.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText(); }

// Records the order of the calls and answers as told.
class Recording : public IntersectionModifier {
public:
    Recording(std::vector<int>* log, int id, bool answer) : log_(log), id_(id), answer_(answer) {}
    bool ModifyIntersection(ShadingPoint& point) const override
    {
        log_->push_back(id_);
        point.normal[0] += 1.0f;
        return answer_;
    }
    bool IsEmpty() const override { return id_ < 0; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new Recording(*this)); }

private:
    std::vector<int>* log_;
    int id_;
    bool answer_;
};

ObjectRef Make(Object* object)
{
    ObjectRef ref;
    ref.InitNew(object);
    return ref;
}

// A varying texture: a bump gradient and a vector value, both fixed.
class FixedTexture : public TextureObject {
public:
    class Evaluator : public TextureEvaluator {
    public:
        void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t) const override
        {
            out[0] = -1.0f, out[1] = 0.0f, out[2] = 1.0f;
        }
        void EvaluateVector(float out[3], const float*, const ShadingPoint&, uint32_t) const override
        {
            out[0] = 0.0f, out[1] = 1.0f, out[2] = 1.0f;
        }
        bool IsConstant() const override { return false; }
    };
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new FixedTexture()); }
    Evaluator evaluator;
};

ObjectRef Bump()
{
    auto* bump = new BumpMapping();
    bump->texture = Make(new FixedTexture());
    return Make(bump);
}

ObjectRef Normal()
{
    auto* map = new NormalMapping();
    map->texture = Make(new FixedTexture());
    return Make(map);
}

ObjectRef BevelOf(float thickness)
{
    auto* bevel = new BevelMapping();
    bevel->thickness = thickness;
    return Make(bevel);
}

template <typename T>
void Register(ModuleRegistry& registry)
{
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new T(); }, [] { return T::kClassName; },
                                            [] { return T::kRevision; },
                                            [] { return uint32_t(KindIntersectionModifier); }, nullptr, false));
}

class CombinedIntersectionModifierTest : public ::testing::Test {
protected:
    CombinedIntersectionModifierTest() : registry(true), root(registry), stack(&root)
    {
        Register<BumpMapping>(registry);
        Register<NormalMapping>(registry);
        Register<BevelMapping>(registry);
        Register<CombinedIntersectionModifier>(registry);
        registry.AddClass(ClassDescriptor::Make(
            [](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
            [] { return ConstantTexture::kClassName; }, [] { return "$Revision: 116 $"; },
            [] { return uint32_t(KindTexture); }, nullptr, false));
        held.InitNew(new CombinedIntersectionModifier());
    }
    CombinedIntersectionModifier& C() { return static_cast<CombinedIntersectionModifier&>(*held); }
    bool Send(const std::string& text, bool withStack = true)
    {
        return C().Message(String(text.c_str()), withStack ? &stack : nullptr);
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> out;
        for (const ObjectRef& member : C().members) out.push_back(member ? Text(member->GetName()) : "<unset>");
        return out;
    }
    std::vector<std::string> Commands(bool withStack = true)
    {
        std::vector<std::string> out;
        for (const String& name : C().GetMessageNames(withStack ? &stack : nullptr)) out.push_back(Text(name));
        return out;
    }

    ModuleRegistry registry;
    LinkerRoot root;
    ObjectStack stack;
    ObjectRef held;
};

TEST_F(CombinedIntersectionModifierTest, MembersRunInOrderOnTheSamePoint)
{
    std::vector<int> log;
    ASSERT_TRUE(C().AppendMember(Make(new Recording(&log, 1, true))));
    ASSERT_TRUE(C().AppendMember(ObjectRef()));  // an unset slot does nothing
    ASSERT_TRUE(C().AppendMember(Make(new IntersectionModifier())));
    ASSERT_TRUE(C().AppendMember(Make(new Recording(&log, 2, false))));
    ASSERT_TRUE(C().AppendMember(Make(new Recording(&log, 3, true))));
    ShadingPoint point;
    EXPECT_FALSE(C().ModifyIntersection(point));  // one false answer makes it false ...
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));  // ... but every member still runs
    EXPECT_EQ(point.normal[0], 3.0f);
    EXPECT_EQ(C().GetSubModifierCount(), 5u);
    EXPECT_EQ(C().GetSubModifierSlot(4), &C().members[4]);
    EXPECT_EQ(C().GetSubModifierSlot(5), nullptr);
    EXPECT_EQ(C().GetChildSlot(5), nullptr);

    CombinedIntersectionModifier empty;
    ShadingPoint untouched;
    EXPECT_TRUE(empty.ModifyIntersection(untouched));
    EXPECT_EQ(untouched.normal[2], 1.0f);
    EXPECT_EQ(untouched.cacheFlags, 0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(CombinedIntersectionModifierTest, OrderOfMembersChangesTheNormal)
{
    CombinedIntersectionModifier bumpFirst, normalFirst;
    bumpFirst.AppendMember(Bump());
    bumpFirst.AppendMember(Normal());
    normalFirst.AppendMember(Normal());
    normalFirst.AppendMember(Bump());
    ShadingPoint a, b;
    EXPECT_TRUE(bumpFirst.ModifyIntersection(a));
    EXPECT_TRUE(normalFirst.ModifyIntersection(b));
    const float s = std::sqrt(0.5f);
    // The normal map replaces whatever the bump left.
    EXPECT_NEAR(a.normal[0], 0.0f, 1e-5f);
    EXPECT_NEAR(a.normal[1], s, 1e-5f);
    EXPECT_NEAR(a.normal[2], s, 1e-5f);
    // The bump tilts the mapped frame: the result leaves the y-z plane.
    EXPECT_GT(std::fabs(b.normal[0]), 0.1f);
    EXPECT_NE(b.cacheFlags & IntersectionModifier::kNormalPerturbed, 0);
}

TEST_F(CombinedIntersectionModifierTest, EmptinessCloneAndDuplicate)
{
    std::vector<int> log;
    struct Case {
        const char* what;
        std::vector<ObjectRef> members;
        bool empty;
        int duplicateMembers;  // -1: the one member's duplicate itself; 0: null
    };
    const std::vector<Case> cases = {
        {"no members", {}, true, 0},
        {"only a thin bevel", {BevelOf(0.0f)}, true, 0},
        {"bump and a thin bevel", {Bump(), BevelOf(0.0f)}, false, -1},
        {"bump and bevel", {Bump(), BevelOf(5.0f)}, false, 2},
        {"an unset slot is not empty", {ObjectRef()}, false, 0},
    };
    for (const Case& c : cases) {
        CombinedIntersectionModifier combined;
        for (const ObjectRef& member : c.members) combined.AppendMember(member);
        EXPECT_EQ(combined.IsEmpty(), c.empty) << c.what;
        ObjectRef duplicate;
        combined.Duplicate(duplicate);
        if (c.duplicateMembers == 0) {
            EXPECT_FALSE(duplicate) << c.what;
        } else if (c.duplicateMembers < 0) {
            ASSERT_TRUE(duplicate) << c.what;
            EXPECT_EQ(Text(duplicate->GetClassName()), "Bump Mapping") << c.what;
        } else {
            ASSERT_TRUE(duplicate) << c.what;
            const auto* copy = dynamic_cast<const CombinedIntersectionModifier*>(duplicate.Get());
            ASSERT_NE(copy, nullptr) << c.what;
            EXPECT_EQ(copy->members.Count(), uint32_t(c.duplicateMembers)) << c.what;
        }
    }

    C().SetName(String("Stack"));
    C().AppendMember(Bump());
    C().AppendMember(ObjectRef());
    C().AppendMember(BevelOf(5.0f));
    ObjectRef clone;
    C().Clone(clone);
    ASSERT_TRUE(clone);
    const auto& copy = dynamic_cast<const CombinedIntersectionModifier&>(*clone);
    EXPECT_EQ(Text(copy.GetLabelConst()), "Stack");
    ASSERT_EQ(copy.members.Count(), 3u);
    EXPECT_NE(copy.members[0].Get(), C().members[0].Get());
    EXPECT_FALSE(copy.members[1]);
    EXPECT_EQ(dynamic_cast<const BevelMapping&>(*copy.members[2]).thickness, 5.0f);
}

TEST_F(CombinedIntersectionModifierTest, AddRemoveAndFillCommands)
{
    struct Step {
        std::string command;
        bool withStack;
        bool accepted;
        std::vector<std::string> after;
    };
    const std::vector<Step> steps = {
        {"Add Bevel Mapping", false, false, {}},
        {"Add ", true, false, {}},
        {"Add Clip Mapping", true, false, {}},
        {"Add Bevel Mapping", true, true, {"Bevel Mapping"}},
        {"Add Bevel Mapping", true, true, {"Bevel Mapping", "Bevel Mapping"}},
        {"Add Bump Mapping", true, true, {"Bevel Mapping", "Bevel Mapping", "Bump Mapping"}},
        {"./Bevel Mapping/Remove", true, true, {"Bevel Mapping", "Bump Mapping"}},
        {"./Normal Mapping/Remove", true, false, {"Bevel Mapping", "Bump Mapping"}},
        {"remove all", true, false, {"Bevel Mapping", "Bump Mapping"}},
        {"Remove All", true, true, {}},
        {"Fill Modifiers", false, true, {}},
        {"Fill Modifiers", true, true,
         {"Bump Mapping", "Normal Mapping", "Bevel Mapping", "Combined Intersection Modifier"}},
        {"Fill Modifiers", true, true,
         {"Bump Mapping #0", "Normal Mapping #0", "Bevel Mapping #0", "Combined Intersection Modifier #0",
          "Bump Mapping #1", "Normal Mapping #1", "Bevel Mapping #1", "Combined Intersection Modifier #1"}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Send(s.command, s.withStack), s.accepted) << s.command;
        EXPECT_EQ(Labels(), s.after) << s.command;
    }
    ASSERT_TRUE(Send("Fill Modifiers"));
    const std::vector<std::string> labels = Labels();
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels[0], "Bump Mapping #0");
    EXPECT_EQ(labels[4], "Bump Mapping #1");
    EXPECT_EQ(labels[8], "Bump Mapping #2");
    EXPECT_EQ(Text(C().members[8]->GetClassName()), "Bump Mapping");
}

TEST_F(CombinedIntersectionModifierTest, CommandListAndMemberPaths)
{
    EXPECT_EQ(Commands(false), (std::vector<std::string>{"Remove All"}));
    ASSERT_TRUE(Send("Add Bump Mapping"));
    ASSERT_TRUE(Send("Add Bevel Mapping"));
    const std::vector<std::string> names = Commands();
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "Add Normal Mapping");
    EXPECT_EQ(names[1], "Add Combined Intersection Modifier");
    EXPECT_EQ(names[2], "Remove All");
    EXPECT_EQ(names[names.size() - 2], "./Bump Mapping/Remove");
    EXPECT_EQ(names.back(), "./Bevel Mapping/Remove");
    bool bumpLinkCommand = false;
    for (size_t i = 3; i + 2 < names.size(); ++i) {
        EXPECT_EQ(names[i].rfind("./Bump Mapping/", 0), 0u) << names[i];
        bumpLinkCommand = bumpLinkCommand || names[i].find(ConstantTexture::kClassName) != std::string::npos;
    }
    EXPECT_TRUE(bumpLinkCommand);

    // Paths reach the first member of that name.
    EXPECT_TRUE(C().SetParameterAt(String("./Bevel Mapping/Thickness"), Variant::FromReal(7.0f), &stack));
    EXPECT_EQ(dynamic_cast<const BevelMapping&>(*C().members[1]).thickness, 7.0f);

    // A modifier is appended whatever the name; anything else goes by path.
    ASSERT_NE(C().SetChildByName(String("anything"), Normal(), KindIntersectionModifier), nullptr);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Bump Mapping", "Bevel Mapping", "Normal Mapping"}));
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
    auto& bump = dynamic_cast<BumpMapping&>(*C().members[0]);
    EXPECT_EQ(C().SetChildByName(String("./Bump Mapping/Texture/"), texture, KindTexture), &bump.texture);
    EXPECT_EQ(bump.texture.Get(), texture.Get());
    EXPECT_EQ(C().SetChildByName(String("./Clip Mapping/Texture/"), texture, KindTexture), nullptr);
    EXPECT_EQ(C().SetChildByName(String("Texture/"), texture, KindTexture), nullptr);

    // A combination never holds itself, directly or through a nested one.
    EXPECT_EQ(C().SetChildByName(String("self"), held, KindIntersectionModifier), nullptr);
    ObjectRef outer;
    outer.InitNew(new CombinedIntersectionModifier());
    ASSERT_TRUE(static_cast<CombinedIntersectionModifier&>(*outer).AppendMember(held));
    EXPECT_FALSE(C().AppendMember(outer));
    EXPECT_EQ(C().GetChildCount(), 3u);
    ShadingPoint point;
    static_cast<CombinedIntersectionModifier&>(*outer).ModifyIntersection(point);  // returns: no cycle
    static_cast<CombinedIntersectionModifier&>(*outer).members = ObjectRefArray();

    EXPECT_TRUE(C().RemoveChild(2));
    EXPECT_FALSE(C().RemoveChild(2));
    EXPECT_EQ(C().GetChildCount(), 2u);
}

TEST_F(CombinedIntersectionModifierTest, EditorShowsTheMembersGroupsInOrder)
{
    C().AppendMember(Bump());
    C().AppendMember(ObjectRef());
    C().AppendMember(BevelOf(5.0f));
    ASSERT_EQ(C().GetUiGroupCount(), 2u);
    EXPECT_EQ(Text(C().GetUiGroupName(0)), "Bump Mapping");
    EXPECT_EQ(Text(C().GetUiGroupName(1)), "Bevel Mapping");
    EXPECT_EQ(C().GetUiGroupSize(1), 2u);
    EXPECT_EQ(C().GetUiItemFlags(0, 0).first, 2u);
    EXPECT_EQ(Text(C().GetUiItemName(1, 0)), "./Bevel Mapping/Smoothing Angle");
    EXPECT_EQ(Text(C().GetUiItemName(0, 1)), "./Bump Mapping/Strength");
    EXPECT_EQ(Text(C().GetUiItemName(0, 0)).rfind("./Bump Mapping/Texture/", 0), 0u);
    EXPECT_EQ(C().GetUiGroupSize(2), 0u);
    EXPECT_EQ(C().GetUiItemFlags(2, 0).first, 0u);
    EXPECT_EQ(Text(C().GetUiGroupName(2)), "");
    EXPECT_EQ(Text(C().GetUiItemName(2, 0)), "");
}

}  // namespace
}  // namespace mireo
