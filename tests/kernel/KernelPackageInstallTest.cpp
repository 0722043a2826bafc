#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/kernel/PackTestModules.h"

namespace mireo {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class KernelPackageInstallTest : public PackTest {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        for (const char* folder : {"packages", "lib", "inst"}) {
            CreateFolder(At(folder).c_str(), true);
        }
        MakePackage("packages/Oak.mat.pack", {{"Oak.mat.mireo", "item"},
                                              {"wood.jpg", "A"},
                                              {"_preview.jpg", "RGB 3 4"},
                                              {"_description.txt", "Oak1 Bitmaps\n0 Missing Bitmaps\n"},
                                              {"_info.txt", std::string(2500, 'i')},
                                              {"_install.txt", "$$/Materials/Wood"}});
    }

    void MakePackage(const std::string& relative, const Entries& entries) const
    {
        zip_t* archive = zip_open(At(relative).c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }
};

TEST_F(KernelPackageInstallTest, ImportKeepsSideFilesAndInstallationRemovesThem)
{
    EXPECT_TRUE(kernel.Unpack(Path("packages/Oak.mat.pack"), Path("lib/"), false));
    EXPECT_EQ(Listing("lib"), (std::vector<std::string>{"Oak.mat.mireo", "_description.txt", "_info.txt",
                                                        "_install.txt", "_preview.jpg", "wood.jpg"}));
    EXPECT_TRUE(kernel.Unpack(Path("packages/Oak.mat.pack"), Path("inst/"), true));
    EXPECT_EQ(Listing("inst"), (std::vector<std::string>{"Oak.mat.mireo", "wood.jpg"}));
}

TEST_F(KernelPackageInstallTest, UnpackWithoutTheSeparatorWritesInsideTheFolder)
{
    CreateFolder(At("plain").c_str(), true);
    EXPECT_TRUE(kernel.Unpack(Path("packages/Oak.mat.pack"), Path("plain"), true));
    EXPECT_EQ(Listing("plain"), (std::vector<std::string>{"Oak.mat.mireo", "wood.jpg"}));
    EXPECT_FALSE(FileExists(At("plainwood.jpg").c_str()));
}

TEST_F(KernelPackageInstallTest, UnpackingFailsWithoutAPackageOrATarget)
{
    EXPECT_FALSE(kernel.Unpack(Path("packages/none.mat.pack"), Path("lib/"), false));
    EXPECT_FALSE(kernel.Unpack(Path("packages/Oak.mat.pack"), String(), false));
    EXPECT_FALSE(kernel.Unpack(Path("packages/Oak.mat.pack"), Path("missing/"), false));
    EXPECT_FALSE(kernel.UnzipFile(Path("packages/Oak.mat.pack"), String()));
    EXPECT_FALSE(kernel.UnzipFile(String(), Path("lib")));
    EXPECT_TRUE(Listing("lib").empty());
}

TEST_F(KernelPackageInstallTest, ExtractionStaysFlatInsideTheTarget)
{
    MakePackage("packages/evil.zip", {{"../escape.txt", "x"}, {"/tmp/absolute.txt", "y"}, {"sub/dir/deep.txt", "z"}});
    EXPECT_TRUE(kernel.UnzipFile(Path("packages/evil.zip"), Path("lib")));
    EXPECT_EQ(Listing("lib"), (std::vector<std::string>{"absolute.txt", "deep.txt", "escape.txt"}));
    EXPECT_EQ(Read("escape.txt"), "<missing>");
}

TEST_F(KernelPackageInstallTest, InstallationReadsTheSideFiles)
{
    String name;
    String description;
    RgbPixelBuffer preview;
    String folder("default");
    ASSERT_TRUE(kernel.InstallPackage(Path("packages/Oak.mat.pack"), name, description, &preview, &folder));
    EXPECT_TRUE(name == "Oak");
    EXPECT_EQ(std::string(description.GetText()), std::string(2000, 'i'));
    EXPECT_EQ(std::string(folder.GetText()), At("data") + "/Materials/Wood");
    EXPECT_EQ(preview.rows, 3u);
    EXPECT_EQ(preview.columns, 4u);
    EXPECT_TRUE(Listing("session").empty());
}

TEST_F(KernelPackageInstallTest, MissingSideFilesLeaveTheOutputsAsTheyWere)
{
    MakePackage("packages/Bare.pack", {{"Bare.mat.mireo", "item"}, {"_preview.jpg", "not an image"}});
    String name;
    String description("keep");
    RgbPixelBuffer preview;
    String folder("default");
    ASSERT_TRUE(kernel.InstallPackage(Path("packages/Bare.pack"), name, description, &preview, &folder));
    EXPECT_TRUE(name == "Bare");
    EXPECT_TRUE(description == "keep");
    EXPECT_TRUE(folder == "default");
    EXPECT_FALSE(preview.HasPixels());

    EXPECT_FALSE(kernel.InstallPackage(Path("packages/Gone"), name, description, nullptr, nullptr));
    EXPECT_TRUE(name == "Gone");
    EXPECT_TRUE(description == "keep");
    EXPECT_TRUE(Listing("session").empty());
}

TEST_F(KernelPackageInstallTest, InstallationNeverRemovesTheSessionFolderItself)
{
    Write("session/keep.txt", "k");
    String name;
    String description;
    for (const char* path : {"packages/..", "packages/...", "packages/.x.y"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(kernel.InstallPackage(Path(path), name, description, nullptr, nullptr));
    }
    EXPECT_EQ(Read("session/keep.txt"), "k");
    SetSessionFolder(String());
    EXPECT_FALSE(kernel.InstallPackage(Path("packages/Oak.mat.pack"), name, description, nullptr, nullptr));
}

}  // namespace
}  // namespace mireo
