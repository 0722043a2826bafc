#include "core/foundation/Array.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mireo {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

StringArray Make(std::initializer_list<const char*> texts, uint32_t extraRoom = 0) {
    StringArray a;
    a.Reserve(uint32_t(texts.size()) + extraRoom);
    a.SetCount(uint32_t(texts.size()));
    uint32_t i = 0;
    for (const char* t : texts) a[i++] = String(t);
    return a;
}

std::vector<std::string> Live(const StringArray& a) {
    std::vector<std::string> out;
    for (const String& s : a) out.emplace_back(s.GetText());
    return out;
}

using Texts = std::vector<std::string>;

TEST(Array, AppendDoublesTheRoom) {
    StringArray a;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(a.Append(String("x")));
        capacities.push_back(a.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 3, 3, 7, 7, 7, 7, 15}));
    EXPECT_EQ(a.Count(), 8u);
    EXPECT_FALSE(a.IsBorrowed());
}

TEST(Array, NewSlotsAreDefault) {
    StringArray a;
    a.Reserve(3);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.Capacity(), 3u);
    EXPECT_EQ(a.Items()[2].Data(), nullptr);
    a.Grow(2);  // with room the slots keep their state
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_TRUE(a[1].IsEmpty());
}

TEST(Array, InsertWithRoom) {
    StringArray a = Make({"A", "B", "C"}, 2);
    const String x("x"), y("y");
    String source[] = {x, y};
    EXPECT_TRUE(a.InsertAt(1, 2, source));
    EXPECT_EQ(Live(a), (Texts{"A", "x", "y", "B", "C"}));
    EXPECT_EQ(a.Capacity(), 5u);

    StringArray b = Make({"A", "B", "C"}, 2);
    EXPECT_TRUE(b.InsertAt(1, 2, nullptr));
    EXPECT_EQ(Live(b), (Texts{"A", "B", "C", "B", "C"}));
}

TEST(Array, InsertFromItself) {
    StringArray withRoom = Make({"A", "B", "C"}, 2);
    EXPECT_TRUE(withRoom.InsertAt(1, 2, withRoom.Items()));
    EXPECT_EQ(Live(withRoom), (Texts{"A", "A", "B", "B", "C"}));

    StringArray full = Make({"A", "B", "C"});
    EXPECT_TRUE(full.InsertAt(1, 2, full.Items()));
    EXPECT_EQ(Live(full), (Texts{"A", "A", "B", "B", "C"}));
    EXPECT_EQ(full.Capacity(), 8u);  // 3 + 2 + 3
}

TEST(Array, InsertRejectsBadArguments) {
    StringArray a = Make({"A"});
    EXPECT_TRUE(a.InsertAt(0, 0, nullptr));
    EXPECT_FALSE(a.InsertAt(5, 1, nullptr));
    EXPECT_FALSE(a.InsertAt(0, 0x80000000u, nullptr));
    EXPECT_EQ(Live(a), (Texts{"A"}));
}

TEST(Array, AppendOwnElementWhileGrowing) {
    StringArray a = Make({"first"});
    EXPECT_TRUE(a.Append(a[0]));
    EXPECT_TRUE(a.Append(a[1]));
    EXPECT_EQ(Live(a), (Texts{"first", "first", "first"}));
}

TEST(Array, RemoveInPlaceKeepsTheSlot) {
    Array<std::shared_ptr<int>> a;
    auto A = std::make_shared<int>(1), B = std::make_shared<int>(2), C = std::make_shared<int>(3);
    a.Append(A);
    a.Append(B);
    a.Append(C);
    a.RemoveAt(1, 1);
    ASSERT_EQ(a.Count(), 2u);
    EXPECT_EQ(a[0], A);
    EXPECT_EQ(a[1], C);
    EXPECT_EQ(a.Items()[2], C);  // still held
    EXPECT_EQ(C.use_count(), 3);
    EXPECT_EQ(B.use_count(), 1);
    a.Destroy();
    EXPECT_EQ(C.use_count(), 1);
}

TEST(Array, RemoveWithHintReallocates) {
    StringArray a = Make({"A", "B", "C"}, 1);
    a.RemoveAt(0, 1, 0);
    EXPECT_EQ(a.Capacity(), 2u);
    EXPECT_EQ(Live(a), (Texts{"B", "C"}));
    a.RemoveAt(0, 1, 3);
    EXPECT_EQ(a.Capacity(), 4u);
    EXPECT_EQ(Live(a), (Texts{"C"}));
    a.RemoveAt(0, 1, 0);
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_EQ(a.Items(), nullptr);
}

TEST(Array, RemoveClampsToTheLiveRange) {
    StringArray a = Make({"A", "B", "C"});
    a.RemoveAt(5, 1);
    a.RemoveAt(1, 99);
    EXPECT_EQ(Live(a), (Texts{"A"}));
    a.RemoveAt(0, 0, 0);
    EXPECT_EQ(a.Capacity(), 3u);
}

TEST(Array, CopyOwnedAllocatesExactCount) {
    StringArray a = Make({"A", "B"}, 5);
    StringArray b(a);
    EXPECT_EQ(b.Capacity(), 2u);
    EXPECT_NE(b.Items(), a.Items());
    EXPECT_EQ(Live(b), (Texts{"A", "B"}));
    b = b;
    EXPECT_EQ(Live(b), (Texts{"A", "B"}));
    StringArray c;
    c.CopyLiveFrom(a);
    EXPECT_EQ(c.Capacity(), 2u);
    EXPECT_EQ(Live(c), (Texts{"A", "B"}));
}

TEST(Array, CopyOfBorrowedShares) {
    StringArray owner = Make({"A", "B", "C"}, 2);
    StringArray view = StringArray::View(owner.Items(), 2);
    EXPECT_TRUE(view.IsBorrowed());
    StringArray copy;
    copy = view;
    EXPECT_TRUE(copy.IsBorrowed());
    EXPECT_EQ(copy.Items(), owner.Items());
    EXPECT_EQ(copy.CapacityWord(), 2u * 2 + 1);
    copy.Destroy();  // frees nothing
    EXPECT_EQ(owner[1], "B");
}

TEST(Array, BorrowedStorageIsWrittenInPlace) {
    String slots[3];
    StringArray view = StringArray::View(slots, 3);
    view.SetCount(1);
    EXPECT_TRUE(view.Append(String("b")));
    EXPECT_EQ(slots[1], "b");
    EXPECT_TRUE(view.Append(String("c")));
    EXPECT_FALSE(view.Append(String("d")));  // fixed room
    EXPECT_EQ(view.Count(), 3u);
    view.RemoveAt(0, 1, 0);  // shrink within the borrowed block: compacts in place
    EXPECT_EQ(view.Items(), slots);
    EXPECT_EQ(view.Capacity(), 3u);
    EXPECT_EQ(slots[0], "b");
    EXPECT_EQ(slots[1], "c");
}

TEST(Array, AssignStorageCopiesEverySlot) {
    StringArray a = Make({"A", "B"}, 1);
    StringArray b;
    b.AssignStorage(a);
    EXPECT_EQ(b.Capacity(), 3u);
    EXPECT_EQ(b.Count(), 0u);
    b.SetCount(2);
    EXPECT_EQ(Live(b), (Texts{"A", "B"}));
    const char* block = b[0].Data();
    StringArray c = Make({"X", "Y", "Z"});
    b.AssignStorage(c);  // same capacity: in place
    EXPECT_EQ(b[0].Data(), block);
    EXPECT_EQ(b.Items()[2], "Z");
}

TEST(Array, FindAndContains) {
    StringArray a = Make({"a", "b", "a"});
    EXPECT_EQ(a.Find(String("a")), 0u);
    EXPECT_EQ(a.Find(String("a"), 0), 2u);
    EXPECT_EQ(a.Find(String("A")), kNone);
    int tested = 0;
    EXPECT_EQ(a.Find([&](const String&) { ++tested; return true; }, a.Count() - 1), kNone);
    EXPECT_EQ(tested, 0);
    EXPECT_TRUE(a.Contains(String("b")));
    EXPECT_FALSE(a.Contains(String("c")));
}

TEST(Array, PlainElements) {
    IntArray a;
    for (int i = 0; i < 5; ++i) a.Append(i * 10);
    a.InsertAt(0, 2, a.Items() + 3);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{30, 40, 0, 10, 20, 30, 40}));
    a.RemoveAt(1, 3, 0);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{30, 20, 30, 40}));
    a.Resize(6, 2);
    EXPECT_EQ(a.Capacity(), 6u);
    EXPECT_EQ(a[1], 20);
    a.Resize(1, 5);
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_EQ(a[0], 30);

    UIntArray u;
    uint32_t* block = UIntArray::NewStorage(4);
    u.Adopt(4, block, false);
    u.SetCount(9);
    EXPECT_EQ(u.Count(), 4u);

    PointerArray p;
    p.Append(&a);
    EXPECT_TRUE(p.Contains(&a));
}

struct Record {
    int value = 7;
};

}  // namespace

template <>
struct ArrayElementTraits<Record> {
    static constexpr bool constructSlots = false;
};

namespace {

TEST(Array, ElementTypesOptIntoUninitialisedSlots) {
    static_assert(!Array<Record>::kConstructSlots);
    static_assert(Array<String>::kConstructSlots);
    Array<Record> a;
    a.Append(Record{3});
    EXPECT_EQ(a[0].value, 3);
}

TEST(Array, MoveTransfersStorage) {
    StringArray a = Make({"A"});
    const String* items = a.Items();
    StringArray b(std::move(a));
    EXPECT_EQ(b.Items(), items);
    EXPECT_EQ(a.Count(), 0u);
    StringArray c = Make({"Z", "Z"});
    c = std::move(b);
    EXPECT_EQ(Live(c), (Texts{"A"}));
}

}  // namespace
}  // namespace mireo
