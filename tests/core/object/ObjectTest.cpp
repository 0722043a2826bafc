#include "core/object/Object.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "tests/core/object/ObjectTestNode.h"

namespace mireo {
namespace {

using testing::AsNode;
using testing::TestNode;

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

class KindOnly : public Object {
public:
    explicit KindOnly(ObjectKind kind) : kind_(kind) {}
    ObjectKind GetKind() const override { return kind_; }

private:
    ObjectKind kind_;
};

TEST(ObjectTest, BaseDefaults)
{
    Object object;
    EXPECT_EQ(object.GetKind(), KindObject);
    EXPECT_EQ(object.GetCountWord(), 0u);
    EXPECT_EQ(Text(object.GetClassName()), "Object");
    EXPECT_EQ(Text(object.GetName()), "Object");
    EXPECT_TRUE(object.GetRevision().IsEmpty());
    EXPECT_TRUE(object.GetDescription().IsEmpty());
    EXPECT_TRUE(object.GetSummary().IsEmpty());
    EXPECT_FALSE(object.SetDescription("text"));
    EXPECT_TRUE(object.GetDescription().IsEmpty());
    EXPECT_TRUE(object.Initialize());
    EXPECT_TRUE(object.Shutdown());
    EXPECT_FALSE(object.SetChangeFlags(1));
    EXPECT_EQ(object.GetChangeFlags(), 0xFFFFF800u);
    EXPECT_EQ(object.GetEffectiveChangeFlags(), 0xFCFFF800u);
    EXPECT_EQ(object.ReservedOperation(), 0);
    EXPECT_FALSE(object.TakeChangedFlag());
    EXPECT_FALSE(object.SetProgressCallback([](void*) {}, nullptr));
    EXPECT_FALSE(object.SetEnabled(false));
    EXPECT_TRUE(object.IsEnabled());
    String stage("stage");
    EXPECT_EQ(object.GetProgress(&stage), 0.0f);
    EXPECT_EQ(Text(stage), "stage");
    EXPECT_EQ(object.GetProgress(nullptr), 0.0f);
    EXPECT_FALSE(object.IsEmpty());
    EXPECT_FALSE(object.IsTrivial());
    EXPECT_FALSE(object.SetLocked(true));
    EXPECT_FALSE(object.IsLocked());
    object.BeginUpdate();
    object.EndUpdate();
    object.Simplify();
    object.ReleaseReferences();

    EXPECT_EQ(object.GetUiGroupCount(), 0u);
    EXPECT_TRUE(object.GetUiGroupName(0).IsEmpty());
    EXPECT_EQ(object.GetUiGroupSize(0), 0u);
    EXPECT_EQ(object.GetUiItemFlags(0, 0).first, 0u);
    EXPECT_EQ(object.GetUiItemFlags(0, 0).second, 0u);
    EXPECT_TRUE(object.GetUiItemName(0, 0).IsEmpty());
}

TEST(ObjectTest, ByNameMessagesAndParametersAreNone)
{
    Object object;
    EXPECT_EQ(object.GetMessageNames(nullptr).Count(), 0u);
    EXPECT_FALSE(object.Message("Render", nullptr));
    EXPECT_TRUE(object.GetMessageHelp("Render", nullptr).IsEmpty());
    EXPECT_EQ(object.GetParameterNames(nullptr).Count(), 0u);
    Variant value = Variant::FromInteger(4);
    EXPECT_FALSE(object.GetParameter("Size", value, nullptr));
    int32_t out = 0;
    ASSERT_TRUE(value.GetInteger(out));
    EXPECT_EQ(out, 4);
    EXPECT_FALSE(object.SetParameter("Size", value, nullptr));
    EXPECT_TRUE(object.GetParameterHelp("Size", nullptr).IsEmpty());
    EXPECT_EQ(object.GetParameterType("Size", nullptr), 0);
    EXPECT_EQ(object.GetParameterOptions("Size", nullptr).Count(), 0u);
    float minimum = 1, maximum = 2, step = 3;
    EXPECT_FALSE(object.GetParameterRange("Size", minimum, maximum, step, nullptr));
    EXPECT_EQ(minimum + maximum + step, 6.0f);
    EXPECT_TRUE(object.IsParameterEnabled("Size", nullptr));
}

TEST(ObjectTest, NameIsLabelOrClassName)
{
    Object object;
    EXPECT_TRUE(object.HasName("Object"));
    EXPECT_FALSE(object.HasName("object"));
    object.SetName("Lamp");
    EXPECT_EQ(Text(object.GetName()), "Lamp");
    EXPECT_EQ(Text(object.GetLabelConst()), "Lamp");
    EXPECT_TRUE(object.HasName("Lamp"));
    EXPECT_FALSE(object.HasName("Object"));
    EXPECT_FALSE(object.HasName("Lam"));
    object.GetLabel() = "Desk";
    EXPECT_EQ(Text(object.GetName()), "Desk");
    object.SetName("");
    EXPECT_EQ(Text(object.GetName()), "Object");
    EXPECT_TRUE(object.HasName("Object"));
    EXPECT_FALSE(object.HasName(""));
}

TEST(ObjectTest, ClassNameFollowsTheKind)
{
    const struct {
        ObjectKind kind;
        const char* name;
    } cases[] = {
        {KindObject, "Object"},   {KindObjectStack, "Object Stack"}, {KindLight, "Light"},
        {KindTexture, "Texture"}, {KindShader, "Shader"},            {AnyKind, "Object"},
        {40, "Object"},           {-1, "Object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        KindOnly object(c.kind);
        EXPECT_EQ(Text(object.GetClassName()), c.name);
        EXPECT_EQ(Text(object.GetName()), c.name);
        EXPECT_TRUE(object.HasName(c.name));
    }
    EXPECT_STREQ(ObjectKindName(KindMetaAppearance), "Meta Appearance");
    EXPECT_EQ(ObjectKindName(34), nullptr);
}

TEST(ObjectTest, CopyTakesTheLabelOnly)
{
    Object source;
    source.SetName("Original");
    ObjectRef held(&source);
    Object copy(source);
    EXPECT_EQ(Text(copy.GetName()), "Original");
    EXPECT_EQ(copy.GetCountWord(), 0u);
    EXPECT_EQ(source.GetCountWord(), 4u);
}

class Cloneable : public Object {
public:
    Cloneable(int* simplified, bool throwing) : simplified_(simplified), throwing_(throwing) {}
    void Clone(ObjectRef& out) const override { out.ResetNew(new Cloneable(*this)); }
    void Simplify() override
    {
        ++*simplified_;
        if (throwing_) {
            throw std::runtime_error("simplify");
        }
    }

private:
    int* simplified_;
    bool throwing_;
};

TEST(ObjectTest, DuplicateIsCloneThenSimplify)
{
    Object base;
    ObjectRef out = MakeRef<Object>();
    base.Duplicate(out);
    EXPECT_TRUE(out.IsEmpty());
    base.Clone(out);
    EXPECT_TRUE(out.IsEmpty());

    int simplified = 0;
    Cloneable cloneable(&simplified, false);
    cloneable.Duplicate(out);
    ASSERT_FALSE(out.IsEmpty());
    EXPECT_EQ(out->GetCountWord(), 6u);
    EXPECT_EQ(simplified, 1);

    Cloneable throwing(&simplified, true);
    ObjectRef failed;
    EXPECT_THROW(throwing.Duplicate(failed), std::runtime_error);
    EXPECT_TRUE(failed.IsEmpty());
    EXPECT_EQ(simplified, 2);
}

class SizedObject : public Object {
public:
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (name == "Size") {
            value = Variant::FromReal(2.0f);
            return true;
        }
        if (name == "Title") {
            value = Variant::FromText("x");
            return true;
        }
        return false;
    }
};

TEST(ObjectTest, ParameterTypeIsReadThroughGetParameter)
{
    SizedObject object;
    EXPECT_EQ(object.GetParameterType("Size", nullptr), 3);
    EXPECT_EQ(object.GetParameterType("Title", nullptr), 4);
    EXPECT_EQ(object.GetParameterType("Other", nullptr), 0);
}

TEST(ObjectTest, ResolveVisitsListChildrenWithTheStack)
{
    Object root;
    ObjectRef parent = TestNode::Make();
    ObjectRef child = TestNode::Make();
    ObjectRef grandchild = TestNode::Make();
    ObjectRef fixedChild = TestNode::Make();
    AsNode(parent).Add(child).Add(ObjectRef());
    AsNode(child).Add(grandchild);
    AsNode(parent).fixed[0] = fixedChild;

    ObjectStack stack(&root);
    parent->Resolve(&stack);
    EXPECT_EQ(stack.GetHeldCount(), 1u);
    EXPECT_EQ(stack.GetRoot(), &root);
    EXPECT_EQ(AsNode(parent).heldWhileResolving, 1u);
    EXPECT_EQ(AsNode(child).heldWhileResolving, 2u);
    EXPECT_EQ(AsNode(child).innermostWhileResolving, parent.Get());
    EXPECT_EQ(AsNode(grandchild).heldWhileResolving, 3u);
    EXPECT_EQ(AsNode(grandchild).innermostWhileResolving, child.Get());
    EXPECT_EQ(AsNode(fixedChild).resolveCalls, 0);

    parent->Resolve(nullptr);
    EXPECT_EQ(AsNode(grandchild).resolveCalls, 2);

    Object leaf;
    leaf.Resolve(&stack);
    EXPECT_EQ(stack.GetHeldCount(), 1u);
    EXPECT_EQ(stack.GetPushed().Count(), 0u);
}

}  // namespace
}  // namespace mireo
