#include "scene/LibraryPackage.h"

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "scene/LibraryFolder.h"
#include "scene/LibraryKernel.h"
#include "scene/PackageInfo.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

// Package bytes in file order.
class PackageBytes {
public:
    PackageBytes& Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(char((value >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    PackageBytes& Text(uint32_t tag, const std::string& text)
    {
        Word(tag).Word(uint32_t(text.size()));
        bytes += text;
        return *this;
    }
    PackageBytes& Preview(uint32_t width, uint32_t height, const std::string& pixels)
    {
        Word(LibraryPackage::TagPreview).Word(width).Word(height);
        bytes += pixels;
        return *this;
    }
    PackageBytes& Entry(const std::string& name, const std::string& content)
    {
        Text(LibraryPackage::TagEntry, name).Word(uint32_t(content.size()));
        bytes += content;
        return *this;
    }
    // A version-2 header with the info text and no preview.
    static PackageBytes Version2(const std::string& info)
    {
        PackageBytes package;
        package.Word(LibraryPackage::kMagicVersion2).Text(LibraryPackage::TagInfo, info).Preview(0, 0, "");
        package.Text(LibraryPackage::TagDescription, "About\n").Text(LibraryPackage::TagLicence, "Free\n");
        return package;
    }
    std::string bytes;
};

class RecordingKernel : public LibraryKernel {
public:
    void WriteLog(const char* text) override { log += text; }
    bool ReadImage(const String& path, RgbPixelBuffer& image) override
    {
        reads.emplace_back(path.GetText());
        if (!readsImages) {
            return false;
        }
        image = RgbPixelBuffer();
        image.pixels.Reserve(1);
        image.pixels.SetCount(1);
        image.rows = image.columns = 1;
        return true;
    }
    String GetDataFolder() override { return dataFolder; }

    std::string log;
    std::vector<std::string> reads;
    bool readsImages = true;
    String dataFolder;
};

class RecordingObserver : public InstallObserver {
public:
    void Notify(const InstallProgress& progress) override
    {
        events.push_back({progress.status, progress.name.GetText()});
        fractions.push_back(progress.fraction);
    }
    std::vector<std::pair<uint32_t, std::string>> events;
    std::vector<float> fractions;
};

class LibraryPackageTest : public TempFolderTest {
protected:
    String Path(const std::string& relative) const { return String(At(relative).c_str()); }

    bool Header(const std::string& relative, LibraryPackage::Header& header, RgbPixelBuffer* preview)
    {
        return LibraryPackage::ReadHeader(Path(relative), header.name, header.version, header.author,
                                          header.description, header.licence, preview, &kernel);
    }

    RecordingKernel kernel;
};

TEST_F(LibraryPackageTest, ReadsBothHeaderVersions)
{
    PackageBytes v2 = PackageBytes::Version2("My Library\n1.0.0.0\nversion=2.0.0.0\nAuthor=Ann\n");
    v2.Entry("$/a.txt", "a");
    Write("v2.lib.mireo", v2.bytes);
    PackageBytes v1;
    v1.Word(LibraryPackage::kMagicVersion1).Text(0, "Old").Text(1, "0.9").Text(2, "Bob");
    v1.Preview(2, 1, "\1\2\3\4\5\6").Text(3, "D").Text(4, "L");
    Write("v1.lib.mireo", v1.bytes);

    LibraryPackage::Header header;
    RgbPixelBuffer preview;
    ASSERT_TRUE(Header("v2.lib.mireo", header, &preview));
    EXPECT_STREQ(header.name.GetText(), "My Library");
    EXPECT_STREQ(header.version.GetText(), "1.0.0.0");
    EXPECT_STREQ(header.author.GetText(), "Ann");
    EXPECT_STREQ(header.description.GetText(), "About\n");
    EXPECT_STREQ(header.licence.GetText(), "Free\n");
    EXPECT_FALSE(preview.HasPixels());

    ASSERT_TRUE(Header("v1.lib.mireo", header, &preview));
    EXPECT_STREQ(header.name.GetText(), "Old");
    EXPECT_STREQ(header.author.GetText(), "Bob");
    ASSERT_TRUE(preview.HasPixels());
    EXPECT_EQ(preview.columns, 2u);
    EXPECT_EQ(preview.rows, 1u);
    EXPECT_EQ(preview.At(0, 1).red, 4);
    // Without an image the pixels are skipped.
    ASSERT_TRUE(Header("v1.lib.mireo", header, nullptr));
    EXPECT_STREQ(header.licence.GetText(), "L");

    // A version-1 header leaves the caller's info list alone.
    PackageInfo info;
    info.Add("kept", "yes");
    FILE* file = LibraryPackage::Open(Path("v1.lib.mireo"), header, nullptr, &kernel, &info);
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_EQ(info.Count(), 1u);
    file = LibraryPackage::Open(Path("v2.lib.mireo"), header, nullptr, &kernel, &info);
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_STREQ(info.Get("kept").GetText(), "");
    EXPECT_STREQ(info.Get("author").GetText(), "Ann");
    EXPECT_EQ(kernel.log, "");
}

TEST_F(LibraryPackageTest, BadFilesFailWithTheirMessages)
{
    const std::string full = PackageBytes::Version2("name=x\n").bytes;
    PackageBytes wrongTag;
    wrongTag.Word(LibraryPackage::kMagicVersion2).Text(LibraryPackage::TagDescription, "x");
    PackageBytes hugeLength;
    hugeLength.Word(LibraryPackage::kMagicVersion2).Word(LibraryPackage::TagInfo).Word(0xFFFFFFFFu);
    const struct {
        const char* file;
        std::string bytes;  // none written when empty
        std::string message;
    } cases[] = {
        {"missing.lib.mireo", "", "Can not open file "},
        {"short.lib.mireo", "MR", "Incorrect version while opening "},
        {"v3.lib.mireo", PackageBytes().Word(0x4d524c03u).bytes + full.substr(4), "Incorrect version while opening "},
        {"cut.lib.mireo", full.substr(0, full.size() - 2), ""},
        {"tag.lib.mireo", wrongTag.bytes, ""},
        {"huge.lib.mireo", hugeLength.bytes, ""},
    };
    for (const auto& c : cases) {
        if (!c.bytes.empty()) {
            Write(c.file, c.bytes);
        }
        kernel.log.clear();
        LibraryPackage::Header header;
        EXPECT_FALSE(Header(c.file, header, nullptr)) << c.file;
        EXPECT_EQ(kernel.log, c.message.empty() ? "" : c.message + At(c.file) + "\n") << c.file;
    }
}

TEST_F(LibraryPackageTest, ExtractInstallsEntriesThroughTheirMacros)
{
    PackageBytes package = PackageBytes::Version2("name=x\n");
    package.Entry("$/Materials/Glass.mat.mireo", "glass").Entry("$$/top.txt", "top").Entry("$HOST$/sub/p.txt", "p");
    package.Entry("$NONE$/lost.txt", "lost").Entry("$/last.txt", "last");
    Write("p.lib.mireo", package.bytes);
    CreateFolder(At("target").c_str(), false);
    PackageInfo macros;
    macros.Add("$HOST$", Path("host"));

    RecordingObserver after;
    StringArray written;
    const String target = Path("target");
    EXPECT_FALSE(LibraryPackage::Extract(Path("p.lib.mireo"), nullptr, &after, &written, &target, &macros, &kernel));
    EXPECT_EQ(Read("target/Materials/Glass.mat.mireo"), "glass");
    EXPECT_EQ(Read("target/top.txt"), "top");
    EXPECT_EQ(Read("host/sub/p.txt"), "p");
    EXPECT_EQ(Read("target/last.txt"), "last");
    ASSERT_EQ(after.events.size(), 5u);
    EXPECT_EQ(after.events[3], (std::pair<uint32_t, std::string>{InstallProgress::Failed, ""}));
    EXPECT_EQ(after.events[4], (std::pair<uint32_t, std::string>{InstallProgress::Written, At("target/last.txt")}));
    EXPECT_FLOAT_EQ(after.fractions.back(), 1.0f);
    ASSERT_EQ(written.Count(), 5u);
    EXPECT_STREQ(written[0].GetText(), At("target/Materials/Glass.mat.mireo").c_str());

    // Without the failing entry every file is written; the data folder is the default target.
    PackageBytes good = PackageBytes::Version2("name=x\n");
    good.Entry("$/d.txt", "d");
    Write("good.lib.mireo", good.bytes);
    kernel.dataFolder = Path("target");
    EXPECT_TRUE(LibraryPackage::Extract(Path("good.lib.mireo"), nullptr, nullptr, nullptr, nullptr, nullptr, &kernel));
    EXPECT_EQ(Read("target/d.txt"), "d");
    // Without any folder nothing is written at the root.
    EXPECT_FALSE(LibraryPackage::Extract(Path("good.lib.mireo"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(LibraryPackageTest, HostileEntriesStayInsideTheTarget)
{
    CreateFolder(At("target").c_str(), false);
    CreateFolder(At("elsewhere").c_str(), false);
    Write("victim.txt", "precious");
    ASSERT_EQ(symlink(At("victim.txt").c_str(), At("target/planted.txt").c_str()), 0);
    ASSERT_EQ(symlink(At("elsewhere").c_str(), At("target/linked").c_str()), 0);
    PackageBytes package = PackageBytes::Version2("name=x\n");
    package.Entry("$/../escape.txt", "1").Entry(At("absolute.txt"), "2").Entry("$/a/..\\..\\up.txt", "3");
    package.Entry("$/linked/in.txt", "4").Entry("$/planted.txt", "5");
    Write("evil.lib.mireo", package.bytes);

    const String target = Path("target");
    RecordingObserver after;
    EXPECT_FALSE(LibraryPackage::Extract(Path("evil.lib.mireo"), nullptr, &after, nullptr, &target, nullptr, &kernel));
    EXPECT_FALSE(FileExists(At("escape.txt").c_str()));
    EXPECT_FALSE(FileExists(At("absolute.txt").c_str()));
    EXPECT_FALSE(FileExists(At("up.txt").c_str()));
    EXPECT_FALSE(FileExists(At("elsewhere/in.txt").c_str()));
    EXPECT_EQ(Read("victim.txt"), "precious");
    EXPECT_EQ(Read("target/planted.txt"), "5");
    std::vector<uint32_t> statuses;
    for (const auto& event : after.events) {
        statuses.push_back(event.first);
    }
    EXPECT_EQ(statuses, (std::vector<uint32_t>{2, 2, 2, 2, 1}));
}

TEST_F(LibraryPackageTest, CutPackagesEndAsTheFormatSays)
{
    PackageBytes inData = PackageBytes::Version2("name=x\n");
    inData.Entry("$/a.txt", "abcdef");
    Write("data.lib.mireo", inData.bytes.substr(0, inData.bytes.size() - 2));
    PackageBytes inName = PackageBytes::Version2("name=x\n");
    inName.Entry("$/b.txt", "b");
    Write("name.lib.mireo", inName.bytes.substr(0, inName.bytes.size() - 8));
    const String target = Path("target");
    CreateFolder(At("target").c_str(), false);

    EXPECT_TRUE(LibraryPackage::Extract(Path("data.lib.mireo"), nullptr, nullptr, nullptr, &target, nullptr, &kernel));
    EXPECT_EQ(Read("target/a.txt"), "abcd");
    EXPECT_FALSE(LibraryPackage::Extract(Path("name.lib.mireo"), nullptr, nullptr, nullptr, &target, nullptr, &kernel));
}

TEST_F(LibraryPackageTest, MacrosExpandAgainstTheFolderAndTheTable)
{
    PackageInfo macros;
    macros.Add("$NAME$", "/host");
    macros.Add("$EMPTY$", "");
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"$/x.txt", "/t/x.txt"},     {"$$/x.txt", "/t/x.txt"},     {"$NAME$/x.txt", "/host/x.txt"},
        {"$name$/x.txt", ""},        {"$EMPTY$/x.txt", ""},        {"$/a$b/c.txt", ""},
        {"$NAME/x.txt", "/tNAME/x.txt"}, {"plain.txt", "plain.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(LibraryPackage::ExpandMacros(String(c.name), String("/t"), &macros).GetText(), c.expected)
            << c.name;
    }
    EXPECT_STREQ(LibraryPackage::ExpandMacros(String("$NAME$/x"), String("/t"), nullptr).GetText(), "");
}

TEST_F(LibraryPackageTest, FolderInfoReadsTheSideFilesAndPreview)
{
    CreateFolder(At("lib").c_str(), false);
    Write("lib/info.txt", "name=Lib\r\nversion=1\n");
    Write("lib/license.txt", "free");
    Write("lib/preview.jpg", "jpg");
    LibraryFolderInfo record;
    ASSERT_TRUE(LibraryFolder::ReadInfo(Path("lib"), record, &kernel));
    EXPECT_STREQ(record.info.GetText(), "name=Lib\nversion=1\n");
    EXPECT_STREQ(record.description.GetText(), "");
    EXPECT_STREQ(record.licence.GetText(), "free\n");
    EXPECT_TRUE(record.preview.HasPixels());
    EXPECT_EQ(kernel.reads, std::vector<std::string>{At("lib/preview.jpg")});

    // The PNG comes first; a picture that does not load leaves no preview.
    Write("lib/preview.png", "png");
    kernel.readsImages = false;
    ASSERT_TRUE(LibraryFolder::ReadInfo(Path("lib"), record, &kernel));
    EXPECT_EQ(kernel.reads.back(), At("lib/preview.png"));
    EXPECT_FALSE(record.preview.HasPixels());

    EXPECT_FALSE(LibraryFolder::ReadInfo(Path("missing"), record, &kernel));
    CreateFolder(At("lib/description.txt").c_str(), false);
    EXPECT_FALSE(LibraryFolder::ReadInfo(Path("lib"), record, nullptr));
}

}  // namespace
}  // namespace mireo
