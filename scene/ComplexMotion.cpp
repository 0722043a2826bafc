#include "scene/ComplexMotion.h"

#include <new>

#include "core/object/LinkCycles.h"
#include "core/object/Variant.h"
#include "scene/NodeNumber.h"

namespace mireo {

ComplexMotion::~ComplexMotion() = default;

Object* ComplexMotion::Create() { return new (std::nothrow) ComplexMotion(); }
const char* ComplexMotion::GetModuleName() { return "Complex Motion"; }
const char* ComplexMotion::GetModuleRevision() { return "$Revision: 1597 $"; }
String ComplexMotion::GetClassName() const { return String(GetModuleName()); }
String ComplexMotion::GetRevision() const { return String(GetModuleRevision()); }

// ---------------------------------------------------------------------------
// Tracks

const PositionModifier& ComplexMotion::TrackAt(uint32_t index) const
{
    const Object* motion = tracks_[index].Get();
    return motion ? static_cast<const PositionModifier&>(*motion) : SharedNullPositionModifier();
}

PositionModifier& ComplexMotion::EditTrack(uint32_t index)
{
    ObjectRef& slot = tracks_[index];
    if (slot.IsEmpty()) {
        slot.InitNew(new PositionModifier());
    }
    return static_cast<PositionModifier&>(*slot);
}

const PositionModifier* ComplexMotion::Active() const
{
    return activeTrack_ < tracks_.Count() ? &TrackAt(activeTrack_) : nullptr;
}

PositionModifier* ComplexMotion::EditActive()
{
    return activeTrack_ < tracks_.Count() ? &EditTrack(activeTrack_) : nullptr;
}

bool ComplexMotion::InsertTrack(uint32_t index, const ObjectRef& motion)
{
    const ObjectRef held = motion;  // motion may lie in the storage that moves
    return tracks_.InsertAt(index, 1, &held, int32_t(tracks_.Count()));
}

void ComplexMotion::RemoveTrack(uint32_t index)
{
    tracks_[index].Release();
    tracks_.RemoveAt(index, 1);
    tracks_.ClearSpareSlots();
}

bool ComplexMotion::IsTrackContainer() const { return true; }
uint32_t ComplexMotion::GetTrackCount() const { return tracks_.Count(); }

ObjectRef* ComplexMotion::GetTrackSlot(uint32_t index)
{
    return index < tracks_.Count() ? &tracks_[index] : nullptr;
}

bool ComplexMotion::SetTrack(uint32_t index, const ObjectRef& motion)
{
    if (RefuseCyclicLink(*this, motion)) {
        return false;  // a motion that holds itself would never finish evaluating
    }
    if (index == tracks_.Count()) {
        return InsertTrack(index, motion);
    }
    if (index > tracks_.Count()) {
        return false;
    }
    tracks_[index] = motion;
    return true;
}

uint32_t ComplexMotion::GetActiveTrack() const { return activeTrack_; }

bool ComplexMotion::SetActiveTrack(uint32_t index)
{
    if (index >= tracks_.Count()) {
        return false;
    }
    activeTrack_ = index;
    return true;
}

uint32_t ComplexMotion::GetChildCount() const { return tracks_.Count(); }

const ObjectRef* ComplexMotion::GetChildSlotConst(uint32_t index) const
{
    return index < tracks_.Count() ? &tracks_[index] : nullptr;
}

ObjectRef* ComplexMotion::SetChildByName(const String& name, const ObjectRef& motion, ObjectKind)
{
    if (motion.IsEmpty() || motion->GetKind() != KindPositionModifier || RefuseCyclicLink(*this, motion)) {
        return nullptr;
    }
    uint32_t index;
    if (name.StartsWith("Set Track #")) {
        if (!ReadNumberAfter(name, 11, index) || index >= tracks_.Count()) {
            return nullptr;
        }
        tracks_[index] = motion;
        return &tracks_[index];
    }
    if (name.StartsWith("Insert Track #")) {
        if (!ReadNumberAfter(name, 14, index) || index > tracks_.Count()) {
            return nullptr;
        }
    } else {
        index = tracks_.Count();
    }
    return InsertTrack(index, motion) ? &tracks_[index] : nullptr;
}

// ---------------------------------------------------------------------------
// Object operations

bool ComplexMotion::IsEmpty() const
{
    for (uint32_t i = 0; i < tracks_.Count(); ++i) {
        if (!TrackAt(i).IsEmpty()) {
            return false;
        }
    }
    return true;
}

void ComplexMotion::BeginUpdate()
{
    for (uint32_t i = 0; i < tracks_.Count(); ++i) {
        EditTrack(i).BeginUpdate();
    }
}

void ComplexMotion::EndUpdate()
{
    for (uint32_t i = 0; i < tracks_.Count(); ++i) {
        EditTrack(i).EndUpdate();
    }
}

void ComplexMotion::Clone(ObjectRef& out) const
{
    ComplexMotion* copy = new ComplexMotion();
    ObjectRef holder;
    holder.InitNew(copy);
    copy->GetLabel() = GetLabelConst();
    copy->activeTrack_ = activeTrack_;
    if (tracks_.Count() != 0 && copy->tracks_.Reserve(tracks_.Count())) {
        for (uint32_t i = 0; i < tracks_.Count(); ++i) {
            ObjectRef cloned;
            if (!tracks_[i].IsEmpty()) {
                tracks_[i]->Clone(cloned);
            }
            copy->tracks_.Append(cloned);
        }
    }
    out = holder;
}

StringArray ComplexMotion::GetMessageNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Add Track", "Remove Track", "Clear"}) {
        names.Append(String(name));
    }
    return names;
}

bool ComplexMotion::Message(const String& text, ObjectStack*)
{
    if (text.EqualsExact("Add Track")) {
        if (!InsertTrack(tracks_.Count(), ObjectRef())) {
            return false;
        }
    } else if (text.EqualsExact("Remove Track")) {
        if (activeTrack_ < tracks_.Count()) {
            RemoveTrack(activeTrack_);
        }
    } else if (text.StartsWith("Remove Track #")) {
        uint32_t index;
        if (!ReadNumberAfter(text, 14, index) || index >= tracks_.Count()) {
            return false;
        }
        RemoveTrack(index);
    } else if (text.EqualsExact("Clear")) {
        for (ObjectRef& track : tracks_) {
            track.Release();
        }
        tracks_.Destroy();
        activeTrack_ = 0;
        return true;
    } else {
        return false;
    }
    if (activeTrack_ >= tracks_.Count()) {
        activeTrack_ = 0;
    }
    return true;
}

StringArray ComplexMotion::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Active Track"));
    return names;
}

bool ComplexMotion::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.EqualsExact("Active Track")) {
        value = Variant::FromInteger(int32_t(activeTrack_));
        return true;
    }
    if (name.EqualsExact("Tracks")) {
        value = Variant::FromInteger(int32_t(tracks_.Count()));
        return true;
    }
    return false;
}

bool ComplexMotion::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (!name.EqualsExact("Active Track")) {
        return false;
    }
    int32_t index = 0;
    value.GetInteger(index);
    activeTrack_ = uint32_t(index);
    return true;
}

// ---------------------------------------------------------------------------
// Keys and settings of the active track

uint32_t ComplexMotion::GetKeyCount() const
{
    const PositionModifier* active = Active();
    return active ? active->GetKeyCount() : 0;
}

int32_t ComplexMotion::GetKeyFrameNumber(uint32_t index) const
{
    const PositionModifier* active = Active();
    return active ? active->GetKeyFrameNumber(index) : 0;
}

float ComplexMotion::GetKeyTime(uint32_t index) const
{
    const PositionModifier* active = Active();
    return active ? active->GetKeyTime(index) : 0.0f;
}

Frame& ComplexMotion::GetKeyFrame(Frame& out, uint32_t index) const
{
    const PositionModifier* active = Active();
    if (active) {
        return active->GetKeyFrame(out, index);
    }
    out = Frame::Identity;
    return out;
}

bool ComplexMotion::SetKey(int32_t keyNumber, float time, const Frame& world)
{
    const uint32_t a = activeTrack_;
    if (a >= tracks_.Count()) {
        return false;
    }
    // The part of the chain outside the active track, inverted on each side.
    Frame outer = Frame::Identity;
    Frame inner = Frame::Identity;
    Frame motion;
    for (uint32_t i = 0; i < tracks_.Count(); ++i) {
        if (i == a) {
            continue;
        }
        EditTrack(i).FrameAtTime(motion, time);
        Frame& side = i < a ? outer : inner;
        side.Compose(side, motion);
    }
    Frame inverse;
    Frame local;
    outer.Inverse(inverse).Compose(local, world);
    inner.Inverse(inverse);
    local.Compose(local, inverse);
    return EditTrack(a).SetKey(keyNumber, time, local);
}

bool ComplexMotion::RemoveKey(int32_t keyNumber)
{
    PositionModifier* active = EditActive();
    return active && active->RemoveKey(keyNumber);
}

bool ComplexMotion::RemoveAllKeys()
{
    PositionModifier* active = EditActive();
    return active && active->RemoveAllKeys();
}

bool ComplexMotion::MoveKey(int32_t fromKey, int32_t toKey, float time)
{
    PositionModifier* active = EditActive();
    return active && active->MoveKey(fromKey, toKey, time);
}

bool ComplexMotion::HasKey(int32_t keyNumber) const
{
    const PositionModifier* active = Active();
    return active && active->HasKey(keyNumber);
}

bool ComplexMotion::SetArc(int32_t keyNumber, const Frame& pivot, float angleDegrees)
{
    PositionModifier* active = EditActive();
    return active && active->SetArc(keyNumber, pivot, angleDegrees);
}

bool ComplexMotion::IsSmooth() const
{
    const PositionModifier* active = Active();
    return active && active->IsSmooth();
}

void ComplexMotion::SetSmooth(bool smooth)
{
    if (PositionModifier* active = EditActive()) active->SetSmooth(smooth);
}

bool ComplexMotion::IsClosed() const
{
    const PositionModifier* active = Active();
    return active && active->IsClosed();
}

void ComplexMotion::SetClosed(bool closed)
{
    if (PositionModifier* active = EditActive()) active->SetClosed(closed);
}

bool ComplexMotion::IsPeriodic() const
{
    const PositionModifier* active = Active();
    return active && active->IsPeriodic();
}

void ComplexMotion::SetPeriodic(bool periodic)
{
    if (PositionModifier* active = EditActive()) active->SetPeriodic(periodic);
}

float ComplexMotion::GetDuration() const
{
    const PositionModifier* active = Active();
    return active ? active->GetDuration() : 0.0f;
}

void ComplexMotion::SetDuration(float duration)
{
    if (PositionModifier* active = EditActive()) active->SetDuration(duration);
}

// ---------------------------------------------------------------------------
// Evaluation and transforms

Frame& ComplexMotion::FrameAtTime(Frame& out, float time) const
{
    Frame chain = Frame::Identity;
    Frame motion;
    for (uint32_t i = 0; i < tracks_.Count(); ++i) {
        TrackAt(i).FrameAtTime(motion, time);
        chain.Compose(chain, motion);
    }
    out = chain;
    return out;
}

void ComplexMotion::PositionAtTime(float out[3], float time) const
{
    Frame chain;
    FrameAtTime(chain, time);
    out[0] = chain.origin[0];
    out[1] = chain.origin[1];
    out[2] = chain.origin[2];
}

void ComplexMotion::ApplyTransform(const Frame& t)
{
    if (tracks_.Count() != 0) {
        EditTrack(0).ApplyTransform(t);
    }
}

void ComplexMotion::ApplyPostTransform(const Frame& t)
{
    if (tracks_.Count() != 0) {
        EditTrack(0).ApplyPostTransform(t);
    }
}

void ComplexMotion::Rebase(const Frame& p, const Frame& q)
{
    for (uint32_t i = 0; i < tracks_.Count(); ++i) {
        EditTrack(i).Rebase(p, q);
    }
}

}  // namespace mireo
