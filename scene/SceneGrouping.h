#pragma once
// Grouping and ungrouping of the scene's models and lights by name, by the
// rules of ModelGrouping.h.

#include "core/object/ModelGrouping.h"

namespace mireo {

// The same as for models, for lights and their child lights (a light's own
// list or the scene's "./Lights/"). A member's box is Light::GetBoundingBox
// without a parent frame to any depth: its position, or for a group the
// positions of its whole subtree. Lights are never moved.
bool GroupLights(const String& text, ObjectRefArray& lights);
bool UngroupLight(const String& text, ObjectRefArray& lights);

}  // namespace mireo
