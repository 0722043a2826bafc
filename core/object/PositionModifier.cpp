#include "core/object/PositionModifier.h"

namespace mireo {

PositionModifier::~PositionModifier() = default;

ObjectKind PositionModifier::GetKind() const { return KindPositionModifier; }
String PositionModifier::GetClassName() const { return String("Null Position Modifier"); }
bool PositionModifier::IsEmpty() const { return true; }

uint32_t PositionModifier::GetKeyCount() const { return 0; }
int32_t PositionModifier::GetKeyFrameNumber(uint32_t) const { return -1; }
float PositionModifier::GetKeyTime(uint32_t) const { return 0.0f; }

Frame& PositionModifier::GetKeyFrame(Frame& out, uint32_t) const
{
    out = Frame::Identity;
    return out;
}

bool PositionModifier::SetKey(int32_t, float, const Frame&) { return false; }
bool PositionModifier::RemoveKey(int32_t) { return false; }
bool PositionModifier::RemoveAllKeys() { return false; }
bool PositionModifier::MoveKey(int32_t, int32_t, float) { return false; }
bool PositionModifier::HasKey(int32_t) const { return false; }
bool PositionModifier::InterpolateAt(int32_t, Frame&, float) const { return false; }

bool PositionModifier::IsSmooth() const { return false; }
void PositionModifier::SetSmooth(bool) {}
bool PositionModifier::GetFirstSetting() const { return false; }
void PositionModifier::SetFirstSetting(bool) {}
bool PositionModifier::GetSecondSetting() const { return false; }
void PositionModifier::SetSecondSetting(bool) {}
float PositionModifier::GetDuration() const { return 200.0f; }
void PositionModifier::SetDuration(float) {}
bool PositionModifier::StateQuery1() const { return false; }
bool PositionModifier::StateQuery2() const { return false; }
bool PositionModifier::StateQuery3() const { return false; }
bool PositionModifier::StateQuery4() const { return false; }
bool PositionModifier::StateQuery5() const { return false; }
bool PositionModifier::StateQuery6() const { return false; }

Frame& PositionModifier::FrameInFrame(Frame& out, const Frame& g, float time) const
{
    Frame motion;
    FrameAtTime(motion, time);
    Frame placed;
    g.Compose(placed, motion);
    Frame inverse;
    g.Inverse(inverse);
    return placed.Compose(out, inverse);
}

Frame& PositionModifier::PlaceAtTime(Frame& out, const Frame& s, float time, int32_t keptAxis) const
{
    Frame motion;
    FrameAtTime(motion, time);
    s.Compose(out, motion);
    if (out.mode == FrameMode::Identity || out.mode == FrameMode::Orthonormal) {
        return out;
    }
    if (keptAxis >= 0 && keptAxis <= 2) {
        return out.Orthonormalize(keptAxis);
    }
    out.mode = FrameMode::Orthonormal;
    return out;
}

Frame& PositionModifier::FrameAtTime(Frame& out, float) const
{
    out = Frame::Identity;
    return out;
}

void PositionModifier::PositionAtTime(float out[3], float time) const
{
    Frame frame;
    FrameAtTime(frame, time);
    out[0] = frame.origin[0];
    out[1] = frame.origin[1];
    out[2] = frame.origin[2];
}

bool PositionModifier::GetBoundsOverTime(float*, float*, float, float) const { return false; }
void PositionModifier::ApplyTransform(const Frame&) {}
void PositionModifier::ApplyPostTransform(const Frame&) {}

void PositionModifier::Rebase(const Frame& p, const Frame& q)
{
    Frame inverse;
    Frame change;
    q.Inverse(inverse).Compose(change, p);
    ApplyTransform(change);
    p.Inverse(inverse).Compose(change, q);
    ApplyPostTransform(change);
}

}  // namespace mireo
