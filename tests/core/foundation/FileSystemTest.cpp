#include "core/foundation/FileSystem.h"
#include "tests/core/foundation/TempFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace mireo {
namespace {

std::vector<std::string> Names(const StringArray& names)
{
    std::vector<std::string> result;
    for (const String& name : names)
        result.emplace_back(name.GetText());
    return result;
}

class FileSystemTest : public TempFolderTest {};

TEST_F(FileSystemTest, ListsSortedNamesByKind)
{
    for (const char* name : {"b.txt", "A.txt", "a.txt", ".hidden", "Z"})
        Write(name, "x");
    ASSERT_TRUE(CreateFolder(At("sub").c_str(), false));
    ASSERT_TRUE(CreateFolder(At(".dotfolder").c_str(), false));

    const char* folder = root_.c_str();
    using List = std::vector<std::string>;
    EXPECT_EQ(Names(ListFolder(folder, "*", true, false)), (List{".hidden", "A.txt", "Z", "a.txt", "b.txt"}));
    EXPECT_EQ(Names(ListFolder(folder, "*", false, true)), (List{".dotfolder", "sub"}));
    EXPECT_EQ(Names(ListFolder(folder, "*", true, true)).size(), 7u);
    // Trailing separators, either kind, add no second one.
    EXPECT_EQ(Names(ListFolder((root_ + "/").c_str(), "?.txt", true, false)), (List{"A.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(Names(ListFolder((root_ + "\\").c_str(), "b*", true, false)), (List{"b.txt"}));
    // Letters match in either case; "*.*" takes names without a dot too.
    EXPECT_EQ(Names(ListFolder(folder, "A.TXT", true, false)), (List{"A.txt", "a.txt"}));
    EXPECT_EQ(Names(ListFolder(folder, "*.*", true, false)).size(), 5u);
    EXPECT_TRUE(ListFolder(folder, "*", false, false).IsEmpty());
    EXPECT_TRUE(ListFolder(folder, "", true, true).IsEmpty());
}

TEST_F(FileSystemTest, ListsPatternAlternativesInOrder)
{
    for (const char* name : {"x.nk", "b.ior", "a.nk", "a.ior", "C.NK", "skip.txt"})
        Write(name, "x");
    using List = std::vector<std::string>;
    EXPECT_EQ(Names(ListFilesPatterns(root_.c_str(), "*.nk|*.ior")),
              (List{"C.NK", "a.nk", "x.nk", "a.ior", "b.ior"}));
    // A name that matches two alternatives is listed twice.
    EXPECT_EQ(Names(ListFilesPatterns(root_.c_str(), "a.*|*.ior")), (List{"a.ior", "a.nk", "a.ior", "b.ior"}));
    EXPECT_TRUE(ListFoldersPatterns(root_.c_str(), "*.nk|*.ior").IsEmpty());
    EXPECT_TRUE(ListFilesPatterns(root_.c_str(), std::string(1100, '|').c_str()).IsEmpty());
}

TEST_F(FileSystemTest, ListsRelativeToCurrentFolderAndAcceptsBackslashes)
{
    ASSERT_TRUE(CreateFolder(At("in").c_str(), false));
    Write("in/one.txt", "1");
    String previous;
    ASSERT_TRUE(GetCurrentFolder(previous));
    ASSERT_TRUE(SetCurrentFolder(root_.c_str()));
    String current;
    EXPECT_TRUE(GetCurrentFolder(current));
    EXPECT_EQ(Names(ListFolder("", "in", false, true)), std::vector<std::string>{"in"});
    EXPECT_EQ(Names(ListFolder("in", "*", true, false)), std::vector<std::string>{"one.txt"});
    EXPECT_EQ(Names(ListFolder("", "in\\*.txt", true, false)), std::vector<std::string>{"one.txt"});
    EXPECT_TRUE(FileExists("in\\one.txt"));
    ASSERT_TRUE(SetCurrentFolder(previous.GetText()));
    EXPECT_TRUE(current.EqualsExact(root_.c_str()) || current.EndsWith(root_.c_str()));
    EXPECT_FALSE(SetCurrentFolder(At("missing").c_str()));
}

TEST_F(FileSystemTest, CreatesFoldersRecursively)
{
    EXPECT_FALSE(CreateFolder(At("a/b/c/").c_str(), false));
    EXPECT_TRUE(CreateFolder(At("a/b/c/").c_str(), true));
    EXPECT_TRUE(FolderExists(At("a/b").c_str()));
    EXPECT_TRUE(FolderExists(At("a/b/c").c_str()));
    EXPECT_FALSE(CreateFolder(At("a/b/c").c_str(), true));  // already there
    EXPECT_TRUE(CreateFolder(At("d\\e\\f").c_str(), true));
    EXPECT_TRUE(FolderExists(At("d/e/f").c_str()));
    EXPECT_FALSE(CreateFolder(nullptr, true));
}

TEST_F(FileSystemTest, CopiesMovesRenamesAndDeletesFiles)
{
    Write("a", "alpha");
    Write("b", "beta");
    EXPECT_FALSE(CopyFileAt(At("a").c_str(), At("b").c_str(), false));
    EXPECT_EQ(Read("b"), "beta");
    EXPECT_TRUE(CopyFileAt(At("a").c_str(), At("b").c_str(), true));
    EXPECT_EQ(Read("b"), "alpha");
    EXPECT_TRUE(CopyFileAt(At("a").c_str(), At("c").c_str(), false));
    EXPECT_EQ(Read("c"), "alpha");
    // Copying a file onto itself fails and keeps it.
    EXPECT_FALSE(CopyFileAt(At("a").c_str(), At("a").c_str(), true));
    EXPECT_FALSE(CopyFileAt(At("a").c_str(), (root_ + "\\.\\a").c_str(), true));
    EXPECT_EQ(Read("a"), "alpha");
    EXPECT_FALSE(CopyFileAt(root_.c_str(), At("folder-copy").c_str(), true));

    Write("b", "beta");
    EXPECT_FALSE(RenameFile(At("a").c_str(), At("a").c_str()));
    EXPECT_FALSE(RenameFile(At("a").c_str(), At("b").c_str()));  // never replaces
    EXPECT_EQ(Read("b"), "beta");
    EXPECT_TRUE(RenameFile(At("a").c_str(), At("renamed").c_str()));
    EXPECT_FALSE(FileExists(At("a").c_str()));
    EXPECT_TRUE(MoveFileReplacing(At("renamed").c_str(), At("b").c_str()));
    EXPECT_EQ(Read("b"), "alpha");
    EXPECT_FALSE(MoveFileReplacing(At("missing").c_str(), At("b").c_str()));

    EXPECT_TRUE(CreateFolder(At("dir").c_str(), false));
    EXPECT_FALSE(DeleteFileAt(At("dir").c_str()));
    EXPECT_TRUE(DeleteFileAt(At("b").c_str()));
    EXPECT_FALSE(DeleteFileAt(At("b").c_str()));
}

TEST_F(FileSystemTest, CopyKeepsModificationTime)
{
    Write("old", "x");
    struct stat info;
    ASSERT_EQ(stat(At("old").c_str(), &info), 0);
    timespec times[2] = {info.st_atim, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, At("old").c_str(), times, 0), 0);
    EXPECT_EQ(GetFileModificationTime(String(At("old").c_str())), 1000000000u);
    ASSERT_TRUE(CopyFileAt(At("old").c_str(), At("copy").c_str(), false));
    EXPECT_EQ(GetFileModificationTime(String(At("copy").c_str())), 1000000000u);
}

TEST_F(FileSystemTest, CopiesRemovesAndSearchesTrees)
{
    ASSERT_TRUE(CreateFolder(At("src/x/deep").c_str(), true));
    ASSERT_TRUE(CreateFolder(At("src/a").c_str(), true));
    Write("src/top.txt", "top");
    Write("src/x/deep/target.dat", "deep");
    Write("src/a/target.dat", "first");

    EXPECT_TRUE(CopyFolder(At("src").c_str(), At("dst/copy").c_str(), false));
    EXPECT_EQ(Read("dst/copy/top.txt"), "top");
    EXPECT_EQ(Read("dst/copy/x/deep/target.dat"), "deep");
    // Existing files are not overwritten without the flag, and that is a failure.
    Write("dst/copy/top.txt", "changed");
    EXPECT_FALSE(CopyFolder(At("src").c_str(), At("dst/copy").c_str(), false));
    EXPECT_EQ(Read("dst/copy/top.txt"), "changed");
    EXPECT_TRUE(CopyFolder(At("src").c_str(), At("dst/copy").c_str(), true));
    EXPECT_EQ(Read("dst/copy/top.txt"), "top");
    EXPECT_FALSE(CopyFolder(At("missing").c_str(), At("dst/other").c_str(), true));

    // Depth first, subfolders in sorted order: "a" before "x".
    String src(At("src").c_str());
    EXPECT_STREQ(FindFileInTree(src, String("target.dat")).GetText(), At("src/a/target.dat").c_str());
    EXPECT_STREQ(FindFileInTree(src, String("deep")).GetText(), At("src/x/deep").c_str());
    EXPECT_TRUE(FindFileInTree(src, String("none")).IsEmpty());

    EXPECT_FALSE(RemoveFolder(At("dst").c_str(), false));  // not empty
    EXPECT_TRUE(RemoveFolder(At("dst").c_str(), true));
    EXPECT_FALSE(FolderExists(At("dst").c_str()));
    EXPECT_FALSE(RemoveFolder(At("dst").c_str(), true));
}

TEST_F(FileSystemTest, RemovingATreeLeavesLinkedFoldersAlone)
{
    ASSERT_TRUE(CreateFolder(At("keep").c_str(), false));
    Write("keep/data", "precious");
    ASSERT_TRUE(CreateFolder(At("tree").c_str(), false));
    ASSERT_EQ(symlink(At("keep").c_str(), At("tree/link").c_str()), 0);
    EXPECT_EQ(Names(ListFolder(At("tree").c_str(), "*", false, true)), std::vector<std::string>{"link"});
    EXPECT_TRUE(RemoveFolder(At("tree").c_str(), true));
    EXPECT_EQ(Read("keep/data"), "precious");
}

TEST_F(FileSystemTest, NewFilesReplaceLinksWithoutWritingThroughThem)
{
    Write("outside", "precious");
    ASSERT_EQ(symlink(At("outside").c_str(), At("link").c_str()), 0);
    EXPECT_TRUE(IsSymbolicLink(At("link").c_str()));
    EXPECT_FALSE(IsSymbolicLink(At("outside").c_str()));

    for (const char* name : {"link", "outside-copy", "missing"}) {
        if (std::string(name) == "outside-copy")
            Write(name, "old");
        FILE* file = CreateNewFile(At(name).c_str());
        ASSERT_NE(file, nullptr) << name;
        fputs("new", file);
        fclose(file);
        EXPECT_EQ(Read(name), "new") << name;
    }
    EXPECT_FALSE(IsSymbolicLink(At("link").c_str()));
    EXPECT_EQ(Read("outside"), "precious");

    ASSERT_TRUE(CreateFolder(At("folder").c_str(), false));
    EXPECT_EQ(CreateNewFile(At("folder").c_str()), nullptr);
    EXPECT_TRUE(FolderExists(At("folder").c_str()));
}

TEST_F(FileSystemTest, MissingAndOverlongPathsFail)
{
    std::string missing = At("missing/file");
    EXPECT_FALSE(FileExists(missing.c_str()));
    EXPECT_FALSE(FolderExists(missing.c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_EQ(GetFileModificationTime(String(missing.c_str())), 0u);
    EXPECT_EQ(OpenFile(missing.c_str(), "rb"), nullptr);
    EXPECT_TRUE(ListFolder(missing.c_str(), "*", true, true).IsEmpty());
    EXPECT_TRUE(FindFileInTree(String(missing.c_str()), String("x")).IsEmpty());

    // "./" steps keep naming the same file while the text grows past the limit.
    Write("f", "x");
    std::string path = root_ + "/";
    while (path.size() + 3 <= kMaxPathCharacters)
        path += "./";
    EXPECT_TRUE(FileExists((path + "f").c_str())) << path.size();
    EXPECT_FALSE(FileExists((path + "./f").c_str()));
    // A listing's search text is limited to 259 characters.
    EXPECT_TRUE(ListFolder(path.c_str(), "f", true, false).IsEmpty());
}

TEST_F(FileSystemTest, ReadsWritesAndSeeksWholeElements)
{
    FILE* file = OpenFile(At("data").c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    const char bytes[] = "abcdefghijklmnopqrstuvwxyz0123";
    EXPECT_EQ(WriteFileData(bytes, 3, 10, file), 10u);
    EXPECT_EQ(TellFile(file), 30);
    EXPECT_EQ(SeekFile(file, 0, SeekStart), 0);
    char buffer[32] = {};
    EXPECT_EQ(ReadFileData(buffer, 4, 8, file), 7u);  // 30 bytes hold 7 whole elements
    EXPECT_EQ(std::string(buffer, 28), std::string(bytes, 28));
    EXPECT_EQ(SeekFile(file, -4, SeekEnd), 0);
    EXPECT_EQ(TellFile(file), 26);
    EXPECT_EQ(SeekFile(file, -100, SeekCurrent), -1);
    EXPECT_EQ(WriteFileData(bytes, 0, 10, file), 0u);
    fclose(file);
    EXPECT_EQ(WriteFileData(bytes, 1, 1, nullptr), 0u);
    EXPECT_EQ(TellFile(nullptr), -1);
    EXPECT_EQ(OpenFile(At("data").c_str(), std::string(64, 'r').c_str()), nullptr);
}

TEST(DllFolderTest, KeepsTheFolderSetForModules)
{
    String folder("unset");
    EXPECT_TRUE(SetDllFolder("/opt/mireo\\modules"));
    EXPECT_TRUE(GetDllFolder(folder));
    EXPECT_STREQ(folder.GetText(), "/opt/mireo/modules");
    EXPECT_TRUE(SetDllFolder(nullptr));
    EXPECT_TRUE(GetDllFolder(folder));
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_FALSE(SetDllFolder(std::string(2000, 'x').c_str()));
}

}  // namespace
}  // namespace mireo
