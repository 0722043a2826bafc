// "Mireo Render Modeller": the reader and writer of binary object files.

#include "core/runtime/RenderModeller.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/foundation/FileSystem.h"
#include "core/object/ListParameterType.h"
#include "core/object/Matrix.h"
#include "core/object/MeshLists.h"
#include "core/object/Point3DDouble.h"
#include "core/object/SpectralCurve.h"
#include "core/object/Variant.h"
#include "core/runtime/BinarySceneFormat.h"
#include "core/runtime/KernelServicesAccess.h"

namespace mireo {

namespace {

KernelServices* modellerKernel = nullptr;

// Log levels from which warnings are written.
constexpr uint32_t kUnknownWarningLevel = 3;
constexpr uint32_t kRefusalWarningLevel = 4;

// The fields every own array starts with, whatever its element type.
struct ListHeader {
    uint32_t capacityWord;
    const void* items;
    uint32_t count;
};
static_assert(sizeof(ListHeader) == sizeof(Array<float>), "own arrays share one layout");
static_assert(sizeof(Frame) == kSceneFrameBytes, "a frame is stored as it lies in memory");

// Bytes of a model preview's block before its pixels: rows, then columns.
constexpr uint32_t kModelPreviewHeader = 8;

// The parameter type a list value code is read as.
int32_t ListTypeOfCode(uint32_t code)
{
    switch (code) {
    case SceneValuePoint2DList: return Point2DListType;
    case SceneValuePoint3DList: return Point3DListType;
    case SceneValueTriangleIndexList: return TriangleIndexListType;
    case SceneValueTransformList: return TransformListType;
    case SceneValueFixed2ByteList: return Fixed2ByteListType;
    case SceneValueRealList: return RealListType;
    case SceneValueIndexList: return IndexListType;
    case SceneValuePoint3DDoubleList: return Point3DDoubleListType;
    default: return 0;
    }
}

// The code a list or picture value is written with, by its parameter type.
uint32_t CodeOfListType(int32_t type)
{
    switch (type) {
    case Point2DListType: return SceneValuePoint2DList;
    case Point3DListType: return SceneValuePoint3DList;
    case TriangleIndexListType: return SceneValueTriangleIndexList;
    case TransformListType: return SceneValueTransformList;
    case MaterialPreviewType:
    case ModelPreviewType: return SceneValuePreviewImage;
    case Fixed2ByteListType: return SceneValueFixed2ByteList;
    case Point3DDoubleListType: return SceneValuePoint3DDoubleList;
    case RealListType: return SceneValueRealList;
    case IndexListType: return SceneValueIndexList;
    default: return SceneValueNone;
    }
}

// The start of the warning written when an object refuses a value.
const char* RefusalText(uint32_t code)
{
    switch (code) {
    case SceneValuePoint2DList: return "Warning: Can not set point 2d list ";
    case SceneValuePoint3DList:
    case SceneValuePoint3DDoubleList: return "Warning: Can not set point 3d list ";
    case SceneValueTriangleIndexList: return "Warning: Can not set triangle index list ";
    case SceneValueTransformList: return "Warning: Can not set transform list ";
    case SceneValuePreviewImage: return "Warning: Can not set preview image ";
    case SceneValueFixed2ByteList: return "Warning: Can not set fixed 2-byte list ";
    case SceneValueRealList: return "Warning: Can not set real list ";
    case SceneValueIndexList: return "Warning: Can not set index list ";
    default: return "Warning: Can not set parameter ";
    }
}

// Reads a count and that many elements stored as they lie in memory.
template <typename T>
bool ReadList(BinarySceneReader& reader, Array<T>& list, const char* what)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count) || !reader.HasElements(count, sizeof(T), what)) {
        return false;
    }
    list.Destroy();
    if (count == 0) {
        return true;
    }
    if (!list.Reserve(count)) {
        return reader.Fail("list too long to hold");
    }
    list.SetCount(count);
    return reader.ReadBlock(list.Items(), uint64_t(count) * sizeof(T));
}

// The value of one parameter record while it is handed to the object: a
// Variant and the list or picture it may point at.
struct ReadValue {
    Variant value;
    Point2DList points2D;
    Point3DList points3D;
    Point3DDoubleList points3DDouble;
    Array<uint32_t> indices;
    Array<uint16_t> shorts;
    Array<float> reals;
    Array<Frame> frames;
    RgbPixelBuffer image;
};

// Reads the value the code prescribes; false when the file is damaged.
// Codes without a value leave the Variant empty.
bool ReadValueOfCode(BinarySceneReader& reader, uint32_t code, ReadValue& read)
{
    switch (code) {
    case SceneValueBoolean: {
        uint8_t byte = 0;
        if (!reader.ReadByte(byte)) return false;
        read.value = Variant::FromBoolean(byte != 0);
        return true;
    }
    case SceneValueInteger: {
        int32_t number = 0;
        if (!reader.ReadI32(number)) return false;
        read.value = Variant::FromInteger(number);
        return true;
    }
    case SceneValueReal: {
        float number = 0.0f;
        if (!reader.ReadF32(number)) return false;
        read.value = Variant::FromReal(number);
        return true;
    }
    case SceneValueString:
    case SceneValueFile: {
        String text;
        if (!reader.ReadString(text)) return false;
        read.value = Variant::FromString(text);
        return true;
    }
    case SceneValueMatrix: {
        uint32_t rows = 0;
        uint32_t columns = 0;
        if (!reader.ReadU32(rows) || !reader.ReadU32(columns)) return false;
        const uint64_t count = uint64_t(rows) * columns;
        if (!reader.HasElements(count, sizeof(float), "matrix")) return false;
        if (count > Array<float>::kMaxCapacity) return reader.Fail("matrix too large to hold");
        Matrix matrix(rows, columns);
        for (uint32_t r = 0; r < matrix.GetRows(); ++r) {
            for (uint32_t c = 0; c < matrix.GetColumns(); ++c) {
                if (!reader.ReadF32(matrix.At(r, c))) return false;
            }
        }
        read.value = Variant::FromMatrix(matrix);
        return true;
    }
    case SceneValueTransform: {
        Frame frame;
        if (!reader.ReadFrame(frame)) return false;
        read.value = Variant::FromTransform(frame);
        return true;
    }
    case SceneValueRgb: {
        float rgb[3] = {};
        for (float& component : rgb) {
            if (!reader.ReadF32(component)) return false;
        }
        read.value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    case SceneValueSpectrum: {
        float first = 0.0f;
        float last = 0.0f;
        if (!reader.ReadF32(first) || !reader.ReadF32(last) || !ReadList(reader, read.reals, "spectrum")) {
            return false;
        }
        SpectralCurve curve(first, last);
        if (read.reals.Count() != 0 && !curve.SetSamples(read.reals.Items(), read.reals.Count())) {
            return reader.Fail("spectrum too large to hold");
        }
        curve.UpdateLuminance();
        read.value = Variant::FromSpectrum(curve);
        return true;
    }
    case SceneValuePoint2DList:
        if (!ReadList(reader, read.points2D, "point list")) return false;
        read.value = Variant::FromList(&read.points2D, Point2DListType, false);
        return true;
    case SceneValuePoint3DList:
        if (!ReadList(reader, read.points3D, "point list")) return false;
        read.value = Variant::FromList(&read.points3D, Point3DListType, false);
        return true;
    case SceneValuePoint3DDoubleList:
        if (!ReadList(reader, read.points3DDouble, "point list")) return false;
        read.value = Variant::FromList(&read.points3DDouble, Point3DDoubleListType, false);
        return true;
    case SceneValueTriangleIndexList:
    case SceneValueIndexList:
        if (!ReadList(reader, read.indices, "index list")) return false;
        read.value = Variant::FromList(&read.indices, uint32_t(ListTypeOfCode(code)), false);
        return true;
    case SceneValueFixed2ByteList:
        if (!ReadList(reader, read.shorts, "2-byte list")) return false;
        read.value = Variant::FromList(&read.shorts, Fixed2ByteListType, false);
        return true;
    case SceneValueRealList:
        if (!ReadList(reader, read.reals, "real list")) return false;
        read.value = Variant::FromList(&read.reals, RealListType, false);
        return true;
    case SceneValueTransformList: {
        uint32_t count = 0;
        if (!reader.ReadU32(count) || !reader.HasElements(count, kSceneFrameBytes, "transform list")) return false;
        if (count != 0 && !read.frames.Reserve(count)) return reader.Fail("list too long to hold");
        read.frames.SetCount(count);
        for (Frame& frame : read.frames) {
            if (!reader.ReadFrame(frame)) return false;
        }
        read.value = Variant::FromList(&read.frames, TransformListType, false);
        return true;
    }
    case SceneValuePreviewImage: {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!reader.ReadU32(width) || !reader.ReadU32(height)) return false;
        const uint64_t pixels = uint64_t(width) * height;
        if (!reader.HasElements(pixels, kScenePixelBytes, "preview image")) return false;
        if (pixels != 0) {
            if (pixels > Array<Rgb8Pixel>::kMaxCapacity || !read.image.pixels.Reserve(uint32_t(pixels))) {
                return reader.Fail("preview image too large to hold");
            }
            read.image.pixels.SetCount(uint32_t(pixels));
            if (!reader.ReadBlock(read.image.pixels.Items(), pixels * kScenePixelBytes)) return false;
        }
        read.image.rows = height;
        read.image.columns = width;
        read.value = Variant::FromDataPointer(&read.image, true);
        return true;
    }
    default: return true;
    }
}

// Hands a Point3D list over in the precision of the parameter's own type.
void MatchPointPrecision(ReadValue& read, uint32_t code, int32_t parameterType)
{
    if (code == SceneValuePoint3DList && parameterType == Point3DDoubleListType) {
        read.points3DDouble.Destroy();
        const uint32_t count = read.points3D.Count();
        if (count != 0 && read.points3DDouble.Reserve(count)) {
            read.points3DDouble.SetCount(count);
            for (uint32_t i = 0; i < count; ++i) {
                const Point3D& p = read.points3D[i];
                read.points3DDouble[i] = {double(p.x), double(p.y), double(p.z)};
            }
        }
        read.value = Variant::FromList(&read.points3DDouble, Point3DDoubleListType, false);
    } else if (code == SceneValuePoint3DDoubleList && parameterType == Point3DListType) {
        read.points3D.Destroy();
        const uint32_t count = read.points3DDouble.Count();
        if (count != 0 && read.points3D.Reserve(count)) {
            read.points3D.SetCount(count);
            for (uint32_t i = 0; i < count; ++i) {
                const Point3DDouble& p = read.points3DDouble[i];
                read.points3D[i] = {float(p.x), float(p.y), float(p.z)};
            }
        }
        read.value = Variant::FromList(&read.points3D, Point3DListType, false);
    }
}

// Opened for the length of one operation; closed on every way out.
class OpenedFile {
public:
    OpenedFile(FILE* file) : file_(file) {}
    ~OpenedFile() { Close(); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    FILE* Get() const { return file_; }
    // False when the buffered data could not be written.
    bool Close()
    {
        const bool closed = file_ == nullptr || std::fclose(file_) == 0;
        file_ = nullptr;
        return closed;
    }

private:
    FILE* file_;
};

String KindNameOf(ModuleRegistry& registry, const Object& object)
{
    String name;
    registry.GetKindName(name, uint32_t(object.GetKind()));
    return name;
}

// A free name beside the file for writing it before it replaces the file.
String TemporaryPathFor(const String& path)
{
    for (uint32_t n = 0; n < 1000; ++n) {
        String candidate = path;
        candidate.AppendText(".part").AppendUnsigned(n);
        if (!FileExists(candidate.GetText()) && !IsSymbolicLink(candidate.GetText())) {
            return candidate;
        }
    }
    return String();
}

}  // namespace

struct RenderModeller::ReadContext {
    BinarySceneReader& reader;
    ModuleRegistry& registry;
    LogStream& log;
    ObjectStack& stack;
    const String& path;
    uint32_t logLevel;
};

struct RenderModeller::WriteContext {
    BinarySceneWriter& writer;
    ModuleRegistry& registry;
    LogStream& log;
    ObjectStack& stack;
    const String& path;
};

RenderModeller* RenderModeller::Create()
{
    return new (std::nothrow) RenderModeller();
}

bool RenderModeller::SetKernel(KernelServices* kernel)
{
    modellerKernel = kernel;
    return kernel != nullptr;
}

bool RenderModeller::AcceptsFile(const String& path)
{
    if (!path.EndsWith(".mireo", false)) {
        return false;
    }
    for (const char* excluded : {".mesh.mireo", ".lib.mireo", ".ipt.mireo"}) {
        if (path.EndsWith(excluded, false)) {
            return false;
        }
    }
    return true;
}

StringArray RenderModeller::Extensions() const
{
    StringArray extensions;
    extensions.Append(String("scn.mireo"));
    return extensions;
}

bool RenderModeller::ReadHeaderOnly(const String& path, String& className, String& label, int32_t& kind,
                                    RgbPixelBuffer* preview)
{
    OpenedFile file(OpenFile(path.GetText(), "rb"));
    if (file.Get() == nullptr) {
        return false;
    }
    BinarySceneReader reader(file.Get());
    SceneFileHeader header;
    if (!ReadSceneFileHeader(reader, header, preview)) {
        return false;
    }
    className = header.className;
    label = header.label;
    kind = int32_t(RegistryOf(modellerKernel).FindKindByName(header.kindName));
    return true;
}

bool RenderModeller::Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack)
{
    BeginLoad();
    const bool loaded = LoadFile(path, target, preview, stack);
    EndLoad();
    return loaded;
}

bool RenderModeller::LoadFile(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack)
{
    OpenedFile file(OpenFile(path.GetText(), "rb"));
    if (file.Get() == nullptr) {
        return false;
    }
    KernelServices* kernel = KernelOfStack(stack, modellerKernel);
    ModuleRegistry& registry = RegistryOf(kernel);
    LogStream& log = LogOf(kernel);
    BinarySceneReader reader(file.Get());
    SceneFileHeader header;
    if (!ReadSceneFileHeader(reader, header, preview)) {
        log << "Error: Wrong version of preview data.\n";
        return false;
    }
    if (!header.savedPath.IsEmpty()) {
        SetSceneFolder(header.savedPath);
    }

    // The root: the target when it is of the stored kind and class (or a
    // static object of that kind), else a new object of the stored class.
    const uint32_t kind = registry.FindKindByName(header.kindName);
    const uint32_t targetKind = target ? uint32_t(target->GetKind()) : 0;
    if (kind != 0) {
        if (targetKind != 0 && targetKind != kind) {
            return false;
        }
        const bool keep = targetKind == kind && ((target->GetCountWord() & RefCounted::kHeapOwned) == 0 ||
                                                 target->GetClassName().EqualsCaseSensitive(header.className));
        if (!keep) {
            target.ResetNew(CreateObject(registry, kind, header.className));
            if (!target) {
                return false;
            }
        }
    } else if (!target || !target->GetClassName().EqualsCaseSensitive(header.className)) {
        return false;
    }

    // Held for the length of the read, whatever the target slot does.
    const ObjectRef root = target;
    root->SetName(header.label);
    root->BeginUpdate();
    stack.Push(root.Get());
    ReadContext context{reader, registry, log, stack, path, GetLogLevel()};
    const bool read = ReadBody(context, *root, 0);
    stack.Pop();
    root->EndUpdate();
    if (!read) {
        log << "Error: Damaged scene file " << path.GetText() << ": " << reader.Failure().GetText() << ".\n";
        return false;
    }
    root->Simplify();
    return true;
}

bool RenderModeller::ReadBody(ReadContext& context, Object& object, uint32_t depth)
{
    BinarySceneReader& reader = context.reader;
    while (!reader.AtEnd()) {
        uint32_t tag = 0;
        if (!reader.ReadU32(tag)) {
            return false;
        }
        if (tag == SceneTagEndOfChild) {
            return true;
        }
        if (tag == SceneTagParameter) {
            if (!ReadParameter(context, object)) {
                return false;
            }
        } else if (tag == SceneTagChild) {
            if (!ReadChild(context, object, depth)) {
                return false;
            }
        }
        if (reader.Size() != 0) {
            progress = float(double(reader.Position()) / double(reader.Size()));
        }
    }
    return true;
}

bool RenderModeller::ReadChild(ReadContext& context, Object& parent, uint32_t depth)
{
    BinarySceneReader& reader = context.reader;
    String identifier;
    String className;
    String label;
    String kindName;
    if (!reader.ReadString(identifier) || !reader.ReadString(className) || !reader.ReadString(label) ||
        !reader.ReadString(kindName)) {
        return false;
    }
    if (depth + 1 >= kMaxNestingDepth) {
        return reader.Fail("objects nested too deeply");
    }
    const uint32_t kind = context.registry.FindKindByName(kindName);
    ObjectRef child;
    if (kind != 0) {
        child.InitNew(CreateObject(context.registry, kind, className));
    }
    // What cannot be made is read into a placeholder that is never attached.
    const bool placeholder = !child;
    if (placeholder) {
        if (context.logLevel >= kUnknownWarningLevel) {
            context.log << "Warning: Unknown object \"" << className.GetText() << "\" of type \""
                        << kindName.GetText() << "\"\n";
        }
        child.InitNew(new (std::nothrow) Object());
        if (!child) {
            if (context.logLevel >= kUnknownWarningLevel) {
                context.log << "Warning: Failed to create object \"" << className.GetText() << "\" of type \""
                            << kindName.GetText() << "\"\n";
            }
            return reader.Fail("out of memory");
        }
    }
    child->SetName(label);
    child->BeginUpdate();
    // Attached before its own records, which may look for their parent.
    if (!placeholder) {
        parent.SetChildByName(identifier, child, child->GetKind());
    }
    const bool read = ReadBody(context, *child, depth + 1);
    child->EndUpdate();
    if (!read) {
        return false;
    }
    if (!placeholder) {
        child->Simplify();
    }
    return true;
}

bool RenderModeller::ReadParameter(ReadContext& context, Object& object)
{
    BinarySceneReader& reader = context.reader;
    String name;
    uint32_t code = 0;
    if (!reader.ReadString(name) || !reader.ReadU32(code)) {
        return false;
    }
    ReadValue read;
    if (!ReadValueOfCode(reader, code, read)) {
        return false;
    }
    if (read.value.IsEmpty()) {
        if (context.logLevel >= kUnknownWarningLevel) {
            context.log << "Warning: Unknown parameter " << name.GetText() << " of object "
                        << object.GetName().GetText() << "\n";
        }
        return true;
    }
    if (code == SceneValuePoint3DList || code == SceneValuePoint3DDoubleList) {
        MatchPointPrecision(read, code, object.GetParameterType(name, &context.stack));
    }
    if (!object.SetParameter(name, read.value, &context.stack) && context.logLevel >= kRefusalWarningLevel) {
        context.log << RefusalText(code) << name.GetText() << " of object " << object.GetName().GetText() << "\n";
    }
    return true;
}

Object* RenderModeller::CreateObject(ModuleRegistry& registry, uint32_t kind, const String& className)
{
    const int32_t index = registry.FindClass(className, kind);
    return index == -1 ? nullptr : registry.CreateObject(index);
}

bool RenderModeller::Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack)
{
    KernelServices* kernel = KernelOfStack(stack, modellerKernel);
    ModuleRegistry& registry = RegistryOf(kernel);
    LogStream& log = LogOf(kernel);
    const String temporary = TemporaryPathFor(path);
    if (temporary.IsEmpty()) {
        return false;
    }
    OpenedFile file(CreateNewFile(temporary.GetText()));
    if (file.Get() == nullptr) {
        return false;
    }
    // Held for the length of the write.
    const ObjectRef held = object;
    Object& root = Object::ObjectInSlot(held);
    BinarySceneWriter writer(file.Get());
    WriteSceneFileHeader(writer, path, preview, root.GetClassName(), root.GetLabelConst(), KindNameOf(registry, root));
    WriteContext context{writer, registry, log, stack, path};
    const bool written = WriteObject(context, root, 0);
    const bool closed = file.Close();
    if (!written || writer.Failed() || !closed || !MoveFileReplacing(temporary.GetText(), path.GetText())) {
        DeleteFileAt(temporary.GetText());
        if (written) {
            log << "Error: Can not write the file " << path.GetText() << "\n";
        }
        return false;
    }
    return true;
}

bool RenderModeller::WriteObject(WriteContext& context, Object& object, uint32_t depth)
{
    if (depth >= kMaxNestingDepth) {
        context.log << "Error: Objects nested too deeply to be saved in " << context.path.GetText() << "\n";
        return false;
    }
    BinarySceneWriter& writer = context.writer;
    const ObjectRefArray children = object.GetChildren();
    for (uint32_t i = 0; i < children.Count(); ++i) {
        if (!children[i]) {
            continue;
        }
        Object& child = *children[i];
        writer.WriteU32(SceneTagChild);
        writer.WriteString(object.GetChildName(i));
        writer.WriteString(child.GetClassName());
        writer.WriteString(child.GetLabelConst());
        writer.WriteString(KindNameOf(context.registry, child));
        if (!WriteObject(context, child, depth + 1)) {
            return false;
        }
        writer.WriteU32(SceneTagEndOfChild);
    }
    for (const String& name : object.GetParameterNames(&context.stack)) {
        Variant value;
        if (!object.GetParameter(name, value, &context.stack)) {
            continue;
        }
        writer.WriteU32(SceneTagParameter);
        writer.WriteString(name);
        if (value.GetKind() == VariantKind::DataPointer) {
            WriteListValue(writer, value, object.GetParameterType(name, &context.stack));
        } else {
            WriteValue(writer, value);
        }
    }
    return true;
}

void RenderModeller::WriteListValue(BinarySceneWriter& writer, const Variant& value, int32_t parameterType)
{
    const uint32_t code = CodeOfListType(parameterType);
    writer.WriteU32(code);
    const void* target = value.GetDataPointer();
    if (code == SceneValueNone) {
        return;
    }
    if (code == SceneValuePreviewImage) {
        uint32_t rows = 0;
        uint32_t columns = 0;
        const uint8_t* pixels = nullptr;
        uint32_t stride = 0;
        if (parameterType == MaterialPreviewType && target != nullptr) {
            const auto& image = *static_cast<const RgbPixelBuffer*>(target);
            if (image.HasPixels()) {
                rows = image.rows;
                columns = image.columns;
                pixels = reinterpret_cast<const uint8_t*>(image.pixels.Items());
                stride = image.Stride();
            }
        } else if (target != nullptr) {
            const uint8_t* block = *static_cast<const uint8_t* const*>(target);
            if (block != nullptr) {
                uint32_t size[2];
                std::memcpy(size, block, sizeof size);
                rows = size[0];
                columns = size[1];
                pixels = block + kModelPreviewHeader;
                stride = columns;
            }
        }
        writer.WriteU32(columns);
        writer.WriteU32(rows);
        for (uint32_t row = 0; row < rows; ++row) {
            writer.WriteBlock(pixels + uint64_t(row) * stride * kScenePixelBytes, uint64_t(columns) * kScenePixelBytes);
        }
        return;
    }
    ListHeader list{};
    if (target != nullptr) {
        std::memcpy(&list, target, sizeof list);
    }
    const uint32_t count = list.items != nullptr ? list.count : 0;
    writer.WriteU32(count);
    if (code == SceneValueTransformList) {
        const auto* frames = static_cast<const Frame*>(list.items);
        for (uint32_t i = 0; i < count; ++i) {
            writer.WriteFrame(frames[i]);
        }
        return;
    }
    uint64_t elementSize = sizeof(uint32_t);
    switch (code) {
    case SceneValuePoint2DList: elementSize = sizeof(Point2D); break;
    case SceneValuePoint3DList: elementSize = sizeof(Point3D); break;
    case SceneValuePoint3DDoubleList: elementSize = sizeof(Point3DDouble); break;
    case SceneValueFixed2ByteList: elementSize = sizeof(uint16_t); break;
    default: break;
    }
    writer.WriteBlock(list.items, count * elementSize);
}

void RenderModeller::WriteValue(BinarySceneWriter& writer, const Variant& value)
{
    switch (value.GetKind()) {
    case VariantKind::Boolean: {
        bool on = false;
        value.GetBoolean(on);
        writer.WriteU32(SceneValueBoolean);
        writer.WriteByte(on ? 1 : 0);
        break;
    }
    case VariantKind::Integer: {
        int32_t number = 0;
        value.GetInteger(number);
        writer.WriteU32(SceneValueInteger);
        writer.WriteI32(number);
        break;
    }
    case VariantKind::Real: {
        float number = 0.0f;
        value.GetReal(number);
        writer.WriteU32(SceneValueReal);
        writer.WriteF32(number);
        break;
    }
    case VariantKind::String:
        writer.WriteU32(SceneValueString);
        writer.WriteString(value.GetString());
        break;
    case VariantKind::File:
        writer.WriteU32(SceneValueFile);
        writer.WriteString(value.GetFileName());
        break;
    case VariantKind::Matrix: {
        const Matrix& matrix = value.GetMatrix();
        const uint32_t readable = matrix.GetReadableRows();
        writer.WriteU32(SceneValueMatrix);
        writer.WriteU32(matrix.GetRows());
        writer.WriteU32(matrix.GetColumns());
        for (uint32_t r = 0; r < matrix.GetRows(); ++r) {
            for (uint32_t c = 0; c < matrix.GetColumns(); ++c) {
                writer.WriteF32(r < readable ? matrix.At(r, c) : 0.0f);
            }
        }
        break;
    }
    case VariantKind::Transform:
        writer.WriteU32(SceneValueTransform);
        writer.WriteFrame(value.GetTransform());
        break;
    case VariantKind::Rgb: {
        const RgbColor rgb = value.GetRgb();
        writer.WriteU32(SceneValueRgb);
        writer.WriteF32(rgb.red);
        writer.WriteF32(rgb.green);
        writer.WriteF32(rgb.blue);
        break;
    }
    case VariantKind::Spectrum: {
        const SpectralCurve& curve = value.GetSpectrum();
        writer.WriteU32(SceneValueSpectrum);
        writer.WriteF32(curve.MinWavelength());
        writer.WriteF32(curve.MaxWavelength());
        const uint32_t count = curve.Samples() != nullptr ? curve.SampleCount() : 0;
        writer.WriteU32(count);
        for (uint32_t i = 0; i < count; ++i) {
            writer.WriteF32(curve.Samples()[i]);
        }
        break;
    }
    default: writer.WriteU32(SceneValueNone); break;
    }
}

}  // namespace mireo
