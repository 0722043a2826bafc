#pragma once
// One section frame of a camera: the render side uses the enabled entries
// and their constraint flags.

#include "core/foundation/Array.h"
#include "core/object/Frame.h"

namespace mireo {

struct CameraSection {
    Frame frame = Frame::Identity;
    bool enabled = true;
    bool uConstraint = false;
    bool vConstraint = false;
};

// Own array of sections: Insert is InsertAt (growth -1 doubles the old
// count), Resize keeps the first entries as asked; new slots hold defaults.
// A class of its own so that the camera interface can name it unseen.
class CameraSectionArray : public Array<CameraSection> {
public:
    using Array<CameraSection>::Array;
};

}  // namespace mireo
