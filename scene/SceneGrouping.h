#pragma once
// Grouping and ungrouping of models and lights by name. The texts are split
// at '$' (an empty piece ends them): the first piece is a command word and
// is ignored, the second names the group, the others name its members.

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"

namespace mireo {

// "Group $G$A$B": a new model G takes A and B (the first items of those
// names) out of the list as its children and stands at the smallest index
// they had (appended without members). Its frame has identity axes and its
// origin at the centre of the members' boxes. False for fewer than two
// pieces or a member name that no item has; nothing changes then.
bool GroupModelsByName(const String& text, ObjectRefArray& models);
// "Ungroup $G": the first item named G leaves the list and its children
// take its place, in order. False unless there are exactly two pieces and
// an item has the name.
bool UngroupModelByName(const String& text, ObjectRefArray& models);
// The same for lights and their child lights.
bool GroupLightsByName(const String& text, ObjectRefArray& lights);
bool UngroupLightByName(const String& text, ObjectRefArray& lights);

}  // namespace mireo
