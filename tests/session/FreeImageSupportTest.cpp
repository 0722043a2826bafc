#include <gtest/gtest.h>

#include <FreeImage.h>

#include <string>

#include "core/object/Film.h"
#include "core/object/Ref.h"
#include "core/object/Variant.h"
#include "scene/Display.h"
#include "session/FreeImageBridge.h"
#include "session/FreeImageSupport.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

class FreeImageSupportTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        handler_.InitNew(FreeImageSupport::Create());
        JpegQualityFlags = 128;
    }
    void TearDown() override
    {
        JpegQualityFlags = 128;
        TempFolderTest::TearDown();
    }

    FreeImageSupport& Handler() { return *handler_; }
    std::string Get(const char* name)
    {
        Variant value;
        return Handler().GetParameter(String(name), value, nullptr) ? std::string(value.GetString().GetText())
                                                                     : std::string("<false>");
    }
    bool Set(const char* name, const char* text)
    {
        return Handler().SetParameter(String(name), Variant::FromText(text), nullptr);
    }
    String Path(const std::string& name) const { return String(At(name).c_str()); }

    Ref<FreeImageSupport> handler_;
};

Film ColourFilm(uint32_t rows, uint32_t columns, float value)
{
    Film film;
    film.mainChannel.type = 1;
    EXPECT_TRUE(film.mainChannel.Allocate(rows, columns));
    film.mainChannel.data.assign(film.mainChannel.data.size(), value);
    film.sampleWeight = 1.0;
    film.valid = 1;
    return film;
}

TEST_F(FreeImageSupportTest, IdentityAndDefaults)
{
    EXPECT_EQ(std::string(Handler().GetClassName().GetText()), "Free Image Support");
    EXPECT_EQ(std::string(Handler().GetRevision().GetText()), "$Revision: 1174 $");
    EXPECT_EQ(std::string(Handler().GetName().GetText()), "Free Image Support");
    EXPECT_EQ(Handler().GetKind(), KindImageHandler);
    EXPECT_EQ(Get("Tone Mapping"), "External");
    EXPECT_EQ(Get("Jpeg Quality"), "Higher");
    EXPECT_EQ(Get("tone mapping"), "<false>");
    const StringArray names = Handler().GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 2u);
    const StringArray tone = Handler().GetParameterOptions(String("Tone Mapping"), nullptr);
    ASSERT_EQ(tone.Count(), 4u);
    EXPECT_EQ(std::string(tone[2].GetText()), "Reinhard");
    EXPECT_EQ(Handler().GetParameterOptions(String("Jpeg Quality"), nullptr).Count(), 6u);
}

TEST_F(FreeImageSupportTest, ToneMappingTexts)
{
    struct Case {
        const char* written;
        bool accepted;
        const char* read;
    };
    const Case cases[] = {
        {"None", true, "None"},
        {"Drago", true, "Drago"},
        {"Reinhard 0.5 0.2 1 0", true, "Reinhard 0.5 0.2 1 0"},
        {"Drago", true, "Drago"},  // keeps the values
        {"Reinhard 0 0 1 0", true, "Reinhard"},
        {"Reinhard 0.25", true, "Reinhard 0.25 0 1 0"},  // missing values take their defaults
        {"Reinhard", true, "Reinhard"},
        {"Reinhard 1 x 3", true, "Reinhard 1 0 1 0"},
        {"reinhard", false, "Reinhard 1 0 1 0"},
        {"Reinhart 1 2", false, "Reinhard 1 0 1 0"},
        {"Nonee", false, "Reinhard 1 0 1 0"},
        {"External", true, "External"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(Set("Tone Mapping", c.written), c.accepted);
        if (std::string(c.read).rfind("Reinhard", 0) == 0 && Handler().toneMapping != 3) {
            continue;
        }
        EXPECT_EQ(Get("Tone Mapping"), c.read);
    }
    // After "Drago" a later "Reinhard" read shows the kept values.
    ASSERT_TRUE(Set("Tone Mapping", "Reinhard 0.5 0.2 1 0"));
    ASSERT_TRUE(Set("Tone Mapping", "Drago"));
    Handler().toneMapping = 3;
    EXPECT_EQ(Get("Tone Mapping"), "Reinhard 0.5 0.2 1 0");
    Handler().toneMapping = 9;
    EXPECT_EQ(Get("Tone Mapping"), "<false>");
    // Values that are not Strings change nothing.
    Handler().toneMapping = 0;
    EXPECT_FALSE(Handler().SetParameter(String("Tone Mapping"), Variant::FromInteger(2), nullptr));
    EXPECT_EQ(Handler().toneMapping, 0);
}

TEST_F(FreeImageSupportTest, JpegQualityIsOneValueForTheProcess)
{
    const struct {
        const char* name;
        int32_t flags;
    } table[] = {{"Low", 2048}, {"Medium", 1024}, {"Normal", 512}, {"High", 256}, {"Higher", 128}, {"Perfect", 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Set("Jpeg Quality", row.name));
        EXPECT_EQ(JpegQualityFlags.load(), row.flags);
        EXPECT_EQ(Get("Jpeg Quality"), row.name);
    }
    ASSERT_TRUE(Set("Jpeg Quality", "High"));
    EXPECT_FALSE(Set("Jpeg Quality", "Best"));
    EXPECT_FALSE(Set("Jpeg Quality", "high"));
    EXPECT_EQ(JpegQualityFlags.load(), 256);
    EXPECT_FALSE(Handler().SetParameter(String("Jpeg Quality"), Variant::FromBoolean(true), nullptr));
    // Another handler object sees the same value.
    Ref<FreeImageSupport> other;
    other.InitNew(FreeImageSupport::Create());
    Variant value;
    ASSERT_TRUE(other->GetParameter(String("Jpeg Quality"), value, nullptr));
    EXPECT_EQ(std::string(value.GetString().GetText()), "High");
    JpegQualityFlags = 77;
    EXPECT_EQ(Get("Jpeg Quality"), "<false>");
    EXPECT_FALSE(Set("Other", "High"));
}

TEST_F(FreeImageSupportTest, FormatAnswers)
{
    EXPECT_TRUE(Handler().CanRead(String("a.anything")));
    EXPECT_TRUE(Handler().CanWrite(String("")));
    EXPECT_FALSE(Handler().IsRgbeFile(String("a.hdr")));
    EXPECT_FALSE(Handler().IsNativeFile(String("a.exr")));
    EXPECT_TRUE(Handler().IsFloatFile(String("a.hdr")));
    EXPECT_TRUE(Handler().IsFloatFile(String("a.EXR")));
    EXPECT_FALSE(Handler().IsFloatFile(String("a.png")));
    EXPECT_FALSE(Handler().IsFloatFile(String()));
    ImageRGBE rgbe;
    EXPECT_FALSE(Handler().ReadRgbeImage(String("a.hdr"), rgbe));
    Ref<PixelSink> sink;
    EXPECT_FALSE(Handler().CreateImageSink(sink, 2));
    EXPECT_TRUE(Handler().CreateImageSink(sink, 1));
}

TEST_F(FreeImageSupportTest, FilmsAreWrittenAsEightBitOrFloatFiles)
{
    Film film = ColourFilm(3, 5, 0.3f);
    Display display;
    const float unit[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_TRUE(Handler().WriteFilm(Path("film.png"), film, display, 0, unit, true));
    FIBITMAP* png = FreeImage_Load(FIF_PNG, At("film.png").c_str(), 0);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(FreeImage_GetBPP(png), 24u);
    EXPECT_EQ(FreeImage_GetWidth(png), 5u);
    FreeImage_Unload(png);

    ASSERT_TRUE(Handler().WriteFilm(Path("film.exr"), film, display, 0, unit, false));
    FIBITMAP* exr = FreeImage_Load(FIF_EXR, At("film.exr").c_str(), 0);
    ASSERT_NE(exr, nullptr);
    EXPECT_EQ(FreeImage_GetImageType(exr), FIT_RGBF);
    FreeImage_Unload(exr);

    EXPECT_FALSE(Handler().WriteFilm(String("/nonexistent-folder/f.png"), film, display, 0, unit, true));
    Film empty;
    EXPECT_FALSE(Handler().WriteFilm(Path("empty.png"), empty, display, 0, unit, true));
    EXPECT_FALSE(FileExists(At("empty.png").c_str()));
}

TEST_F(FreeImageSupportTest, FilmBuffersFollowTheToneMappingMode)
{
    Film film = ColourFilm(4, 6, 0.25f);
    film.supersamplingX = film.supersamplingY = 2;
    struct Case {
        const char* mode;
        uint32_t columns;  // the tone-mapping operators keep the supersampled size
    };
    for (const Case& c : {Case{"None", 3}, Case{"External", 3}, Case{"Drago", 6}, Case{"Reinhard", 6}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(Set("Tone Mapping", c.mode));
        const std::string name = std::string(c.mode) + ".png";
        ASSERT_TRUE(Handler().WriteFilmBuffer(Path(name), film, nullptr, 0, false));
        ImageRGB8 image;
        ASSERT_TRUE(Handler().ReadRgbImage(Path(name), image));
        EXPECT_EQ(image.columns, c.columns);
    }
    // Float names save the buffer itself at its full size.
    ASSERT_TRUE(Handler().WriteFilmBuffer(Path("buffer.hdr"), film, nullptr, 0, false));
    ImageRGBF floats;
    ASSERT_TRUE(Handler().ReadFloatImage(Path("buffer.hdr"), floats));
    EXPECT_EQ(floats.columns, 6u);
    EXPECT_NEAR(floats.At(0, 0).green, 0.25f, 5e-3f);
    Handler().toneMapping = 7;
    EXPECT_FALSE(Handler().WriteFilmBuffer(Path("x.png"), film, nullptr, 0, false));
}

TEST_F(FreeImageSupportTest, ImagesThroughTheHandler)
{
    ImageRGB8 colour;
    ResizePixelImage(colour, 1, 3);
    colour.At(0, 2) = Rgb8Pixel{1, 2, 3};
    ImageGray8 alpha;
    ResizePixelImage(alpha, 1, 3);
    alpha.At(0, 2) = 99;
    ASSERT_TRUE(Handler().WriteRgbImageWithAlpha(Path("pair.tif"), colour, alpha));
    ImageRGB8 readColour;
    ImageGray8 readAlpha;
    ASSERT_TRUE(Handler().ReadRgbImageWithAlpha(Path("pair.tif"), readColour, readAlpha));
    EXPECT_EQ(readColour.At(0, 2).blue, 3);
    EXPECT_EQ(readAlpha.At(0, 2), 99);

    ImageRGBF floats;
    ResizePixelImage(floats, 1, 1);
    floats.At(0, 0) = FloatRgbPixel{4.0f, 5.0f, 6.0f};
    ASSERT_TRUE(Handler().WriteFloatImage(Path("one.exr"), floats));
    ImageRGBF back;
    ASSERT_TRUE(Handler().ReadFloatImage(Path("one.exr"), back));
    EXPECT_NEAR(back.At(0, 0).blue, 6.0f, 1e-2f);

    // Part assembly: the handler's own sink, written by the handler.
    Ref<PixelSink> sink;
    ASSERT_TRUE(Handler().CreateImageSink(sink, 0));
    sink->Begin(2, 2);
    sink->SetPixel(1, 1, 256.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Handler().WriteSinkImage(Path("sink.bmp"), *sink));
    ImageRGB8 assembled;
    ASSERT_TRUE(Handler().ReadRgbImage(Path("sink.bmp"), assembled));
    EXPECT_EQ(assembled.At(1, 1).red, 255);
    // A sink of another kind is refused.
    ImageRGB8 target;
    ImageRGB8Sink foreign(&target);
    EXPECT_FALSE(Handler().WriteSinkImage(Path("foreign.png"), foreign));
}

}  // namespace
}  // namespace mireo
