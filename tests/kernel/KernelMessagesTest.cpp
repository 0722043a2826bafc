#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/ExrConfiguration.h"
#include "core/object/ExrOutputDefaults.h"
#include "kernel/Kernel.h"
#include "kernel/KernelFilm.h"
#include "kernel/KernelMessages.h"
#include "core/runtime/KernelSettings.h"
#include "core/object/Modeller.h"
#include "kernel/RenderStarter.h"
#include "kernel/RepositoryList.h"
#include "kernel/ScriptInterpreter.h"
#include "kernel/ZipArchive.h"
#include "core/object/ObjectStack.h"
#include "engines/IrradianceEstimator.h"
#include "scene/Scene.h"
#include "core/object/Film.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

// Answers the messages that begin with its word.
class Listener : public Object {
public:
    explicit Listener(const char* word) : word_(word) {}
    bool Message(const String& text, ObjectStack*) override
    {
        received.emplace_back(text.GetText());
        return text.StartsWith(word_);
    }
    std::vector<std::string> received;

private:
    const char* word_;
};

class TestEstimator : public IrradianceEstimator {
public:
    bool Message(const String& text, ObjectStack*) override
    {
        received.emplace_back(text.GetText());
        return true;
    }
    std::vector<std::string> received;
};

// Takes files ending ".doc"; its loads run the test's step.
class StepModeller : public Modeller {
public:
    bool AcceptsFile(const String& path) override { return path.EndsWith(".doc"); }
    bool AcceptsFileForSave(const String& path) override { return path.EndsWith(".doc"); }
    bool Load(const String& path, ObjectRef& target, RgbPixelBuffer*, ObjectStack& stack) override
    {
        loads.emplace_back(path.GetText());
        return step ? step(target, stack) : false;
    }
    bool Save(const String& path, ObjectRef& object, RgbPixelBuffer*, ObjectStack&) override
    {
        saves.emplace_back(path.GetText());
        saved = object;
        return true;
    }
    std::function<bool(ObjectRef&, ObjectStack&)> step;
    std::vector<std::string> loads;
    std::vector<std::string> saves;
    ObjectRef saved;
};

Object* MakeScene(void*);
const char* SceneClassName();
uint32_t SceneKind();

// The "Scene" class of the registry, registered when it is not built in.
void EnsureSceneClass(Kernel& kernel)
{
    if (kernel.GetModuleRegistry().FindClass(String("Scene"), KindScene) < 0) {
        RegisterClass(kernel, &MakeScene, &SceneClassName, &SceneKind);
    }
}

Object* MakeScene(void*)
{
    return new Scene();
}
const char* SceneClassName()
{
    return "Scene";
}
uint32_t SceneKind()
{
    return KindScene;
}

class KernelMessagesTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        Scene::InstallOperations();
        log_.InitNew(new CapturingLog());
        kernel_.SetLogStream(Ref<LogStream>(log_));
        modeller_.InitNew(new StepModeller());
        kernel_.GetModuleList(ListModellers).Append(ObjectRef(modeller_));
        RepositoryList::Clear();
    }
    void TearDown() override
    {
        SetLoadCallback(nullptr);
        RepositoryList::Clear();
        TempFolderTest::TearDown();
    }

    bool Send(const std::string& text) { return kernel_.Message(String(text.c_str()), nullptr); }
    bool Exists(const std::string& relative) const { return FileExists(At(relative).c_str()); }

    Scene& AddScene(const char* label)
    {
        ObjectRef scene;
        scene.InitNew(new Scene());
        scene->GetLabel() = label;
        kernel_.PushScene(scene);
        return static_cast<Scene&>(*scene);
    }

    Kernel kernel_;
    Ref<CapturingLog> log_;
    Ref<StepModeller> modeller_;
};

TEST_F(KernelMessagesTest, UnknownAndNearMissMessagesChangeNothing)
{
    for (const char* text : {"", "Render ", "render", "RENDER", "Resum", "CleanUpx", "./System/Format C:",
                             "./Scenes/Nothing", "./Repositories/clear", "Hello"}) {
        EXPECT_FALSE(Send(text)) << text;
    }
    EXPECT_EQ(log_->lines, "");
}

TEST_F(KernelMessagesTest, CacheAndMapWordsGoToTheirListsNeverToLoad)
{
    EXPECT_FALSE(Send("Load Irradiance Cache " + At("cache.doc")));
    EXPECT_TRUE(modeller_->loads.empty());

    kernel_.GetModuleList(ListRayTracers).Grow(1);  // an empty element becomes a base engine
    Ref<Listener> engine;
    engine.InitNew(new Listener("Load Irradiance Cache"));
    kernel_.GetModuleList(ListRayTracers).Append(ObjectRef(engine));
    EXPECT_TRUE(Send("Load Irradiance Cache " + At("cache.doc")));
    ASSERT_TRUE(kernel_.GetModuleList(ListRayTracers)[0]);
    EXPECT_EQ(kernel_.GetModuleList(ListRayTracers)[0]->GetKind(), KindRayTracer);
    EXPECT_FALSE(Send("Reset Irradiance Cache now"));  // exact word only
    EXPECT_FALSE(Send("Reset Irradiance Cache"));
    ASSERT_EQ(engine->received.size(), 2u);

    Ref<TestEstimator> estimator;
    estimator.InitNew(new TestEstimator());
    kernel_.GetModuleList(ListIrradianceEstimators).Append(ObjectRef(estimator));
    EXPECT_TRUE(Send("Load Global Map map.gm"));
    EXPECT_TRUE(Send("Lock Caustic Map"));
    EXPECT_EQ(estimator->received, (std::vector<std::string>{"Load Global Map map.gm", "Lock Caustic Map"}));
    EXPECT_TRUE(modeller_->loads.empty());
}

TEST_F(KernelMessagesTest, LoadTakesTheFirstFieldAndAlwaysRunsTheCallback)
{
    static int callbacks = 0;
    callbacks = 0;
    SetLoadCallback([](Kernel&) { ++callbacks; });
    Write("scene.doc", "x");
    modeller_->step = [](ObjectRef&, ObjectStack&) { return true; };
    EXPECT_TRUE(Send("Load " + At("scene.doc") + "%ignored"));
    ASSERT_EQ(modeller_->loads.size(), 1u);
    EXPECT_EQ(modeller_->loads[0], At("scene.doc"));
    modeller_->step = nullptr;
    EXPECT_FALSE(Send("Load " + At("scene.doc")));
    EXPECT_EQ(callbacks, 2);
    // The merge is not part of this build; it fails and still calls back.
    EXPECT_FALSE(Send("Merge " + At("scene.doc") + "$1 0 1"));
    EXPECT_EQ(callbacks, 3);
}

TEST_F(KernelMessagesTest, CleanUpReadsItsFlagsUntilOneDoesNotConvert)
{
    struct Case {
        const char* message;
        bool bitmapsRemoved;
    };
    const Case cases[] = {
        {"CleanUp", true}, {"CleanUp ", true}, {"CleanUp 0", false}, {"CleanUp 0 1", false},
        {"CleanUp x", true}, {"CleanUp 2 0", true}, {"CleanUp 1 1 0 1", true},
    };
    for (const Case& c : cases) {
        kernel_.ClearBitmapList();
        EXPECT_TRUE(Send("RetrieveBitmap " + At("missing.png")));  // an entry even without the file
        ASSERT_EQ(kernel_.GetBitmapList().Count(), 1u);
        EXPECT_TRUE(Send(c.message)) << c.message;
        EXPECT_EQ(kernel_.GetBitmapList().Count() == 0, c.bitmapsRemoved) << c.message;
    }
}

TEST_F(KernelMessagesTest, ArchiveCommandsNeedTheirFirstFieldAndFiles)
{
    Write("a.txt", "A");
    Write("b.txt", "B");
    EXPECT_FALSE(Send("Pack "));
    EXPECT_FALSE(Send("Pack " + At("p.pack.mireo")));
    EXPECT_FALSE(Send("Unpack %" + root_));
    EXPECT_FALSE(Send("ZipFolder %" + root_));
    EXPECT_FALSE(Send("ZipFile " + At("z.zip")));
    EXPECT_FALSE(Send("UnzipFile %" + root_));

    // The empty field ends the file list: b is not stored.
    EXPECT_TRUE(Send("ZipFile " + At("z.zip") + "%" + At("a.txt") + "%%" + At("b.txt")));
    ASSERT_TRUE(CreateFolder(At("out").c_str(), false));
    EXPECT_TRUE(Send("UnzipFile " + At("z.zip") + "%" + At("out")));
    EXPECT_EQ(Read("out/a.txt"), "A");
    EXPECT_FALSE(Exists("out/b.txt"));

    // Without a target, next to the archive.
    DeleteFileAt(At("a.txt").c_str());
    EXPECT_TRUE(Send("UnzipFile " + At("z.zip") + "%"));
    EXPECT_EQ(Read("a.txt"), "A");
}

TEST_F(KernelMessagesTest, UnzipFileKeepsEntriesInsideTheTarget)
{
    Write("evil.txt", "E");
    const std::string file = At("evil.txt");
    const char* paths[] = {file.c_str()};
    const char* names[] = {"../../escaped.txt"};
    ASSERT_EQ(ZipFilesToArchive(1, paths, At("e.zip").c_str(), names), ZipDone);
    ASSERT_TRUE(CreateFolder(At("deep/er").c_str(), true));
    EXPECT_TRUE(Send("UnzipFile " + At("e.zip") + "%" + At("deep/er/")));
    EXPECT_EQ(Read("deep/er/escaped.txt"), "E");
    EXPECT_FALSE(Exists("escaped.txt"));
    EXPECT_FALSE(Exists("deep/escaped.txt"));
}

TEST_F(KernelMessagesTest, SystemCommandsTakeRawPathsOrPairs)
{
    EXPECT_TRUE(Send("./System/CreateFile " + At("a%b.txt")));
    EXPECT_TRUE(Exists("a%b.txt"));
    Write("source.txt", "S");
    EXPECT_TRUE(Send("./System/CopyFile " + At("source.txt") + "%" + At("copy.txt")));
    EXPECT_EQ(Read("copy.txt"), "S");
    EXPECT_TRUE(Send("./System/MoveFile " + At("copy.txt") + "%" + At("moved.txt")));
    EXPECT_FALSE(Exists("copy.txt"));
    EXPECT_EQ(Read("moved.txt"), "S");
    EXPECT_TRUE(Send("./System/RemoveFile " + At("a%b.txt")));
    EXPECT_FALSE(Exists("a%b.txt"));

    EXPECT_TRUE(Send("./System/CreateFolder " + At("x/y")));
    EXPECT_TRUE(Send("./System/FileExists " + At("x/y")));
    EXPECT_TRUE(Send("./System/FolderExists " + At("x/y")));
    EXPECT_FALSE(Send("./System/FolderExists " + At("moved.txt")));
    EXPECT_TRUE(Send("./System/FileExists " + At("moved.txt")));
    Write("x/y/f.txt", "F");
    EXPECT_TRUE(Send("./System/CopyFolder " + At("x") + "%" + At("x2")));
    EXPECT_EQ(Read("x2/y/f.txt"), "F");
    EXPECT_FALSE(Send("./System/MoveFolder " + At("x2") + "%" + At("x2")));
    EXPECT_TRUE(Send("./System/MoveFolder " + At("x2") + "%" + At("x3")));
    EXPECT_EQ(Read("x3/y/f.txt"), "F");
    EXPECT_TRUE(Send("./System/RemoveFolder " + At("x")));
    EXPECT_FALSE(Exists("x"));
    EXPECT_FALSE(Send("./System/Unknown " + At("x3")));
}

TEST_F(KernelMessagesTest, SceneCommands)
{
    EnsureSceneClass(kernel_);
    EXPECT_TRUE(Send("./Scenes/Add Scene"));
    ASSERT_EQ(kernel_.GetModuleList(ListScenes).Count(), 1u);
    EXPECT_EQ(kernel_.GetActiveModule(ListScenes).Get(), kernel_.GetModuleList(ListScenes)[0].Get());
    EXPECT_FALSE(Send("./Scenes/Add Scene"));  // a scene already carries the name
    EXPECT_FALSE(Send("./Scenes/Add Nothing"));

    Scene& first = AddScene("Twin");
    AddScene("Twin");
    AddScene("Other");
    EXPECT_FALSE(Send("./Scenes/Missing/Make Active"));
    EXPECT_FALSE(Send("./Scenes/Missing/Remove"));
    EXPECT_TRUE(Send("./Scenes/Twin/Make Active"));
    EXPECT_EQ(kernel_.GetActiveModule(ListScenes).Get(), &first);
    EXPECT_TRUE(Send("./Scenes/Twin/Remove"));
    ASSERT_EQ(kernel_.GetModuleList(ListScenes).Count(), 3u);
    EXPECT_EQ(NameOf(kernel_.GetModuleList(ListScenes)[1]), "Twin");
    EXPECT_NE(kernel_.GetModuleList(ListScenes)[1].Get(), &first);
    EXPECT_FALSE(Send("./Scenes/Twin/Rename"));
}

TEST_F(KernelMessagesTest, RepositoryCommands)
{
    EXPECT_TRUE(Send("./Repositories/Clear"));
    EXPECT_TRUE(Send("./Repositories/Add /lib/a%/"));
    EXPECT_TRUE(Send("./Repositories/Add /lib/b/"));
    EXPECT_TRUE(Send("./Repositories/Add /lib/a%/"));
    EXPECT_TRUE(Send("./Repositories/Remove /lib/a%/"));
    const StringArray& folders = RepositoryList::Folders();
    ASSERT_EQ(folders.Count(), 2u);
    EXPECT_STREQ(folders[0].GetText(), "/lib/b/");
    EXPECT_STREQ(folders[1].GetText(), "/lib/a%/");
    EXPECT_FALSE(Send("./Repositories/Remove /lib/c/"));
    EXPECT_FALSE(Send("./Repositories/Clear all"));
    EXPECT_TRUE(Send("./Repositories/Clear"));
    EXPECT_EQ(RepositoryList::Folders().Count(), 0u);
}

TEST_F(KernelMessagesTest, AdvertisedNames)
{
    EnsureSceneClass(kernel_);
    auto names = [&] {
        std::vector<std::string> out;
        const StringArray list = kernel_.GetMessageNames(nullptr);
        for (uint32_t i = 0; i < list.Count(); ++i) {
            out.emplace_back(list[i].GetText());
        }
        return out;
    };
    const std::vector<std::string> words = {
        "Reset Irradiance Cache", "Lock Irradiance Cache", "Load Irradiance Cache", "Save Irradiance Cache",
        "Reset Global Map",       "Lock Global Map",       "Load Global Map",       "Save Global Map",
        "Reset Caustic Map",      "Lock Caustic Map",      "Load Caustic Map",      "Save Caustic Map",
    };
    // One entry per scene class the registry lists, then the forwarded words.
    StringArray classes;
    kernel_.GetModuleRegistry().GetClassNames(classes, KindScene);
    std::vector<std::string> adds;
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        adds.push_back(std::string("./Scenes/Add ") + classes[i].GetText());
    }
    ASSERT_FALSE(adds.empty());
    std::vector<std::string> expected = adds;
    expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(names(), expected);

    // A scene named like a class hides its entry; each scene adds two.
    EXPECT_TRUE(Send("./Scenes/Add Scene"));
    AddScene("Studio");
    expected.clear();
    for (const std::string& add : adds) {
        if (add != "./Scenes/Add Scene") {
            expected.push_back(add);
        }
    }
    for (const char* entry : {"./Scenes/Scene/Make Active", "./Scenes/Scene/Remove", "./Scenes/Studio/Make Active",
                              "./Scenes/Studio/Remove"}) {
        expected.emplace_back(entry);
    }
    expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(names(), expected);
}

// Renders by noting the restart flag.
std::vector<bool> renders;
bool NoteRender(RenderBatch&, Kernel&, Film&, bool restart)
{
    renders.push_back(restart);
    return true;
}

TEST_F(KernelMessagesTest, RenderAndResumeButNoAddressesFromText)
{
    renders.clear();
    SetRenderStarter(&NoteRender);
    EXPECT_TRUE(Send("Render"));
    EXPECT_NE(kernel_.GetCurrentScene(), nullptr);
    EXPECT_TRUE(Send("Resume"));
    static int called = 0;
    void (*callback)(void*) = [](void*) { ++called; };
    char text[64];
    std::snprintf(text, sizeof text, "Render callback %p %p", reinterpret_cast<void*>(callback),
                  static_cast<void*>(&called));
    EXPECT_FALSE(Send(text));
    EXPECT_EQ(called, 0);
    EXPECT_EQ(renders, (std::vector<bool>{true, false}));
    EXPECT_NE(log_->lines.find("Refused message \"Render callback \""), std::string::npos);
    // The in-process form.
    EXPECT_TRUE(kernel_.RenderWithCallback(callback, nullptr));
    EXPECT_EQ(called, 1);
    SetRenderStarter(nullptr);
}

TEST_F(KernelMessagesTest, ObjectFilesThroughTheObjectOrTheModellers)
{
    Scene& scene = AddScene("Studio");
    Ref<Listener> camera;
    camera.InitNew(new Listener("Load "));
    camera->GetLabel() = "Front";
    scene.cameras.Append(ObjectRef(camera));
    Write("cam.doc", "x");

    EXPECT_TRUE(Send("LoadObject ./Scenes/Studio/Cameras/Front$" + At("cam.doc")));
    ASSERT_FALSE(camera->received.empty());
    EXPECT_EQ(camera->received.back(), "Load " + At("cam.doc"));
    EXPECT_TRUE(modeller_->loads.empty());

    // An object that does not load itself is replaced through the modellers
    // and keeps its label.
    ObjectRef plain;
    plain.InitNew(new Object());
    plain->GetLabel() = "Kept";
    scene.lights.Append(plain);
    modeller_->step = [](ObjectRef& target, ObjectStack&) {
        target.ResetNew(new Object());
        return true;
    };
    const std::string light = "./Scenes/Studio/Lights/Kept$";
    EXPECT_TRUE(Send("LoadObject " + light + At("cam.doc")));
    ASSERT_TRUE(scene.lights[0]);
    EXPECT_NE(scene.lights[0].Get(), plain.Get());
    EXPECT_STREQ(scene.lights[0]->GetLabelConst().GetText(), "Kept");

    EXPECT_TRUE(Send("SaveObject " + light + At("light.doc")));
    EXPECT_EQ(modeller_->saved.Get(), scene.lights[0].Get());
    scene.lights[0].Release();
    EXPECT_FALSE(Send("LoadObject " + light + At("cam.doc")));
    EXPECT_FALSE(Send("SaveObject " + light + At("light.doc")));
    EXPECT_EQ(modeller_->saves.size(), 1u);
}

TEST_F(KernelMessagesTest, ExrConfigurationFiles)
{
    Write("exr.doc", "x");
    ExrConfiguration original;
    original.LoadDefaults();
    modeller_->step = [](ObjectRef& target, ObjectStack&) {
        static_cast<ExrConfiguration&>(*target).channelBits[0] = 32;
        return true;
    };
    EXPECT_TRUE(Send("LoadEXRConfig " + At("exr.doc")));
    EXPECT_EQ(kernel_.GetExrConfiguration().channelBits[0], 32);
    ExrConfiguration stored;
    stored.LoadDefaults();
    EXPECT_EQ(stored.channelBits[0], 32);

    EXPECT_TRUE(Send("SaveEXRConfig " + At("exr.doc")));
    ASSERT_TRUE(modeller_->saved);
    EXPECT_EQ(static_cast<ExrConfiguration&>(*modeller_->saved).channelBits[0], 32);

    // A file that yields another kind of object changes nothing.
    modeller_->step = [](ObjectRef& target, ObjectStack&) {
        target.ResetNew(new Object());
        return true;
    };
    kernel_.GetExrConfiguration().channelBits[0] = 16;
    EXPECT_FALSE(Send("LoadEXRConfig " + At("exr.doc")));
    EXPECT_EQ(kernel_.GetExrConfiguration().channelBits[0], 16);
    original.StoreDefaults();
}

TEST_F(KernelMessagesTest, UntrustedSourcesCannotWriteFilesOrLoadCode)
{
    Write("a.txt", "A");
    Ref<Listener> engine;
    engine.InitNew(new Listener(""));
    kernel_.GetModuleList(ListRayTracers).Append(ObjectRef(engine));
    EnsureSceneClass(kernel_);
    {
        const CommandTrustScope untrusted(CommandTrust::Untrusted);
        {
            const CommandTrustScope nested(CommandTrust::Trusted);  // never raises
            EXPECT_EQ(CurrentCommandTrust(), CommandTrust::Untrusted);
        }
        for (const std::string& text : {
                 "./System/CreateFile " + At("made.txt"),
                 "./System/RemoveFile " + At("a.txt"),
                 "LoadPlugin " + At("lib.so"),
                 "ZipFile " + At("z.zip") + "%" + At("a.txt"),
                 "ZipFolder " + At("z.zip") + "%" + root_,
                 "UnzipFile " + At("z.zip"),
                 "Save " + At("s.doc"),
                 "SaveObject ./Scenes/Active$" + At("s.doc"),
                 "SaveEXRConfig " + At("s.doc"),
                 "SaveImage " + At("i.png"),
                 "Save Irradiance Cache " + At("c.irc"),
             }) {
            EXPECT_FALSE(Send(text)) << text;
        }
        EXPECT_NE(log_->lines.find("Refused message \"./System/\" from an untrusted source"), std::string::npos);
        // Reading and scene commands stay open.
        EXPECT_TRUE(Send("Load Irradiance Cache " + At("c.irc")));
        EXPECT_TRUE(Send("./Scenes/Add Scene"));
    }
    EXPECT_EQ(CurrentCommandTrust(), CommandTrust::Trusted);
    EXPECT_EQ(Read("a.txt"), "A");
    EXPECT_FALSE(Exists("made.txt"));
    EXPECT_FALSE(Exists("z.zip"));
    EXPECT_EQ(engine->received, (std::vector<std::string>{"Load Irradiance Cache " + At("c.irc")}));
    EXPECT_TRUE(modeller_->saves.empty());
}

TEST_F(KernelMessagesTest, DocumentsAndUntrustedScriptsSendUntrustedMessages)
{
    const std::string made = At("made.txt");
    Write("scene.doc", "x");
    bool accepted = true;
    modeller_->step = [&](ObjectRef&, ObjectStack& stack) {
        accepted = stack.GetRoot()->Message(String(("./System/CreateFile " + made).c_str()), &stack);
        return true;
    };
    EXPECT_TRUE(Send("Load " + At("scene.doc")));
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(Exists("made.txt"));

    ScriptJob job;
    const std::string line = "message \"./System/CreateFile " + made + "\"\n";
    EXPECT_FALSE(ScriptInterpreter(CommandTrust::Untrusted).RunText(String(line.c_str()), kernel_, job, true));
    EXPECT_FALSE(Exists("made.txt"));
    EXPECT_TRUE(ScriptInterpreter(CommandTrust::Trusted).RunText(String(line.c_str()), kernel_, job, true));
    EXPECT_TRUE(Exists("made.txt"));
}

// Texts an untrusted source may not deliver anywhere along a path.
const char* const kRefusedBelowTheKernel[] = {
    "Save Irradiance Cache /tmp/cache.irc",
    "SaveImage /tmp/out.png",
    "Export /tmp/out.obj",
    "LoadPlugin /tmp/lib.so",
    "Fill 4 0x7ffd1234abcd",
    "Render callback 140737488355328",
    "Reset 0x00007ffd1234abcd",
};

TEST_F(KernelMessagesTest, EveryDeliveryUnderAnUntrustedScopeIsChecked)
{
    Ref<Listener> engine;
    engine.InitNew(new Listener(""));
    kernel_.GetModuleList(ListRayTracers).Append(ObjectRef(engine));
    kernel_.GetActiveModule(ListRayTracers) = ObjectRef(engine);
    for (const char* text : kRefusedBelowTheKernel) {
        const std::string path = std::string("./Ray Tracers/Active/") + text;
        log_->lines.clear();
        {
            const CommandTrustScope untrusted(CommandTrust::Untrusted);
            ObjectStack stack(&kernel_);
            EXPECT_FALSE(kernel_.MessageAt(String(path.c_str()), &stack)) << text;
        }
        EXPECT_NE(log_->lines.find(std::string(text) + "\" from an untrusted source"), std::string::npos)
            << log_->lines;

        // The same line of an untrusted script.
        log_->lines.clear();
        ScriptJob job;
        const std::string line = "message \"" + path + "\"\n";
        EXPECT_FALSE(ScriptInterpreter(CommandTrust::Untrusted).RunText(String(line.c_str()), kernel_, job, true));
        EXPECT_NE(log_->lines.find("Refused message"), std::string::npos) << log_->lines;
    }
    EXPECT_TRUE(engine->received.empty());

    // Reading stays open to untrusted sources; the local user reaches everything.
    {
        const CommandTrustScope untrusted(CommandTrust::Untrusted);
        EXPECT_TRUE(kernel_.MessageAt(String("./Ray Tracers/Active/Load Irradiance Cache /tmp/c.irc"), nullptr));
        EXPECT_TRUE(kernel_.MessageAt(String("./Ray Tracers/Active/Reset 0x1234abcd"), nullptr));
    }
    EXPECT_TRUE(kernel_.MessageAt(String("./Ray Tracers/Active/Save Irradiance Cache /tmp/c.irc"), nullptr));
    EXPECT_EQ(engine->received,
              (std::vector<std::string>{"./Load Irradiance Cache /tmp/c.irc", "Reset 0x1234abcd",
                                        "./Save Irradiance Cache /tmp/c.irc"}));
}

TEST(CommandTrustTest, ThreadsStartUntrustedAndScopesNeverRaiseTrust)
{
    struct Case {
        const char* name;
        std::vector<CommandTrust> scopes;  // opened in order on a new thread
        CommandTrust expected;
    };
    const Case cases[] = {
        {"no scope", {}, CommandTrust::Untrusted},
        {"handed trusted", {CommandTrust::Trusted}, CommandTrust::Trusted},
        {"untrusted", {CommandTrust::Untrusted}, CommandTrust::Untrusted},
        {"trusted inside untrusted", {CommandTrust::Untrusted, CommandTrust::Trusted}, CommandTrust::Untrusted},
        {"untrusted inside trusted", {CommandTrust::Trusted, CommandTrust::Untrusted}, CommandTrust::Untrusted},
    };
    for (const Case& c : cases) {
        CommandTrust seen = CommandTrust::Trusted;
        CommandTrust afterScopes = CommandTrust::Trusted;
        bool saveRefused = false;
        std::thread worker([&] {
            {
                std::vector<std::unique_ptr<CommandTrustScope>> open;
                for (const CommandTrust trust : c.scopes) {
                    open.push_back(std::make_unique<CommandTrustScope>(trust));
                }
                seen = CurrentCommandTrust();
                saveRefused = IsRefusedDelivery(String("Save /tmp/x"));
                while (!open.empty()) {
                    open.pop_back();
                }
            }
            afterScopes = CurrentCommandTrust();
        });
        worker.join();
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(saveRefused, c.expected == CommandTrust::Untrusted) << c.name;
        EXPECT_EQ(afterScopes, CommandTrust::Untrusted) << c.name;
    }
}

TEST_F(KernelMessagesTest, FailedOperationsReportFailure)
{
    KernelFilm() = Film();
    for (const char* word : {"Save ", "Merge ", "Pack ", "Unpack ", "UnzipFile ", "LoadFilm ", "MergeFilm ",
                             "SubtractFilm ", "CompareFilm ", "LoadPlugin ", "LoadEXRConfig ", "InfoFilm ",
                             "SaveNetLog ", "SaveChannel Depth$", "SaveChannel +Depth$"}) {
        const std::string text = std::string(word) + At("missing/f.none") + "%" + At("missing/g.none");
        EXPECT_FALSE(Send(text)) << word;
    }
    EXPECT_NE(log_->lines.find("Message \"InfoFilm \" is not available"), std::string::npos);
}

TEST_F(KernelMessagesTest, FilmFilesRoundTrip)
{
    Film& film = KernelFilm();
    film = Film();
    ASSERT_TRUE(film.mainChannel.Allocate(4, 6));
    film.valid = 1;
    film.sampleWeight = 1.0;
    const std::string path = At("render.img.mireo");
    if (!Send("SaveFilm " + path)) {
        GTEST_SKIP() << "film files need a display that writes them";
    }
    EXPECT_NE(kernel_.GetCurrentScene(), nullptr);
    EXPECT_TRUE(Exists("render.img.mireo"));
    EXPECT_TRUE(Send("LoadFilm " + path));
    EXPECT_TRUE(Send("MergeFilm " + path));
    log_->lines.clear();
    EXPECT_TRUE(Send("CompareFilm " + path));
    EXPECT_NE(log_->lines.find("Max: "), std::string::npos) << log_->lines;
    EXPECT_NE(log_->lines.find(", Avg Rel: "), std::string::npos) << log_->lines;
    film = Film();
}

}  // namespace
}  // namespace mireo
