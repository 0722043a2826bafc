#include "scene/ProjectorLight.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "core/object/Variant.h"

namespace mireo {

namespace {

float* FieldOf(ProjectorLight& light, const String& name)
{
    if (name == "Width") {
        return &light.width;
    }
    if (name == "Height") {
        return &light.height;
    }
    if (name == "Focal Length") {
        return &light.focalLength;
    }
    return nullptr;
}

}  // namespace

void ProjectorLight::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) ProjectorLight(*this);
    if (copy == nullptr) {
        return;
    }
    copy->TakeOwnColorTexture();
    out.InitNew(copy);
}

StringArray ProjectorLight::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Attenuation", "Width", "Height", "Focal Length", "Power", "Efficacy", "Unit"}) {
        names.Append(String(name));
    }
    return names;
}

bool ProjectorLight::GetOwnParameter(const String& name, Variant& value, ObjectStack*)
{
    if (const float* field = FieldOf(*this, name)) {
        value = Variant::FromReal(*field);
        return true;
    }
    return false;
}

bool ProjectorLight::SetOwnParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name == "Radiance") {
        if (value.GetKind() != VariantKind::DataPointer || value.GetDataPointer() == nullptr) {
            return false;
        }
        colorEvaluator = *static_cast<Ref<TextureEvaluator>*>(value.GetDataPointer());
        return true;
    }
    if (float* field = FieldOf(*this, name)) {
        float read = 0.0f;
        *field = value.GetReal(read) ? read : 0.0f;
        return true;
    }
    return false;
}

String ProjectorLight::GetOwnUiItemName(uint32_t item) const
{
    static const char* const kNames[] = {"Width", "Height", "Attenuation"};
    return item < 3 ? String(kNames[item]) : String();
}

float ProjectorLight::FormFactor() const
{
    const double w = 0.5 * width, h = 0.5 * height, f = focalLength;
    double corners[4][3] = {{w, h, f}, {w, -h, f}, {-w, -h, f}, {-w, h, f}};
    for (auto& c : corners) {
        const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (length >= DBL_MIN) {
            c[0] /= length, c[1] /= length, c[2] /= length;
        }
    }
    const double* a = corners[3];
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double* b = corners[i];
        const double g[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
        if (g2 < static_cast<double>(1e-12f)) {
            return 0.0f;
        }
        const double dot = std::fmin(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 1.0);
        sum += g[2] * std::acos(dot) / std::sqrt(g2);
        a = b;
    }
    return static_cast<float>(std::fabs(sum) / 6.283185307179586);
}

}  // namespace mireo
