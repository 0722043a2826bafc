#pragma once
// Scene geometry of the kd-tree environment. Once the tree is built its
// bounds are the stored minimum and maximum.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/AcceleratorGeometry.h"
#include "core/object/StaticDefault.h"

namespace mireo {

// A 16-byte tree record whose second word is tagged in its two low bits:
// both set and a larger word address a block the record owns.
struct KdTreeRecord {
    static constexpr uint64_t kEmpty = 3;

    uint32_t first = 0;
    uint32_t spare = 0;
    uint64_t tagged = kEmpty;

    bool OwnsBlock() const { return (tagged & 3) == 3 && tagged > 3; }
    void* Block() const { return reinterpret_cast<void*>(uintptr_t(tagged & ~uint64_t(3))); }
    // Takes a block from std::malloc (aligned to at least 4).
    void Adopt(void* block, uint32_t word);
    // Frees an owned block and leaves the empty value: first 0, tagged 3.
    void Destroy();
};

class KdTreeGeometry : public AcceleratorGeometry {
public:
    static constexpr uint32_t kShapeType = 27;

    KdTreeGeometry() = default;
    ~KdTreeGeometry() override;

    uint32_t GetShapeType() const override { return kShapeType; }
    bool GetBounds(float minimum[3], float maximum[3]) const override;

    uint32_t ownFaceCount = 0;
    // Non-zero once the tree is built.
    uint32_t builtCount = 0;
    float storedMinimum[3] = {0.0f, 0.0f, 0.0f};
    float storedMaximum[3] = {0.0f, 0.0f, 0.0f};
    Array<KdTreeRecord> records;

protected:
    uint32_t OwnFaceCount() const override { return ownFaceCount; }
    const Shape& EmptyGeometry() const override;
};

// The shape of an instance entry that has none, in the kd-tree environment.
inline KdTreeGeometry& SharedEmptyKdTreeGeometry()
{
    return SharedDefaultSlot<KdTreeGeometry, DefaultRank::SharedEmptyKdTreeGeometry>::Get();
}

}  // namespace mireo
