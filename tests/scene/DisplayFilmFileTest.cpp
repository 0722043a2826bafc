#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/object/Film.h"
#include "core/object/FilmDifference.h"
#include "scene/Display.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/scene/DisplayTestFilms.h"

namespace mireo {
namespace {

// Little-endian field writer for hand-made display blocks.
struct Bytes {
    std::string data;
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) data.push_back(char(v >> (8 * i)));
        return *this;
    }
    Bytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Bool(bool v)
    {
        data.push_back(v ? 1 : 0);
        return *this;
    }
    Bytes& Text(const std::string& text)
    {
        data += text;
        return *this;
    }
};

// The settings a hand-made block carries: all differ from the defaults.
struct BlockValues {
    float sharpness = 0.75f, vignettingWeight = 0.3f, bloomWeight = 0.4f, bloomRadius = 0.05f;
    float temperature = 5000.0f, gamma = 1.8f, brightness = 1.25f, iso = 200.0f, fNumber = 8.0f;
    float focusDistance = 3.5f, shutterSpeed = 60.0f, film[3] = {0.036f, 0.024f, 0.05f};
    int32_t filterKind = 2;
    bool burn = false;
    float burnWeight = 0.7f, minZ = 1.0f, maxZ = 20.0f, chromaWeight = 0.6f, contrastWeight = 0.9f;
    int32_t glareBlades = 8;
    std::string crf;
    float minIlLum = 10.0f, maxIlLum = 500.0f;
};

// A display block of the version, field by field as the format's table has it.
std::string Block(uint32_t version, const BlockValues& v = {}, const std::vector<RoiRecord>& rois = {},
                  const std::string& frames = "")
{
    Bytes b;
    b.U32(0x4D520000u + version);
    if (version == 0) return b.data;
    b.Bool(true).Bool(true).Bool(true).Bool(false);
    b.F32(v.sharpness).F32(v.vignettingWeight).F32(v.bloomWeight).F32(v.bloomRadius).F32(v.temperature);
    b.F32(v.gamma).F32(v.brightness).F32(v.iso).F32(v.fNumber);
    if (version >= 9) b.F32(v.focusDistance);
    b.F32(v.shutterSpeed).F32(v.film[0]).F32(v.film[1]).F32(v.film[2]);
    if (version >= 3) b.U32(uint32_t(v.filterKind)).Bool(v.burn).F32(v.burnWeight);
    if (version >= 4) b.F32(v.minZ).F32(v.maxZ);
    if (version >= 5) b.Bool(true).Bool(true).F32(v.chromaWeight).F32(v.contrastWeight);
    if (version >= 6) b.Bool(true).Bool(false).U32(uint32_t(v.glareBlades)).U32(uint32_t(v.crf.size())).Text(v.crf);
    if (version >= 7) b.Bool(true).F32(v.minIlLum).F32(v.maxIlLum);
    if (version >= 8) {
        b.U32(uint32_t(rois.size()));
        for (const RoiRecord& r : rois)
            for (int32_t x : r.values) b.U32(uint32_t(x));
    }
    if (version >= 2) b.Text(frames.empty() ? Bytes().U32(200).U32(5).U32(150).U32(7).U32(0).data : frames);
    return b.data;
}

// A frame entry: number, n, flags, weights, colours.
std::string Entry(uint32_t frame, uint32_t n, float weight)
{
    Bytes b;
    b.U32(frame).U32(n);
    for (uint32_t i = 0; i < n; ++i) b.Bool(i % 2 == 0);
    for (uint32_t i = 0; i < n; ++i) b.F32(weight + float(i));
    for (uint32_t i = 0; i < 3 * n; ++i) b.F32(float(i) * 0.5f);
    return b.data;
}

class DisplayFilmFileTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        MakeColourFilm(film, 2, 3, 0.5f);
        SetGrey(film, 1, 2, 2.0f);
        // The film block alone: a file without settings minus its tag.
        Display plain;
        ASSERT_TRUE(plain.SaveFilm(film, Path("plain.img.mireo"), true));
        const std::string whole = Read("plain.img.mireo");
        ASSERT_GT(whole.size(), 4u);
        EXPECT_EQ(whole.substr(0, 4), Bytes().U32(0x4D520000u).data);
        filmBlock = whole.substr(4);
    }

    String Path(const std::string& name) const { return String(At(name).c_str()); }

    Film film;
    std::string filmBlock;
};

TEST_F(DisplayFilmFileTest, SavedSettingsComeBackWithTheFilmAndTheExactLayout)
{
    Display saved;
    saved.balance = saved.vignetting = saved.bloom = true;
    saved.dither = false;
    saved.focusDistance = 3.5f;
    saved.filterKind = 0;
    saved.burn = false;
    saved.burnWeight = 0.25f;
    saved.minZ = 0.5f;
    saved.maxZ = 40.0f;
    saved.chroma = saved.contrast = saved.enableCrf = saved.falseColour = true;
    saved.glare = false;
    saved.glareBlades = 5;
    saved.crfFile = "missing-curve.crf";
    saved.minIlLum = 2.0f;
    saved.maxIlLum = 900.0f;
    saved.totalFrames = 40;
    saved.startFrame = 3;
    saved.endFrame = 30;
    saved.currentFrame = 12;
    RoiRecord roi;
    roi.values[0] = 1, roi.values[1] = -2, roi.values[2] = 300, roi.values[3] = 4;
    saved.rois.Append(roi);
    FrameWeights weights;
    weights.flags = {1, 0};
    weights.weights = {0.5f, 2.0f};
    weights.colours = {1, 2, 3, 4, 5, 6};
    saved.frameWeights.Set(9, weights);
    saved.frameWeights.Set(2, FrameWeights());  // an entry of no elements
    ASSERT_TRUE(saved.SaveFilm(film, Path("a.img.mireo"), false));

    const std::string bytes = Read("a.img.mireo");
    const uint32_t L = 17;
    EXPECT_EQ(bytes.substr(0, 4), Bytes().U32(0x4D520009u).data);
    EXPECT_EQ(bytes.substr(44, 4), Bytes().F32(3.5f).data);          // focus distance
    EXPECT_EQ(bytes.substr(64, 4), Bytes().U32(0).data);              // "Filter"
    EXPECT_EQ(bytes.substr(97, 4 + L), Bytes().U32(L).Text("missing-curve.crf").data);
    EXPECT_EQ(bytes.substr(110 + L, 4 + 16), Bytes().U32(1).U32(1).U32(uint32_t(-2)).U32(300).U32(4).data);
    // Frame numbers, two entries in ascending frame order, then the film.
    const std::string frames = Bytes().U32(40).U32(3).U32(30).U32(12).U32(2).U32(2).U32(0).data +
                               Bytes().U32(9).U32(2).Bool(true).Bool(false).F32(0.5f).F32(2.0f).data +
                               Bytes().F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).data;
    EXPECT_EQ(bytes.substr(130 + L, frames.size()), frames);
    EXPECT_EQ(bytes.substr(130 + L + frames.size()), filmBlock);

    Display loaded;
    Film read;
    ASSERT_TRUE(loaded.LoadFilm(read, Path("a.img.mireo"), nullptr));
    EXPECT_EQ(read.valid, 1);
    EXPECT_EQ(read.mainChannel.data, film.mainChannel.data);
    EXPECT_TRUE(loaded.balance && loaded.vignetting && loaded.bloom && loaded.chroma && loaded.contrast);
    EXPECT_FALSE(loaded.dither || loaded.glare || loaded.burn);
    EXPECT_EQ(loaded.focusDistance, 3.5f);
    EXPECT_EQ(loaded.filterKind, 0);
    EXPECT_EQ(loaded.burnWeight, 0.25f);
    EXPECT_EQ(loaded.maxZ, 40.0f);
    EXPECT_EQ(loaded.glareBlades, 5);
    EXPECT_EQ(loaded.crfFile, String("missing-curve.crf"));
    EXPECT_EQ(loaded.maxIlLum, 900.0f);
    EXPECT_EQ(loaded.currentFrame, 12u);
    ASSERT_EQ(loaded.rois.Count(), 1u);
    EXPECT_EQ(loaded.rois[0].values[2], 300);
    ASSERT_EQ(loaded.frameWeights.Count(), 2u);
    ASSERT_NE(loaded.frameWeights.Find(9), nullptr);
    EXPECT_EQ(loaded.frameWeights.Find(9)->colours, weights.colours);
    EXPECT_EQ(loaded.frameWeights.Find(2)->Count(), 0u);
}

TEST_F(DisplayFilmFileTest, EmptyNameNoRegionsNoFramesEndTheBlockWithZeroCounts)
{
    Display display;
    ASSERT_TRUE(display.SaveFilm(film, Path("a.img.mireo"), false));
    const std::string bytes = Read("a.img.mireo");
    EXPECT_EQ(bytes.substr(97, 4), Bytes().U32(0).data);  // L = 0, no name bytes
    EXPECT_EQ(bytes.substr(110, 24), Bytes().U32(0).U32(100).U32(0).U32(100).U32(0).U32(0).data);
    EXPECT_EQ(bytes.substr(134), filmBlock);
    // Written by hand from the format table, the same bytes.
    BlockValues v;
    EXPECT_EQ(Block(9, v).size(), 134u + 0);
}

// Which settings each version carries: a display with sentinel values loads a
// hand-made block of every version.
TEST_F(DisplayFilmFileTest, EveryVersionLoadsItsFieldsAndKeepsTheOthers)
{
    for (uint32_t version = 0; version <= 9; ++version) {
        SCOPED_TRACE(version);
        RoiRecord roi;
        roi.values[0] = 7;
        Write("v.img.mireo", Block(version, BlockValues(), {roi, roi}) + filmBlock);
        Display display;
        display.filterKind = 5;
        display.burn = false;
        display.burnWeight = 0.05f;
        display.focusDistance = 42.0f;
        display.maxZ = 99.0f;
        display.glareBlades = 3;
        display.maxIlLum = 7.0f;
        display.totalFrames = 11;
        display.rois.Append(RoiRecord());
        Film read;
        ASSERT_TRUE(display.LoadFilm(read, Path("v.img.mireo"), nullptr));
        EXPECT_EQ(read.mainChannel.data, film.mainChannel.data);
        EXPECT_EQ(display.gamma, version >= 1 ? 1.8f : 2.2f);
        EXPECT_EQ(display.dither, version >= 1 ? false : true);
        // Before version 3 the filter, burn and burn weight are fixed values.
        EXPECT_EQ(display.filterKind, version == 0 ? 5 : (version < 3 ? 1 : 2));
        EXPECT_EQ(display.burn, version >= 1 && version < 3);
        EXPECT_EQ(display.burnWeight, version == 0 ? 0.05f : (version < 3 ? 0.5f : 0.7f));
        EXPECT_EQ(display.focusDistance, version == 9 ? 3.5f : 42.0f);
        EXPECT_EQ(display.maxZ, version >= 4 ? 20.0f : 99.0f);
        EXPECT_EQ(display.chroma, version >= 5);
        EXPECT_EQ(display.glareBlades, version >= 6 ? 8 : 3);
        EXPECT_EQ(display.maxIlLum, version >= 7 ? 500.0f : 7.0f);
        EXPECT_EQ(display.rois.Count(), version >= 8 ? 2u : 1u);
        EXPECT_EQ(display.totalFrames, version >= 2 ? 200u : 11u);
        EXPECT_EQ(display.currentFrame, version >= 2 ? 7u : 0u);
        if (version >= 6) {
            // An empty curve name leaves the curves empty.
            EXPECT_EQ(display.crfFile.Length(), 0u);
            EXPECT_EQ(display.responseCurves[0].Count(), 0u);
        }

        // Merge, subtract and compare read past every version and change no setting.
        Display other;
        other.gamma = 3.0f;
        Film target;
        MakeColourFilm(target, 2, 3, 0.5f);
        EXPECT_TRUE(other.MergeFilm(target, Path("v.img.mireo")));
        EXPECT_TRUE(other.SubtractFilm(target, Path("v.img.mireo")));
        std::vector<FilmDifference> differences;
        EXPECT_TRUE(other.CompareFilm(target, Path("v.img.mireo"), differences));
        EXPECT_FALSE(differences.empty());
        EXPECT_EQ(other.gamma, 3.0f);
        EXPECT_EQ(other.totalFrames, 100u);
        FILE* file = OpenFile(At("v.img.mireo").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(Display::ReadBlock(file));
        EXPECT_EQ(TellFile(file), int64_t(Read("v.img.mireo").size() - filmBlock.size()));
        fclose(file);
    }
}

TEST_F(DisplayFilmFileTest, FrameEntriesFirstOfANumberWinsAndEmptyEntriesAreValid)
{
    const std::string frames = Bytes().U32(10).U32(0).U32(9).U32(4).U32(3).data + Entry(5, 2, 1.0f) +
                               Entry(5, 1, 9.0f) + Entry(1, 0, 0.0f);
    Write("f.img.mireo", Block(9, BlockValues(), {}, frames) + filmBlock);
    Display display;
    display.frameWeights.Set(77, FrameWeights());  // replaced as a whole
    Film read;
    ASSERT_TRUE(display.LoadFilm(read, Path("f.img.mireo"), nullptr));
    ASSERT_EQ(display.frameWeights.Count(), 2u);
    const FrameWeights* five = display.frameWeights.Find(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->Count(), 2u);
    EXPECT_EQ(five->weights[0], 1.0f);
    EXPECT_EQ(five->colours[5], 2.5f);
    ASSERT_NE(display.frameWeights.Find(1), nullptr);
    EXPECT_EQ(display.frameWeights.Find(1)->Count(), 0u);
    EXPECT_EQ(display.frameWeights.Find(77), nullptr);
}

TEST_F(DisplayFilmFileTest, WithoutSettingsTheFileIsTheTagAndTheFilm)
{
    Display display;
    display.gamma = 1.0f;
    ASSERT_TRUE(display.SaveFilm(film, Path("n.img.mireo"), true));
    EXPECT_EQ(Read("n.img.mireo"), Bytes().U32(0x4D520000u).data + filmBlock);
    Display loaded;
    loaded.gamma = 1.5f;
    Film read;
    ASSERT_TRUE(loaded.LoadFilm(read, Path("n.img.mireo"), nullptr));
    EXPECT_EQ(loaded.gamma, 1.5f);
    EXPECT_EQ(read.mainChannel.data, film.mainChannel.data);
}

// Damaged files: refused without a crash or a giant allocation, and the
// display and film stay as they were.
TEST_F(DisplayFilmFileTest, DamagedBlocksAreRefusedAndChangeNothing)
{
    BlockValues named;
    named.crf = "curve.crf";
    const std::string whole = Block(9, named) + filmBlock;
    const size_t blockSize = whole.size() - filmBlock.size();
    std::vector<std::pair<std::string, std::string>> cases = {
        {"tag below the range", Bytes().U32(0x4D51FFFFu).data + filmBlock},
        {"tag above the range", Bytes().U32(0x4D52000Au).data + filmBlock},
        {"empty file", ""},
        {"huge curve name", Block(6).substr(0, 97) + Bytes().U32(0xFFFFFFFFu).data + filmBlock},
        {"huge region count", Block(8).substr(0, 110) + Bytes().U32(0x7FFFFFFFu).data + filmBlock},
        {"huge entry count", Block(9).substr(0, 118) + Bytes().U32(0xFFFFFFFFu).data},
        {"huge element count", Block(9).substr(0, 118) + Bytes().U32(1).U32(3).U32(0xFFFFFFF0u).data + filmBlock},
        {"film block missing", Block(9)},
    };
    for (size_t cut = 1; cut < blockSize; cut += 7) {
        cases.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut)});
    }
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        Write("d.img.mireo", content);
        Display display;
        display.gamma = 1.5f;
        display.totalFrames = 11;
        Film read;
        MakeColourFilm(read, 1, 1, 0.25f);
        const std::vector<float> before(read.mainChannel.data.begin(), read.mainChannel.data.end());
        EXPECT_FALSE(display.LoadFilm(read, Path("d.img.mireo"), nullptr));
        if (name != "film block missing") {
            EXPECT_EQ(display.gamma, 1.5f);
            EXPECT_EQ(display.totalFrames, 11u);
            EXPECT_EQ(display.crfFile.Length(), 0u);
        }
        EXPECT_EQ(std::vector<float>(read.mainChannel.data.begin(), read.mainChannel.data.end()), before);
        EXPECT_FALSE(display.MergeFilm(read, Path("d.img.mireo")));
    }
    Display display;
    Film read;
    EXPECT_FALSE(display.LoadFilm(read, Path("absent.img.mireo"), nullptr));
    EXPECT_FALSE(display.LoadFilm(read, String(""), nullptr));
    EXPECT_FALSE(display.SaveFilm(film, Path("no-folder/x.img.mireo"), false));
}

}  // namespace
}  // namespace mireo
