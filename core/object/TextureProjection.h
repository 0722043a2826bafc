#pragma once
// One texture projection of a model or Meta Appearance layer: how texture
// coordinates are made on the surface (projection kind, offset, scales,
// rotation, an optional camera for camera mapping and an optional frame),
// and the array that holds a model's projections.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class ObjectStack;
class Variant;

struct TextureProjection {
    // Bit 0 of the first word is the changed mark, bits 1-15 the code.
    static constexpr uint16_t kChangedBit = 1;

    uint16_t GetProjectionCode() const { return uint16_t(codeWord >> 1); }
    void SetProjectionCode(uint16_t code) { codeWord = uint16_t((code << 1) | (codeWord & kChangedBit)); }
    bool IsChanged() const { return (codeWord & kChangedBit) != 0; }

    // The changed mark is clear exactly when offset, both scales, rotation
    // and projection index hold their defaults (floats compared exactly, a
    // NaN counting as different).
    void UpdateChanged();
    // Rotation in degrees with its sine and cosine.
    void SetRotation(float degrees);
    // Replaces the camera (null allowed).
    void SetCamera(Object* newCamera) { camera = ObjectRef(newCamera); }

    uint16_t codeWord = 0;
    uint16_t uvChannel = 0;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float spatialScale[3] = {1.0f, 1.0f, 1.0f};
    float uvScale[3] = {1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
    float rotationSin = 0.0f;
    float rotationCos = 1.0f;
    int32_t projectionIndex = 0;
    // The camera of the "Camera Map" projection.
    ObjectRef camera;
    // Mode 0: the projection has no frame of its own.
    Frame projectionFrame = Frame::Identity;
};

// A model's projections. Growth keeps the records past the count, so a
// count lowered and raised again within the capacity brings them back.
class TextureProjectionArray : public Array<TextureProjection> {
public:
    // Upper bound of the count and of a projection index.
    static constexpr uint32_t kMaxProjections = 4096;

    TextureProjectionArray() = default;
    TextureProjectionArray(const Array<TextureProjection>& other) : Array<TextureProjection>(other) {}

    // The record at index, raising the count to index + 1 (new storage of
    // the new count plus the old count when the capacity is too small).
    // Null when index is at or above kMaxProjections or storage fails.
    TextureProjection* At(uint32_t index);
    // New storage of exactly that capacity keeping the first
    // min(capacity, old capacity, keep) records; nothing when borrowed.
    void SetCapacity(uint32_t capacity, uint32_t keep);
    // Stores the frame of projection index (made first, as At); the exact
    // identity is stored with mode 0.
    bool SetFrameAt(uint32_t index, const Frame& frame);
    // Borrows borrowed records; otherwise owns a copy of every record of
    // the source (capacity = count = the source's count).
    void Assign(const TextureProjectionArray& source);
    // A new array of one default record.
    static TextureProjectionArray* NewDefault();
    // True when any record has a projection code, a changed mark or a frame
    // of its own: the projections then need saving.
    bool NeedsSaving() const;
    // Reads one entry of a record (the defaults of a new record when it is
    // null); false for an unknown entry name.
    static bool ReadEntry(const TextureProjection* record, const String& entry, Variant& value);
    // Writes one entry of record index, which the array holds; false for an
    // unknown entry or a value of the wrong type. Offsets, scales and
    // rotation keep their value when it does not read as a real.
    bool WriteEntry(uint32_t index, const String& entry, const Variant& value, ObjectStack* stack);
};

// The projection names of the texture coordinate settings: 1 "UV" ... 8
// "Camera Map", 258 "Cubic (Centered)", 261 "Flat (Centered)", anything
// else "Default"; an unknown name parses as 0.
const char* ProjectionName(uint32_t code);
uint32_t ParseProjectionName(const String& name);
// The ten projection names in code order, after "Default" when asked (the
// model projections' list has it, the textures' has not).
StringArray ProjectionOptions(bool withDefault);

namespace detail {
inline void MakeDefaultProjectionList(void* storage)
{
    auto* list = ::new (storage) TextureProjectionArray();
    list->Append(TextureProjection());
}
}  // namespace detail

// The projection list of a model or Meta Appearance layer that has none:
// one record with the values of a new record.
inline TextureProjectionArray& SharedDefaultProjectionList()
{
    return SharedDefaultSlot<TextureProjectionArray, DefaultRank::SharedDefaultProjectionList,
                             &detail::MakeDefaultProjectionList>::Get();
}

}  // namespace mireo
