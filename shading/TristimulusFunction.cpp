#include "shading/TristimulusFunction.h"

#include "shading/SpectralConversionTable.h"

namespace mireo {

namespace {

// A stand-in of a given three-component representation that the conversion
// entries write into.
class Converted final : public TristimulusFunction {
public:
    explicit Converted(uint32_t representation) : representation_(representation) {}
    uint32_t Representation() const override { return representation_; }

private:
    uint32_t representation_;
};

}  // namespace

void TristimulusFunction::Convert(const SpectralFunction& other, float out[3]) const
{
    Converted temporary(Representation());
    SpectralConversionTable::Convert(other, temporary);
    for (int i = 0; i < 3; ++i) out[i] = temporary.Components()[i];
}

void TristimulusFunction::Assign(const SpectralFunction& other)
{
    SpectralConversionTable::Convert(other, *this);
}

void TristimulusFunction::SetScaled(const SpectralFunction& other, float s)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] = o[i] * s;
}

void TristimulusFunction::AddScalar(float x)
{
    for (float& c : c_) c += x;
}

void TristimulusFunction::SubtractScalar(float x)
{
    for (float& c : c_) c -= x;
}

void TristimulusFunction::Scale(float s)
{
    for (float& c : c_) c *= s;
}

void TristimulusFunction::DivideScalar(float s)
{
    for (float& c : c_) c /= s;
}

void TristimulusFunction::Add(const SpectralFunction& other)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] += o[i];
}

void TristimulusFunction::Subtract(const SpectralFunction& other)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] -= o[i];
}

void TristimulusFunction::Multiply(const SpectralFunction& other)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] *= o[i];
}

void TristimulusFunction::Divide(const SpectralFunction& other)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] /= o[i];
}

void TristimulusFunction::AddScaled(const SpectralFunction& other, float s)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] = o[i] * s + c_[i];
}

void TristimulusFunction::SubtractScaled(const SpectralFunction& other, float s)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] = c_[i] - o[i] * s;
}

void TristimulusFunction::MultiplyScaled(const SpectralFunction& other, float s)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] = (o[i] * s) * c_[i];
}

void TristimulusFunction::DivideScaled(const SpectralFunction& other, float s)
{
    float o[3];
    Convert(other, o);
    for (int i = 0; i < 3; ++i) c_[i] = c_[i] / (o[i] * s);
}

}  // namespace mireo
