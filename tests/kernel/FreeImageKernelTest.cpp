// The kernel's image operations with the real "Free Image Support" handler.

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <string>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/LogStream.h"
#include "kernel/BuiltinModuleClasses.h"
#include "kernel/Kernel.h"
#include "scene/Display.h"
#include "session/FreeImageBridge.h"
#include "session/FreeImageSupport.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BitmapTexture.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

class KeptLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    std::string lines;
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

class FreeImageKernelTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ObjectRef handler;
        handler.InitNew(FreeImageSupport::Create());
        kernel.GetModuleList(ListImageHandlers).Append(handler);
        log_ = new KeptLog();
        Ref<LogStream> log;
        log.InitNew(log_);
        kernel.SetOwnLogStream(log);
    }
    String Path(const std::string& name) const { return String(At(name).c_str()); }

    // The file as FreeImage itself reads it; null when it cannot.
    FIBITMAP* LoadBack(const std::string& name) const
    {
        const std::string path = At(name);
        return FreeImage_Load(FreeImage_GetFIFFromFilename(path.c_str()), path.c_str(), 0);
    }

    Kernel kernel;
    KeptLog* log_ = nullptr;
    const float ones[3] = {1.0f, 1.0f, 1.0f};
};

TEST_F(FreeImageKernelTest, SaveImageWritesFilesFreeImageReadsBack)
{
    Film film = ColourFilm(3, 5, 1000.0f);
    ObjectRef slot;
    struct Case {
        const char* name;
        FREE_IMAGE_TYPE type;
        unsigned bpp;
    };
    const Case cases[] = {
        {"render.png", FIT_BITMAP, 24}, {"render.jpg", FIT_BITMAP, 24}, {"render.tif", FIT_BITMAP, 24},
        {"render.bmp", FIT_BITMAP, 24}, {"render.exr", FIT_RGBF, 96},   {"render.hdr", FIT_RGBF, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kernel.SaveImage(Path(c.name), film, slot, 0, 0, ones));
        FIBITMAP* bitmap = LoadBack(c.name);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(FreeImage_GetWidth(bitmap), 5u);
        EXPECT_EQ(FreeImage_GetHeight(bitmap), 3u);
        EXPECT_EQ(FreeImage_GetImageType(bitmap), c.type);
        EXPECT_EQ(FreeImage_GetBPP(bitmap), c.bpp);
        if (c.type == FIT_BITMAP) {
            RGBQUAD colour{};
            FreeImage_GetPixelColor(bitmap, 2, 1, &colour);
            EXPECT_GE(colour.rgbGreen, 250);  // a bright film saturates
        }
        FreeImage_Unload(bitmap);
    }
    // With an alpha channel the 8-bit file carries it.
    FilmChannel depth;
    depth.type = 3;
    depth.name = "Depth";
    ASSERT_TRUE(depth.Allocate(3, 5));
    film.outputChannels.push_back(depth);
    ASSERT_TRUE(kernel.SaveImage(Path("alpha.png"), film, slot, 0, Film::kOutputChannelList, ones));
    FIBITMAP* rgba = LoadBack("alpha.png");
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(FreeImage_GetBPP(rgba), 32u);
    FreeImage_Unload(rgba);

    // Writes that cannot happen fail.
    EXPECT_FALSE(kernel.SaveImage(String("/nonexistent-folder/r.png"), film, slot, 0, 0, ones));
    EXPECT_FALSE(kernel.SaveImage(String("/nonexistent-folder/r.exr"), film, slot, 0, 0, ones));
    EXPECT_FALSE(kernel.SaveImage(Path("r.unknownformat"), film, slot, 0, 0, ones));
}

TEST_F(FreeImageKernelTest, PartsAreAssembledInTheHandlersOwnSink)
{
    for (const auto& [name, x, value] : {std::tuple{"left.img.mireo", 0u, 0.0f}, {"right.img.mireo", 2u, 1000.0f}}) {
        Film part = ColourFilm(2, 2, value);
        part.regionX = x;
        Display display;
        ASSERT_TRUE(display.SaveFilm(part, Path(name), false));
    }
    StringArray parts;
    parts.Append(Path("left.img.mireo"));
    parts.Append(Path("right.img.mireo"));
    ASSERT_TRUE(kernel.SaveImageFromParts(Path("whole.png"), 5, 2, parts, nullptr, 0, 0, ones));
    ImageRGB8 image;
    ASSERT_TRUE(kernel.ReadImage(Path("whole.png"), image));
    ASSERT_EQ(image.columns, 5u);
    EXPECT_EQ(image.At(1, 1).green, 0);
    EXPECT_GE(image.At(1, 3).green, 250);
    ASSERT_TRUE(kernel.SaveImageFromParts(Path("whole.exr"), 4, 2, parts, nullptr, 0, 0, ones));
    ImageRGBF floats;
    ASSERT_TRUE(kernel.ReadFloatImage(Path("whole.exr"), floats));
    EXPECT_GT(floats.At(0, 3).green, 1.0f);
    EXPECT_FALSE(kernel.SaveImageFromParts(String("/nonexistent-folder/w.png"), 4, 2, parts, nullptr, 0, 0, ones));
}

TEST_F(FreeImageKernelTest, BitmapTexturesLoadImageFilesThroughTheHandler)
{
    ImageRGB8 picture;
    ASSERT_TRUE(picture.pixels.Reserve(6));
    picture.pixels.SetCount(6);
    picture.rows = 2;
    picture.columns = 3;
    picture.At(0, 0) = Rgb8Pixel{255, 0, 0};
    ASSERT_TRUE(kernel.WriteRgbImage(Path("wood.png"), picture));

    BitmapTexture texture;
    ObjectStack stack(&kernel);
    ASSERT_TRUE(texture.SetParameter(String("Filename"), Variant::FromFile(Path("wood.png")), &stack));
    const auto* evaluator = static_cast<const BitmapEvaluator*>(texture.GetEvaluatorConst());
    ASSERT_NE(evaluator, nullptr);
    ASSERT_TRUE(evaluator->entry);
    ASSERT_TRUE(evaluator->entry->colour);
    EXPECT_EQ(evaluator->entry->colour->image.columns, 3u);
    EXPECT_EQ(evaluator->entry->colour->image.At(0, 0).red, 255);
    EXPECT_TRUE(evaluator->HasPixels());
    EXPECT_EQ(log_->lines, "");

    // Float files become float bitmaps.
    ImageRGBF floats;
    ASSERT_TRUE(floats.pixels.Reserve(1));
    floats.pixels.SetCount(1);
    floats.rows = floats.columns = 1;
    floats.At(0, 0) = FloatRgbPixel{2.0f, 3.0f, 4.0f};
    ASSERT_TRUE(SaveFloatImageWithFreeImage(At("sky.exr").c_str(), floats));
    const BitmapEntryRef sky = kernel.RetrieveBitmap(Path("sky.exr"), -1, -1);
    ASSERT_TRUE(sky);
    EXPECT_TRUE(sky->floatRgb);
}

TEST_F(FreeImageKernelTest, DamagedImageFilesAreReportedNotRead)
{
    ImageRGB8 picture;
    ASSERT_TRUE(picture.pixels.Reserve(64));
    picture.pixels.SetCount(64);
    picture.rows = picture.columns = 8;
    ASSERT_TRUE(kernel.WriteRgbImage(Path("good.png"), picture));
    const std::string good = Read("good.png");
    Write("truncated.png", good.substr(0, 40));
    Write("garbage.jpg", "GIF89a but not really an image");
    for (const char* name : {"truncated.png", "garbage.jpg"}) {
        SCOPED_TRACE(name);
        log_->lines.clear();
        const BitmapEntryRef entry = kernel.RetrieveBitmap(Path(name), -1, -1);
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->colour);
        EXPECT_NE(log_->lines.find("Error: Can not read bitmap (" + At(name) + ")"), std::string::npos)
            << log_->lines;
        ImageRGB8 image;
        EXPECT_FALSE(kernel.ReadImage(Path(name), image));
    }
}

TEST(FreeImageBuiltinTest, TheHandlerIsActiveByDefault)
{
    InstallBuiltinModuleClasses();
    Kernel kernel;
    BuiltinModuleTable::RegisterAll(kernel.GetModuleRegistry());
    kernel.SetDefaultModules();
    const ObjectRefArray& handlers = kernel.GetModuleList(ListImageHandlers);
    bool found = false;
    for (const ObjectRef& handler : handlers) {
        found = found || (handler && std::string(handler->GetClassName().GetText()) == "Free Image Support");
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(kernel.IsFloatImagePath(String("a.exr")));
    EXPECT_FALSE(kernel.IsFloatImagePath(String("a.png")));
}

}  // namespace
}  // namespace mireo
