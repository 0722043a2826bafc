#include <gtest/gtest.h>

#include <string>

#include "Interface/MireoStudio/CoordinateField.h"
#include "Interface/MireoStudio/PositionCoordinatesItem.h"
#include "Interface/MireoStudio/SpinButton.h"
#include "Interface/MireoStudio/ViewportController.h"
#include "Interface/MireoStudio/CoordinateEdit.h"
#include "scene/EditRecord.h"
#include "core/object/Object.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

ObjectRef NewObject()
{
    ObjectRef object;
    object.InitNew(new Object());
    return object;
}

uint32_t Holders(const ObjectRef& object) { return object->GetCountWord() >> 2; }

// An item with a transform of its own.
class PlacedItem : public ViewportItem {
public:
    Frame& GetTransform(Frame& out) const override { return out = frame; }
    Frame frame = Frame::Identity;
};

TEST(EditRecord, DefaultRecordIsEmptyWithTheIdentityFrame)
{
    EditRecord record;
    EXPECT_EQ(record.kind, 0u);
    EXPECT_EQ(record.frame.mode, FrameMode::Orthonormal);
    EXPECT_EQ(record.frame.axisZ[2], 1.0f);
    EXPECT_FALSE(record.item || record.object || record.backup);
    EXPECT_EQ(record.objects.Capacity(), 0u);
    EXPECT_TRUE(record.text.IsEmpty());
}

TEST(EditRecordArray, AppendsDoubleTheListAndInsertsGrowByTheAmountGiven)
{
    EditRecordArray list;
    EditRecordArray redo;
    EditRecord record;
    const uint32_t capacities[] = {1, 3, 3, 7, 7, 7, 7, 15};
    for (uint32_t i = 0; i < 8; ++i) {
        record.stateValue = int32_t(i);
        PushEdit(list, redo, record);
        EXPECT_EQ(list.Capacity(), capacities[i]) << i;
    }
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(list[i].stateValue, int32_t(i));
    }
    record.stateValue = 99;
    ASSERT_TRUE(list.InsertAt(2, 8, nullptr, 4));
    EXPECT_EQ(list.Capacity(), 8u + 8u + 4u);
    EXPECT_EQ(list.Count(), 16u);
    EXPECT_EQ(list[1].stateValue, 1);
    EXPECT_EQ(list[10].stateValue, 2);
    EXPECT_TRUE(list.InsertAt(0, 0, &record, 4));
    EXPECT_EQ(list.Count(), 16u);
    // Room left: the tail moves up and the source goes in.
    ASSERT_TRUE(list.InsertAt(0, 1, &record, -1));
    EXPECT_EQ(list.Capacity(), 20u);
    EXPECT_EQ(list[0].stateValue, 99);
    EXPECT_EQ(list[11].stateValue, 2);
}

TEST(EditRecord, CopyKeepsBorrowedStoragesAndCountsReferences)
{
    ObjectRef shared[2] = {NewObject(), NewObject()};
    int32_t indices[3] = {4, 5, 6};
    EditRecord source;
    source.objects = ObjectRefArray::View(shared, 2);
    source.indices = IntArray::View(indices, 3);
    source.object = shared[0];
    source.lights.Append(shared[1]);
    source.text = String("move");
    const uint32_t before = Holders(shared[1]);
    {
        EditRecord copy(source);
        EXPECT_EQ(copy.objects.Items(), shared);
        EXPECT_TRUE(copy.objects.IsBorrowed());
        EXPECT_EQ(copy.indices.Items(), indices);
        EXPECT_NE(copy.lights.Items(), source.lights.Items());
        EXPECT_EQ(copy.lights.Capacity(), 1u);
        EXPECT_EQ(Holders(shared[1]), before + 1);
        EXPECT_EQ(std::string(copy.text.GetText()), "move");
    }
    // The copy freed nothing of the borrowed storages.
    EXPECT_EQ(indices[2], 6);
    EXPECT_TRUE(shared[1]);
    EXPECT_EQ(Holders(shared[1]), before);
}

TEST(EditRecord, AssignTakesTheElementsInUseAtTheirCount)
{
    ObjectRef a = NewObject();
    EditRecord source;
    for (int i = 0; i < 3; ++i) source.objects.Append(a);
    source.objects.SetCount(2);  // the third slot is not in use
    source.kind = 5;
    source.frames.Append(Frame::Identity);

    EditRecord grown;
    grown.objects.Reserve(7);
    grown.Assign(source);
    EXPECT_EQ(grown.objects.Count(), 2u);
    EXPECT_EQ(grown.objects.Capacity(), 2u);
    EXPECT_EQ(grown.kind, 5u);
    EXPECT_EQ(grown.frames.Count(), 1u);

    // A target of that capacity keeps its storage; a borrowed one too.
    ObjectRef* storage = grown.objects.Items();
    grown.Assign(source);
    EXPECT_EQ(grown.objects.Items(), storage);
    ObjectRef window[4];
    EditRecord borrowed;
    borrowed.objects = ObjectRefArray::View(window, 4);
    borrowed.Assign(source);
    EXPECT_EQ(borrowed.objects.Items(), window);
    EXPECT_EQ(borrowed.objects.Count(), 2u);
    EXPECT_EQ(window[1], a);
}

TEST(EditRecord, PushAfterUndoEmptiesTheRedoListButKeepsItsReferences)
{
    ObjectRef object = NewObject();
    EditRecordArray undo;
    EditRecordArray redo;
    EditRecord record;
    record.object = object;
    redo.Append(record);
    redo.Append(record);
    record.object.Release();
    const uint32_t held = Holders(object);
    PushEdit(undo, redo, record);
    EXPECT_EQ(redo.Count(), 0u);
    EXPECT_EQ(undo.Count(), 1u);
    EXPECT_EQ(Holders(object), held);
    EXPECT_EQ(redo[1].object, object);
}

TEST(ReadVector3Value, VectorsAndTextsOfThreeNumbers)
{
    const struct {
        const char* name;
        Variant value;
        float expected[3];
    } cases[] = {
        {"vector", Variant::FromVector(1, 2, 3), {1, 2, 3}},
        {"three numbers", Variant::FromText("1 2 3"), {1, 2, 3}},
        {"two numbers", Variant::FromText("1 2"), {0, 0, 0}},
        {"words", Variant::FromText("a b c"), {0, 0, 0}},
        {"integer", Variant::FromInteger(4), {0, 0, 0}},
        {"rgb", Variant::FromRgb(1, 2, 3), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        float out[3] = {9, 9, 9};
        ReadVector3Value(out, c.value);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out[k], c.expected[k]) << c.name;
        }
    }
}

TEST(CoordinateField, SetValueShowsThreeDecimals)
{
    CoordinateField field;
    field.text = String("123456789012");
    field.cursor = 9;
    field.changed = 1;
    field.SetValue(1.23456f, true);
    EXPECT_EQ(std::string(field.text.GetText()), "1.235");
    EXPECT_EQ(field.cursor, 5u);
    EXPECT_EQ(field.changed, 0);
    // Being edited and not forced: the value is stored, the text stays.
    field.editing = 1;
    field.SetValue(2.0f, false);
    EXPECT_EQ(field.value, 2.0f);
    EXPECT_EQ(std::string(field.text.GetText()), "1.235");
}

TEST(RecordCoordinateEdit, RecordsTheEditedItemsTransformOncePerGesture)
{
    ViewportController controller;
    ViewportController::mainController = &controller;
    ViewportController::pivotMode = 1;
    Ref<PositionCoordinatesItem> panel = MakeRef<PositionCoordinatesItem>();
    EXPECT_EQ(RecordCoordinateEdit(*panel), 0);  // nothing edited: declined

    Ref<PlacedItem> item = MakeRef<PlacedItem>();
    item->frame.origin[0] = 3;
    panel->target = item;
    ASSERT_EQ(RecordCoordinateEdit(*panel), 1);
    ASSERT_TRUE(controller.mainView && controller.mainView->rootItem);
    SceneRootItem& root = *controller.mainView->rootItem;
    ASSERT_EQ(root.undoList.Count(), 1u);
    const EditRecord& record = root.undoList[0];
    EXPECT_EQ(record.kind, 1u);
    EXPECT_EQ(record.item.Get(), item.Get());
    EXPECT_EQ(record.frame.origin[0], 3.0f);
    EXPECT_EQ(record.pivotMode, 1);

    SpinButton::spinState = 1;
    EXPECT_EQ(RecordCoordinateEdit(*panel), 1);
    EXPECT_EQ(root.undoList.Count(), 1u);
    SpinButton::spinState = 0;
    ViewportController::mainController = nullptr;
    ViewportController::pivotMode = 0;
    EXPECT_EQ(RecordCoordinateEdit(*panel), 0);
}

}  // namespace
}  // namespace mireo
