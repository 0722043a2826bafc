#include "core/object/MediumObject.h"

#include <typeinfo>

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/KindBase.h"

namespace mireo {

MediumObject::~MediumObject() = default;

ObjectKind MediumObject::GetKind() const
{
    return KindMedium;
}

String MediumObject::GetClassName() const
{
    return String("Medium");
}

bool MediumObject::IsEmpty() const
{
    if (absorptionSwitch_ == 0) {
        return true;
    }
    return absorptionCoefficient_ == 0.0f && !absorptionSpectrum_;
}

void MediumObject::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

void MediumObject::Clone(ObjectRef& out) const
{
    out.Release();
    if (typeid(*this) == typeid(MediumObject)) {
        out.InitNew(new MediumObject(*this));
    }
}

bool MediumObject::Transmittance(const double a[3], const double b[3], const QueryContext*, Spectrum& out) const
{
    // A spectrum-valued absorption is evaluated by the medium modules.
    if (absorptionSwitch_ == 0 || absorptionSpectrum_) {
        return false;
    }
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    out.Fill(float(std::exp(-double(absorptionCoefficient_) * distance)));
    return true;
}

bool MediumObject::Query2() const
{
    return false;
}

bool MediumObject::Query3() const
{
    return false;
}

bool MediumObject::Query4() const
{
    return false;
}

bool MediumObject::QueryRecord5(uint32_t record[1]) const
{
    record[0] = 0;
    return false;
}

bool MediumObject::QueryRecord6(uint32_t record[2]) const
{
    record[0] = 0;
    record[1] = 0;
    return false;
}

bool MediumObject::Query7() const
{
    return false;
}

float MediumObject::RealQuery8() const
{
    return 0.0f;
}

float MediumObject::RealQuery9() const
{
    return 0.0f;
}

float MediumObject::RealQuery10() const
{
    return 0.0f;
}

float MediumObject::RealQuery11() const
{
    return 0.0f;
}

float MediumObject::RealQuery12() const
{
    return 1.0f;
}

void MediumObject::Notify() {}

void MediumObject::ClearAbsorption()
{
    absorptionSwitch_ = 0;
    absorptionCoefficient_ = 0.0f;
    absorptionSpectrum_.Release();
}

bool MediumObject::SetAbsorption(float coefficient, const ObjectRef& spectrum)
{
    absorptionSwitch_ = 1;
    absorptionCoefficient_ = coefficient;
    absorptionSpectrum_.Assign(spectrum.Get());  // adds before it releases
    return true;
}

bool MediumObject::Query16() const
{
    return false;
}

bool MediumObject::Query17() const
{
    return false;
}

bool MediumObject::HasAbsorption() const
{
    return absorptionSwitch_ != 0;
}

bool MediumObject::Query19() const
{
    return true;
}

const ObjectRef* MediumObject::GetSelectedTextureLink(int32_t* usage) const
{
    if (usage != nullptr) {
        *usage = 0;
    }
    return &SharedEmptyReference;
}

bool MediumObject::Query21() const
{
    return false;
}

ObjectRefArray MediumObject::CollectObjects() const
{
    return ObjectRefArray();
}

}  // namespace mireo
