#pragma once
// "Interpolated Value": a number that varies with time. Keys of time and
// value, interpolated along straight lines or a natural (periodic when
// "Closed") cubic spline; with "Closed" the value returns to the first key's
// value at "Duration", with "Periodic" times outside the keys repeat.
// Parameters: "Duration", "Interpolation" ("None", "Linear", "Spline"),
// "Closed", "Periodic" and per key ./Node<n>/Time, Speed, Value and Key.
// Every edit outside an update batch rebuilds the spline.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/ValueModifier.h"
#include "scene/SplineSegment.h"
#include "scene/ValueKey.h"

namespace mireo {

class InterpolatedValue : public ValueModifier {
public:
    enum Interpolation : int32_t { None = 0, Linear = 1, Spline = 2 };
    // Key parameters grow the list to at most this many keys.
    static constexpr uint32_t kMaxKeys = 4096;

    InterpolatedValue() = default;
    ~InterpolatedValue() override;

    // Module class: factory (count word 0, null without memory), name and
    // revision.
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
    uint32_t GetKeyId(uint32_t index) const override;
    float GetKeyTime(uint32_t index) const override;
    float GetKeyValue(uint32_t index) const override;
    bool SetKey(uint32_t keyNumber, float time, float value) override;
    bool RemoveKey(uint32_t keyNumber) override;
    bool MoveKey(uint32_t fromKey, uint32_t toKey, float time) override;
    bool HasKey(uint32_t keyNumber) const override;
    bool IsSmooth() const override;
    void SetSmooth(bool smooth) override;
    bool IsClosed() const override;
    void SetClosed(bool closed) override;
    bool IsPeriodic() const override;
    void SetPeriodic(bool periodic) override;
    float GetDuration() const override;
    void SetDuration(float duration) override;
    float ModifyValue(float time, float defaultValue) const override;
    void Scale(float factor) override;

    // Rebuilds the spline pieces; false while an update is pending.
    bool PrepareSpline();

    const Array<ValueKey>& GetKeys() const { return keys_; }
    const CubicSpline& GetSegments() const { return segments_; }

private:
    InterpolatedValue(const InterpolatedValue& other) = default;

    float LinearValue(float time) const;
    float SplineValue(float time) const;
    uint32_t FindKey(uint32_t keyNumber) const;

    Array<ValueKey> keys_;
    float duration_ = 200.0f;
    int32_t interpolation_ = Spline;
    bool closed_ = false;
    bool periodic_ = false;
    bool updatePending_ = false;
    CubicSpline segments_;
};

}  // namespace mireo
