#include "scene/VertexGrid.h"

#include <algorithm>
#include <cmath>

namespace mireo {

namespace {

// Cell coordinates are often multiples of a power of two, so the product
// is mixed down (the MurmurHash3 finaliser) before its low bits are used.
uint64_t HashKey(const int64_t key[3])
{
    uint64_t h = uint64_t(key[0]) * 0x9E3779B97F4A7C15ull ^ uint64_t(key[1]) * 0xC2B2AE3D27D4EB4Full ^
                 uint64_t(key[2]) * 0x165667B19E3779F9ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

}  // namespace

// Cell coordinates stay below this, well inside int64, so that the
// neighbours +-1 exist.
constexpr double kLimit = 1099511627776.0;  // 2^40

uint64_t VertexGrid::CellOf(const Point3D& p, int64_t key[3], int side[3]) const
{
    // Only coordinates that are not finite still clamp; points that clamp
    // together simply share a cell.
    for (int i = 0; i < 3; ++i) {
        const double c = (double(p[i]) - origin_[i]) * scale_;
        double cell = std::floor(c);
        side[i] = c - cell < 0.5 ? -1 : 1;
        if (!(cell > -kLimit)) cell = -kLimit;
        if (cell > kLimit) cell = kLimit;
        key[i] = int64_t(cell);
    }
    return HashKey(key);
}

uint32_t VertexGrid::Find(uint64_t hash) const
{
    const uint32_t mask = slots_.Count() - 1;
    for (uint32_t slot = uint32_t(hash) & mask;; slot = (slot + 1) & mask) {
        const uint32_t bucket = slots_[slot];
        if (bucket == kFree || hashes_[bucket] == hash) return bucket;
    }
}

bool VertexGrid::Rehash(uint32_t capacity)
{
    if (!SizeList(slots_, capacity)) return false;
    for (uint32_t& slot : slots_) slot = kFree;
    const uint32_t mask = capacity - 1;
    for (uint32_t bucket = 0; bucket < hashes_.Count(); ++bucket) {
        uint32_t slot = uint32_t(hashes_[bucket]) & mask;
        while (slots_[slot] != kFree) slot = (slot + 1) & mask;
        slots_[slot] = bucket;
    }
    return true;
}

uint32_t VertexGrid::Insert(uint64_t hash)
{
    // Kept at most half full, so the table grows with the cells, not the vertices.
    if (2 * (hashes_.Count() + 1) > slots_.Count() && !Rehash(2 * slots_.Count())) return kFree;
    const uint32_t mask = slots_.Count() - 1;
    uint32_t slot = uint32_t(hash) & mask;
    for (;; slot = (slot + 1) & mask) {
        const uint32_t bucket = slots_[slot];
        if (bucket == kFree) break;
        if (hashes_[bucket] == hash) return bucket;
    }
    if (!hashes_.Append(hash) || !count_.Append(0)) return kFree;
    slots_[slot] = hashes_.Count() - 1;
    return slots_[slot];
}

bool VertexGrid::Build(const Point3DList& vertices, float radius)
{
    vertices_ = &vertices;
    radius2_ = radius * radius;
    const uint32_t n = vertices.Count();
    double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
    bool any[3] = {false, false, false};
    for (uint32_t v = 0; v < n; ++v) {
        for (int i = 0; i < 3; ++i) {
            const double c = vertices[v][i];
            if (!std::isfinite(c)) continue;
            if (!any[i] || c < low[i]) low[i] = c;
            if (!any[i] || c > high[i]) high[i] = c;
            any[i] = true;
        }
    }
    double extent = 0.0;
    for (int i = 0; i < 3; ++i) {
        origin_[i] = low[i];
        extent = std::fmax(extent, high[i] - low[i]);
    }
    // A margin over twice the radius absorbs the rounding of the cell
    // coordinates, so a neighbour never lies beyond the adjacent cell. A
    // wider cell only adds candidates, and keeps every key below the limit.
    const double size = std::fmax(2.02 * std::fabs(double(radius)), extent / (0.5 * kLimit));
    scale_ = size > 0.0 && std::isfinite(1.0 / size) ? 1.0 / size : 0.0;
    IndexList bucketOf;
    hashes_.SetCount(0);
    count_.SetCount(0);
    if (!Rehash(1024) || !SizeList(order_, n) || !SizeList(bucketOf, n)) return false;
    // Count the vertices of each bucket, then lay the buckets out in order.
    for (uint32_t v = 0; v < n; ++v) {
        int64_t key[3];
        int side[3];
        const uint32_t bucket = Insert(CellOf(vertices[v], key, side));
        if (bucket == kFree) return false;
        ++count_[bucket];
        bucketOf[v] = bucket;
    }
    if (!SizeList(first_, hashes_.Count())) return false;
    uint32_t next = 0;
    for (uint32_t bucket = 0; bucket < hashes_.Count(); ++bucket) {
        first_[bucket] = next;
        next += count_[bucket];
        count_[bucket] = 0;
    }
    for (uint32_t v = 0; v < n; ++v) {
        const uint32_t bucket = bucketOf[v];
        order_[first_[bucket] + count_[bucket]++] = v;
    }
    return true;
}

void VertexGrid::Search(uint32_t centre, uint32_t limit, Array<Neighbour>& found) const
{
    found.SetCount(0);
    const Point3D p = (*vertices_)[centre];
    int64_t key[3];
    int side[3];
    CellOf(p, key, side);
    const int reach = scale_ != 0.0 ? 1 : 0;
    // Cells whose hashes collide share a bucket; each bucket is read once.
    uint32_t seen[8];
    uint32_t seenCount = 0;
    for (int dx = 0; dx <= reach; ++dx) {
        for (int dy = 0; dy <= reach; ++dy) {
            for (int dz = 0; dz <= reach; ++dz) {
                const int64_t near[3] = {key[0] + dx * side[0], key[1] + dy * side[1], key[2] + dz * side[2]};
                const uint32_t bucket = Find(HashKey(near));
                if (bucket == kFree) continue;
                bool again = false;
                for (uint32_t k = 0; k < seenCount; ++k) again = again || seen[k] == bucket;
                if (again) continue;
                seen[seenCount++] = bucket;
                for (uint32_t i = first_[bucket], end = i + count_[bucket]; i < end; ++i) {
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
