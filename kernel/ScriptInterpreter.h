#pragma once
// Runs line-oriented scripts against the kernel: the initialisation script,
// script files and texts of the application, and single command lines of the
// remote console. Each line holds one command ("plugin", "parse", "message",
// "set", "get", "getvalues", "shell", "exit", "break", "critical"; a first
// word beginning "//" is a comment). Every text goes to the kernel's log.
//
// With execute off a run only inspects: lines are read, steps counted and
// values parsed, but nothing is loaded, sent, set, read or run.
//
// Every interpreter is made with the trust of its source: an untrusted one
// (a document, a peer, the remote console) refuses the lines that run code
// of the machine, "shell" and "plugin"; local files and the user's own
// commands are trusted. Each line runs under its trust (CommandTrustScope),
// so every delivery of an untrusted "message" line refuses the texts that
// write files, load code or carry code addresses.
//
// Runs on the caller's thread; keeps no state between calls beyond its trust.

#include <cstdint>

#include "core/foundation/String.h"
#include "kernel/KernelMessages.h"
#include "kernel/ScriptJob.h"

namespace mireo {

class Kernel;
class Matrix;
class Variant;
class ScriptLineSource;

// Runs a command through the system's command interpreter; true when the
// interpreter could be started (the command's exit code does not matter).
using ShellCommandRunner = bool (*)(const char* command);

// What executing one line reported.
struct ScriptLineFlags {
    bool failed = false;
    bool exit = false;
    bool breakRun = false;
    // The line was "critical": it marks the next line.
    bool criticalMarker = false;
};

class ScriptInterpreter {
public:
    // A step capacity that goes with a null step table.
    static constexpr uint32_t kNoSteps = 0xFFFFFFFFu;
    // Lines hold at most this many characters; a longer line ends its run.
    static constexpr uint32_t kMaxLineLength = 1022;
    // "parse" lines nest at most this deep; deeper ones fail.
    static constexpr uint32_t kMaxParseDepth = 32;

    explicit ScriptInterpreter(CommandTrust trust) : trust_(trust) {}
    explicit ScriptInterpreter(bool trusted) : trust_(trusted ? CommandTrust::Trusted : CommandTrust::Untrusted) {}

    // Trusted only when its source is and the calling thread runs trusted.
    bool IsTrusted() const
    {
        return trust_ == CommandTrust::Trusted && CurrentCommandTrust() == CommandTrust::Trusted;
    }

    // True when no file or folder of that name exists, or when every line
    // succeeded; false when it cannot be opened or a line failed.
    bool RunFile(const String& path, Kernel& kernel, ScriptJob& job, bool execute, ScriptStep* steps = nullptr,
                 uint32_t capacity = kNoSteps) const;
    // The same for a script held in memory.
    bool RunText(const String& text, Kernel& kernel, ScriptJob& job, bool execute, ScriptStep* steps = nullptr,
                 uint32_t capacity = kNoSteps) const;
    // Executes one line. critical belongs to the stream: it is read and set
    // here and cleared by the stream's loop.
    void ExecuteLine(const String& line, Kernel& kernel, ScriptJob& job, const ScriptHooks& hooks, bool execute,
                     ScriptStep* steps, uint32_t capacity, uint32_t lineNumber, bool& critical,
                     ScriptLineFlags& flags, String* reply) const;
    // Executes one command line of the remote console or the console's local
    // mode, with a job of its own.
    void ExecuteCommand(const String& command, Kernel& kernel, const ScriptHooks& hooks, ScriptLineFlags& flags,
                        String& reply) const;
    // Records one step: stored while the table has room, always counted.
    static void ReportStep(ScriptStepKind kind, uint32_t lineNumber, const String& line, ScriptJob& job,
                           ScriptStep* steps, uint32_t capacity);

    // Typed values in text. Recognises "Boolean", "Integer", "Real",
    // "String", "Matrix", "File", "Transform", "RGB" and "Spectrum" exactly;
    // false (output untouched) for any other type word, true otherwise
    // whatever the value text holds.
    static bool ParseParameterLine(const String& typeWord, const String& valueText, Variant& output);
    // Reads the numbers of the text as a matrix: the first line gives the
    // column count, the rest fills whole rows. Answers where reading stopped.
    static const char* ParseMatrixText(const char* text, Matrix& output);

    // The process-wide runner of "shell" lines; none by default, and then
    // "shell" lines fail with a log line.
    static void SetShellCommandRunner(ShellCommandRunner runner);
    static ShellCommandRunner GetShellCommandRunner();

private:
    bool RunStream(ScriptLineSource& source, Kernel& kernel, ScriptJob& job, bool execute, ScriptStep* steps,
                   uint32_t capacity) const;
    bool RunIncluded(const String& path, Kernel& kernel, ScriptJob& job, bool execute, ScriptStep* steps,
                     uint32_t capacity) const;

    CommandTrust trust_;
};

}  // namespace mireo
