#pragma once
// "Complex Motion": a chain of motions held as tracks, the first track
// outermost: M(t) = M0(t) after M1(t) after ... Key, flag and duration
// operations go to the active track; recording a key solves for the active
// track's part of the chain. Messages "Add Track", "Remove Track",
// "Remove Track #<n>", "Clear"; children "Set Track #<n>", "Insert Track #<n>"
// (any other name appends); parameter "Active Track" ("Tracks" readable).

#include <cstdint>

#include "core/object/ObjectRef.h"
#include "core/object/PositionModifier.h"

namespace mireo {

class ComplexMotion : public PositionModifier {
public:
    ComplexMotion() = default;
    ~ComplexMotion() override;

    static Object* Create();
    static const char* GetModuleName();
    static const char* GetModuleRevision();

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& motion, ObjectKind kind) override;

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

    bool IsTrackContainer() const override;
    uint32_t GetTrackCount() const override;
    ObjectRef* GetTrackSlot(uint32_t index) override;
    bool SetTrack(uint32_t index, const ObjectRef& motion) override;
    uint32_t GetActiveTrack() const override;
    bool SetActiveTrack(uint32_t index) override;

    Frame& FrameAtTime(Frame& out, float time) const override;
    void PositionAtTime(float out[3], float time) const override;
    // Handed to track 0.
    void ApplyTransform(const Frame& t) override;
    void ApplyPostTransform(const Frame& t) override;
    // Handed to every track.
    void Rebase(const Frame& p, const Frame& q) override;

private:
    ComplexMotion(const ComplexMotion& other) = default;

    // Track i for reading; an empty slot reads as the null motion.
    const PositionModifier& TrackAt(uint32_t index) const;
    // Track i for changing; an empty slot first gets a null motion.
    PositionModifier& EditTrack(uint32_t index);
    // The active track, or null when the active index is out of range.
    const PositionModifier* Active() const;
    PositionModifier* EditActive();
    // Inserts a slot holding the motion; storage grows to 2 count + 1.
    bool InsertTrack(uint32_t index, const ObjectRef& motion);
    void RemoveTrack(uint32_t index);

    ObjectRefArray tracks_;
    uint32_t activeTrack_ = 0;
};

}  // namespace mireo
