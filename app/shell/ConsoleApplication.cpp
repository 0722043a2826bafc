#include "app/shell/ConsoleApplication.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/foundation/BuildInfo.h"
#include "core/foundation/FileSystem.h"
#include "core/foundation/PrivateFolder.h"
#include "core/foundation/ProgramPath.h"
#include "core/foundation/String.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/KernelStartup.h"
#include "core/runtime/LogStream.h"
#include "kernel/ScriptInterpreter.h"
#include "kernel/RenderCoreSetup.h"
#include "kernel/SystemCommand.h"
#include "network/NetworkModuleClasses.h"
#include "scene/LocationTable.h"

namespace mireo {

namespace {

// Reads one line of at most the interpreter's limit; false at the end.
// A longer line marks the source failed.
bool ReadScriptLine(FILE* file, String& line, bool& tooLong)
{
    char buffer[ScriptInterpreter::kMaxLineLength + 2];
    uint32_t length = 0;
    int c = std::fgetc(file);
    if (c == EOF) {
        return false;
    }
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
        if (length == ScriptInterpreter::kMaxLineLength) {
            tooLong = true;
            break;
        }
        buffer[length++] = char(c);
    }
    if (length > 0 && buffer[length - 1] == '\r') {
        --length;
    }
    line = String(buffer, length);
    return true;
}

// Runs the file's lines like the interpreter's own loop and writes what
// "get" and "getvalues" lines read. True when every line succeeded.
bool RunScript(FILE* file, Kernel& kernel)
{
    // The script file was named on the command line by the user.
    const ScriptInterpreter interpreter(CommandTrust::Trusted);
    const ScriptHooks noHooks;
    ScriptJob job;
    LogStream& log = kernel.GetLogStream();
    bool succeeded = true;
    bool critical = false;
    uint32_t lineNumber = 0;
    String line;
    bool tooLong = false;
    while (!tooLong && ReadScriptLine(file, line, tooLong)) {
        ++lineNumber;
        if (tooLong) {
            log.WriteText("Error at line ").WriteUnsigned(lineNumber).WriteText(": line too long\n");
            return false;
        }
        ScriptLineFlags flags;
        String reply;
        interpreter.ExecuteLine(line, kernel, job, noHooks, true, nullptr, ScriptInterpreter::kNoSteps, lineNumber,
                                critical, flags, &reply);
        if (!flags.failed && !reply.IsEmpty()) {
            log.WriteText(line.GetText()).WriteText(" -> ").WriteText(reply.GetText());
            if (!reply.EndsWith("\n")) {
                log.WriteText("\n");
            }
        }
        if (flags.breakRun) {
            break;
        }
        if (flags.criticalMarker) {
            continue;
        }
        if (flags.failed) {
            succeeded = false;
            log.WriteText("Error at line ").WriteUnsigned(lineNumber).WriteText(": ").WriteText(line.GetText());
            log.WriteText("\n");
            if (critical) {
                return false;
            }
        }
        critical = false;
        if (flags.exit) {
            break;
        }
    }
    return succeeded;
}

// A private temporary session folder, removed when the run ends.
class PrivateSessionFolder {
public:
    PrivateSessionFolder() : path_(CreatePrivateTemporaryFolder("mireo-session-")) {}
    ~PrivateSessionFolder()
    {
        if (!path_.IsEmpty()) {
            RemoveFolder(path_.GetText(), true);
        }
    }
    const String& Path() const { return path_; }

private:
    String path_;
};

}  // namespace

void ConsoleApplication::PrintUsage(FILE* out)
{
    std::fputs("Usage: mireostudio --script FILE\n"
               "       mireostudio --help\n"
               "\n"
               "Starts the Mireo render core without a window, runs the script FILE\n"
               "(one command a line: message, set, get, getvalues, parse, plugin, shell,\n"
               "exit) and writes the log to standard output. The exit code is 0 when\n"
               "every line succeeded, 1 when a line failed, 2 when the script cannot\n"
               "be read and 3 when the log could not be written.\n",
               out);
    std::fprintf(out, "\nMireo Studio %s", Kernel::GetVersionText().GetText());
    if (BuildInfo::GetSourceRevision()[0] != '\0') {
        std::fprintf(out, " (revision %s)", BuildInfo::GetSourceRevision());
    }
    std::fputs("\n", out);
}

int ConsoleApplication::Run(int argc, char** argv)
{
    const char* scriptPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return kSuccess;
        }
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc && scriptPath == nullptr) {
            scriptPath = argv[++i];
            continue;
        }
        std::fprintf(stderr, "mireostudio: unexpected argument \"%s\"\n", argv[i]);
        PrintUsage(stderr);
        return kUsageError;
    }
    if (scriptPath == nullptr) {
        PrintUsage(stderr);
        return kUsageError;
    }
    FILE* script = FolderExists(scriptPath) ? nullptr : OpenFile(scriptPath, "rb");
    if (script == nullptr) {
        std::fprintf(stderr, "mireostudio: can not read script file \"%s\"\n", scriptPath);
        return kUsageError;
    }

    // The user at the console runs the program: its own commands are trusted.
    const CommandTrustScope localUser(CommandTrust::Trusted);
    ScriptInterpreter::SetShellCommandRunner(&RunSystemCommand);
    const String programFolder = GetProgramFolder();
    const PrivateSessionFolder session;
    SetApplicationFolder(programFolder);
    SetDataFolder(programFolder);
    // The named places the environment's "./Location/Location" offers; a
    // data folder without the file leaves the list empty.
    LocationTable::LoadGlobal();
    SetPluginFolder(programFolder.IsEmpty() ? String() : String::ConcatText(programFolder, "/Plugins"));
    SetSessionFolder(session.Path());

    InstallRenderCore();
    InstallNetworkModuleClasses();
    Ref<Kernel> kernel;
    kernel.InitNew(new Kernel());
    KernelStartup::noEngineDrivers = true;
    StartKernel(*kernel, "init.ipt.mireo", false, false);
    KernelStartup::PrintPluginLoaded();
    kernel->GetLogStream()
        .WriteText("Using application folder ")
        .WriteText(programFolder.GetText())
        .WriteText("\n");
    KernelStartup::PrintStartupFolders();
    kernel->ResetScene(nullptr);

    const bool succeeded = RunScript(script, *kernel);
    std::fclose(script);
    kernel->GetLogStream().Flush();
    // A log that did not reach its reader is a failed run, whatever the script did.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    KernelStartup::SetApplicationKernel(nullptr);
    kernel->ReleaseReferences();
    kernel.Release();
    if (!written) {
        std::fputs("mireostudio: can not write the log to standard output\n", stderr);
        return kOutputFailed;
    }
    return succeeded ? kSuccess : kScriptFailed;
}

}  // namespace mireo
