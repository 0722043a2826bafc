#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/Kernel.h"
#include "kernel/KernelMessages.h"
#include "core/runtime/KernelSettings.h"
#include "scene/LibraryFolder.h"
#include "scene/LibraryPackage.h"
#include "session/ImageHandler.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

// Reads files whose name holds its word as one grey pixel, through the
// plain RGB read only.
class WordReader : public ImageHandler {
public:
    explicit WordReader(const char* word) : word_(word) {}
    bool ReadRgbImage(const String& path, RgbPixelBuffer& image) override
    {
        asked.emplace_back(path.GetText());
        if (std::string(path.GetText()).find(word_) == std::string::npos) {
            return false;
        }
        image = RgbPixelBuffer();
        image.pixels.Reserve(1);
        image.pixels.SetCount(1);
        image.rows = image.columns = 1;
        return true;
    }
    std::vector<std::string> asked;

private:
    const char* word_;
};

std::string Word(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(char((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

std::string Block(uint32_t tag, const std::string& text)
{
    return Word(tag) + Word(uint32_t(text.size())) + text;
}

class KernelLibraryFilesTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        log = MakeRef<CapturingLog>();
        kernel.SetLogStream(Ref<LogStream>(log));
        SetDataFolder(String(root_.c_str()));
        first.InitNew(new WordReader("first"));
        second.InitNew(new WordReader("png"));
        kernel.GetModuleList(ListImageHandlers).Append(ObjectRef(first));
        kernel.GetModuleList(ListImageHandlers).Append(ObjectRef());
        kernel.GetModuleList(ListImageHandlers).Append(ObjectRef(second));
        // A version-2 package with one entry.
        Write("p.lib.mireo", Word(LibraryPackage::kMagicVersion2) + Block(8, "Pack\n2.0\nAnn\n") + Word(5) + Word(0) +
                                 Word(0) + Block(3, "D") + Block(4, "L") + Block(6, "$/in.txt") + Word(2) + "ok");
    }
    void TearDown() override
    {
        SetDataFolder(String());
        kernel.SetLogStream(Ref<LogStream>());
        TempFolderTest::TearDown();
    }

    Ref<CapturingLog> log;
    Ref<WordReader> first;
    Ref<WordReader> second;
    Kernel kernel;
};

TEST_F(KernelLibraryFilesTest, ReadImageAsksTheHandlersInOrderAfterExpandingThePath)
{
    RgbPixelBuffer image;
    EXPECT_TRUE(kernel.ReadImage(String("$DATA$/x.png"), image));
    EXPECT_TRUE(image.HasPixels());
    EXPECT_EQ(first->asked, std::vector<std::string>{At("x.png")});
    EXPECT_EQ(second->asked, std::vector<std::string>{At("x.png")});
    EXPECT_FALSE(kernel.ReadImage(String("$DATA$/x.tga"), image));
}

TEST_F(KernelLibraryFilesTest, PackageHeadersAndFolderInfoGoThroughTheKernel)
{
    String name, version, author, description, licence;
    EXPECT_TRUE(kernel.ReadLibraryPackageHeader(String("$DATA$/p.lib.mireo"), name, version, author, description,
                                                licence, nullptr));
    EXPECT_STREQ(name.GetText(), "Pack");
    EXPECT_STREQ(author.GetText(), "Ann");
    EXPECT_FALSE(kernel.ReadLibraryPackageHeader(String("$DATA$/none.lib.mireo"), name, version, author,
                                                 description, licence, nullptr));
    EXPECT_EQ(log->lines, "Can not open file " + At("none.lib.mireo") + "\n");

    CreateFolder(At("lib").c_str(), false);
    Write("lib/info.txt", "name=Lib");
    Write("lib/preview.png", "png");
    LibraryFolderInfo record;
    EXPECT_TRUE(kernel.ReadLibraryFolderInfo(String("$DATA$/lib"), record));
    EXPECT_STREQ(record.info.GetText(), "name=Lib\n");
    EXPECT_TRUE(record.preview.HasPixels());
}

TEST_F(KernelLibraryFilesTest, InstallingAPackageIsForTrustedSourcesOnly)
{
    CreateFolder(At("target").c_str(), false);
    const String target(At("target").c_str());
    {
        const CommandTrustScope untrusted(CommandTrust::Untrusted);
        EXPECT_FALSE(kernel.ReadLibraryPackage(String("$DATA$/p.lib.mireo"), nullptr, nullptr, nullptr, &target,
                                               nullptr));
    }
    EXPECT_EQ(log->lines, "Refused installing library package \"$DATA$/p.lib.mireo\" from an untrusted source\n");
    EXPECT_FALSE(FileExists(At("target/in.txt").c_str()));

    StringArray written;
    EXPECT_TRUE(kernel.ReadLibraryPackage(String("$DATA$/p.lib.mireo"), nullptr, nullptr, &written, &target, nullptr));
    EXPECT_EQ(Read("target/in.txt"), "ok");
    ASSERT_EQ(written.Count(), 1u);
}

}  // namespace
}  // namespace mireo
