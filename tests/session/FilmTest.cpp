// Film blocks in files: writing and reading back, the header alone, and
// merging, subtracting and comparing a file with a film.

#include "session/Film.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {

namespace {

FilmChannel MakeChannel(uint32_t type, uint32_t subtype, const char* name, uint64_t height, uint64_t width,
                        float start)
{
    FilmChannel channel;
    channel.type = type;
    channel.subtype = subtype;
    channel.name = name;
    EXPECT_TRUE(channel.Allocate(height, width));
    for (size_t i = 0; i < channel.data.size(); ++i) {
        channel.data[i] = start + float(i);
    }
    return channel;
}

// A 4 x 2 film with supersampling 2 x 1, one light and two named channels.
Film MakeFilm(float start)
{
    Film film;
    film.mainChannel = MakeChannel(1, 1, "", 2, 4, start);
    film.lightChannels.push_back(MakeChannel(1, 1, "Sun", 2, 4, start));
    film.outputChannels.push_back(MakeChannel(3, 1, "Depth", 2, 4, start + 100.0f));
    film.outputChannels.push_back(MakeChannel(5, 0x100, "Norm", 2, 4, start + 200.0f));
    film.supersamplingX = 2;
    film.sampleWeight = 3.0;
    film.regionX = 8;
    film.regionY = 6;
    return film;
}

class FilmFileTest : public TempFolderTest {
protected:
    bool WriteFilm(const Film& film, const std::string& name)
    {
        FILE* file = OpenFile(At(name).c_str(), "wb");
        const bool written = file != nullptr && film.Write(file);
        return file != nullptr && fclose(file) == 0 && written;
    }
    template <class Operation>
    bool WithFile(const std::string& name, Operation operation)
    {
        FILE* file = OpenFile(At(name).c_str(), "rb");
        if (file == nullptr) {
            return false;
        }
        const bool result = operation(file);
        fclose(file);
        return result;
    }
};

}  // namespace

TEST_F(FilmFileTest, WrittenFilmReadsBackWithItsChannelsAndHeader)
{
    const Film source = MakeFilm(1.0f);
    ASSERT_TRUE(WriteFilm(source, "a.film"));

    Film read;
    ASSERT_TRUE(WithFile("a.film", [&](FILE* file) { return read.Read(file, nullptr); }));
    EXPECT_EQ(read.valid, 1);
    EXPECT_EQ(read.supersamplingX, 2u);
    EXPECT_EQ(read.sampleWeight, 3.0);
    EXPECT_EQ(read.regionX, 8u);
    EXPECT_EQ(read.regionY, 6u);
    ASSERT_EQ(read.lightChannels.size(), 1u);
    ASSERT_EQ(read.outputChannels.size(), 2u);
    EXPECT_STREQ(read.lightChannels[0].name.GetText(), "Sun");
    EXPECT_EQ(read.lightChannels[0].data, source.lightChannels[0].data);
    EXPECT_STREQ(read.outputChannels[1].name.GetText(), "Norm");
    EXPECT_EQ(read.outputChannels[1].subtype, 0x100u);
    EXPECT_EQ(read.outputChannels[1].data, source.outputChannels[1].data);
    // With lights the main image is their sum.
    EXPECT_EQ(read.mainChannel.data, source.lightChannels[0].data);

    FilmHeader header;
    Film untouched;
    ASSERT_TRUE(WithFile("a.film", [&](FILE* file) { return untouched.Read(file, &header); }));
    EXPECT_EQ(header.width, 4u);
    EXPECT_EQ(header.height, 2u);
    EXPECT_EQ(header.lightChannelCount, 1u);
    EXPECT_EQ(header.channelCount, 2u);
    EXPECT_EQ(header.supersamplingX, 2u);
    EXPECT_EQ(header.regionX, 8u);
    EXPECT_EQ(header.fullWidth, -1);
    EXPECT_TRUE(untouched.lightChannels.empty());
}

TEST_F(FilmFileTest, BadOrShortBlocksAreRefusedWithoutChangingTheFilm)
{
    ASSERT_TRUE(WriteFilm(MakeFilm(1.0f), "a.film"));
    const std::string whole = Read("a.film");
    Write("short.film", whole.substr(0, whole.size() - 5));
    Write("tag.film", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    // A header claiming a huge size in a tiny file.
    std::string huge = whole.substr(0, 80);
    huge[4] = huge[5] = huge[6] = huge[7] = '\xFF';
    Write("huge.film", huge);
    for (const char* name : {"short.film", "tag.film", "huge.film"}) {
        Film film = MakeFilm(7.0f);
        const std::vector<float> before = film.outputChannels[0].data;
        EXPECT_FALSE(WithFile(name, [&](FILE* file) { return film.Read(file, nullptr); })) << name;
        EXPECT_EQ(film.outputChannels[0].data, before) << name;
    }
}

TEST_F(FilmFileTest, MergeThenSubtractRestoresTheFilm)
{
    ASSERT_TRUE(WriteFilm(MakeFilm(10.0f), "other.film"));
    Film film = MakeFilm(1.0f);
    film.threadCount = 4;
    const Film before = film;
    ASSERT_TRUE(WithFile("other.film", [&](FILE* file) { return film.MergeFrom(file); }));
    EXPECT_EQ(film.sampleWeight, 6.0);
    EXPECT_FLOAT_EQ(film.outputChannels[0].data[0], 101.0f + 110.0f);
    EXPECT_FLOAT_EQ(film.lightChannels[0].data[5], 6.0f + 15.0f);
    ASSERT_TRUE(WithFile("other.film", [&](FILE* file) { return film.SubtractFrom(file); }));
    EXPECT_EQ(film.sampleWeight, 3.0);
    EXPECT_EQ(film.threadCount, 4u);
    EXPECT_EQ(film.outputChannels[0].data, before.outputChannels[0].data);
}

TEST_F(FilmFileTest, MismatchedLayoutIsRefusedUntouched)
{
    Film other = MakeFilm(10.0f);
    other.outputChannels.pop_back();
    ASSERT_TRUE(WriteFilm(other, "fewer.film"));
    Film supersampled = MakeFilm(10.0f);
    supersampled.supersamplingX = 1;
    ASSERT_TRUE(WriteFilm(supersampled, "ss.film"));
    Film subtype = MakeFilm(10.0f);
    subtype.lightChannels[0].subtype = 7;
    ASSERT_TRUE(WriteFilm(subtype, "subtype.film"));
    for (const char* name : {"fewer.film", "ss.film", "subtype.film"}) {
        Film film = MakeFilm(1.0f);
        EXPECT_FALSE(WithFile(name, [&](FILE* file) { return film.MergeFrom(file); })) << name;
        EXPECT_EQ(film.lightChannels[0].data, MakeFilm(1.0f).lightChannels[0].data) << name;
    }
}

TEST_F(FilmFileTest, IdentifierChannelsAreNotCombinedButTheRestIs)
{
    Film film = MakeFilm(1.0f);
    film.outputChannels[0] = MakeChannel(4, 1, "Object Id", 2, 4, 0.0f);
    ASSERT_TRUE(WriteFilm(film, "ids.film"));
    const std::vector<float> ids = film.outputChannels[0].data;
    EXPECT_FALSE(WithFile("ids.film", [&](FILE* file) { return film.MergeFrom(file); }));
    EXPECT_EQ(film.outputChannels[0].data, ids);
    EXPECT_FLOAT_EQ(film.outputChannels[1].data[0], 402.0f);
}

TEST_F(FilmFileTest, ComparingGivesOneRecordPerChannel)
{
    Film film = MakeFilm(1.0f);
    ASSERT_TRUE(WriteFilm(film, "same.film"));
    std::vector<FilmDifference> same;
    ASSERT_TRUE(WithFile("same.film", [&](FILE* file) { return film.CompareWith(file, same); }));
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[0].maxDifference, 0.0f);
    EXPECT_EQ(same[0].valueCount, 24u);
    EXPECT_EQ(same[2].valueCount, 16u);

    // A value 0 against 5 is a relative difference of 1; 0 against 0 none;
    // a negative value counts as 0.
    Film other = film;
    other.lightChannels[0].data.assign(24, 0.0f);
    other.lightChannels[0].data[0] = 5.0f;
    other.lightChannels[0].data[1] = -3.0f;
    ASSERT_TRUE(WriteFilm(other, "other.film"));
    Film zero = film;
    zero.lightChannels[0].data.assign(24, 0.0f);
    std::vector<FilmDifference> records;
    ASSERT_TRUE(WithFile("other.film", [&](FILE* file) { return zero.CompareWith(file, records); }));
    EXPECT_EQ(records[0].maxDifference, 5.0f);
    EXPECT_EQ(records[0].differenceSum, 5.0f);
    EXPECT_EQ(records[0].maxRelative, 1.0f);
    EXPECT_EQ(records[0].relativeSum, 1.0f);
}

TEST(FilmTest, ClearEmptiesAndMixWeightsTheLights)
{
    Film film = MakeFilm(1.0f);
    film.lightChannels.push_back(MakeChannel(1, 1, "Lamp", 2, 4, 0.0f));
    const float weights[6] = {1.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f};
    film.MixLightChannels(weights);
    EXPECT_FLOAT_EQ(film.mainChannel.data[0], 1.0f + 0.0f);
    EXPECT_FLOAT_EQ(film.mainChannel.data[1], 0.0f + 1.0f);
    EXPECT_FLOAT_EQ(film.mainChannel.data[2], 6.0f + 2.0f);
    EXPECT_EQ(film.GetChannel(Film::kLightChannelList | 1), &film.lightChannels[1]);
    EXPECT_EQ(film.GetChannel(Film::kOutputChannelList | 2), nullptr);
    EXPECT_EQ(film.GetChannel(0x80000000u), &film.mainChannel);

    film.Clear();
    EXPECT_TRUE(film.lightChannels.empty());
    EXPECT_TRUE(film.outputChannels.empty());
    EXPECT_EQ(film.sampleWeight, 0.0);
    EXPECT_EQ(film.supersamplingX, 1u);
    EXPECT_EQ(film.restart, 1);
}

}  // namespace mireo
