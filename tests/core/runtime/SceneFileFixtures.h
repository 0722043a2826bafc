#pragma once
// Helpers of the binary object file tests: a node object that keeps every
// kind of value the format carries, a kernel stand-in with a registry and a
// capturing log, and a builder of file bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/Frame.h"
#include "core/object/MeshLists.h"
#include "core/object/Point3DDouble.h"
#include "core/object/Object.h"
#include "core/object/PixelImage.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"

namespace mireo {
namespace scene_file_test {

class CapturingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text != nullptr ? text : "";
        return *this;
    }
    LogStream& WriteUnsigned(uint32_t value) override
    {
        lines += std::to_string(value);
        return *this;
    }
    LogStream& WriteInteger(int32_t value) override
    {
        lines += std::to_string(value);
        return *this;
    }
    std::string lines;
};

// The list parameters of a node and their parameter types.
struct ListName {
    const char* name;
    int32_t type;
};
inline constexpr ListName kListNames[] = {
    {"Points2D", 2000}, {"Points3D", 2001}, {"Triangles", 2002}, {"Transforms", 2003}, {"Picture", 2004},
    {"Thumbnail", 2005}, {"Shorts", 2006}, {"Doubles", 2008}, {"Reals", 2010}, {"Indices", 2011},
};

// An object of any kind and class: children under "./Nodes/<label>", every
// scalar value stored as given, the lists of kListNames, and a journal of
// what was attached and set, in order. Names beginning "Refused" are refused.
class Node : public Object {
public:
    Node(ObjectKind kind, const char* className) : kind_(kind), className_(className) {}
    ~Node() override { std::free(thumbnail); }

    ObjectKind GetKind() const override { return kind_; }
    String GetClassName() const override { return String(className_.c_str()); }

    uint32_t GetChildCount() const override { return children.Count(); }
    uint32_t GetAllChildCount() const override { return children.Count(); }
    ObjectRef* GetChildSlot(uint32_t index) override { return index < children.Count() ? &children[index] : nullptr; }
    String GetChildName(uint32_t index) const override
    {
        return String::ConcatTextFirst("./Nodes/", Object::ObjectInSlot(children[index]).GetLabelConst());
    }
    ObjectRef* SetChildByName(const String& name, const ObjectRef& reference, ObjectKind) override
    {
        if (!name.StartsWith("./Nodes/") || !reference) {
            return nullptr;
        }
        journal.push_back("child " + std::string(reference->GetLabelConst().GetText()));
        children.Append(reference);
        return &children[children.Count() - 1];
    }

    StringArray GetParameterNames(ObjectStack*) override
    {
        StringArray names;
        for (const std::string& name : order) {
            names.Append(String(name.c_str()));
        }
        return names;
    }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (const int32_t type = ListType(name)) {
            value = Variant::FromList(ListFor(type), uint32_t(type), true);
            if (type == 2004 || type == 2005) {
                value = Variant::FromDataPointer(type == 2004 ? static_cast<void*>(&picture) : &thumbnail, true);
            }
            return true;
        }
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == name.GetText()) {
                value = scalars[i];
                return true;
            }
        }
        return false;
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        journal.push_back("set " + std::string(name.GetText()));
        if (name.StartsWith("Refused")) {
            return false;
        }
        const int32_t type = ListType(name);
        if (type != 0 && (value.GetTypeCode() != 7 || value.GetDataPointer() == nullptr)) {
            return false;
        }
        Remember(name.GetText(), Variant());
        if (type != 0 && value.GetDataPointer() == ListFor(type)) {
            return true;  // its own list handed back
        }
        switch (type) {
        case 0: scalars[Position(name.GetText())] = value; break;
        case 2004: SetPicture(*static_cast<const RgbPixelBuffer*>(value.GetDataPointer())); break;
        case 2005: SetThumbnail(*static_cast<const RgbPixelBuffer*>(value.GetDataPointer())); break;
        case 2003: frames = *static_cast<const Array<Frame>*>(value.GetDataPointer()); break;
        default: CopyList(type, value.GetDataPointer()); break;
        }
        return true;
    }
    int32_t GetParameterType(const String& name, ObjectStack* stack) override
    {
        const int32_t type = ListType(name);
        return type != 0 ? type : Object::GetParameterType(name, stack);
    }

    // Sets a value as a file would.
    void Put(const char* name, const Variant& value) { SetParameter(String(name), value, nullptr); }
    void SetPicture(const RgbPixelBuffer& image)
    {
        picture.pixels.Destroy();
        picture.pixels.Reserve(image.rows * image.columns);
        picture.pixels.SetCount(image.rows * image.columns);
        for (uint32_t r = 0; r < image.rows; ++r) {
            for (uint32_t c = 0; c < image.columns; ++c) {
                picture.pixels[r * image.columns + c] = image.At(r, c);
            }
        }
        picture.rows = image.rows;
        picture.columns = image.columns;
    }
    void SetThumbnail(const RgbPixelBuffer& image)
    {
        std::free(thumbnail);
        const size_t pixels = size_t(image.rows) * image.columns;
        thumbnail = static_cast<uint8_t*>(std::calloc(1, 8 + pixels * 3));
        const uint32_t size[2] = {image.rows, image.columns};
        std::memcpy(thumbnail, size, sizeof size);
        for (uint32_t r = 0; r < image.rows; ++r) {
            std::memcpy(thumbnail + 8 + size_t(r) * image.columns * 3, &image.At(r, 0), size_t(image.columns) * 3);
        }
    }

    static int32_t ListType(const String& name)
    {
        for (const ListName& entry : kListNames) {
            if (name == entry.name) {
                return entry.type;
            }
        }
        return 0;
    }
    void* ListFor(int32_t type)
    {
        switch (type) {
        case 2000: return &points2D;
        case 2001: return &points3D;
        case 2002: return &triangles;
        case 2003: return &frames;
        case 2006: return &shorts;
        case 2008: return &doubles;
        case 2010: return &reals;
        case 2011: return &indices;
        default: return nullptr;
        }
    }

    ObjectRefArray children;
    std::vector<std::string> journal;
    std::vector<std::string> order;
    std::vector<Variant> scalars;
    Point2DList points2D;
    Point3DList points3D;
    Array<uint32_t> triangles;
    Array<Frame> frames;
    Array<uint16_t> shorts;
    Point3DDoubleList doubles;
    Array<float> reals;
    Array<uint32_t> indices;
    RgbPixelBuffer picture;
    uint8_t* thumbnail = nullptr;

private:
    size_t Position(const std::string& name) const
    {
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == name) {
                return i;
            }
        }
        return order.size();
    }
    void Remember(const std::string& name, const Variant& value)
    {
        if (Position(name) == order.size()) {
            order.push_back(name);
            scalars.push_back(value);
        }
    }
    template <typename T>
    static void Copy(void* to, const void* from)
    {
        *static_cast<Array<T>*>(to) = *static_cast<const Array<T>*>(from);
    }
    void CopyList(int32_t type, const void* from)
    {
        void* to = ListFor(type);
        switch (type) {
        case 2000: Copy<Point2D>(to, from); break;
        case 2001: Copy<Point3D>(to, from); break;
        case 2006: Copy<uint16_t>(to, from); break;
        case 2008: Copy<Point3DDouble>(to, from); break;
        case 2010: Copy<float>(to, from); break;
        default: Copy<uint32_t>(to, from); break;
        }
    }

    ObjectKind kind_;
    std::string className_;
};

// Factories of the registered node classes.
inline Object* NewSceneNode(void*) { return new Node(KindScene, "Test Scene"); }
inline Object* NewModelNode(void*) { return new Node(KindModel, "Test Model"); }
inline Object* NewOtherModelNode(void*) { return new Node(KindModel, "Other Model"); }

// A kernel stand-in: a registry with the core kinds and the node classes,
// and a log that keeps what is written.
class TestKernel : public Object, public KernelServices {
public:
    TestKernel()
    {
        registry.AddClass(ClassDescriptor::Make(&NewSceneNode, [] { return "Test Scene"; }, nullptr,
                                                [] { return uint32_t(KindScene); }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&NewModelNode, [] { return "Test Model"; }, nullptr,
                                                [] { return uint32_t(KindModel); }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make(&NewOtherModelNode, [] { return "Other Model"; }, nullptr,
                                                [] { return uint32_t(KindModel); }, nullptr, false));
    }
    ObjectKind GetKind() const override { return KindKernel; }
    LogStream& GetLogStream() override { return log; }
    LogStream* PeekLogStream() override { return &log; }
    ModuleRegistry& GetModuleRegistry() override { return registry; }
    Object& EnsureCurrentScene() override { return *this; }
    ObjectRef& GetCurrentSceneSlot() override { return scene; }
    Object& EnsureActiveEnvironment() override { return *this; }
    bool WriteRgbImage(const String&, const RgbPixelBuffer&) override { return false; }
    bool WriteRgbaImage(const String&, const PixelImage<Rgba8Pixel>&) override { return false; }

    CapturingLog log;
    ModuleRegistry registry{true};
    ObjectRef scene;
};

// File bytes, little-endian.
class Bytes {
public:
    Bytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            text.push_back(char(value >> (8 * i)));
        }
        return *this;
    }
    Bytes& F32(float value)
    {
        uint32_t word = 0;
        std::memcpy(&word, &value, 4);
        return U32(word);
    }
    Bytes& Byte(uint8_t value)
    {
        text.push_back(char(value));
        return *this;
    }
    Bytes& Str(const std::string& value)
    {
        U32(uint32_t(value.size()));
        text += value;
        return *this;
    }
    Bytes& FrameRecord(const Frame& frame)
    {
        for (const float* axis : {frame.axisX, frame.axisY, frame.axisZ, frame.origin}) {
            F32(axis[0]).F32(axis[1]).F32(axis[2]);
        }
        return U32(uint32_t(frame.mode));
    }
    // A header without preview and the root description.
    Bytes& Header(const std::string& className, const std::string& label, const std::string& kindName)
    {
        return U32(2).Str("saved.scn.mireo").U32(0).Str(className).Str(label).Str(kindName);
    }
    Bytes& Child(const std::string& label, const std::string& className = "Test Model",
                 const std::string& kindName = "Model")
    {
        return U32(4).Str("./Nodes/" + label).Str(className).Str(label).Str(kindName);
    }
    Bytes& Parameter(const std::string& name, uint32_t code) { return U32(6).Str(name).U32(code); }

    std::string text;
};

}  // namespace scene_file_test
}  // namespace mireo
