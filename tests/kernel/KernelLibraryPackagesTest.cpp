#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kernel/PackTestModules.h"

namespace mireo {
namespace {

class KernelLibraryPackagesTest : public PackTest {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        for (const char* folder : {"a", "b", "data/Materials", "other", "out"}) {
            CreateFolder(At(folder).c_str(), true);
        }
        Write("a/wood.jpg", "A");
        Write("b/wood.jpg", "B");
        oak = "summary Oak\ndescription Nice oak\npreview\nbitmap " + At("a/wood.jpg") + "\nbitmap " +
              At("c/missing.jpg") + "\n";
        Write("data/Materials/Oak.mat.mireo", oak);
        pine = "bitmap " + At("b/wood.jpg") + "\n";
        Write("other/Pine.mat.mireo", pine);
        kernel.GetBitmapList().AppendEmpty(String("user.png"), String("/user.png"));
    }

    StringArray Items(const std::vector<std::string>& relatives) const
    {
        StringArray out;
        for (const std::string& relative : relatives) {
            out.Append(Path(relative));
        }
        return out;
    }

    void ExpectUserBitmapsBack(uint32_t counterBefore)
    {
        ASSERT_EQ(kernel.GetBitmapList().Count(), 1u);
        EXPECT_TRUE(kernel.GetBitmapList().EntryAt(0).name == "user.png");
        EXPECT_GE(kernel.GetBitmapList().changeCounter, counterBefore + 2);
        EXPECT_TRUE(Listing("session").empty());
    }

    std::string oak;
    std::string pine;
};

TEST_F(KernelLibraryPackagesTest, ClashingBitmapsPackReSavedItemsAndSideFiles)
{
    const uint32_t counter = kernel.GetBitmapList().changeCounter;
    ASSERT_TRUE(kernel.Pack(Path("out/Oak.mat.pack"), Items({"data/Materials/Oak.mat.mireo", "other/Pine.mat.mireo"})));
    const std::string pack = At("out/Oak.mat.pack");
    EXPECT_EQ(ArchiveNames(pack),
              (std::vector<std::string>{"Oak.mat.mireo", "Pine.mat.mireo", "wood.jpg", "wood_1.jpg", "_preview.jpg",
                                        "_description.txt", "_info.txt", "_install.txt"}));
    EXPECT_EQ(ArchiveText(pack, "Oak.mat.mireo"),
              "summary Oak\ndescription Nice oak\nbitmap wood.jpg\nbitmap missing.jpg\npreview\n");
    EXPECT_EQ(ArchiveText(pack, "Pine.mat.mireo"), "summary \ndescription \nbitmap wood_1.jpg\n");
    EXPECT_EQ(ArchiveText(pack, "wood.jpg"), "A");
    EXPECT_EQ(ArchiveText(pack, "wood_1.jpg"), "B");
    EXPECT_EQ(ArchiveText(pack, "_preview.jpg"), "RGB 2 2");
    EXPECT_EQ(ArchiveText(pack, "_description.txt"), "Oak2 Bitmaps\n1 Missing Bitmaps\n");
    EXPECT_EQ(ArchiveText(pack, "_info.txt"), "Nice oak");
    EXPECT_EQ(ArchiveText(pack, "_install.txt"), "$$/Materials");
    // The items on disk are untouched; the temporary files are gone.
    EXPECT_EQ(Read("data/Materials/Oak.mat.mireo"), oak);
    EXPECT_EQ(Read("other/Pine.mat.mireo"), pine);
    ExpectUserBitmapsBack(counter);
}

TEST_F(KernelLibraryPackagesTest, UniqueBitmapsPackTheItemFilesAsTheyAre)
{
    const uint32_t counter = kernel.GetBitmapList().changeCounter;
    ASSERT_TRUE(kernel.Pack(Path("out/Pine.mat.pack"), Items({"other/Pine.mat.mireo"})));
    const std::string pack = At("out/Pine.mat.pack");
    // No texts, no preview, and an item outside the data folder.
    EXPECT_EQ(ArchiveNames(pack), (std::vector<std::string>{"Pine.mat.mireo", "wood.jpg"}));
    EXPECT_EQ(ArchiveText(pack, "Pine.mat.mireo"), pine);
    ExpectUserBitmapsBack(counter);
}

TEST_F(KernelLibraryPackagesTest, UnreadableItemsArePackedAsTheyAreAndFail)
{
    Write("other/notes.txt", "notes");
    EXPECT_FALSE(kernel.Pack(Path("out/p.mat.pack"), Items({"other/notes.txt", "other/Pine.mat.mireo"})));
    EXPECT_EQ(ArchiveNames(At("out/p.mat.pack")),
              (std::vector<std::string>{"notes.txt", "Pine.mat.mireo", "wood.jpg"}));

    // A missing item makes the zip fail: nothing is left at the package path.
    Write("out/q.mat.pack", "old");
    EXPECT_FALSE(kernel.Pack(Path("out/q.mat.pack"), Items({"other/none.mat.mireo"})));
    EXPECT_EQ(Read("out/q.mat.pack"), "<missing>");
    EXPECT_FALSE(kernel.Pack(Path("out/r.mat.pack"), StringArray()));
    ExpectUserBitmapsBack(0);
}

TEST_F(KernelLibraryPackagesTest, ItemsInTheWorkingFolderSurviveTheirReSavedCopies)
{
    Write("session/Oak.mat.mireo", oak);
    ASSERT_TRUE(kernel.Pack(Path("session/Oak.mat.pack"), Items({"session/Oak.mat.mireo", "other/Pine.mat.mireo"})));
    EXPECT_EQ(Read("session/Oak.mat.mireo"), oak);
    EXPECT_EQ(Listing("session"), (std::vector<std::string>{"Oak.mat.mireo", "Oak.mat.pack"}));
    EXPECT_EQ(ArchiveText(At("session/Oak.mat.pack"), "Pine.mat.mireo"), "summary \ndescription \nbitmap wood_1.jpg\n");
}

struct InstallPathCase {
    const char* dataFolder;
    const char* folder;
    const char* expected;
};

TEST_F(KernelLibraryPackagesTest, InstallPathsAreRelativeToTheDataFolder)
{
    const InstallPathCase cases[] = {
        {"C:/Data/", "C:/Data/Materials/Wood", "$$/Materials/Wood"},
        {"C:/Data", "C:/Data/Materials/Wood", "$$/Materials/Wood"},
        {"C:\\Data\\", "c:\\data\\Materials", "$$/Materials"},
        {"C:/Data", "C:/Data", "$$"},
        {"C:/Data/", "D:/Other", "D:/Other"},
        {"C:/Data/", "D:\\Other", "D:\\Other"},
        {"C:/Data/", "C:/Dat", "C:/Dat"},
    };
    for (const InstallPathCase& c : cases) {
        SCOPED_TRACE(c.folder);
        SetDataFolder(String(c.dataFolder));
        EXPECT_EQ(std::string(Kernel::MakeInstallPath(String(c.folder)).GetText()), c.expected);
    }
}

}  // namespace
}  // namespace mireo
