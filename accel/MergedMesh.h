#pragma once
// The world-space triangle mesh into which the accelerators' scene
// preparations copy the meshes they do not instance.

#include <cstdint>

#include "core/object/Ref.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {

class MergedMesh {
public:
    // A new, empty render-time triangle mesh (one reference held by the
    // answer).
    static Ref<TriangleMeshShape> InitRenderMeshObject();
    // Appends one index triple; a full list grows to twice its length plus
    // three. A per-corner normal list kept in step with the index list
    // grows by three entries as well, left for the caller to fill. False
    // when the lists cannot grow.
    static bool AppendTriangle(TriangleMeshShape& mesh, uint32_t a, uint32_t b, uint32_t c);
};

}  // namespace mireo
