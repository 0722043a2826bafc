#include "kernel/ScriptInterpreter.h"

#include <cstdio>
#include <ctime>

#include "core/foundation/FileSystem.h"
#include "core/foundation/DynamicLibrary.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"

namespace mireo {

// The lines of a script file or text. A read that reaches the end sets the
// end flag; a line longer than the limit keeps its first characters and
// puts the source into its failed state.
class ScriptLineSource {
public:
    // A file read as text: a carriage return before a line feed is dropped.
    explicit ScriptLineSource(FILE* file) : file_(file) {}
    ScriptLineSource(const char* text, uint32_t length) : text_(text), length_(length) {}

    bool AtEndOrFailed() const { return atEnd_ || failed_; }

    String ReadLine()
    {
        char buffer[ScriptInterpreter::kMaxLineLength + 2];
        uint32_t length = 0;
        for (;;) {
            int c = Next();
            if (c == EOF) {
                atEnd_ = true;
                break;
            }
            if (c == '\r' && file_ != nullptr) {
                const int after = Next();
                if (after == '\n') {
                    break;
                }
                Unread(after);
            } else if (c == '\n') {
                break;
            }
            if (length == ScriptInterpreter::kMaxLineLength) {
                failed_ = true;
                break;
            }
            buffer[length++] = char(c);
        }
        return String(buffer, length);
    }

private:
    int Next()
    {
        if (file_ != nullptr) {
            return std::fgetc(file_);
        }
        return position_ < length_ ? static_cast<unsigned char>(text_[position_++]) : EOF;
    }
    void Unread(int c)
    {
        if (c != EOF) {
            std::ungetc(c, file_);
        }
    }

    FILE* file_ = nullptr;
    const char* text_ = nullptr;
    uint32_t length_ = 0;
    uint32_t position_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

namespace {

ShellCommandRunner shellCommandRunner = nullptr;
// How deep the "parse" lines of the runs on this thread nest.
thread_local uint32_t parseDepth = 0;

constexpr char kUntrustedRefusal[] = " from an untrusted script\n";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the tokens of one line: a token in double or single quotes runs to
// the same quote (dropped; no escapes), any other to the next blank.
class TokenReader {
public:
    explicit TokenReader(const String& line) : text_(line.GetText()), end_(line.GetText() + line.Length()) {}

    String Next()
    {
        while (text_ < end_ && IsBlank(*text_)) {
            ++text_;
        }
        if (text_ == end_) {
            return String();
        }
        if (*text_ == '"' || *text_ == '\'') {
            const char quote = *text_++;
            const char* first = text_;
            while (text_ < end_ && *text_ != quote) {
                ++text_;
            }
            String token(first, uint32_t(text_ - first));
            if (text_ < end_) {
                ++text_;
            }
            return token;
        }
        const char* first = text_;
        while (text_ < end_ && !IsBlank(*text_)) {
            ++text_;
        }
        return String(first, uint32_t(text_ - first));
    }

private:
    const char* text_;
    const char* end_;
};

String LowerCase(const String& word)
{
    String lower(word);
    for (uint32_t i = 0; i < lower.Length(); ++i) {
        char& c = lower.Data()[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}

// A null hook lets the line go on.
int32_t Ask(const Ref<ScriptCallback>& hook, ScriptHookCall& call)
{
    return hook ? hook->Invoke(call) : ScriptCallback::kGoOn;
}

void Invoke(const Ref<ScriptCallback>& callback, ScriptJob& job)
{
    if (callback) {
        ScriptHookCall call;
        call.job = &job;
        callback->Invoke(call);
    }
}

// The text of a quoted value: a double quote on either side.
LogStream& WriteQuoted(LogStream& log, const String& text)
{
    return log.WriteText("\"").WriteText(text.GetText()).WriteText("\"");
}

const char* OrUnknown(const char* text)
{
    return text != nullptr ? text : "Unknown";
}

}  // namespace

// Runs.

bool ScriptInterpreter::RunFile(const String& path, Kernel& kernel, ScriptJob& job, bool execute, ScriptStep* steps,
                                uint32_t capacity) const
{
    if (!FileExists(path.GetText())) {
        return true;
    }
    FILE* file = FolderExists(path.GetText()) ? nullptr : OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        WriteQuoted(kernel.GetLogStream().WriteText("Can not open file "), path).WriteText("\n");
        return false;
    }
    ScriptLineSource source(file);
    const bool result = RunStream(source, kernel, job, execute, steps, capacity);
    std::fclose(file);
    return result;
}

bool ScriptInterpreter::RunText(const String& text, Kernel& kernel, ScriptJob& job, bool execute, ScriptStep* steps,
                                uint32_t capacity) const
{
    ScriptLineSource source(text.GetText(), text.Length());
    return RunStream(source, kernel, job, execute, steps, capacity);
}

bool ScriptInterpreter::RunStream(ScriptLineSource& source, Kernel& kernel, ScriptJob& job, bool execute,
                                  ScriptStep* steps, uint32_t capacity) const
{
    const ScriptHooks noHooks;
    bool error = false;
    bool critical = false;
    uint32_t lineNumber = 0;
    while (!source.AtEndOrFailed() && job.stopRequested.load(std::memory_order_relaxed) == 0) {
        ++lineNumber;
        const String line = source.ReadLine();
        ScriptLineFlags flags;
        ExecuteLine(line, kernel, job, noHooks, execute, steps, capacity, lineNumber, critical, flags, nullptr);
        if (flags.breakRun) {
            break;
        }
        if (flags.criticalMarker) {
            continue;
        }
        if (flags.failed) {
            error = true;
            kernel.GetLogStream()
                .WriteText("Error at line ")
                .WriteUnsigned(lineNumber)
                .WriteText(": ")
                .WriteText(line.GetText())
                .WriteText("\n");
            if (steps != nullptr && job.stepCount >= 1 && job.stepCount <= capacity) {
                steps[job.stepCount - 1].failed = 1;
            }
            if (job.recordFailure != 0) {
                job.failingLine = job.currentLine;
                job.recordFailure = 0;
            }
            if (critical || job.stopOnError != 0) {
                return false;
            }
        }
        critical = false;
    }
    return !error;
}

bool ScriptInterpreter::RunIncluded(const String& path, Kernel& kernel, ScriptJob& job, bool execute,
                                    ScriptStep* steps, uint32_t capacity) const
{
    // A file that includes itself would never end.
    if (parseDepth >= kMaxParseDepth) {
        return false;
    }
    ++parseDepth;
    const bool result = RunFile(path, kernel, job, execute, steps, capacity);
    --parseDepth;
    return result;
}

// Lines.

void ScriptInterpreter::ExecuteLine(const String& line, Kernel& kernel, ScriptJob& job, const ScriptHooks& hooks,
                                    bool execute, ScriptStep* steps, uint32_t capacity, uint32_t lineNumber,
                                    bool& critical, ScriptLineFlags& flags, String* reply) const
{
    const CommandTrustScope trustScope(trust_);
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    flags = ScriptLineFlags();
    TokenReader tokens(line);
    const String word = LowerCase(tokens.Next());
    if (word.StartsWith("//")) {
        return;
    }
    LogStream& log = kernel.GetLogStream();

    if (word == "plugin") {
        ReportStep(PluginStep, lineNumber, line, job, steps, capacity);
        const String path = tokens.Next();
        if (!execute) {
            return;
        }
        if (!IsTrusted()) {
            WriteQuoted(log.WriteText("Refused loading module "), path).WriteText(kUntrustedRefusal);
            flags.failed = true;
            return;
        }
        DynamicLibrary::ClearLastError();
        const int32_t index = registry.LoadPluginModule(path);
        if (index == -1) {
            WriteQuoted(log.WriteText("Module "), path).WriteText(", Failed");
            const String& reason = DynamicLibrary::GetLastError();
            if (!reason.IsEmpty()) {
                log.WriteText(": ").WriteText(reason.GetText());
            }
            log.WriteText("\n");
            flags.failed = true;
            return;
        }
        const uint32_t kind = registry.GetClassKind(index);
        if (kind == 0) {
            WriteQuoted(log.WriteText("Module "), path).WriteText(", Failed: Unknown Type\n");
            flags.failed = true;
            return;
        }
        const char* name = registry.GetClassName(index);
        const char* revision = registry.GetClassRevision(index);
        const bool accepted = registry.SetClassKernel(index, &kernel);
        String kindName;
        registry.GetKindName(kindName, kind);
        WriteQuoted(log.WriteText("Module "), path)
            .WriteText(", Name: ")
            .WriteText(OrUnknown(name))
            .WriteText(", Version: ")
            .WriteText(OrUnknown(revision))
            .WriteText(" (")
            .WriteText(kindName.GetText())
            .WriteText(")\n");
        flags.failed = !accepted;
    } else if (word == "parse") {
        const String path = tokens.Next();
        if (!RunIncluded(path, kernel, job, execute, steps, capacity)) {
            WriteQuoted(log.WriteText("Failed during parsing file "), path).WriteText("\n");
            flags.failed = true;
        }
    } else if (word == "message") {
        const String text = tokens.Next();
        ScriptHookCall call;
        call.path = &text;
        const int32_t answer = Ask(hooks.message, call);
        if (answer != ScriptCallback::kGoOn) {
            flags.failed = answer != ScriptCallback::kHandled;
            return;
        }
        const ScriptStepKind kind = text == "Render" || text == "Resume" ? RenderStep
                                    : text.StartsWith("Load ")            ? LoadStep
                                                                          : MessageStep;
        ReportStep(kind, lineNumber, line, job, steps, capacity);
        if (!execute) {
            return;
        }
        if (kind == RenderStep) {
            Invoke(job.renderStarting, job);
        }
        ObjectStack stack(&kernel);
        const bool accepted = kernel.MessageAt(text, &stack);
        if (kind == RenderStep) {
            Invoke(job.renderFinished, job);
        } else if (!accepted) {
            WriteQuoted(log.WriteText("Failed during parsing message "), text).WriteText("\n");
            flags.failed = true;
        }
    } else if (word == "set") {
        ReportStep(SetStep, lineNumber, line, job, steps, capacity);
        const String path = tokens.Next();
        String type = tokens.Next();
        const String valueText = tokens.Next();
        ScriptHookCall textCall;
        textCall.path = &path;
        textCall.typeWord = &type;
        textCall.valueText = &valueText;
        int32_t answer = Ask(hooks.setText, textCall);
        if (answer != ScriptCallback::kGoOn) {
            flags.failed = answer != ScriptCallback::kHandled;
            return;
        }
        if (type == "=") {
            type = "String";
        }
        Variant value;
        if (!ParseParameterLine(type, valueText, value)) {
            log.WriteText("Failed creating parameter ")
                .WriteText(path.GetText())
                .WriteText(" with type ")
                .WriteText(type.GetText())
                .WriteText("\n");
            flags.failed = true;
            return;
        }
        ScriptHookCall valueCall;
        valueCall.path = &path;
        valueCall.value = &value;
        answer = Ask(hooks.setValue, valueCall);
        if (answer != ScriptCallback::kGoOn) {
            flags.failed = answer != ScriptCallback::kHandled;
            return;
        }
        if (!execute) {
            return;
        }
        ObjectStack stack(&kernel);
        if (!kernel.SetParameterAt(path, value, &stack)) {
            log.WriteText("Failed setting parameter ")
                .WriteText(path.GetText())
                .WriteText(" to value ")
                .WriteText(valueText.GetText())
                .WriteText("\n");
            flags.failed = true;
        }
    } else if (word == "get") {
        const String path = tokens.Next();
        Variant value;
        ScriptHookCall call;
        call.path = &path;
        call.value = &value;
        const int32_t answer = Ask(hooks.get, call);
        if (answer != ScriptCallback::kGoOn && answer != ScriptCallback::kHandled) {
            flags.failed = true;
            return;
        }
        if (execute && answer == ScriptCallback::kGoOn) {
            ObjectStack stack(&kernel);
            if (!kernel.GetParameterAt(path, value, &stack)) {
                log.WriteText("Failed getting parameter ").WriteText(path.GetText()).WriteText("\n");
                flags.failed = true;
                return;
            }
        }
        if (reply != nullptr) {
            String type;
            String text;
            if (value.ToText(type, text)) {
                *reply = text;
            } else {
                flags.failed = true;
            }
        }
    } else if (word == "getvalues") {
        const String path = tokens.Next();
        StringArray options;
        ScriptHookCall call;
        call.path = &path;
        call.options = &options;
        const int32_t answer = Ask(hooks.getValues, call);
        if (answer != ScriptCallback::kGoOn && answer != ScriptCallback::kHandled) {
            flags.failed = true;
            return;
        }
        if (execute && answer == ScriptCallback::kGoOn) {
            ObjectStack stack(&kernel);
            options = kernel.GetParameterOptionsAt(path, &stack);
        }
        if (reply != nullptr) {
            String text;
            text.AppendUnsigned(options.Count()).AppendText("\n");
            for (const String& option : options) {
                text.AppendString(option).AppendText("\n");
            }
            *reply = text;
        }
    } else if (word == "shell") {
        ReportStep(ShellStep, lineNumber, line, job, steps, capacity);
        const String command = tokens.Next();
        if (!execute) {
            return;
        }
        if (!IsTrusted()) {
            log.WriteText("Refused shell command ").WriteText(command.GetText()).WriteText(kUntrustedRefusal);
            flags.failed = true;
            return;
        }
        if (shellCommandRunner == nullptr) {
            log.WriteText("Shell commands are not available: ").WriteText(command.GetText()).WriteText("\n");
            flags.failed = true;
            return;
        }
        if (!shellCommandRunner(command.GetText())) {
            log.WriteText("Failed executing shell command ").WriteText(command.GetText()).WriteText("\n");
        }
    } else if (word == "exit") {
        job.exitRequested = 1;
        flags.exit = true;
    } else if (word == "break") {
        flags.breakRun = true;
    } else if (word == "critical") {
        critical = true;
        flags.criticalMarker = true;
    }
}

void ScriptInterpreter::ExecuteCommand(const String& command, Kernel& kernel, const ScriptHooks& hooks,
                                       ScriptLineFlags& flags, String& reply) const
{
    ScriptJob job;
    bool critical = false;
    ExecuteLine(command, kernel, job, hooks, true, nullptr, kNoSteps, 0, critical, flags, &reply);
}

void ScriptInterpreter::ReportStep(ScriptStepKind kind, uint32_t lineNumber, const String& line, ScriptJob& job,
                                   ScriptStep* steps, uint32_t capacity)
{
    if (steps != nullptr && job.stepCount < capacity) {
        ScriptStep& step = steps[job.stepCount];
        step.kind = kind;
        step.time = uint32_t(std::time(nullptr));
        step.failed = 0;
        step.line = lineNumber;
        step.text = line;
    }
    job.currentLine = lineNumber;
    ++job.stepCount;
    if (kind == RenderStep) {
        ++job.renderCount;
    }
}

void ScriptInterpreter::SetShellCommandRunner(ShellCommandRunner runner)
{
    shellCommandRunner = runner;
}

ShellCommandRunner ScriptInterpreter::GetShellCommandRunner()
{
    return shellCommandRunner;
}

}  // namespace mireo
