#include "scene/SceneGrouping.h"

#include <cfloat>

#include "core/object/Model.h"
#include "scene/Light.h"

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

int32_t FirstNamed(const ObjectRefArray& list, const String& name, bool lights)
{
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const Object& item = lights ? static_cast<const Object&>(OrDefault<Light>(list[i]))
                                    : static_cast<const Object&>(OrDefault<Model>(list[i]));
        if (item.HasName(name)) {
            return int32_t(i);
        }
    }
    return -1;
}

void Widen(float lo[3], float hi[3], const float boxLo[3], const float boxHi[3])
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = boxLo[k] < lo[k] ? boxLo[k] : lo[k];
        hi[k] = boxHi[k] > hi[k] ? boxHi[k] : hi[k];
    }
}

// A light's box: its position and those of its child lights.
void LightBox(const Light& light, float lo[3], float hi[3])
{
    Widen(lo, hi, light.frame.origin, light.frame.origin);
    for (const ObjectRef& child : light.childLights) {
        LightBox(OrDefault<Light>(child), lo, hi);
    }
}

bool MemberBox(const ObjectRef& slot, bool lights, float lo[3], float hi[3])
{
    if (lights) {
        LightBox(OrDefault<Light>(slot), lo, hi);
        return true;
    }
    float boxLo[3], boxHi[3];
    if (!OrDefault<Model>(slot).GetBoundingBox(boxLo, boxHi, nullptr, -1)) {
        return false;
    }
    Widen(lo, hi, boxLo, boxHi);
    return true;
}

bool Group(const String& text, ObjectRefArray& list, bool lights)
{
    const StringArray pieces = SplitPieces(text);
    if (pieces.Count() < 2) {
        return false;
    }
    // Member positions, each once, in the order named.
    UIntArray members;
    for (uint32_t i = 2; i < pieces.Count(); ++i) {
        const int32_t index = FirstNamed(list, pieces[i], lights);
        if (index < 0) {
            return false;
        }
        if (members.Find(uint32_t(index)) == UIntArray::kNone) {
            members.Append(uint32_t(index));
        }
    }
    ObjectRef group;
    if (lights) {
        group.InitNew(new Light());
    } else {
        group.InitNew(new Model());
    }
    group->SetName(pieces[1]);

    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool boxed = false;
    uint32_t at = list.Count();
    ObjectRefArray& children = lights ? static_cast<Light&>(*group).childLights : static_cast<Model&>(*group).ChildModels();
    for (uint32_t index : members) {
        boxed = MemberBox(list[index], lights, lo, hi) || boxed;
        children.Append(list[index]);
        at = index < at ? index : at;
    }
    Frame frame = Frame::Identity;
    if (boxed) {
        for (int k = 0; k < 3; ++k) {
            frame.origin[k] = 0.5f * (lo[k] + hi[k]);
        }
    }
    if (lights) {
        static_cast<Light&>(*group).frame = frame;
    } else {
        static_cast<Model&>(*group).SetFrame(frame);
    }
    // Highest first, so the positions still to remove stay valid.
    for (uint32_t k = list.Count(); k-- > 0;) {
        if (members.Find(k) != UIntArray::kNone) {
            list.RemoveAt(k, 1);
        }
    }
    list.InsertAt(at < list.Count() ? at : list.Count(), 1, &group);
    return true;
}

bool Ungroup(const String& text, ObjectRefArray& list, bool lights)
{
    const StringArray pieces = SplitPieces(text);
    if (pieces.Count() != 2) {
        return false;
    }
    const int32_t index = FirstNamed(list, pieces[1], lights);
    if (index < 0) {
        return false;
    }
    // Held here: the list lets go of the group first.
    const ObjectRef group = list[uint32_t(index)];
    list.RemoveAt(uint32_t(index), 1);
    if (!group) {
        return true;
    }
    ObjectRefArray& children = lights ? static_cast<Light&>(*group).childLights : static_cast<Model&>(*group).ChildModels();
    if (children.Count() != 0) {
        list.InsertAt(uint32_t(index), children.Count(), children.Items());
        children.RemoveAt(0, children.Count());
        children.ClearSpareSlots();
    }
    return true;
}

}  // namespace

bool GroupModelsByName(const String& text, ObjectRefArray& models)
{
    return Group(text, models, false);
}

bool UngroupModelByName(const String& text, ObjectRefArray& models)
{
    return Ungroup(text, models, false);
}

bool GroupLightsByName(const String& text, ObjectRefArray& lights)
{
    return Group(text, lights, true);
}

bool UngroupLightByName(const String& text, ObjectRefArray& lights)
{
    return Ungroup(text, lights, true);
}

}  // namespace mireo
