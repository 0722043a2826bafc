#pragma once
// Hash grid over a mesh's vertices for radius searches: cells of the search
// radius, so the vertices within it lie in the 27 cells around a point's
// own. Built once, read only afterwards.

#include <cstdint>

#include "core/foundation/Array.h"
#include "scene/MeshLists.h"

namespace mireo {

class VertexGrid {
public:
    // Vertices gathered by one search: index and squared distance.
    struct Neighbour {
        uint32_t vertex;
        float distance2;
    };

    // False when the memory could not be had.
    bool Build(const Point3DList& vertices, float radius);
    // The vertices whose squared distance to vertex `centre` is below
    // radius^2, at most `limit` of them, the nearest kept.
    void Search(uint32_t centre, uint32_t limit, Array<Neighbour>& found) const;

private:
    struct Cell {
        int64_t key[3];
        uint32_t first;  // into order
        uint32_t count;  // kNone marks a free slot
    };
    static constexpr uint32_t kFree = 0xFFFFFFFFu;

    void CellOf(const Point3D& p, int64_t key[3]) const;
    uint32_t Slot(const int64_t key[3]) const;  // the cell's slot or a free one

    const Point3DList* vertices_ = nullptr;
    float radius2_ = 0.0f;
    double scale_ = 0.0;  // 1 / cell size; 0 puts every vertex in one cell
    Array<Cell> cells_;   // open addressing, power-of-two size
    IndexList order_;     // vertex indices grouped by cell, increasing within one
};

}  // namespace mireo
