#include "core/object/VariantType.h"

#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

namespace {

constexpr uint32_t Index(bool isConst, bool byReference)
{
    return (isConst ? 1u : 0u) + (byReference ? 2u : 0u);
}

// Empty, Boolean, Integer and Real: inline or by reference.
template <VariantKind K>
struct InlineKind {
    static constexpr const VariantType* Tables = K == VariantKind::Empty     ? EmptyValueType
                                                 : K == VariantKind::Boolean ? BooleanValueType
                                                 : K == VariantKind::Integer ? IntegerValueType
                                                                             : RealValueType;

    static void Init(Variant& variant, bool isConst) { variant.type = &Tables[Index(isConst, false)]; }

    static void CopyConstruct(Variant& target, const Variant& source, bool isConst, bool byReference)
    {
        target.type = &Tables[Index(isConst, byReference)];
        target.payload.bits = 0;
        if constexpr (K == VariantKind::Empty) {
            return;
        }
        if (byReference) {
            // A direct source lends its own payload: valid while it lives.
            target.payload.pointer = source.IsByReference()
                                         ? source.payload.pointer
                                         : const_cast<void*>(static_cast<const void*>(&source.payload));
        } else if constexpr (K == VariantKind::Boolean) {
            target.payload.boolean = source.BooleanValue();
        } else if constexpr (K == VariantKind::Integer) {
            target.payload.integer = source.IntegerValue();
        } else {
            target.payload.real = source.RealValue();
        }
    }

    static void Destroy(Variant&) {}

    static void Assign(Variant& target, const Variant& source)
    {
        if (&target == &source) {
            return;
        }
        target.type->Destroy(target);
        target.type = source.type;
        target.payload = source.payload;
    }

    static bool Equals(const Variant& a, const Variant& b)
    {
        if (a.type->kind != b.type->kind) {
            return false;
        }
        if constexpr (K == VariantKind::Empty) {
            return true;
        }
        if constexpr (K == VariantKind::Boolean) {
            return a.BooleanValue() == b.BooleanValue();
        }
        if constexpr (K == VariantKind::Integer) {
            return a.IntegerValue() == b.IntegerValue();
        }
        return a.RealValue() == b.RealValue();
    }

    static void SetConst(Variant& variant, bool isConst)
    {
        variant.type = &Tables[Index(isConst, variant.IsByReference())];
    }

    static void Detach(Variant& variant)
    {
        const bool isConst = variant.IsConst();
        if constexpr (K == VariantKind::Boolean) {
            const uint8_t value = variant.BooleanValue();
            variant.payload.bits = 0;
            variant.payload.boolean = value;
        } else if constexpr (K == VariantKind::Integer) {
            const int32_t value = variant.IntegerValue();
            variant.payload.bits = 0;
            variant.payload.integer = value;
        } else if constexpr (K == VariantKind::Real) {
            const float value = variant.RealValue();
            variant.payload.bits = 0;
            variant.payload.real = value;
        }
        variant.type = &Tables[Index(isConst, false)];
    }

    static constexpr VariantType Table(uint32_t kind, bool isConst, bool byReference)
    {
        return {&Init,     &CopyConstruct, &Destroy, &Assign, &Equals, &SetConst,
                byReference ? &Detach : nullptr, kind, uint8_t(isConst ? 1 : 0)};
    }
};

void InitDataPointer(Variant& variant, bool isConst)
{
    variant.type = &DataPointerValueType[Index(isConst, false)];
}

void CopyDataPointer(Variant& target, const Variant& source, bool isConst, bool)
{
    target.type = AddressValueTable(source.type->listType, isConst);
    target.payload = source.payload;
}

void DestroyNothing(Variant&) {}

void AssignDataPointer(Variant& target, const Variant& source)
{
    InlineKind<VariantKind::Empty>::Assign(target, source);
}

bool EqualDataPointers(const Variant& a, const Variant& b)
{
    return a.type->kind == b.type->kind && a.type->listType == b.type->listType &&
           a.payload.pointer == b.payload.pointer;
}

void SetDataPointerConst(Variant& variant, bool isConst)
{
    variant.type = AddressValueTable(variant.type->listType, isConst);
}

// Equality of the values as they read; absent values read as their fallback.
bool SameStrings(const Variant& a, const Variant& b)
{
    return a.GetFileName().EqualsCaseSensitive(b.GetFileName());
}

bool SameMatrices(const Variant& a, const Variant& b)
{
    return a.GetMatrix().Equals(b.GetMatrix());
}

bool SameTriples(const Variant& a, const Variant& b)
{
    // Rgb and Vector blocks are three floats; absent reads as zeros.
    static constexpr RgbColor kZero;
    const auto* x = static_cast<const RgbColor*>(a.payload.pointer);
    const auto* y = static_cast<const RgbColor*>(b.payload.pointer);
    const RgbColor& p = x != nullptr ? *x : kZero;
    const RgbColor& q = y != nullptr ? *y : kZero;
    return p.red == q.red && p.green == q.green && p.blue == q.blue;
}

bool SameFrames(const Variant& a, const Variant& b)
{
    const Frame p = a.GetTransform();
    const Frame q = b.GetTransform();
    for (int k = 0; k < 3; ++k) {
        if (!(p.axisX[k] == q.axisX[k] && p.axisY[k] == q.axisY[k] && p.axisZ[k] == q.axisZ[k] &&
              p.origin[k] == q.origin[k])) {
            return false;
        }
    }
    return true;
}

bool SameCurves(const Variant& a, const Variant& b)
{
    const SpectralCurve& p = a.GetSpectrum();
    const SpectralCurve& q = b.GetSpectrum();
    const uint32_t count = p.SampleCount();
    if (!(p.MinWavelength() == q.MinWavelength() && p.MaxWavelength() == q.MaxWavelength()) ||
        count != q.SampleCount()) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!(p.Samples()[i] == q.Samples()[i])) {
            return false;
        }
    }
    return true;
}

// Kinds whose value lives in one heap block owned by the Variant; a null
// payload is an absent value.
template <class Block, const VariantType* Tables, bool (*Same)(const Variant&, const Variant&)>
struct HeapKind {
    static Block* BlockOf(const Variant& variant) { return static_cast<Block*>(variant.payload.pointer); }
    static Block* CopyOf(const Variant& variant)
    {
        const Block* block = BlockOf(variant);
        return block != nullptr ? new Block(*block) : nullptr;
    }

    static void Init(Variant& variant, bool isConst)
    {
        variant.type = &Tables[Index(isConst, false)];
        variant.payload.bits = 0;
    }

    static void CopyConstruct(Variant& target, const Variant& source, bool isConst, bool)
    {
        target.payload.bits = 0;
        target.payload.pointer = CopyOf(source);
        target.type = &Tables[Index(isConst, false)];
    }

    static void Destroy(Variant& variant) { delete BlockOf(variant); }

    static void Assign(Variant& target, const Variant& source)
    {
        if (&target == &source) {
            return;
        }
        if (target.type->kind == source.type->kind) {
            // Same kind: the target keeps its flag and, where it can, its block.
            Block* block = BlockOf(target);
            const Block* value = BlockOf(source);
            if (value == nullptr) {
                delete block;
                target.payload.pointer = nullptr;
            } else if (block == nullptr) {
                target.payload.pointer = new Block(*value);
            } else {
                *block = *value;
            }
            return;
        }
        Block* copy = CopyOf(source);
        target.type->Destroy(target);
        target.payload.bits = 0;
        target.payload.pointer = copy;
        target.type = &Tables[Index(source.IsConst(), false)];
    }

    static bool Equals(const Variant& a, const Variant& b) { return a.type->kind == b.type->kind && Same(a, b); }

    static void SetConst(Variant& variant, bool isConst) { variant.type = &Tables[Index(isConst, false)]; }

    static constexpr VariantType Table(uint32_t kind, bool isConst)
    {
        return {&Init, &CopyConstruct, &Destroy, &Assign, &Equals, &SetConst, nullptr, kind, uint8_t(isConst ? 1 : 0)};
    }
};

template <VariantKind K>
constexpr VariantType InlineTable(uint32_t index)
{
    return InlineKind<K>::Table(uint32_t(K), (index & 1) != 0, (index & 2) != 0);
}

using StringKind = HeapKind<String, StringValueType, SameStrings>;
using FileKind = HeapKind<String, FileValueType, SameStrings>;
using MatrixKind = HeapKind<Matrix, MatrixValueType, SameMatrices>;
using RgbKind = HeapKind<RgbColor, RgbValueType, SameTriples>;
using VectorKind = HeapKind<RgbColor, VectorValueType, SameTriples>;
using TransformKind = HeapKind<Frame, TransformValueType, SameFrames>;
using SpectrumKind = HeapKind<SpectralCurve, SpectrumValueType, SameCurves>;

constexpr VariantType DataPointerTable(bool isConst, uint32_t listType = 0)
{
    return {&InitDataPointer,     &CopyDataPointer, &DestroyNothing,
            &AssignDataPointer,   &EqualDataPointers,
            &SetDataPointerConst, nullptr,          uint32_t(VariantKind::DataPointer),
            uint8_t(isConst ? 1 : 0), listType};
}

// 2101 and 2102: lists of 16-bit and float values (reflectance curves).
constexpr uint32_t kListTypes[] = {2000, 2001, 2002, 2003, 2011, 2101, 2102};
constexpr uint32_t kListTypeCount = sizeof kListTypes / sizeof kListTypes[0];

constinit const VariantType ListAddressValueType[kListTypeCount][2] = {
    {DataPointerTable(false, 2000), DataPointerTable(true, 2000)},
    {DataPointerTable(false, 2001), DataPointerTable(true, 2001)},
    {DataPointerTable(false, 2002), DataPointerTable(true, 2002)},
    {DataPointerTable(false, 2003), DataPointerTable(true, 2003)},
    {DataPointerTable(false, 2011), DataPointerTable(true, 2011)},
    {DataPointerTable(false, 2101), DataPointerTable(true, 2101)},
    {DataPointerTable(false, 2102), DataPointerTable(true, 2102)}};

}  // namespace

#define MIREO_INLINE_TABLES(Tables, kind)                                                     \
    constinit const VariantType Tables[4] = {InlineTable<kind>(0), InlineTable<kind>(1), InlineTable<kind>(2), \
                                             InlineTable<kind>(3)}

MIREO_INLINE_TABLES(EmptyValueType, VariantKind::Empty);
MIREO_INLINE_TABLES(BooleanValueType, VariantKind::Boolean);
MIREO_INLINE_TABLES(IntegerValueType, VariantKind::Integer);
MIREO_INLINE_TABLES(RealValueType, VariantKind::Real);

#undef MIREO_INLINE_TABLES

constinit const VariantType StringValueType[2] = {StringKind::Table(uint32_t(VariantKind::String), false),
                                                  StringKind::Table(uint32_t(VariantKind::String), true)};
constinit const VariantType MatrixValueType[2] = {MatrixKind::Table(uint32_t(VariantKind::Matrix), false),
                                                  MatrixKind::Table(uint32_t(VariantKind::Matrix), true)};
constinit const VariantType DataPointerValueType[2] = {DataPointerTable(false), DataPointerTable(true)};
constinit const VariantType RgbValueType[2] = {RgbKind::Table(uint32_t(VariantKind::Rgb), false),
                                               RgbKind::Table(uint32_t(VariantKind::Rgb), true)};
constinit const VariantType TransformValueType[2] = {
    TransformKind::Table(uint32_t(VariantKind::Transform), false),
    TransformKind::Table(uint32_t(VariantKind::Transform), true)};
constinit const VariantType FileValueType[2] = {FileKind::Table(uint32_t(VariantKind::File), false),
                                                FileKind::Table(uint32_t(VariantKind::File), true)};
constinit const VariantType SpectrumValueType[2] = {
    SpectrumKind::Table(uint32_t(VariantKind::Spectrum), false),
    SpectrumKind::Table(uint32_t(VariantKind::Spectrum), true)};
constinit const VariantType VectorValueType[2] = {VectorKind::Table(uint32_t(VariantKind::Vector), false),
                                                  VectorKind::Table(uint32_t(VariantKind::Vector), true)};

const VariantType* AddressValueTable(uint32_t listType, bool isConst)
{
    for (uint32_t k = 0; k < kListTypeCount; ++k) {
        if (kListTypes[k] == listType) return &ListAddressValueType[k][isConst ? 1 : 0];
    }
    return &DataPointerValueType[isConst ? 1 : 0];
}

}  // namespace mireo
