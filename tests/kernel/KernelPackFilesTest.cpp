#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/kernel/PackTestModules.h"

namespace mireo {
namespace {

StringArray Strings(const std::vector<std::string>& texts)
{
    StringArray out;
    for (const std::string& text : texts) {
        out.Append(String(text.c_str()));
    }
    return out;
}

template <class Base>
class FileUser : public Base {
public:
    explicit FileUser(std::vector<std::string> files) : files_(std::move(files)) {}
    StringArray GetReferencedFiles() const override { return Strings(files_); }

private:
    std::vector<std::string> files_;
};

class KernelPackFilesTest : public PackTest {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        kernel.SetLogStream(log);
        for (const char* folder : {"a", "b", "c", "d1", "d2", "out"}) {
            CreateFolder(At(folder).c_str(), true);
        }
        Write("a/wood.jpg", "A");
        Write("b/wood.jpg", "B");
        Write("c/unused.png", "C");
        Write("d1/data.ior", "D1");
        Write("d2/data.ior", "D2");
        AddBitmap("a/wood.jpg");
        AddBitmap("b/wood.jpg");
        AddBitmap("c/unused.png");
        Modeller().usedBitmaps = {0, 1};
    }
    void TearDown() override
    {
        kernel.SetLogStream(Ref<LogStream>());
        PackTest::TearDown();
    }

    void AddBitmap(const std::string& name)
    {
        kernel.GetBitmapList().AppendEmpty(String(name.c_str()), Path(name));
    }

    // A current scene whose material and light refer to data files.
    void AddDataFiles(std::vector<std::string> materialFiles, std::vector<std::string> lightFiles)
    {
        ObjectRef scene;
        scene.InitNew(new Scene());
        auto& s = static_cast<Scene&>(*scene);
        ObjectRef appearance;
        appearance.InitNew(new Appearance());
        static_cast<Appearance&>(*appearance).material.InitNew(new FileUser<MaterialObject>(materialFiles));
        s.appearanceProxies.Append(appearance);
        ObjectRef light;
        light.InitNew(new Light());
        static_cast<Light&>(*light).emittance.InitNew(new FileUser<Emittance>(lightFiles));
        s.lights.Append(light);
        kernel.PushScene(scene);
    }

    void ExpectBitmapsRestored()
    {
        for (uint32_t i = 0; i < 3; ++i) {
            const BitmapEntry& entry = kernel.GetBitmapList().EntryAt(i);
            EXPECT_EQ(std::string(Path(entry.name.GetText()).GetText()), entry.file.GetText());
        }
        EXPECT_TRUE(kernel.GetBitmapList().EntryAt(1).name == "b/wood.jpg");
    }

    Ref<CapturingLog> log = MakeRef<CapturingLog>();
};

TEST_F(KernelPackFilesTest, PackCarriesTheDocumentItsBitmapsAndDataFilesAndLoadsBack)
{
    AddDataFiles({At("d1/data.ior"), At("d1/data.ior")}, {At("d2/data.ior")});
    String written("unchanged");
    ASSERT_TRUE(kernel.WritePackFile(Path("out/x.pack.mireo"), nullptr, &written));
    EXPECT_TRUE(written == "unchanged");
    EXPECT_TRUE(Modeller().packingDuringSave);
    EXPECT_FALSE(IsPacking());

    const std::string pack = At("out/x.pack.mireo");
    EXPECT_EQ(ArchiveNames(pack), (std::vector<std::string>{"x.scn.mireo", "wood.jpg", "wood_1.jpg", "data.ior"}));
    EXPECT_EQ(ArchiveText(pack, "x.scn.mireo"), "bitmap wood.jpg\nbitmap wood_1.jpg\n");
    EXPECT_EQ(ArchiveText(pack, "wood_1.jpg"), "B");
    EXPECT_EQ(ArchiveText(pack, "data.ior"), "D1");
    EXPECT_EQ(log->lines, "Warning: Packing only one file due to name conflict.\nFile packed: \"" + At("d1/data.ior") +
                              "\"\nFile ignored: \"" + At("d2/data.ior") + "\"\n");
    // Temporary files are gone and the entries carry their own names again.
    EXPECT_TRUE(Listing("session").empty());
    ExpectBitmapsRestored();

    Kernel reader;
    ObjectRef modeller;
    modeller.InitNew(new TextModeller());
    reader.GetModuleList(ListModellers).Append(modeller);
    ASSERT_TRUE(reader.Load(Path("out/x.pack.mireo"), true, nullptr));
    ASSERT_EQ(reader.GetBitmapList().Count(), 2u);
    EXPECT_EQ(Read(reader.GetBitmapList().EntryAt(0).file.GetText() + root_.size() + 1), "A");
    EXPECT_EQ(Read(reader.GetBitmapList().EntryAt(1).file.GetText() + root_.size() + 1), "B");
}

TEST_F(KernelPackFilesTest, PackInTheSessionFolderTakesANumberedNameWhenTheOldOneStays)
{
    // A folder where the pack file goes cannot be deleted.
    CreateFolder(At("session/y.pack.mireo").c_str(), true);
    String written;
    ASSERT_TRUE(kernel.WritePackFile(Path("session/y.pack.mireo"), nullptr, &written));
    EXPECT_EQ(std::string(written.GetText()), At("session/y_0.pack.mireo"));
    EXPECT_EQ(ArchiveNames(At("session/y_0.pack.mireo")),
              (std::vector<std::string>{"y.scn.mireo", "wood.jpg", "wood_1.jpg"}));
    EXPECT_EQ(Listing("session"), (std::vector<std::string>{"y.pack.mireo", "y_0.pack.mireo"}));

    // Without a written path the zip fails on the folder.
    EXPECT_FALSE(kernel.WritePackFile(Path("session/y.pack.mireo"), nullptr, nullptr));
    EXPECT_EQ(log->lines, "Error: Failed to create pack file (" + At("session/y.pack.mireo") + ").\n");
    ExpectBitmapsRestored();
}

TEST_F(KernelPackFilesTest, FailedSaveOrMissingSessionFolderWritesNothing)
{
    Write("out/x.pack.mireo", "old");
    Modeller().writes = false;
    EXPECT_FALSE(kernel.WritePackFile(Path("out/x.pack.mireo"), nullptr, nullptr));
    EXPECT_TRUE(Listing("session").empty());
    EXPECT_EQ(Read("out/x.pack.mireo"), "old");
    ExpectBitmapsRestored();

    Modeller().writes = true;
    SetSessionFolder(String());
    EXPECT_FALSE(kernel.WritePackFile(Path("out/x.pack.mireo"), nullptr, nullptr));
    EXPECT_EQ(Read("out/x.pack.mireo"), "old");
}

TEST_F(KernelPackFilesTest, FailedZipKeepsAnOlderPackAtTheTarget)
{
    Write("out/z.pack.mireo", "old");
    // A folder in the way of the pack in the session folder.
    CreateFolder(At("session/z.pack.mireo").c_str(), true);
    EXPECT_FALSE(kernel.WritePackFile(Path("out/z.pack.mireo"), nullptr, nullptr));
    EXPECT_EQ(Read("out/z.pack.mireo"), "old");
}

TEST_F(KernelPackFilesTest, BitmapsGetUniquePlainNames)
{
    kernel.GetBitmapList().Clear();
    CreateFolder(At("w").c_str(), true);
    CreateFolder(At("y").c_str(), true);
    Write("w/wood.jpg", "taken");
    Write("y/tex", "T");
    const std::vector<std::string> entries = {"x/tex", "y/tex", "p/wood.jpg", "q\\wood.jpg", "r/stone.png"};
    for (const std::string& name : entries) {
        AddBitmap(name);
    }
    StringArray sources;
    StringArray names;
    StringArray packageNames;
    Array<uint8_t> copied;
    EXPECT_TRUE(kernel.PrepareBitmapsForPacking(Path("w/"), sources, names, packageNames, copied));
    const std::vector<std::string> expected = {"tex", "tex_1.", "wood_1.jpg", "wood_2.jpg", "stone.png"};
    const std::vector<uint8_t> expectedCopies = {0, 1, 1, 1, 0};
    ASSERT_EQ(packageNames.Count(), entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(packageNames[i].GetText()), expected[i]);
        EXPECT_EQ(copied[i], expectedCopies[i]);
        EXPECT_EQ(std::string(names[i].GetText()), entries[i]);
        EXPECT_EQ(std::string(sources[i].GetText()), At(entries[i]));
        EXPECT_TRUE(kernel.GetBitmapList().EntryAt(i).name == packageNames[i]);
        EXPECT_TRUE(kernel.GetBitmapList().EntryAt(i).file == packageNames[i]);
    }
    EXPECT_EQ(Read("w/tex_1."), "T");
    EXPECT_EQ(Read("w/wood.jpg"), "taken");

    kernel.GetBitmapList().Clear();
    AddBitmap("a/wood.jpg");
    AddBitmap("c/unused.png");
    CreateFolder(At("v").c_str(), true);
    EXPECT_FALSE(kernel.PrepareBitmapsForPacking(Path("v/"), sources, names, packageNames, copied));
    EXPECT_TRUE(Listing("v").empty());
    EXPECT_EQ(names.Count(), 2u);
}

}  // namespace
}  // namespace mireo
