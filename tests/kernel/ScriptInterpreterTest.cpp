#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/PluginModuleRegistry.h"
#include "kernel/ScriptInterpreter.h"
#include "kernel/SystemCommand.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        text_ += text;
        return *this;
    }
    LogStream& WriteUnsigned(uint32_t value) override
    {
        text_ += std::to_string(value);
        return *this;
    }
    std::string text_;
};

// A kernel that takes the messages and parameters of the tests: messages
// in `accepted` are taken, the parameters "./Test/..." are held here.
class ScriptKernel : public Kernel {
public:
    bool Message(const String& text, ObjectStack* stack) override
    {
        (void)stack;
        messages.emplace_back(text.GetText());
        return accepted.count(text.GetText()) != 0;
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override
    {
        if (!name.StartsWith("./Test/")) {
            return Kernel::SetParameter(name, value, stack);
        }
        values[name.GetText()] = value;
        return true;
    }
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override
    {
        const auto found = values.find(name.GetText());
        if (found == values.end()) {
            return Kernel::GetParameter(name, value, stack);
        }
        value = found->second;
        return true;
    }
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override
    {
        if (name != "./Test/Choice") {
            return Kernel::GetParameterOptions(name, stack);
        }
        StringArray options;
        for (const char* option : {"Low", "Medium", "High"}) {
            options.Append(String(option));
        }
        return options;
    }

    std::vector<std::string> messages;
    std::map<std::string, int> accepted{{"Load scene.mrs", 1}, {"Ping", 1}};
    std::map<std::string, Variant> values;
};

// Counts its calls and answers a fixed value.
class CountingCallback : public ScriptCallback {
public:
    explicit CountingCallback(int32_t answer, std::vector<std::string>* events = nullptr, const char* name = "")
        : answer_(answer), events_(events), name_(name)
    {
    }
    int32_t Invoke(ScriptHookCall& call) override
    {
        ++calls;
        if (call.value != nullptr && answer_ == kHandled) {
            *call.value = Variant::FromInteger(99);
        }
        if (events_ != nullptr) {
            events_->push_back(std::string(name_) + (call.path != nullptr ? call.path->GetText() : ""));
        }
        return answer_;
    }
    int calls = 0;

private:
    int32_t answer_;
    std::vector<std::string>* events_;
    const char* name_;
};

class ScriptInterpreterTest : public testing::Test {
protected:
    void SetUp() override
    {
        kernel.SetOwnLogStream(AdoptNew(log = new RecordingLog()));
        char pattern[] = "/tmp/mireo-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        RemoveFolder(folder.c_str(), true);
        ScriptInterpreter::SetShellCommandRunner(nullptr);
    }

    std::string WriteFile(const std::string& name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path;
    }
    bool Run(const char* text, bool execute = true)
    {
        return interpreter.RunText(String(text), kernel, job, execute, steps, 8);
    }

    ScriptKernel kernel;
    RecordingLog* log = nullptr;
    ScriptInterpreter interpreter{CommandTrust::Trusted};
    ScriptJob job;
    ScriptStep steps[8];
    std::string folder;
};

TEST_F(ScriptInterpreterTest, RunsEveryKindOfLine)
{
    std::vector<std::string> events;
    job.renderStarting = MakeRef<CountingCallback>(0, &events, "starting");
    job.renderFinished = MakeRef<CountingCallback>(0, &events, "finished");
    EXPECT_TRUE(Run("// a comment\n"
                    "MESSAGE \"Load scene.mrs\"\n"
                    "set \"./Test/Name\" = \"Two words\"\n"
                    "Set ./Test/Count Integer 12\n"
                    "unknown words are ignored\n"
                    "\n"
                    "message Render\n"
                    "eXit\n"
                    "message 'Ping'"));
    EXPECT_EQ(kernel.messages, (std::vector<std::string>{"Load scene.mrs", "Render", "Ping"}));
    EXPECT_EQ(events, (std::vector<std::string>{"starting", "finished"}));
    EXPECT_STREQ(kernel.values["./Test/Name"].GetString().GetText(), "Two words");
    EXPECT_EQ(kernel.values["./Test/Count"].IntegerValue(), 12);
    EXPECT_EQ(job.exitRequested, 1);
    EXPECT_EQ(job.stepCount, 5u);
    EXPECT_EQ(job.renderCount, 1u);
    EXPECT_EQ(job.currentLine, 9u);
    EXPECT_EQ(job.failingLine, ScriptJob::kNoLine);
    const uint32_t kinds[] = {LoadStep, SetStep, SetStep, RenderStep, MessageStep};
    const uint32_t lines[] = {2, 3, 4, 7, 9};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(steps[i].kind, kinds[i]);
        EXPECT_EQ(steps[i].line, lines[i]);
        EXPECT_EQ(steps[i].failed, 0u);
        EXPECT_GT(steps[i].time, 0u);
    }
    EXPECT_STREQ(steps[1].text.GetText(), "set \"./Test/Name\" = \"Two words\"");
    EXPECT_EQ(log->text_, "");
}

TEST_F(ScriptInterpreterTest, FailedLinesAreReportedWithTheirNumber)
{
    EXPECT_FALSE(Run("message Ping\n"
                     "message Hello\n"
                     "set ./x integer 1\n"
                     "set \"./x\"=\"b\"\n"
                     "set ./Missing/Value Integer 2\n"
                     "message render\n"
                     "message Load scene.mrs\n"
                     "message Render\n"));
    EXPECT_EQ(log->text_,
              "Failed during parsing message \"Hello\"\n"
              "Error at line 2: message Hello\n"
              "Failed creating parameter ./x with type integer\n"
              "Error at line 3: set ./x integer 1\n"
              "Failed creating parameter ./x with type =\"b\"\n"
              "Error at line 4: set \"./x\"=\"b\"\n"
              "Failed setting parameter ./Missing/Value to value 2\n"
              "Error at line 5: set ./Missing/Value Integer 2\n"
              "Failed during parsing message \"render\"\n"
              "Error at line 6: message render\n"
              "Failed during parsing message \"Load\"\n"
              "Error at line 7: message Load scene.mrs\n");
    EXPECT_EQ(job.failingLine, 2u);
    EXPECT_EQ(job.recordFailure, 0);
    EXPECT_EQ(steps[0].failed, 0u);
    EXPECT_EQ(steps[1].failed, 1u);
    EXPECT_EQ(steps[6].kind, MessageStep);
    EXPECT_EQ(steps[7].kind, RenderStep);
    EXPECT_EQ(steps[7].failed, 0u);  // a refused render does not fail its line
}

TEST_F(ScriptInterpreterTest, CriticalLinesAndStopOnErrorEndTheRun)
{
    EXPECT_FALSE(Run("critical\nmessage Bad\nmessage Ping\n"));
    EXPECT_EQ(kernel.messages, (std::vector<std::string>{"Bad"}));

    kernel.messages.clear();
    EXPECT_FALSE(Run("critical\n// uses the mark up\nmessage Bad\nmessage Ping\ncritical"));
    EXPECT_EQ(kernel.messages, (std::vector<std::string>{"Bad", "Ping"}));

    kernel.messages.clear();
    EXPECT_FALSE(Run("critical\ncritical\nmessage Bad\nmessage Ping\n"));
    EXPECT_EQ(kernel.messages, (std::vector<std::string>{"Bad"}));

    ScriptJob stopping;
    stopping.stopOnError = 1;
    kernel.messages.clear();
    EXPECT_FALSE(interpreter.RunText("message Ping\nset ./Test/A = 1\nmessage Bad\nmessage Ping\n", kernel, stopping,
                                     true));
    EXPECT_EQ(kernel.messages, (std::vector<std::string>{"Ping", "Bad"}));
    EXPECT_EQ(stopping.failingLine, 3u);

    ScriptJob stopped;
    stopped.stopRequested = 1;
    kernel.messages.clear();
    EXPECT_TRUE(interpreter.RunText("message Ping\n", kernel, stopped, true));
    EXPECT_TRUE(kernel.messages.empty());
}

TEST_F(ScriptInterpreterTest, InspectionTouchesNothing)
{
    job.renderStarting = MakeRef<CountingCallback>(0);
    EXPECT_FALSE(Run("message Render\nset ./Test/A Integer 1\nset ./Test/B Wrong 1\nshell \"touch x\"\nmessage Bad\n",
                     false));
    EXPECT_TRUE(kernel.messages.empty());
    EXPECT_TRUE(kernel.values.empty());
    EXPECT_EQ(static_cast<CountingCallback&>(*job.renderStarting).calls, 0);
    EXPECT_EQ(job.stepCount, 5u);
    EXPECT_EQ(job.renderCount, 1u);
    EXPECT_EQ(log->text_, "Failed creating parameter ./Test/B with type Wrong\nError at line 3: set ./Test/B Wrong 1\n");
}

TEST_F(ScriptInterpreterTest, SmallStepTablesCountEveryStep)
{
    ScriptStep few[2];
    EXPECT_FALSE(interpreter.RunText("set ./x Wrong 1\nmessage Ping\nmessage Ping\nmessage Ping\n", kernel, job, true,
                                     few, 2));
    EXPECT_EQ(job.stepCount, 4u);
    EXPECT_EQ(few[0].failed, 1u);
    EXPECT_EQ(few[1].line, 2u);

    // A failure before any step marks none.
    ScriptJob fresh;
    ScriptStep one[1];
    EXPECT_FALSE(interpreter.RunText("get ./Nothing\nparse \"/\"\n", kernel, fresh, true, one, 1));
    EXPECT_EQ(fresh.stepCount, 0u);
    EXPECT_EQ(one[0].failed, 0u);
    EXPECT_EQ(fresh.failingLine, 0u);
}

TEST_F(ScriptInterpreterTest, LongLinesEndTheRun)
{
    const std::string longLine = "message " + std::string(1100, 'x');
    EXPECT_FALSE(Run((longLine + "\nmessage Ping\n").c_str()));
    ASSERT_EQ(kernel.messages.size(), 1u);
    EXPECT_EQ(kernel.messages[0].size(), 1022u - 8u);

    const std::string exact = "message Ping" + std::string(1010, ' ');
    kernel.messages.clear();
    EXPECT_TRUE(Run((exact + "\nmessage Ping").c_str()));
    EXPECT_EQ(kernel.messages.size(), 2u);
}

TEST_F(ScriptInterpreterTest, FilesAndIncludedFiles)
{
    EXPECT_TRUE(interpreter.RunFile(String((folder + "/none.ipt.mireo").c_str()), kernel, job, true));
    EXPECT_EQ(log->text_, "");
    EXPECT_FALSE(interpreter.RunFile(String(folder.c_str()), kernel, job, true));
    EXPECT_EQ(log->text_, "Can not open file \"" + folder + "\"\n");
    log->text_.clear();

    EXPECT_TRUE(interpreter.RunFile(String(WriteFile("empty.ipt.mireo", "").c_str()), kernel, job, true));

    // A carriage return before a line feed is dropped; a last line without one runs.
    const std::string inner = WriteFile("inner.ipt.mireo", "message Render\r\nbreak\nmessage Bad\n");
    const std::string outer =
        WriteFile("outer.ipt.mireo", "parse \"" + inner + "\"\nparse \"" + folder + "/none\"\nmessage Ping");
    EXPECT_TRUE(interpreter.RunFile(String(outer.c_str()), kernel, job, true));
    EXPECT_EQ(kernel.messages, (std::vector<std::string>{"Render", "Ping"}));

    const std::string failing = WriteFile("failing.ipt.mireo", "message Bad\n");
    const std::string includer = WriteFile("includer.ipt.mireo", "parse " + failing + "\n");
    EXPECT_FALSE(interpreter.RunFile(String(includer.c_str()), kernel, job, true));
    EXPECT_NE(log->text_.find("Failed during parsing file \"" + failing + "\"\nError at line 1: parse "),
              std::string::npos);

    // A file that includes itself stops at the nesting limit.
    const std::string self = folder + "/self.ipt.mireo";
    WriteFile("self.ipt.mireo", "parse " + self + "\n");
    EXPECT_FALSE(interpreter.RunFile(String(self.c_str()), kernel, job, true));
}

TEST_F(ScriptInterpreterTest, CommandsRepliesAndHooks)
{
    ScriptLineFlags flags;
    String reply;
    const ScriptHooks none;
    kernel.values["./Test/Count"] = Variant::FromInteger(7);
    interpreter.ExecuteCommand("get ./Test/Count", kernel, none, flags, reply);
    EXPECT_FALSE(flags.failed);
    EXPECT_STREQ(reply.GetText(), "7");
    interpreter.ExecuteCommand("GetValues \"./Test/Choice\"", kernel, none, flags, reply);
    EXPECT_STREQ(reply.GetText(), "3\nLow\nMedium\nHigh\n");
    interpreter.ExecuteCommand("get ./Test/Nothing", kernel, none, flags, reply);
    EXPECT_TRUE(flags.failed);
    EXPECT_EQ(log->text_, "Failed getting parameter ./Test/Nothing\n");
    interpreter.ExecuteCommand("exit", kernel, none, flags, reply);
    EXPECT_TRUE(flags.exit);
    interpreter.ExecuteCommand("break", kernel, none, flags, reply);
    EXPECT_TRUE(flags.breakRun);
    EXPECT_FALSE(flags.exit);

    // Hooks: 0 deals with the line, 1 goes on, anything else fails it.
    ScriptHooks hooks;
    hooks.message = MakeRef<CountingCallback>(0);
    hooks.get = MakeRef<CountingCallback>(0);
    hooks.setValue = MakeRef<CountingCallback>(2);
    hooks.setText = MakeRef<CountingCallback>(1);
    interpreter.ExecuteCommand("message Bad", kernel, hooks, flags, reply);
    EXPECT_FALSE(flags.failed);
    EXPECT_TRUE(kernel.messages.empty());
    interpreter.ExecuteCommand("get ./Test/Nothing", kernel, hooks, flags, reply);
    EXPECT_FALSE(flags.failed);
    EXPECT_STREQ(reply.GetText(), "99");
    interpreter.ExecuteCommand("set ./Test/A Integer 1", kernel, hooks, flags, reply);
    EXPECT_TRUE(flags.failed);
    EXPECT_TRUE(kernel.values.count("./Test/A") == 0);
    EXPECT_EQ(static_cast<CountingCallback&>(*hooks.setText).calls, 1);
}

bool lastShellAnswer = true;
std::vector<std::string> shellCommands;
bool RecordShell(const char* command)
{
    shellCommands.emplace_back(command);
    return lastShellAnswer;
}

TEST_F(ScriptInterpreterTest, ShellLinesRunOnlyForTrustedScripts)
{
    // Without a runner the line fails and says why.
    EXPECT_FALSE(Run("shell \"echo one\"\n"));
    EXPECT_EQ(job.stepCount, 1u);
    EXPECT_EQ(steps[0].kind, ShellStep);
    EXPECT_EQ(log->text_, "Shell commands are not available: echo one\nError at line 1: shell \"echo one\"\n");

    log->text_.clear();
    shellCommands.clear();
    ScriptInterpreter::SetShellCommandRunner(&RecordShell);
    lastShellAnswer = false;
    EXPECT_TRUE(Run("shell \"echo two; echo three\"\n"));
    EXPECT_EQ(shellCommands, (std::vector<std::string>{"echo two; echo three"}));
    EXPECT_EQ(log->text_, "Failed executing shell command echo two; echo three\n");

    log->text_.clear();
    const ScriptInterpreter untrusted(false);
    EXPECT_FALSE(untrusted.RunText("shell \"echo four\"\nplugin /tmp/x.so\nmessage \"LoadPlugin /tmp/x.so\"\n",
                                   kernel, job, true));
    EXPECT_EQ(shellCommands.size(), 1u);
    EXPECT_TRUE(kernel.messages.empty());
    EXPECT_EQ(log->text_,
              "Refused shell command echo four from an untrusted script\n"
              "Error at line 1: shell \"echo four\"\n"
              "Refused loading module \"/tmp/x.so\" from an untrusted script\n"
              "Error at line 2: plugin /tmp/x.so\n"
              "Refused message \"LoadPlugin /tmp/x.so\" from an untrusted source\n"
              "Failed during parsing message \"LoadPlugin /tmp/x.so\"\n"
              "Error at line 3: message \"LoadPlugin /tmp/x.so\"\n");
}

TEST_F(ScriptInterpreterTest, SystemCommandsRunThroughTheShell)
{
    const std::string target = folder + "/made by shell";
    EXPECT_TRUE(RunSystemCommand(("printf done > '" + target + "'; exit 3").c_str()));
    EXPECT_TRUE(FileExists(target.c_str()));
    EXPECT_FALSE(RunSystemCommand(nullptr));
}

TEST_F(ScriptInterpreterTest, PluginLinesLoadIntoTheKernelsRegistry)
{
    const std::string typed = MIREO_TEST_PLUGIN_DIR "/test_plugin_typed.so";
    const std::string untyped = MIREO_TEST_PLUGIN_DIR "/test_plugin_untyped.so";
    // The kernel's own plain registry cannot load libraries.
    EXPECT_FALSE(Run(("plugin " + typed + "\n").c_str()));
    EXPECT_EQ(log->text_.substr(0, log->text_.find('\n') + 1), "Module \"" + typed + "\", Failed\n");

    log->text_.clear();
    kernel.SetModuleRegistry(AdoptNew(new PluginModuleRegistry(true)));
    EXPECT_FALSE(Run(("plugin \"" + typed + "\"\nplugin " + untyped + "\n").c_str()));
    EXPECT_EQ(log->text_, "Module \"" + typed + "\", Name: Test Light Module, Version: $Revision: 3 $ (Light)\n" +
                              "Module \"" + untyped + "\", Failed: Unknown Type\n" + "Error at line 2: plugin " +
                              untyped + "\n");
    EXPECT_GE(kernel.GetModuleRegistry().FindClass("Test Light Module", KindLight), 0);
}

}  // namespace
}  // namespace mireo
