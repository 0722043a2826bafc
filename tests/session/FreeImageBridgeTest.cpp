#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/object/Film.h"
#include "scene/Display.h"
#include "session/FreeImageBridge.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

// A smooth pattern that lossy codecs keep within a few steps.
ImageRGB8 Gradient(uint32_t rows, uint32_t columns)
{
    ImageRGB8 image;
    ResizePixelImage(image, rows, columns);
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            image.At(r, c) = Rgb8Pixel{uint8_t(40 + 3 * c), uint8_t(60 + 5 * r), uint8_t(200 - 2 * (r + c))};
        }
    }
    return image;
}

int MaxDifference(const ImageRGB8& a, const ImageRGB8& b)
{
    int worst = 0;
    for (uint32_t r = 0; r < a.rows; ++r) {
        for (uint32_t c = 0; c < a.columns; ++c) {
            const Rgb8Pixel& p = a.At(r, c);
            const Rgb8Pixel& q = b.At(r, c);
            worst = std::max({worst, std::abs(p.red - q.red), std::abs(p.green - q.green), std::abs(p.blue - q.blue)});
        }
    }
    return worst;
}

class FreeImageBridgeTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        EnsureFreeImageInitialised();
        JpegQualityFlags = 128;
    }
    void TearDown() override
    {
        JpegQualityFlags = 128;
        TempFolderTest::TearDown();
    }
    std::string Path(const std::string& name) const { return At(name); }
};

TEST_F(FreeImageBridgeTest, EightBitFilesRoundTripInEveryMainFormat)
{
    struct Case {
        const char* name;
        uint32_t rows;
        uint32_t columns;
        int tolerance;
    };
    // Odd widths make 24-bit rows that need padding in the files.
    const Case cases[] = {
        {"a.png", 1, 1, 0},   {"b.png", 3, 5, 0},   {"c.bmp", 2, 3, 0},   {"d.bmp", 7, 1, 0},
        {"e.tif", 3, 7, 0},   {"f.tiff", 1, 1, 0},  {"g.tga", 4, 3, 0},   {"h.ppm", 2, 5, 0},
        {"i.jpg", 16, 16, 12}, {"j.jpeg", 9, 13, 12}, {"k.webp", 8, 8, 40}, {"l.PNG", 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRGB8 written = Gradient(c.rows, c.columns);
        ASSERT_TRUE(SaveRgbImageWithFreeImage(Path(c.name).c_str(), written));
        ImageRGB8 read;
        ASSERT_TRUE(LoadImageWithFreeImage(Path(c.name).c_str(), read, nullptr));
        ASSERT_EQ(read.rows, c.rows);
        ASSERT_EQ(read.columns, c.columns);
        EXPECT_EQ(read.rowPadding, 0u);
        EXPECT_LE(MaxDifference(read, written), c.tolerance);
    }
}

TEST_F(FreeImageBridgeTest, RowsRunTopDownInRgbOrderInTheFile)
{
    ImageRGB8 image;
    ResizePixelImage(image, 2, 1);
    image.At(0, 0) = Rgb8Pixel{255, 0, 0};
    image.At(1, 0) = Rgb8Pixel{0, 0, 255};
    ASSERT_TRUE(SaveRgbImageWithFreeImage(Path("o.png").c_str(), image));
    FIBITMAP* bitmap = FreeImage_Load(FIF_PNG, Path("o.png").c_str(), 0);
    ASSERT_NE(bitmap, nullptr);
    RGBQUAD top{};
    RGBQUAD bottom{};
    FreeImage_GetPixelColor(bitmap, 0, 1, &top);
    FreeImage_GetPixelColor(bitmap, 0, 0, &bottom);
    EXPECT_EQ(top.rgbRed, 255);
    EXPECT_EQ(top.rgbBlue, 0);
    EXPECT_EQ(bottom.rgbBlue, 255);
    FreeImage_Unload(bitmap);
}

TEST_F(FreeImageBridgeTest, AlphaIsWrittenAndReadInEachForm)
{
    ImageRGBA8 rgba;
    ResizePixelImage(rgba, 3, 3);
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            rgba.At(r, c) = Rgba8Pixel{uint8_t(10 * c), uint8_t(20 * r), 7, uint8_t(30 * (r * 3 + c))};
        }
    }
    for (const char* name : {"rgba.png", "rgba.tif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SaveRgbaImageWithFreeImage(Path(name).c_str(), rgba));
        ImageRGBA8 back;
        ASSERT_TRUE(LoadRgbaImageWithFreeImage(Path(name).c_str(), back));
        ASSERT_EQ(back.columns, 3u);
        EXPECT_EQ(back.At(2, 1).alpha, 210);
        EXPECT_EQ(back.At(2, 1).red, 10);
        EXPECT_EQ(back.At(2, 1).green, 40);
        ImageRGB8 colour;
        ImageGray8 alpha;
        ASSERT_TRUE(LoadImageWithFreeImage(Path(name).c_str(), colour, &alpha));
        ASSERT_EQ(alpha.rows, 3u);
        EXPECT_EQ(alpha.At(1, 2), 150);
        EXPECT_EQ(colour.At(1, 2).red, 20);
    }

    // Colour plus a separate alpha plane; both must have one size.
    ImageRGB8 colour = Gradient(10, 10);
    ImageGray8 alpha;
    ResizePixelImage(alpha, 10, 10);
    for (uint32_t i = 0; i < 100; ++i) {
        alpha.pixels[i] = uint8_t(i);
    }
    ASSERT_TRUE(SaveRgbAlphaImageWithFreeImage(Path("pair.png").c_str(), colour, alpha));
    ImageRGBA8 back;
    ASSERT_TRUE(LoadRgbaImageWithFreeImage(Path("pair.png").c_str(), back));
    EXPECT_EQ(back.At(4, 5).alpha, 45);
    EXPECT_EQ(back.At(4, 5).blue, colour.At(4, 5).blue);
    ImageGray8 taller;
    ResizePixelImage(taller, 11, 10);
    EXPECT_FALSE(SaveRgbAlphaImageWithFreeImage(Path("bad.png").c_str(), colour, taller));
    EXPECT_FALSE(FileExists(Path("bad.png").c_str()));

    // A file without alpha reads as opaque and empties an alpha output.
    ASSERT_TRUE(SaveRgbImageWithFreeImage(Path("plain.jpg").c_str(), colour));
    ASSERT_TRUE(LoadRgbaImageWithFreeImage(Path("plain.jpg").c_str(), back));
    EXPECT_EQ(back.At(0, 0).alpha, 255);
    ImageRGB8 jpeg;
    ASSERT_TRUE(LoadImageWithFreeImage(Path("plain.jpg").c_str(), jpeg, &alpha));
    EXPECT_EQ(jpeg.rows, 10u);
    EXPECT_TRUE(alpha.IsEmpty());
    EXPECT_EQ(alpha.rows, 0u);
}

TEST_F(FreeImageBridgeTest, GreyAndPaletteFiles)
{
    // An 8-bit grey file: an alpha map when an alpha output is given.
    FIBITMAP* grey = FreeImage_Allocate(5, 2, 8);
    RGBQUAD* palette = FreeImage_GetPalette(grey);
    for (int i = 0; i < 256; ++i) {
        palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    for (unsigned x = 0; x < 5; ++x) {
        BYTE top = BYTE(50 * x);
        BYTE bottom = 9;
        FreeImage_SetPixelIndex(grey, x, 1, &top);
        FreeImage_SetPixelIndex(grey, x, 0, &bottom);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, grey, Path("grey.png").c_str(), 0));
    FreeImage_Unload(grey);

    ImageRGB8 colour = Gradient(2, 2);
    ImageGray8 alpha;
    ASSERT_TRUE(LoadImageWithFreeImage(Path("grey.png").c_str(), colour, &alpha));
    EXPECT_TRUE(colour.IsEmpty());
    EXPECT_EQ(colour.rows, 0u);
    ASSERT_EQ(alpha.rows, 2u);
    ASSERT_EQ(alpha.columns, 5u);
    EXPECT_EQ(alpha.At(0, 3), 150);
    EXPECT_EQ(alpha.At(1, 3), 9);
    // Without an alpha output the same file is a grey colour image.
    ASSERT_TRUE(LoadImageWithFreeImage(Path("grey.png").c_str(), colour, nullptr));
    EXPECT_EQ(colour.At(0, 4).green, 200);

    // A 4-bit palette file gives its entries' colours.
    FIBITMAP* indexed = FreeImage_Allocate(3, 1, 4);
    RGBQUAD* entries = FreeImage_GetPalette(indexed);
    entries[2] = RGBQUAD{30, 20, 10, 0};  // blue, green, red
    for (unsigned x = 0; x < 3; ++x) {
        BYTE index = 2;
        FreeImage_SetPixelIndex(indexed, x, 0, &index);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, indexed, Path("indexed.bmp").c_str(), 0));
    FreeImage_Unload(indexed);
    ASSERT_TRUE(LoadImageWithFreeImage(Path("indexed.bmp").c_str(), colour, &alpha));
    EXPECT_TRUE(alpha.IsEmpty());
    EXPECT_EQ(colour.At(0, 1).red, 10);
    EXPECT_EQ(colour.At(0, 1).blue, 30);
    ImageRGBA8 rgba;
    ASSERT_TRUE(LoadRgbaImageWithFreeImage(Path("indexed.bmp").c_str(), rgba));
    EXPECT_EQ(rgba.At(0, 2).green, 20);
    EXPECT_EQ(rgba.At(0, 2).alpha, 255);
}

TEST_F(FreeImageBridgeTest, SixteenBitFilesAreScaledToEightBits)
{
    FIBITMAP* deep = FreeImage_AllocateT(FIT_RGB16, 2, 1);
    auto* line = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(deep, 0));
    line[0] = FIRGB16{65535, 0, 32896};
    line[1] = FIRGB16{257, 65535, 0};
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, deep, Path("deep.png").c_str(), 0));
    FreeImage_Unload(deep);
    ImageRGB8 image;
    ASSERT_TRUE(LoadImageWithFreeImage(Path("deep.png").c_str(), image, nullptr));
    ASSERT_EQ(image.columns, 2u);
    EXPECT_EQ(image.At(0, 0).red, 255);
    EXPECT_EQ(image.At(0, 0).green, 0);
    EXPECT_NEAR(image.At(0, 0).blue, 128, 1);
    EXPECT_EQ(image.At(0, 1).green, 255);
}

TEST_F(FreeImageBridgeTest, FloatFilesRoundTrip)
{
    ImageRGBF image;
    ResizePixelImage(image, 3, 5);
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 5; ++c) {
            image.At(r, c) = FloatRgbPixel{0.25f * float(c), 100.0f + float(r), 0.001f * float(r * 5 + c)};
        }
    }
    struct Case {
        const char* name;
        float relative;
    };
    // Radiance pixels share one exponent: each component is exact to a
    // step of the pixel's largest one.
    for (const Case& c : {Case{"f.exr", 1e-3f}, Case{"f.hdr", 1.0f / 128.0f}, Case{"f.tif", 0.0f}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveFloatImageWithFreeImage(Path(c.name).c_str(), image));
        ImageRGBF back;
        const bool isFloatFormat = IsFloatFormatFile(Path(c.name).c_str());
        ASSERT_EQ(LoadFloatImageWithFreeImage(Path(c.name).c_str(), back), isFloatFormat);
        if (!isFloatFormat) {
            continue;  // float TIFF is written but only HDR and EXR are read as floats
        }
        ASSERT_EQ(back.rows, 3u);
        ASSERT_EQ(back.columns, 5u);
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t col = 0; col < 5; ++col) {
                const FloatRgbPixel& p = image.At(r, col);
                EXPECT_NEAR(back.At(r, col).red, p.red, c.relative * p.green);
                EXPECT_NEAR(back.At(r, col).green, p.green, c.relative * p.green);
                EXPECT_NEAR(back.At(r, col).blue, p.blue, c.relative * p.green);
            }
        }
    }
    EXPECT_TRUE(IsFloatFormatFile("a.EXR"));
    EXPECT_TRUE(IsFloatFormatFile("a.hdr"));
    EXPECT_FALSE(IsFloatFormatFile("a.png"));
    EXPECT_FALSE(IsFloatFormatFile(""));
    // A .png name is refused before the file is opened.
    ImageRGBF none;
    EXPECT_FALSE(LoadFloatImageWithFreeImage(Path("missing.png").c_str(), none));
}

TEST_F(FreeImageBridgeTest, BadFilesAndPathsFailCleanly)
{
    const ImageRGB8 image = Gradient(4, 4);
    ASSERT_TRUE(SaveRgbImageWithFreeImage(Path("good.png").c_str(), image));
    const std::string good = Read("good.png");
    Write("truncated.png", good.substr(0, good.size() / 2));
    Write("garbage.png", "this is not an image at all");
    Write("empty.jpg", "");
    Write("jpeg-named.png", Read("good.png"));

    ImageRGB8 colour;
    ImageGray8 alpha;
    ImageRGBA8 rgba;
    for (const char* name : {"garbage.png", "empty.jpg", "missing.png", "no-extension"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LoadImageWithFreeImage(Path(name).c_str(), colour, &alpha));
        EXPECT_FALSE(LoadRgbaImageWithFreeImage(Path(name).c_str(), rgba));
    }
    // A truncated file either fails or gives an image of the file's size.
    if (LoadImageWithFreeImage(Path("truncated.png").c_str(), colour, nullptr)) {
        EXPECT_EQ(colour.rows, 4u);
    }

    // Writes that cannot happen answer false, never true.
    const std::string longName = Path(std::string(1100, 'n') + ".png");
    const char* unwritable[] = {"/nonexistent-folder/x.png", "/proc/x.png", "", "x.unknownformat"};
    for (const char* path : unwritable) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(SaveRgbImageWithFreeImage(path, image));
    }
    EXPECT_FALSE(SaveRgbImageWithFreeImage(At("").c_str(), image));  // a folder
    EXPECT_FALSE(SaveRgbImageWithFreeImage(longName.c_str(), image));
    EXPECT_FALSE(SaveRgbImageWithFreeImage(Path("bad-\xff-utf8.png").c_str(), image));
    EXPECT_FALSE(SaveRgbImageWithFreeImage(Path("empty.png").c_str(), ImageRGB8()));
    // GIF takes only palette images: a 24-bit save is refused.
    EXPECT_FALSE(SaveRgbImageWithFreeImage(Path("x.gif").c_str(), image));
}

TEST_F(FreeImageBridgeTest, TheQualityFlagsReachEverySave)
{
    const ImageRGB8 image = Gradient(32, 32);
    auto saved = [&](int32_t flags, const std::string& name) {
        JpegQualityFlags = flags;
        EXPECT_TRUE(SaveRgbImageWithFreeImage(Path(name).c_str(), image));
        return Read(name);
    };
    // PNG: 256 asks for no compression, 128 for the default.
    EXPECT_GT(saved(256, "raw.png").size(), saved(128, "packed.png").size());
    // JPEG: "Low" loses more than "Higher"; "Perfect" (2) is not read as quality 2.
    saved(2048, "low.jpg");
    saved(128, "higher.jpg");
    saved(2, "perfect.jpg");
    ImageRGB8 low, higher, perfect;
    ASSERT_TRUE(LoadImageWithFreeImage(Path("low.jpg").c_str(), low, nullptr));
    ASSERT_TRUE(LoadImageWithFreeImage(Path("higher.jpg").c_str(), higher, nullptr));
    ASSERT_TRUE(LoadImageWithFreeImage(Path("perfect.jpg").c_str(), perfect, nullptr));
    EXPECT_GT(MaxDifference(low, image), MaxDifference(higher, image));
    EXPECT_LE(MaxDifference(perfect, image), MaxDifference(higher, image));
}

TEST_F(FreeImageBridgeTest, SinksPlaceFlippedPixelsAndDropOutsideOnes)
{
    Ref<PixelSink> sink;
    EXPECT_FALSE(CreateFreeImageSink(sink, 2));
    for (uint32_t mode : {0u, 1u, 3u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(CreateFreeImageSink(sink, mode));
        EXPECT_EQ(sink->IsEightBit(), mode != 3);
        EXPECT_EQ(sink->allocate, 1);
        EXPECT_EQ(sink->gamma, 1.0f);
        sink->Begin(3, 4);
        sink->allocate = 0;
        sink->rowOffset = 1;
        sink->columnOffset = 2;
        sink->Begin(1, 1);  // keeps the bitmap
        sink->SetPixel(0, 0, 256.0f, 128.0f, 0.0f);
        sink->SetPixel(5, 0, 256.0f, 256.0f, 256.0f);  // below the image
        sink->SetPixel(0, 9, 256.0f, 256.0f, 256.0f);  // right of it
        sink->ClearPixel(1, 1);
        auto& own = static_cast<FreeImageSink&>(*sink);
        FIBITMAP* bitmap = own.Bitmap();
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(FreeImage_GetWidth(bitmap), 4u);
        // Record row 1 is FreeImage row 3 - 1 - 1 = 1.
        if (mode == 3) {
            const auto* line = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(bitmap, 1));
            EXPECT_FLOAT_EQ(line[2].red, 1.0f);
            EXPECT_FLOAT_EQ(line[2].green, 0.5f);
        } else {
            RGBQUAD colour{};
            FreeImage_GetPixelColor(bitmap, 2, 1, &colour);
            EXPECT_EQ(colour.rgbRed, 255);
            EXPECT_EQ(colour.rgbGreen, 128);
            EXPECT_EQ(colour.rgbBlue, 0);
            if (mode == 1) {
                EXPECT_EQ(colour.rgbReserved, 255);
                sink->alphaPass = 1;
                sink->SetPixel(0, 0, 256.0f, 256.0f, 256.0f);
                sink->ClearPixel(1, 1);
                FreeImage_GetPixelColor(bitmap, 2, 1, &colour);
                EXPECT_EQ(colour.rgbReserved, 255);
                EXPECT_EQ(colour.rgbRed, 255);  // the colour stays
                FreeImage_GetPixelColor(bitmap, 3, 0, &colour);
                EXPECT_EQ(colour.rgbReserved, 0);
            }
        }
        const std::string name = "sink" + std::to_string(mode) + (mode == 3 ? ".exr" : ".png");
        EXPECT_TRUE(SaveSinkWithFreeImage(Path(name).c_str(), own));
        EXPECT_NE(own.Bitmap(), nullptr);  // the bitmap stays with the sink
    }
}

TEST_F(FreeImageBridgeTest, FloatSinkTurnsDisplayValuesBackIntoLinearOnes)
{
    FIBITMAP* bitmap = nullptr;
    {
        FreeImageFloatSink sink(&bitmap);
        sink.allocate = 1;
        sink.Begin(1, 2);
        sink.gamma = 2.2f;
        sink.SetPixel(0, 0, -256.0f, 128.0f, 0.0f);
        sink.gamma = 1.0f;
        sink.SetPixel(0, 1, 64.0f, 512.0f, -128.0f);
    }
    ASSERT_NE(bitmap, nullptr);  // the creator owns it
    const auto* line = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(bitmap, 0));
    EXPECT_FLOAT_EQ(line[0].red, -1.0f);
    EXPECT_FLOAT_EQ(line[0].green, std::pow(0.5f, 2.2f));
    EXPECT_FLOAT_EQ(line[0].blue, 0.0f);
    EXPECT_FLOAT_EQ(line[1].red, 0.25f);
    EXPECT_FLOAT_EQ(line[1].green, 2.0f);
    EXPECT_FLOAT_EQ(line[1].blue, -0.5f);
    FreeImage_Unload(bitmap);
}

// A valid film of rows x columns XYZ pixels of one value.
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

void Doubled(float out[3], const float stored[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = 2.0f * stored[i];
    }
}

TEST_F(FreeImageBridgeTest, FilmBuffersAndProcessedFilmsAsFloatFiles)
{
    Film film = ColourFilm(2, 3, 0.5f);
    ASSERT_TRUE(SaveFilmBufferWithFreeImage(Path("buffer.exr").c_str(), MainFilmBuffer(film), nullptr));
    ImageRGBF back;
    ASSERT_TRUE(LoadFloatImageWithFreeImage(Path("buffer.exr").c_str(), back));
    ASSERT_EQ(back.columns, 3u);
    // Equal X, Y and Z give a grey through the XYZ-to-RGB matrix.
    EXPECT_NEAR(back.At(1, 2).red, 0.5f, 2e-3f);
    ASSERT_TRUE(SaveFilmBufferWithFreeImage(Path("doubled.exr").c_str(), MainFilmBuffer(film), &Doubled));
    ASSERT_TRUE(LoadFloatImageWithFreeImage(Path("doubled.exr").c_str(), back));
    EXPECT_NEAR(back.At(0, 0).blue, 1.0f, 2e-3f);

    // A main channel of another element type has no buffer to save.
    Film scalar;
    scalar.mainChannel.type = 3;
    ASSERT_TRUE(scalar.mainChannel.Allocate(2, 2));
    EXPECT_EQ(MainFilmBuffer(scalar).pixels, nullptr);
    EXPECT_FALSE(SaveFilmBufferWithFreeImage(Path("scalar.exr").c_str(), MainFilmBuffer(scalar), nullptr));
    ImageRGB8 mapped;
    EXPECT_FALSE(ToneMapFilmBufferWithFreeImage(MainFilmBuffer(scalar), mapped, 0, 0.0, 0.0));

    // Tone mapping: operators 0 and 1 only.
    EXPECT_FALSE(ToneMapFilmBufferWithFreeImage(MainFilmBuffer(film), mapped, 2, 0.0, 0.0));
    for (int32_t op : {0, 1}) {
        ASSERT_TRUE(ToneMapFilmBufferWithFreeImage(MainFilmBuffer(film), mapped, op, 0.0, 0.0));
        EXPECT_EQ(mapped.rows, 2u);
        EXPECT_EQ(mapped.columns, 3u);
    }

    // Through the display: a linear float image of the processed film.
    Display display;
    const float unit[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_TRUE(SaveFilmThroughDisplayWithFreeImage(Path("display.hdr").c_str(), film, display, 0, unit));
    ASSERT_TRUE(LoadFloatImageWithFreeImage(Path("display.hdr").c_str(), back));
    EXPECT_EQ(back.rows, 2u);
    EXPECT_GT(back.At(0, 0).green, 0.0f);
    // A channel the film lacks, or an unknown format, fails.
    EXPECT_FALSE(SaveFilmThroughDisplayWithFreeImage(Path("none.exr").c_str(), film, display, 0x2000000u | 3, unit));
    EXPECT_FALSE(FileExists(Path("none.exr").c_str()));
    EXPECT_FALSE(SaveFilmThroughDisplayWithFreeImage(Path("x.unknownformat").c_str(), film, display, 0, unit));
}

}  // namespace
}  // namespace mireo
