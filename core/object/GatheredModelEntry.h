#pragma once
// One entry of an environment's gathered-model list: a model occurrence to
// intersect and the frame that places it in the world (the model's own
// frame, an instance frame of a package, or a frame the build computed).

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/ObjectRef.h"

namespace mireo {

struct SurfaceParameters;

struct GatheredModelEntry {
    ObjectRef model;
    const Frame* frame = nullptr;

    // The surface frame of the model at the parameters under the placement
    // (the point, when given, as origin); displaced by the appearance's
    // render-time shape modifier while displacement is on.
    Frame& SurfaceFrameAt(Frame& out, const SurfaceParameters& at, const Frame& placement, const float* point) const;
};

using GatheredModelArray = Array<GatheredModelEntry>;

}  // namespace mireo
