#pragma once
// Small queries over a scene for the package writer and the engines.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class Environment;
class Scene;

// Clears out, then appends the files of each light's emittance and of its
// child lights, depth first; duplicates stay.
StringArray& CollectLightFileNames(Scene& scene, StringArray& out, const ObjectRefArray& lights);
// 1 when the environment renders motion blur, the camera's shutter is open
// (an empty camera reads as the camera base, shutter 0) and something moves:
// the camera, its target, a gathered model or a gathered light; else 0.
int32_t CameraNeedsMotionBlur(uint32_t ignored, const ObjectRef& camera, const Environment& environment);

}  // namespace mireo
