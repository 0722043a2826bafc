#include "core/object/TextureProjection.h"

#include <cmath>
#include <cstring>

namespace mireo {

void TextureProjection::UpdateChanged()
{
    // "!=" is true for a NaN, so a NaN counts as a change.
    bool changed = rotation != 0.0f || projectionIndex != 0;
    for (int i = 0; i < 3 && !changed; ++i) {
        changed = offset[i] != 0.0f || spatialScale[i] != 1.0f || uvScale[i] != 1.0f;
    }
    codeWord = uint16_t(changed ? (codeWord | kChangedBit) : (codeWord & ~kChangedBit));
}

void TextureProjection::SetRotation(float degrees)
{
    rotation = degrees;
    const float radians = degrees * 0.017453292f;
    rotationSin = std::sin(radians);
    rotationCos = std::cos(radians);
}

TextureProjection* TextureProjectionArray::At(uint32_t index)
{
    if (index >= kMaxProjections) {
        return nullptr;
    }
    if (index < Count()) {
        return &(*this)[index];
    }
    const uint32_t count = index + 1;
    if (count > Capacity()) {
        if (IsBorrowed()) {
            return nullptr;
        }
        // Records past the old count are kept as they are.
        Resize(count + Count(), Capacity());
        if (Capacity() < count) {
            return nullptr;
        }
    }
    SetCount(count);
    return &(*this)[index];
}

void TextureProjectionArray::SetCapacity(uint32_t capacity, uint32_t keep)
{
    Resize(capacity, keep);
}

bool TextureProjectionArray::SetFrameAt(uint32_t index, const Frame& frame)
{
    TextureProjection* record = At(index);
    if (record == nullptr) {
        return false;
    }
    record->projectionFrame = frame;
    const bool identity = record->projectionFrame.HasIdentityNumbers();
    if (identity) {
        record->projectionFrame.mode = FrameMode::Identity;
    }
    return true;
}

void TextureProjectionArray::Assign(const TextureProjectionArray& source)
{
    if (this == &source) {
        return;
    }
    if (source.IsBorrowed()) {
        Adopt(source.Capacity(), const_cast<TextureProjection*>(source.Items()), true);
        SetCount(source.Count());
        return;
    }
    Destroy();
    CopyLiveFrom(source);
}

TextureProjectionArray* TextureProjectionArray::NewDefault()
{
    auto* array = new (std::nothrow) TextureProjectionArray();
    if (array != nullptr && !array->Append(TextureProjection(), 0)) {
        delete array;
        return nullptr;
    }
    return array;
}

bool TextureProjectionArray::NeedsSaving() const
{
    for (const TextureProjection& record : *this) {
        if (record.codeWord != 0 || record.projectionFrame.mode != FrameMode::Identity) {
            return true;
        }
    }
    return false;
}

namespace {

struct ProjectionNameEntry {
    uint32_t code;
    const char* name;
};

constexpr ProjectionNameEntry kProjectionNames[] = {
    {1, "UV"},         {2, "Cubic"},       {3, "Cylindrical"},  {4, "Spherical"},
    {5, "Flat"},       {6, "Front"},       {7, "Shrink Wrap"},  {8, "Camera Map"},
    {258, "Cubic (Centered)"},             {261, "Flat (Centered)"},
};

}  // namespace

const char* ProjectionName(uint32_t code)
{
    for (const ProjectionNameEntry& entry : kProjectionNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return "Default";
}

StringArray ProjectionOptions(bool withDefault)
{
    StringArray out;
    if (withDefault) {
        out.Append(String("Default"));
    }
    for (const ProjectionNameEntry& entry : kProjectionNames) {
        out.Append(String(entry.name));
    }
    return out;
}

uint32_t ParseProjectionName(const String& name)
{
    for (const ProjectionNameEntry& entry : kProjectionNames) {
        if (name == entry.name) {
            return entry.code;
        }
    }
    return 0;
}

}  // namespace mireo
