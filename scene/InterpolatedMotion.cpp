#include "scene/InterpolatedMotion.h"

#include <cmath>
#include <new>

#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "scene/NodeNumber.h"

namespace mireo {

namespace {

const char* const kInterpolationNames[4] = {"None", "Linear", "Spline", "Circular"};
const char* const kKeyFields[5] = {"Time", "Translation", "Rotation", "Frame", "Key"};
const char* const kArcFields[2] = {"Pivot", "Angle"};
const char* const kNodePrefix = "./Node";
constexpr uint32_t kNotFound = 0xFFFFFFFFu;
constexpr float kDegreesToRadians = 0.017453292f;

enum KeyField { FieldTime, FieldTranslation, FieldRotation, FieldFrame, FieldKey, FieldPivot, FieldAngle };

int FieldOf(const String& name)
{
    const String field = PathRest(name);
    for (int i = 0; i < 5; ++i) {
        if (field.EqualsExact(kKeyFields[i])) {
            return i;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (field.EqualsExact(kArcFields[i])) {
            return FieldPivot + i;
        }
    }
    return -1;
}

// Keys compare by their numbers as unsigned values.
bool NumberBefore(int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); }

void Lerp(float out[3], const float a[3], const float b[3], float u)
{
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + (b[i] - a[i]) * u;
    }
}

// Grows an array to n elements, the added ones holding T's defaults.
template <class T>
bool GrowWithDefaults(Array<T>& array, uint32_t n)
{
    const uint32_t old = array.Count();
    if (n <= old) {
        return true;
    }
    if (!array.Grow(n - old)) {
        return false;
    }
    for (uint32_t i = old; i < n; ++i) {
        array[i] = T();
    }
    return true;
}

}  // namespace

InterpolatedMotion::~InterpolatedMotion() = default;

Object* InterpolatedMotion::Create() { return new (std::nothrow) InterpolatedMotion(); }
const char* InterpolatedMotion::GetModuleName() { return "Interpolated Motion"; }
const char* InterpolatedMotion::GetModuleRevision() { return "$Revision: 1364 $"; }
String InterpolatedMotion::GetClassName() const { return String(GetModuleName()); }
String InterpolatedMotion::GetRevision() const { return String(GetModuleRevision()); }

bool InterpolatedMotion::IsEmpty() const
{
    if (keys_.Count() != 0) {
        return false;
    }
    // Without keys the motion is "Pre Transform" after "Post Transform":
    // empty when that product is exactly the identity.
    Frame product;
    preTransform_.Compose(product, postTransform_);
    const Frame& identity = Frame::Identity;
    for (int i = 0; i < 3; ++i) {
        if (product.axisX[i] != identity.axisX[i] || product.axisY[i] != identity.axisY[i] ||
            product.axisZ[i] != identity.axisZ[i] || product.origin[i] != 0.0f) {
            return false;
        }
    }
    return true;
}

void InterpolatedMotion::BeginUpdate() { updatePending_ = true; }

void InterpolatedMotion::EndUpdate()
{
    if (updatePending_) {
        updatePending_ = false;
        PrepareSpline();
    }
}

void InterpolatedMotion::Clone(ObjectRef& out) const
{
    InterpolatedMotion* copy = new InterpolatedMotion(*this);
    copy->EndUpdate();
    out.ResetNew(copy);
}

// ---------------------------------------------------------------------------
// Settings

bool InterpolatedMotion::IsSmooth() const { return interpolation_ == Spline || interpolation_ == Circular; }

void InterpolatedMotion::SetSmooth(bool smooth)
{
    if (interpolation_ != Circular) {
        interpolation_ = smooth ? Spline : Linear;
    }
    PrepareSpline();
}

bool InterpolatedMotion::IsClosed() const { return closed_; }

void InterpolatedMotion::SetClosed(bool closed)
{
    closed_ = closed;
    PrepareSpline();
}

bool InterpolatedMotion::IsPeriodic() const { return periodic_; }

void InterpolatedMotion::SetPeriodic(bool periodic)
{
    periodic_ = periodic;
    PrepareSpline();
}

float InterpolatedMotion::GetDuration() const { return duration_; }

void InterpolatedMotion::SetDuration(float duration)
{
    duration_ = duration;
    PrepareSpline();
}

void InterpolatedMotion::ApplyTransform(const Frame& t)
{
    if (t.mode == FrameMode::Identity) {
        return;
    }
    if (preTransform_.mode == FrameMode::Identity) {
        preTransform_ = t;
    } else {
        t.Compose(preTransform_, preTransform_);
    }
}

void InterpolatedMotion::ApplyPostTransform(const Frame& t)
{
    if (t.mode == FrameMode::Identity) {
        return;
    }
    if (postTransform_.mode == FrameMode::Identity) {
        postTransform_ = t;
    } else {
        postTransform_.Compose(postTransform_, t);
    }
}

// ---------------------------------------------------------------------------
// Spline

bool InterpolatedMotion::PrepareSpline()
{
    if (updatePending_) {
        return false;
    }
    const uint32_t count = keys_.Count();
    if (count < 2 || interpolation_ != Spline) {
        return true;
    }
    const uint32_t m = count + (closed_ ? 1 : 0);
    Array<float> numbers;
    Array<Quaternion> rotations;
    if (!numbers.Reserve(4 * m) || !rotations.Reserve(m)) {
        spline_.x.Destroy();
        spline_.y.Destroy();
        spline_.z.Destroy();
        return false;
    }
    numbers.SetCount(4 * m);
    rotations.SetCount(m);
    float* times = numbers.Items();
    float* positions = times + m;
    for (uint32_t i = 0; i < m; ++i) {
        const MotionKey& key = keys_[i < count ? i : 0];
        times[i] = i < count ? key.time : duration_;
        positions[3 * i] = key.frame.origin[0];
        positions[3 * i + 1] = key.frame.origin[1];
        positions[3 * i + 2] = key.frame.origin[2];
        rotations[i] = Quaternion::FromFrame(key.frame);
    }
    return spline_.Build(m, times, positions, rotations.Items(), closed_) != 0;
}

// ---------------------------------------------------------------------------
// Evaluation

void InterpolatedMotion::LocateSegment(float time, uint32_t& previous, const MotionKey*& next, float& f) const
{
    const uint32_t count = keys_.Count();
    const float t0 = keys_[0].time;
    const float t1 = closed_ ? duration_ : keys_[count - 1].time;
    float t = time;
    if (periodic_ && t1 != t0) {
        if (t < t0) {
            t = t1 + std::fmod(t - t0, t1 - t0);
        } else if (t > t1) {
            t = t0 + std::fmod(t - t0, t1 - t0);
        }
    }
    // Clamped (also a periodic time the wrap left outside, and NaN).
    if (!(t >= t0)) {
        t = t0;
    } else if (t1 < t) {
        t = t1;
    }
    uint32_t h = 1;
    while (h < count && !(keys_[h].time >= t)) {
        ++h;
    }
    previous = h - 1;
    next = h < count ? &keys_[h] : nullptr;
    const float nextTime = next ? next->time : duration_;
    const float span = nextTime - keys_[previous].time;
    // A segment of zero length stands at its next key.
    f = span != 0.0f ? (nextTime - t) / span : 0.0f;
}

bool InterpolatedMotion::ArcTransform(Frame& out, uint32_t previous, float f) const
{
    if (previous >= arcs_.Count()) {
        return false;
    }
    const MotionArc& arc = arcs_[previous];
    const float theta = f * arc.angle * kDegreesToRadians;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    Frame turn;
    turn.axisX[0] = c;
    turn.axisX[1] = s;
    turn.axisY[0] = -s;
    turn.axisY[1] = c;
    if (arc.pivot.mode == FrameMode::Identity) {
        out = turn;
        return true;
    }
    Frame inverse;
    arc.pivot.Inverse(inverse);
    Frame turned;
    arc.pivot.Compose(turned, turn);
    turned.Compose(out, inverse);
    return true;
}

Frame& InterpolatedMotion::InterpolateKeyPair(Frame& out, const Frame& a, const Frame& b, float u)
{
    const Quaternion qa = Quaternion::FromFrame(a);
    const Quaternion qb = Quaternion::FromFrame(b);
    float alpha, beta;
    Quaternion::Slerp(qa, qb, u, alpha, beta);
    Quaternion::Combine(alpha, qa, beta, qb).Normalized().ToFrame(out);
    Lerp(out.origin, a.origin, b.origin, u);
    out.mode = FrameMode::Orthonormal;
    return out;
}

Frame& InterpolatedMotion::InterpolateKeys(Frame& out, float time) const
{
    const uint32_t count = keys_.Count();
    if (count == 0) {
        out = Frame::Identity;
        return out;
    }
    if (count == 1) {
        out = keys_[0].frame;
        return out;
    }
    if (interpolation_ == Spline) {
        out = Frame::Identity;
        if (spline_.x.Count() != 0) {
            const float t = KeyframeSpline::MapTime(spline_.x, time, periodic_);
            const uint32_t i = KeyframeSpline::FindSegment(spline_.x, t);
            out.origin[0] = spline_.x[i].Evaluate(t);
            out.origin[1] = spline_.y[i].Evaluate(t);
            out.origin[2] = spline_.z[i].Evaluate(t);
            Quaternion q;
            spline_.EvaluateRotation(q, t);
            q.ToFrame(out);
        }
        return out;
    }
    uint32_t previous;
    const MotionKey* next;
    float f;
    LocateSegment(time, previous, next, f);
    if (interpolation_ == Circular) {
        Frame turn;
        if (!ArcTransform(turn, previous, f)) {
            out = Frame::Identity;
            return out;
        }
        return turn.Compose(out, keys_[previous].frame);
    }
    return InterpolateKeyPair(out, keys_[previous].frame, (next ? *next : keys_[0]).frame, 1.0f - f);
}

void InterpolatedMotion::InterpolateKeyPosition(float out[3], float time) const
{
    const uint32_t count = keys_.Count();
    if (count == 0 || interpolation_ == Circular) {
        Frame keyed;
        InterpolateKeys(keyed, time);
        out[0] = keyed.origin[0];
        out[1] = keyed.origin[1];
        out[2] = keyed.origin[2];
        return;
    }
    if (count == 1) {
        out[0] = keys_[0].frame.origin[0];
        out[1] = keys_[0].frame.origin[1];
        out[2] = keys_[0].frame.origin[2];
        return;
    }
    if (interpolation_ == Spline) {
        if (!spline_.EvaluatePosition(out, time, periodic_)) {
            out[0] = out[1] = out[2] = 0.0f;
        }
        return;
    }
    uint32_t previous;
    const MotionKey* next;
    float f;
    LocateSegment(time, previous, next, f);
    Lerp(out, keys_[previous].frame.origin, (next ? *next : keys_[0]).frame.origin, 1.0f - f);
}

Frame& InterpolatedMotion::FrameAtTime(Frame& out, float time) const
{
    Frame keyed;
    InterpolateKeys(keyed, time);
    Frame placed;
    preTransform_.Compose(placed, keyed);
    return placed.Compose(out, postTransform_);
}

void InterpolatedMotion::PositionAtTime(float out[3], float time) const
{
    const float* o = postTransform_.origin;
    float p[3];
    if (o[0] * o[0] + o[1] * o[1] + o[2] * o[2] > 0.0f) {
        Frame keyed;
        InterpolateKeys(keyed, time);
        keyed.TransformPoint(p, o);
    } else {
        InterpolateKeyPosition(p, time);
    }
    preTransform_.TransformPoint(out, p);
}

// ---------------------------------------------------------------------------
// Keys

uint32_t InterpolatedMotion::GetKeyCount() const { return keys_.Count(); }

int32_t InterpolatedMotion::GetKeyFrameNumber(uint32_t index) const
{
    return index < keys_.Count() ? keys_[index].keyNumber : PositionModifier::GetKeyFrameNumber(index);
}

float InterpolatedMotion::GetKeyTime(uint32_t index) const
{
    return index < keys_.Count() ? keys_[index].time : PositionModifier::GetKeyTime(index);
}

Frame& InterpolatedMotion::GetKeyFrame(Frame& out, uint32_t index) const
{
    if (index < keys_.Count()) {
        out = keys_[index].frame;
        return out;
    }
    return PositionModifier::GetKeyFrame(out, index);
}

uint32_t InterpolatedMotion::FindKey(int32_t keyNumber) const
{
    for (uint32_t i = 0; i < keys_.Count(); ++i) {
        if (keys_[i].keyNumber == keyNumber) {
            return i;
        }
    }
    return kNotFound;
}

uint32_t InterpolatedMotion::InsertionIndex(int32_t keyNumber, bool& exists) const
{
    uint32_t i = 0;
    while (i < keys_.Count() && NumberBefore(keys_[i].keyNumber, keyNumber)) {
        ++i;
    }
    exists = i < keys_.Count() && keys_[i].keyNumber == keyNumber;
    return i;
}

bool InterpolatedMotion::InsertKey(const MotionKey& key)
{
    bool exists;
    const uint32_t i = InsertionIndex(key.keyNumber, exists);
    if (exists) {
        keys_[i] = key;
        return true;
    }
    return keys_.InsertAt(i, 1, &key);
}

bool InterpolatedMotion::SetKey(int32_t keyNumber, float time, const Frame& world)
{
    if (interpolation_ == Circular && (keys_.Count() == 0 || keys_[0].keyNumber != keyNumber)) {
        return false;
    }
    // The stored frame is the one the pre and post transforms carry onto
    // the world frame.
    Frame inverse;
    Frame local;
    preTransform_.Inverse(inverse).Compose(local, world);
    postTransform_.Inverse(inverse);
    MotionKey key;
    local.Compose(key.frame, inverse);
    key.time = time;
    key.keyNumber = keyNumber;
    if (!InsertKey(key)) {
        return false;
    }
    PrepareSpline();
    return true;
}

bool InterpolatedMotion::RemoveKey(int32_t keyNumber)
{
    const uint32_t i = FindKey(keyNumber);
    if (i == kNotFound) {
        return false;
    }
    keys_.RemoveAt(i, 1);
    PrepareSpline();
    return true;
}

bool InterpolatedMotion::RemoveAllKeys()
{
    keys_.Destroy();
    spline_.x.Destroy();
    spline_.y.Destroy();
    spline_.z.Destroy();
    spline_.rotations.Destroy();
    return true;
}

bool InterpolatedMotion::MoveKey(int32_t fromKey, int32_t toKey, float time)
{
    if (HasKey(toKey)) {
        return false;
    }
    const uint32_t i = FindKey(fromKey);
    if (i == kNotFound) {
        return false;
    }
    MotionKey key;
    key.frame = keys_[i].frame;
    key.time = time;
    key.keyNumber = toKey;
    // Inserted before removing, so that a failed allocation changes nothing.
    bool exists;
    const uint32_t target = InsertionIndex(toKey, exists);
    if (!keys_.InsertAt(target, 1, &key)) {
        return false;
    }
    keys_.RemoveAt(target <= i ? i + 1 : i, 1);
    PrepareSpline();
    return true;
}

bool InterpolatedMotion::HasKey(int32_t keyNumber) const { return FindKey(keyNumber) != kNotFound; }

bool InterpolatedMotion::SetArc(int32_t keyNumber, const Frame& pivot, float angleDegrees)
{
    bool exists;
    const uint32_t i = InsertionIndex(keyNumber, exists);
    if (!exists || i == 0) {
        return false;
    }
    if (!GrowWithDefaults(arcs_, keys_.Count())) {
        return false;
    }
    arcs_[i - 1].pivot = pivot;
    arcs_[i - 1].angle = angleDegrees;
    interpolation_ = Circular;
    PrepareSpline();
    return true;
}

// ---------------------------------------------------------------------------
// Messages and parameters

StringArray InterpolatedMotion::GetMessageNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Add Node"));
    names.Append(String("Clear"));
    return names;
}

bool InterpolatedMotion::Message(const String& text, ObjectStack*)
{
    if (text.EqualsExact("Add Node")) {
        if (!keys_.Append(MotionKey{}, int32_t(keys_.Count()))) {
            return false;
        }
    } else if (text.EqualsExact("Clear")) {
        keys_.Destroy();
        arcs_.Destroy();
    } else {
        return false;
    }
    PrepareSpline();
    return true;
}

StringArray InterpolatedMotion::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Reserve(6 + 7 * keys_.Count());
    for (const char* name : {"Duration", "Interpolation", "Closed", "Periodic", "Pre Transform", "Post Transform"}) {
        names.Append(String(name));
    }
    for (uint32_t i = 0; i < keys_.Count(); ++i) {
        const int fields = i < arcs_.Count() ? 7 : 5;
        for (int k = 0; k < fields; ++k) {
            String name(kNodePrefix);
            name.AppendUnsigned(i).AppendText("/").AppendText(k < 5 ? kKeyFields[k] : kArcFields[k - 5]);
            names.Append(name);
        }
    }
    return names;
}

bool InterpolatedMotion::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.StartsWith(kNodePrefix)) {
        uint32_t index;
        if (!ReadNumberAfter(name, 6, index) || index >= keys_.Count()) {
            return false;
        }
        const MotionKey& key = keys_[index];
        const int field = FieldOf(name);
        if (field >= FieldPivot && index >= arcs_.Count()) {
            return false;
        }
        switch (field) {
        case FieldTime: value = Variant::FromReal(key.time); return true;
        case FieldTranslation: value = Variant::FromReal(key.translation); return true;
        case FieldRotation: value = Variant::FromReal(key.rotation); return true;
        case FieldFrame: value = Variant::FromTransform(key.frame); return true;
        case FieldKey: value = Variant::FromInteger(key.keyNumber); return true;
        case FieldPivot: value = Variant::FromTransform(arcs_[index].pivot); return true;
        case FieldAngle: value = Variant::FromReal(arcs_[index].angle); return true;
        default: return false;
        }
    }
    if (name.EqualsExact("Duration")) {
        value = Variant::FromReal(duration_);
    } else if (name.EqualsExact("Interpolation")) {
        if (interpolation_ < None || interpolation_ > Circular) return false;
        value = Variant::FromText(kInterpolationNames[interpolation_]);
    } else if (name.EqualsExact("Closed")) {
        value = Variant::FromBoolean(closed_);
    } else if (name.EqualsExact("Periodic")) {
        value = Variant::FromBoolean(periodic_);
    } else if (name.EqualsExact("Pre Transform")) {
        value = Variant::FromTransform(preTransform_);
    } else if (name.EqualsExact("Post Transform")) {
        value = Variant::FromTransform(postTransform_);
    } else {
        return false;
    }
    return true;
}

bool InterpolatedMotion::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name.StartsWith(kNodePrefix)) {
        uint32_t index;
        if (!ReadNumberAfter(name, 6, index) || index >= kMaxKeys || !GrowWithDefaults(keys_, index + 1)) {
            return false;
        }
        const int field = FieldOf(name);
        if (field < 0 || (field >= FieldPivot && !GrowWithDefaults(arcs_, index + 1))) {
            return false;
        }
        MotionKey& key = keys_[index];
        float real = 0.0f;
        int32_t integer = 0;
        switch (field) {
        case FieldTime: value.GetReal(real); key.time = real; break;
        case FieldTranslation: value.GetReal(real); key.translation = real; break;
        case FieldRotation: value.GetReal(real); key.rotation = real; break;
        case FieldFrame: key.frame = value.GetTransform(); break;
        case FieldKey: value.GetInteger(integer); key.keyNumber = integer; break;
        case FieldPivot: arcs_[index].pivot = value.GetTransform(); break;
        default: value.GetReal(real); arcs_[index].angle = real; break;
        }
        PrepareSpline();
        return true;
    }
    if (name.EqualsExact("Duration")) {
        float real = 0.0f;
        value.GetReal(real);
        duration_ = real;
    } else if (name.EqualsExact("Interpolation")) {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        int32_t mode = -1;
        for (int32_t i = 0; i < 4 && mode < 0; ++i) {
            if (value.GetString().EqualsExact(kInterpolationNames[i])) mode = i;
        }
        if (mode < 0) {
            return false;
        }
        interpolation_ = mode;
    } else if (name.EqualsExact("Closed") || name.EqualsExact("Periodic")) {
        bool flag = false;
        value.GetBoolean(flag);
        (name.EqualsExact("Closed") ? closed_ : periodic_) = flag;
    } else if (name.EqualsExact("Pre Transform")) {
        preTransform_ = value.GetTransform();
    } else if (name.EqualsExact("Post Transform")) {
        postTransform_ = value.GetTransform();
    } else {
        return false;
    }
    PrepareSpline();
    return true;
}

}  // namespace mireo
