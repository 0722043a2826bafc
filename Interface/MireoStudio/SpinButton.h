#pragma once
// The value editors' spin buttons. Only their shared gesture state lives here.

#include <cstdint>

namespace mireo {

class SpinButton {
public:
    // Set after a step was passed on to the edited value: 1 up, -1 down, the
    // position change of a thumb track; 0 on release. A change arriving
    // while it is not 0 belongs to a gesture already under way.
    static inline int32_t spinState = 0;
};

}  // namespace mireo
