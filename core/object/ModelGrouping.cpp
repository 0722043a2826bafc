#include "core/object/ModelGrouping.h"

#include <cfloat>
#include <new>

#include "core/object/Model.h"

namespace mireo {

namespace {

// The pieces between '$' signs, up to the end or the first empty piece.
StringArray SplitPieces(const String& text)
{
    StringArray pieces;
    const char* p = text.GetText();
    const char* end = p + text.Length();
    while (p <= end) {
        const char* q = p;
        while (q < end && *q != '$') {
            ++q;
        }
        if (q == p) {
            break;
        }
        pieces.Append(String(p, uint32_t(q - p)));
        p = q + 1;
    }
    return pieces;
}

int32_t FirstNamed(const ObjectRefArray& list, const String& name, const GroupingItems& items)
{
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (items.item(list[i]).HasName(name)) {
            return int32_t(i);
        }
    }
    return -1;
}

const GroupingItems kModelItems = {
    [](const ObjectRef& slot) -> const Object& { return OrDefault<Model>(slot); },
    [](const ObjectRef& slot, float lo[3], float hi[3]) {
        float boxLo[3], boxHi[3];
        if (!OrDefault<Model>(slot).GetBoundingBox(boxLo, boxHi, nullptr, -1)) {
            return false;
        }
        WidenBox(lo, hi, boxLo, boxHi);
        return true;
    },
    []() -> Object* { return new Model(); },
    [](Object& group) -> ObjectRefArray& { return static_cast<Model&>(group).ChildModels(); },
    [](Object& group, const Frame& frame) { static_cast<Model&>(group).SetFrame(frame); },
};

}  // namespace

void WidenBox(float lo[3], float hi[3], const float boxLo[3], const float boxHi[3])
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = boxLo[k] < lo[k] ? boxLo[k] : lo[k];
        hi[k] = boxHi[k] > hi[k] ? boxHi[k] : hi[k];
    }
}

bool GroupByName(const String& text, ObjectRefArray& list, const GroupingItems& items)
{
    const StringArray pieces = SplitPieces(text);
    if (pieces.Count() < 2) {
        return false;
    }
    // Member positions, each once, in the order named.
    UIntArray members;
    for (uint32_t i = 2; i < pieces.Count(); ++i) {
        const int32_t index = FirstNamed(list, pieces[i], items);
        if (index < 0) {
            return false;
        }
        if (members.Find(uint32_t(index)) == UIntArray::kNone) {
            members.Append(uint32_t(index));
        }
    }
    ObjectRef group;
    group.InitNew(items.makeGroup());
    group->SetName(pieces[1]);

    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool boxed = false;
    uint32_t at = list.Count();
    ObjectRefArray& children = items.children(*group);
    for (uint32_t index : members) {
        boxed = items.widenBox(list[index], lo, hi) || boxed;
        children.Append(list[index]);
        at = index < at ? index : at;
    }
    Frame frame = Frame::Identity;
    if (boxed) {
        for (int k = 0; k < 3; ++k) {
            frame.origin[k] = 0.5f * (lo[k] + hi[k]);
        }
    }
    items.setFrame(*group, frame);
    // Highest first, so the positions still to remove stay valid.
    for (uint32_t k = list.Count(); k-- > 0;) {
        if (members.Find(k) != UIntArray::kNone) {
            list.RemoveAt(k, 1);
        }
    }
    list.InsertAt(at < list.Count() ? at : list.Count(), 1, &group);
    return true;
}

bool UngroupByName(const String& text, ObjectRefArray& list, const GroupingItems& items)
{
    const StringArray pieces = SplitPieces(text);
    if (pieces.Count() != 2) {
        return false;
    }
    const int32_t index = FirstNamed(list, pieces[1], items);
    if (index < 0) {
        return false;
    }
    // Held here: the list lets go of the group first.
    const ObjectRef group = list[uint32_t(index)];
    list.RemoveAt(uint32_t(index), 1);
    if (!group) {
        return true;
    }
    ObjectRefArray& children = items.children(*group);
    if (children.Count() != 0) {
        list.InsertAt(uint32_t(index), children.Count(), children.Items());
        children.RemoveAt(0, children.Count());
        children.ClearSpareSlots();
    }
    return true;
}

bool GroupModelsByName(const String& text, ObjectRefArray& models)
{
    return GroupByName(text, models, kModelItems);
}

bool UngroupModelByName(const String& text, ObjectRefArray& models)
{
    return UngroupByName(text, models, kModelItems);
}

}  // namespace mireo
