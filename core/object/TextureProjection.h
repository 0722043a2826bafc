#pragma once
// One texture projection of a model or Meta Material layer: offsets,
// scales, rotation, an optional camera and a projection frame (axes and
// origin, no mode word). The camera reference is counted with plain, not
// locked, updates: projection records of one model are copied and destroyed
// by one thread at a time.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct TextureProjection {
    TextureProjection() = default;
    TextureProjection(const TextureProjection& other) { CopyFields(other); AddCameraReference(camera); }
    ~TextureProjection() { ReleaseCamera(camera); }
    // Copies every field; the new camera is counted before the old one goes.
    TextureProjection& operator=(const TextureProjection& other)
    {
        Object* previous = camera;
        AddCameraReference(other.camera);
        CopyFields(other);
        ReleaseCamera(previous);
        return *this;
    }

    // Replaces the camera (null allowed), counting the new one first.
    void SetCamera(Object* newCamera)
    {
        AddCameraReference(newCamera);
        Object* previous = camera;
        camera = newCamera;
        ReleaseCamera(previous);
    }

    uint16_t projection = 0;
    uint16_t secondWord = 0;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float furtherScale[3] = {1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
    float reals[2] = {0.0f, 1.0f};
    uint32_t word = 0;
    Object* camera = nullptr;  // one plain-counted reference, or null
    float frame[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t finalWord = 0;

private:
    void CopyFields(const TextureProjection& other)
    {
        projection = other.projection;
        secondWord = other.secondWord;
        for (int i = 0; i < 3; ++i) {
            offset[i] = other.offset[i];
            scale[i] = other.scale[i];
            furtherScale[i] = other.furtherScale[i];
        }
        rotation = other.rotation;
        reals[0] = other.reals[0];
        reals[1] = other.reals[1];
        word = other.word;
        camera = other.camera;
        for (int i = 0; i < 12; ++i) frame[i] = other.frame[i];
        finalWord = other.finalWord;
    }
    static void AddCameraReference(Object* object)
    {
        if (object != nullptr) {
            object->SetCountWord(object->GetCountWord() + RefCounted::kOneReference);
        }
    }
    static void ReleaseCamera(Object* object)
    {
        if (object == nullptr) {
            return;
        }
        const uint32_t word = object->GetCountWord() - RefCounted::kOneReference;
        object->SetCountWord(word);
        if (word <= 3 && (word & RefCounted::kHeapOwned) != 0) {
            delete object;
        }
    }
};

using TextureProjectionArray = Array<TextureProjection>;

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
