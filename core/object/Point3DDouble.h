#pragma once
// A position in double precision: the element of "Point3D List" parameters
// of type 2008.

#include "core/foundation/Array.h"

namespace mireo {

struct Point3DDouble {
    double x, y, z;
    bool operator==(const Point3DDouble& b) const { return x == b.x && y == b.y && z == b.z; }
};
static_assert(sizeof(Point3DDouble) == 3 * sizeof(double), "positions are read as packed f64 triples");

using Point3DDoubleList = Array<Point3DDouble>;

}  // namespace mireo
