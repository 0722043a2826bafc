#pragma once
// The depth range of the scene display that the kernel hands every engine
// before a render.

#include "session/Filter.h"

namespace mireo {

class DepthRangeFilter : public Filter {
public:
    String GetClassName() const override { return String("Depth Range"); }

    // "Min Z (m)" and "Max Z (m)".
    float minZ = 0.0f;
    float maxZ = 10.0f;
};

}  // namespace mireo
