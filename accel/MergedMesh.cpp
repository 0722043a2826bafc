#include "accel/MergedMesh.h"

#include <new>

namespace mireo {

namespace {

// Room for three more entries: 2 x length + 3 when fewer are free.
template <typename T>
bool MakeRoom(Array<T>& list)
{
    if (list.Capacity() - list.Count() >= 3) {
        return true;
    }
    const uint64_t capacity = 2 * uint64_t(list.Count()) + 3;
    if (capacity > 0x7FFFFFFFu || list.IsBorrowed()) {
        return false;
    }
    list.Resize(uint32_t(capacity), list.Count());
    return list.Capacity() == capacity;
}

}  // namespace

Ref<TriangleMeshShape> MergedMesh::InitRenderMeshObject()
{
    Ref<TriangleMeshShape> mesh;
    mesh.ResetNew(new (std::nothrow) TriangleMeshShape());
    return mesh;
}

bool MergedMesh::AppendTriangle(TriangleMeshShape& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    const bool cornersInStep = mesh.cornerNormals != 0 && mesh.normalList.Count() == mesh.indexList.Count();
    if (!MakeRoom(mesh.indexList) || (cornersInStep && !MakeRoom(mesh.normalList))) {
        return false;
    }
    const uint32_t triple[3] = {a, b, c};
    const uint32_t at = mesh.indexList.Count();
    mesh.indexList.SetCount(at + 3);
    for (int k = 0; k < 3; ++k) {
        mesh.indexList[at + uint32_t(k)] = triple[k];
    }
    if (cornersInStep) {
        mesh.normalList.SetCount(mesh.normalList.Count() + 3);
    }
    return true;
}

}  // namespace mireo
