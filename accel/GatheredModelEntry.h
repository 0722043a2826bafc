#pragma once
// One entry of an environment's gathered-model list: the model and its
// instance transform.

#include "core/object/Frame.h"
#include "core/object/ObjectRef.h"

namespace mireo {

struct SurfaceParameters;

struct GatheredModelEntry {
    ObjectRef model;
    const Frame* transform = nullptr;

    // The surface frame of the model at the parameters under the transform
    // (the point, when given, as origin); displaced by the appearance's
    // render-time shape modifier while displacement is on.
    Frame& SurfaceFrameAt(Frame& out, const SurfaceParameters& at, const Frame& placement, const float* point) const;
};

}  // namespace mireo
