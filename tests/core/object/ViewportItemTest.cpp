#include "core/object/ViewportItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/Camera.h"
#include "core/object/ControlBinding.h"
#include "core/object/GlControl.h"
#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/ValueModifier.h"

namespace mireo {
namespace {

// The draw context is the viewport's; the base only passes it on.
ViewportDrawContext& NoContext()
{
    static int storage;
    return *reinterpret_cast<ViewportDrawContext*>(&storage);
}

std::vector<uint32_t> loadedNames;
void RecordName(uint32_t name) { loadedNames.push_back(name); }

class CountingItem : public ViewportItem {
public:
    void DrawContent(ViewportDrawContext&) override { ++draws; }
    bool ApplyDrag(const float vector[3]) override
    {
        for (int i = 0; i < 3; ++i) dragged[i] = vector[i];
        return true;
    }
    int draws = 0;
    float dragged[3] = {9, 9, 9};
};

class GroupItem : public ViewportItem {
public:
    uint32_t GetChildCount() const override { return children.Count(); }
    ViewportItemRef* ChildSlot(uint32_t index) override { return &children[index]; }
    ViewportItemArray children;
};

// A model item: its linked object is its model's motion.
class ModelItem : public ViewportItem {
public:
    ObjectRef* GetLinkedObjectSlot() override { return &model.MotionSlot(); }
    Model model;
};

// A camera glyph: "Focus Distance" names its camera's focus modifier.
class CameraGlyph : public ViewportItem {
public:
    ObjectRef* GetNamedObjectSlot(const String& name) override
    {
        return name == "Focus Distance" ? &camera.FocusDistanceModifierSlot() : nullptr;
    }
    Camera camera;
};

// A motion with keys, emptied by removing its last key.
class KeyedMotion : public PositionModifier {
public:
    bool IsEmpty() const override { return keys == 0; }
    bool SetKey(int32_t, float, const Frame&) override { ++keys; return true; }
    bool RemoveKey(int32_t) override
    {
        if (keys == 0) return false;
        --keys;
        return true;
    }
    bool RemoveAllKeys() override
    {
        keys = 0;
        return true;
    }
    int keys = 0;
};

template <class T>
Ref<T> NewItem()
{
    Ref<T> item;
    item.InitNew(new T());
    return item;
}

TEST(ViewportItemTest, BaseAnswers)
{
    ViewportItemRef item = NewItem<ViewportItem>();
    EXPECT_EQ(item->GetCountWord(), 6u);
    EXPECT_EQ(item->IsShown(), 1);
    EXPECT_EQ(item->IsSelected(), 0);
    item->SetSelected(1);
    item->SetMarked(1);
    item->SetHidden(1);
    EXPECT_EQ(item->IsSelected(), 1);
    EXPECT_EQ(item->IsMarked(), 1);
    EXPECT_EQ(item->IsHidden(), 1);
    EXPECT_TRUE(item->QueryState());
    EXPECT_TRUE(item->TestState());
    EXPECT_EQ(item->Duplicate(), nullptr);
    EXPECT_EQ(item->GetItemType(), 0);
    EXPECT_FALSE(item->IsOverlay());
    EXPECT_EQ(item->GetChildCount(), 0u);
    EXPECT_TRUE(item->ChildSlot(3)->IsEmpty());
    EXPECT_FALSE(item->AddChild(NewItem<ViewportItem>()));
    EXPECT_EQ(item->IndexOfChild(item.Get()), -1);
    Frame frame;
    frame.mode = FrameMode::General;
    EXPECT_EQ(item->GetTransform(frame).mode, FrameMode::Orthonormal);
    frame.mode = FrameMode::General;
    EXPECT_EQ(item->GetPivot(frame).mode, FrameMode::Orthonormal);
    frame.mode = FrameMode::General;
    EXPECT_EQ(item->GetWorldTransform(frame).mode, FrameMode::Orthonormal);
    EXPECT_FALSE(item->SetTransform(Frame::Identity));
    EXPECT_TRUE(item->GetDescription().IsEmpty());
    uint32_t record[3] = {7, 7, 7};
    item->GetModelBoundsRecord(record);
    EXPECT_EQ(record[0] + record[1] + record[2], 0u);
    EXPECT_FALSE(item->HasLinkedObject());
    EXPECT_FALSE(item->SetLinkedObject(ObjectRef()));
    EXPECT_FALSE(item->ClearLinkedObject());
    EXPECT_FALSE(item->HasNamedObjectSlot(String("Focus Distance")));
    EXPECT_FALSE(item->SetMotionKey(1, 0.0f, Frame::Identity));
    EXPECT_FALSE(item->RemoveMotionKey(1));
    EXPECT_FALSE(item->RemoveAllMotionKeys());
    EXPECT_FALSE(item->MoveMotionKey(1, 2, 0.0f));
}

class OverlayItem : public ViewportItem {
public:
    int32_t GetItemType() const override { return kOverlayItemType; }
};

TEST(ViewportItemTest, OverlayByItemType)
{
    OverlayItem overlay;
    EXPECT_TRUE(overlay.IsOverlay());
}

TEST(ViewportItemTest, PickingNamesOnlyShownItems)
{
    struct Case {
        uint8_t shown;
        uint8_t hidden;
        uint32_t names;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}};
    ViewportItem::SetPickNameLoader(&RecordName);
    for (const Case& c : cases) {
        loadedNames.clear();
        CountingItem item;
        item.SetShown(c.shown);
        item.SetHidden(c.hidden);
        uint32_t counter = 41;
        item.DrawForPicking(NoContext(), counter);
        EXPECT_EQ(counter, 41 + c.names);
        EXPECT_EQ(item.draws, int(c.names));
        EXPECT_EQ(item.GetPickNameCount(), c.names);
        EXPECT_EQ(loadedNames, c.names ? std::vector<uint32_t>{41} : std::vector<uint32_t>{});
    }
    ViewportItem::SetPickNameLoader(nullptr);
    CountingItem item;
    uint32_t counter = 0;
    item.DrawForPicking(NoContext(), counter);
    EXPECT_EQ(counter, 1u);
    item.Draw(NoContext());
    EXPECT_EQ(item.draws, 2);
}

TEST(ViewportItemTest, PickedItemIsTheGivenItem)
{
    ViewportItemRef item = NewItem<ViewportItem>();
    ViewportItemRef other = NewItem<ViewportItem>();
    ViewportItemRef out;
    item->GetPickedItem(out, 0, nullptr, other.Get());
    EXPECT_EQ(out.Get(), other.Get());
    EXPECT_EQ(other->GetCountWord(), 10u);
    item->FindItemForObject(out, nullptr);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(other->GetCountWord(), 6u);
}

class ItemTreeTest : public testing::Test {
protected:
    ItemTreeTest()
    {
        mid->SetParent(root.Get());
        leaf->SetParent(mid.Get());
    }
    ViewportItemRef root = NewItem<ViewportItem>();
    ViewportItemRef mid = NewItem<ViewportItem>();
    ViewportItemRef leaf = NewItem<ViewportItem>();
};

TEST_F(ItemTreeTest, TopAncestor)
{
    struct Case {
        ViewportItem* from;
        ViewportItem* stop;
        ViewportItem* top;
    };
    const Case cases[] = {
        {leaf.Get(), nullptr, root.Get()},
        {leaf.Get(), mid.Get(), leaf.Get()},
        {leaf.Get(), root.Get(), mid.Get()},
        {root.Get(), nullptr, root.Get()},
    };
    for (const Case& c : cases) {
        ViewportItemRef out;
        c.from->GetTopAncestor(out, c.stop);
        EXPECT_EQ(out.Get(), c.top);
    }
    EXPECT_EQ(root->GetCountWord(), 6u);
    EXPECT_EQ(leaf->GetParent(), mid.Get());
}

TEST_F(ItemTreeTest, Path)
{
    struct Case {
        ViewportItem* stop;
        std::vector<ViewportItem*> path;
    };
    const std::vector<Case> cases = {
        {nullptr, {leaf.Get(), mid.Get(), root.Get()}},
        {mid.Get(), {leaf.Get()}},
        {root.Get(), {leaf.Get(), mid.Get()}},
        {leaf.Get(), {leaf.Get(), mid.Get(), root.Get()}},
    };
    ViewportItemArray out;
    for (const Case& c : cases) {
        leaf->GetPath(out, c.stop);
        ASSERT_EQ(out.Count(), c.path.size());
        for (uint32_t i = 0; i < out.Count(); ++i) EXPECT_EQ(out[i].Get(), c.path[i]);
    }
    EXPECT_EQ(mid->GetCountWord(), 10u);
    out.Destroy();
    EXPECT_EQ(mid->GetCountWord(), 6u);
}

TEST(ViewportItemTest, ChildrenAreCopiedWithAReferenceEach)
{
    Ref<GroupItem> group = NewItem<GroupItem>();
    ViewportItemRef first = NewItem<ViewportItem>();
    group->children.Append(first);
    group->children.Append(ViewportItemRef());
    ViewportItemArray out;
    out.Append(NewItem<ViewportItem>());  // replaced, and released
    group->GetChildren(out);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.Capacity(), 2u);
    EXPECT_EQ(out[0].Get(), first.Get());
    EXPECT_TRUE(out[1].IsEmpty());
    EXPECT_EQ(first->GetCountWord(), 14u);

    ViewportItem leaf;
    leaf.GetChildren(out);
    EXPECT_EQ(out.Count(), 0u);
    EXPECT_EQ(first->GetCountWord(), 10u);
}

TEST(ViewportItemTest, DragMovesAlongTheViewAxes)
{
    struct Case {
        float x, y, startX, startY;
        float vector[3];
    };
    // View axes: x to the world's y, y to the world's z.
    const Frame view{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}, FrameMode::Orthonormal};
    const Case cases[] = {
        {10, 20, 10, 20, {0, 0, 0}},
        {110, 20, 10, 20, {0, 1, 0}},
        {10, -30, 10, 20, {0, 0, -0.5f}},
        {12, 24, 10, 20, {0, 0.02f, 0.04f}},
    };
    for (const Case& c : cases) {
        CountingItem item;
        EXPECT_TRUE(item.OnDrag(view, c.x, c.y, c.startX, c.startY));
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(item.dragged[i], c.vector[i]);
    }
    ViewportItem base;
    EXPECT_FALSE(base.OnDrag(view, 1, 1, 0, 0));
}

TEST(ViewportItemTest, LinkedObjectIsTheModelsMotion)
{
    ModelItem item;
    EXPECT_TRUE(item.HasLinkedObject());
    ObjectRef motion;
    motion.InitNew(new PositionModifier());
    EXPECT_TRUE(item.SetLinkedObject(motion));
    EXPECT_EQ(item.model.MotionSlot().Get(), motion.Get());
    EXPECT_EQ(motion->GetCountWord(), 10u);
    EXPECT_TRUE(item.SetLinkedObject(item.model.MotionSlot()));
    EXPECT_EQ(motion->GetCountWord(), 10u);
    EXPECT_TRUE(item.ClearLinkedObject());
    EXPECT_TRUE(item.model.MotionSlot().IsEmpty());
    EXPECT_EQ(motion->GetCountWord(), 6u);
    EXPECT_TRUE(item.ClearLinkedObject());
}

TEST(ViewportItemTest, MotionKeysOnAnEmptySlotLeaveANullMotion)
{
    ModelItem item;
    EXPECT_FALSE(item.SetMotionKey(1, 0.5f, Frame::Identity));
    ASSERT_FALSE(item.model.MotionSlot().IsEmpty());
    EXPECT_EQ(item.model.MotionSlot()->GetCountWord(), 6u);
    EXPECT_TRUE(item.model.MotionSlot()->GetClassName() == "Null Position Modifier");

    ModelItem moved;
    EXPECT_FALSE(moved.MoveMotionKey(1, 2, 0.5f));
    EXPECT_FALSE(moved.model.MotionSlot().IsEmpty());

    // Nothing to remove from an empty slot, or from a null motion.
    ModelItem empty;
    EXPECT_FALSE(empty.RemoveMotionKey(1));
    EXPECT_FALSE(empty.RemoveAllMotionKeys());
    EXPECT_TRUE(empty.model.MotionSlot().IsEmpty());
    EXPECT_FALSE(item.RemoveMotionKey(1));
}

TEST(ViewportItemTest, RemovingTheLastKeyClearsTheMotion)
{
    ModelItem item;
    auto* motion = new KeyedMotion();
    item.model.MotionSlot().InitNew(motion);
    EXPECT_TRUE(item.SetMotionKey(1, 0.0f, Frame::Identity));
    EXPECT_TRUE(item.SetMotionKey(2, 1.0f, Frame::Identity));
    EXPECT_TRUE(item.RemoveMotionKey(1));
    EXPECT_EQ(item.model.MotionSlot().Get(), motion);
    EXPECT_TRUE(item.RemoveMotionKey(2));
    EXPECT_TRUE(item.model.MotionSlot().IsEmpty());

    item.model.MotionSlot().InitNew(new KeyedMotion());
    EXPECT_TRUE(item.SetMotionKey(1, 0.0f, Frame::Identity));
    EXPECT_TRUE(item.RemoveAllMotionKeys());
    EXPECT_TRUE(item.model.MotionSlot().IsEmpty());
}

class LabelledValue : public ValueModifier {
public:
    explicit LabelledValue(const char* label) { SetName(String(label)); }
};

TEST(ViewportItemTest, NamedObjectsGoToTheSlotOfTheirLabel)
{
    CameraGlyph glyph;
    EXPECT_TRUE(glyph.HasNamedObjectSlot(String("Focus Distance")));
    EXPECT_FALSE(glyph.HasNamedObjectSlot(String("Depth of Field")));

    ObjectRef focus;
    focus.InitNew(new LabelledValue("Focus Distance"));
    EXPECT_TRUE(glyph.SetNamedObject(focus));
    EXPECT_EQ(glyph.camera.FocusDistanceModifierSlot().Get(), focus.Get());
    EXPECT_EQ(focus->GetCountWord(), 10u);

    ObjectRef other;
    other.InitNew(new LabelledValue("Zoom"));
    EXPECT_FALSE(glyph.SetNamedObject(other));
    EXPECT_EQ(other->GetCountWord(), 6u);
    // A null reference reads the null value modifier's empty label.
    EXPECT_FALSE(glyph.SetNamedObject(ObjectRef()));

    EXPECT_FALSE(glyph.ClearNamedObject(String("Zoom")));
    EXPECT_TRUE(glyph.ClearNamedObject(String("Focus Distance")));
    EXPECT_TRUE(glyph.camera.FocusDistanceModifierSlot().IsEmpty());
    EXPECT_EQ(focus->GetCountWord(), 6u);
}

struct HookCall {
    int32_t value = 0;
    ViewportItem* item = nullptr;
    void* context = nullptr;
};

uint8_t RecordHook(int32_t value, ViewportItem* item, void* context)
{
    auto* call = static_cast<HookCall*>(context);
    call->value = value;
    call->item = item;
    call->context = context;
    return value > 0 ? 2 : 0;
}

TEST(ViewportItemTest, ItemHook)
{
    ViewportItem item;
    EXPECT_FALSE(item.CallItemHook(5));
    HookCall call;
    ViewportItem::SetItemHook(&RecordHook, &call);
    EXPECT_TRUE(item.CallItemHook(5));
    EXPECT_EQ(call.value, 5);
    EXPECT_EQ(call.item, &item);
    EXPECT_EQ(call.context, &call);
    EXPECT_FALSE(item.CallItemHook(-1));
    ViewportItem::SetItemHook(nullptr, nullptr);
    EXPECT_FALSE(item.CallItemHook(5));
}

TEST(GlControlTest, StartValuesAndNames)
{
    GlControl control;
    EXPECT_EQ(control.GetKind(), GlControl::RegisteredKind());
    EXPECT_TRUE(control.GetClassName() == "GL Control");
    EXPECT_EQ(control.align, 3);
    EXPECT_EQ(control.textAlign, 3);
    EXPECT_EQ(control.size[0], -1.0f);
    EXPECT_EQ(control.pickFrame, -1);
    EXPECT_TRUE(control.AcceptsHover());
    EXPECT_TRUE(control.ShowsHover());
    EXPECT_FALSE(control.IsMovable());
    EXPECT_FALSE(control.TracksDrag());
    EXPECT_TRUE(control.IsHandled());

    EXPECT_TRUE(control.SetDescription(String("Zoom in")));
    EXPECT_TRUE(control.GetDescription() == "Zoom in");
    control.SetText(String("+"));
    EXPECT_TRUE(control.GetText() == "+");
    control.SetMovable(1);
    control.SetAutohover(0);
    control.dock = 2;
    control.Reset(9);
    EXPECT_EQ(control.event, 9);
    EXPECT_EQ(control.dock, 0);
    EXPECT_FALSE(control.IsMovable());
    EXPECT_TRUE(control.AcceptsHover());
    EXPECT_TRUE(control.GetText().IsEmpty());
    EXPECT_TRUE(control.GetDescription().IsEmpty());
}

TEST(GlControlTest, KindIsTheRegisteredNumber)
{
    const ObjectKind before = GlControl::RegisteredKind();
    GlControl control;
    GlControl::RegisterKind(40);
    EXPECT_EQ(control.GetKind(), 40);
    EXPECT_TRUE(control.GetClassName() == "GL Control");
    GlControl::RegisterKind(before);
}

TEST(GlControlTest, DestructionReleasesActionTargets)
{
    ObjectRef target;
    target.InitNew(new GlControl());
    {
        ObjectRef control;
        control.InitNew(new GlControl());
        auto& c = static_cast<GlControl&>(*control);
        GlControlAction action;
        action.target = target;
        c.Actions().Append(action);
        int calls = 0;
        c.Callback() = [&calls](GlControl&, int32_t) { ++calls; };
        EXPECT_EQ(target->GetCountWord(), 14u);
    }
    EXPECT_EQ(target->GetCountWord(), 6u);
}

class CountedRecord : public PlainRefCounted {};

TEST(ControlBindingTest, DestructionReleasesWhatItHolds)
{
    ObjectRef control;
    control.InitNew(new GlControl());
    Ref<PlainRefCounted> callback;
    callback.InitNew(new CountedRecord());
    {
        Ref<ControlBinding> binding;
        binding.InitNew(new ControlBinding());
        binding->control = control;
        binding->actionCallback = callback;
        binding->second.InitNew(new CountedRecord());
        ControlBinding other;
        binding->linked.Append(&other);
        EXPECT_EQ(control->GetCountWord(), 10u);
        EXPECT_EQ(callback->GetCountWord(), 10u);
    }
    EXPECT_EQ(control->GetCountWord(), 6u);
    EXPECT_EQ(callback->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
