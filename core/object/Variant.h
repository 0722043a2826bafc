#pragma once
// Typed value: a payload (an inline value of at most 32 bits, or a pointer)
// and the constant operation table of its kind. Values that do not fit live
// in one heap block the Variant owns; by-reference Booleans, Integers and
// Reals read a value held elsewhere; DataPointer values own nothing.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/RgbColor.h"
#include "core/object/VariantKind.h"
#include "core/object/VariantType.h"

namespace mireo {

struct Frame;
class Matrix;
class SpectralCurve;

class Variant {
public:
    union Payload {
        uint64_t bits;
        void* pointer;
        int32_t integer;
        float real;
        uint8_t boolean;
    };

    // The empty Variant: the direct, non-const Empty table.
    constexpr Variant() noexcept : payload{0}, type(&EmptyValueType[0]) {}
    // Same kind, flag and by-reference state; heap values are copied.
    Variant(const Variant& other)
    {
        other.type->CopyConstruct(*this, other, other.type->isConst, other.type->IsByReference());
    }
    Variant(Variant&& other) noexcept : payload(other.payload), type(other.type)
    {
        other.payload.bits = 0;
        other.type = &EmptyValueType[0];
    }
    ~Variant() { type->Destroy(*this); }

    Variant& operator=(const Variant& other)
    {
        if (this != &other) {
            other.type->Assign(*this, other);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept;
    bool operator==(const Variant& other) const { return type->Equals(*this, other); }

    // Construction.
    static Variant FromText(const char* text, bool isConst = false);
    static Variant FromString(const String& text, bool isConst = false);
    // By reference the Variant reads the value at the address while it lives;
    // otherwise the value is copied in.
    static Variant InitBoolean(const bool* value, bool isConst, bool byReference);
    static Variant InitBoolean(const uint8_t* value, bool isConst, bool byReference);
    static Variant InitInteger(const int32_t* value, bool isConst, bool byReference);
    static Variant InitReal(const float* value, bool isConst, bool byReference);
    static Variant FromBoolean(bool value, bool isConst = false);
    static Variant FromInteger(int32_t value, bool isConst = false);
    static Variant FromReal(float value, bool isConst = false);
    static Variant FromRgb(float red, float green, float blue, bool isConst = false);
    static Variant FromVector(float x, float y, float z, bool isConst = false);
    static Variant FromMatrix(const Matrix& matrix, bool isConst = false);
    static Variant FromTransform(const Frame& frame, bool isConst = false);
    static Variant FromFile(const String& fileName, bool isConst = false);
    static Variant FromSpectrum(const SpectralCurve& curve, bool isConst = false);
    // Data owned by the sender. With isConst clear the receiver may take it
    // over by exchanging it with its own storage.
    static Variant FromDataPointer(void* data, bool isConst);
    // The address of a list record of the given list type (see
    // VariantType::listType), so that a receiver can check what it gets.
    static Variant FromList(void* list, uint32_t listType, bool isConst);

    // Releases what the Variant owns; it is then the empty Variant.
    void Destroy() noexcept;
    void SetConst(bool isConst) { type->SetConst(*this, isConst); }
    // A by-reference Variant becomes direct, holding a copy of the value.
    void Detach()
    {
        if (type->Detach != nullptr) {
            type->Detach(*this);
        }
    }

    uint32_t GetTypeCode() const noexcept { return type->kind; }
    VariantKind GetKind() const noexcept { return VariantKind(type->kind); }
    bool IsEmpty() const noexcept { return type->kind == uint32_t(VariantKind::Empty); }
    bool IsConst() const noexcept { return type->isConst != 0; }
    bool IsByReference() const noexcept { return type->IsByReference(); }

    // The value of a Boolean, Integer or Real Variant, read through the
    // address when it is by reference; the kind is not checked.
    uint8_t BooleanValue() const noexcept
    {
        return IsByReference() ? *static_cast<const uint8_t*>(payload.pointer) : payload.boolean;
    }
    int32_t IntegerValue() const noexcept
    {
        return IsByReference() ? *static_cast<const int32_t*>(payload.pointer) : payload.integer;
    }
    float RealValue() const noexcept
    {
        return IsByReference() ? *static_cast<const float*>(payload.pointer) : payload.real;
    }

    // Typed getters: a failed bool getter leaves its out argument as it was.
    bool GetBoolean(bool& out) const;
    bool GetInteger(int32_t& out) const;
    bool GetReal(float& out) const;
    // References point into the Variant or at shared fallback values.
    const String& GetString() const;
    const String& GetFileName() const;
    const Matrix& GetMatrix() const;
    RgbColor GetRgb() const;
    Frame GetTransform() const;
    const SpectralCurve& GetSpectrum() const;
    // The address of a DataPointer value, or null for other kinds.
    void* GetDataPointer() const noexcept;
    // The list type of an address value; 0 when it is not a known list.
    uint32_t GetListType() const noexcept { return type->listType; }

    // Kind keyword and value text; false (type name untouched, value text
    // empty) for kinds without a text form.
    bool ToText(String& typeName, String& valueText) const;
    // Value text alone, as value editors show it; returns the out String.
    String& ToString(String& out, bool compact) const;

    Payload payload;
    const VariantType* type;
};

}  // namespace mireo
