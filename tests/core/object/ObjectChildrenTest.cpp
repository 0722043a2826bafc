#include <gtest/gtest.h>

#include <string>

#include "core/object/Object.h"
#include "tests/core/object/ObjectTestNode.h"

namespace mireo {
namespace {

using testing::AsNode;
using testing::TestNode;

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

TEST(ObjectChildrenTest, BaseObjectHasNoChildrenOrLinks)
{
    Object object;
    const ObjectRef* empty = &SharedEmptyChildSlot;
    EXPECT_EQ(object.GetChildCount(), 0u);
    EXPECT_EQ(object.GetAllChildCount(), 0u);
    EXPECT_EQ(object.GetChildSlot(0), nullptr);
    EXPECT_EQ(object.GetChildSlotConst(0), nullptr);
    EXPECT_EQ(object.ChildSlotAt(0), empty);
    EXPECT_EQ(object.ChildSlotAtConst(0), empty);
    EXPECT_EQ(object.FindChildSlot("A", AnyKind), empty);
    EXPECT_EQ(object.FindChildSlotConst("A", AnyKind), empty);
    EXPECT_EQ(object.FindChildSlotAtPath("./A/B", AnyKind), empty);
    EXPECT_EQ(object.FindChildSlotAtPathConst("A", AnyKind), empty);
    EXPECT_EQ(object.FindDescendantSlot("A", AnyKind, true), empty);
    EXPECT_EQ(object.FindChild("A", AnyKind), nullptr);
    EXPECT_EQ(object.GetChild(0), nullptr);
    EXPECT_EQ(object.FindChildIndex("*", AnyKind), -1);
    EXPECT_EQ(object.IndexOfChild(ObjectRef()), -1);
    EXPECT_EQ(object.GetChildren().Count(), 0u);
    EXPECT_EQ(object.GetChildNames().Count(), 0u);
    EXPECT_EQ(object.RemoveAllChildren(), 0u);
    EXPECT_FALSE(object.RemoveChild(0));
    EXPECT_FALSE(object.RemoveChildByName("A", AnyKind));
    EXPECT_FALSE(object.SetChild(0, ObjectRef()));
    EXPECT_EQ(object.SetChildByName("A", ObjectRef(), AnyKind), nullptr);
    EXPECT_EQ(object.SetChildAtPath("./A/B", ObjectRef(), AnyKind), nullptr);
    EXPECT_FALSE(object.RemoveChildAtPath("./A/B", AnyKind));
    EXPECT_TRUE(object.RenameChildAtPath("A", "B", AnyKind));
    EXPECT_EQ(object.GetChildKind(0), KindObject);
    EXPECT_EQ(Text(object.GetChildName(0)), "Object");

    EXPECT_EQ(object.GetLinkCount(), 0u);
    EXPECT_TRUE(object.GetLinkName(0).IsEmpty());
    EXPECT_EQ(object.GetLinkSlot(0), nullptr);
    EXPECT_EQ(object.GetLinkSlotConst(0), nullptr);
    EXPECT_EQ(object.LinkSlotAt(0), empty);
    EXPECT_EQ(object.LinkSlotAtConst(0), empty);
    EXPECT_EQ(object.IndexOfLink(ObjectRef()), -1);
    EXPECT_FALSE(object.IsLinkedTo(&object));
    EXPECT_TRUE(SharedEmptyChildSlot.IsEmpty());
}

// A parent with the list children Diffuse (18), Diffuse2 (18), an empty
// slot, Lamp (13) and a child named by a path, then two fixed children.
class ChildrenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AsNode(parent)
            .Add(diffuse)
            .Add(TestNode::Make(KindTexture, "Diffuse2"))
            .Add(ObjectRef())
            .Add(lamp)
            .Add(TestNode::Make(KindScene, "./Scenes/Blue"));
        AsNode(parent).fixed[1] = TestNode::Make(KindCamera);
        AsNode(diffuse).Add(color);
    }

    ObjectRef parent = TestNode::Make(KindModel, "Parent");
    ObjectRef diffuse = TestNode::Make(KindTexture, "Diffuse");
    ObjectRef lamp = TestNode::Make(KindLight, "Lamp");
    ObjectRef color = TestNode::Make(KindTexture, "Color");
};

TEST_F(ChildrenTest, FindChildIndexByNameKindAndPath)
{
    const struct {
        const char* name;
        ObjectKind kind;
        int32_t index;
    } cases[] = {
        {"*", AnyKind, 0},
        {"*", KindLight, 3},
        {"*", KindObject, 2},
        {"*", KindCamera, 6},
        {"", AnyKind, -1},
        {"Diffuse", KindTexture, 0},
        {"Diffuse", AnyKind, 0},
        {"Diffuse", KindLight, -1},
        {"Diffuse2", AnyKind, 1},
        {"./Diffuse2/x", AnyKind, 1},
        {"./Diffuse/Color", AnyKind, 0},
        {"./Diffuse", AnyKind, 0},
        {"diffuse", AnyKind, -1},
        {"Diff", AnyKind, -1},
        {"Object", KindObject, 2},
        {"Object", AnyKind, 2},
        {"Lamp", KindLight, 3},
        {"./Scenes/Blue/Render", AnyKind, 4},
        {"./Scenes/Blue", AnyKind, 4},
        {"./Scenes/Red/x", AnyKind, -1},
        {"./*/Color", AnyKind, 0},
        {"./*/Color", KindLight, 3},
        {"First Fixed", AnyKind, 5},
        {"Second Fixed", KindCamera, 6},
        {"Camera", AnyKind, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(parent->FindChildIndex(c.name, c.kind), c.index);
    }
}

TEST_F(ChildrenTest, NamesKindsAndPointers)
{
    EXPECT_EQ(Text(parent->GetChildName(2)), "Object");
    EXPECT_EQ(parent->GetChildKind(2), KindObject);
    EXPECT_EQ(parent->GetChildKind(3), KindLight);
    EXPECT_EQ(Text(parent->GetChildName(5)), "First Fixed");
    EXPECT_EQ(parent->GetChildKind(5), KindObject);
    EXPECT_EQ(parent->GetChild(3), lamp.Get());
    EXPECT_EQ(parent->GetChild(2), nullptr);
    EXPECT_EQ(parent->GetChild(99), nullptr);
    EXPECT_EQ(parent->FindChild("Lamp", AnyKind), lamp.Get());
    EXPECT_EQ(parent->FindChild("Lamp", KindTexture), nullptr);
    EXPECT_EQ(parent->FindChildSlot("Lamp", KindLight), &AsNode(parent).children[3]);
    EXPECT_EQ(parent->FindChildSlotConst("Nothing", AnyKind), &SharedEmptyChildSlot);
    EXPECT_EQ(parent->ChildSlotAt(6), &AsNode(parent).fixed[1]);
    EXPECT_EQ(parent->ChildSlotAt(7), &SharedEmptyChildSlot);

    const StringArray names = parent->GetChildNames();
    ASSERT_EQ(names.Count(), 5u);
    EXPECT_EQ(Text(names[0]), "Diffuse");
    EXPECT_EQ(Text(names[2]), "Object");
    EXPECT_EQ(Text(names[4]), "./Scenes/Blue");
}

TEST_F(ChildrenTest, GetChildrenHandsOutReferences)
{
    ObjectRefArray children = parent->GetChildren();
    ASSERT_EQ(children.Count(), 5u);
    EXPECT_EQ(children[0].Get(), diffuse.Get());
    EXPECT_TRUE(children[2].IsEmpty());
    EXPECT_EQ(lamp->GetCountWord(), 14u);
    EXPECT_EQ(parent->RemoveAllChildren(), 5u);
    EXPECT_EQ(parent->GetChildCount(), 5u);
    EXPECT_EQ(lamp->GetCountWord(), 10u);
    EXPECT_FALSE(children[4].IsEmpty());
    EXPECT_EQ(Text(children[4]->GetName()), "./Scenes/Blue");
}

TEST_F(ChildrenTest, RemoveLeavesAnEmptySlot)
{
    EXPECT_TRUE(parent->RemoveChild(3));
    EXPECT_EQ(parent->GetChildCount(), 5u);
    EXPECT_TRUE(AsNode(parent).children[3].IsEmpty());
    EXPECT_EQ(lamp->GetCountWord(), 6u);
    EXPECT_FALSE(parent->RemoveChild(20));
    EXPECT_TRUE(parent->RemoveChildByName("Diffuse2", KindTexture));
    EXPECT_FALSE(parent->RemoveChildByName("Diffuse2", KindTexture));
    EXPECT_EQ(parent->IndexOfChild(ObjectRef()), 1);
    EXPECT_EQ(parent->IndexOfChild(diffuse), 0);
    EXPECT_EQ(parent->IndexOfChild(lamp), -1);
}

TEST_F(ChildrenTest, SetChildOnlyAcceptsTheSameKind)
{
    ObjectRef texture = TestNode::Make(KindTexture, "New");
    EXPECT_TRUE(parent->SetChild(0, texture));
    EXPECT_EQ(parent->GetChild(0), texture.Get());
    EXPECT_FALSE(parent->SetChild(0, lamp));
    EXPECT_EQ(parent->GetChild(0), texture.Get());

    // An empty slot gets a base Object, which only kind 0 or empty replaces.
    EXPECT_FALSE(parent->SetChild(2, texture));
    Object* placeholder = parent->GetChild(2);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetKind(), KindObject);
    EXPECT_EQ(placeholder->GetCountWord(), 6u);
    EXPECT_TRUE(parent->SetChild(2, ObjectRef()));
    EXPECT_TRUE(AsNode(parent).children[2].IsEmpty());
    EXPECT_FALSE(parent->SetChild(99, ObjectRef()));
}

TEST_F(ChildrenTest, ReplaceChild)
{
    ObjectRef texture = TestNode::Make(KindTexture, "New");
    EXPECT_FALSE(parent->ReplaceChild(lamp, texture));
    EXPECT_TRUE(parent->ReplaceChild(diffuse, texture));
    EXPECT_EQ(parent->GetChild(0), texture.Get());
    EXPECT_EQ(diffuse->GetCountWord(), 6u);
    ObjectRef empty;
    EXPECT_FALSE(parent->ReplaceChild(empty, ObjectRef()));
    ASSERT_FALSE(empty.IsEmpty());
    EXPECT_EQ(empty->GetKind(), KindObject);
}

TEST_F(ChildrenTest, SetChildByNameTakesTheNewObjectsKind)
{
    ObjectRef light = TestNode::Make(KindLight, "Other Lamp");
    ObjectRef* slot = parent->SetChildByName("Lamp", light, KindTexture);
    ASSERT_EQ(slot, &AsNode(parent).children[3]);
    EXPECT_EQ(slot->Get(), light.Get());
    EXPECT_EQ(lamp->GetCountWord(), 6u);
    EXPECT_EQ(parent->SetChildByName("Diffuse", light, AnyKind), nullptr);

    // An empty reference empties the slot of the named child of that kind.
    EXPECT_EQ(parent->SetChildByName("Other Lamp", ObjectRef(), KindLight), slot);
    EXPECT_TRUE(slot->IsEmpty());
    // A path that goes on below a child addresses a descendant, not the child.
    ObjectRef texture = TestNode::Make(KindTexture, "T");
    EXPECT_EQ(parent->SetChildByName("./Diffuse/Color", texture, AnyKind), nullptr);
    EXPECT_EQ(parent->GetChild(0), diffuse.Get());
    EXPECT_EQ(parent->SetChildByName("./Diffuse/", texture, AnyKind), &AsNode(parent).children[0]);
}

TEST(ChildrenPathTest, SetChildAtPathWalksIntermediateChildrenOfTheGivenKind)
{
    ObjectRef root = TestNode::Make();
    ObjectRef a = TestNode::Make(KindModel, "A");
    ObjectRef b = TestNode::Make(KindTexture, "B");
    AsNode(root).Add(a);
    AsNode(a).Add(b);
    ObjectRef replacement = TestNode::Make(KindTexture, "B2");

    EXPECT_EQ(root->SetChildAtPath("./A/B", replacement, KindTexture), nullptr);
    EXPECT_EQ(AsNode(a).children[0].Get(), b.Get());
    ObjectRef* slot = root->SetChildAtPath("./A/B", replacement, AnyKind);
    EXPECT_EQ(slot, &AsNode(a).children[0]);
    EXPECT_EQ(slot->Get(), replacement.Get());
    EXPECT_EQ(b->GetCountWord(), 6u);
    EXPECT_EQ(root->SetChildAtPath("A/B2", replacement, AnyKind), nullptr);
    // A texture child below a texture: the addressed grandchild changes, not
    // the child that the first segment names; an empty reference clears it.
    ObjectRef outer = TestNode::Make(KindTexture, "Outer");
    ObjectRef inner = TestNode::Make(KindTexture, "Inner");
    AsNode(root).Add(outer);
    AsNode(outer).Add(inner);
    EXPECT_EQ(root->SetChildAtPath("./Outer/Inner", ObjectRef(), AnyKind), &AsNode(outer).children[0]);
    EXPECT_TRUE(AsNode(outer).children[0].IsEmpty());
    EXPECT_EQ(AsNode(root).children[1].Get(), outer.Get());

    EXPECT_FALSE(root->RemoveChildAtPath("./A/Nothing", AnyKind));
    EXPECT_FALSE(AsNode(root).children[0].IsEmpty());
    EXPECT_TRUE(root->RemoveChildAtPath("./A/B2", AnyKind));
    EXPECT_TRUE(AsNode(a).children[0].IsEmpty());
    EXPECT_FALSE(AsNode(root).children[0].IsEmpty());
    EXPECT_TRUE(root->RemoveChildAtPath("A", KindModel));
    EXPECT_TRUE(AsNode(root).children[0].IsEmpty());
}

TEST_F(ChildrenTest, FindChildSlotAtPath)
{
    ObjectRef* diffuseSlot = &AsNode(parent).children[0];
    ObjectRef* colorSlot = &AsNode(diffuse).children[0];
    const struct {
        const char* path;
        ObjectKind kind;
        const ObjectRef* slot;
    } cases[] = {
        {"Diffuse", KindTexture, diffuseSlot},
        {"./Diffuse/", KindTexture, diffuseSlot},
        {"./Diffuse/Color", AnyKind, colorSlot},
        {"./Diffuse/Color/", KindTexture, colorSlot},
        {"./Diffuse/Nothing", AnyKind, &SharedEmptyChildSlot},
        {"./Object/Nothing", AnyKind, &SharedEmptyChildSlot},
        {"Color", AnyKind, &SharedEmptyChildSlot},
        {"./Lamp/Color", KindTexture, &SharedEmptyChildSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(parent->FindChildSlotAtPath(c.path, c.kind), c.slot);
        EXPECT_EQ(parent->FindChildSlotAtPathConst(c.path, c.kind), c.slot);
    }
    // The empty list slot itself is found by name.
    EXPECT_EQ(parent->FindChildSlotAtPath("Object", KindObject), &AsNode(parent).children[2]);
}

TEST_F(ChildrenTest, FindDescendantSlotSearchesDepthFirstWhenDeep)
{
    EXPECT_EQ(parent->FindDescendantSlot("Color", AnyKind, false), &SharedEmptyChildSlot);
    EXPECT_EQ(parent->FindDescendantSlot("Color", AnyKind, true), &AsNode(diffuse).children[0]);
    EXPECT_EQ(parent->FindDescendantSlot("Lamp", AnyKind, false), &AsNode(parent).children[3]);
    // A grandchild under a later child is found after the earlier subtrees.
    ObjectRef deep = TestNode::Make(KindLight, "Deep");
    AsNode(lamp).Add(deep);
    EXPECT_EQ(parent->FindDescendantSlot("Deep", KindLight, true), &AsNode(lamp).children[0]);
    EXPECT_EQ(parent->FindDescendantSlot("Deep", KindTexture, true), &SharedEmptyChildSlot);
}

TEST_F(ChildrenTest, RenameChildAtPath)
{
    EXPECT_TRUE(parent->RenameChildAtPath("./Diffuse/Color", "Tint", AnyKind));
    EXPECT_EQ(Text(color->GetName()), "Tint");
    EXPECT_EQ(color->GetCountWord(), 10u);
    EXPECT_TRUE(parent->RenameChildAtPath("./Diffuse/Missing", "X", AnyKind));
    EXPECT_EQ(parent->FindChildIndex("X", AnyKind), -1);
}

TEST_F(ChildrenTest, Links)
{
    AsNode(parent).links[1] = lamp;
    EXPECT_EQ(parent->GetLinkCount(), 2u);
    EXPECT_EQ(Text(parent->GetLinkName(1)), "Camera");
    EXPECT_EQ(parent->LinkSlotAt(1), &AsNode(parent).links[1]);
    EXPECT_EQ(parent->LinkSlotAtConst(2), &SharedEmptyChildSlot);
    EXPECT_EQ(parent->GetLinkSlotConst(0), &AsNode(parent).links[0]);
    EXPECT_EQ(parent->IndexOfLink(lamp), 1);
    EXPECT_EQ(parent->IndexOfLink(ObjectRef()), 0);
    EXPECT_EQ(parent->IndexOfLink(diffuse), -1);
    EXPECT_TRUE(parent->IsLinkedTo(lamp.Get()));
    // Links are not children.
    EXPECT_EQ(parent->IndexOfChild(ObjectRef()), 2);
}

TEST(ObjectLifetimeTest, TreeWithLinksAndSharedDefaultsIsFreedOnce)
{
    int destroyed = 0;
    {
        ObjectRef root = TestNode::Make(KindScene, "Root", &destroyed);
        ObjectRef shared = TestNode::Make(KindMaterial, "Shared", &destroyed);
        for (int i = 0; i < 3; ++i) {
            ObjectRef model = TestNode::Make(KindModel, nullptr, &destroyed);
            AsNode(model).links[0] = shared;
            AsNode(model).links[1] = ObjectRef(&SharedNullObject);
            AsNode(model).fixed[0] = TestNode::Make(KindSurface, nullptr, &destroyed);
            AsNode(model).Add(TestNode::Make(KindModel, "Sub", &destroyed));
            AsNode(root).Add(model);
        }
        AsNode(root).fixed[1] = shared;
        ObjectRefArray kept = root->GetChildren();
        root.Release();
        // The models stay while the array holds them; the shared material too.
        EXPECT_EQ(destroyed, 1);
        shared.Release();
        EXPECT_EQ(destroyed, 1);
    }
    // Root, shared material, three models with a surface and a sub-model each.
    EXPECT_EQ(destroyed, 11);
    EXPECT_EQ(SharedNullObject.GetCountWord(), 0u);
}

}  // namespace
}  // namespace mireo
