#pragma once
// Hash grid over a mesh's vertices for radius searches. The cells are a
// little over twice the radius wide, so the vertices within the radius of a
// point lie in the 2 x 2 x 2 cells on the point's side of its own cell.
// Cells are counted from the low corner of the vertices' bounds, and a mesh
// too wide for that many cells gets wider ones, so a mesh far from the
// origin is keyed as finely as the same mesh at the origin.
// Built once, read only afterwards.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/MeshLists.h"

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
    static constexpr uint32_t kFree = 0xFFFFFFFFu;

    // The hashed cell coordinates of a point, and on which side of its
    // cell's middle it lies along each axis (-1 or +1).
    uint64_t CellOf(const Point3D& p, int64_t key[3], int side[3]) const;
    // The bucket of a cell hash, or kFree.
    uint32_t Find(uint64_t hash) const;
    // The bucket of a cell hash, made when new; kFree without memory.
    uint32_t Insert(uint64_t hash);
    bool Rehash(uint32_t capacity);

    const Point3DList* vertices_ = nullptr;
    float radius2_ = 0.0f;
    double scale_ = 0.0;  // 1 / cell size; 0 puts every vertex in one cell
    double origin_[3] = {0.0, 0.0, 0.0};  // low corner of the finite coordinates
    // Buckets by cell hash: cells whose hashes collide share a bucket, which
    // only adds candidates that the distance test turns away.
    IndexList slots_;          // open addressing into the buckets, power-of-two size
    Array<uint64_t> hashes_;   // per bucket, in the order of their first vertex
    IndexList first_;          // per bucket: its first entry of order_
    IndexList count_;          // per bucket: its number of vertices
    IndexList order_;          // vertex indices by bucket, increasing within one
};

}  // namespace mireo
