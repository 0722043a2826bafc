#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Application.h"
#include "app/shell/ClientAddressRange.h"
#include "app/shell/CommandLine.h"

namespace mireo {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ResetStartupOptions();
        GetCommandLineSettings() = CommandLineSettings();
        ClientNetworkSettings& network = GetClientNetworkSettings();
        network.ClientAcceptList.Clear();
        network.ClientRejectList.Clear();
        network.ClientInviteList.Clear();
        network.InvitePassword = String();
        network.InvitePort = 6400;
        network.MaxClients = -1;
        network.HostNameTimeout = -1;
        network.HostNameResolver = nullptr;
    }

    // Runs Initialize on the arguments (program name added).
    static bool Start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "mireostudio");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        StudioApp app;
        return app.Initialize(int(argv.size()), argv.data());
    }

    static std::string Script() { return GetStartupOptions().StartupScript.GetText(); }
};

TEST_F(CommandLineTest, OptionsBecomeScriptLinesInOrder)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string script;
    };
    const Case cases[] = {
        {{"-load", "a.ipt.mireo", "-render", "-save", "out.png", "-exit"},
         "parse \"a.ipt.mireo\"\nmessage \"Render\"\nmessage \"SaveImage out.png\"\nexit\n"},
        {{"-load", "b.ost"}, "parse \"b.ost\"\n"},
        {{"-load", "f.img.mireo"}, "message \"LoadFilm f.img.mireo\"\n"},
        {{"-load", "scene.xml"}, "message \"Load scene.xml\"\n"},
        {{"-merge", "f.img.mireo", "-merge", "s.xml"}, "message \"MergeFilm f.img.mireo\"\nmessage \"Merge s.xml\"\n"},
        {{"-info", "f.img.mireo", "-info", "s.scn.mireo"}, "message \"InfoFilm f.img.mireo\"\n"},
        {{"-set", "./Scenes/Active/Render/Seed", "7"}, "set \"./Scenes/Active/Render/Seed\" = \"7\"\n"},
        // Too few values: the option is ignored.
        {{"-render", "-set", "./Scenes/Active/Render/Seed"}, "message \"Render\"\n"},
        {{"-render", "-save"}, "message \"Render\"\n"},
        {{"-save", "x.img.mireo", "-save", "x.scn.mireo", "-save", "x.pack.mireo", "-save", "x.mzx", "-save", "x.clm"},
         "message \"SaveFilm x.img.mireo\"\nmessage \"Save x.scn.mireo\"\nmessage \"Save x.pack.mireo\"\n"
         "message \"Save x.mzx\"\nmessage \"SaveColimo x.clm\"\n"},
        // The suffix test of options is case-sensitive.
        {{"-save", "X.SCN.MIREO"}, "message \"SaveImage X.SCN.MIREO\"\n"},
        {{"-server", "default"},
         "set \"./Scenes/Active/Render/Network\" = \"Server\"\nset \"./Scenes/Active/Render/Server Port\" = \"6200\"\n"
         "set \"./Scenes/Active/Render/Priority\" = \"Low\"\nset \"./Scenes/Active/Render/Threads\" = \"0\"\n"
         "set \"./Scenes/Active/Render/Upload Period\" = \"1\"\n"},
        {{"-server", "-render"}, "set \"./Scenes/Active/Render/Network\" = \"Server\"\nmessage \"Render\"\n"},
        // A value equal to an option acts as that option too.
        {{"-message", "-exit"}, "message \"-exit\"\nexit\n"},
        {{"-maxpasses", "50", "-timelimit", "9"},
         "set \"./Scenes/Active/Render/Sample Limit\" = \"50\"\nset \"./Scenes/Active/Render/Time Limit\" = \"9\"\n"},
        {{"-createfile", "a", "-removefile", "b", "-savenetlog", "n.txt"},
         "message \"./System/CreateFile a\"\nmessage \"./System/RemoveFile b\"\nmessage \"SaveNetLog n.txt\"\n"},
        {{"-resume", "-seed", "3"}, "message \"Resume\"\nset \"./Scenes/Active/Render/Seed\" = \"3\"\n"},
        {{"-nosplash", "unknown", "-bogus"}, ""},
    };
    for (const Case& c : cases) {
        Reset();
        ASSERT_TRUE(Start(c.arguments));
        EXPECT_EQ(Script(), c.script) << c.arguments[0];
    }
}

TEST_F(CommandLineTest, ValuesThatWouldChangeTheScriptAreRefused)
{
    const std::vector<std::vector<std::string>> refused = {
        {"-load", "a\"\nshell \"rm -rf x"},
        {"-message", "line\rbreak"},
        {"-set", "./Scenes/Active/Render/Seed", "1\nexit"},
        {"-save", "quote\".png"},
    };
    for (const auto& arguments : refused) {
        Reset();
        EXPECT_FALSE(Start(arguments)) << arguments[0];
        EXPECT_FALSE(GetStartupOptions().CommandLineError.IsEmpty());
        EXPECT_EQ(Script().find("shell"), std::string::npos);
    }
}

TEST_F(CommandLineTest, FieldsAndSettings)
{
    ASSERT_TRUE(Start({"-threads", "8", "-hidden", "-nostop", "-serverport", "7100", "-remoteserver", "-nosplash",
                       "-maxclients", "x", "-inviteport", " 77", "-invitepassword", "pw", "-ipnametimeout", "-5"}));
    const StartupOptions& options = GetStartupOptions();
    EXPECT_EQ(GetCommandLineSettings().MaterialLabThreads, 8);
    EXPECT_FALSE(GetCommandLineSettings().ReadMaterialLabThreadsPreference);
    EXPECT_FALSE(GetCommandLineSettings().StopScriptOnError);
    EXPECT_FALSE(options.ShowMainFrame);
    EXPECT_FALSE(options.ShowProgressWindows);
    EXPECT_EQ(options.ServerPort, 7100);
    EXPECT_TRUE(options.RemoteConsoleRequested);
    EXPECT_EQ(options.RemoteConsolePort, 6300);
    EXPECT_FALSE(options.ShowSplash);
    const ClientNetworkSettings& network = GetClientNetworkSettings();
    EXPECT_EQ(network.MaxClients, 0);
    EXPECT_EQ(network.InvitePort, 77);
    EXPECT_STREQ(network.InvitePassword.GetText(), "pw");
    EXPECT_EQ(network.HostNameTimeout, -5);
    EXPECT_NE(network.HostNameResolver, nullptr);
    EXPECT_EQ(Script(), "set \"./Scenes/Active/Render/Threads\" = \"8\"\n"
                        "set \"./Scenes/Active/Render/Server Port\" = \"7100\"\n");

    const struct {
        std::vector<std::string> arguments;
        int32_t port;
    } ports[] = {{{"-remoteserver", "7000"}, 7000}, {{"-remoteserver", "0"}, 6300}, {{"-remoteserver", "abc"}, 6300}};
    for (const auto& c : ports) {
        Reset();
        ASSERT_TRUE(Start(c.arguments));
        EXPECT_EQ(GetStartupOptions().RemoteConsolePort, c.port);
        EXPECT_TRUE(GetStartupOptions().RemoteConsoleRequested);
    }
    Reset();
    ASSERT_TRUE(Start({"-noshow", "-clientaccept", "10.0.0.*", "-clientaccept", "10.1.0.1,10.2.0.1"}));
    EXPECT_FALSE(GetStartupOptions().ShowMainFrame);
    EXPECT_TRUE(GetStartupOptions().ShowProgressWindows);
    EXPECT_EQ(GetClientNetworkSettings().ClientAcceptList.Count(), 3u);
}

TEST_F(CommandLineTest, RunModes)
{
    struct Case {
        std::vector<std::string> arguments;
        RunMode mode;
        bool splash;
        std::string fileToOpen;
        std::string materialFile;
    };
    const Case cases[] = {
        {{}, StudioMode, true, "", ""},
        {{"scene.scn.mireo"}, StudioMode, true, "scene.scn.mireo", ""},
        {{"WOOD.MAT.MIREO"}, MaterialLabMode, false, "", "WOOD.MAT.MIREO"},
        {{"shot.img.mireo"}, DarkroomMode, false, "shot.img.mireo", ""},
        {{"content.lib.mireo"}, ConsoleMode, false, "content.lib.mireo", ""},
        {{"metal.mat.pack"}, ConsoleMode, false, "metal.mat.pack", ""},
        {{"scene.pack.mireo"}, StudioMode, true, "scene.pack.mireo", ""},
        // A file counts only as the only argument.
        {{"scene.scn.mireo", "-render"}, StudioMode, true, "", ""},
        {{"-message", "-console"}, ConsoleMode, true, "", ""},
        {{"-studio", "-console"}, StudioMode, true, "", ""},
        {{"-devices"}, ConsoleMode, false, "", ""},
        {{"-darkroom"}, DarkroomMode, true, "", ""},
        {{"-client"}, ClientMode, true, "", ""},
        {{"-install"}, InstallMode, true, "", ""},
        {{"-install", "-silent"}, InstallMode, true, "", ""},
    };
    for (const Case& c : cases) {
        Reset();
        ASSERT_TRUE(Start(c.arguments));
        const StartupOptions& options = GetStartupOptions();
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(options.Mode, c.mode) << name;
        EXPECT_EQ(options.ShowSplash, c.splash) << name;
        EXPECT_EQ(std::string(options.FileToOpen.GetText()), c.fileToOpen) << name;
        EXPECT_EQ(std::string(options.MaterialFile.GetText()), c.materialFile) << name;
    }
    Reset();
    ASSERT_TRUE(Start({"-install", "/opt/mireo"}));
    EXPECT_STREQ(GetStartupOptions().InstallFolder.GetText(), "/opt/mireo");
    Reset();
    ASSERT_TRUE(Start({"-updatehere"}));
    EXPECT_TRUE(GetStartupOptions().UpdateFormMode);
    EXPECT_TRUE(GetStartupOptions().UpdateHere);
}

// A main window that records what the application hands it.
class RecordingWindow : public MainWindow {
public:
    bool RunCommandLine(const String& script) override
    {
        scripts.push_back(script.GetText());
        return scriptResult;
    }
    bool OpenFile(const String& path) override
    {
        opened.push_back(path.GetText());
        return true;
    }
    bool HasMaterialLab() const override { return true; }
    bool LoadMaterialFile(const String& path) override
    {
        materials.push_back(path.GetText());
        return true;
    }
    bool StartRemoteServer(int32_t port) override
    {
        serverPort = port;
        return true;
    }
    int32_t RunMainLoop() override { return 0; }

    std::vector<std::string> scripts, opened, materials;
    int32_t serverPort = 0;
    bool scriptResult = true;
};

RecordingWindow* recordingWindow = nullptr;
MainWindow* StartRecording()
{
    return recordingWindow;
}

TEST_F(CommandLineTest, LifeCycleAndExitCodes)
{
    RecordingWindow window;
    recordingWindow = &window;
    const StartUpFunction previous = GetStartUpFunction();
    SetStartUpFunction(&StartRecording);

    // The script wins over nothing else; the console run's result is its exit code.
    ASSERT_TRUE(Start({"-console", "-render", "-remoteserver", "7001"}));
    StudioApp app;
    EXPECT_FALSE(app.OnInit());
    EXPECT_EQ(window.scripts.size(), 1u);
    EXPECT_EQ(window.serverPort, 7001);
    EXPECT_EQ(GetStartupOptions().ExitCode, kExitSucceeded);

    Reset();
    window.scriptResult = false;
    ASSERT_TRUE(Start({"-console", "-render"}));
    EXPECT_FALSE(app.OnInit());
    EXPECT_EQ(GetStartupOptions().ExitCode, kExitScriptFailed);

    // The Material Lab loads its file and never runs the script.
    Reset();
    window.scripts.clear();
    ASSERT_TRUE(Start({"wood.mat.mireo"}));
    EXPECT_TRUE(app.OnInit());
    EXPECT_EQ(window.materials, std::vector<std::string>{"wood.mat.mireo"});
    EXPECT_TRUE(window.scripts.empty());
    EXPECT_TRUE(window.opened.empty());

    struct Case {
        std::vector<std::string> arguments;
        bool accept, reject;
        int32_t code;
    };
    const Case cases[] = {
        {{"-matlab", "-acceptreject", "-acceptrejectfile", "f"}, false, false, 0},
        {{"-matlab", "-rejectaccept"}, false, false, 1},
        {{"-matlab", "-acceptrejectfile", "f"}, false, false, 1},
        {{"-matlab", "-acceptreject"}, false, true, 1},
        {{"-matlab", "-rejectaccept"}, true, false, 0},
        {{"-matlab"}, false, false, 0},
    };
    for (const Case& c : cases) {
        Reset();
        ASSERT_TRUE(Start(c.arguments));
        ASSERT_TRUE(app.OnInit());
        GetInterfaceOutcome().AcceptPressed = c.accept;
        GetInterfaceOutcome().RejectPressed = c.reject;
        EXPECT_EQ(app.OnRun(), c.code) << c.arguments.size();
    }

    // A file handed to the running application goes to the window.
    app.OpenFile(String("late.scn.mireo"));
    EXPECT_EQ(window.opened.back(), "late.scn.mireo");
    TheMainFrame = nullptr;
    Reset();
    app.OpenFile(String("look.mat.mireo"));
    EXPECT_EQ(GetStartupOptions().Mode, MaterialLabMode);
    EXPECT_TRUE(GetStartupOptions().FileToOpen.IsEmpty());

    // A headless window has no device form: the run ends with bit 0 set.
    Reset();
    ASSERT_TRUE(Start({"-devices"}));
    EXPECT_TRUE(app.OnInit());
    EXPECT_EQ(app.OnRun(), 1);

    TheMainFrame = nullptr;
    SetStartUpFunction(previous);
    recordingWindow = nullptr;
}

}  // namespace
}  // namespace mireo
