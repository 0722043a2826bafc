#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Film.h"
#include "core/object/Ref.h"
#include "scene/Display.h"
#include "session/ImageHandler.h"

namespace mireo {
namespace {

// Records the 8-bit writes the base's film-buffer path makes.
class WriterHandler : public ImageHandler {
public:
    bool WriteRgbImage(const String& path, const ImageRGB8& image) override
    {
        paths.emplace_back(path.GetText());
        last = image;
        return true;
    }
    std::vector<std::string> paths;
    ImageRGB8 last;
};

Film GreyFilm(uint32_t rows, uint32_t columns, float value)
{
    Film film;
    film.mainChannel.type = 1;
    EXPECT_TRUE(film.mainChannel.Allocate(rows, columns));
    film.mainChannel.data.assign(film.mainChannel.data.size(), value);
    film.sampleWeight = 1.0;
    film.valid = 1;
    return film;
}

TEST(ImageHandlerTest, TheBaseDeclinesEverything)
{
    Ref<ImageHandler> handler = MakeRef<ImageHandler>();
    const String path("a.png");
    EXPECT_EQ(handler->GetKind(), KindImageHandler);
    EXPECT_FALSE(handler->CanRead(path));
    EXPECT_FALSE(handler->CanWrite(path));
    EXPECT_FALSE(handler->IsRgbeFile(String("a.hdr")));
    EXPECT_FALSE(handler->IsFloatFile(String("a.exr")));
    EXPECT_FALSE(handler->IsNativeFile(String("a.exr")));
    ImageRGBF floats;
    ImageRGBE rgbe;
    ImageRGBA8 rgba;
    ImageRGB8 rgb;
    ImageGray8 grey;
    EXPECT_FALSE(handler->ReadFloatImage(path, floats));
    EXPECT_FALSE(handler->ReadRgbeImage(path, rgbe));
    EXPECT_FALSE(handler->ReadRgbaImage(path, rgba));
    EXPECT_FALSE(handler->ReadRgbImageWithAlpha(path, rgb, grey));
    EXPECT_FALSE(handler->ReadRgbImage(path, rgb));
    EXPECT_FALSE(handler->WriteFloatImage(path, floats));
    EXPECT_FALSE(handler->Reserved());
    EXPECT_FALSE(handler->WriteRgbImageWithAlpha(path, rgb, grey));
    EXPECT_FALSE(handler->WriteRgbaImage(path, rgba));
    EXPECT_FALSE(handler->WriteRgbImage(path, rgb));
    Film film = GreyFilm(1, 1, 1.0f);
    Display display;
    const float unit[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(handler->WriteFilm(path, film, display, 0, unit, true));
    // The film-buffer path converts, then fails in the base's 8-bit write.
    EXPECT_FALSE(handler->WriteFilmBuffer(path, film, nullptr, 0, false));
    ImageRGB8 target;
    ImageRGB8Sink sink(&target);
    EXPECT_FALSE(handler->WriteSinkImage(path, sink));
    // No sink of any mode; a previous one in the reference is released.
    Ref<PixelSink> out;
    out.InitNew(new ImageRGB8Sink(&target));
    for (uint32_t mode : {0u, 1u, 2u, 3u}) {
        EXPECT_FALSE(handler->CreateImageSink(out, mode));
    }
}

TEST(ImageHandlerTest, SuffixTestsFoldLetterCase)
{
    struct Case {
        const char* path;
        const char* suffix;
        bool matches;
    };
    const Case cases[] = {
        {"sky.hdr", ".hdr", true},  {"SKY.HDR", ".hdr", true}, {"a.Exr", ".exr", true},
        {"a.hdrx", ".hdr", false},  {"hdr", ".hdr", false},    {"", ".hdr", false},
        {".hdr", ".hdr", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageHandler::PathHasSuffix(String(c.path), c.suffix), c.matches) << c.path;
    }
    EXPECT_FALSE(ImageHandler::PathHasSuffix(String(), ".hdr"));
}

TEST(ImageHandlerTest, XyzToDisplayRgb)
{
    ImageHandler handler;
    struct Case {
        float xyz[3];
        float scale;
        float gamma;
        float expected[3];
    };
    // Equal X, Y and Z are nearly a grey of the same value.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0003f}, 0.5f, 1.0f, {0.5f, 0.5f, 0.5f}},
        {{1.0f, 1.0f, 1.0003f}, 4.0f, 1.0f, {1.0f, 1.0f, 1.0f}},  // clamped
        {{0.25f, 0.25f, 0.250075f}, 1.0f, 0.5f, {0.5f, 0.5f, 0.5f}},
        {{-1.0f, -1.0f, -1.0f}, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, 1.0f, 2.2f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        float out[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(handler.ConvertXyzToDisplayRgb(out, c.xyz, c.scale, c.gamma), out);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 2e-3f) << c.scale << " " << c.gamma << " " << i;
        }
    }
}

void Halved(float out[3], const float stored[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = 0.5f * stored[i];
    }
}

TEST(ImageHandlerTest, FilmBufferGoesThroughTheDerivedWriter)
{
    Ref<WriterHandler> handler = MakeRef<WriterHandler>();
    Film film = GreyFilm(4, 6, 1.0f);
    film.supersamplingX = film.supersamplingY = 2;
    ASSERT_TRUE(handler->WriteFilmBuffer(String("out.png"), film, &Halved, 0, true));
    ASSERT_EQ(handler->paths.size(), 1u);
    EXPECT_EQ(handler->last.rows, 2u);
    EXPECT_EQ(handler->last.columns, 3u);
    EXPECT_EQ(handler->last.At(1, 2).red, 128);
    // Without a pixel to convert nothing is written.
    Film empty;
    EXPECT_FALSE(handler->WriteFilmBuffer(String("none.png"), empty, nullptr, 0, true));
    EXPECT_EQ(handler->paths.size(), 1u);
}

}  // namespace
}  // namespace mireo
