#include "core/object/PositionModifier.h"

#include <cfloat>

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
bool PositionModifier::SetArc(int32_t, const Frame&, float) { return false; }

bool PositionModifier::IsSmooth() const { return false; }
void PositionModifier::SetSmooth(bool) {}
bool PositionModifier::IsClosed() const { return false; }
void PositionModifier::SetClosed(bool) {}
bool PositionModifier::IsPeriodic() const { return false; }
void PositionModifier::SetPeriodic(bool) {}
float PositionModifier::GetDuration() const { return 200.0f; }
void PositionModifier::SetDuration(float) {}
bool PositionModifier::IsTrackContainer() const { return false; }
uint32_t PositionModifier::GetTrackCount() const { return 0; }
ObjectRef* PositionModifier::GetTrackSlot(uint32_t) { return nullptr; }
bool PositionModifier::SetTrack(uint32_t, const ObjectRef&) { return false; }
uint32_t PositionModifier::GetActiveTrack() const { return 0; }
bool PositionModifier::SetActiveTrack(uint32_t) { return false; }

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

void PositionModifier::GetSweptBounds(float minimum[3], float maximum[3], float startTime, float endTime,
                                      const Frame& objectFrame, const Frame& motionFrame) const
{
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (float t = startTime; t <= endTime;) {
        Frame moved;
        FrameInFrame(moved, motionFrame, t);
        Frame placed;
        objectFrame.Compose(placed, moved);
        for (int corner = 0; corner < 8; ++corner) {
            const float p[3] = {(corner & 1) ? maximum[0] : minimum[0], (corner & 2) ? maximum[1] : minimum[1],
                                (corner & 4) ? maximum[2] : minimum[2]};
            float q[3];
            placed.TransformPoint(q, p);
            for (int i = 0; i < 3; ++i) {
                low[i] = q[i] < low[i] ? q[i] : low[i];
                high[i] = q[i] > high[i] ? q[i] : high[i];
            }
        }
        const float next = t + 0.001f;
        if (!(next > t)) {
            break;  // a time too large to step from: one sample, no endless loop
        }
        t = next;
    }
    for (int i = 0; i < 3; ++i) {
        minimum[i] = low[i];
        maximum[i] = high[i];
    }
}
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
