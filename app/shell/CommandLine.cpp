#include "app/shell/CommandLine.h"

#include <cstdlib>

#include "app/shell/Application.h"
#include "app/shell/ClientAddressRange.h"
#include "core/foundation/Socket.h"

namespace mireo {

namespace {

CommandLineSettings commandLineSettings;

String ResolveHostName(const char* host)
{
    return GetAddressOfHost(host);
}

// strtol: leading blanks and a sign, then digits; 0 without a number.
int32_t ReadInteger(const String& text)
{
    return int32_t(std::strtol(text.GetText(), nullptr, 10));
}

// A value that would end its script line, or its quotes, early.
bool BreaksScriptLine(const String& value)
{
    for (const char* c = value.GetText(); *c != 0; ++c) {
        if (*c == '"' || *c == '\r' || *c == '\n') {
            return true;
        }
    }
    return false;
}

class CommandLineReader {
public:
    CommandLineReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    bool Read();

private:
    // The argument at i, or the empty text past the end.
    String At(int i) const { return String(i < argc_ && argv_[i] != nullptr ? argv_[i] : ""); }
    bool Follow(int i, int count) const { return i + count < argc_; }
    bool Option(const String& argument, const char* name, int i, int count) const
    {
        return argument == name && Follow(i, count);
    }
    // Checks a value bound for the script; false after recording the refusal.
    bool Accept(const char* option, const String& value);
    void Append(const String& line) { options_.StartupScript.AppendString(line); }
    void AppendSet(const char* path, const String& value) { Append(ScriptSetLine(String(path), value)); }
    bool ReadOption(const String& argument, int i);

    int argc_;
    const char* const* argv_;
    StartupOptions& options_ = GetStartupOptions();
    CommandLineSettings& settings_ = GetCommandLineSettings();
    ClientNetworkSettings& network_ = GetClientNetworkSettings();
};

bool CommandLineReader::Accept(const char* option, const String& value)
{
    if (!BreaksScriptLine(value)) {
        return true;
    }
    options_.CommandLineError = String::ConcatTextFirst("the value of ", String(option));
    options_.CommandLineError.AppendText(" holds a double quote or a line break: ");
    options_.CommandLineError.AppendString(value);
    return false;
}

bool CommandLineReader::Read()
{
    network_.HostNameResolver = &ResolveHostName;
    for (int i = 1; i < argc_; ++i) {
        const String argument = At(i);
        if (argc_ == 2 && argument[0] != '-') {
            options_.FileToOpen = argument;
            continue;
        }
        if (!ReadOption(argument, i)) {
            return false;
        }
    }
    return true;
}

bool CommandLineReader::ReadOption(const String& argument, int i)
{
    const String f = At(i + 1);
    if (Option(argument, "-load", i, 1)) {
        if (!Accept("-load", f)) {
            return false;
        }
        if (f.EndsWith(".ipt.mireo") || f.EndsWith(".ost")) {
            Append(ScriptParseLine(f));
        } else if (f.EndsWith(".img.mireo")) {
            Append(ScriptMessageLine("LoadFilm " + f));
        } else {
            Append(ScriptMessageLine("Load " + f));
        }
    } else if (Option(argument, "-merge", i, 1)) {
        if (!Accept("-merge", f)) {
            return false;
        }
        Append(ScriptMessageLine((f.EndsWith(".img.mireo") ? "MergeFilm " : "Merge ") + f));
    } else if (Option(argument, "-info", i, 1)) {
        if (!Accept("-info", f)) {
            return false;
        }
        if (f.EndsWith(".img.mireo")) {
            Append(ScriptMessageLine("InfoFilm " + f));
        }
    } else if (argument == "-render") {
        Append(ScriptMessageLine(String("Render")));
    } else if (argument == "-resume") {
        Append(ScriptMessageLine(String("Resume")));
    } else if (Option(argument, "-message", i, 1)) {
        if (!Accept("-message", f)) {
            return false;
        }
        Append(ScriptMessageLine(f));
    } else if (Option(argument, "-set", i, 2)) {
        const String value = At(i + 2);
        if (!Accept("-set", f) || !Accept("-set", value)) {
            return false;
        }
        Append(ScriptSetLine(f, value));
    } else if (Option(argument, "-save", i, 1)) {
        if (!Accept("-save", f)) {
            return false;
        }
        if (f.EndsWith(".img.mireo")) {
            Append(ScriptMessageLine("SaveFilm " + f));
        } else if (f.EndsWith(".scn.mireo") || f.EndsWith(".pack.mireo") || f.EndsWith(".xml") ||
                   f.EndsWith(".mzx")) {
            Append(ScriptMessageLine("Save " + f));
        } else if (f.EndsWith(".clm")) {
            Append(ScriptMessageLine("SaveColimo " + f));
        } else {
            Append(ScriptMessageLine("SaveImage " + f));
        }
    } else if (Option(argument, "-savenetlog", i, 1)) {
        if (!Accept("-savenetlog", f)) {
            return false;
        }
        Append(ScriptMessageLine("SaveNetLog " + f));
    } else if (Option(argument, "-createfile", i, 1)) {
        if (!Accept("-createfile", f)) {
            return false;
        }
        Append(ScriptMessageLine("./System/CreateFile " + f));
    } else if (Option(argument, "-removefile", i, 1)) {
        if (!Accept("-removefile", f)) {
            return false;
        }
        Append(ScriptMessageLine("./System/RemoveFile " + f));
    } else if (argument == "-server") {
        AppendSet("./Scenes/Active/Render/Network", String("Server"));
        if (Follow(i, 1) && f == "default") {
            AppendSet("./Scenes/Active/Render/Server Port", String("6200"));
            AppendSet("./Scenes/Active/Render/Priority", String("Low"));
            AppendSet("./Scenes/Active/Render/Threads", String("0"));
            AppendSet("./Scenes/Active/Render/Upload Period", String("1"));
        }
    } else if (Option(argument, "-stopserver", i, 1)) {
        options_.StopServerAddress = f;
    } else if (Option(argument, "-clientaccept", i, 1)) {
        network_.ClientAcceptList.AddFromText(f.GetText());
    } else if (Option(argument, "-clientreject", i, 1)) {
        network_.ClientRejectList.AddFromText(f.GetText());
    } else if (Option(argument, "-clientinvite", i, 1)) {
        network_.ClientInviteList.AddFromText(f.GetText());
    } else if (Option(argument, "-maxclients", i, 1)) {
        network_.MaxClients = ReadInteger(f);
    } else if (Option(argument, "-inviteport", i, 1)) {
        network_.InvitePort = ReadInteger(f);
    } else if (Option(argument, "-invitepassword", i, 1)) {
        network_.InvitePassword = f;
    } else if (Option(argument, "-ipnametimeout", i, 1)) {
        network_.HostNameTimeout = ReadInteger(f);
    } else if (Option(argument, "-serverport", i, 1)) {
        if (!Accept("-serverport", f)) {
            return false;
        }
        AppendSet("./Scenes/Active/Render/Server Port", f);
        options_.ServerPort = ReadInteger(f);
    } else if (Option(argument, "-serverupload", i, 1)) {
        if (!Accept("-serverupload", f)) {
            return false;
        }
        AppendSet("./Scenes/Active/Render/Upload Period", f);
    } else if (Option(argument, "-samplelimit", i, 1) || Option(argument, "-maxsamples", i, 1) ||
               Option(argument, "-maxpasses", i, 1)) {
        if (!Accept(argument.GetText(), f)) {
            return false;
        }
        AppendSet("./Scenes/Active/Render/Sample Limit", f);
    } else if (Option(argument, "-timelimit", i, 1)) {
        if (!Accept("-timelimit", f)) {
            return false;
        }
        AppendSet("./Scenes/Active/Render/Time Limit", f);
    } else if (argument == "-exit") {
        Append(String("exit\n"));
        options_.ExitRequested = true;
    } else if (Option(argument, "-threads", i, 1)) {
        if (!Accept("-threads", f)) {
            return false;
        }
        AppendSet("./Scenes/Active/Render/Threads", f);
        settings_.MaterialLabThreads = ReadInteger(f);
        settings_.ReadMaterialLabThreadsPreference = false;
    } else if (Option(argument, "-seed", i, 1)) {
        if (!Accept("-seed", f)) {
            return false;
        }
        AppendSet("./Scenes/Active/Render/Seed", f);
    } else if (Option(argument, "-matthreads", i, 1)) {
        settings_.MaterialLabThreads = ReadInteger(f);
        settings_.ReadMaterialLabThreadsPreference = false;
    } else if (Option(argument, "-matroom", i, 1)) {
        options_.MaterialRoomFile = f;
        options_.MaterialRoomGiven = true;
    } else if (Option(argument, "-loadmat", i, 1)) {
        options_.MaterialFile = f;
    } else if (Option(argument, "-savemat", i, 1)) {
        options_.SaveMaterialFile = f;
    } else if (Option(argument, "-savematpreview", i, 1)) {
        options_.SaveMaterialPreviewFile = f;
    } else if (argument == "-acceptreject") {
        options_.AcceptRejectEnabled = true;
        options_.CloseCountsAsAccept = true;
    } else if (argument == "-rejectaccept") {
        options_.AcceptRejectEnabled = true;
        options_.CloseCountsAsAccept = false;
    } else if (Option(argument, "-acceptrejectfile", i, 1)) {
        options_.AcceptRejectEnabled = true;
        options_.AcceptRejectFile = f;
    } else if (Option(argument, "-netlog", i, 1)) {
        options_.NetLogFile = f;
    } else if (argument == "-remoteserver") {
        options_.RemoteConsoleRequested = true;
        if (Follow(i, 1) && f[0] != '-') {
            const int32_t port = int32_t(std::strtol(f.GetText(), nullptr, 10));
            if (port > 0) {
                options_.RemoteConsolePort = port;
            }
        }
    } else if (Option(argument, "-data", i, 1)) {
        options_.DataFolderOverride = f;
    } else if (Option(argument, "-temp", i, 1)) {
        options_.TempFolderOverride = f;
    } else if (Option(argument, "-session", i, 1)) {
        options_.SessionFolderOverride = f;
    } else if (argument == "-silent") {
        options_.Silent = true;
    } else if (argument == "-nocorvex") {
        options_.NoCorvex = true;
    } else if (argument == "-nosplash") {
        options_.ShowSplash = false;
    } else if (argument == "-noshow") {
        options_.ShowMainFrame = false;
    } else if (argument == "-hidden") {
        options_.ShowMainFrame = false;
        options_.ShowProgressWindows = false;
    } else if (argument == "-nolog") {
        options_.NoLog = true;
    } else if (argument == "-nostop") {
        settings_.StopScriptOnError = false;
    } else if (argument == "-noviewport") {
        options_.ViewportEnabled = false;
    } else if (argument == "-safemode") {
        options_.SafeMode = true;
    }
    return true;
}

}  // namespace

CommandLineSettings& GetCommandLineSettings()
{
    return commandLineSettings;
}

String ScriptParseLine(const String& file)
{
    return "parse \"" + file + "\"\n";
}

String ScriptMessageLine(const String& text)
{
    return "message \"" + text + "\"\n";
}

String ScriptSetLine(const String& path, const String& value)
{
    return "set \"" + path + "\" = \"" + value + "\"\n";
}

bool ParseCommandLine(int argc, const char* const* argv)
{
    CommandLineReader reader(argc, argv);
    return reader.Read();
}

}  // namespace mireo
