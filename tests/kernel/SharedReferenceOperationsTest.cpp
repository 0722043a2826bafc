#include <gtest/gtest.h>

#include "kernel/SlotInitializers.h"
#include "core/object/Object.h"

namespace mireo {
namespace {

ObjectRef NewObject()
{
    return MakeRef<Object>();
}

TEST(SlotInitializersTest, FillOnlyEmptySlots)
{
    struct Case {
        void (*ensure)(ObjectRef&);
        ObjectKind kind;
    };
    for (const Case& c : {Case{&EnsureLight, KindLight}, Case{&EnsureObjectA, KindDirectLightEstimator},
                          Case{&EnsureObjectB, KindIrradianceEstimator}}) {
        ObjectRef slot;
        c.ensure(slot);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->GetKind(), c.kind);
        EXPECT_EQ(slot->GetCountWord(), 6u);
        EXPECT_TRUE(slot->IsEnabled());
        EXPECT_TRUE(slot->GetLabel().IsEmpty());

        Object* held = slot.Get();
        ObjectRef extra = slot;
        c.ensure(slot);
        EXPECT_EQ(slot.Get(), held);
        EXPECT_EQ(held->GetCountWord(), 10u);
    }
}

TEST(ReferenceListTest, AppendGrowsByTheOldCount)
{
    ObjectRefArray list;
    ASSERT_TRUE(list.Reserve(4));
    ObjectRef items[5];
    for (ObjectRef& item : items) {
        item = NewObject();
        ASSERT_TRUE(list.Append(item));
    }
    EXPECT_EQ(list.Capacity(), 9u);
    EXPECT_EQ(list.Count(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i], items[i]);
        EXPECT_EQ(items[i]->GetCountWord(), 10u);
    }
}

TEST(ReferenceListTest, AssignUsedTakesExactlyTheUsedEntries)
{
    ObjectRefArray source;
    ASSERT_TRUE(source.Reserve(8));
    for (int i = 0; i < 3; ++i) {
        source.Append(NewObject());
    }
    ObjectRefArray target;
    ASSERT_TRUE(target.Reserve(5));
    ObjectRef old = NewObject();
    target.Append(old);

    target.CopyLiveFrom(source);
    EXPECT_EQ(target.Capacity(), 3u);
    EXPECT_EQ(target.Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target[i], source[i]);
        EXPECT_EQ(source[i]->GetCountWord(), 10u);
    }
    EXPECT_EQ(old->GetCountWord(), 6u);
}

TEST(ReferenceListTest, DestroyReleasesOwnedStorageOnly)
{
    ObjectRef held = NewObject();
    ObjectRef borrowedSlots[2] = {held, held};
    ObjectRefArray view = ObjectRefArray::View(borrowedSlots, 2);
    view.Destroy();
    EXPECT_EQ(held->GetCountWord(), 14u);

    ObjectRefArray owned;
    owned.Append(held);
    owned.Destroy();
    EXPECT_EQ(held->GetCountWord(), 14u);
    EXPECT_EQ(owned.Capacity(), 0u);
}

TEST(CaseSensitiveEqualityTest, ComparesBytesAndLength)
{
    EXPECT_TRUE(String("Plane").EqualsCaseSensitive(String("Plane")));
    EXPECT_FALSE(String("Plane").EqualsCaseSensitive(String("plane")));
    EXPECT_TRUE(String().EqualsCaseSensitive(String("")));
    EXPECT_FALSE(String().EqualsCaseSensitive(String("a")));
}

}  // namespace
}  // namespace mireo
