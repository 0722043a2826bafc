#include "shading/BasicCoatBSDF.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/object/MaterialObject.h"
#include "core/object/Variant.h"
#include "core/object/ShadingPoint.h"

namespace mireo {

namespace {

constexpr uint32_t kRecordAlignment = 32;
constexpr float kPi = 3.14159265358979f;

CoatHitRecord* AlignedRecord(uint8_t* bytes)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    return reinterpret_cast<CoatHitRecord*>((address + kRecordAlignment - 1) & ~uintptr_t(kRecordAlignment - 1));
}

float LargestBand(const Spectrum& s)
{
    float m = s.values[0];
    for (int i = 1; i < Spectrum::kBands; ++i) m = std::fmax(m, s.values[i]);
    return m;
}

// Values of a list parameter: a list Variant of the given list type.
template <class T>
const Array<T>* ListOf(const Variant& value, uint32_t listType)
{
    if (value.GetListType() != listType) return nullptr;
    return static_cast<const Array<T>*>(value.payload.pointer);
}

}  // namespace

// List types of the "Reflectance Curve" and "Reflectance Curve (f)" values.
constexpr uint32_t kU16List = 2101;
constexpr uint32_t kFloatList = 2102;

BasicCoatBSDF::BasicCoatBSDF()
{
    FillCurve(iorCurve, ior);
    FillCurve(extinctionCurve, extinction);
}

BasicCoatBSDF::~BasicCoatBSDF() = default;

void BasicCoatBSDF::ReleaseEvaluators()
{
    for (Ref<TextureEvaluator>* map : {&bumpMap, &reflectance0Map, &reflectance90Map, &roughnessMap, &anisotropyMap,
                                       &rotationMap, &thicknessMap, &absorptionMap}) {
        map->Release();
    }
}

void BasicCoatBSDF::FillCurve(SpectralCurve& curve, float value)
{
    constexpr uint32_t kSamples = 81;  // 5 nm steps over 380-780 nm
    float samples[kSamples];
    for (float& s : samples) s = value;
    curve.SetRange(380.0f, 780.0f);
    curve.SetSamples(samples, kSamples);
    curve.Fill(value);
}

void BasicCoatBSDF::SetIor(float value)
{
    ior = value > 0.001f ? value : 0.001f;
    FillCurve(iorCurve, ior);
}

void BasicCoatBSDF::SetExtinction(float value)
{
    extinction = value > 0.0f ? value : 0.0f;
    FillCurve(extinctionCurve, extinction);
}

void BasicCoatBSDF::SetMeasuredCurves(const SpectralCurve& n, const SpectralCurve& k)
{
    iorCurve = n;
    extinctionCurve = k;
    ior = iorCurve.Luminance();
    extinction = extinctionCurve.Luminance();
    nkMode = 1;
}

void BasicCoatBSDF::ConvertColor(Spectrum& colour)
{
    const ColorRetrieval& retrieval = MaterialObject::GetColorRetrieval();
    if (retrieval.squaring != 0) {
        for (float& v : colour.values) v *= v;
    } else if (retrieval.conversion != nullptr) {
        retrieval.conversion(colour);
    }
}

uint32_t BasicCoatBSDF::GetHitRecordSize() const
{
    return uint32_t(sizeof(CoatHitRecord) + kRecordAlignment - 1);
}

CoatHitRecord& BasicCoatBSDF::Record(RayState& state) const
{
    if (state.hitRecord != nullptr) return *AlignedRecord(state.hitRecord);
    const uint32_t size = hitRecordSize > GetHitRecordSize() ? hitRecordSize : GetHitRecordSize();
    if (state.scratch.Capacity() < size) {
        state.scratch.Destroy();
        state.scratch.Reserve(size);
    }
    state.scratch.SetCount(size);
    return *AlignedRecord(state.scratch.Items());
}

bool BasicCoatBSDF::CanScatter(const float wo[3], const ShadingPoint&, const float wi[3], uint32_t mask) const
{
    return (mask & kGlossyReflection) != 0 && wo[2] * wi[2] > 0.0f;
}

bool BasicCoatBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                      uint32_t component) const
{
    if (component != kGlossyReflection || !reflectance0Map) return false;
    if (state.hitRecord != nullptr) {
        const CoatHitRecord& record = *AlignedRecord(state.hitRecord);
        out = record.reflectance0;
        return true;
    }
    reflectance0Map->EvaluateColor(wo, point, out, TextureEvaluator::kUsageReflectance);
    ConvertColor(out);
    return true;
}

float BasicCoatBSDF::GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    if (state.hitRecord == nullptr) PrepareHit(wo, point, state);
    return Record(state).meanRoughness;
}

float BasicCoatBSDF::GetMaxRoughness(uint32_t) const
{
    if ((GetFlags(0) & (kGlossyReflection | kSpecularReflection)) == 0) return 0.0f;
    const float stretched = anisotropy + (1.0f - anisotropy) * roughness;
    return std::fmax(0.0f, std::fmax(roughness, stretched));
}

uint32_t BasicCoatBSDF::GetFlags(uint32_t) const
{
    uint32_t flags = ReflectsNothing() ? 0u : uint32_t(kGlossyReflection);
    if (anisotropy > 0.0f || !Map(anisotropyMap).IsZero()) flags |= kAnisotropic;
    if (bumpMap) flags |= kBumpMapped;
    if (coatingAbsorption != 0) flags |= kCoatingAbsorption;
    return flags;
}

uint32_t BasicCoatBSDF::UpdateFlags(uint32_t request)
{
    const bool smooth = (request & kSmoothGlossy) != 0 && roughness == 0.0f && !(anisotropy > 0.0f) &&
                        Map(anisotropyMap).IsZero();
    uint32_t component = 0;
    if (!ReflectsNothing()) {
        if (smooth) {
            component = kSpecularReflection | ((request & 0x8000u) != 0 ? uint32_t(kGlossyReflection) : 0u);
        } else {
            component = kGlossyReflection;
        }
    }
    uint32_t flags = component | (GetFlags(request) & (kAnisotropic | kBumpMapped | kCoatingAbsorption));
    if (smooth) flags |= kSmoothGlossy;
    componentFlags = flags | kFlagsComputed;
    return componentFlags;
}

void BasicCoatBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    if (code == kGlossyReflection) {
        out = reflectance0Map;
    } else {
        out.Release();
    }
}

bool BasicCoatBSDF::HasConstantColor() const
{
    return Map(reflectance0Map).IsConstant() && Map(reflectance90Map).IsConstant();
}

bool BasicCoatBSDF::GetIOR(float& value, Ref<SpectralFunction>&) const
{
    value = nkMode != 0 ? iorCurve.Luminance() : ior;
    return true;
}

bool BasicCoatBSDF::GetExtinction(float& value, Ref<SpectralFunction>&) const
{
    value = nkMode != 0 ? extinctionCurve.Luminance() : extinction;
    return true;
}

void BasicCoatBSDF::PrepareHit(const float woIn[3], const ShadingPoint& point, RayState& state) const
{
    CoatHitRecord& record = Record(state);
    float wo[3] = {woIn[0], woIn[1], woIn[2]};
    if (bumpMap) {
        float n[3];
        if (normalMapping != 0) {
            bumpMap->EvaluateNormalMap(n, woIn, point, TextureEvaluator::kUsageBump);
        } else {
            bumpMap->EvaluateNormal(n, point, TextureEvaluator::kUsageBump);
        }
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length >= kSmallestNormal) {
            for (float& c : n) c /= length;
        }
        std::memcpy(record.mappedNormal, n, sizeof(n));
        RotateIntoNormal(n, bumpStrength, woIn, wo, false);
        if ((wo[2] < 0.0f) != (woIn[2] < 0.0f)) wo[2] = -wo[2];
    }
    const WavelengthSample* table = state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
    record.reflectance0.basis = table;
    Map(reflectance0Map).EvaluateColor(wo, point, record.reflectance0, TextureEvaluator::kUsageReflectance);
    ConvertColor(record.reflectance0);
    if (nkMode == 0) {
        record.reflectance90.basis = table;
        Map(reflectance90Map).EvaluateColor(wo, point, record.reflectance90, TextureEvaluator::kUsageReflectance);
        ConvertColor(record.reflectance90);
        record.selectWeight0 = std::pow(std::fmax(0.0f, LargestBand(record.reflectance0)), 0.45454547f);
        record.selectWeight90 = std::pow(std::fmax(0.0f, LargestBand(record.reflectance90)), 0.45454547f);
    } else {
        record.selectWeight0 = 1.0f;
        record.selectWeight90 = 1.0f;
    }
    record.anisotropy =
        anisotropyMap ? anisotropy * anisotropyMap->EvaluateScalar(wo, point, TextureEvaluator::kUsageAnisotropy)
                      : anisotropy;
    record.rotation = rotationMap ? 360.0f * rotationMap->EvaluateScalar(wo, point, TextureEvaluator::kUsageRotation)
                                  : rotation;
    if (coatingAbsorption != 0) {
        record.thickness = thicknessMap
                               ? thickness * thicknessMap->EvaluateScalar(wo, point, TextureEvaluator::kUsageThickness)
                               : thickness;
        record.absorptionColor.basis = table;
        Map(absorptionMap).EvaluateColor(wo, point, record.absorptionColor, TextureEvaluator::kUsageThickness);
        ConvertColor(record.absorptionColor);
    }
    RoughnessPart(wo, point, state, record);
}

void BasicCoatBSDF::UpdateRoughness(const float woIn[3], const ShadingPoint& point, RayState& state) const
{
    CoatHitRecord& record = Record(state);
    float wo[3] = {woIn[0], woIn[1], woIn[2]};
    if (bumpMap) {
        RotateIntoNormal(record.mappedNormal, bumpStrength, woIn, wo, false);
        if ((wo[2] < 0.0f) != (woIn[2] < 0.0f)) wo[2] = -wo[2];
    }
    RoughnessPart(wo, point, state, record);
}

void BasicCoatBSDF::RoughnessPart(const float wo[3], const ShadingPoint& point, RayState& state,
                                  CoatHitRecord& record) const
{
    float r = roughnessMap ? roughness * roughnessMap->EvaluateScalar(wo, point, TextureEvaluator::kUsageRoughness)
                           : roughness;
    if (microRoughness != 0) {
        const float c = std::fabs(wo[2]);
        const float q = microWidth / microHeight;
        const float h = microHeight;
        const float s = std::pow(1.0f - std::pow(1.0f - c, 1.6f * q), 0.2f * q);
        const float g = std::pow(4.0f * kPi * c * h * s / 0.555f, 2.0f);
        const float g0 = std::pow(4.0f * kPi * h / 0.555f, 2.0f);
        r = r * (1.0f - std::exp(-g)) / (1.0f - std::exp(-g0));
    }
    if (state.roughnessFloorOn != 0) r = std::fmax(r, state.pathRoughness);
    record.roughness = r;
    const float clampedU = std::fmax(kMinExponentRoughness, r);
    const float nu = 1.0f / (clampedU * clampedU * clampedU) - 1.0f;
    record.exponentU = nu;
    if (record.anisotropy == 0.0f) {
        record.exponentV = nu;
        record.normEval = nu + 2.0f;
        record.meanRoughness = r;
        record.normPdf = nu + 1.0f;
        record.normRatio = (nu + 2.0f) / (nu + 1.0f);
    } else {
        const float r2 = record.anisotropy + (1.0f - record.anisotropy) * r;
        const float clampedV = std::fmax(kMinExponentRoughness, r2);
        const float nv = 1.0f / (clampedV * clampedV * clampedV) - 1.0f;
        record.exponentV = nv;
        record.normEval = std::sqrt((nu + 2.0f) * (nv + 2.0f));
        record.meanRoughness = (r2 + r) / 2.0f;
        record.normPdf = std::sqrt((nu + 1.0f) * (nv + 1.0f));
        record.normRatio = record.normEval / record.normPdf;
    }
    record.selectProbability = state.selectRough * r + (1.0f - r) * state.selectSmooth;
    record.smooth = (componentFlags & kSmoothGlossy) != 0 &&
                            !(state.roughnessFloorOn != 0 && state.pathRoughness != 0.0f)
                        ? 1
                        : 0;
}

bool BasicCoatBSDF::SetParameter(const String& name, const Variant& value, bool absorbing)
{
    float real = 0.0f;
    bool flag = false;
    auto isName = [&](const char* text) { return name == text; };
    if (isName("Roughness")) return value.GetReal(roughness);
    if (isName("Anisotropy")) return value.GetReal(anisotropy);
    if (isName("Rotation")) return value.GetReal(rotation);
    if (isName("Bump Strength")) return value.GetReal(bumpStrength);
    if (isName("./Micro Roughness/Width (um)")) return value.GetReal(microWidth);
    if (isName("./Micro Roughness/Height (um)")) return value.GetReal(microHeight);
    struct Switch {
        const char* name;
        uint8_t* field;
    };
    const Switch switches[] = {{"Normal Mapping", &normalMapping},
                               {"Custom Curve", &customCurve},
                               {"./Micro Roughness/Enable", &microRoughness},
                               {"Trace Reflections", &traceReflections},
                               {"Specular Sampling", &traceReflections}};
    for (const Switch& s : switches) {
        if (isName(s.name)) {
            if (!value.GetBoolean(flag)) return false;
            *s.field = flag ? 1 : 0;
            return true;
        }
    }
    if (isName("Index of Refraction")) {
        if (!value.GetReal(real)) return false;
        SetIor(real);
        return true;
    }
    if (isName("Extinction Coefficient")) {
        if (!value.GetReal(real)) return false;
        SetExtinction(real);
        return true;
    }
    if (isName("Reflectance Curve")) {
        const Array<uint16_t>* list = ListOf<uint16_t>(value, kU16List);
        if (list == nullptr) return false;
        reflectanceCurve.Destroy();
        if (!reflectanceCurve.Reserve(list->Count())) return false;
        reflectanceCurve.SetCount(list->Count());
        for (uint32_t i = 0; i < list->Count(); ++i) reflectanceCurve[i] = (*list)[i];
        return true;
    }
    if (isName("Reflectance Curve (f)")) {
        const Array<float>* list = ListOf<float>(value, kFloatList);
        if (list == nullptr) return false;
        reflectanceCurve.Destroy();
        if (!reflectanceCurve.Reserve(list->Count())) return false;
        reflectanceCurve.SetCount(list->Count());
        for (uint32_t i = 0; i < list->Count(); ++i) {
            const float v = (*list)[i];
            reflectanceCurve[i] = v >= 1.0f ? 65535 : (v <= 0.0f || !(v == v)) ? 0 : uint16_t(v * 65535.0f + 0.5f);
        }
        return true;
    }
    if (absorbing && isName("Thickness")) {
        if (value.GetKind() == VariantKind::Boolean) {
            coatingAbsorption = value.BooleanValue() != 0 ? 1 : 0;
            return true;
        }
        return value.GetReal(thickness);
    }
    if (absorbing && isName("Coating Absorption")) {
        if (!value.GetBoolean(flag)) return false;
        coatingAbsorption = flag ? 1 : 0;
        return true;
    }
    return false;
}

bool BasicCoatBSDF::GetParameter(const String& name, Variant& value, bool absorbing) const
{
    struct Real {
        const char* name;
        float field;
    };
    const Real reals[] = {{"Roughness", roughness},
                          {"Anisotropy", anisotropy},
                          {"Rotation", rotation},
                          {"Bump Strength", bumpStrength},
                          {"Index of Refraction", ior},
                          {"Extinction Coefficient", extinction},
                          {"./Micro Roughness/Width (um)", microWidth},
                          {"./Micro Roughness/Height (um)", microHeight}};
    for (const Real& r : reals) {
        if (name == r.name) {
            value = Variant::FromReal(r.field);
            return true;
        }
    }
    struct Switch {
        const char* name;
        uint8_t field;
    };
    const Switch switches[] = {{"Normal Mapping", normalMapping},
                               {"Custom Curve", customCurve},
                               {"./Micro Roughness/Enable", microRoughness},
                               {"Trace Reflections", traceReflections},
                               {"Specular Sampling", traceReflections}};
    for (const Switch& s : switches) {
        if (name == s.name) {
            value = Variant::FromBoolean(s.field != 0);
            return true;
        }
    }
    if (absorbing && name == "Thickness") {
        value = Variant::FromReal(thickness);
        return true;
    }
    if (absorbing && name == "Coating Absorption") {
        value = Variant::FromBoolean(coatingAbsorption != 0);
        return true;
    }
    return false;
}

}  // namespace mireo
