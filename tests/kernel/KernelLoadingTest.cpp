#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/object/Modeller.h"
#include "kernel/KernelMessages.h"
#include "kernel/ZipArchive.h"
#include "core/object/ObjectStack.h"
#include "scene/Scene.h"
#include "scene/RenderSettings.h"
#include "shading/MaterialLibrarian.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// Takes the files whose names end with its suffix; its loads run a step of
// the test and answer as told (by default: whether the file exists).
class TestModeller : public Modeller {
public:
    using Step = std::function<void(ObjectRef& target)>;

    TestModeller(const char* name, const char* suffix, ObjectKind kind) : name_(name), suffix_(suffix), kind_(kind) {}

    String GetClassName() const override { return String(name_); }
    bool AcceptsFile(const String& path) override { return path.EndsWith(suffix_); }
    bool AcceptsFileForSave(const String& path) override { return writes && path.EndsWith(suffix_); }
    ObjectKind GetFileKind(const String&) override { return kind_; }
    bool Load(const String& path, ObjectRef& target, RgbPixelBuffer*, ObjectStack& stack) override
    {
        loads.emplace_back(path.GetText());
        folders.emplace_back(GetCurrentFileFolder().GetText());
        stackRoot = stack.GetRoot();
        if (step) {
            step(target);
        }
        return succeeds < 0 ? FileExists(path.GetText()) : succeeds != 0;
    }
    bool Save(const String& path, ObjectRef&, RgbPixelBuffer*, ObjectStack&) override
    {
        saves.emplace_back(path.GetText());
        return true;
    }
    bool ReadHeaderOnly(const String& path, String& className, String& label, int32_t& kind, RgbPixelBuffer*) override
    {
        if (succeeds == 0) {
            return false;
        }
        label = path;
        className = String(name_);
        kind = kind_;
        return true;
    }

    int succeeds = -1;
    bool writes = false;
    Step step;
    std::vector<std::string> loads;
    std::vector<std::string> folders;
    std::vector<std::string> saves;
    Object* stackRoot = nullptr;

private:
    const char* name_;
    const char* suffix_;
    ObjectKind kind_;
};

// Notes the stack its post-load pass gets.
class ResolveProbe : public Object {
public:
    void Resolve(ObjectStack* stack) override { resolvedFrom = stack != nullptr ? stack->GetRoot() : nullptr; }
    Object* resolvedFrom = nullptr;
};

class TestSky : public Object {
public:
    ObjectKind GetKind() const override { return KindSkySettings; }
};

// Notes the sky settings applied to it.
class SkyProbeScene : public Scene {
public:
    void ApplySkySettings(Object& sky) override { applied = &sky; }
    Object* applied = nullptr;
};

ObjectRef NamedScene(const char* name)
{
    ObjectRef scene;
    scene.InitNew(new Scene());
    scene->SetName(String(name));
    return scene;
}

std::vector<std::string> Names(const ObjectRefArray& list)
{
    std::vector<std::string> names;
    for (const ObjectRef& slot : list) {
        names.push_back(NameOf(slot));
    }
    return names;
}

class KernelLoadingTest : public TempFolderTest {
protected:
    void TearDown() override
    {
        SetCurrentFileFolder(String());
        SetSceneFolder(String());
        TempFolderTest::TearDown();
    }

    TestModeller& AddModeller(const char* name, const char* suffix, ObjectKind kind)
    {
        ObjectRef modeller;
        modeller.InitNew(new TestModeller(name, suffix, kind));
        kernel.GetModuleList(ListModellers).Append(modeller);
        return static_cast<TestModeller&>(*modeller);
    }

    // An archive of (entry name, content) pairs.
    void Pack(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& entries) const
    {
        zip_t* archive = zip_open(At(relative).c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }

    Kernel kernel;
};

TEST_F(KernelLoadingTest, LoadFileTakesTheFirstModellerThatSucceeds)
{
    CreateFolder(At("a").c_str(), false);
    Write("a/x.obj", "x");
    kernel.GetModuleList(ListModellers).Append(ObjectRef());
    TestModeller& failing = AddModeller("failing", ".obj", KindObject);
    TestModeller& loader = AddModeller("loader", ".obj", KindObject);
    TestModeller& later = AddModeller("later", ".obj", KindObject);
    failing.succeeds = 0;
    SetCurrentFileFolder(String("before/"));

    ObjectRef target;
    EXPECT_TRUE(kernel.LoadFile(String(At("a/x.obj").c_str()), target, nullptr));
    EXPECT_EQ(ClassOf(kernel.GetModuleList(ListModellers)[0]), "Null Modeller");
    EXPECT_EQ(failing.loads.size(), 1u);
    EXPECT_EQ(loader.loads, std::vector<std::string>{At("a/x.obj")});
    EXPECT_EQ(loader.folders, std::vector<std::string>{At("a/")});
    EXPECT_EQ(loader.stackRoot, &kernel);
    EXPECT_TRUE(later.loads.empty());
    EXPECT_EQ(ClassOf(target), "Object");  // left empty by the modeller
    EXPECT_EQ(GetCurrentFileFolder(), "before/");
    EXPECT_FALSE(kernel.GetActiveModule(ListModellers));
}

TEST_F(KernelLoadingTest, LoadFileResolvesThroughTheCurrentFileFolder)
{
    CreateFolder(At("sub").c_str(), false);
    Write("sub/y.obj", "y");
    TestModeller& loader = AddModeller("loader", ".obj", KindObject);
    SetCurrentFileFolder(String((root_ + "/").c_str()));

    ObjectRef probe;
    probe.InitNew(new ResolveProbe());
    ObjectRef target = probe;
    EXPECT_TRUE(kernel.LoadFile(String("sub/y.obj"), target, nullptr));
    EXPECT_EQ(loader.loads, std::vector<std::string>{At("sub/y.obj")});
    EXPECT_EQ(loader.folders, std::vector<std::string>{"sub/"});
    EXPECT_EQ(target, probe);
    EXPECT_EQ(As<ResolveProbe>(probe).resolvedFrom, &kernel);
    EXPECT_EQ(GetCurrentFileFolder(), (root_ + "/").c_str());
}

TEST_F(KernelLoadingTest, FailedLoadFileKeepsWhatTheModellerLeft)
{
    Write("z.obj", "z");
    TestModeller& loader = AddModeller("loader", ".obj", KindObject);
    loader.succeeds = 0;
    loader.step = [](ObjectRef& target) { target.InitNew(new ResolveProbe()); };
    SetCurrentFileFolder(String("before/"));

    ObjectRef target;
    EXPECT_FALSE(kernel.LoadFile(String(At("z.obj").c_str()), target, nullptr));
    ASSERT_TRUE(target);
    EXPECT_EQ(As<ResolveProbe>(target).resolvedFrom, nullptr);
    EXPECT_FALSE(kernel.LoadFile(String(At("missing.obj").c_str()), target, nullptr));
    EXPECT_EQ(loader.loads.size(), 1u);
    EXPECT_EQ(GetCurrentFileFolder(), "before/");
}

TEST_F(KernelLoadingTest, SaveObjectFileGoesToTheFirstWriter)
{
    AddModeller("importer", ".obj", KindObject);
    TestModeller& writer = AddModeller("writer", ".obj", KindObject);
    writer.writes = true;
    SetSessionFolder(String("/session"));
    ObjectRef object;
    object.InitNew(new Object());

    EXPECT_TRUE(kernel.SaveObjectFile(String("$TEMP$/out.obj"), object, nullptr));
    EXPECT_EQ(writer.saves, std::vector<std::string>{"/session/out.obj"});
    EXPECT_FALSE(kernel.SaveObjectFile(String(At("out.3ds").c_str()), object, nullptr));
    EXPECT_FALSE(FileExists(At("out.3ds").c_str()));
    SetSessionFolder(String());
}

TEST_F(KernelLoadingTest, LoadingASceneReplacesTheCurrentOne)
{
    Write("room.scn", "scene");
    for (const char* name : {"A", "B", "C"}) {
        kernel.GetModuleList(ListScenes).Append(NamedScene(name));
    }
    kernel.GetActiveModule(ListScenes) = kernel.GetModuleList(ListScenes)[1];
    AddModeller("other", ".xml", KindScene);
    TestModeller& loader = AddModeller("loader", ".scn", KindScene);
    AddModeller("last", ".obj", KindScene);
    loader.step = [](ObjectRef& target) { target->SetName(String("Loaded")); };
    SetSceneFolder(String("/old/"));

    EXPECT_TRUE(kernel.Load(String(At("room.scn").c_str()), false, nullptr));
    EXPECT_EQ(Names(kernel.GetModuleList(ListScenes)), (std::vector<std::string>{"A", "C", "Loaded"}));
    EXPECT_EQ(kernel.GetActiveModule(ListScenes), kernel.GetModuleList(ListScenes)[2]);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListModellers)), "loader");
    EXPECT_EQ(GetCurrentFileFolder(), (root_ + "/").c_str());
    EXPECT_TRUE(GetSceneFolder().IsEmpty());

    Kernel empty;
    empty.GetModuleList(ListModellers).Append(kernel.GetModuleList(ListModellers)[1]);
    EXPECT_TRUE(empty.Load(String(At("room.scn").c_str()), false, nullptr));
    EXPECT_EQ(Names(empty.GetModuleList(ListScenes)), std::vector<std::string>{"Loaded"});
    EXPECT_EQ(empty.GetActiveModule(ListScenes), empty.GetModuleList(ListScenes)[0]);
}

TEST_F(KernelLoadingTest, AFailedSceneLoadLeavesANewEmptyCurrentScene)
{
    for (const char* name : {"A", "B"}) {
        kernel.GetModuleList(ListScenes).Append(NamedScene(name));
    }
    kernel.GetActiveModule(ListScenes) = kernel.GetModuleList(ListScenes)[1];
    const ObjectRef previous = kernel.GetActiveModule(ListScenes);
    AddModeller("loader", ".scn", KindScene);
    AddModeller("last", ".obj", KindScene);

    EXPECT_FALSE(kernel.Load(String(At("missing.scn").c_str()), false, nullptr));
    EXPECT_EQ(Names(kernel.GetModuleList(ListScenes)), std::vector<std::string>{"A"});
    ASSERT_TRUE(kernel.GetActiveModule(ListScenes));
    EXPECT_NE(kernel.GetActiveModule(ListScenes), previous);
    EXPECT_EQ(kernel.IndexOfScene(kernel.GetActiveModule(ListScenes).Get()), -1);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListModellers)), "last");
}

TEST_F(KernelLoadingTest, UnreadableHeadersPassTheModellerOver)
{
    Write("x.scn", "x");
    TestModeller& unreadable = AddModeller("xml", ".scn", KindObject);
    TestModeller& importer = AddModeller("importer", ".scn", KindScene);
    EXPECT_TRUE(kernel.Load(String(At("x.scn").c_str()), false, nullptr));
    EXPECT_TRUE(unreadable.loads.empty());
    EXPECT_EQ(importer.loads.size(), 1u);
}

TEST_F(KernelLoadingTest, SettingsAndSkiesApplyToTheCurrentScene)
{
    Write("s.rset", "settings");
    Write("s.sky", "sky");
    RegisterClass(
        kernel, [](void*) -> Object* { return new TestSky(); },
        [] { return "Sky Settings"; }, [] { return uint32_t(KindSkySettings); });
    TestModeller& settings = AddModeller("settings", ".rset", KindRenderSettings);
    TestModeller& sky = AddModeller("sky", ".sky", KindSkySettings);
    settings.step = [](ObjectRef& target) { As<RenderSettings>(target).engineCore = 5; };
    Object* loadedSky = nullptr;
    sky.step = [&loadedSky](ObjectRef& target) { loadedSky = target.Get(); };

    // Without a current scene the loaded objects are dropped.
    EXPECT_TRUE(kernel.Load(String(At("s.rset").c_str()), false, nullptr));
    EXPECT_TRUE(kernel.Load(String(At("s.sky").c_str()), false, nullptr));
    EXPECT_FALSE(kernel.GetActiveModule(ListScenes));
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 0u);

    ObjectRef scene;
    scene.InitNew(new SkyProbeScene());
    kernel.PushScene(scene);
    EXPECT_TRUE(kernel.Load(String(At("s.rset").c_str()), false, nullptr));
    EXPECT_EQ(As<Scene>(scene).renderSettings.engineCore, 5);
    EXPECT_TRUE(kernel.Load(String(At("s.sky").c_str()), false, nullptr));
    ASSERT_NE(loadedSky, nullptr);
    EXPECT_EQ(As<SkyProbeScene>(scene).applied, loadedSky);
}

TEST_F(KernelLoadingTest, AKernelFileKeepsTheKernelsOwnModules)
{
    Write("k.krn", "kernel");
    auto add = [](ObjectRefArray& list, const char* name) {
        ObjectRef object;
        object.InitNew(new Object());
        object->SetName(String(name));
        list.Append(object);
    };
    add(kernel.GetModuleList(ListInterfaces), "interface");
    add(kernel.GetModuleList(ListImageHandlers), "handler");
    add(kernel.GetModuleList(ListLibraries), "library");
    add(kernel.GetModuleList(ListRayTracers), "old engine");
    kernel.GetModuleList(ListScenes).Append(NamedScene("old scene"));
    kernel.GetActiveModule(ListScenes) = kernel.GetModuleList(ListScenes)[0];
    TestModeller& loader = AddModeller("loader", ".krn", KindKernel);
    loader.step = [&add](ObjectRef& target) {
        Kernel& loaded = static_cast<Kernel&>(*target);
        add(loaded.GetModuleList(ListRayTracers), "file engine");
        add(loaded.GetModuleList(ListInterfaces), "file interface");
        add(loaded.GetModuleList(ListLibraries), "file library");
        loaded.GetModuleList(ListScenes).Append(NamedScene("file scene"));
        loaded.GetActiveModule(ListScenes) = loaded.GetModuleList(ListScenes)[0];
    };

    EXPECT_TRUE(kernel.Load(String(At("k.krn").c_str()), false, nullptr));
    EXPECT_EQ(Names(kernel.GetModuleList(ListInterfaces)), std::vector<std::string>{"interface"});
    EXPECT_EQ(Names(kernel.GetModuleList(ListImageHandlers)), std::vector<std::string>{"handler"});
    EXPECT_EQ(Names(kernel.GetModuleList(ListLibraries)), std::vector<std::string>{"library"});
    EXPECT_EQ(Names(kernel.GetModuleList(ListModellers)), std::vector<std::string>{"loader"});
    EXPECT_EQ(Names(kernel.GetModuleList(ListRayTracers)), std::vector<std::string>{"file engine"});
    EXPECT_EQ(Names(kernel.GetModuleList(ListScenes)), std::vector<std::string>{"file scene"});
    EXPECT_EQ(NameOf(kernel.GetActiveModule(ListScenes)), "file scene");

    // A failed kernel load leaves the engine and scene lists empty.
    loader.succeeds = 0;
    EXPECT_FALSE(kernel.Load(String(At("k.krn").c_str()), false, nullptr));
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 0u);
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 0u);
    EXPECT_FALSE(kernel.GetActiveModule(ListScenes));
    EXPECT_EQ(Names(kernel.GetModuleList(ListInterfaces)), std::vector<std::string>{"interface"});
}

TEST_F(KernelLoadingTest, ALibraryKeepsTheBitmapsCollectedWhileItLoads)
{
    Write("m.lib", "library");
    TestModeller& loader = AddModeller("loader", ".lib", KindMaterialLibrarian);
    loader.step = [this](ObjectRef&) { kernel.GetBitmapList().AppendEmpty(String("L"), String("L")); };
    const auto entryNames = [](const BitmapList& list) {
        std::vector<std::string> names;
        for (const BitmapEntryRef& entry : list.entries) {
            names.emplace_back(entry->name.GetText());
        }
        return names;
    };

    kernel.GetBitmapList().AppendEmpty(String("X"), String("X"));
    kernel.PushScene(NamedScene("scene"));
    EXPECT_TRUE(kernel.Load(String(At("m.lib").c_str()), false, nullptr));
    ASSERT_EQ(kernel.GetModuleList(ListLibraries).Count(), 1u);
    EXPECT_EQ(kernel.GetActiveModule(ListLibraries), kernel.GetModuleList(ListLibraries)[0]);
    EXPECT_EQ(entryNames(kernel.GetBitmapList()), (std::vector<std::string>{"X", "L"}));
    EXPECT_EQ(entryNames(As<MaterialLibrarian>(kernel.GetModuleList(ListLibraries)[0]).bitmapList), std::vector<std::string>{"L"});

    // Without a scene the entries stay in the kernel's list alone.
    Kernel sceneless;
    sceneless.GetModuleList(ListModellers).Append(kernel.GetModuleList(ListModellers)[0]);
    sceneless.GetBitmapList().AppendEmpty(String("X"), String("X"));
    loader.step = [&sceneless](ObjectRef&) { sceneless.GetBitmapList().AppendEmpty(String("L"), String("L")); };
    EXPECT_TRUE(sceneless.Load(String(At("m.lib").c_str()), false, nullptr));
    EXPECT_EQ(entryNames(sceneless.GetBitmapList()), (std::vector<std::string>{"X", "L"}));
    EXPECT_TRUE(entryNames(As<MaterialLibrarian>(sceneless.GetModuleList(ListLibraries)[0]).bitmapList).empty());
    EXPECT_FALSE(sceneless.GetActiveModule(ListScenes));

    // A failed load gives the previous library back.
    const ObjectRef previous = kernel.GetActiveModule(ListLibraries);
    loader.succeeds = 0;
    loader.step = nullptr;
    EXPECT_FALSE(kernel.Load(String(At("m.lib").c_str()), false, nullptr));
    EXPECT_EQ(kernel.GetActiveModule(ListLibraries), previous);
    EXPECT_EQ(kernel.GetModuleList(ListLibraries).Count(), 1u);
}

struct PackageCase {
    const char* file;
    const char* loaded;  // relative to the test folder
};
void PrintTo(const PackageCase& c, std::ostream* os) { *os << CaseText(c.file); }

class KernelPackageTest : public KernelLoadingTest, public testing::WithParamInterface<PackageCase> {};

TEST_P(KernelPackageTest, PackagesAreUnpackedNextToThemselves)
{
    const PackageCase& c = GetParam();
    Pack(c.file, {{"room.scn.mireo", "scene"}});
    TestModeller& loader = AddModeller("loader", "", KindScene);
    loader.succeeds = 1;
    EXPECT_TRUE(kernel.Load(String(At(c.file).c_str()), false, nullptr));
    EXPECT_EQ(loader.loads, std::vector<std::string>{At(c.loaded)});
}

INSTANTIATE_TEST_SUITE_P(Names, KernelPackageTest,
                         testing::Values(PackageCase{"room.pack.mireo", "room.pack/room.scn.mireo"},
                                         PackageCase{"room.pack.zip", "room.pack/room.scn.mireo"},
                                         PackageCase{"room.packed.xml", "room.packed/room.scn.mireo"},
                                         PackageCase{"room.PACK.mireo", "room.PACK.mireo"}));

TEST_F(KernelLoadingTest, UntrustedSourcesCannotOpenPackages)
{
    Pack("room.pack.mireo", {{"room.scn.mireo", "scene"}});
    Ref<CapturingLog> log = MakeRef<CapturingLog>();
    kernel.SetLogStream(Ref<LogStream>(log));
    TestModeller& loader = AddModeller("loader", ".scn.mireo", KindScene);
    {
        const CommandTrustScope untrusted(CommandTrust::Untrusted);
        EXPECT_FALSE(kernel.Load(String(At("room.pack.mireo").c_str()), false, nullptr));
    }
    EXPECT_EQ(log->lines, "Refused loading package \"" + At("room.pack.mireo") + "\" from an untrusted source\n");
    EXPECT_FALSE(FileExists(At("room.pack").c_str()));
    EXPECT_TRUE(loader.loads.empty());
    kernel.SetLogStream(Ref<LogStream>());
}

TEST_F(KernelLoadingTest, APackageLoadsTheSceneFileItHolds)
{
    Pack("house.pack.mireo", {{"notes.txt", "n"}, {"b.scn.mireo", "b"}, {"a.scn.mireo", "a"}});
    Pack("empty.pack.mireo", {{"notes.txt", "n"}});
    Write("broken.pack.mireo", "not an archive");
    TestModeller& loader = AddModeller("loader", ".scn.mireo", KindScene);

    EXPECT_TRUE(kernel.Load(String(At("house.pack.mireo").c_str()), false, nullptr));
    EXPECT_EQ(loader.loads, std::vector<std::string>{At("house.pack/a.scn.mireo")});
    EXPECT_EQ(GetCurrentFileFolder(), (At("house.pack") + "/").c_str());

    EXPECT_FALSE(kernel.Load(String(At("empty.pack.mireo").c_str()), false, nullptr));
    EXPECT_EQ(Read("empty.pack/notes.txt"), "n");

    SetCurrentFileFolder(String("kept/"));
    EXPECT_FALSE(kernel.Load(String(At("broken.pack.mireo").c_str()), false, nullptr));
    EXPECT_EQ(GetCurrentFileFolder(), "kept/");
}

TEST_F(KernelLoadingTest, ZipOperationsReplaceTheArchiveOnlyWhenWritten)
{
    CreateFolder(At("folder").c_str(), false);
    CreateFolder(At("empty").c_str(), false);
    Write("folder/a.txt", "a");
    Write("folder/b.png", "b");
    Write("old.zip", "old contents");
    SetDataFolder(String(root_.c_str()));

    EXPECT_FALSE(kernel.ZipFolder(String("$DATA$/old.zip"), String(At("empty").c_str())));
    EXPECT_EQ(Read("old.zip"), "old contents");

    EXPECT_TRUE(kernel.ZipFolder(String("$DATA$/old.zip"), String(At("folder").c_str())));
    CreateFolder(At("out").c_str(), false);
    EXPECT_EQ(UnzipArchive(At("old.zip").c_str(), (At("out") + "/").c_str()), ZipDone);
    EXPECT_EQ(Read("out/a.txt"), "a");
    EXPECT_EQ(Read("out/b.png"), "b");

    // An archive inside the zipped folder is replaced, not stored in itself.
    Write("folder/self.zip", "old");
    EXPECT_TRUE(kernel.ZipFolder(String(At("folder/self.zip").c_str()), String(At("folder/").c_str())));
    CreateFolder(At("self").c_str(), false);
    EXPECT_EQ(UnzipArchive(At("folder/self.zip").c_str(), (At("self") + "/").c_str()), ZipDone);
    EXPECT_EQ(ListFolder(At("self").c_str(), "*", true, false).Count(), 2u);
    DeleteFileAt(At("folder/self.zip").c_str());

    StringArray files;
    files.Append(String(At("folder/a.txt").c_str()));
    EXPECT_TRUE(kernel.ZipFiles(String("$DATA$/old.zip"), files));
    zip_t* archive = zip_open(At("old.zip").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    zip_discard(archive);

    // A failed write keeps the old archive and leaves no temporary file.
    files.Append(String(At("folder/missing.txt").c_str()));
    EXPECT_FALSE(kernel.ZipFiles(String("$DATA$/old.zip"), files));
    EXPECT_EQ(UnzipArchive(At("old.zip").c_str(), (At("out") + "/").c_str()), ZipDone);
    EXPECT_EQ(ListFolder(root_.c_str(), "old.zip*", true, false).Count(), 1u);
    SetDataFolder(String());
}

TEST_F(KernelLoadingTest, ReadFileHeaderAsksTheModellersThatTakeTheFile)
{
    kernel.GetModuleList(ListModellers).Append(ObjectRef());  // an empty position declines
    AddModeller("other", ".xml", KindScene);
    AddModeller("silent", ".scn", KindScene).succeeds = 0;
    AddModeller("reader", ".scn", KindModel);

    String className, label;
    int32_t kind = -1;
    ASSERT_TRUE(kernel.ReadFileHeader(String("$$/room.scn"), className, label, kind, nullptr));
    EXPECT_STREQ(className.GetText(), "reader");
    EXPECT_EQ(kind, KindModel);
    EXPECT_FALSE(label.StartsWith("$$"));  // the path reaches the modeller expanded

    EXPECT_FALSE(kernel.ReadFileHeader(String("room.obj"), className, label, kind, nullptr));
}

}  // namespace
}  // namespace mireo
