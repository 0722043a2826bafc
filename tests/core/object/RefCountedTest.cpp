#include "core/object/RefCounted.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"

namespace mireo {
namespace {

class Counted : public RefCounted {
public:
    explicit Counted(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Counted() override
    {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }

private:
    int* destroyed_;
};

class PlainCounted : public PlainRefCounted {
public:
    explicit PlainCounted(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~PlainCounted() override
    {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }

private:
    int* destroyed_;
};

class DerivedObject : public Object {
public:
    ObjectKind GetKind() const override { return KindLight; }
};

// The same protocol holds for both counting disciplines.
template <class T>
class CountingTest : public ::testing::Test {};

using CountedTypes = ::testing::Types<Counted, PlainCounted>;
TYPED_TEST_SUITE(CountingTest, CountedTypes);

TYPED_TEST(CountingTest, HeapObjectLivesUntilItsLastRelease)
{
    int destroyed = 0;
    Ref<TypeParam> first;
    first.InitNew(new TypeParam(&destroyed));
    EXPECT_EQ(first->GetCountWord(), 6u);
    {
        Ref<TypeParam> second(first);
        EXPECT_EQ(first->GetCountWord(), 10u);
        first.Release();
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(second->GetCountWord(), 6u);
    }
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(CountingTest, ObjectsThatAreNotHeapOwnedSurviveReleases)
{
    int destroyed = 0;
    TypeParam member(&destroyed);
    for (int round = 0; round < 3; ++round) {
        Ref<TypeParam> a(&member);
        Ref<TypeParam> b(a);
        EXPECT_EQ(member.GetCountWord(), 8u);
    }
    EXPECT_EQ(member.GetCountWord(), 0u);
    EXPECT_EQ(destroyed, 0);
}

TYPED_TEST(CountingTest, AssigningTheSameTargetKeepsItAlive)
{
    int destroyed = 0;
    Ref<TypeParam> a;
    a.InitNew(new TypeParam(&destroyed));
    Ref<TypeParam>& alias = a;
    a = alias;
    a.Assign(a.Get());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a->GetCountWord(), 6u);
    a = std::move(alias);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a->GetCountWord(), 6u);
}

TYPED_TEST(CountingTest, ResetNewReleasesThePreviousTarget)
{
    int destroyed = 0;
    Ref<TypeParam> a;
    a.InitNew(new TypeParam(&destroyed));
    TypeParam* second = new TypeParam(&destroyed);
    a.ResetNew(second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(a.Get(), second);
    EXPECT_EQ(second->GetCountWord(), 6u);
    a = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TYPED_TEST(CountingTest, MovesTransferTheReference)
{
    int destroyed = 0;
    Ref<TypeParam> a = MakeRef<TypeParam>(&destroyed);
    EXPECT_EQ(a->GetCountWord(), 6u);
    Ref<TypeParam> b(std::move(a));
    EXPECT_TRUE(a.IsEmpty());
    Ref<TypeParam> c = MakeRef<TypeParam>(&destroyed);
    c = std::move(b);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c->GetCountWord(), 6u);
    c.Release();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefCountedTest, CopiesAreUnreferencedAndDuplicateIsNullByDefault)
{
    Counted original;
    Ref<Counted> held(&original);
    Counted copy(original);
    EXPECT_EQ(copy.GetCountWord(), 0u);
    EXPECT_EQ(original.Duplicate(), nullptr);
    PlainCounted plain;
    EXPECT_EQ(plain.Duplicate(), nullptr);
}

TEST(RefCountedTest, ReleaseObjectOfABarePointer)
{
    int destroyed = 0;
    Counted* object = new Counted(&destroyed);
    object->SetCountWord(RefCounted::kFirstReference);
    RefCounted::ReleaseObject(nullptr);
    RefCounted::ReleaseObject(object);
    EXPECT_EQ(destroyed, 1);

    PlainCounted* plain = new PlainCounted(&destroyed);
    plain->SetCountWord(PlainRefCounted::kFirstReference);
    PlainRefCounted::ReleaseNonAtomic(plain);
    EXPECT_EQ(destroyed, 2);
}

TEST(RefCountedTest, ReferencesFromManyThreads)
{
    int destroyed = 0;
    Ref<Counted> shared = MakeRef<Counted>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                Ref<Counted> copy(shared);
                Ref<Counted> another;
                another = copy;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(shared->GetCountWord(), 6u);
    shared.Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedTest, DerivedReferencesConvertToObjectReferences)
{
    Ref<DerivedObject> light = MakeRef<DerivedObject>();
    ObjectRef object = light;
    EXPECT_EQ(object->GetKind(), KindLight);
    EXPECT_EQ(light->GetCountWord(), 10u);
    EXPECT_TRUE(object == light.Get());
}

TEST(RefCountedTest, ObjectRefArrayHoldsOneReferencePerElement)
{
    ObjectRef object = MakeRef<Object>();
    {
        ObjectRefArray array;
        array.Append(object);
        array.Append(object);
        array.Append(ObjectRef());
        EXPECT_EQ(object->GetCountWord(), 14u);
        ObjectRefArray copy(array);
        EXPECT_EQ(object->GetCountWord(), 22u);
        EXPECT_EQ(copy.Find(ObjectRef()), 2u);
    }
    EXPECT_EQ(object->GetCountWord(), 6u);
}

TEST(RefCountedTest, SharedDefaultsAreNeverDestroyed)
{
    EXPECT_EQ(SharedNullObject.GetCountWord(), 0u);
    EXPECT_TRUE(SharedEmptyChildSlot.IsEmpty());
    {
        ObjectRef a(&SharedNullObject);
        ObjectRef b(a);
        EXPECT_EQ(SharedNullObject.GetCountWord(), 8u);
    }
    EXPECT_EQ(SharedNullObject.GetCountWord(), 0u);
    EXPECT_EQ(SharedNullObject.GetKind(), KindObject);
    EXPECT_TRUE(SharedNullObject.GetName() == "Object");
}

}  // namespace
}  // namespace mireo
