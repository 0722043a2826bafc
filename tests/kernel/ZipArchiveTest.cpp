#include "kernel/ZipArchive.h"

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>
#include <zip.h>

#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

class ZipArchiveTest : public TempFolderTest {
protected:
    // Builds an archive straight through libzip, entries stored as named.
    void BuildArchive(const std::string& relative,
                      const std::vector<std::pair<std::string, std::string>>& entries) const
    {
        int error = 0;
        zip_t* archive = zip_open(At(relative).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            if (!name.empty() && name.back() == '/') {
                ASSERT_GE(zip_dir_add(archive, name.c_str(), 0), 0) << name;
                continue;
            }
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            ASSERT_NE(source, nullptr);
            ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0) << name;
        }
        ASSERT_EQ(zip_close(archive), 0);
    }

    std::vector<std::string> EntryNames(const std::string& relative) const
    {
        std::vector<std::string> names;
        zip_t* archive = zip_open(At(relative).c_str(), ZIP_RDONLY, nullptr);
        if (!archive)
            return names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names.emplace_back(zip_get_name(archive, i, 0));
        zip_discard(archive);
        return names;
    }

    int Unzip(const std::string& archive, const std::string& folder) const
    {
        return UnzipArchive(At(archive).c_str(), (At(folder) + "/").c_str());
    }
};

TEST_F(ZipArchiveTest, FilesRoundTripUnderTheirFileNames)
{
    CreateFolder(At("a").c_str(), false);
    CreateFolder(At("out").c_str(), false);
    Write("a/one.txt", "first");
    Write("two.bin", std::string("\0\1\2", 3) + std::string(70000, 'z'));
    const std::string one = At("a/one.txt");
    const std::string two = At("two.bin");
    const char* files[] = {one.c_str(), two.c_str()};
    EXPECT_EQ(ZipFilesToArchive(2, files, At("pack.zip").c_str(), nullptr), ZipDone);
    EXPECT_EQ(EntryNames("pack.zip"), (std::vector<std::string>{"one.txt", "two.bin"}));

    EXPECT_EQ(Unzip("pack.zip", "out"), ZipDone);
    EXPECT_EQ(Read("out/one.txt"), "first");
    EXPECT_EQ(Read("out/two.bin"), Read("two.bin"));
}

TEST_F(ZipArchiveTest, GivenEntryNamesAreAddedToAnExistingArchive)
{
    Write("f.txt", "data");
    BuildArchive("old.zip", {{"kept.txt", "old"}});
    const std::string file = At("f.txt");
    const char* files[] = {file.c_str()};
    const char* names[] = {"renamed.dat"};
    EXPECT_EQ(ZipFilesToArchive(1, files, At("old.zip").c_str(), names), ZipDone);
    EXPECT_EQ(EntryNames("old.zip"), (std::vector<std::string>{"kept.txt", "renamed.dat"}));
}

TEST_F(ZipArchiveTest, FailedEntriesLeaveTheArchiveAsItWas)
{
    CreateFolder(At("a").c_str(), false);
    CreateFolder(At("b").c_str(), false);
    Write("a/x.png", "A");
    Write("b/x.png", "B");
    const std::string a = At("a/x.png");
    const std::string b = At("b/x.png");
    const std::string missing = At("missing.png");
    const char* sameName[] = {a.c_str(), b.c_str()};
    EXPECT_EQ(ZipFilesToArchive(2, sameName, At("new.zip").c_str(), nullptr), ZipEntryFailure(1));
    EXPECT_FALSE(FileExists(At("new.zip").c_str()));

    BuildArchive("old.zip", {{"x.png", "old"}});
    const char* clash[] = {a.c_str()};
    EXPECT_EQ(ZipFilesToArchive(1, clash, At("old.zip").c_str(), nullptr), ZipEntryFailure(0));
    EXPECT_EQ(EntryNames("old.zip"), std::vector<std::string>{"x.png"});

    // libzip reads the files only when the archive is written.
    const char* withMissing[] = {a.c_str(), missing.c_str()};
    EXPECT_EQ(ZipFilesToArchive(2, withMissing, At("gone.zip").c_str(), nullptr), ZipWriteFailed);
    EXPECT_FALSE(FileExists(At("gone.zip").c_str()));
}

TEST_F(ZipArchiveTest, NoFilesCreateNoArchive)
{
    EXPECT_EQ(ZipFilesToArchive(0, nullptr, At("empty.zip").c_str(), nullptr), ZipDone);
    EXPECT_FALSE(FileExists(At("empty.zip").c_str()));
}

TEST_F(ZipArchiveTest, UnreadableArchivesFailToOpen)
{
    CreateFolder(At("out").c_str(), false);
    Write("text.zip", "not an archive");
    EXPECT_EQ(Unzip("missing.zip", "out"), ZipOpenFailed);
    EXPECT_EQ(Unzip("text.zip", "out"), ZipOpenFailed);
}

TEST_F(ZipArchiveTest, ExtractionIsFlatAndLaterNamesOverwrite)
{
    CreateFolder(At("out").c_str(), false);
    BuildArchive("flat.zip", {{"a/", ""}, {"a/x.png", "from a"}, {"b/x.png", "from b"}, {"c\\y.txt", "y"}});
    EXPECT_EQ(Unzip("flat.zip", "out"), ZipDone);
    EXPECT_EQ(Read("out/x.png"), "from b");
    EXPECT_EQ(Read("out/y.txt"), "y");
    EXPECT_EQ(ListFolder(At("out").c_str(), "*", false, true).Count(), 0u);
    EXPECT_EQ(ListFolder(At("out").c_str(), "*", true, false).Count(), 2u);
}

TEST_F(ZipArchiveTest, HostileNamesStayInsideTheTargetFolder)
{
    CreateFolder(At("deep").c_str(), false);
    CreateFolder(At("deep/out").c_str(), false);
    BuildArchive("evil.zip", {{"../x", "1"},
                              {"/abs/x", "2"},
                              {"a/../../x", "3"},
                              {"..", "skip"},
                              {"a/..", "skip"},
                              {"b/.", "skip"},
                              {"..\\..\\y", "4"}});
    EXPECT_EQ(Unzip("evil.zip", "deep/out"), ZipDone);
    EXPECT_EQ(Read("deep/out/x"), "3");
    EXPECT_EQ(Read("deep/out/y"), "4");
    EXPECT_EQ(ListFolder(At("deep/out").c_str(), "*", true, true).Count(), 2u);
    EXPECT_EQ(ListFolder(At("deep").c_str(), "*", true, true).Count(), 1u);
    EXPECT_EQ(ListFolder(root_.c_str(), "*", true, true).Count(), 2u);  // deep, evil.zip
    EXPECT_FALSE(FileExists("/abs/x"));
}

TEST_F(ZipArchiveTest, FailingEntriesStopExtractionAfterEarlierFiles)
{
    CreateFolder(At("out").c_str(), false);
    BuildArchive("colon.zip", {{"ok.txt", "ok"}, {"c:stream", "bad"}, {"late.txt", "late"}});
    EXPECT_EQ(Unzip("colon.zip", "out"), ZipEntryFailure(1));
    EXPECT_EQ(Read("out/ok.txt"), "ok");
    EXPECT_FALSE(FileExists(At("out/late.txt").c_str()));

    // Into a missing folder the first entry that is not skipped fails.
    BuildArchive("dirs.zip", {{"d/", ""}, {"d/f.txt", "f"}});
    EXPECT_EQ(Unzip("dirs.zip", "nowhere"), ZipEntryFailure(1));

    const std::string longName(1030 - root_.size(), 'n');
    BuildArchive("long.zip", {{longName, "x"}});
    EXPECT_EQ(Unzip("long.zip", "out"), ZipEntryFailure(0));
}

TEST_F(ZipArchiveTest, ExtractionNeverWritesThroughLinks)
{
    CreateFolder(At("out").c_str(), false);
    CreateFolder(At("real").c_str(), false);
    Write("victim.txt", "precious");
    ASSERT_EQ(symlink(At("victim.txt").c_str(), At("out/x.txt").c_str()), 0);
    ASSERT_EQ(symlink(At("real").c_str(), At("linked").c_str()), 0);
    BuildArchive("planted.zip", {{"x.txt", "hostile"}});

    // A planted link is replaced by the extracted file; its target is untouched.
    EXPECT_EQ(Unzip("planted.zip", "out"), ZipDone);
    EXPECT_EQ(Read("victim.txt"), "precious");
    EXPECT_EQ(Read("out/x.txt"), "hostile");
    EXPECT_FALSE(IsSymbolicLink(At("out/x.txt").c_str()));

    // A target folder that is itself a link is refused.
    EXPECT_EQ(Unzip("planted.zip", "linked"), ZipEntryFailure(0));
    EXPECT_FALSE(FileExists(At("real/x.txt").c_str()));
}

TEST_F(ZipArchiveTest, EntriesPastTheSizeLimitsFailWithoutTheirFile)
{
    CreateFolder(At("out").c_str(), false);
    const UnzipLimits saved = GetUnzipLimits();
    // About 1000:1: two megabytes of zeros compress to a few kilobytes.
    BuildArchive("bomb.zip", {{"small.txt", "ok"}, {"zeros.bin", std::string(2 << 20, '\0')}});
    SetUnzipLimits({1 << 20, 8 << 20});
    EXPECT_EQ(Unzip("bomb.zip", "out"), ZipEntryFailure(1));
    EXPECT_EQ(Read("out/small.txt"), "ok");
    EXPECT_FALSE(FileExists(At("out/zeros.bin").c_str()));

    // The total counts every entry of the archive.
    BuildArchive("many.zip", {{"a.bin", std::string(600, 'a')}, {"b.bin", std::string(600, 'b')}});
    SetUnzipLimits({1000, 1000});
    EXPECT_EQ(Unzip("many.zip", "out"), ZipEntryFailure(1));
    EXPECT_FALSE(FileExists(At("out/b.bin").c_str()));
    SetUnzipLimits({1000, 1200});
    EXPECT_EQ(Unzip("many.zip", "out"), ZipDone);
    SetUnzipLimits(saved);
}

}  // namespace
}  // namespace mireo
