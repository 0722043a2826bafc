// Film blocks in files: writing and reading back, the header alone, and
// merging, subtracting and comparing a file with a film.

#include "core/object/Film.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {

namespace {

FilmChannel MakeChannel(uint32_t type, uint32_t subtype, const char* name, uint64_t height, uint64_t width,
                        float start)
{
    FilmChannel channel;
    channel.SetType(type, subtype);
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
    EXPECT_EQ(header.fullWidth, 0u);
    EXPECT_TRUE(untouched.lightChannels.empty());
    EXPECT_EQ(untouched.regionX, 8u);
}

TEST_F(FilmFileTest, FilmWithoutElementsWritesAndReadsBack)
{
    ASSERT_TRUE(WriteFilm(Film(), "empty.film"));
    EXPECT_EQ(Read("empty.film").size(), 80u);
    Film read = MakeFilm(1.0f);
    ASSERT_TRUE(WithFile("empty.film", [&](FILE* file) { return read.Read(file, nullptr); }));
    EXPECT_TRUE(read.mainChannel.data.empty());
    EXPECT_TRUE(read.lightChannels.empty());
    EXPECT_TRUE(read.outputChannels.empty());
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
        const ChannelStorage before = film.outputChannels[0].data;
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
    const ChannelStorage ids = film.outputChannels[0].data;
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


namespace {

// A film block built byte by byte, little-endian.
struct BlockBytes {
    std::string bytes;

    template <class T>
    BlockBytes& Put(T value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
        return *this;
    }
    BlockBytes& Text(const char* text)
    {
        Put(uint32_t(strlen(text)));
        bytes.append(text);
        return *this;
    }
    BlockBytes& Floats(uint32_t count, float start)
    {
        for (uint32_t i = 0; i < count; ++i) {
            Put(start + float(i));
        }
        return *this;
    }
    // The header of a version, with the fields that version holds.
    BlockBytes& Header(uint32_t version, uint32_t width, uint32_t height, uint32_t lights, uint32_t named)
    {
        Put(0x4D520000u + version).Put(width).Put(height).Put(uint16_t(2)).Put(uint16_t(3)).Put(4u).Put(1.5);
        Put(lights);
        if (version >= 3) {
            Put(named);
        }
        if (version >= 4) {
            Put(0u);
        }
        if (version >= 5) {
            Put(10u).Put(20u);
        }
        if (version >= 7) {
            Put(0xFFFFFFFFu).Put(600u);
        }
        if (version >= 6) {
            bytes.append("MR1", 4);
            Put(int32_t(42)).Put(7u).Put(0.5f).Put(8u).Put(9u);
        }
        return *this;
    }
};

}  // namespace

TEST_F(FilmFileTest, EveryVersionReadsItsHeaderFieldsAndRecords)
{
    struct Case {
        uint32_t version;
        uint32_t headerBytes;
    };
    const Case cases[] = {{1, 32}, {2, 32}, {3, 36}, {4, 40}, {5, 48}, {6, 72}, {7, 80}};
    for (const Case& c : cases) {
        // Two relight channels and, from version 3, one named type-3 channel.
        BlockBytes block;
        block.Header(c.version, 3, 2, 2, c.version >= 3 ? 1 : 0);
        ASSERT_EQ(block.bytes.size(), c.headerBytes) << c.version;
        for (const char* name : {"Sun", "Sky"}) {
            if (c.version >= 3) {
                block.Put(1u).Put(5u);
            }
            if (c.version >= 2) {
                block.Text(name);
            }
            block.Floats(18, 1.0f);
        }
        if (c.version >= 3) {
            block.Put(3u).Put(1u).Text("Depth").Floats(6, 100.0f);
        }
        Write("v.film", block.bytes);

        Film film;
        film.restart = 0;
        film.statistics.timerStart = 77;
        ASSERT_TRUE(WithFile("v.film", [&](FILE* file) { return film.Read(file, nullptr); })) << c.version;
        ASSERT_EQ(film.lightChannels.size(), 2u);
        EXPECT_EQ(film.lightChannels[1].subtype, c.version >= 3 ? 5u : 1u);
        EXPECT_STREQ(film.lightChannels[1].name.GetText(), c.version >= 2 ? "Sky" : "");
        EXPECT_EQ(film.lightChannels[1].data[17], 18.0f);
        EXPECT_EQ(film.outputChannels.size(), c.version >= 3 ? 1u : 0u);
        EXPECT_FLOAT_EQ(film.mainChannel.data[17], 36.0f);
        EXPECT_EQ(film.supersamplingY, 3u);
        EXPECT_EQ(film.threadCount, 4u);
        EXPECT_EQ(film.sampleWeight, 1.5);
        EXPECT_EQ(film.regionX, c.version >= 5 ? 10u : 0u);
        EXPECT_EQ(film.fullWidth, 3u);
        EXPECT_EQ(film.fullHeight, c.version >= 7 ? 600u : 2u);
        EXPECT_STREQ(film.engineTag, c.version >= 6 ? "MR1" : "");
        EXPECT_EQ(film.statistics.duration, c.version >= 6 ? 42 : 0);
        EXPECT_EQ(film.statistics.causticPhotons, c.version >= 6 ? 9u : 0u);
        EXPECT_EQ(film.statistics.timerStart, 77u);
        EXPECT_EQ(film.restart, 0);
        EXPECT_EQ(film.valid, 0);

        FilmHeader header;
        ASSERT_TRUE(WithFile("v.film", [&](FILE* file) { return film.Read(file, &header); }));
        EXPECT_EQ(header.lightChannelCount, 2u);
        EXPECT_EQ(header.fullWidth, FilmHeader::kAbsent);
        EXPECT_EQ(header.fullHeight, c.version >= 7 ? 600u : FilmHeader::kAbsent);
    }
    for (uint32_t version : {0u, 8u}) {
        BlockBytes block;
        block.Header(version, 1, 1, 0, 0).Floats(3, 1.0f);
        Write("bad.film", block.bytes);
        Film film = MakeFilm(1.0f);
        EXPECT_FALSE(WithFile("bad.film", [&](FILE* file) { return film.Read(file, nullptr); })) << version;
        EXPECT_EQ(film.regionX, 8u);
        EXPECT_EQ(film.outputChannels.size(), 2u);
    }
}

TEST_F(FilmFileTest, LegacyRgbChannelsReadAsXyz)
{
    BlockBytes block;
    block.Header(3, 1, 1, 1, 0).Put(0u).Put(6u).Text("Old").Put(1.0f).Put(1.0f).Put(1.0f);
    Write("rgb.film", block.bytes);
    Film film;
    ASSERT_TRUE(WithFile("rgb.film", [&](FILE* file) { return film.Read(file, nullptr); }));
    const FilmChannel& channel = film.lightChannels[0];
    EXPECT_EQ(channel.type, 1u);
    EXPECT_EQ(channel.subtype, 6u);
    EXPECT_FLOAT_EQ(channel.data[0], 1.0f);
    EXPECT_FLOAT_EQ(channel.data[1], 1.0f);
    EXPECT_FLOAT_EQ(channel.data[2], 1.0003f);
}

TEST_F(FilmFileTest, WrittenBlockLayout)
{
    Film plain;
    ASSERT_TRUE(plain.mainChannel.Allocate(480, 640));
    ASSERT_TRUE(WriteFilm(plain, "plain.film"));
    EXPECT_EQ(Read("plain.film").size(), 80u + 640u * 480u * 12u);

    // Relights replace the main channel; a type-2 first light gives the size.
    Film film;
    film.lightChannels.push_back(MakeChannel(2, 1, "Sun", 48, 99, 0.0f));
    film.lightChannels.push_back(MakeChannel(2, 1, "Sky", 48, 99, 0.0f));
    film.outputChannels.push_back(MakeChannel(3, 4, "Depth", 48, 99, 0.0f));
    film.statistics.duration = 5;
    film.statistics.timerStart = uint64_t(time(nullptr)) - 100;
    ASSERT_TRUE(WriteFilm(film, "lights.film"));
    const std::string bytes = Read("lights.film");
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    EXPECT_EQ(u32(4), 99u);
    EXPECT_EQ(u32(8), 48u);
    EXPECT_EQ(u32(28), 2u);
    EXPECT_EQ(u32(32), 1u);
    EXPECT_GE(int32_t(u32(60)), 105);  // the running timer's seconds are added
    EXPECT_EQ(u32(80), 2u);
    EXPECT_EQ(bytes.substr(88, 7), std::string("\x03\0\0\0Sun", 7));
    const size_t second = 80 + 15 + 16 * 33 * 44;
    EXPECT_EQ(bytes.substr(second + 8, 7), std::string("\x03\0\0\0Sky", 7));
    const size_t named = second + 15 + 16 * 33 * 44;
    EXPECT_EQ(u32(named), 3u);
    EXPECT_EQ(u32(named + 4), 4u);
    EXPECT_EQ(bytes.substr(named + 8, 9), std::string("\x05\0\0\0Depth", 9));
    EXPECT_EQ(bytes.size(), named + 17 + 48u * 99u * 4u);
}

TEST_F(FilmFileTest, PartsWriteAndMergeIntoTheirRectangle)
{
    Film source;
    ASSERT_TRUE(source.mainChannel.Allocate(64, 64));
    for (size_t i = 0; i < source.mainChannel.data.size(); ++i) {
        source.mainChannel.data[i] = float(i);
    }
    source.outputChannels.push_back(MakeChannel(3, 1, "Depth", 64, 64, 0.0f));
    ASSERT_TRUE(source.WritePart(String(At("part.film").c_str()), 10, 20, 30, 25));
    const std::string bytes = Read("part.film");
    EXPECT_EQ(bytes.size(), 48u + 5 * 20 * 12 + 4 + 4 + 4 + 5 + 5 * 20 * 4);

    Film target;
    ASSERT_TRUE(target.mainChannel.Allocate(64, 64));
    target.outputChannels.push_back(MakeChannel(3, 1, "Depth", 64, 64, -1.0f));
    target.outputChannels[0].data.assign(64 * 64, -1.0f);
    ASSERT_TRUE(target.MergeUploadedFile(String(At("part.film").c_str())));
    const FilmChannel& main = target.mainChannel;
    EXPECT_EQ(main.ElementAt(20, 10)[0], source.mainChannel.ElementAt(20, 10)[0]);
    EXPECT_EQ(main.ElementAt(24, 29)[2], source.mainChannel.ElementAt(24, 29)[2]);
    EXPECT_EQ(main.ElementAt(25, 10)[0], 0.0f);
    EXPECT_EQ(main.ElementAt(20, 30)[0], 0.0f);
    EXPECT_EQ(*target.outputChannels[0].ElementAt(22, 15), float(22 * 64 + 15));
    EXPECT_EQ(*target.outputChannels[0].ElementAt(19, 15), -1.0f);
    EXPECT_EQ(target.sampleWeight, 0.0);

    // Too narrow a film, other counts or a damaged part change nothing.
    Film narrow;
    ASSERT_TRUE(narrow.mainChannel.Allocate(64, 25));
    narrow.outputChannels.push_back(MakeChannel(3, 1, "Depth", 64, 25, 0.0f));
    EXPECT_FALSE(narrow.MergeUploadedFile(String(At("part.film").c_str())));
    Film fewer;
    ASSERT_TRUE(fewer.mainChannel.Allocate(64, 64));
    EXPECT_FALSE(fewer.MergeUploadedFile(String(At("part.film").c_str())));
    Write("cut.film", bytes.substr(0, bytes.size() - 1));
    Film cut;
    ASSERT_TRUE(cut.mainChannel.Allocate(64, 64));
    cut.outputChannels.push_back(MakeChannel(3, 1, "Depth", 64, 64, 0.0f));
    cut.outputChannels[0].data.assign(64 * 64, 0.0f);
    EXPECT_FALSE(cut.MergeUploadedFile(String(At("cut.film").c_str())));
    EXPECT_EQ(cut.mainChannel.ElementAt(20, 10)[0], 0.0f);
    EXPECT_FALSE(cut.MergeUploadedFile(String(At("missing.film").c_str())));
}

TEST_F(FilmFileTest, DamagedBlocksNeverCrashOrOverAllocate)
{
    ASSERT_TRUE(WriteFilm(MakeFilm(1.0f), "a.film"));
    const std::string whole = Read("a.film");
    // Every cut of a good block is refused and leaves the film as it was.
    for (size_t length = 0; length < whole.size(); ++length) {
        Write("cut.film", whole.substr(0, length));
        Film film = MakeFilm(7.0f);
        EXPECT_FALSE(WithFile("cut.film", [&](FILE* file) { return film.Read(file, nullptr); })) << length;
        EXPECT_EQ(film.outputChannels[1].data, MakeFilm(7.0f).outputChannels[1].data) << length;
    }
    struct Case {
        const char* what;
        BlockBytes block;
    };
    std::vector<Case> cases;
    cases.push_back({"huge size", BlockBytes().Header(7, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0)});
    cases.push_back({"huge light count", BlockBytes().Header(7, 1, 1, 0xFFFFFFFF, 0)});
    cases.push_back({"empty records", BlockBytes().Header(1, 0, 0, 0xFFFFFFFF, 0)});
    cases.push_back({"huge name", BlockBytes().Header(7, 1, 1, 1, 0).Put(1u).Put(1u).Put(0xFFFFFFF0u)});
    cases.push_back({"huge light", BlockBytes().Header(7, 60000, 60000, 1, 0).Put(3u).Put(1u).Put(0u)});
    for (Case& c : cases) {
        c.block.Floats(16, 0.0f);
        Write("bad.film", c.block.bytes);
        Film film;
        EXPECT_FALSE(WithFile("bad.film", [&](FILE* file) { return film.Read(file, nullptr); })) << c.what;
        EXPECT_TRUE(film.lightChannels.empty()) << c.what;
    }
}

}  // namespace mireo
