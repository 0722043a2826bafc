#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "core/object/Variant.h"
#include "scene/Scene.h"
#include "session/ImageHandler.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

// Reads ".hdr" names as float images, ".rgbe" as RGBE and everything else
// as a 2 x 1 colour image with alpha; counts its reads.
class FakeImageHandler : public ImageHandler {
public:
    bool IsRgbeFile(const String& path) override { return path.EndsWith(".rgbe"); }
    bool IsFloatFile(const String& path) override { return path.EndsWith(".hdr"); }
    bool ReadRgbeImage(const String& path, PixelImage<RgbePixel>& image) override
    {
        reads.push_back(path.GetText());
        image.pixels.Reserve(1);
        image.rows = image.columns = 1;
        return true;
    }
    bool ReadFloatImage(const String& path, PixelImage<FloatRgbPixel>&) override
    {
        reads.push_back(path.GetText());
        return false;
    }
    bool ReadRgbImageWithAlpha(const String& path, RgbPixelBuffer& colour, PixelImage<uint8_t>& alpha) override
    {
        reads.push_back(path.GetText());
        colour.pixels.Reserve(2);
        colour.pixels[0] = Rgb8Pixel{255, 255, 255};
        colour.pixels[1] = Rgb8Pixel{0, 0, 255};
        colour.rows = 1;
        colour.columns = 2;
        if (withAlpha) {
            alpha.pixels.Reserve(2);
            alpha.rows = 1;
            alpha.columns = 2;
        }
        return true;
    }

    std::vector<std::string> reads;
    bool withAlpha = true;
};

// Keeps what the kernel logs.
class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    std::string lines;
};

// A texture that marks its bitmap entry when "Filename" is read.
class BitmapUser : public Object {
public:
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (name != "Filename" || !entry) {
            return false;
        }
        entry->inUse = 1;
        value = Variant::FromString(entry->name);
        return true;
    }
    BitmapEntryRef entry;
};

class KernelBitmapsTest : public testing::Test {
protected:
    KernelBitmapsTest()
    {
        char pattern[] = "/tmp/mireo-bitmaps-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const char* name : {"wood.png", "sky.hdr", "env.rgbe"}) {
            std::fclose(std::fopen((root_ + "/" + name).c_str(), "w"));
        }
        SetCurrentFileFolder(String((root_ + "/").c_str()));
        handler_ = new FakeImageHandler();
        ObjectRef reference;
        reference.InitNew(handler_);
        kernel.GetModuleList(ListImageHandlers).Append(ObjectRef());  // an empty position declines
        kernel.GetModuleList(ListImageHandlers).Append(reference);
        log_ = new RecordingLog();
        Ref<LogStream> log;
        log.InitNew(log_);
        kernel.SetOwnLogStream(log);
    }
    ~KernelBitmapsTest() override
    {
        SetCurrentFileFolder(String());
        fs::remove_all(root_);
    }

    std::string Path(const char* name) const { return root_ + "/" + name; }

    Kernel kernel;
    FakeImageHandler* handler_;
    RecordingLog* log_;
    std::string root_;
};

TEST_F(KernelBitmapsTest, LocatingReadsEachFileOnce)
{
    EXPECT_EQ(kernel.LocateBitmap(String("wood.png"), -1, -1), 0);
    EXPECT_EQ(kernel.LocateBitmap(String(Path("wood.png").c_str()), -1, -1), 0);
    EXPECT_EQ(kernel.LocateBitmap(String(("C:\\old\\wood.png")), -1, -1), 0);
    EXPECT_EQ(handler_->reads, (std::vector<std::string>{Path("wood.png")}));
    EXPECT_TRUE(kernel.GetModuleList(ListImageHandlers)[0]);  // the read filled the empty position

    const BitmapEntry& entry = kernel.GetBitmapList().EntryAt(0);
    EXPECT_EQ(std::string(entry.name.GetText()), "wood.png");
    EXPECT_EQ(std::string(entry.file.GetText()), Path("wood.png"));
    ASSERT_TRUE(entry.colour);
    ASSERT_TRUE(entry.grey);
    EXPECT_EQ(entry.colour->mipMapping, 1);
    EXPECT_FLOAT_EQ(entry.colour->rawAverage[0], 0.5f);
    EXPECT_FLOAT_EQ(entry.colour->brightestRaw[1], 1.0f);
    EXPECT_EQ(log_->lines, "");
}

TEST_F(KernelBitmapsTest, FormatsAndMipMapping)
{
    kernel.SetMipMapping(0);
    handler_->withAlpha = false;
    EXPECT_EQ(kernel.LocateBitmap(String("env.rgbe"), -1, -1), 0);
    EXPECT_EQ(kernel.LocateBitmap(String("sky.hdr"), -1, -1), 1);
    EXPECT_EQ(kernel.LocateBitmap(String("wood.png"), -1, -1), 2);
    EXPECT_EQ(kernel.LocateBitmap(String("wood.png"), 2, 1), 2);
    EXPECT_TRUE(kernel.GetBitmapList().EntryAt(0).rgbe);
    // An HDR file that fails to read is not tried as an 8-bit image.
    EXPECT_FALSE(kernel.GetBitmapList().EntryAt(1).floatRgb);
    EXPECT_FALSE(kernel.GetBitmapList().EntryAt(1).colour);
    EXPECT_TRUE(kernel.GetBitmapList().EntryAt(2).colour);
    EXPECT_FALSE(kernel.GetBitmapList().EntryAt(2).grey);
    EXPECT_EQ(kernel.GetBitmapList().EntryAt(2).colour->mipMapping, 1);
    EXPECT_EQ(handler_->reads.size(), 4u);
}

TEST_F(KernelBitmapsTest, IndexReferences)
{
    kernel.LocateBitmap(String("wood.png"), -1, -1);
    kernel.LocateBitmap(String("sky.hdr"), -1, -1);
    EXPECT_EQ(kernel.LocateBitmap(String("::1"), -1, -1), 1);
    EXPECT_EQ(kernel.LocateBitmap(String("::2"), -1, -1), -1);
    EXPECT_EQ(kernel.LocateBitmap(String("::"), -1, -1), -1);
    EXPECT_EQ(kernel.LocateBitmap(String("::x"), -1, -1), -1);
    EXPECT_EQ(handler_->reads.size(), 2u);
    EXPECT_EQ(kernel.RetrieveBitmap(String("::1"), -1, -1), kernel.GetBitmapList().entries[1]);
    EXPECT_FALSE(kernel.RetrieveBitmap(String("::5"), -1, -1));
}

TEST_F(KernelBitmapsTest, RereadIntoAPositionKeepsItsHolders)
{
    const BitmapEntryRef first = kernel.RetrieveBitmap(String("wood.png"), -1, -1);
    kernel.LocateBitmap(String("sky.hdr"), -1, -1);
    const Ref<PreviewBitmap> oldImage = first->colour;
    const uint32_t counter = kernel.GetBitmapList().changeCounter;
    EXPECT_EQ(kernel.LocateBitmap(String("wood.png"), 1, -1), 1);  // read again into position 1
    EXPECT_EQ(kernel.LocateBitmap(String("wood.png"), 0, -1), 0);
    EXPECT_EQ(kernel.GetBitmapList().entries[0], first);
    EXPECT_NE(first->colour, oldImage);
    EXPECT_EQ(kernel.GetBitmapList().changeCounter, counter + 2);
    EXPECT_EQ(handler_->reads.size(), 4u);
}

TEST_F(KernelBitmapsTest, MissingBitmapsAreListedWithoutImages)
{
    EXPECT_FALSE(kernel.HasBitmapFrom(0));
    EXPECT_EQ(kernel.LocateBitmap(String("maps\\gone.png"), -1, -1), 0);
    EXPECT_EQ(log_->lines, "Warning: Can not locate bitmap (maps\\gone.png)\n");
    EXPECT_EQ(std::string(kernel.GetBitmapList().EntryAt(0).file.GetText()), "maps/gone.png");
    EXPECT_FALSE(kernel.HasBitmapFrom(0));  // no current scene
    kernel.EnsureCurrentScene();
    kernel.GetBitmapList().entries[0]->colour = nullptr;  // nothing could be read
    kernel.GetBitmapList().entries[0]->grey = nullptr;
    EXPECT_TRUE(kernel.HasBitmapFrom(0));
    EXPECT_FALSE(kernel.HasBitmapFrom(1));
}

TEST_F(KernelBitmapsTest, RefreshDropsWhatNoTextureUses)
{
    auto* user = new BitmapUser();
    ObjectRef scene;
    scene.InitNew(new Scene());
    kernel.PushScene(scene);
    user->entry = kernel.RetrieveBitmap(String("wood.png"), -1, -1);
    const BitmapEntryRef heldOutside = kernel.RetrieveBitmap(String("sky.hdr"), -1, -1);
    kernel.LocateBitmap(String("env.rgbe"), -1, -1);
    // The texture hangs below the kernel as a scene: the walk reaches it.
    ObjectRef texture;
    texture.InitNew(user);
    kernel.GetModuleList(ListScenes).Append(texture);

    EXPECT_EQ(kernel.RefreshBitmapList(false), 1u);  // env.rgbe: only the list held it
    EXPECT_EQ(kernel.GetBitmapList().Count(), 2u);
    EXPECT_EQ(kernel.RefreshBitmapList(true), 1u);  // sky.hdr: held, but no texture names it
    ASSERT_EQ(kernel.GetBitmapList().Count(), 1u);
    EXPECT_EQ(kernel.GetBitmapList().entries[0], user->entry);

    user->entry->inUse = 0;
    kernel.MarkUsedBitmaps(UIntArray());
    EXPECT_EQ(user->entry->inUse, 0);
    UIntArray one;
    one.Append(0);
    kernel.MarkUsedBitmaps(one);
    EXPECT_EQ(user->entry->inUse, 1);

    kernel.ClearBitmapList();
    EXPECT_EQ(kernel.GetBitmapList().Count(), 0u);
}

// Writes succeed for names that end as asked; records what it was given.
class WritingHandler : public ImageHandler {
public:
    explicit WritingHandler(const char* suffix) : suffix_(suffix) {}
    bool WriteRgbImage(const String& path, const RgbPixelBuffer&) override
    {
        paths.push_back(path.GetText());
        return path.EndsWith(suffix_);
    }
    std::vector<std::string> paths;

private:
    const char* suffix_;
};

TEST(KernelImageHandlersTest, AskedInListOrderUntilOneSucceeds)
{
    SetDataFolder(String("/data"));
    Kernel kernel;
    auto* exr = new WritingHandler(".exr");
    auto* png = new WritingHandler(".png");
    ObjectRef reference;
    reference.InitNew(exr);
    kernel.GetModuleList(ListImageHandlers).Append(reference);
    reference.ResetNew(new Object());  // not an image handler: declines
    kernel.GetModuleList(ListImageHandlers).Append(reference);
    reference.ResetNew(png);
    kernel.GetModuleList(ListImageHandlers).Append(reference);
    kernel.GetModuleList(ListImageHandlers).Append(ObjectRef());

    const RgbPixelBuffer image;
    EXPECT_TRUE(kernel.WriteRgbImage(String("$DATA$/a.exr"), image));
    EXPECT_TRUE(kernel.WriteRgbImage(String("$DATA$/a.png"), image));
    EXPECT_EQ(exr->paths, (std::vector<std::string>{"/data/a.exr", "/data/a.png"}));
    EXPECT_EQ(png->paths, (std::vector<std::string>{"/data/a.png"}));
    EXPECT_FALSE(kernel.GetModuleList(ListImageHandlers)[3]);  // not reached yet
    EXPECT_FALSE(kernel.IsRgbeImagePath(String("a.rgbe")));
    EXPECT_FALSE(kernel.GetModuleList(ListImageHandlers)[3]);  // format tests skip empty positions
    EXPECT_FALSE(kernel.WriteRgbImage(String("a.tga"), image));
    ASSERT_TRUE(kernel.GetModuleList(ListImageHandlers)[3]);
    EXPECT_EQ(kernel.GetModuleList(ListImageHandlers)[3]->GetKind(), KindImageHandler);
    SetDataFolder(String());
}

}  // namespace
}  // namespace mireo
