#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/RepositoryList.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

std::string Expand(const char* path)
{
    return Kernel::ExpandPathMacros(String(path)).GetText();
}

TEST(PathMacrosTest, ExpandsOnlyAtTheStart)
{
    SetDataFolder(String("/data"));
    SetSessionFolder(String("/tmp/session"));
    struct Case {
        const char* path;
        const char* expanded;
    };
    const Case cases[] = {
        {"$DATA$/Materials/a.mat.mireo", "/data/Materials/a.mat.mireo"},
        {"$DATA$", "/data"},
        {"$$", "/data"},
        {"$$/x.png", "/data/x.png"},
        {"$$DATA$x", "/dataDATA$x"},
        {"$TEMP$a", "/tmp/sessiona"},
        {"$data$/a.png", "$data$/a.png"},
        {"x/$DATA$/a.png", "x/$DATA$/a.png"},
        {"$OTHER$/a", "$OTHER$/a"},
        {"$", "$"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.path), c.expanded) << c.path;
    }
    SetSessionFolder(String());
    EXPECT_EQ(Expand("$TEMP$/x.img.mireo"), "/x.img.mireo");
    SetDataFolder(String());
}

// A scratch folder tree; the process-wide folders are reset afterwards.
class ResolveFilePathTest : public testing::Test {
protected:
    ResolveFilePathTest()
    {
        char pattern[] = "/tmp/mireo-resolve-XXXXXX";
        root_ = mkdtemp(pattern);
        previousWorkingFolder_ = fs::current_path();
        fs::current_path(root_);
    }
    ~ResolveFilePathTest() override
    {
        fs::current_path(previousWorkingFolder_);
        fs::remove_all(root_);
        SetCurrentFileFolder(String());
        SetSceneFolder(String());
        RepositoryList::Clear();
    }

    // Creates a file below the root and answers its full path.
    std::string Touch(const std::string& relative)
    {
        const fs::path path = fs::path(root_) / relative;
        fs::create_directories(path.parent_path());
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fclose(file);
        return path.string();
    }
    std::string Folder(const std::string& relative)
    {
        const std::string path = root_ + "/" + relative;
        fs::create_directories(path);
        return path;
    }
    static std::string Resolve(const std::string& path) { return Kernel::ResolveFilePath(String(path.c_str())).GetText(); }

    std::string root_;

private:
    fs::path previousWorkingFolder_;
};

TEST_F(ResolveFilePathTest, RelativePathPrefersTheCurrentFileFolder)
{
    const std::string scenes = Folder("scenes") + "/";
    Touch("scenes/textures/wood.png");
    Touch("textures/wood.png");  // relative to the working folder
    SetCurrentFileFolder(String(scenes.c_str()));
    EXPECT_EQ(Resolve("textures/wood.png"), scenes + "textures/wood.png");
    SetCurrentFileFolder(String());
    EXPECT_EQ(Resolve("textures/wood.png"), "textures/wood.png");
}

TEST_F(ResolveFilePathTest, MovedFilesAreFoundByName)
{
    const std::string current = Folder("copy") + "/";
    Touch("copy/wood.png");
    SetCurrentFileFolder(String(current.c_str()));
    EXPECT_EQ(Resolve("C:/old/wood.png"), current + "wood.png");
    EXPECT_EQ(Resolve("C:\\old\\maps\\wood.png"), current + "wood.png");
    EXPECT_EQ(Resolve("/nowhere/wood.png"), current + "wood.png");
    EXPECT_EQ(Resolve("sub\\wood.png"), current + "wood.png");
}

TEST_F(ResolveFilePathTest, RootedPathSkipsTheRelativeStep)
{
    Touch("copy/wood.png");
    SetCurrentFileFolder(String((root_ + "/copy").c_str()));
    // The relative step would find <folder>/wood.png; a rooted path skips it,
    // and the later steps join folder and name without a separator.
    EXPECT_EQ(Resolve("/wood.png"), "");
}

TEST_F(ResolveFilePathTest, RepositoriesInListOrder)
{
    const std::string first = Folder("repoA") + "/";
    const std::string second = Folder("repoB") + "/";
    Touch("repoB/wood.png");
    RepositoryList::Add(String((root_ + "/repoB").c_str()));  // no separator: never matches
    RepositoryList::Add(String(first.c_str()));
    RepositoryList::Add(String(second.c_str()));
    EXPECT_EQ(Resolve("wood.png"), second + "wood.png");
    EXPECT_EQ(Resolve("D:\\elsewhere\\wood.png"), second + "wood.png");
    EXPECT_TRUE(RepositoryList::Remove(String(second.c_str())));
    EXPECT_FALSE(RepositoryList::Remove(String(second.c_str())));
    EXPECT_EQ(Resolve("wood.png"), "");
}

TEST_F(ResolveFilePathTest, RebasesFromTheSceneFolder)
{
    Touch("copy/maps/wood.png");
    const std::string current = Folder("copy/scenes") + "/";
    SetCurrentFileFolder(String(current.c_str()));
    const char* const sceneFolders[] = {"C:/work/scenes/", "C:/work/scenes/room.xml", "C:\\work\\scenes\\"};
    for (const char* sceneFolder : sceneFolders) {
        SetSceneFolder(String(sceneFolder));
        EXPECT_EQ(Resolve("C:/work/maps/wood.png"), current + "../maps/wood.png") << sceneFolder;
    }
    // Components that differ in letter case are not shared.
    SetSceneFolder(String("C:/Work/scenes/"));
    EXPECT_EQ(Resolve("C:/work/maps/wood.png"), "");
}

TEST_F(ResolveFilePathTest, NothingFound)
{
    SetCurrentFileFolder(String((root_ + "/").c_str()));
    EXPECT_EQ(Resolve("missing.png"), "");
    EXPECT_EQ(Resolve("a/b/missing.png"), "");
    EXPECT_EQ(Resolve(""), "");
}

}  // namespace
}  // namespace mireo
