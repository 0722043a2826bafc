#pragma once
// Grouping and ungrouping of the scene's models and lights by name, by the
// rules of ModelGrouping.h.

#include "core/object/ModelGrouping.h"

namespace mireo {

// The same as for models, for lights and their child lights; a light's box
// is its position and those of its child lights.
bool GroupLightsByName(const String& text, ObjectRefArray& lights);
bool UngroupLightByName(const String& text, ObjectRefArray& lights);

}  // namespace mireo
