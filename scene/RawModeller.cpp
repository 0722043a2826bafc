// The binary mesh file: reading of the five versions, writing of version 3.
// Every count is checked against the bytes left in the file before any
// storage is taken, so a damaged count cannot ask for more memory than the
// file could fill.

#include "scene/RawModeller.h"

#include <new>

#include "core/foundation/FileSystem.h"
#include "core/runtime/KernelServicesAccess.h"
#include "scene/TriangularMesh.h"

namespace mireo {

namespace {

KernelServices* rawModellerKernel = nullptr;

LogStream& Log() { return LogOf(rawModellerKernel); }

void LogLine(const char* text, const String& path)
{
    Log().WriteText(text).WriteText(path.GetText()).WriteText("\n");
}

bool IsKnownVersion(uint32_t tag)
{
    switch (tag) {
    case MeshFileVersion1:
    case MeshFileVersion2:
    case MeshFileVersion3:
    case MeshFileVersionDouble:
    case MeshFileVersionDoubleSelections: return true;
    default: return false;
    }
}

// Reads the file's little-endian words; the bytes left are tracked so that
// a count can be checked before storage is taken for it.
class SectionReader {
public:
    SectionReader(FILE* file, uint64_t size) : file_(file), left_(size) {}

    bool ReadWord(uint32_t& value)
    {
        uint8_t bytes[4];
        if (!ReadBytes(bytes, 4)) return false;
        value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return true;
    }
    // Whether count elements of elementSize bytes remain in the file.
    bool Holds(uint32_t count, uint64_t elementSize) const { return uint64_t(count) * elementSize <= left_; }
    bool ReadBytes(void* out, uint64_t size)
    {
        if (size > left_) return false;
        if (size != 0 && ReadFileData(out, 1, size, file_) != size) return false;
        left_ -= size;
        return true;
    }

    // A counted list of fixed-size elements read straight into its storage.
    template <typename T>
    bool ReadList(Array<T>& list, uint32_t count)
    {
        if (!Holds(count, sizeof(T))) return false;
        if (count == 0) return true;
        return SizeList(list, count) && ReadBytes(list.Items(), uint64_t(count) * sizeof(T));
    }

private:
    FILE* file_;
    uint64_t left_;
};

// The host stores f32 and u32 little-endian, as the file does.
static_assert(sizeof(Point3D) == 12 && sizeof(Point2D) == 8, "mesh elements are packed");

bool ReadCountedList(SectionReader& reader, auto& list)
{
    uint32_t count = 0;
    return reader.ReadWord(count) && reader.ReadList(list, count);
}

bool ReadDoubleVertices(SectionReader& reader, Point3DList& list, uint32_t count)
{
    if (!reader.Holds(count, 24)) return false;
    if (count == 0) return true;
    if (!SizeList(list, count)) return false;
    // One temporary block for the whole section, freed before the next.
    double* buffer = new (std::nothrow) double[size_t(count) * 3];
    if (buffer == nullptr) return false;
    const bool read = reader.ReadBytes(buffer, uint64_t(count) * 24);
    if (read) {
        for (uint32_t i = 0; i < count; ++i) {
            list[i] = {float(buffer[3 * i]), float(buffer[3 * i + 1]), float(buffer[3 * i + 2])};
        }
    }
    delete[] buffer;
    return read;
}

// A list of count empty inner lists; previous inner lists are destroyed.
template <typename T>
bool ResetListOfLists(Array<Array<T>>& lists, uint32_t count)
{
    lists.Destroy();
    if (count == 0) return true;
    if (!lists.Reserve(count)) return false;
    lists.SetCount(count);
    return lists.Count() == count;
}

bool WriteWord(FILE* file, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteFileData(bytes, 1, 4, file) == 4;
}

bool WriteElements(FILE* file, const void* items, uint64_t elementSize, uint32_t count)
{
    return count == 0 || WriteFileData(items, elementSize, count, file) == count;
}

template <typename T>
bool WriteCountedList(FILE* file, const Array<T>& list)
{
    return WriteWord(file, list.Count()) && WriteElements(file, list.Items(), sizeof(T), list.Count());
}

}  // namespace

RawModeller* RawModeller::Create() { return new (std::nothrow) RawModeller(); }

bool RawModeller::SetKernel(KernelServices* kernel)
{
    rawModellerKernel = kernel;
    return kernel != nullptr;
}

bool RawModeller::AcceptsFile(const String& path) { return path.EndsWith(".mesh.mireo", false); }

StringArray RawModeller::Extensions() const
{
    StringArray extensions;
    extensions.Append(String("mesh.mireo"));
    return extensions;
}

bool RawModeller::ReportFileError(const String& path, FILE* file, bool reading)
{
    LogLine(reading ? "Error reading file " : "Error writing to file ", path);
    if (file != nullptr) {
        std::fclose(file);
    }
    return false;
}

bool RawModeller::Load(const String& path, ObjectRef& target, RgbPixelBuffer*, ObjectStack&)
{
    BeginLoad();
    if (target && target->GetKind() != KindSurface) {
        EndLoad();
        return false;
    }
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        LogLine("Can not open file ", path);
        EndLoad();
        return false;
    }
    uint64_t size = 0;
    if (SeekFile(file, 0, SeekEnd) == 0) {
        const int64_t end = TellFile(file);
        size = end > 0 ? uint64_t(end) : 0;
    }
    SeekFile(file, 0, SeekStart);
    SectionReader reader(file, size);
    uint32_t tag = 0;
    if (!reader.ReadWord(tag) || !IsKnownVersion(tag)) {
        LogLine("Incorrect version while opening ", path);
        std::fclose(file);
        EndLoad();
        return false;
    }

    TriangularMesh* mesh = target ? dynamic_cast<TriangularMesh*>(target.Get()) : nullptr;
    if (mesh == nullptr || !target->GetClassName().EqualsCaseSensitive(String(TriangularMesh::kClassName))) {
        mesh = new (std::nothrow) TriangularMesh();
        if (mesh == nullptr) {
            std::fclose(file);
            EndLoad();
            return false;
        }
        target.ResetNew(mesh);
    }

    if (!ReadSections(file, tag, *mesh)) {
        ReportFileError(path, file, true);
        mesh->ResetFromEmpty();
        EndLoad();
        return true;
    }
    std::fclose(file);

    mesh->Validate();
    mesh->DropDerivedData(false);
    mesh->smoothingAngle = mesh->normalList.Count() != 0 ? -1.0f : 0.0f;
    mesh->UpdateNormalLayout();
    mesh->InvalidateBounds();
    EndLoad();
    return true;
}

bool RawModeller::ReadSections(FILE* file, uint32_t version, TriangularMesh& mesh)
{
    int64_t start = TellFile(file);
    uint64_t left = 0;
    if (start >= 0 && SeekFile(file, 0, SeekEnd) == 0) {
        const int64_t end = TellFile(file);
        left = end > start ? uint64_t(end - start) : 0;
        SeekFile(file, start, SeekStart);
    }
    SectionReader reader(file, left);
    const bool doubles = version == MeshFileVersionDouble || version == MeshFileVersionDoubleSelections;

    uint32_t vertexCount = 0;
    if (!reader.ReadWord(vertexCount)) return false;
    if (doubles ? !ReadDoubleVertices(reader, mesh.vertexList, vertexCount)
                : !reader.ReadList(mesh.vertexList, vertexCount)) {
        return false;
    }
    if (!ReadCountedList(reader, mesh.normalList)) return false;

    uint32_t triangleCount = 0;
    if (!reader.ReadWord(triangleCount)) return false;
    if (triangleCount > Array<uint32_t>::kMaxCapacity / 3 || !reader.ReadList(mesh.indexList, 3 * triangleCount)) {
        return false;
    }

    Array<Point2DList>& channels = mesh.GetMapChannels();
    if (version == MeshFileVersion1) {
        uint32_t count = 0;
        if (!reader.ReadWord(count) || !reader.Holds(count, sizeof(Point2D))) return false;
        if (count != 0 && (!ResetListOfLists(channels, 1) || !reader.ReadList(channels[0], count))) return false;
    } else {
        uint32_t channelCount = 0;
        // Every channel needs at least its count word.
        if (!reader.ReadWord(channelCount) || !reader.Holds(channelCount, 4) ||
            !ResetListOfLists(channels, channelCount)) {
            return false;
        }
        for (uint32_t i = 0; i < channelCount; ++i) {
            if (!ReadCountedList(reader, channels[i])) return false;
        }
    }

    if (version == MeshFileVersion3 || version == MeshFileVersionDoubleSelections) {
        Array<IndexList>& selections = mesh.GetSelectionLists();
        uint32_t listCount = 0;
        if (!reader.ReadWord(listCount) || !reader.Holds(listCount, 4) || !ResetListOfLists(selections, listCount)) {
            return false;
        }
        for (uint32_t i = 0; i < listCount; ++i) {
            if (!ReadCountedList(reader, selections[i])) return false;
        }
    }
    return true;
}

bool RawModeller::Save(const String& path, ObjectRef& object, RgbPixelBuffer*, ObjectStack&)
{
    const TriangularMesh* mesh = object ? dynamic_cast<const TriangularMesh*>(object.Get()) : nullptr;
    if (mesh == nullptr || object->GetKind() != KindSurface ||
        !object->GetClassName().EqualsCaseSensitive(String(TriangularMesh::kClassName))) {
        Log().WriteText("Saving raw data of object is unsupported\n");
        return false;
    }
    FILE* file = OpenFile(path.GetText(), "wb");
    if (file == nullptr) {
        LogLine("Can not create file ", path);
        return false;
    }
    if (!WriteSections(file, *mesh)) {
        return ReportFileError(path, file, false);
    }
    if (std::fclose(file) != 0) {
        return ReportFileError(path, nullptr, false);
    }
    return true;
}

bool RawModeller::WriteSections(FILE* file, const TriangularMesh& mesh)
{
    const uint32_t triangleCount = mesh.indexList.Count() / 3;
    if (!WriteWord(file, MeshFileVersion3) || !WriteCountedList(file, mesh.vertexList) ||
        !WriteCountedList(file, mesh.normalList) || !WriteWord(file, triangleCount) ||
        !WriteElements(file, mesh.indexList.Items(), 12, triangleCount)) {
        return false;
    }
    const Array<Point2DList>& channels = mesh.GetMapChannelsConst();
    if (!WriteWord(file, channels.Count())) return false;
    for (const Point2DList& channel : channels) {
        if (!WriteCountedList(file, channel)) return false;
    }
    const Array<IndexList>& selections = mesh.GetSelectionListsConst();
    if (!WriteWord(file, selections.Count())) return false;
    for (const IndexList& selection : selections) {
        if (!WriteCountedList(file, selection)) return false;
    }
    return true;
}

}  // namespace mireo
