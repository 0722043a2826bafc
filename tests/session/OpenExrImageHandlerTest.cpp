#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>

#include "core/object/ExrOutputDefaults.h"
#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"
#include "scene/Display.h"
#include "session/ExrChannelSink.h"
#include "session/OpenExrImageHandler.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

TEST(OpenExrNaming, ExtensionTestFoldsCaseOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.exr", true},  {"a.EXR", true},  {"a.Exr", true},  {".exr", true},   {"a.exr.png", false},
        {"exr", false},   {"", false},      {"a.ex", false},  {"a_exr", false}, {"/x/y.eXr", true},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(HasExrExtension(String(path)), expected) << path;
    }
}

TEST(OpenExrNaming, OutputChannelsAreClassifiedByPrefix)
{
    const std::pair<const char*, ExrNamingKind> cases[] = {
        {"Normal", ExrNamingKind::Xyz},      {"Normals", ExrNamingKind::Xyz},  {"Position", ExrNamingKind::Xyz},
        {"UV", ExrNamingKind::Xyz},          {"UV2", ExrNamingKind::Xyz},      {"Alpha", ExrNamingKind::Luminance},
        {"Shadow", ExrNamingKind::Luminance}, {"Mask 1", ExrNamingKind::Luminance},
        {"Depth", ExrNamingKind::Depth},     {"U", ExrNamingKind::Rgb},        {"Norm", ExrNamingKind::Rgb},
        {"normal", ExrNamingKind::Rgb},      {"", ExrNamingKind::Rgb},         {"GI", ExrNamingKind::Rgb},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(ClassifyExrChannel(String(name), Film::kOutputChannelList + 3), kind) << name;
    }
    // The main and light channels are colours whatever their names.
    EXPECT_EQ(ClassifyExrChannel(String("Normal"), 0), ExrNamingKind::Rgb);
    EXPECT_EQ(ClassifyExrChannel(String("Depth"), Film::kLightChannelList + 1), ExrNamingKind::Rgb);
}

TEST(ExrChannelSinkTest, StoresLinearValuesAndGrowsOnly)
{
    ExrFloatSink3 sink;
    sink.Begin(2, 3);
    ASSERT_NE(sink.Buffer(), nullptr);
    EXPECT_EQ(sink.ElementCount(), 6u);
    sink.SetPixel(1, 2, 128.0f, -128.0f, 256.0f);
    const float* values = reinterpret_cast<const float*>(sink.Buffer());
    EXPECT_EQ(values[15], 0.5f);
    EXPECT_EQ(values[16], -0.5f);
    EXPECT_EQ(values[17], 1.0f);
    sink.gamma = 2.0f;
    sink.SetPixel(0, 0, -128.0f, 64.0f, 0.0f);
    EXPECT_EQ(values[0], -0.25f);
    EXPECT_EQ(values[1], 0.0625f);
    sink.ClearPixel(0, 0);
    EXPECT_EQ(values[0], 0.0f);
    // Positions outside the image are ignored, never written.
    sink.SetPixel(2, 0, 1.0f, 1.0f, 1.0f);
    sink.SetPixel(0, 3, 1.0f, 1.0f, 1.0f);
    sink.ClearPixel(5, 5);

    // The buffer is kept for a smaller image and replaced for a larger one.
    const char* first = sink.Buffer();
    sink.Begin(1, 2);
    EXPECT_EQ(sink.Buffer(), first);
    EXPECT_EQ(sink.ElementCount(), 2u);
    EXPECT_EQ(sink.Columns(), 2u);

    // Half sinks keep the first k values to half precision.
    ExrHalfSink2 half;
    EXPECT_FALSE(half.IsEightBit());
    half.Begin(1, 1);
    half.SetPixel(0, 0, 100.0f, 1.0f, 7.0f);
    const auto* pair = reinterpret_cast<const Imath::half*>(half.Buffer());
    EXPECT_NEAR(float(pair[0]), 100.0f / 256.0f, 100.0f / 256.0f / 1024.0f);
    EXPECT_NEAR(float(pair[1]), 1.0f / 256.0f, 1.0f / 256.0f / 1024.0f);
    EXPECT_EQ(ExrHalfSink2::kElementSize, 4u);
    EXPECT_EQ(ExrFloatSink1::kElementSize, 4u);
    EXPECT_EQ(ExrHalfSink3::kElementSize, 6u);
}

// A float sink that keeps what the display delivers, to compare the file with.
class ReferenceSink : public PixelSink {
public:
    void Begin(uint32_t rows, uint32_t columns) override
    {
        this->rows = rows, this->columns = columns;
        values.assign(size_t(rows) * columns * 3, 0.0f);
    }
    void ClearPixel(uint32_t row, uint32_t column) override { SetPixel(row, column, 0, 0, 0); }
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override
    {
        float* p = &values[(size_t(row) * columns + column) * 3];
        const float in[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            const float m = gamma == 1.0f ? std::fabs(in[i]) / 256.0f : std::pow(std::fabs(in[i]) / 256.0f, gamma);
            p[i] = in[i] >= 0.0f ? m : -m;
        }
    }
    bool IsEightBit() const override { return false; }
    uint32_t rows = 0, columns = 0;
    std::vector<float> values;
};

FilmChannel Channel(uint32_t type, const char* name, uint32_t rows, uint32_t columns, float base)
{
    FilmChannel channel;
    channel.SetType(type, 1);
    channel.Allocate(rows, columns);
    channel.name = name;
    for (size_t i = 0; i < channel.data.size(); ++i) {
        channel.data[i] = base + 0.01f * float(i);
    }
    return channel;
}

class OpenExrWriteTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        saved_ = ExrOutputDefaults::Global();
        film.mainChannel = Channel(1, "", 3, 4, 0.2f);
        film.sampleWeight = 1.0;
        film.fullWidth = 4;
        film.fullHeight = 3;
        film.valid = 1;
        display.gamma = 1.0f;
    }
    void TearDown() override
    {
        ExrOutputDefaults::Global() = saved_;
        TempFolderTest::TearDown();
    }
    String Path(const std::string& name) const { return String(At(name).c_str()); }

    // Channel name -> pixel type of a written file.
    std::map<std::string, Imf::PixelType> Channels(const std::string& name) const
    {
        Imf::InputFile file(At(name).c_str());
        std::map<std::string, Imf::PixelType> out;
        for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it) {
            out[it.name()] = it.channel().type;
        }
        return out;
    }
    // The values of one channel, read as floats.
    std::vector<float> Values(const std::string& name, const std::string& channel) const
    {
        Imf::InputFile file(At(name).c_str());
        const Imath::Box2i window = file.header().dataWindow();
        const int width = window.max.x - window.min.x + 1;
        const int height = window.max.y - window.min.y + 1;
        std::vector<float> values(size_t(width) * height);
        Imf::FrameBuffer buffer;
        buffer.insert(channel, Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data()), sizeof(float),
                                          sizeof(float) * width));
        file.setFrameBuffer(buffer);
        file.readPixels(window.min.y, window.max.y);
        return values;
    }
    // What the display delivers for the channel, component i.
    std::vector<float> Expected(FilmChannelId id, int component)
    {
        ReferenceSink sink;
        EXPECT_TRUE(display.ProcessFilm(film, sink, id, ones));
        std::vector<float> out;
        for (size_t i = component; i < sink.values.size(); i += 3) out.push_back(sink.values[i]);
        return out;
    }

    Film film;
    Display display;
    OpenExrImageHandler handler;
    const float ones[3] = {1.0f, 1.0f, 1.0f};
    ExrOutputDefaults saved_;
};

TEST_F(OpenExrWriteTest, MainChannelAloneIsPlainRgbInHalfOrFloat)
{
    ASSERT_TRUE(handler.WriteFilm(Path("a.exr"), film, display, 0, ones, true));
    using Types = std::map<std::string, Imf::PixelType>;
    EXPECT_EQ(Channels("a.exr"), (Types{{"B", Imf::HALF}, {"G", Imf::HALF}, {"R", Imf::HALF}}));
    {
        Imf::InputFile file(At("a.exr").c_str());
        EXPECT_EQ(file.header().compression(), Imf::ZIP_COMPRESSION);
        EXPECT_EQ(file.header().lineOrder(), Imf::INCREASING_Y);
        EXPECT_EQ(file.header().dataWindow().max.x, 3);
        EXPECT_EQ(file.header().dataWindow().max.y, 2);
    }
    for (int c = 0; c < 3; ++c) {
        const std::vector<float> expected = Expected(0, c);
        const std::vector<float> read = Values("a.exr", std::string(1, "RGB"[c]));
        ASSERT_EQ(read.size(), 12u);
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_NEAR(read[i], expected[i], std::fabs(expected[i]) / 1024.0f + 1e-7f) << c << " " << i;
        }
    }

    // With 32 bits configured the layer is float and exact.
    ExrOutputDefaults::Global().channelBits[0] = 32;
    ASSERT_TRUE(handler.WriteFilm(Path("b.EXR"), film, display, 0, ones, true));
    EXPECT_EQ(Channels("b.EXR").at("G"), Imf::FLOAT);
    EXPECT_EQ(Values("b.EXR", "G"), Expected(0, 1));
    // Supersampling divides the size.
    film.supersamplingX = 2;
    ASSERT_TRUE(handler.WriteFilm(Path("c.exr"), film, display, 0, ones, true));
    EXPECT_EQ(Values("c.exr", "R").size(), 6u);
}

TEST_F(OpenExrWriteTest, EveryLayerWithItsNamesAndTypes)
{
    film.lightChannels.push_back(Channel(1, "Key", 3, 4, 0.1f));
    film.outputChannels.push_back(Channel(1, "Normals", 3, 4, 0.3f));
    film.outputChannels.push_back(Channel(3, "Depth", 3, 4, 2.0f));
    film.outputChannels.push_back(Channel(3, "Alpha", 3, 4, 0.5f));
    film.outputChannels.push_back(Channel(4, "Object Id", 3, 4, 0.0f));
    film.outputChannels.push_back(Channel(5, "UV", 3, 4, 0.25f));
    film.outputChannels.push_back(Channel(1, "Direct", 3, 4, 0.4f));
    film.outputChannels.push_back(Channel(3, "Norm", 3, 4, 1.0f));
    ASSERT_TRUE(handler.WriteFilm(Path("all.exr"), film, display, 0x80000000u, ones, true));
    using Types = std::map<std::string, Imf::PixelType>;
    const Types expected = {
        {"R", Imf::HALF},         {"G", Imf::HALF},         {"B", Imf::HALF},
        {"Key.R", Imf::HALF},     {"Key.G", Imf::HALF},     {"Key.B", Imf::HALF},
        {"Normals.X", Imf::HALF}, {"Normals.Y", Imf::HALF}, {"Normals.Z", Imf::HALF},
        {"Depth.Z", Imf::FLOAT},  {"Alpha.L", Imf::HALF},   {"UV.X", Imf::FLOAT},
        {"UV.Y", Imf::FLOAT},     {"Direct.R", Imf::HALF},  {"Direct.G", Imf::HALF},
        {"Direct.B", Imf::HALF},
    };
    EXPECT_EQ(Channels("all.exr"), expected);
    EXPECT_EQ(Values("all.exr", "Depth.Z"), Expected(Film::kOutputChannelList + 1, 0));
    EXPECT_EQ(Values("all.exr", "UV.Y"), Expected(Film::kOutputChannelList + 4, 1));

    // One selected channel alone; an excepted one gives a file without channels.
    ASSERT_TRUE(handler.WriteFilm(Path("key.exr"), film, display, Film::kLightChannelList, ones, true));
    EXPECT_EQ(Channels("key.exr"), (Types{{"Key.B", Imf::HALF}, {"Key.G", Imf::HALF}, {"Key.R", Imf::HALF}}));
    // Selecting an identifier channel (never written) or no channel at all
    // leaves nothing to write: refused, no file.
    EXPECT_FALSE(handler.WriteFilm(Path("id.exr"), film, display, Film::kOutputChannelList + 3, ones, true));
    EXPECT_FALSE(handler.WriteFilm(Path("none.exr"), film, display, Film::kOutputChannelList + 40, ones, true));
    EXPECT_FALSE(FileExists(At("id.exr").c_str()));
    EXPECT_FALSE(FileExists(At("none.exr").c_str()));
}

TEST_F(OpenExrWriteTest, ForceRgbWritesThreeComponentsForEveryLayer)
{
    film.mainChannel = Channel(1, "", 3, 3, 0.2f);
    film.outputChannels.push_back(Channel(3, "Alpha", 3, 3, 0.5f));
    FilmChannel spectral;
    spectral.SetType(2, 1);
    spectral.Allocate(3, 3);
    spectral.name = "Spectral";
    film.outputChannels.push_back(spectral);

    // Without force RGB the spectral channel cannot be written: no file at all.
    EXPECT_FALSE(handler.WriteFilm(Path("s.exr"), film, display, 0x80000000u, ones, true));
    EXPECT_FALSE(FileExists(At("s.exr").c_str()));
    EXPECT_TRUE(handler.WriteFilm(Path("alpha.exr"), film, display, Film::kOutputChannelList, ones, true));
    EXPECT_EQ(Channels("alpha.exr").count("Alpha.L"), 1u);

    ExrOutputDefaults::Global().forceRgb = 1;
    ASSERT_TRUE(handler.WriteFilm(Path("f.exr"), film, display, Film::kOutputChannelList, ones, true));
    // The first layer of the file takes the bare names.
    using Types = std::map<std::string, Imf::PixelType>;
    EXPECT_EQ(Channels("f.exr"), (Types{{"B", Imf::HALF}, {"G", Imf::HALF}, {"R", Imf::HALF}}));
    ASSERT_TRUE(handler.WriteFilm(Path("g.exr"), film, display, 0x80000000u, ones, true));
    const Types all = Channels("g.exr");
    for (const char* name : {"R", "G", "B", "Alpha.R", "Alpha.G", "Alpha.B", "Spectral.R", "Spectral.B"}) {
        EXPECT_EQ(all.count(name), 1u) << name;
    }
}

TEST_F(OpenExrWriteTest, RefusalsLeaveNoFile)
{
    EXPECT_FALSE(handler.WriteFilm(Path("a.exr.png"), film, display, 0, ones, true));
    EXPECT_FALSE(FileExists(At("a.exr.png").c_str()));
    EXPECT_FALSE(handler.WriteFilm(Path("missing/a.exr"), film, display, 0, ones, true));
    Film empty;
    EXPECT_FALSE(handler.WriteFilm(Path("e.exr"), empty, display, 0, ones, true));
    EXPECT_FALSE(FileExists(At("e.exr").c_str()));
    // A layer smaller than the file would be read past its end: refused.
    film.lightChannels.push_back(Channel(1, "Small", 2, 2, 0.1f));
    EXPECT_FALSE(handler.WriteFilm(Path("small.exr"), film, display, 0x80000000u, ones, true));
    EXPECT_FALSE(FileExists(At("small.exr").c_str()));
    film.lightChannels.clear();
    film.valid = 0;  // the display refuses a film without an image
    EXPECT_FALSE(handler.WriteFilm(Path("v.exr"), film, display, 0, ones, true));
    EXPECT_FALSE(FileExists(At("v.exr").c_str()));

    ObjectRef made;
    made.InitNew(OpenExrImageHandler::Create());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), String("Mireo OpenEXR Image Handler"));
    EXPECT_EQ(made->GetKind(), KindImageHandler);
    EXPECT_EQ(made->GetRevision(), String("$$"));

    // It claims ".exr" for writing only, and writes no 8-bit buffers.
    EXPECT_TRUE(handler.CanWrite(Path("x.EXR")));
    EXPECT_TRUE(handler.IsFloatFile(Path("x.exr")));
    EXPECT_TRUE(handler.IsNativeFile(Path("x.exr")));
    EXPECT_FALSE(handler.CanRead(Path("x.exr")));
    EXPECT_FALSE(handler.IsRgbeFile(Path("x.exr")));
    EXPECT_FALSE(handler.WriteFilmBuffer(Path("x.exr"), film, nullptr, 0, true));
    EXPECT_FALSE(FileExists(At("x.exr").c_str()));
    Ref<PixelSink> sink;
    for (uint32_t mode : {0u, 1u, 2u, 3u}) {
        EXPECT_FALSE(handler.CreateImageSink(sink, mode)) << mode;
    }
}

}  // namespace
}  // namespace mireo
