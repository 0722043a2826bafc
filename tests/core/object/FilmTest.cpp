// Preparing, resizing and clearing a film, and finding the "Norm" partner
// of a named channel.

#include "core/object/Film.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace mireo {

namespace {

ChannelEntryArray Entries(std::initializer_list<const char*> names, uint32_t type = 1, uint32_t subtype = 1)
{
    ChannelEntryArray entries;
    for (const char* name : names) {
        ChannelEntry entry;
        entry.name = name;
        entry.type = type;
        entry.subtype = subtype;
        entries.Append(entry);
    }
    return entries;
}

const uint32_t kRegion[2] = {4, 6};
const uint32_t kFull[2] = {100, 80};

bool Prepare(Film& film, uint32_t width, uint32_t height, double weight, const ChannelEntryArray* lights,
             const ChannelEntryArray* named, uint32_t threads = 0, uint32_t mainType = 1)
{
    return film.Prepare(width, height, 2, 2, weight, lights, named, mainType, kRegion, kFull, threads);
}

void Mark(FilmChannel& channel, float value)
{
    channel.data.assign(channel.data.size(), value);
}

}  // namespace

TEST(FilmTest, PrepareOfANewRenderBuildsZeroedChannels)
{
    Film film;
    film.updateBits = Film::kNetworkPartMerged;
    ASSERT_TRUE(Prepare(film, 8, 6, 2.0, nullptr, nullptr, 3));
    EXPECT_TRUE(film.lightChannels.empty());
    EXPECT_TRUE(film.outputChannels.empty());
    EXPECT_EQ(film.mainChannel.data.size(), 8u * 6u * 3u);
    EXPECT_EQ(film.sampleWeight, 2.0);
    EXPECT_EQ(film.threadCount, 3u);
    EXPECT_EQ(film.valid, 1);
    EXPECT_EQ(film.restart, 1);
    EXPECT_EQ(film.updateBits, 0);
    EXPECT_EQ(film.regionY, 6u);
    EXPECT_EQ(film.fullWidth, 100u);
    EXPECT_EQ(film.supersamplingX, 2u);

    const ChannelEntryArray lights = Entries({"Sun", "Sky"}, 2, 7);
    const ChannelEntryArray named = Entries({"Depth"}, 3, 1);
    Mark(film.mainChannel, 5.0f);
    ASSERT_TRUE(Prepare(film, 9, 6, 1.0, &lights, &named, 0, 2));
    EXPECT_EQ(film.mainChannel.type, 2u);
    EXPECT_EQ(film.mainChannel.height, 2u);
    EXPECT_EQ(film.mainChannel.data[0], 0.0f);
    ASSERT_EQ(film.lightChannels.size(), 2u);
    EXPECT_STREQ(film.lightChannels[1].name.GetText(), "Sky");
    EXPECT_EQ(film.lightChannels[1].subtype, 7u);
    EXPECT_EQ(film.lightChannels[1].width, 3u);
    EXPECT_EQ(film.outputChannels[0].data.size(), 54u);
    EXPECT_EQ(film.threadCount, 3u);  // a zero count keeps the old one
}

TEST(FilmTest, ResumedPrepareKeepsMatchingChannelsInTheEntriesOrder)
{
    Film film;
    const ChannelEntryArray skySun = Entries({"Sky", "Sun"});
    const ChannelEntryArray ab = Entries({"A", "B"}, 3);
    ASSERT_TRUE(Prepare(film, 4, 4, 1.0, &skySun, &ab, 2));
    Mark(film.mainChannel, 9.0f);
    Mark(film.lightChannels[0], 1.0f);
    Mark(film.lightChannels[1], 2.0f);
    Mark(film.outputChannels[0], 3.0f);
    Mark(film.outputChannels[1], 4.0f);
    film.restart = 0;

    const ChannelEntryArray sunSky = Entries({"Sun", "Sky"});
    const ChannelEntryArray ac = Entries({"A", "C"}, 3);
    ASSERT_TRUE(Prepare(film, 4, 4, 0.5, &sunSky, &ac, 2));
    EXPECT_EQ(film.mainChannel.data[0], 9.0f);
    EXPECT_STREQ(film.lightChannels[0].name.GetText(), "Sun");
    EXPECT_EQ(film.lightChannels[0].data[0], 2.0f);
    EXPECT_EQ(film.lightChannels[1].data[0], 1.0f);
    ASSERT_EQ(film.outputChannels.size(), 3u);
    EXPECT_EQ(film.outputChannels[0].data[0], 3.0f);
    EXPECT_STREQ(film.outputChannels[1].name.GetText(), "C");
    EXPECT_EQ(film.outputChannels[1].data.size(), 16u);
    EXPECT_EQ(film.outputChannels[1].data[0], 0.0f);
    EXPECT_STREQ(film.outputChannels[2].name.GetText(), "B");
    EXPECT_EQ(film.outputChannels[2].data[0], 4.0f);
    EXPECT_EQ(film.sampleWeight, 1.5);
    EXPECT_EQ(film.threadCount, 4u);

    // Another size sets the channels up again; null lists stay as they are.
    ASSERT_TRUE(Prepare(film, 8, 4, 0.5, &sunSky, nullptr));
    EXPECT_EQ(film.mainChannel.data[0], 0.0f);
    EXPECT_EQ(film.lightChannels[0].width, 8u);
    EXPECT_EQ(film.lightChannels[0].data[0], 0.0f);
    EXPECT_EQ(film.outputChannels[2].data[0], 4.0f);
}

TEST(FilmTest, FailedPrepareLeavesTheScalars)
{
    Film film;
    ASSERT_TRUE(Prepare(film, 4, 4, 1.0, nullptr, nullptr));
    EXPECT_FALSE(Prepare(film, 0, 4, 5.0, nullptr, nullptr));
    EXPECT_EQ(film.sampleWeight, 1.0);
    EXPECT_TRUE(film.mainChannel.data.empty());
    // The lock was released on the way out.
    EXPECT_TRUE(film.lock.TryLock());
    film.lock.Unlock();
}

TEST(FilmTest, ResizeReusesStorageAndClearResetsEverything)
{
    Film film;
    const ChannelEntryArray lights = Entries({"L1", "L2", "L3"});
    const ChannelEntryArray named = Entries({"N1", "N2", "N3", "N4", "N5"});
    ASSERT_TRUE(Prepare(film, 6, 4, 1.0, &lights, &named, 2));
    film.mainChannel.name = "Beauty";
    Mark(film.mainChannel, 3.0f);
    film.Resize(4, 4);
    EXPECT_EQ(film.mainChannel.width, 4u);
    EXPECT_EQ(film.mainChannel.data.size(), 6u * 4u * 3u);
    EXPECT_EQ(film.mainChannel.data[0], 3.0f);
    EXPECT_EQ(film.outputChannels[4].width, 4u);

    film.statistics.timerStart = 5;
    film.Clear();
    EXPECT_TRUE(film.lightChannels.empty());
    EXPECT_TRUE(film.outputChannels.empty());
    EXPECT_EQ(film.mainChannel.type, 1u);
    EXPECT_TRUE(film.mainChannel.data.empty());
    EXPECT_STREQ(film.mainChannel.name.GetText(), "Beauty");
    EXPECT_EQ(film.restart, 1);
    EXPECT_EQ(film.valid, 0);
    EXPECT_EQ(film.threadCount, 0u);
    EXPECT_EQ(film.fullWidth, 0u);
    EXPECT_EQ(film.statistics.timerStart, 0u);
}

TEST(FilmTest, NormPartnersFollowTheFlaggedChannels)
{
    Film film;
    const char* names[] = {"Mask", "Direct", "Reflection", "Norm", "Norm"};
    const uint32_t subtypes[] = {1, 16 | 1, 16, 1, 1};
    for (int i = 0; i < 5; ++i) {
        film.outputChannels.emplace_back();
        film.outputChannels.back().name = names[i];
        film.outputChannels.back().subtype = subtypes[i];
    }
    const struct {
        FilmChannelId id;
        int expected;
    } cases[] = {{1, 3}, {2, 4}, {0, -1}, {3, -1}, {Film::kOutputChannelList | 2, 4}};
    for (const auto& c : cases) {
        FilmChannel* found = film.FindNormChannel(c.id);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : &film.outputChannels[c.expected]) << c.id;
    }
    film.outputChannels[4].name = "Other";
    EXPECT_EQ(film.FindNormChannel(2), nullptr);

    for (FilmChannel& channel : film.outputChannels) {
        channel.subtype = 1;
    }
    EXPECT_EQ(film.FindNormChannel(0), &film.outputChannels[4]);
    EXPECT_EQ(film.FindNormChannel(77), &film.outputChannels[4]);
    EXPECT_EQ(Film().FindNormChannel(0), nullptr);
}

}  // namespace mireo
