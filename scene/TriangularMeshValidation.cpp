// Checks of the "Triangular Mesh" lists: each repairs in place and writes one
// warning line per kind of problem to the kernel's log.

#include <cmath>
#include <cstring>

#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "scene/TriangularMesh.h"

namespace mireo {

namespace {

// The kernel's log (a null sink when it has none); null without a kernel.
LogStream* WarningLog()
{
    KernelServices* kernel = dynamic_cast<KernelServices*>(TriangularMesh::GetKernel());
    return kernel != nullptr ? &kernel->GetLogStream() : nullptr;
}

void Warn(const char* text)
{
    if (LogStream* log = WarningLog()) log->WriteText(text);
}

// Infinity or NaN: exponent bits all ones.
inline bool IllDefined(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// Replaces ill-defined values by +0; true when there was one.
inline bool RepairFloats(float* values, uint32_t count)
{
    bool found = false;
    for (uint32_t k = 0; k < count; ++k) {
        if (IllDefined(values[k])) {
            values[k] = 0.0f;
            found = true;
        }
    }
    return found;
}

}  // namespace

void TriangularMesh::WriteWarning(const char* text) { Warn(text); }

bool TriangularMesh::CheckDependentLists()
{
    bool passed = indexList.Count() == 0 || CheckNormalCount();
    passed = CheckIndices() && passed;
    passed = CheckMapChannels(kAllLists) && passed;
    passed = CheckSelectionLists(kAllLists) && passed;
    return passed;
}

bool TriangularMesh::ListsConsistent() const
{
    const uint32_t v = vertexList.Count(), i = indexList.Count(), faces = FaceCount();
    const auto fits = [v, i](uint32_t count) { return count == 0 || count == v || count == i; };
    for (uint32_t k = 0; k < i; ++k) {
        if (indexList[k] >= v) return false;
    }
    if (!fits(normalList.Count()) || !fits(tangentList.Count())) return false;
    for (const Point2DList& channel : mapChannels) {
        if (!fits(channel.Count())) return false;
    }
    for (const IndexList& selection : selectionLists) {
        for (uint32_t face : selection) {
            if (face >= faces) return false;
        }
    }
    return true;
}

bool TriangularMesh::GuardOperation() const
{
    if (ListsConsistent()) return true;
    Warn("Warning: the mesh lists do not fit each other - operation skipped.\n");
    return false;
}

void TriangularMesh::DropTangentData()
{
    EmptyList(tangentList);
    EmptyList(mirrorBits);
    defaultMirror = 0;
}

bool TriangularMesh::CheckVertices()
{
    const uint32_t count = vertexList.Count();
    if (count == 0 || !RepairFloats(vertexList[0].Data(), 3 * count)) return true;
    Warn("Warning: Ill defined vertices have been detected.\n");
    return false;
}

bool TriangularMesh::CheckNormals()
{
    bool bad = false;
    for (uint32_t k = 0; k < normalList.Count(); ++k) {
        Point3D& n = normalList[k];
        bool ill = RepairFloats(n.Data(), 3);
        const float g = n.x * n.x + n.y * n.y + n.z * n.z;
        if (g >= FLT_MIN) {
            const double scale = 1.0 / std::sqrt(static_cast<double>(g));
            n = {static_cast<float>(n.x * scale), static_cast<float>(n.y * scale), static_cast<float>(n.z * scale)};
        } else {
            n = {0.0f, 0.0f, 1.0f};
            ill = true;
        }
        bad = bad || ill;
    }
    if (bad) Warn("Warning: zero or ill defined normal vectors have been detected.\n");
    return !bad;
}

bool TriangularMesh::CheckNormalCount()
{
    const uint32_t n = normalList.Count(), v = vertexList.Count(), i = indexList.Count();
    if (n == 0 || n == v || n == i) return true;
    EmptyList(normalList);
    if (LogStream* log = WarningLog()) {
        log->WriteText("Warning: normal list size is truncated (normals: ")
            .WriteUnsigned(n)
            .WriteText(", vertices: ")
            .WriteUnsigned(v)
            .WriteText(", indices: ")
            .WriteUnsigned(i)
            .WriteText(").\n");
    }
    return false;
}

bool TriangularMesh::CheckIndices()
{
    const uint32_t v = vertexList.Count();
    for (uint32_t k = 0; k < indexList.Count(); ++k) {
        if (indexList[k] >= v) {
            EmptyList(indexList);
            Warn("Warning: index list is corrupted (some triangles point to out-of-range vertices).\n");
            return false;
        }
    }
    return true;
}

bool TriangularMesh::CheckMapChannels(uint32_t channel)
{
    const uint32_t v = vertexList.Count(), i = indexList.Count();
    uint32_t first = 0, end = mapChannels.Count();
    if (channel != kAllLists) {
        if (channel >= end) return true;
        first = channel, end = channel + 1;
    }
    bool passed = true;
    for (uint32_t c = first; c < end; ++c) {
        Point2DList& list = mapChannels[c];
        const uint32_t count = list.Count();
        if (count == 0) continue;
        if (count == v || count == i) {
            if (RepairFloats(&list[0].u, 2 * count)) {
                Warn("Warning: ill defined uv map coordinates have been detected.\n");
                passed = false;
            }
            continue;
        }
        EmptyList(list);
        if (LogStream* log = WarningLog()) {
            log->WriteText("Warning: uv list size is truncated (uvs: ")
                .WriteUnsigned(count)
                .WriteText(", vertices: ")
                .WriteUnsigned(v)
                .WriteText(", indices: ")
                .WriteUnsigned(i)
                .WriteText(").\n");
        }
        passed = false;
    }
    return passed;
}

bool TriangularMesh::CheckSelectionLists(uint32_t list)
{
    const uint32_t faces = FaceCount();
    uint32_t first = 0, end = selectionLists.Count();
    if (list != kAllLists) {
        if (list >= end) return true;
        first = list, end = list + 1;
    }
    bool passed = true;
    for (uint32_t s = first; s < end; ++s) {
        IndexList& entries = selectionLists[s];
        const uint32_t before = entries.Count();
        uint32_t count = before;
        for (uint32_t k = 0; k < count;) {
            if (entries[k] >= faces) entries[k] = entries[--count];
            else ++k;
        }
        if (count == before) continue;
        entries.SetCount(count);
        Warn("Warning: ill defined selection faces have been detected - truncating list.\n");
        passed = false;
    }
    return passed;
}

bool TriangularMesh::Validate()
{
    bool passed = CheckVertices();
    passed = CheckNormals() && passed;
    passed = CheckNormalCount() && passed;
    passed = CheckIndices() && passed;
    passed = CheckMapChannels(kAllLists) && passed;
    passed = CheckSelectionLists(kAllLists) && passed;
    return passed;
}

}  // namespace mireo
