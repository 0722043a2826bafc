#include "scene/VertexGrid.h"

#include <algorithm>
#include <cmath>

namespace mireo {

namespace {

uint64_t HashKey(const int64_t key[3])
{
    uint64_t h = uint64_t(key[0]) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(key[1]) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(key[2]) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
}

}  // namespace

void VertexGrid::CellOf(const Point3D& p, int64_t key[3]) const
{
    // Clamped well inside int64 so that the neighbours +-1 exist; points
    // that clamp together simply share a cell.
    constexpr double kLimit = 1099511627776.0;  // 2^40
    for (int i = 0; i < 3; ++i) {
        double c = std::floor(double(p[i]) * scale_);
        if (!(c > -kLimit)) c = -kLimit;
        if (c > kLimit) c = kLimit;
        key[i] = int64_t(c);
    }
}

uint32_t VertexGrid::Slot(const int64_t key[3]) const
{
    const uint32_t mask = cells_.Count() - 1;
    uint32_t slot = uint32_t(HashKey(key)) & mask;
    while (cells_[slot].count != kFree &&
           (cells_[slot].key[0] != key[0] || cells_[slot].key[1] != key[1] || cells_[slot].key[2] != key[2])) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

bool VertexGrid::Build(const Point3DList& vertices, float radius)
{
    vertices_ = &vertices;
    radius2_ = radius * radius;
    const double size = std::fabs(double(radius));
    scale_ = size > 0.0 && std::isfinite(size) ? 1.0 / size : 0.0;
    const uint32_t n = vertices.Count();
    uint32_t capacity = 16;
    while (capacity < 2u * n && capacity < 0x80000000u) capacity *= 2;
    IndexList slotOf;
    if (!SizeList(cells_, capacity) || !SizeList(order_, n) || !SizeList(slotOf, n)) return false;
    for (Cell& cell : cells_) cell.count = kFree;
    // Count the vertices of each cell, then lay the cells out in slot order.
    for (uint32_t v = 0; v < n; ++v) {
        int64_t key[3];
        CellOf(vertices[v], key);
        const uint32_t slot = Slot(key);
        Cell& cell = cells_[slot];
        if (cell.count == kFree) {
            cell = Cell{{key[0], key[1], key[2]}, 0, 0};
        }
        ++cell.count;
        slotOf[v] = slot;
    }
    uint32_t next = 0;
    for (Cell& cell : cells_) {
        if (cell.count == kFree) continue;
        cell.first = next;
        next += cell.count;
        cell.count = 0;
    }
    for (uint32_t v = 0; v < n; ++v) {
        Cell& cell = cells_[slotOf[v]];
        order_[cell.first + cell.count++] = v;
    }
    return true;
}

void VertexGrid::Search(uint32_t centre, uint32_t limit, Array<Neighbour>& found) const
{
    found.SetCount(0);
    const Point3D p = (*vertices_)[centre];
    int64_t key[3];
    CellOf(p, key);
    const int reach = scale_ != 0.0 ? 1 : 0;
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dz = -reach; dz <= reach; ++dz) {
                const int64_t near[3] = {key[0] + dx, key[1] + dy, key[2] + dz};
                const Cell& cell = cells_[Slot(near)];
                if (cell.count == kFree) continue;
                for (uint32_t i = cell.first, end = cell.first + cell.count; i < end; ++i) {
                    const uint32_t v = order_[i];
                    const float d2 = LengthSquared((*vertices_)[v] - p);
                    if (d2 < radius2_) found.Append(Neighbour{v, d2});
                }
            }
        }
    }
    if (found.Count() > limit) {
        // Equal distances prefer the centre and the vertices after it, so
        // that a crowd larger than the limit is taken up by later searches.
        auto nearer = [centre](const Neighbour& a, const Neighbour& b) {
            return a.distance2 < b.distance2 ||
                   (a.distance2 == b.distance2 && a.vertex - centre < b.vertex - centre);
        };
        std::nth_element(found.begin(), found.begin() + (limit - 1), found.end(), nearer);
        found.SetCount(limit);
    }
}

}  // namespace mireo
