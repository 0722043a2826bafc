#pragma once
// One record of a mesh's edge table. Clients that shade edges read these
// records in place, so the layout is fixed.

#include <cstdint>

namespace mireo {

struct MeshEdge {
    static constexpr uint32_t kNoFace = 0xFFFFFFFFu;

    uint32_t v0;      // smaller vertex index
    uint32_t v1;      // larger vertex index
    uint32_t faceA;   // runs along the edge from v0 to v1; a boundary edge's only face
    uint32_t faceB;   // runs from v1 to v0; kNoFace when the edge has one face
    float planeA[4];  // unit normal and offset d of faceA's plane: n.p + d = 0
    float planeB[4];  // the same for faceB (undefined without one)

    bool IsBoundary() const { return faceB == kNoFace; }
};

}  // namespace mireo
