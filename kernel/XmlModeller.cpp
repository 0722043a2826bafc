// Scene XML. Reading: the root search, the recursive content reader and
// the header reader. Every token read stops at the end of the text, list
// items never go past the end of the document, and elements nest to a
// bounded depth, so no document makes the reader crash, hang or allocate
// beyond what its text holds. Writing: the tree walk with its typed values,
// lists and mesh links, and the zipped container.

#include "kernel/XmlModeller.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <type_traits>
#include <utility>

#include "core/foundation/FileSystem.h"
#include "core/object/CommandTrustScope.h"
#include "core/object/Frame.h"
#include "core/object/ListParameterType.h"
#include "core/object/MeshLists.h"
#include "core/object/Point3DDouble.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/BinarySceneFormat.h"
#include "core/runtime/KernelServicesAccess.h"
#include "kernel/Kernel.h"
#include "kernel/ScriptInterpreter.h"
#include "kernel/XmlTokenizer.h"
#include "kernel/ZipArchive.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

KernelServices* xmlModellerKernel = nullptr;
// Links being followed on this thread (a link may load another document).
thread_local uint32_t linkDepth = 0;

// Room taken before the first item of a list; the list grows from there
// with the items the document really holds.
constexpr uint32_t kInitialListRoom = 4096;

bool IsZippedName(const String& path) { return path.EndsWith(".ozx", false) || path.EndsWith(".mzx", false); }

void ClearPreview(RgbPixelBuffer& preview)
{
    if (!preview.IsBorrowed()) {
        preview.pixels.Destroy();
    }
    preview.rows = 0;
    preview.columns = 0;
}

// The decimal number at the start of a list's "Value"; a negative one
// wraps around like an unsigned extraction.
uint32_t LeadingCount(const String& text)
{
    const char* p = text.GetText();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + uint64_t(*p - '0');
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

// A link names a file inside the document's folder: a relative path
// without ".." segments, drive letters or an initial separator.
bool IsContainedLinkPath(const String& path)
{
    const char* text = path.GetText();
    if (text[0] == 0 || text[0] == '/' || text[0] == '\\' || path.FindChar(':') != String::kNone) {
        return false;
    }
    const char* segment = text;
    for (const char* p = text;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - segment == 2 && segment[0] == '.' && segment[1] == '.') {
                return false;
            }
            if (*p == 0) break;
            segment = p + 1;
        }
    }
    return true;
}

}  // namespace

struct XmlModeller::ReadContext {
    XmlTokenizer& tokenizer;
    KernelServices* kernel;
    ModuleRegistry& registry;
    LogStream& log;
    ObjectStack& stack;
    uint32_t logLevel;
    String documentFolder;
};

XmlModeller* XmlModeller::Create() { return new (std::nothrow) XmlModeller(); }

bool XmlModeller::SetKernel(KernelServices* kernel)
{
    xmlModellerKernel = kernel;
    return kernel != nullptr;
}

bool XmlModeller::AcceptsFile(const String& path)
{
    return path.EndsWith(".xml", false) || path.EndsWith(".ozx", false) || path.EndsWith(".mzx", false);
}

StringArray XmlModeller::Extensions() const
{
    StringArray extensions;
    for (const char* extension : {"ozx", "mzx", "xml"}) {
        extensions.Append(String(extension));
    }
    return extensions;
}

Object* XmlModeller::CreateObjectOfClass(ModuleRegistry& registry, uint32_t kind, const String& className)
{
    const int32_t index = registry.FindClass(className, kind);
    return index == -1 ? nullptr : registry.CreateObject(index);
}

void XmlModeller::UpdateProgress(const XmlTokenizer& tokenizer)
{
    const float share = tokenizer.GetProgress();
    progress = share < 1.0f ? share : 1.0f;
}

bool XmlModeller::Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack)
{
    if (preview != nullptr) {
        ClearPreview(*preview);
    }
    BeginLoad();
    // What a document carries comes from outside the program.
    const CommandTrustScope documentTrust(CommandTrust::Untrusted);
    const bool loaded = LoadDocument(path, target, stack);
    EndLoad();
    return loaded;
}

bool XmlModeller::LoadDocument(const String& path, ObjectRef& target, ObjectStack& stack)
{
    FILE* measure = OpenFile(path.GetText(), "rb");
    if (measure == nullptr) {
        return false;
    }
    uint64_t fileSize = 0;
    if (SeekFile(measure, 0, SeekEnd) == 0) {
        const int64_t end = TellFile(measure);
        fileSize = end > 0 ? uint64_t(end) : 0;
    }
    std::fclose(measure);

    XmlTokenizer tokenizer;
    if (IsZippedName(path)) {
        tokenizer.OpenZipEntry(path);
    } else {
        tokenizer.OpenFile(path);
    }
    tokenizer.SetFileSize(fileSize);
    KernelServices* kernel = KernelOfStack(stack, xmlModellerKernel);
    LogStream& log = LogOf(kernel);
    ModuleRegistry& registry = RegistryOf(kernel);

    bool found = false;
    while (!found && !tokenizer.AtEndOrFailed()) {
        tokenizer.ExpectToken("<");
        String word;
        tokenizer.ReadQuoted(word);
        if (word.StartsWith("!--")) {
            String scenePath;
            tokenizer.ReadQuoted(scenePath);
            SetSceneFolder(scenePath);
            tokenizer.SkipLine();
        } else if (word == "Root") {
            found = true;
        } else if (word == "Object") {
            tokenizer.ExpectToken("Identifier");
            tokenizer.ExpectToken("=");
            String identifier;
            tokenizer.ReadQuoted(identifier);
            found = true;
        } else if (!tokenizer.LineEnded()) {
            tokenizer.SkipLine();
        }
    }
    if (!found || tokenizer.AtEndOrFailed()) {
        log << "Error: Early end of file encountered.\n";
        return false;
    }

    String className, label, kindName;
    tokenizer.ExpectToken("Label");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(className);
    tokenizer.ExpectToken("Name");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(label);
    tokenizer.ExpectToken("Type");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(kindName);
    tokenizer.ExpectToken(">");
    if (tokenizer.Failed()) {
        // The text ends inside the root's start line.
        log << "Error: Early end of file encountered.\n";
        return false;
    }

    // The root: the target when it is of the stored kind and class (or a
    // static object of that kind), else a new object of the stored class.
    const uint32_t kind = registry.FindKindByName(kindName);
    const uint32_t targetKind = target ? uint32_t(target->GetKind()) : 0;
    if (kind != 0) {
        if (targetKind != 0 && targetKind != kind) {
            return false;
        }
        const bool keep = targetKind == kind && ((target->GetCountWord() & RefCounted::kHeapOwned) == 0 ||
                                                 target->GetClassName().EqualsCaseSensitive(className));
        if (!keep) {
            target.ResetNew(CreateObjectOfClass(registry, kind, className));
            if (!target) {
                return false;
            }
        }
    } else if (!target || !target->GetClassName().EqualsCaseSensitive(className)) {
        return false;
    }

    // Held for the length of the read, whatever the target slot does.
    const ObjectRef root = target;
    root->SetName(label);
    root->BeginUpdate();
    stack.Push(root.Get());
    ReadContext context{tokenizer, kernel, registry, log, stack, GetLogLevel(), FolderOfPath(path, true)};
    const bool read = ParseElement(context, *root, 0);
    stack.Pop();
    root->EndUpdate();
    if (read) {
        root->Simplify();
    }
    return read;
}

bool XmlModeller::ParseElement(ReadContext& context, Object& object, uint32_t depth)
{
    XmlTokenizer& tokenizer = context.tokenizer;
    if (depth > kMaxNestingDepth) {
        context.log << "Error: Objects are nested too deeply.\n";
        return false;
    }
    if (tokenizer.AtEnd()) {
        return true;
    }
    while (!tokenizer.Failed()) {
        tokenizer.ExpectToken("<");
        String word;
        tokenizer.ReadQuoted(word);
        if (word.StartsWith("!")) {
            if (!tokenizer.LineEnded()) {
                tokenizer.SkipLine();
            }
        } else if (word.StartsWith("/")) {
            // Any end line closes the element.
            if (word == "/") {
                tokenizer.ReadQuoted(word);
            }
            if (!word.EndsWith(">")) {
                tokenizer.ExpectToken(">");
            }
            return true;
        } else if (word == "Parameter") {
            if (!ReadParameter(context, object)) return false;
        } else if (word == "Object") {
            if (!ReadChildObject(context, object, depth)) return false;
        } else if (word == "Message") {
            ReadMessage(context, object);
        } else if (word == "Link") {
            if (!ReadLink(context, object, depth)) return false;
        }
        UpdateProgress(tokenizer);
        if (tokenizer.AtEnd()) {
            break;
        }
    }
    return true;
}

bool XmlModeller::ReadParameter(ReadContext& context, Object& object)
{
    XmlTokenizer& tokenizer = context.tokenizer;
    String name, type, value;
    tokenizer.ExpectToken("Name");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(name);
    if (tokenizer.ReadChar() == 'V') {
        type = String("String");
        tokenizer.ExpectToken("alue");
    } else {
        tokenizer.ExpectToken("ype");
        tokenizer.ExpectToken("=");
        tokenizer.ReadQuoted(type);
        tokenizer.ExpectToken("Value");
    }
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(value);
    const char closing = tokenizer.ReadChar();
    if (tokenizer.Failed()) {
        // The document ends inside the element: what precedes it stays.
        return true;
    }
    if (closing == '/') {
        tokenizer.ExpectToken(">");
        Variant parsed;
        if (ScriptInterpreter::ParseParameterLine(type, value, parsed)) {
            if (!object.SetParameterAtDirect(name, parsed, &context.stack) && context.logLevel > 3) {
                context.log << "Warning: Can not set parameter " << name.GetText() << " of object "
                            << object.GetName().GetText() << " with value " << value.GetText() << "\n";
            }
        } else if (context.logLevel > 3) {
            context.log << "Warning: Can not create parameter " << name.GetText() << " of object "
                        << object.GetName().GetText() << " with value " << value.GetText() << "\n";
        }
        return true;
    }
    return ReadListParameter(context, object, name, type, value);
}

bool XmlModeller::ReadListParameter(ReadContext& context, Object& object, const String& name, const String& type,
                                    const String& value)
{
    XmlTokenizer& tokenizer = context.tokenizer;
    const uint64_t count = LeadingCount(value);

    Point2DList points2D;
    Point3DList points3D;
    Point3DDoubleList points3DDouble;
    IndexList indices;
    Array<uint16_t> shorts;
    Array<float> reals;
    Array<Frame> frames;
    Variant list;
    bool kept = true;

    auto readItems = [&](auto& target, uint64_t items, uint32_t perItem, const char* element, const char* attribute,
                         auto readNumber) {
        using Element = std::remove_reference_t<decltype(target[0])>;
        const uint64_t elements = items * perItem;
        target.Reserve(uint32_t(elements < kInitialListRoom ? elements : kInitialListRoom));
        for (uint64_t i = 0; i < items && !tokenizer.AtEndOrFailed(); ++i) {
            tokenizer.ExpectToken("<");
            tokenizer.ExpectToken(element);
            tokenizer.ExpectToken(attribute);
            tokenizer.ExpectToken("=");
            tokenizer.ExpectToken("\"");
            Element values[3]{};
            for (uint32_t k = 0; k < perItem; ++k) values[k] = readNumber();
            tokenizer.ExpectToken("\"");
            tokenizer.ExpectToken("/");
            tokenizer.ExpectToken(">");
            for (uint32_t k = 0; k < perItem && kept; ++k) kept = target.Append(values[k]);
            UpdateProgress(tokenizer);
        }
    };

    if (type == "Point3D List") {
        if (object.GetParameterTypeAt(name, &context.stack) == Point3DDoubleListType) {
            readItems(points3DDouble, count, 1, "P", "xyz", [&] {
                Point3DDouble p;
                p.x = tokenizer.ReadDouble();
                p.y = tokenizer.ReadDouble();
                p.z = tokenizer.ReadDouble();
                return p;
            });
            list = Variant::FromList(&points3DDouble, Point3DDoubleListType, false);
        } else {
            readItems(points3D, count, 1, "P", "xyz", [&] {
                Point3D p;
                p.x = tokenizer.ReadFloat();
                p.y = tokenizer.ReadFloat();
                p.z = tokenizer.ReadFloat();
                return p;
            });
            list = Variant::FromList(&points3D, Point3DListType, false);
        }
    } else if (type == "Point2D List") {
        readItems(points2D, count, 1, "P", "xy", [&] {
            Point2D p;
            p.u = tokenizer.ReadFloat();
            p.v = tokenizer.ReadFloat();
            return p;
        });
        list = Variant::FromList(&points2D, Point2DListType, false);
    } else if (type == "Triangle Index List") {
        readItems(indices, count, 3, "F", "ijk", [&] { return tokenizer.ReadUnsigned(); });
        list = Variant::FromList(&indices, TriangleIndexListType, false);
    } else if (type == "Transform List") {
        readItems(frames, count, 1, "T", "r", [&] {
            Frame frame;
            float* rows[3][4] = {{&frame.axisX[0], &frame.axisY[0], &frame.axisZ[0], &frame.origin[0]},
                                 {&frame.axisX[1], &frame.axisY[1], &frame.axisZ[1], &frame.origin[1]},
                                 {&frame.axisX[2], &frame.axisY[2], &frame.axisZ[2], &frame.origin[2]}};
            for (auto& row : rows) {
                for (float* element : row) *element = tokenizer.ReadFloat();
            }
            frame.mode = IsOrthonormalFrame(frame) ? FrameMode::Orthonormal : FrameMode::General;
            return frame;
        });
        list = Variant::FromList(&frames, TransformListType, false);
    } else if (type == "Fixed 2-Byte List") {
        readItems(shorts, count, 1, "F", "x", [&] { return tokenizer.ReadUnsigned16(); });
        list = Variant::FromList(&shorts, Fixed2ByteListType, false);
    } else if (type == "Real List") {
        readItems(reals, count, 1, "R", "x", [&] { return tokenizer.ReadFloat(); });
        list = Variant::FromList(&reals, RealListType, false);
    } else if (type == "Index List") {
        readItems(indices, count, 1, "I", "i", [&] { return tokenizer.ReadUnsigned(); });
        list = Variant::FromList(&indices, IndexListType, false);
    } else {
        if (context.logLevel > 2) {
            context.log << "Warning: Unknown type \"" << type.GetText() << "\" of parameter \"" << name.GetText()
                        << "\"\n";
        }
        return false;
    }

    // A list that could not be held whole is dropped.
    if (kept && !object.SetParameterAtDirect(name, list, &context.stack) && context.logLevel > 3) {
        context.log << "Warning: Can not set parameter " << name.GetText() << " of object "
                    << object.GetName().GetText() << "\n";
    }
    tokenizer.ExpectToken("<");
    tokenizer.ExpectToken("/");
    tokenizer.ExpectToken("Parameter");
    tokenizer.ExpectToken(">");
    return true;
}

bool XmlModeller::ReadChildObject(ReadContext& context, Object& parent, uint32_t depth)
{
    XmlTokenizer& tokenizer = context.tokenizer;
    String identifier, className, label, kindName;
    tokenizer.ExpectToken("Identifier");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(identifier);
    tokenizer.ExpectToken("Label");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(className);
    tokenizer.ExpectToken("Name");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(label);
    tokenizer.ExpectToken("Type");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(kindName);
    tokenizer.ExpectToken(">");

    const uint32_t kind = context.registry.FindKindByName(kindName);
    ObjectRef child;
    if (kind != 0) {
        child.InitNew(CreateObjectOfClass(context.registry, kind, className));
    }
    const bool placeholder = !child;
    if (placeholder) {
        if (context.logLevel > 2) {
            context.log << "Warning: Unknown object \"" << className.GetText() << "\" of type \""
                        << kindName.GetText() << "\"\n";
        }
        child.InitNew(new (std::nothrow) Object());
        if (!child) return false;
    }
    child->SetName(label);
    child->BeginUpdate();
    // A real child is attached before its content is read.
    if (!placeholder) {
        parent.SetChildByName(identifier, child, AnyKind);
    }
    const bool read = ParseElement(context, *child, depth + 1);
    child->EndUpdate();
    if (!read) {
        return false;
    }
    if (!placeholder) {
        child->Simplify();
    }
    return true;
}

void XmlModeller::ReadMessage(ReadContext& context, Object& object)
{
    XmlTokenizer& tokenizer = context.tokenizer;
    String message;
    tokenizer.ExpectToken("Name");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(message);
    tokenizer.ExpectToken("/");
    tokenizer.ExpectToken(">");
    if (!object.MessageAt(message, nullptr) && context.logLevel > 1) {
        context.log << "Warning: Message \"" << message.GetText() << "\" failed.\n";
    }
}

bool XmlModeller::ReadLink(ReadContext& context, Object& parent, uint32_t depth)
{
    XmlTokenizer& tokenizer = context.tokenizer;
    String identifier, label, file;
    tokenizer.ExpectToken("Identifier");
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(identifier);
    const bool named = tokenizer.ReadChar() == 'N';
    if (named) {
        tokenizer.ExpectToken("ame");
        tokenizer.ExpectToken("=");
        tokenizer.ReadQuoted(label);
        tokenizer.ExpectToken("File");
    } else {
        tokenizer.ExpectToken("ile");
    }
    tokenizer.ExpectToken("=");
    tokenizer.ReadQuoted(file);
    const bool selfContained = tokenizer.ReadChar() == '/';
    if (selfContained) {
        tokenizer.ExpectToken(">");
    }
    if (tokenizer.Failed()) {
        return true;
    }

    // Only files inside the document's folder are followed, and links
    // nest to a bounded depth (a document may link itself).
    ObjectRef linked;
    auto* kernel = dynamic_cast<Kernel*>(context.kernel);
    if (kernel != nullptr && IsContainedLinkPath(file) && linkDepth < kMaxLinkDepth) {
        const String path = String::Concat(context.documentFolder, file);
        if (FileExists(path.GetText()) && !FolderExists(path.GetText())) {
            ++linkDepth;
            if (!kernel->LoadFile(path, linked, nullptr)) {
                linked.Release();
            }
            --linkDepth;
        }
    }
    const bool placeholder = !linked;
    if (placeholder) {
        if (context.logLevel > 1) {
            context.log << "Warning: Unable to link file \"" << file.GetText() << "\"\n";
        }
        if (selfContained) {
            return true;
        }
        linked.InitNew(new (std::nothrow) Object());
        if (!linked) return false;
    }
    if (named) {
        linked->SetName(label);
    }
    if (!placeholder) {
        ObjectRef* slot = parent.SetChildByName(identifier, linked, AnyKind);
        if (slot != nullptr && linked->GetKind() == KindScene) {
            // The linked scene's contents join the scene being built, when
            // the stack names one of the objects it holds.
            Variant sceneValue;
            if (context.stack.GetParameterAt(String("Scene"), sceneValue, nullptr)) {
                void* pointer = sceneValue.GetDataPointer();
                Object* holder = nullptr;
                for (uint32_t i = 0; i < context.stack.GetHeldCount(); ++i) {
                    Object* held = context.stack.GetHeld(i);
                    if (static_cast<void*>(held) == pointer) holder = held;
                }
                if (holder == nullptr && context.kernel != nullptr &&
                    static_cast<void*>(context.kernel->GetCurrentSceneSlot().Get()) == pointer) {
                    holder = context.kernel->GetCurrentSceneSlot().Get();
                }
                auto* scene = dynamic_cast<Scene*>(holder);
                auto* linkedScene = dynamic_cast<Scene*>(linked.Get());
                if (scene != nullptr && linkedScene != nullptr && scene != linkedScene) {
                    scene->AppendFrom(*linkedScene);
                }
            }
        }
    }
    if (!selfContained && !ParseElement(context, *linked, depth + 1)) {
        return false;
    }
    if (!placeholder) {
        linked->Simplify();
    }
    return true;
}

bool XmlModeller::ReadHeaderOnly(const String& path, String& className, String& label, int32_t& kind,
                                 RgbPixelBuffer* preview)
{
    if (preview != nullptr) {
        ClearPreview(*preview);
    }
    XmlTokenizer tokenizer;
    if (IsZippedName(path)) {
        tokenizer.OpenZipEntry(path);
    } else {
        tokenizer.OpenFile(path);
    }
    if (tokenizer.Failed()) {
        return false;
    }
    bool found = false;
    while (!found && !tokenizer.AtEndOrFailed()) {
        tokenizer.SkipWhitespace();
        tokenizer.Skip(1, -1);
        String word;
        tokenizer.ReadQuoted(word);
        if (word == "Root") {
            found = true;
        } else if (word == "Object") {
            tokenizer.SkipWhitespace();
            tokenizer.Skip(10, -1);
            tokenizer.SkipWhitespace();
            tokenizer.Skip(1, -1);
            String identifier;
            tokenizer.ReadQuoted(identifier);
            found = true;
        } else if (!tokenizer.LineEnded()) {
            tokenizer.SkipLine();
        }
    }
    if (!found || tokenizer.AtEndOrFailed()) {
        return false;
    }
    String kindName;
    const std::pair<uint32_t, String*> attributes[] = {{5, &className}, {4, &label}, {4, &kindName}};
    for (const auto& [length, out] : attributes) {
        tokenizer.SkipWhitespace();
        tokenizer.Skip(length, -1);
        tokenizer.SkipWhitespace();
        tokenizer.Skip(1, -1);
        tokenizer.ReadQuoted(*out);
    }
    tokenizer.SkipWhitespace();
    tokenizer.Skip(1, -1);
    tokenizer.SkipLineEnd();
    KernelServices* kernel = xmlModellerKernel;
    kind = int32_t(RegistryOf(kernel).FindKindByName(kindName));
    return true;
}

// Writing.

namespace {

// An attribute value between quotes. The format has no escapes: a value
// holding a double quote is written between single quotes, which the
// reader takes as well; one holding both kinds has its double quotes
// turned into single ones (true then, so the caller can warn).
bool WriteAttribute(FILE* file, const char* name, const String& value)
{
    const char* text = value.GetText();
    const bool hasDouble = std::strchr(text, '"') != nullptr;
    const bool hasSingle = std::strchr(text, '\'') != nullptr;
    const char quote = hasDouble && !hasSingle ? '\'' : '"';
    std::fprintf(file, " %s=%c", name, quote);
    for (const char* p = text; *p != 0; ++p) {
        std::fputc(*p == '"' && quote == '"' ? '\'' : *p, file);
    }
    std::fputc(quote, file);
    return hasDouble && hasSingle;
}

String KindNameOf(ModuleRegistry& registry, ObjectKind kind)
{
    String name;
    registry.GetKindName(name, uint32_t(kind));
    return name;
}

// A label as part of a file name: separators, drive colons and control
// characters become '_', so a mesh file never leaves its folder.
String FileNamePart(const String& label)
{
    String part(label);
    if (char* p = part.Data()) {
        for (; *p != 0; ++p) {
            if (*p == '/' || *p == '\\' || *p == ':' || static_cast<unsigned char>(*p) < 0x20) {
                *p = '_';
            }
        }
    }
    return part;
}

template <typename T>
const Array<T>* ListOf(const Variant& value)
{
    return static_cast<const Array<T>*>(value.GetDataPointer());
}

// The list element of a list parameter; false for list types that are
// not written.
bool WriteList(FILE* file, const String& name, const Variant& value, int32_t type, bool& quoteLost)
{
    const char* typeText = nullptr;
    uint32_t count = 0;
    switch (type) {
    case Point2DListType: typeText = "Point2D List"; break;
    case Point3DListType: typeText = "Point3D List"; break;
    case TriangleIndexListType: typeText = "Triangle Index List"; break;
    case TransformListType: typeText = "Transform List"; break;
    case Fixed2ByteListType: typeText = "Fixed 2-Byte List"; break;
    case RealListType: typeText = "Real List"; break;
    case IndexListType: typeText = "Index List"; break;
    default: return false;
    }
    // Every list record starts with the same header, whatever its element.
    if (const Array<uint8_t>* header = ListOf<uint8_t>(value)) {
        count = header->Count();
    }
    const uint32_t items = type == TriangleIndexListType ? count / 3 : count;
    std::fputs("<Parameter", file);
    quoteLost = WriteAttribute(file, "Name", name) || quoteLost;
    std::fprintf(file, " Type=\"%s\" Value=\"%u\">\n", typeText, items);
    for (uint32_t i = 0; i < items; ++i) {
        switch (type) {
        case Point2DListType: {
            const Point2D& p = (*ListOf<Point2D>(value))[i];
            std::fprintf(file, "<P xy=\"%g %g\"/>\n", double(p.u), double(p.v));
            break;
        }
        case Point3DListType: {
            const Point3D& p = (*ListOf<Point3D>(value))[i];
            std::fprintf(file, "<P xyz=\"%g %g %g\"/>\n", double(p.x), double(p.y), double(p.z));
            break;
        }
        case TriangleIndexListType: {
            const uint32_t* t = ListOf<uint32_t>(value)->Items() + 3 * size_t(i);
            std::fprintf(file, "<F ijk=\"%u %u %u\"/>\n", t[0], t[1], t[2]);
            break;
        }
        case TransformListType: {
            const Frame& f = (*ListOf<Frame>(value))[i];
            std::fputs("<T r=\"", file);
            for (int row = 0; row < 3; ++row) {
                std::fprintf(file, "%s%g %g %g %g", row == 0 ? "" : " ", double(f.axisX[row]), double(f.axisY[row]),
                             double(f.axisZ[row]), double(f.origin[row]));
            }
            std::fputs("\"/>\n", file);
            break;
        }
        case Fixed2ByteListType: std::fprintf(file, "<F x=\"%u\"/>\n", unsigned((*ListOf<uint16_t>(value))[i])); break;
        case RealListType: std::fprintf(file, "<R x=\"%g\"/>\n", double((*ListOf<float>(value))[i])); break;
        default: std::fprintf(file, "<I i=\"%u\"/>\n", (*ListOf<uint32_t>(value))[i]); break;
        }
    }
    std::fputs("</Parameter>\n", file);
    return true;
}

}  // namespace

bool XmlModeller::Save(const String& path, ObjectRef& object, RgbPixelBuffer*, ObjectStack& stack)
{
    KernelServices* kernel = KernelOfStack(stack, xmlModellerKernel);
    ModuleRegistry& registry = RegistryOf(kernel);

    const bool zipped = path.EndsWith(".ozx") || path.EndsWith(".mzx");
    const String stem = StripFileExtension(path);
    const String outputPath = zipped ? String::ConcatText(stem, "_tmp.xml") : path;

    MeshFolderInfo info;
    if (path.EndsWith(".bin.xml")) {
        const String folder = String::ConcatText(String(path.GetText(), path.Length() - 8), "_meshes");
        if (FolderExists(folder.GetText()) || CreateFolder(folder.GetText(), true)) {
            info.absoluteFolder = String::ConcatText(folder, "/");
            info.relativeFolder =
                String::ConcatText(String::ConcatTextFirst("./", FileNameOfPath(folder)), "/");
            info.meshCounter = 0;
        }
    }

    FILE* file = zipped ? CreateNewFile(outputPath.GetText()) : OpenFile(outputPath.GetText(), "w");
    if (file == nullptr) {
        return false;
    }
    Object& root = Object::ObjectInSlot(object);
    std::fprintf(file, "<!-- \"%s\" -->\n", path.GetText());
    std::fputs("<Root", file);
    WriteAttribute(file, "Label", root.GetClassName());
    WriteAttribute(file, "Name", root.GetLabelConst());
    WriteAttribute(file, "Type", KindNameOf(registry, root.GetKind()));
    std::fputs(">\n", file);
    bool result = WriteObject(file, root, info, stack, 0);
    std::fputs("</Root>\n", file);
    // A document that did not reach the disk whole is no success.
    if (std::ferror(file) != 0) {
        result = false;
    }
    if (std::fclose(file) != 0) {
        result = false;
    }

    if (zipped) {
        const String entryName = String::ConcatText(StripFileExtension(FileNameOfPath(path)), ".xml");
        DeleteFileAt(path.GetText());
        const char* files[] = {outputPath.GetText()};
        const char* names[] = {entryName.GetText()};
        if (ZipFilesToArchive(1, files, path.GetText(), names) != ZipDone) {
            result = false;
        }
        DeleteFileAt(outputPath.GetText());
    }
    return result;
}

bool XmlModeller::WriteObject(FILE* file, Object& object, MeshFolderInfo& info, ObjectStack& stack, uint32_t depth)
{
    KernelServices* kernel = KernelOfStack(stack, xmlModellerKernel);
    ModuleRegistry& registry = RegistryOf(kernel);
    LogStream& log = LogOf(kernel);
    if (depth > kMaxNestingDepth) {
        log << "Error: Objects are nested too deeply to be saved.\n";
        return false;
    }
    bool result = true;
    bool quoteLost = false;

    const ObjectRefArray children = object.GetChildren();
    for (uint32_t i = 0; i < children.Count(); ++i) {
        ObjectRef child = children[i];
        if (!child) {
            continue;
        }
        const String identifier = object.GetChildName(i);
        if (info.meshCounter != -1 && child->GetKind() == KindSurface) {
            const int32_t number = info.meshCounter++;
            String fileName(std::to_string(number).c_str());
            if (!child->GetLabelConst().IsEmpty()) {
                fileName = String::Concat(String::ConcatText(fileName, "."), FileNamePart(child->GetLabelConst()));
            }
            fileName = String::ConcatText(fileName, ".mesh.mireo");
            auto* saver = dynamic_cast<Kernel*>(kernel);
            if (saver != nullptr &&
                saver->SaveObjectFile(String::Concat(info.absoluteFolder, fileName), child, nullptr)) {
                std::fputs("<Link", file);
                quoteLost = WriteAttribute(file, "Identifier", identifier) || quoteLost;
                quoteLost = WriteAttribute(file, "Name", child->GetLabelConst()) || quoteLost;
                WriteAttribute(file, "File", String::Concat(info.relativeFolder, fileName));
                std::fputs("/>\n", file);
                continue;
            }
        }
        std::fputs("<Object", file);
        quoteLost = WriteAttribute(file, "Identifier", identifier) || quoteLost;
        WriteAttribute(file, "Label", child->GetClassName());
        quoteLost = WriteAttribute(file, "Name", child->GetLabelConst()) || quoteLost;
        WriteAttribute(file, "Type", KindNameOf(registry, child->GetKind()));
        std::fputs(">\n", file);
        result = WriteObject(file, *child, info, stack, depth + 1) && result;
        std::fputs("</Object>\n", file);
    }

    const StringArray names = object.GetParameterNames(&stack);
    for (const String& name : names) {
        Variant value;
        if (!object.GetParameter(name, value, &stack)) {
            continue;
        }
        if (value.GetKind() == VariantKind::DataPointer) {
            WriteList(file, name, value, object.GetParameterType(name, &stack), quoteLost);
            continue;
        }
        String type, text;
        if (!value.ToText(type, text)) {
            if (GetLogLevel() > 2) {
                log << "Warning: Could not serialize parameter " << name.GetText() << " of object "
                    << object.GetName().GetText() << "\n";
            }
            continue;
        }
        std::fputs("<Parameter", file);
        quoteLost = WriteAttribute(file, "Name", name) || quoteLost;
        WriteAttribute(file, "Type", type);
        quoteLost = WriteAttribute(file, "Value", text) || quoteLost;
        std::fputs("/>\n", file);
    }
    if (quoteLost && GetLogLevel() > 2) {
        log << "Warning: Values of object " << object.GetName().GetText()
            << " hold both kinds of quotes; their double quotes are saved as single ones.\n";
    }
    return result;
}

}  // namespace mireo
