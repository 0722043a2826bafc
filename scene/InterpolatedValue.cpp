#include "scene/InterpolatedValue.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "scene/KeyframeSpline.h"

namespace mireo {

namespace {

const char* const kInterpolationNames[3] = {"None", "Linear", "Spline"};
const char* const kKeyFields[4] = {"Time", "Speed", "Value", "Key"};
const char* const kNodePrefix = "./Node";
constexpr uint32_t kNotFound = 0xFFFFFFFFu;

// The key index right after "./Node", read as "%u".
bool ReadNodeIndex(const String& name, uint32_t& index)
{
    unsigned n;
    if (std::sscanf(name.GetText() + 6, "%u", &n) != 1) {
        return false;
    }
    index = n;
    return true;
}

// Keys that share a time give infinite pieces; such a curve is dropped.
bool IsFinite(const CubicSpline& spline)
{
    for (const SplineSegment& segment : spline) {
        if (!std::isfinite(segment.a) || !std::isfinite(segment.b) || !std::isfinite(segment.c) ||
            !std::isfinite(segment.d)) {
            return false;
        }
    }
    return true;
}

int KeyField(const String& name)
{
    const String field = PathRest(name);
    for (int i = 0; i < 4; ++i) {
        if (field.EqualsExact(kKeyFields[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

InterpolatedValue::~InterpolatedValue() = default;

Object* InterpolatedValue::Create() { return new (std::nothrow) InterpolatedValue(); }
const char* InterpolatedValue::GetModuleName() { return "Interpolated Value"; }
const char* InterpolatedValue::GetModuleRevision() { return "$Revision: 1364 $"; }
String InterpolatedValue::GetClassName() const { return String(GetModuleName()); }
String InterpolatedValue::GetRevision() const { return String(GetModuleRevision()); }
bool InterpolatedValue::IsEmpty() const { return keys_.Count() == 0; }

void InterpolatedValue::BeginUpdate() { updatePending_ = true; }

void InterpolatedValue::EndUpdate()
{
    if (updatePending_) {
        updatePending_ = false;
        PrepareSpline();
    }
}

void InterpolatedValue::Clone(ObjectRef& out) const
{
    InterpolatedValue* copy = new InterpolatedValue(*this);
    copy->EndUpdate();
    out.ResetNew(copy);
}

// ---------------------------------------------------------------------------
// Keys

uint32_t InterpolatedValue::GetKeyCount() const { return keys_.Count(); }

uint32_t InterpolatedValue::GetKeyId(uint32_t index) const
{
    return index < keys_.Count() ? keys_[index].keyNumber : ValueModifier::GetKeyId(index);
}

float InterpolatedValue::GetKeyTime(uint32_t index) const
{
    return index < keys_.Count() ? keys_[index].time : ValueModifier::GetKeyTime(index);
}

float InterpolatedValue::GetKeyValue(uint32_t index) const
{
    return index < keys_.Count() ? keys_[index].value : ValueModifier::GetKeyValue(index);
}

uint32_t InterpolatedValue::FindKey(uint32_t keyNumber) const
{
    for (uint32_t i = 0; i < keys_.Count(); ++i) {
        if (keys_[i].keyNumber == keyNumber) {
            return i;
        }
    }
    return kNotFound;
}

bool InterpolatedValue::SetKey(uint32_t keyNumber, float time, float value)
{
    const ValueKey key{value, time, 0.25f, keyNumber};
    uint32_t i = 0;
    while (i < keys_.Count() && keys_[i].keyNumber < keyNumber) {
        ++i;
    }
    if (i < keys_.Count() && keys_[i].keyNumber == keyNumber) {
        keys_[i] = key;
    } else if (!keys_.InsertAt(i, 1, &key)) {
        return false;
    }
    PrepareSpline();
    return true;
}

bool InterpolatedValue::RemoveKey(uint32_t keyNumber)
{
    const uint32_t i = FindKey(keyNumber);
    if (i == kNotFound) {
        return false;
    }
    keys_.RemoveAt(i, 1);
    PrepareSpline();
    return true;
}

bool InterpolatedValue::MoveKey(uint32_t fromKey, uint32_t toKey, float time)
{
    if (HasKey(toKey)) {
        return false;
    }
    const uint32_t i = FindKey(fromKey);
    if (i == kNotFound) {
        return false;
    }
    const float value = keys_[i].value;
    keys_.RemoveAt(i, 1);
    SetKey(toKey, time, value);
    return true;
}

bool InterpolatedValue::HasKey(uint32_t keyNumber) const { return FindKey(keyNumber) != kNotFound; }

// ---------------------------------------------------------------------------
// Settings

bool InterpolatedValue::IsSmooth() const { return interpolation_ == Spline; }

void InterpolatedValue::SetSmooth(bool smooth)
{
    interpolation_ = smooth ? Spline : Linear;
    PrepareSpline();
}

bool InterpolatedValue::IsClosed() const { return closed_; }

void InterpolatedValue::SetClosed(bool closed)
{
    closed_ = closed;
    PrepareSpline();
}

bool InterpolatedValue::IsPeriodic() const { return periodic_; }

void InterpolatedValue::SetPeriodic(bool periodic)
{
    periodic_ = periodic;
    PrepareSpline();
}

float InterpolatedValue::GetDuration() const { return duration_; }

void InterpolatedValue::SetDuration(float duration)
{
    duration_ = duration;
    PrepareSpline();
}

void InterpolatedValue::Scale(float factor)
{
    for (ValueKey& key : keys_) {
        key.value *= factor;
    }
    PrepareSpline();
}

// ---------------------------------------------------------------------------
// Spline and evaluation

bool InterpolatedValue::PrepareSpline()
{
    if (updatePending_) {
        return false;
    }
    const uint32_t count = keys_.Count();
    if (count < 2 || interpolation_ != Spline) {
        return true;
    }
    const uint32_t n = count + (closed_ ? 1 : 0);
    Array<float> entries;
    if (!entries.Reserve(2 * n)) {
        segments_.Destroy();
        return true;
    }
    entries.SetCount(2 * n);
    float* times = entries.Items();
    float* values = times + n;
    for (uint32_t i = 0; i < count; ++i) {
        times[i] = keys_[i].time;
        values[i] = keys_[i].value;
    }
    if (closed_) {
        times[count] = duration_;
        values[count] = keys_[0].value;
    }
    CubicSpline solved;
    if (KeyframeSpline::SolvePositions(n, times, values, 1, closed_, false, &solved) && IsFinite(solved)) {
        segments_ = std::move(solved);
    } else {
        segments_.Destroy();
    }
    return true;
}

float InterpolatedValue::SplineValue(float time) const
{
    if (segments_.Count() == 0) {
        return 0.0f;
    }
    const float t = KeyframeSpline::MapTime(segments_, time, periodic_);
    return segments_[KeyframeSpline::FindSegment(segments_, t)].Evaluate(t);
}

float InterpolatedValue::LinearValue(float time) const
{
    const uint32_t count = keys_.Count();
    const float t0 = keys_[0].time;
    const float t1 = closed_ ? duration_ : keys_[count - 1].time;
    float t = time;
    if (periodic_ && t1 > t0) {
        if (t < t0) {
            t = t1 + std::fmod(t - t0, t1 - t0);
        } else if (t > t1) {
            t = t0 + std::fmod(t - t0, t1 - t0);
        }
    } else if (t < t0) {
        t = t0;
    } else if (t1 < t) {
        t = t1;
    }
    uint32_t next = 1;
    while (next < count && !(keys_[next].time >= t)) {
        ++next;
    }
    // Past the last key of a closed curve the next key is key 0 at the
    // duration.
    const float nextTime = next < count ? keys_[next].time : duration_;
    const float nextValue = next < count ? keys_[next].value : keys_[0].value;
    const ValueKey& previous = keys_[next - 1];
    const float span = nextTime - previous.time;
    if (span == 0.0f) {
        return nextValue;
    }
    const float f = (nextTime - t) / span;
    return previous.value + (nextValue - previous.value) * (1.0f - f);
}

float InterpolatedValue::ModifyValue(float time, float defaultValue) const
{
    const uint32_t count = keys_.Count();
    if (count == 0) {
        return defaultValue;
    }
    if (count == 1) {
        return keys_[0].value;
    }
    return interpolation_ == Spline ? SplineValue(time) : LinearValue(time);
}

// ---------------------------------------------------------------------------
// Messages and parameters

StringArray InterpolatedValue::GetMessageNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Add Node"));
    names.Append(String("Clear"));
    return names;
}

bool InterpolatedValue::Message(const String& text, ObjectStack*)
{
    if (text.EqualsExact("Add Node")) {
        return keys_.Append(ValueKey{});
    }
    if (text.EqualsExact("Clear")) {
        keys_.Destroy();
        return true;
    }
    return false;
}

StringArray InterpolatedValue::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Reserve(4 + 4 * keys_.Count());
    for (const char* name : {"Duration", "Interpolation", "Closed", "Periodic"}) {
        names.Append(String(name));
    }
    for (uint32_t i = 0; i < keys_.Count(); ++i) {
        for (const char* field : kKeyFields) {
            String name(kNodePrefix);
            name.AppendUnsigned(i).AppendText("/").AppendText(field);
            names.Append(name);
        }
    }
    return names;
}

bool InterpolatedValue::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.StartsWith(kNodePrefix)) {
        uint32_t index;
        if (!ReadNodeIndex(name, index) || index >= keys_.Count()) {
            return false;
        }
        const ValueKey& key = keys_[index];
        switch (KeyField(name)) {
        case 0: value = Variant::FromReal(key.time); return true;
        case 1: value = Variant::FromReal(key.speed); return true;
        case 2: value = Variant::FromReal(key.value); return true;
        case 3: value = Variant::FromInteger(int32_t(key.keyNumber)); return true;
        default: return false;
        }
    }
    if (name.EqualsExact("Duration")) {
        value = Variant::FromReal(duration_);
    } else if (name.EqualsExact("Interpolation")) {
        if (interpolation_ < None || interpolation_ > Spline) return false;
        value = Variant::FromText(kInterpolationNames[interpolation_]);
    } else if (name.EqualsExact("Closed")) {
        value = Variant::FromBoolean(closed_);
    } else if (name.EqualsExact("Periodic")) {
        value = Variant::FromBoolean(periodic_);
    } else {
        return false;
    }
    return true;
}

bool InterpolatedValue::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name.StartsWith(kNodePrefix)) {
        uint32_t index;
        if (!ReadNodeIndex(name, index) || index >= kMaxKeys) {
            return false;
        }
        if (index >= keys_.Count() && !keys_.InsertAt(keys_.Count(), index + 1 - keys_.Count(), nullptr)) {
            return false;
        }
        ValueKey& key = keys_[index];
        float real = 0.0f;
        int32_t integer = 0;
        switch (KeyField(name)) {
        case 0: value.GetReal(real); key.time = real; break;
        case 1: value.GetReal(real); key.speed = real; break;
        case 2: value.GetReal(real); key.value = real; break;
        case 3: value.GetInteger(integer); key.keyNumber = uint32_t(integer); break;
        default: return false;
        }
        PrepareSpline();
        return true;
    }
    if (name.EqualsExact("Duration")) {
        float real = 0.0f;
        value.GetReal(real);
        duration_ = real;
    } else if (name.EqualsExact("Closed") || name.EqualsExact("Periodic")) {
        bool flag = false;
        value.GetBoolean(flag);
        (name.EqualsExact("Closed") ? closed_ : periodic_) = flag;
    } else if (name.EqualsExact("Interpolation")) {
        if (value.GetTypeCode() != uint32_t(VariantKind::String)) {
            return false;
        }
        int32_t mode = -1;
        for (int32_t i = 0; i < 3; ++i) {
            if (value.GetString().EqualsExact(kInterpolationNames[i])) mode = i;
        }
        if (mode < 0) {
            return false;
        }
        interpolation_ = mode;
    } else {
        return false;
    }
    PrepareSpline();
    return true;
}

}  // namespace mireo
