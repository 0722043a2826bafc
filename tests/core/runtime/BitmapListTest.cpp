#include "core/runtime/BitmapList.h"

#include <gtest/gtest.h>

#include <string>

namespace mireo {
namespace {

// A list of entries named by their located paths.
BitmapList ListOf(std::initializer_list<const char*> paths)
{
    BitmapList list;
    for (const char* path : paths) {
        list.AppendEmpty(String(path), String(path));
    }
    return list;
}

TEST(BitmapListTest, AppendsCountChanges)
{
    BitmapList list;
    const Ref<BitmapRGBE> rgbe = MakeRef<BitmapRGBE>();
    EXPECT_EQ(list.AppendRgbeImage(String("a"), String("/a.hdr"), rgbe), 0u);
    EXPECT_EQ(list.AppendEmpty(String("b"), String("/b.png")), 1u);
    EXPECT_EQ(list.changeCounter, 2u);
    const BitmapEntry& entry = list.EntryAt(0);
    EXPECT_EQ(std::string(entry.name.GetText()), "a");
    EXPECT_EQ(std::string(entry.file.GetText()), "/a.hdr");
    EXPECT_EQ(entry.rgbe, rgbe);
    EXPECT_EQ(entry.index, -1);
    EXPECT_EQ(entry.stamp, 0u);
    EXPECT_EQ(rgbe->GetCountWord(), 10u);
}

TEST(BitmapListTest, FindByNameIsExact)
{
    BitmapList list = ListOf({"/maps/Wood.png", "/maps/stone.png", "/maps/Wood.png"});
    EXPECT_EQ(list.FindByName(String("/maps/Wood.png"), false), 0);
    EXPECT_EQ(list.FindByName(String("/maps/Wood.png"), true), 2);
    EXPECT_EQ(list.FindByName(String("/maps/wood.png"), false), -1);
    EXPECT_EQ(list.FindByName(String("/maps/Wood.pn"), false), -1);
    EXPECT_EQ(list.FindByName(String("/maps/Wood.png "), false), -1);
    EXPECT_EQ(list.IndexOfEntry(list.entries[1].Get(), false), 1);
    EXPECT_EQ(list.IndexOfEntry(nullptr, false), -1);
}

TEST(BitmapListTest, FindSharingImageComparesImageObjects)
{
    BitmapList list;
    const Ref<PreviewBitmap> colour = MakeRef<PreviewBitmap>();
    const Ref<BitmapGray8> alpha = MakeRef<BitmapGray8>();
    list.AppendEmpty(String("empty"), String("empty"));
    list.AppendRgbImage(String("a"), String("a"), colour, Ref<BitmapGray8>());
    list.AppendRgbImage(String("b"), String("b"), MakeRef<PreviewBitmap>(), alpha);
    BitmapEntry probe;
    probe.grey = alpha;
    EXPECT_EQ(list.FindSharingImage(probe, false), 2);
    probe.colour = colour;
    EXPECT_EQ(list.FindSharingImage(probe, false), 1);
    EXPECT_EQ(list.FindSharingImage(BitmapEntry(), false), -1);  // empty images match nothing
}

TEST(BitmapListTest, RemoveUnusedKeepsHeldAndMarkedEntries)
{
    BitmapList list = ListOf({"a", "b", "c"});
    const BitmapEntryRef a = list.entries[0];
    const BitmapEntryRef c = list.entries[2];
    EXPECT_EQ(list.RemoveUnused(false), 1u);  // b: only the list holds it
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.entries[1], c);
    EXPECT_EQ(list.changeCounter, 4u);
    EXPECT_FALSE(list.entries.Items()[2]);  // spare slots are emptied

    EXPECT_EQ(list.RemoveUnused(false), 0u);
    EXPECT_EQ(list.changeCounter, 4u);

    c->inUse = 1;
    EXPECT_EQ(list.RemoveUnused(true), 1u);  // a is held but unmarked
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.entries[0], c);
    EXPECT_EQ(a->GetCountWord(), 6u);
}

TEST(BitmapListTest, PositionsAndMarks)
{
    BitmapList list = ListOf({"a", "b", "c"});
    list.UpdatePositions(false);
    for (uint32_t i = 0; i < 3; ++i) {
        list.entries[i]->changed = 0;
    }
    const BitmapEntryRef b = list.entries[1];
    const BitmapEntryRef c = list.entries[2];
    b->inUse = 1;
    list.entries.RemoveAt(0, 1);
    list.UpdatePositions(false);
    EXPECT_EQ(b->index, 0);
    EXPECT_EQ(b->changed, 1);
    EXPECT_EQ(c->changed, 1);

    UIntArray used;
    list.ListUsed(used);
    ASSERT_EQ(used.Count(), 1u);
    EXPECT_EQ(used[0], 0u);
    list.ClearUsedMarks();
    EXPECT_EQ(b->inUse, 0);

    c->changed = 0;
    list.UpdatePositions(true);
    EXPECT_EQ(c->changed, 1);
    list.MarkAllChanged();
    EXPECT_EQ(c->index, -1);
}

TEST(BitmapListTest, ReplaceContentsKeepsTheEntryObject)
{
    BitmapList list = ListOf({"a"});
    const BitmapEntryRef held = list.entries[0];
    held->index = 4;
    BitmapEntry contents;
    contents.file = "b";
    contents.floatRgb = MakeRef<BitmapFloatRGB>();
    list.ReplaceContents(0, contents);
    EXPECT_EQ(list.entries[0], held);
    EXPECT_EQ(std::string(held->file.GetText()), "b");
    EXPECT_EQ(held->floatRgb, contents.floatRgb);
    EXPECT_EQ(held->index, -1);
    EXPECT_EQ(list.changeCounter, 2u);
}

TEST(BitmapListTest, ReleaseDerivedImagesAndClear)
{
    BitmapList list;
    const Ref<PreviewBitmap> kept = MakeRef<PreviewBitmap>();
    const Ref<BitmapGray8> dropped = MakeRef<BitmapGray8>();
    kept->chainBuilt = 1;
    kept->mipLevels.Append(RgbPixelBuffer());
    dropped->mipLevels.Append(GrayPixelBuffer());
    kept->displayLevel = dropped->displayLevel = 0;
    list.AppendRgbImage(String("a"), String("a"), kept, dropped);
    list.entries.Append(BitmapEntryRef());
    EXPECT_EQ(list.ReleaseDerivedImages(), 2u);
    EXPECT_EQ(kept->mipLevels.Count(), 1u);
    EXPECT_EQ(dropped->mipLevels.Count(), 0u);
    EXPECT_EQ(kept->displayLevel, 255);
    EXPECT_EQ(dropped->displayLevel, 255);

    const uint32_t counter = list.changeCounter;
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.entries.Items(), nullptr);
    EXPECT_EQ(list.changeCounter, counter + 1);
    EXPECT_EQ(kept->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
