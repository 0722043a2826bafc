#pragma once
// Parameter types of list values: what an address value of a parameter
// points to, as stored with objects and written to scene files.

#include <cstdint>

namespace mireo {

enum ListParameterType : int32_t {
    Point2DListType = 2000,        // float pairs
    Point3DListType = 2001,        // float triples
    TriangleIndexListType = 2002,  // 32-bit integers, three per face
    TransformListType = 2003,      // twelve-float records
    MaterialPreviewType = 2004,
    ModelPreviewType = 2005,
    Fixed2ByteListType = 2006,     // 16-bit integers
    Point3DDoubleListType = 2008,  // double triples
    RealListType = 2010,           // floats
    IndexListType = 2011,          // 32-bit integers
};

}  // namespace mireo
