#pragma once
// The nested participating media of a path: the (appearance, owner) pairs
// of the media it has entered, innermost on top. Entry 0 is the medium
// around everything (the global medium); a stack of depth 1 is inside no
// object. Bit 0 of an appearance word is a side flag and is ignored
// whenever two entries are compared.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/IntersectionRecord.h"

namespace mireo {

class Appearance;
class BSDF;
struct GatheredModelEntry;
class MediumObject;

// An entry's owner is the gathered model (GatheredModelEntry) whose surface
// bounds the medium, or null.
struct MediumEntry {
    uintptr_t appearance = 0;
    const void* owner = nullptr;
};

// A medium and the gathered model whose surface bounds it (null for none);
// a null medium means no medium on that side.
struct MediumAndOwner {
    const MediumObject* medium = nullptr;
    const GatheredModelEntry* owner = nullptr;
};

class MediumStack : public Array<MediumEntry> {
public:
    static constexpr uint32_t kDefaultGrowth = 20;

    // Enters a medium. A full stack grows to depth + growth entries (by its
    // depth when growth is 0); false when it cannot grow (borrowed storage,
    // no memory), the entry then not recorded.
    bool Push(uintptr_t appearance, const void* owner);
    void Pop()
    {
        if (Count() != 0) SetCount(Count() - 1);
    }
    // The top entry, or an empty one for an empty stack.
    MediumEntry Top() const { return Count() != 0 ? (*this)[Count() - 1] : MediumEntry{}; }
    // The index (above 0) of the entry nearest the top that holds the
    // appearance, or -1: the path is inside that medium.
    int32_t FindEntered(uintptr_t appearance) const;

    // Walks the stack through the surfaces a segment from start crosses
    // (hits nearest first, at least one): the start's own crossing when the
    // segment leaves it on the far side, then every hit. Each hit receives
    // the medium pair on its outer side, with the side bit; the stack ends
    // in the state at the far end of the segment.
    void AssignHitMedia(const IntersectionRecord& start, IntersectionArray& hits);
    // The medium pair on the outer side of a surface hit as the stack stands
    // (the interface appearance of a model that has one), with the side bit
    // set when the outer side is the one the geometric normal points to.
    void AssignOuterMedium(IntersectionRecord& hit) const;
    // Transmission through the surface of a record's model: entering or
    // leaving its volume; an interface appearance replaces the top entry.
    void CrossSurface(const IntersectionRecord& record);

    // Makes backup hold this stack's entries (its storage grown to exactly
    // the depth when too small).
    void CopyInto(MediumStack& backup) const;
    // Exchanges contents with another stack (storage, or entries one by one
    // when either borrows its storage; then counts and growth).
    void Exchange(MediumStack& other);

    // Entries added when a push finds the storage full.
    uint32_t growth = kDefaultGrowth;
};

inline bool SameAppearance(uintptr_t a, uintptr_t b)
{
    return (a & ~uintptr_t(1)) == (b & ~uintptr_t(1));
}

// The appearance behind a tagged word (the default appearance for none).
const Appearance& AppearanceOfWord(uintptr_t word);
// The medium of an appearance (its render-time medium when prepared), or null.
const MediumObject* MediumOfAppearance(const Appearance& appearance);
// The BSDF of an appearance's (render-time) material; the shared default
// BSDF when it has none.
const BSDF& BsdfOfAppearance(const Appearance& appearance);

// The medium on the side of a record where a point lies: a medium event's
// own medium; for a hit on a volume boundary (no light) the medium its
// tagged appearance names on the tagged side and the model's own medium on
// the other (the side by the shading or the geometric normal, in double
// precision, a point on the plane counting as behind); otherwise the medium
// of the tagged appearance.
MediumAndOwner MediumOnSide(const IntersectionRecord& record, const double point[3], bool useShadingNormal);

}  // namespace mireo
