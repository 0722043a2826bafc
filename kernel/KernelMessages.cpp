// The kernel's text messages: one line names a command at its start and
// carries its arguments after the command word.

#include "kernel/KernelMessages.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "kernel/ExrConfiguration.h"
#include "kernel/Kernel.h"
#include "kernel/KernelFilm.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "kernel/MergeOptions.h"
#include "core/runtime/ModuleRegistry.h"
#include "kernel/RepositoryList.h"
#include "kernel/SlotInitializers.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/RayTracer.h"
#include "scene/Scene.h"
#include "scene/Display.h"
#include "core/object/Film.h"
#include "core/object/FilmChannel.h"
#include "core/object/FilmDifference.h"

namespace mireo {

void ReadField(String& out, MessageTextStream& stream, char delimiter)
{
    const char* start = stream.cursor;
    const char* end = start;
    while (*end != 0 && *end != delimiter) {
        ++end;
    }
    out = String(start, uint32_t(end - start));
    stream.cursor = *end == delimiter ? end + 1 : end;
}

namespace {

using Handler = bool (*)(Kernel& kernel, const char* arguments, const String& message, ObjectStack* stack);

// What a command needs of its source.
enum CommandGuard : uint8_t {
    AnySource,
    // Writes files at paths the text names, runs code or changes the file
    // system: trusted sources only.
    TrustedOnly,
};

struct Command {
    const char* word;
    bool exact;
    CommandGuard guard;
    Handler handler;
};

// The first field of the arguments.
String FirstField(const char* arguments)
{
    MessageTextStream stream(arguments);
    String field;
    ReadField(field, stream);
    return field;
}

// The text up to the first '$' (all of it without one); the stream then
// stands after the '$'.
String ReadUpToDollar(MessageTextStream& stream)
{
    String head;
    ReadField(head, stream, '$');
    return head;
}

// Fields after the first, up to the end or the first empty one.
StringArray ReadFileList(MessageTextStream& stream)
{
    StringArray files;
    while (!stream.AtEnd()) {
        String field;
        ReadField(field, stream);
        if (field.IsEmpty()) {
            break;
        }
        files.Append(field);
    }
    return files;
}

// The folder of a path with its separator: the text up to and including
// the last '/' or '\\'; empty without one.
String FolderWithSeparator(const String& path)
{
    const char* text = path.GetText();
    uint32_t cut = 0;
    for (uint32_t i = 0; text[i] != 0; ++i) {
        if (text[i] == '/' || text[i] == '\\') {
            cut = i + 1;
        }
    }
    return String(text, cut);
}

// Reads the package and target fields; the target defaults to the
// package's folder. False when the package field is empty.
bool ReadArchiveAndFolder(const char* arguments, String& archive, String& folder)
{
    MessageTextStream stream(arguments);
    ReadField(archive, stream);
    if (archive.IsEmpty()) {
        return false;
    }
    ReadField(folder, stream);
    if (folder.IsEmpty()) {
        folder = FolderWithSeparator(archive);
    }
    return true;
}

// A command whose kernel operation is not part of this build.
bool NotAvailable(Kernel& kernel, const char* word)
{
    kernel.GetLogStream().WriteText("Message \"").WriteText(word).WriteText("\" is not available\n");
    return false;
}

void RunLoadCallback(Kernel& kernel)
{
    if (LoadCallback callback = GetLoadCallback()) {
        callback(kernel);
    }
}

// Offers the message to every element of the list until one accepts.
template <class Base>
bool Forward(ObjectRefArray& list, const String& message, ObjectStack* stack)
{
    for (uint32_t i = 0; i < list.Count(); ++i) {
        EnsureObjectInSlot<Base>(list[i]);
        const ObjectRef module = list[i];
        if (module->Message(message, stack)) {
            return true;
        }
    }
    return false;
}

bool ForwardToRayTracers(Kernel& kernel, const char*, const String& message, ObjectStack* stack)
{
    return Forward<RayTracer>(kernel.GetModuleList(ListRayTracers), message, stack);
}

bool ForwardToIrradianceEstimators(Kernel& kernel, const char*, const String& message, ObjectStack* stack)
{
    return Forward<IrradianceEstimator>(kernel.GetModuleList(ListIrradianceEstimators), message, stack);
}

bool RetrieveBitmapMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return bool(kernel.RetrieveBitmap(FirstField(arguments), -1, -1));
}

bool LoadMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    const bool loaded = kernel.Load(FirstField(arguments), true, nullptr);
    RunLoadCallback(kernel);
    return loaded;
}

bool MergeMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    MessageTextStream stream(arguments);
    const String path = ReadUpToDollar(stream);
    MergeOptions options;
    int32_t* const fields[7] = {&options.models,         &options.lights,      &options.cameras,
                                &options.renderSettings, &options.environment, &options.materials,
                                &options.surfaces};
    std::istringstream numbers(stream.cursor);
    for (int32_t* field : fields) {
        int32_t value = 0;
        if (!(numbers >> value)) {
            break;
        }
        *field = value;
    }
    const bool merged = kernel.Merge(path, options) != 0;
    RunLoadCallback(kernel);
    return merged;
}

bool CleanUpAll(Kernel& kernel, const char*, const String&, ObjectStack*)
{
    kernel.ReleaseReferences();
    return true;
}

bool CleanUpMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    bool flags[4] = {true, false, false, false};
    std::istringstream numbers(arguments);
    for (bool& flag : flags) {
        int32_t value = 0;
        if (!(numbers >> value) || (value != 0 && value != 1)) {
            break;
        }
        flag = value != 0;
    }
    kernel.CleanUp(flags[0], flags[1], flags[2], flags[3]);
    return true;
}

bool SaveMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.Save(FirstField(arguments), 0, nullptr);
}

bool PackMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    MessageTextStream stream(arguments);
    String package;
    ReadField(package, stream);
    if (package.IsEmpty()) {
        return false;
    }
    const StringArray files = ReadFileList(stream);
    return files.Count() != 0 && kernel.Pack(package, files);
}

bool UnpackMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    String package;
    String folder;
    return ReadArchiveAndFolder(arguments, package, folder) && kernel.Unpack(package, folder, false);
}

bool ZipFolderMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    String archive;
    String folder;
    return ReadArchiveAndFolder(arguments, archive, folder) && kernel.ZipFolder(archive, folder);
}

bool ZipFileMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    MessageTextStream stream(arguments);
    String archive;
    ReadField(archive, stream);
    if (archive.IsEmpty()) {
        return false;
    }
    const StringArray files = ReadFileList(stream);
    return files.Count() != 0 && kernel.ZipFiles(archive, files);
}

// Extracts the archive flat into the folder.
bool UnzipFileMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    String archive;
    String folder;
    return ReadArchiveAndFolder(arguments, archive, folder) && kernel.UnzipFile(archive, folder);
}

bool LoadFilmMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.LoadFilm(FirstField(arguments), KernelFilm());
}

bool MergeFilmMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.MergeFilm(FirstField(arguments), KernelFilm());
}

bool SubtractFilmMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.SubtractFilm(FirstField(arguments), KernelFilm());
}

bool CompareFilmMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    std::vector<FilmDifference> differences;
    const bool compared = kernel.CompareFilm(FirstField(arguments), KernelFilm(), differences);
    LogStream& log = kernel.GetLogStream();
    for (const FilmDifference& difference : differences) {
        const float count = difference.valueCount != 0 ? float(difference.valueCount) : 1.0f;
        log.WriteText("Max: ")
            .WriteFloat(difference.maxDifference)
            .WriteText(", Avg: ")
            .WriteFloat(difference.differenceSum / count)
            .WriteText(", Max Rel: ")
            .WriteFloat(difference.maxRelative)
            .WriteText(", Avg Rel: ")
            .WriteFloat(difference.relativeSum / count)
            .WriteText("\n");
    }
    return compared;
}

bool SaveFilmMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    Object& scene = kernel.EnsureCurrentScene();
    ObjectRef spare;  // for a current scene of another class
    ObjectRef& display = scene.GetKind() == KindScene ? static_cast<Scene&>(scene).display : spare;
    return kernel.SaveFilmFromDisplay(FirstField(arguments), KernelFilm(), display);
}

bool InfoFilmMessage(Kernel& kernel, const char*, const String&, ObjectStack*)
{
    return NotAvailable(kernel, "InfoFilm ");
}

bool SaveColimoMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.ExportColimo(FirstField(arguments), KernelFilm(), true, false);
}

bool SaveSettingsMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.Save(FirstField(arguments), 2, nullptr);
}

bool SaveSkyMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.Save(FirstField(arguments), 3, nullptr);
}

bool LoadObjectMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    MessageTextStream stream(arguments);
    const String path = ReadUpToDollar(stream);
    ObjectRef* slot = kernel.FindChildSlotAtPath(path, AnyKind);
    if (slot == nullptr || !*slot) {
        return false;
    }
    String file;
    ReadField(file, stream);
    // The slot's object may be replaced below; keep it alive meanwhile.
    const ObjectRef object = *slot;
    ObjectStack objectStack(&kernel);
    if (object->Message(String("Load ") + file, &objectStack)) {
        return true;
    }
    const String label = object->GetLabelConst();
    const bool loaded = kernel.LoadFile(file, *slot, nullptr);
    if (*slot) {
        (*slot)->GetLabel() = label;
    }
    return loaded;
}

bool SaveObjectMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    MessageTextStream stream(arguments);
    const String path = ReadUpToDollar(stream);
    const ObjectRef* slot = static_cast<const Kernel&>(kernel).FindChildSlotAtPathConst(path, AnyKind);
    if (slot == nullptr || !*slot) {
        return false;
    }
    String file;
    ReadField(file, stream);
    ObjectRef object = *slot;
    return kernel.SaveObjectFile(file, object, nullptr);
}

bool LoadPluginMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.LoadPlugin(FirstField(arguments), true);
}

bool RenderMessage(Kernel& kernel, const char*, const String&, ObjectStack*)
{
    return kernel.RenderCurrentScene(false);
}

bool ResumeMessage(Kernel& kernel, const char*, const String&, ObjectStack*)
{
    return kernel.RenderCurrentScene(true);
}

// Code addresses are never taken from text; callers in the process use
// Kernel::RenderWithCallback.
bool RenderCallbackMessage(Kernel& kernel, const char*, const String&, ObjectStack*)
{
    kernel.GetLogStream().WriteText(
        "Refused message \"Render callback \": addresses are not taken from text; "
        "use Kernel::RenderWithCallback\n");
    return false;
}

constexpr float kUnitWeights[3] = {1.0f, 1.0f, 1.0f};

bool SaveImageMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.SaveImageFile(FirstField(arguments), KernelFilm(), 0, 0, kUnitWeights);
}

bool SaveLayeredImageMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    return kernel.SaveImageFile(FirstField(arguments), KernelFilm(), 0x80000000u, 0, kUnitWeights);
}

bool SaveImageFromPartsMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    const String folder = FirstField(arguments);
    const StringArray names = ListFolder(folder.GetText(), "*.img.mireo", true, false);
    StringArray parts;
    for (uint32_t i = 0; i < names.Count(); ++i) {
        parts.Append(folder + "/" + names[i]);
    }
    uint32_t width = 0;
    uint32_t height = 0;
    kernel.CollectPartFilms(parts, width, height, false);
    return kernel.SaveImageFromParts(folder + "/image.png", width, height, parts, nullptr, 0, 0, kUnitWeights);
}

bool SaveChannelMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    MessageTextStream stream(arguments);
    String name = ReadUpToDollar(stream);
    const bool alpha = name.StartsWith("+");
    if (alpha) {
        name = String(name.GetText() + 1);
    }
    const std::vector<FilmChannel>& channels = KernelFilm().outputChannels;
    for (uint32_t i = 0; i < channels.size(); ++i) {
        if (!(channels[i].name == name)) {
            continue;
        }
        String path;
        ReadField(path, stream);
        const uint32_t selection = 0x2000000u | i;
        return kernel.SaveImageFile(path, KernelFilm(), alpha ? 0 : selection, alpha ? selection : 0, kUnitWeights);
    }
    return false;
}

bool LoadExrConfigMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    ObjectRef loaded;
    loaded.InitNew(new ExrConfiguration());
    if (!kernel.LoadFile(FirstField(arguments), loaded, nullptr)) {
        return false;
    }
    // A modeller may have put an object of another kind into the reference.
    if (!loaded || loaded->GetKind() != kernel.GetExrConfiguration().GetKind()) {
        return false;
    }
    kernel.GetExrConfiguration().Assign(static_cast<const ExrConfiguration&>(*loaded));
    kernel.GetExrConfiguration().StoreDefaults();
    return true;
}

bool SaveExrConfigMessage(Kernel& kernel, const char* arguments, const String&, ObjectStack*)
{
    ObjectRef configuration;
    configuration.InitNew(new ExrConfiguration());
    static_cast<ExrConfiguration&>(*configuration).LoadDefaults();
    return kernel.SaveObjectFile(FirstField(arguments), configuration, nullptr);
}

bool SaveNetLogMessage(Kernel& kernel, const char*, const String&, ObjectStack*)
{
    return NotAvailable(kernel, "SaveNetLog ");
}

// "./System/" sub-commands.

bool CreateEmptyFile(const String& path)
{
    FILE* file = OpenFile(path.GetText(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

bool SystemMessage(Kernel&, const char* arguments, const String&, ObjectStack*)
{
    const String command(arguments);
    struct RawCommand {
        const char* word;
        bool (*run)(const char* path);
    };
    static constexpr RawCommand kRaw[] = {
        {"CreateFile ", [](const char* path) { return CreateEmptyFile(String(path)); }},
        {"RemoveFile ", [](const char* path) { return DeleteFileAt(path); }},
        {"CreateFolder ", [](const char* path) { return CreateFolder(path, true); }},
        {"RemoveFolder ", [](const char* path) { return RemoveFolder(path, true); }},
        {"FileExists ", [](const char* path) { return FileExists(path); }},
        {"FolderExists ", [](const char* path) { return FolderExists(path); }},
    };
    struct PairCommand {
        const char* word;
        bool (*run)(const char* source, const char* target);
    };
    static constexpr PairCommand kPair[] = {
        {"CopyFile ", [](const char* source, const char* target) { return CopyFileAt(source, target, true); }},
        {"MoveFile ", [](const char* source, const char* target) { return MoveFileReplacing(source, target); }},
        {"CopyFolder ", [](const char* source, const char* target) { return CopyFolder(source, target, true); }},
        {"MoveFolder ",
         [](const char* source, const char* target) {
             return std::string(source) != target && RenameFile(source, target);
         }},
    };
    for (const RawCommand& entry : kRaw) {
        if (command.StartsWith(entry.word)) {
            return entry.run(arguments + std::char_traits<char>::length(entry.word));
        }
    }
    for (const PairCommand& entry : kPair) {
        if (command.StartsWith(entry.word)) {
            MessageTextStream stream(arguments + std::char_traits<char>::length(entry.word));
            String source;
            String target;
            ReadField(source, stream);
            ReadField(target, stream);
            return entry.run(source.GetText(), target.GetText());
        }
    }
    return false;
}

// "./Scenes/" sub-commands.

bool AddSceneOfClass(Kernel& kernel, const String& className)
{
    if (kernel.FindScene(className) != -1) {
        return false;
    }
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    const int32_t index = registry.FindClass(className, KindScene);
    if (index < 0) {
        return false;
    }
    ObjectRef scene;
    scene.InitNew(registry.CreateObject(index));
    if (!scene) {
        return false;
    }
    return kernel.PushScene(scene);
}

bool ScenesMessage(Kernel& kernel, const char*, const String& message, ObjectStack*)
{
    const String rest = PathRest(message);
    if (rest.StartsWith("Add ")) {
        return AddSceneOfClass(kernel, String(rest.GetText() + 4));
    }
    const bool makeActive = rest.EndsWith("/Make Active");
    if (!makeActive && !rest.EndsWith("/Remove")) {
        return false;
    }
    const int32_t index = kernel.FindScene(PathFirstSegment(rest));
    if (index < 0) {
        return false;
    }
    if (makeActive) {
        kernel.GetActiveModule(ListScenes) = kernel.GetModuleList(ListScenes)[uint32_t(index)];
        return true;
    }
    return kernel.RemoveScene(uint32_t(index));
}

bool RepositoriesMessage(Kernel&, const char* arguments, const String&, ObjectStack*)
{
    const String command(arguments);
    if (command == "Clear") {
        RepositoryList::Clear();
        return true;
    }
    if (command.StartsWith("Add ")) {
        RepositoryList::Add(String(arguments + 4));
        return true;
    }
    if (command.StartsWith("Remove ")) {
        return RepositoryList::Remove(String(arguments + 7));
    }
    return false;
}

// In the order of testing: the cache and map words come before "Load ".
constexpr Command kCommands[] = {
    {"RetrieveBitmap ", false, AnySource, RetrieveBitmapMessage},
    {"Reset Irradiance Cache", true, AnySource, ForwardToRayTracers},
    {"Lock Irradiance Cache", true, AnySource, ForwardToRayTracers},
    {"Load Irradiance Cache", false, AnySource, ForwardToRayTracers},
    {"Save Irradiance Cache", false, TrustedOnly, ForwardToRayTracers},
    {"Reset Global Map", true, AnySource, ForwardToIrradianceEstimators},
    {"Lock Global Map", true, AnySource, ForwardToIrradianceEstimators},
    {"Load Global Map", false, AnySource, ForwardToIrradianceEstimators},
    {"Save Global Map", false, TrustedOnly, ForwardToIrradianceEstimators},
    {"Reset Caustic Map", true, AnySource, ForwardToIrradianceEstimators},
    {"Lock Caustic Map", true, AnySource, ForwardToIrradianceEstimators},
    {"Load Caustic Map", false, AnySource, ForwardToIrradianceEstimators},
    {"Save Caustic Map", false, TrustedOnly, ForwardToIrradianceEstimators},
    {"Load ", false, AnySource, LoadMessage},
    {"Merge ", false, AnySource, MergeMessage},
    {"CleanUp", true, AnySource, CleanUpAll},
    {"CleanUp ", false, AnySource, CleanUpMessage},
    {"Save ", false, TrustedOnly, SaveMessage},
    {"Pack ", false, TrustedOnly, PackMessage},
    {"Unpack ", false, TrustedOnly, UnpackMessage},
    {"ZipFolder ", false, TrustedOnly, ZipFolderMessage},
    {"ZipFile ", false, TrustedOnly, ZipFileMessage},
    {"UnzipFile ", false, TrustedOnly, UnzipFileMessage},
    {"LoadFilm ", false, AnySource, LoadFilmMessage},
    {"MergeFilm ", false, AnySource, MergeFilmMessage},
    {"SubtractFilm ", false, AnySource, SubtractFilmMessage},
    {"CompareFilm ", false, AnySource, CompareFilmMessage},
    {"SaveFilm ", false, TrustedOnly, SaveFilmMessage},
    {"InfoFilm ", false, TrustedOnly, InfoFilmMessage},
    {"SaveColimo ", false, TrustedOnly, SaveColimoMessage},
    {"SaveSettings ", false, TrustedOnly, SaveSettingsMessage},
    {"SaveSky ", false, TrustedOnly, SaveSkyMessage},
    {"LoadObject ", false, AnySource, LoadObjectMessage},
    {"SaveObject ", false, TrustedOnly, SaveObjectMessage},
    {"LoadPlugin ", false, TrustedOnly, LoadPluginMessage},
    {"Render", true, AnySource, RenderMessage},
    {"Resume", true, AnySource, ResumeMessage},
    {"Render callback ", false, AnySource, RenderCallbackMessage},
    {"SaveImage ", false, TrustedOnly, SaveImageMessage},
    {"SaveLayeredImage ", false, TrustedOnly, SaveLayeredImageMessage},
    {"SaveImageFromParts ", false, TrustedOnly, SaveImageFromPartsMessage},
    {"SaveChannel ", false, TrustedOnly, SaveChannelMessage},
    {"LoadEXRConfig ", false, AnySource, LoadExrConfigMessage},
    {"SaveEXRConfig ", false, TrustedOnly, SaveExrConfigMessage},
    {"SaveNetLog ", false, TrustedOnly, SaveNetLogMessage},
    {"./System/", false, TrustedOnly, SystemMessage},
    {"./Scenes/", false, AnySource, ScenesMessage},
    {"./Repositories/", false, AnySource, RepositoriesMessage},
};

// The forwarded words GetMessageNames lists, in their order.
constexpr const char* kForwardedWords[] = {
    "Reset Irradiance Cache", "Lock Irradiance Cache", "Load Irradiance Cache", "Save Irradiance Cache",
    "Reset Global Map",       "Lock Global Map",       "Load Global Map",       "Save Global Map",
    "Reset Caustic Map",      "Lock Caustic Map",      "Load Caustic Map",      "Save Caustic Map",
};

}  // namespace

bool Kernel::Message(const String& text, ObjectStack* stack)
{
    for (const Command& command : kCommands) {
        const bool matches = command.exact ? text == command.word : text.StartsWith(command.word);
        if (!matches) {
            continue;
        }
        if (command.guard == TrustedOnly && CurrentCommandTrust() != CommandTrust::Trusted) {
            GetLogStream().WriteText("Refused message \"").WriteText(command.word).WriteText(
                "\" from an untrusted source\n");
            return false;
        }
        return command.handler(*this, text.GetText() + std::char_traits<char>::length(command.word), text, stack);
    }
    return false;
}

namespace {

// Writes the refused deliveries of a walk to the kernel's log.
class LogRefusals : public RefusalReporter {
public:
    explicit LogRefusals(LogStream& log) : log_(log) {}
    void ReportRefusal(const String& text) override
    {
        log_.WriteText("Refused message \"").WriteText(text.GetText()).WriteText("\" from an untrusted source\n");
    }

private:
    LogStream& log_;
};

}  // namespace

bool Kernel::MessageAt(const String& text, ObjectStack* stack)
{
    LogRefusals refusals(GetLogStream());
    const RefusalReportScope report(refusals);
    return Object::MessageAt(text, stack);
}

StringArray Kernel::GetMessageNames(ObjectStack*)
{
    StringArray names;
    StringArray classes;
    GetModuleRegistry().GetClassNames(classes, KindScene);
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        if (FindScene(classes[i]) == -1) {
            names.Append(String("./Scenes/Add ") + classes[i]);
        }
    }
    for (uint32_t i = 0; i < scenes.Count(); ++i) {
        if (!scenes[i]) {
            continue;
        }
        const String head = String("./Scenes/") + scenes[i]->GetName() + "/";
        names.Append(head + "Make Active");
        names.Append(head + "Remove");
    }
    for (const char* word : kForwardedWords) {
        names.Append(String(word));
    }
    return names;
}

}  // namespace mireo
