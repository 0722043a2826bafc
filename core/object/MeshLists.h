#pragma once
// Element and list types of the triangle meshes. Every list is an own
// Array: a borrowed one shares items held elsewhere and never frees them.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

// A position, normal or tangent (three f32), with the vector arithmetic the
// mesh code needs. Trivial, so new list slots are left uninitialised.
struct Point3D {
    float x, y, z;

    float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
    const float* Data() const { return &x; }
    float* Data() { return &x; }

    Point3D operator+(const Point3D& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Point3D operator-(const Point3D& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Point3D operator-() const { return {-x, -y, -z}; }
    Point3D operator*(float s) const { return {x * s, y * s, z * s}; }
    Point3D& operator+=(const Point3D& b)
    {
        x += b.x, y += b.y, z += b.z;
        return *this;
    }
    bool operator==(const Point3D& b) const { return x == b.x && y == b.y && z == b.z; }
};

inline float Dot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3D Cross(const Point3D& a, const Point3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSquared(const Point3D& a) { return Dot(a, a); }
// Divided by its length when that is at least FLT_MIN; shorter vectors stay.
inline Point3D Normalized(const Point3D& a)
{
    const float length = std::sqrt(Dot(a, a));
    return length >= FLT_MIN ? a * (1.0f / length) : a;
}
inline Point3D ToPoint3D(const float v[3]) { return {v[0], v[1], v[2]}; }
inline void StorePoint3D(float out[3], const Point3D& a)
{
    out[0] = a.x, out[1] = a.y, out[2] = a.z;
}

// A texture coordinate pair.
struct Point2D {
    float u, v;
    bool operator==(const Point2D& b) const { return u == b.u && v == b.v; }
};

// Box: minimum x, y, z, then maximum x, y, z.
struct MeshBox {
    float minimum[3];
    float maximum[3];

    static MeshBox Empty() { return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}}; }
    bool IsValid() const
    {
        return minimum[0] <= maximum[0] && minimum[1] <= maximum[1] && minimum[2] <= maximum[2];
    }
};

static_assert(sizeof(Point3D) == 3 * sizeof(float), "positions are read as packed f32 triples");

using Point3DList = Array<Point3D>;
using Point2DList = Array<Point2D>;
using TriangleIndexList = Array<uint32_t>;
using IndexList = Array<uint32_t>;
using ByteList = Array<uint8_t>;

// Empties a list: owned storage is released, borrowed storage stays.
template <typename T>
void EmptyList(Array<T>& list)
{
    if (list.IsBorrowed()) list.SetCount(0);
    else list.Destroy();
}

// Gives a list exactly count items, their values left to the caller: in
// place when the storage fits (borrowed storage that is large enough),
// otherwise in new owned storage. False when the memory could not be had.
template <typename T>
bool SizeList(Array<T>& list, uint32_t count)
{
    if (list.Capacity() < count || (!list.IsBorrowed() && list.Capacity() != count)) {
        list.Destroy();
        list.Reserve(count);
    }
    list.SetCount(count);
    return list.Count() == count;
}

}  // namespace mireo
