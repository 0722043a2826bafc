#pragma once
// Grouping and ungrouping of named items in a list. The texts are split at
// '$' (an empty piece ends them): the first piece is a command word and is
// ignored, the second names the group, the others name its members. The
// item type comes in as a small table, so that models (here) and lights
// (in the scene) share the rules.

#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/ObjectRef.h"

namespace mireo {

struct GroupingItems {
    // The item in a slot, or the shared default of its type.
    const Object& (*item)(const ObjectRef& slot);
    // Widens the box by the member's; false when the member has none.
    bool (*widenBox)(const ObjectRef& slot, float lo[3], float hi[3]);
    // A new, unreferenced group item, or null.
    Object* (*makeGroup)();
    ObjectRefArray& (*children)(Object& group);
    void (*setFrame)(Object& group, const Frame& frame);
};

// "Group $G$A$B": a new item G takes A and B (the first items of those
// names) out of the list as its children and stands at the smallest index
// they had (appended without members). Its frame has identity axes and its
// origin at the centre of the members' boxes. False for fewer than two
// pieces or a member name that no item has; nothing changes then.
bool GroupByName(const String& text, ObjectRefArray& list, const GroupingItems& items);
// "Ungroup $G": the first item named G leaves the list and its children
// take its place, in order. False unless there are exactly two pieces and
// an item has the name.
bool UngroupByName(const String& text, ObjectRefArray& list, const GroupingItems& items);

// Widens lo/hi to take in the box boxLo/boxHi.
void WidenBox(float lo[3], float hi[3], const float boxLo[3], const float boxHi[3]);

// The two for models and their child models.
bool GroupModelsByName(const String& text, ObjectRefArray& models);
bool UngroupModelByName(const String& text, ObjectRefArray& models);

}  // namespace mireo
