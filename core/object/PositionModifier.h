#pragma once
// Base of the motions and the null motion itself: no keys, the identity at
// every time, empty. Every motion inherits FrameInFrame, PlaceAtTime and
// Rebase, which work through its own FrameAtTime and transform operations.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class PositionModifier : public Object {
public:
    PositionModifier() = default;
    PositionModifier(const PositionModifier& other) = default;
    ~PositionModifier() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    bool IsEmpty() const override;

    // Keys.
    virtual uint32_t GetKeyCount() const;
    virtual int32_t GetKeyFrameNumber(uint32_t index) const;
    virtual float GetKeyTime(uint32_t index) const;
    virtual Frame& GetKeyFrame(Frame& out, uint32_t index) const;
    // Each key operation answers whether it changed the motion.
    virtual bool SetKey(int32_t frameNumber, float time, const Frame& frame);
    virtual bool RemoveKey(int32_t frameNumber);
    virtual bool RemoveAllKeys();
    virtual bool MoveKey(int32_t fromFrame, int32_t toFrame, float time);
    virtual bool HasKey(int32_t frameNumber) const;
    // The motion's Frame at the time, interpolated for the key at the frame
    // number, into out; false when there is nothing to interpolate (the null
    // motion, whose out is left as it is).
    virtual bool InterpolateAt(int32_t frameNumber, Frame& out, float time) const;
    // Makes the segment that ends at the key an arc about the pivot's Z axis.
    virtual bool SetArc(int32_t frameNumber, const Frame& pivot, float angleDegrees);

    // Settings: a curved path; back to the first key; times outside the
    // keys repeat.
    virtual bool IsSmooth() const;
    virtual void SetSmooth(bool smooth);
    virtual bool IsClosed() const;
    virtual void SetClosed(bool closed);
    virtual bool IsPeriodic() const;
    virtual void SetPeriodic(bool periodic);
    virtual float GetDuration() const;
    virtual void SetDuration(float duration);

    // Tracks of a motion made of motions; the key operations address the
    // active track. SetTrack with an index equal to the count appends.
    virtual bool IsTrackContainer() const;
    virtual uint32_t GetTrackCount() const;
    virtual ObjectRef* GetTrackSlot(uint32_t index);
    virtual bool SetTrack(uint32_t index, const ObjectRef& motion);
    virtual uint32_t GetActiveTrack() const;
    virtual bool SetActiveTrack(uint32_t index);

    // The motion defined in the coordinates of g, seen from outside:
    // g M(t) g^-1.
    virtual Frame& FrameInFrame(Frame& out, const Frame& g, float time) const;
    // s placed by the motion, s M(t), made rigid about keptAxis.
    virtual Frame& PlaceAtTime(Frame& out, const Frame& s, float time, int32_t keptAxis) const;
    // M(t).
    virtual Frame& FrameAtTime(Frame& out, float time) const;
    // The origin of M(t).
    virtual void PositionAtTime(float out[3], float time) const;
    // Replaces the box by the bounds of its corners mapped by objectFrame
    // after the motion in motionFrame, sampled every 0.001 over the times.
    virtual void GetSweptBounds(float minimum[3], float maximum[3], float startTime, float endTime,
                                const Frame& objectFrame, const Frame& motionFrame) const;
    // Composes t onto the pre transform, or onto the post transform.
    virtual void ApplyTransform(const Frame& t);
    virtual void ApplyPostTransform(const Frame& t);
    // Re-bases the motion from frame p to frame q without changing what it
    // does in the world: pre := q^-1 p, post := p^-1 q.
    virtual void Rebase(const Frame& p, const Frame& q);
};

inline PositionModifier& SharedNullPositionModifier()
{
    return SharedDefaultSlot<PositionModifier, DefaultRank::SharedNullPositionModifier>::Get();
}

template <>
struct SharedDefaultOf<PositionModifier> {
    static PositionModifier& Get() { return SharedNullPositionModifier(); }
};

}  // namespace mireo
