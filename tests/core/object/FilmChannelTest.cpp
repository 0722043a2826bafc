// Film channels: element types, sizing with storage reuse, borrowed
// storage, copying, swapping and inserting into a channel list.

#include "core/object/FilmChannel.h"

#include <gtest/gtest.h>

#include <vector>

namespace mireo {

namespace {

FilmChannel Channel(uint32_t type, const char* name = "")
{
    FilmChannel channel;
    channel.SetType(type, 1);
    channel.name = name;
    return channel;
}

void Fill(FilmChannel& channel, float start)
{
    for (size_t i = 0; i < channel.data.size(); ++i) {
        channel.data[i] = start + float(i);
    }
}

}  // namespace

TEST(FilmChannelTest, AllocateSizesEveryTypeFromFilmPixels)
{
    struct Case {
        uint32_t type;
        uint64_t pixelHeight, pixelWidth;
        bool ok;
        uint64_t height, width, words;
    };
    const Case cases[] = {
        {1, 50, 100, true, 50, 100, 5000 * 3},
        {2, 50, 100, true, 16, 33, 528 * 11},
        {0, 2, 3, true, 2, 3, 18},
        {3, 2, 3, true, 2, 3, 6},
        {4, 2, 3, true, 2, 3, 6},
        {5, 2, 3, true, 2, 3, 12},
        {1, 0, 10, false, 0, 0, 0},
        {1, 10, 0, false, 0, 0, 0},
        {2, 2, 9, false, 0, 0, 0},  // under one 3 x 3 block
        {7, 10, 10, false, 0, 0, 0},
        {1, uint64_t(1) << 32, uint64_t(1) << 32, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FilmChannel channel = Channel(c.type);
        channel.subtype = 9;
        EXPECT_EQ(channel.Allocate(c.pixelHeight, c.pixelWidth, true), c.ok) << c.type;
        EXPECT_EQ(channel.height, c.height) << c.type;
        EXPECT_EQ(channel.width, c.width) << c.type;
        EXPECT_EQ(channel.data.size(), c.words) << c.type;
        EXPECT_EQ(channel.type, c.type);
        EXPECT_EQ(channel.subtype, 9u);
    }
}

TEST(FilmChannelTest, AllocateKeepsLargeEnoughStorageUnlessExact)
{
    FilmChannel channel = Channel(1);
    ASSERT_TRUE(channel.Allocate(10, 20, true));
    Fill(channel, 1.0f);
    const float* storage = channel.data.data();

    ASSERT_TRUE(channel.Allocate(10, 10, false));
    EXPECT_EQ(channel.data.data(), storage);
    EXPECT_EQ(channel.data[599], 600.0f);
    EXPECT_EQ(channel.ElementCount(), 100u);

    ASSERT_TRUE(channel.Allocate(10, 10, true));
    EXPECT_EQ(channel.data.size(), 300u);
    EXPECT_EQ(channel.data[0], 0.0f);
}

TEST(FilmChannelTest, SetTypeDropsStorageOnlyForKnownTypes)
{
    FilmChannel channel = Channel(1);
    ASSERT_TRUE(channel.Allocate(4, 4));
    channel.rowPadding = 2;
    channel.SetType(7, 0);
    EXPECT_EQ(channel.type, 7u);
    EXPECT_EQ(channel.subtype, 0u);
    EXPECT_EQ(channel.data.size(), 48u);
    EXPECT_EQ(channel.rowPadding, 2u);
    channel.SetType(3, 5);
    EXPECT_TRUE(channel.data.empty());
    EXPECT_EQ(channel.height, 0u);
    EXPECT_EQ(channel.rowPadding, 0u);
}

TEST(FilmChannelTest, BorrowedStorageIsNeverReallocated)
{
    std::vector<float> device(2 * 3 * 3, 5.0f);
    FilmChannel channel = Channel(1);
    channel.data.Borrow(device.data(), device.size());
    channel.height = 2;
    channel.width = 3;
    EXPECT_TRUE(channel.Allocate(100, 100, true));
    EXPECT_EQ(channel.data.data(), device.data());
    EXPECT_EQ(channel.height, 2u);

    // Swapping with a borrowed side exchanges the contents in place.
    FilmChannel owned = Channel(1);
    ASSERT_TRUE(owned.Allocate(2, 3));
    Fill(owned, 1.0f);
    channel.SwapBuffers(owned);
    EXPECT_EQ(channel.data.data(), device.data());
    EXPECT_EQ(device[17], 18.0f);
    EXPECT_EQ(owned.data[0], 5.0f);

    // A copy owns its words.
    FilmChannel copy = channel;
    EXPECT_FALSE(copy.data.IsBorrowed());
    EXPECT_EQ(copy.data, channel.data);
    channel.SetType(1, 1);
    EXPECT_EQ(device[0], 1.0f);
}

TEST(FilmChannelTest, CopyFromTakesElementsNotNameOrEqualTypeSubtype)
{
    FilmChannel source = Channel(2, "Source");
    source.subtype = 4;
    ASSERT_TRUE(source.Allocate(6, 9));
    Fill(source, 1.0f);

    FilmChannel sameType = Channel(2, "Target");
    sameType.subtype = 8;
    sameType.CopyFrom(source);
    EXPECT_EQ(sameType.data, source.data);
    EXPECT_EQ(sameType.height, 2u);
    EXPECT_EQ(sameType.width, 3u);
    EXPECT_EQ(sameType.subtype, 8u);
    EXPECT_STREQ(sameType.name.GetText(), "Target");

    FilmChannel otherType = Channel(1);
    otherType.CopyFrom(source);
    EXPECT_EQ(otherType.type, 2u);
    EXPECT_EQ(otherType.subtype, 4u);

    // An empty source leaves a channel of the same type as it was.
    FilmChannel empty = Channel(2);
    sameType.CopyFrom(empty);
    EXPECT_EQ(sameType.data, source.data);
}

TEST(FilmChannelTest, InsertMovesChannelsUpAndGrowsByTheOldCount)
{
    FilmChannelArray list;
    list.reserve(2);
    list.push_back(Channel(3, "A"));
    list.push_back(Channel(3, "B"));
    ASSERT_TRUE(list[1].Allocate(2, 2));
    Fill(list[1], 7.0f);

    list.Insert(1, 1, nullptr, -1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_GE(list.capacity(), 5u);
    EXPECT_STREQ(list[0].name.GetText(), "A");
    EXPECT_EQ(list[1].type, 1u);
    EXPECT_TRUE(list[1].data.empty());
    EXPECT_STREQ(list[2].name.GetText(), "B");
    EXPECT_EQ(list[2].data[3], 10.0f);

    const FilmChannel source = Channel(5, "Copy");
    list.Insert(0, 2, &source, 0);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_STREQ(list[1].name.GetText(), "Copy");
    EXPECT_STREQ(list[2].name.GetText(), "A");
}

}  // namespace mireo
