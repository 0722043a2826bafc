#pragma once
// Compares the lists that two list-valued parameters refer to. Header-only
// so the object model can compare parameters without linking the session.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/foundation/Array.h"
#include "core/object/ListParameterType.h"
#include "core/object/Variant.h"

namespace mireo {

namespace list_values_detail {

// The fields every own array starts with, whatever its element type.
struct ListHeader {
    uint32_t capacityWord;
    const void* items;
    uint32_t count;
};
static_assert(sizeof(ListHeader) == sizeof(Array<float>), "own arrays share one layout");

inline bool ReadList(const Variant& value, ListHeader& header)
{
    const void* list = value.GetDataPointer();
    if (list == nullptr) {
        return false;
    }
    std::memcpy(&header, list, sizeof(header));
    return true;
}

template <typename T>
bool ElementsEqual(const void* a, const void* b, size_t count)
{
    const T* x = static_cast<const T*>(a);
    const T* y = static_cast<const T*>(b);
    for (size_t i = 0; i < count; ++i) {
        if (!(x[i] == y[i])) {
            return false;  // a NaN equals nothing
        }
    }
    return true;
}

}  // namespace list_values_detail

// True when the two values point to equal lists of the parameter type's
// elements: 2000 float pairs, 2001 float triples, 2002 and 2011 32-bit
// integers, 2003 twelve-float records, 2006 16-bit integers, 2010 floats.
// 2004 and 2005 always compare equal; other codes never do. A value that is
// no DataPointer points to no list; no list on both sides is equal.
inline bool ListValuesEqual(const Variant& first, const Variant& second, int32_t parameterType)
{
    using namespace list_values_detail;
    ListHeader a{};
    ListHeader b{};
    const bool hasA = ReadList(first, a);
    const bool hasB = ReadList(second, b);
    if (!hasA || !hasB) {
        return hasA == hasB;
    }
    if (first.GetDataPointer() == second.GetDataPointer()) {
        return true;
    }
    if (a.count != b.count) {
        return false;
    }
    if (a.count != 0 && (a.items == nullptr || b.items == nullptr)) {
        return a.items == b.items;
    }
    const size_t n = a.count;
    switch (parameterType) {
    case Point2DListType:
        return ElementsEqual<float>(a.items, b.items, n * 2);
    case Point3DListType:
        return ElementsEqual<float>(a.items, b.items, n * 3);
    case TriangleIndexListType:
    case IndexListType:
        return ElementsEqual<int32_t>(a.items, b.items, n);
    case TransformListType:
        return ElementsEqual<float>(a.items, b.items, n * 12);
    case MaterialPreviewType:
    case ModelPreviewType:
        return true;
    case Fixed2ByteListType:
        return ElementsEqual<int16_t>(a.items, b.items, n);
    case RealListType:
        return ElementsEqual<float>(a.items, b.items, n);
    default:
        return false;
    }
}

}  // namespace mireo
