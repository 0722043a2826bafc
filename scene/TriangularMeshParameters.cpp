// Parameters and messages of the "Triangular Mesh".

#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "core/object/Variant.h"
#include "scene/TriangularMesh.h"

namespace mireo {

namespace {

// Numbered names beyond this are refused: their lists could not be had.
constexpr uint32_t kMaxListNumber = 0x10000u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

bool StartsWith(const String& text, const char* prefix)
{
    return std::strncmp(text.Data(), prefix, std::strlen(prefix)) == 0;
}

bool Is(const String& text, const char* name) { return std::strcmp(text.Data(), name) == 0; }

// The number after a prefix, read as "%u" reads it; false when there is
// none or it is too large to be a list number.
bool ReadNumber(const String& name, size_t prefixLength, uint32_t& number)
{
    unsigned value = 0;
    if (std::sscanf(name.Data() + prefixLength, "%u", &value) != 1 || value >= kMaxListNumber) return false;
    number = value;
    return true;
}

enum class Transfer { Refused, Emptied, Taken };

// List types of the list parameters, carried by their address values.
constexpr uint32_t kPoint2DList = 2000;
constexpr uint32_t kPoint3DList = 2001;
constexpr uint32_t kTriangleIndexList = 2002;
constexpr uint32_t kIndexList = 2011;

// An address value the list parameter of that type can take: no address,
// or the address of a list of that type. Anything else would be read with
// the wrong element size.
bool IsListValue(const Variant& value, uint32_t listType)
{
    return value.GetTypeCode() == 7 && (value.GetDataPointer() == nullptr || value.GetListType() == listType);
}

// A list value: an address value whose const flag asks for a copy and whose
// clear flag exchanges the contents; a null address empties the list.
template <typename T>
Transfer TransferList(Array<T>& list, const Variant& value, uint32_t listType)
{
    if (!IsListValue(value, listType)) return Transfer::Refused;
    auto* source = static_cast<Array<T>*>(value.GetDataPointer());
    if (source == nullptr) {
        EmptyList(list);
        return Transfer::Emptied;
    }
    if (source == &list) return Transfer::Taken;
    if (value.IsConst()) {
        list = *source;
    } else {
        Array<T> held(std::move(list));
        list = std::move(*source);
        *source = std::move(held);
    }
    return Transfer::Taken;
}

// Grows a list of lists to at least count entries, keeping the first ones.
template <typename T>
bool GrowLists(Array<Array<T>>& lists, uint32_t count)
{
    if (lists.Count() >= count) return true;
    if (lists.Capacity() < count) {
        Array<Array<T>> grown;
        if (!grown.Reserve(count)) return false;
        for (uint32_t k = 0; k < lists.Count(); ++k) grown.Append(std::move(lists[k]));
        while (grown.Count() < count) grown.Append(Array<T>());
        lists = std::move(grown);
        return true;
    }
    lists.SetCount(count);
    return true;
}

// Sets the count of a list of lists: new storage when it is too small.
template <typename T>
bool SetListCount(Array<Array<T>>& lists, const Variant& value)
{
    int32_t count = 0;
    if (!value.GetInteger(count)) count = 0;
    if (static_cast<uint32_t>(count) > kMaxListNumber) return false;
    if (static_cast<uint32_t>(count) <= lists.Count()) {
        lists.SetCount(static_cast<uint32_t>(count));
        return true;
    }
    return GrowLists(lists, static_cast<uint32_t>(count));
}

// Position of the list an address value points at inside a list of lists
// (one of the mesh's own lists handed back), or kNone.
template <typename T>
uint32_t PositionIn(const Array<Array<T>>& lists, const Variant& value)
{
    const auto* source = static_cast<const Array<T>*>(value.GetDataPointer());
    const Array<T>* first = lists.Items();
    if (source == nullptr || first == nullptr || source < first || source >= first + lists.Capacity()) return kNone;
    return static_cast<uint32_t>(source - first);
}

// Grows the lists to n + 1 and transfers the value into list n; a value
// that points into the lists is followed to where growing moved it.
template <typename T>
bool SetNumberedList(Array<Array<T>>& lists, uint32_t n, const Variant& value, uint32_t listType)
{
    const uint32_t inside = PositionIn(lists, value);
    if (!GrowLists(lists, n + 1)) return false;
    if (inside == kNone) TransferList(lists[n], value, listType);
    else TransferList(lists[n], Variant::FromList(&lists[inside], listType, value.IsConst()), listType);
    return true;
}

String Numbered(const char* format, uint32_t n)
{
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return String(text);
}

}  // namespace

StringArray TriangularMesh::GetMessageNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Subdivide", "Flip Normals", "Correct Normals", "Correct Normal Mismatch",
                             "Weld Vertices", "Invalidate Bounding Box"}) {
        names.Append(String(name));
    }
    return names;
}

bool TriangularMesh::Message(const String& text, ObjectStack*)
{
    if (StartsWith(text, "./Smoothing/")) {
        const char* rest = text.Data() + 12;
        if (std::strcmp(rest, "Flat") == 0) {
            SetFlatShading();
            return true;
        }
        if (std::strcmp(rest, "Smooth") == 0) {
            if (!GuardOperation()) return false;
            SmoothNormals();
            return true;
        }
        if (std::strncmp(rest, "Smooth ", 7) == 0) {
            std::istringstream stream(rest + 7);
            float angle = 0.0f;
            if (!(stream >> angle) || !GuardOperation()) return false;
            SmoothNormalsByAngle(angle);
            return true;
        }
        return false;
    }
    if (StartsWith(text, "Subdivide")) {
        uint32_t scheme = 0;
        int32_t levels = 1;
        const char* rest = text.Data() + 9;
        while (*rest == ' ') ++rest;
        if (*rest != '\0') {
            const char* end = rest;
            while (*end != '\0' && *end != ' ') ++end;
            const std::string word(rest, end);
            if (word == "Charles-Loop" || word == "CharlesLoop") scheme = 1;
            else if (word != "Planar") return false;
            int read = 0;
            if (std::sscanf(end, "%d", &read) == 1) levels = read;
        }
        return GuardOperation() && Subdivide(scheme, static_cast<uint32_t>(levels));
    }
    if (Is(text, "Flip Normals")) return FlipNormals();
    if (Is(text, "Correct Normals")) return CorrectNormals();
    if (Is(text, "Correct Normal Mismatch")) {
        if (!GuardOperation()) return false;
        CorrectNormalMismatch();
        return true;
    }
    if (StartsWith(text, "Weld Vertices")) {
        float values[3] = {0.00001f, 180.0f, 15.0f};
        std::istringstream stream(text.Data() + 13);
        for (float& value : values) {
            float read = 0.0f;
            if (!(stream >> read)) break;
            value = read;
        }
        return WeldVertices(values[0], values[1], values[2]);
    }
    if (Is(text, "Invalidate Bounding Box")) {
        InvalidateBounds();
        return true;
    }
    return false;
}

StringArray TriangularMesh::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Vertex List"));
    names.Append(String("Normal List"));
    names.Append(String("Index List"));
    if (mapChannels.Count() == 1) names.Append(String("Map Channel"));
    else {
        for (uint32_t n = 0; n < mapChannels.Count(); ++n) names.Append(Numbered("Map Channel %u", n));
    }
    for (uint32_t n = 0; n < selectionLists.Count(); ++n) names.Append(Numbered("Selection List %u", n));
    names.Append(String("Smoothing Angle"));
    names.Append(String("Pivot"));
    return names;
}

bool TriangularMesh::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    uint32_t n = 0;
    if (Is(name, "Vertex List")) value = Variant::FromList(&vertexList, kPoint3DList, true);
    else if (Is(name, "Normal List")) value = Variant::FromList(&normalList, kPoint3DList, true);
    else if (Is(name, "Index List")) value = Variant::FromList(&indexList, kTriangleIndexList, true);
    else if (Is(name, "Map Channel")) {
        if (mapChannels.Count() == 0) return false;
        value = Variant::FromList(&mapChannels[0], kPoint2DList, true);
    } else if (StartsWith(name, "Map Channel ")) {
        if (!ReadNumber(name, 12, n) || n >= mapChannels.Count()) return false;
        value = Variant::FromList(&mapChannels[n], kPoint2DList, true);
    } else if (StartsWith(name, "Selection List ")) {
        if (!ReadNumber(name, 15, n) || n >= selectionLists.Count()) return false;
        value = Variant::FromList(&selectionLists[n], kIndexList, true);
    } else if (Is(name, "Smoothing Angle")) value = Variant::FromReal(smoothingAngle);
    else if (Is(name, "Pivot")) value = Variant::FromTransform(frame);
    else if (Is(name, "Vertices")) value = Variant::FromInteger(static_cast<int32_t>(vertexList.Count()));
    else if (Is(name, "Normals")) value = Variant::FromInteger(static_cast<int32_t>(normalList.Count()));
    else if (Is(name, "Indices")) value = Variant::FromInteger(static_cast<int32_t>(indexList.Count()));
    else if (Is(name, "Faces")) value = Variant::FromInteger(static_cast<int32_t>(FaceCount()));
    else if (Is(name, "Map Channels")) value = Variant::FromInteger(static_cast<int32_t>(mapChannels.Count()));
    else if (Is(name, "Selection Lists")) value = Variant::FromInteger(static_cast<int32_t>(selectionLists.Count()));
    else if (StartsWith(name, "Faces ")) {
        unsigned number = 0;
        const bool read = std::sscanf(name.Data() + 6, "%u", &number) == 1 && number < selectionLists.Count();
        value = Variant::FromInteger(read ? static_cast<int32_t>(selectionLists[number].Count()) : 0);
    } else return false;
    return true;
}

bool TriangularMesh::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    uint32_t n = 0;
    const bool vertices = Is(name, "Vertex List"), normals = Is(name, "Normal List");
    const bool indices = Is(name, "Index List"), channel = StartsWith(name, "Map Channel") && !Is(name, "Map Channels");
    const bool selection = StartsWith(name, "Selection List ");
    const uint32_t listType = vertices || normals ? kPoint3DList
                              : indices           ? kTriangleIndexList
                              : channel           ? kPoint2DList
                                                  : kIndexList;
    if ((vertices || normals || indices || channel || selection) && value.GetTypeCode() == 7 &&
        !IsListValue(value, listType)) {
        WriteWarning("Warning: a list of another type has been refused.\n");
        return false;
    }
    if (vertices) {
        if (TransferList(vertexList, value, kPoint3DList) == Transfer::Refused) return false;
        DropDerivedData(false);
        defaultMirror = 0;
        bool passed = CheckVertices();
        // The other lists were checked against the old vertices.
        passed = CheckDependentLists() && passed;
        UpdateNormalLayout();
        InvalidateBounds();
        float minimum[3], maximum[3];
        frame = Frame::Identity;
        if (GetBoundingBox(minimum, maximum)) {
            for (int i = 0; i < 3; ++i) frame.origin[i] = (minimum[i] + maximum[i]) * 0.5f;
        }
        return passed;
    }
    if (normals) {
        const Transfer transfer = TransferList(normalList, value, kPoint3DList);
        if (transfer == Transfer::Refused) return false;
        smoothingAngle = transfer == Transfer::Taken ? -1.0f : 0.0f;
        DropTangentData();
        bool passed = CheckNormals();
        // Without faces the normals may still wait for their index list.
        if (indexList.Count() != 0) passed = CheckNormalCount() && passed;
        UpdateNormalLayout();
        return passed;
    }
    if (indices) {
        if (TransferList(indexList, value, kTriangleIndexList) == Transfer::Refused) return false;
        DropDerivedData(false);
        defaultMirror = 0;
        bool passed = CheckNormalCount();
        passed = CheckIndices() && passed;
        passed = CheckDependentLists() && passed;
        UpdateNormalLayout();
        InvalidateBounds();
        return passed;
    }
    if (Is(name, "Map Channel")) {
        if (value.GetTypeCode() != 7) return false;
        // A channel of this mesh is taken before the channels are released.
        const uint32_t inside = PositionIn(mapChannels, value);
        Point2DList kept;
        if (inside != kNone) kept = mapChannels[inside];
        mapChannels.Destroy();
        if (!GrowLists(mapChannels, 1)) return false;
        if (inside != kNone) mapChannels[0] = std::move(kept);
        else TransferList(mapChannels[0], value, kPoint2DList);
        DropTangentData();
        return CheckMapChannels(0);
    }
    if (channel) {
        if (value.GetTypeCode() != 7 || !ReadNumber(name, 12, n) ||
            !SetNumberedList(mapChannels, n, value, kPoint2DList)) {
            return false;
        }
        DropTangentData();
        return CheckMapChannels(n);
    }
    if (selection) {
        if (value.GetTypeCode() != 7 || !ReadNumber(name, 15, n) ||
            !SetNumberedList(selectionLists, n, value, kIndexList)) {
            return false;
        }
        InvalidateSelectionBounds(n);
        return CheckSelectionLists(n);
    }
    // Lists that come back into the count keep what they held: checked again.
    if (Is(name, "Map Channels")) {
        if (!SetListCount(mapChannels, value)) return false;
        CheckMapChannels(kAllLists);
        return true;
    }
    if (Is(name, "Selection Lists")) {
        if (!SetListCount(selectionLists, value)) return false;
        CheckSelectionLists(kAllLists);
        InvalidateBounds();
        return true;
    }
    if (Is(name, "Smoothing Angle")) {
        float angle = 0.0f;
        if (!value.GetReal(angle)) angle = 0.0f;
        smoothingAngle = angle;
        DropTangentData();
        return true;
    }
    if (Is(name, "Pivot")) {
        frame = value.GetTransform();
        return true;
    }
    return false;
}

String TriangularMesh::GetParameterHelp(const String& name, ObjectStack*)
{
    if (Is(name, "Vertex List")) return String("The 3d vertex list.");
    if (Is(name, "Normal List")) {
        return String("The 3d normal list. Note that the list is non-empty only if the mesh is smooth.");
    }
    if (Is(name, "Index List")) return String("The index list (used for triangle indexing to the shared nodes).");
    if (StartsWith(name, "Map Channel")) {
        return String("Used in assigning texture coordinates in the case of a material with bitmaps.");
    }
    if (Is(name, "Smoothing Angle")) {
        return String(
            "This parameter indicates the smoothing angle of the mesh (special values: 0 - flat, 180 - totally "
            "smooth).");
    }
    return String();
}

int32_t TriangularMesh::GetParameterType(const String& name, ObjectStack* stack)
{
    if (Is(name, "Vertex List") || Is(name, "Normal List")) return 2001;
    if (Is(name, "Index List")) return 2002;
    if (StartsWith(name, "Map Channel") && !Is(name, "Map Channels")) return 2000;
    if (StartsWith(name, "Selection List") && !Is(name, "Selection Lists")) return 2011;
    Variant value;
    return GetParameter(name, value, stack) ? static_cast<int32_t>(value.GetTypeCode()) : 0;
}

StringArray TriangularMesh::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (StartsWith(name, "./Channel/")) {
        for (uint32_t n = 0; n < mapChannels.Count(); ++n) options.Append(Numbered("%u", n));
    }
    return options;
}

}  // namespace mireo
