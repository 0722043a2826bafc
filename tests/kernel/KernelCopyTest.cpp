#include <gtest/gtest.h>

#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/RayTracer.h"
#include "scene/Scene.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

ObjectRef NewObject(Object* object)
{
    ObjectRef reference;
    reference.InitNew(object);
    return reference;
}

uint32_t References(const ObjectRef& object)
{
    return object->GetCountWord() >> 2;
}

TEST(KernelCopyTest, CopyOfAFreshKernelIsEmpty)
{
    Kernel source;
    Kernel copy(source);
    EXPECT_EQ(copy.GetCountWord(), 0u);
    for (uint32_t list = 0; list < KernelModuleListCount; ++list) {
        const auto id = KernelModuleList(list);
        EXPECT_EQ(copy.GetModuleList(id).Count(), 0u);
        EXPECT_EQ(copy.GetModuleList(id).Items(), nullptr);
        EXPECT_FALSE(copy.GetActiveModule(id));
    }
    EXPECT_EQ(copy.GetExrConfiguration().channelBits[15], 32);
    EXPECT_EQ(copy.GetMipMapping(), 1);
}

TEST(KernelCopyTest, CopySharesObjectsAndOwnsItsLists)
{
    Kernel source(MakeRef<ModuleRegistry>(), MakeRef<LogStream>());
    source.SetName(String("main"));
    const ObjectRef engine = NewObject(new RayTracer());
    source.AddRayTracer(engine);  // listed and active
    const ObjectRef scene = NewObject(new Scene());
    source.PushScene(scene);
    const BitmapEntryRef bitmap = MakeRef<BitmapEntry>();
    source.GetBitmapList().AppendEntry(bitmap);
    source.SetMipMapping(0);
    source.GetExrConfiguration().channelBits[0] = 32;
    source.GetExrConfiguration().SetName(String("exr"));

    {
        Kernel copy(source);
        EXPECT_EQ(References(engine), 1u + 2 + 2);
        EXPECT_EQ(References(scene), 1u + 2 + 2);
        EXPECT_EQ(bitmap->GetCountWord() >> 2, 1u + 2);
        EXPECT_EQ(copy.PeekLogStream(), source.PeekLogStream());
        EXPECT_EQ(&copy.GetModuleRegistry(), &source.GetModuleRegistry());
        EXPECT_EQ(copy.GetModuleRegistry().GetCountWord(), 6u + 4);
        EXPECT_EQ(std::string(copy.GetLabel().GetText()), "main");
        EXPECT_EQ(copy.GetMipMapping(), 0);
        EXPECT_EQ(copy.GetBitmapList().changeCounter, source.GetBitmapList().changeCounter);
        EXPECT_EQ(copy.GetExrConfiguration().channelBits[0], 32);
        EXPECT_EQ(std::string(copy.GetExrConfiguration().GetLabel().GetText()), "exr");
        EXPECT_EQ(copy.GetModuleList(ListRayTracers).Capacity(), source.GetModuleList(ListRayTracers).Count());

        // Lists belong to one kernel; shared objects are seen by both.
        copy.RemoveScene(0);
        EXPECT_EQ(source.GetModuleList(ListScenes).Count(), 1u);
        EXPECT_EQ(source.GetActiveModule(ListScenes), scene);
        copy.GetModuleList(ListRayTracers)[0]->SetName(String("renamed"));
        EXPECT_EQ(std::string(source.GetActiveModule(ListRayTracers)->GetLabel().GetText()), "renamed");
    }
    EXPECT_EQ(References(engine), 3u);
    EXPECT_EQ(References(scene), 3u);
    EXPECT_EQ(bitmap->GetCountWord() >> 2, 2u);
    EXPECT_EQ(source.GetModuleRegistry().GetCountWord(), 6u);
}

TEST(KernelCopyTest, AssignmentTakesTheSourceMembers)
{
    Kernel source;
    source.AddRayTracer(NewObject(new RayTracer()));
    source.PushScene(NewObject(new Scene()));
    source.SetMipMapping(0);
    source.GetExrConfiguration().forceRgb = 1;

    Kernel target;
    const ObjectRef old = NewObject(new RayTracer());
    target.AddRayTracer(old);
    target = source;
    EXPECT_EQ(target.GetRevisionCounter(), 1u);
    EXPECT_EQ(References(old), 1u);
    EXPECT_EQ(target.GetModuleList(ListRayTracers).Count(), 1u);
    EXPECT_EQ(target.GetModuleList(ListRayTracers)[0], source.GetModuleList(ListRayTracers)[0]);
    EXPECT_EQ(target.GetActiveModule(ListRayTracers), source.GetActiveModule(ListRayTracers));
    EXPECT_EQ(target.GetActiveModule(ListScenes), source.GetActiveModule(ListScenes));
    EXPECT_EQ(target.GetMipMapping(), 0);
    EXPECT_EQ(target.GetExrConfiguration().forceRgb, 1);
    target.GetModuleList(ListRayTracers).SetCount(0);
    EXPECT_EQ(source.GetModuleList(ListRayTracers).Count(), 1u);
}

// Removing a range of references (ObjectRefArray::RemoveRange).
struct RemoveRangeCase {
    uint32_t start;
    uint32_t count;
    uint32_t spare;
    uint32_t remaining;
    uint32_t capacity;
};
void PrintTo(const RemoveRangeCase& c, std::ostream* os) { *os << CaseText("start", c.start, "count", c.count, "spare", c.spare); }

class RemoveRangeTest : public testing::TestWithParam<RemoveRangeCase> {};

TEST_P(RemoveRangeTest, RemovedReferencesAreReleasedOnce)
{
    const RemoveRangeCase c = GetParam();
    ObjectRef objects[4];
    ObjectRefArray list;
    for (ObjectRef& object : objects) {
        object = NewObject(new Object());
        list.Append(object, 0);
    }
    list.RemoveAt(c.start, c.count, c.spare);
    EXPECT_EQ(list.Count(), c.remaining);
    EXPECT_EQ(list.Capacity(), c.capacity);
    list.Destroy();
    for (const ObjectRef& object : objects) {
        EXPECT_EQ(References(object), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveRangeTest,
                         testing::Values(RemoveRangeCase{1, 2, ObjectRefArray::kNone, 2, 4},
                                         RemoveRangeCase{1, 2, 0, 2, 2}, RemoveRangeCase{0, 4, 3, 0, 3},
                                         RemoveRangeCase{2, 0, 7, 4, 4}));

TEST(RemoveRangeTest, InPlaceRemovalKeepsTheMovedReferenceInItsOldSlot)
{
    ObjectRef a = NewObject(new Object()), b = NewObject(new Object()), c = NewObject(new Object()),
              d = NewObject(new Object());
    ObjectRefArray list;
    for (const ObjectRef* object : {&a, &b, &c, &d}) {
        list.Append(*object, 0);
    }
    list.RemoveAt(1, 2);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], d);
    EXPECT_EQ(References(b), 1u);  // overwritten by D
    EXPECT_EQ(References(c), 2u);  // its slot lies beyond the count and is not overwritten
    EXPECT_EQ(References(d), 3u);  // its new slot and its old one
    list.Destroy();
    EXPECT_EQ(References(c), 1u);
    EXPECT_EQ(References(d), 1u);
}

TEST(RemoveRangeTest, SwapStorageExchangesWholeStoragesWithoutCounting)
{
    const ObjectRef x = NewObject(new Object());
    ObjectRefArray a, b;
    a.Append(x, 0);
    b.Reserve(5);
    b.Append(x);
    b.Append(x);
    const ObjectRef* aItems = a.Items();
    const ObjectRef* bItems = b.Items();
    a.SwapStorage(b);
    EXPECT_EQ(a.Items(), bItems);
    EXPECT_EQ(b.Items(), aItems);
    EXPECT_EQ(a.Capacity(), 5u);
    EXPECT_EQ(b.Capacity(), 1u);
    EXPECT_EQ(a.Count(), 1u);  // counts are the caller's to exchange
    EXPECT_EQ(b.Count(), 2u);
    EXPECT_EQ(References(x), 4u);
    b.SetCount(1);
    a.SetCount(2);
}

}  // namespace
}  // namespace mireo
