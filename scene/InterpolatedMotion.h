#pragma once
// "Interpolated Motion": a keyed motion. Keys hold a frame and a time;
// between keys the motion runs linearly ("None", "Linear"), along a keyframe
// spline ("Spline") or along arcs about pivot frames ("Circular"). The
// motion at t is "Pre Transform" after the keyed transform after
// "Post Transform". Parameters: "Duration", "Interpolation", "Closed",
// "Periodic", "Pre Transform", "Post Transform" and per key
// ./Node<n>/Time, Translation, Rotation, Frame, Key, Pivot and Angle.
// Every edit outside an update batch rebuilds the spline.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/PositionModifier.h"
#include "scene/KeyframeSpline.h"
#include "scene/MotionArc.h"
#include "scene/MotionKey.h"

namespace mireo {

class InterpolatedMotion : public PositionModifier {
public:
    enum Interpolation : int32_t { None = 0, Linear = 1, Spline = 2, Circular = 3 };
    // Key parameters grow the key list to at most this many keys (one entry
    // of the spline is kept for the closing key).
    static constexpr uint32_t kMaxKeys = KeyframeSpline::kMaxEntries - 1;

    InterpolatedMotion() = default;
    ~InterpolatedMotion() override;

    // Module class: factory, name and revision.
    static Object* Create();
    static const char* GetModuleName();
    static const char* GetModuleRevision();

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void Clone(ObjectRef& out) const override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t GetKeyCount() const override;
    int32_t GetKeyFrameNumber(uint32_t index) const override;
    float GetKeyTime(uint32_t index) const override;
    Frame& GetKeyFrame(Frame& out, uint32_t index) const override;
    bool SetKey(int32_t keyNumber, float time, const Frame& world) override;
    bool RemoveKey(int32_t keyNumber) override;
    bool RemoveAllKeys() override;
    bool MoveKey(int32_t fromKey, int32_t toKey, float time) override;
    bool HasKey(int32_t keyNumber) const override;
    bool SetArc(int32_t keyNumber, const Frame& pivot, float angleDegrees) override;

    bool IsSmooth() const override;
    void SetSmooth(bool smooth) override;
    bool IsClosed() const override;
    void SetClosed(bool closed) override;
    bool IsPeriodic() const override;
    void SetPeriodic(bool periodic) override;
    float GetDuration() const override;
    void SetDuration(float duration) override;

    Frame& FrameAtTime(Frame& out, float time) const override;
    void PositionAtTime(float out[3], float time) const override;
    // Folds t into "Pre Transform" (t after it) or "Post Transform" (it
    // after t); keys and spline stay.
    void ApplyTransform(const Frame& t) override;
    void ApplyPostTransform(const Frame& t) override;

    // The keyed transform at a time, without the pre and post transforms.
    Frame& InterpolateKeys(Frame& out, float time) const;
    // Rotation by slerp (keys not sign-aligned), origin by lerp; mode 1.
    static Frame& InterpolateKeyPair(Frame& out, const Frame& a, const Frame& b, float u);
    // The origin of the keyed transform at a time.
    void InterpolateKeyPosition(float out[3], float time) const;

    // Rebuilds the spline in "Spline" mode; false while an update is pending.
    bool PrepareSpline();

    int32_t GetInterpolation() const { return interpolation_; }
    const Array<MotionKey>& GetKeys() const { return keys_; }
    const Array<MotionArc>& GetArcs() const { return arcs_; }
    const KeyframeSpline& GetSpline() const { return spline_; }
    const Frame& GetPreTransform() const { return preTransform_; }
    const Frame& GetPostTransform() const { return postTransform_; }

private:
    InterpolatedMotion(const InterpolatedMotion& other) = default;

    // Maps the time into the keys' range and finds the segment: the previous
    // key index, the next key (null: key 0 at "Duration") and the share f of
    // the segment still ahead.
    void LocateSegment(float time, uint32_t& previous, const MotionKey*& next, float& f) const;
    // The turn of the segment that starts at key `previous`; false without an
    // arc.
    bool ArcTransform(Frame& out, uint32_t previous, float f) const;
    uint32_t FindKey(int32_t keyNumber) const;
    // The index at which a key numbered k goes (or stands), and whether one
    // stands there.
    uint32_t InsertionIndex(int32_t keyNumber, bool& exists) const;
    bool InsertKey(const MotionKey& key);

    Array<MotionKey> keys_;
    Array<MotionArc> arcs_;
    float duration_ = 200.0f;
    int32_t interpolation_ = Spline;
    bool closed_ = false;
    bool periodic_ = false;
    bool updatePending_ = false;
    KeyframeSpline spline_;
    Frame preTransform_;
    Frame postTransform_;
};

}  // namespace mireo
