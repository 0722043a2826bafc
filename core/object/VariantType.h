#pragma once
// Constant operation table of one kind of typed value. The tables exist once
// for the whole program; a Variant points at the table of what it holds.

#include <cstdint>

namespace mireo {

class Variant;

struct VariantType {
    // Gives the variant this kind, direct, with the flag. Heap kinds set the
    // payload to null; the other kinds leave it for the caller to store.
    void (*Init)(Variant& variant, bool isConst);
    // Target is raw storage; makes it a copy of source, which is of this kind.
    void (*CopyConstruct)(Variant& target, const Variant& source, bool isConst, bool byReference);
    // Releases what the variant owns.
    void (*Destroy)(Variant& variant);
    // Called through the source's table; the target may hold any kind.
    void (*Assign)(Variant& target, const Variant& source);
    // Called through a's table; b may hold any kind.
    bool (*Equals)(const Variant& a, const Variant& b);
    // Same kind and by-reference state, the other flag.
    void (*SetConst)(Variant& variant, bool isConst);
    // By-reference tables only: makes the variant direct, holding a copy.
    void (*Detach)(Variant& variant);
    uint32_t kind;
    uint8_t isConst;
    // Address values of a known list record: the list's parameter type
    // (2000 Point2D, 2001 Point3D, 2002 triangle index, 2003 transform,
    // 2011 index list); 0 for any other address and every other kind.
    uint32_t listType = 0;

    bool IsByReference() const noexcept { return Detach != nullptr; }
};

// Tables of the kinds that can be held by reference: index isConst + 2 x byReference.
extern const VariantType EmptyValueType[4];
extern const VariantType BooleanValueType[4];
extern const VariantType IntegerValueType[4];
extern const VariantType RealValueType[4];
// Direct-only kinds: index isConst.
extern const VariantType StringValueType[2];
extern const VariantType MatrixValueType[2];
extern const VariantType DataPointerValueType[2];
extern const VariantType RgbValueType[2];
extern const VariantType TransformValueType[2];
extern const VariantType FileValueType[2];
extern const VariantType SpectrumValueType[2];
extern const VariantType VectorValueType[2];

// The address table of a list type (DataPointerValueType for 0 or an
// unknown type).
const VariantType* AddressValueTable(uint32_t listType, bool isConst);

}  // namespace mireo
