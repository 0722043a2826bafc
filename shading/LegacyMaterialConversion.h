#pragma once
// Conversion of classic materials into the layered model: the result is a
// Basic, Glossy, Thin Film or Physically Layered Material built from the
// textures of the legacy BSDF's components and four of its parameters.

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class BSDF;
class TextureClassSource;

// The BSDF belongs to the layered model (a physically layered BSDF when
// every layer does; null counts as the empty BSDF).
bool IsLayeredModelBsdf(const BSDF* bsdf);
// Links the texture as "./Bump Map/" and sets "Bump Strength" and "Normal
// Mapping"; an empty material first becomes a bare material.
bool AttachBumpMap(ObjectRef& material, const ObjectRef& bump, float strength, bool normalMapping);
// out receives the converted material or stays empty; ok is set, and
// cleared when information is lost; warnings ("[warning: ...] ") are
// appended to log when given. classes may be null.
void ConvertLegacyMaterial(ObjectRef& out, const ObjectRef& material, const ObjectRef& bump, float bumpStrength,
                           bool normalMapping, const TextureClassSource* classes, String* log, bool& ok);

}  // namespace mireo
