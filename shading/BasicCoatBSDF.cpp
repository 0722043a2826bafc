#include "shading/BasicCoatBSDF.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "core/object/MaterialObject.h"
#include "core/object/Variant.h"
#include "core/object/ShadingPoint.h"
#include "shading/GlossyLobeTerms.h"
#include "shading/Sampler.h"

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

namespace {

using glossy::ClampCosine;
using glossy::Dot;

float Fifth(float c)
{
    const float m = 1.0f - c;
    return m * m * m * m * m;
}

// 0.002 where the square of z is below 4e-6.
float Guarded(float z) { return z * z < 4e-6f ? 0.002f : z; }

}  // namespace

CoatHitRecord& BasicCoatBSDF::PreparedRecord(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    if (state.hitRecord == nullptr) PrepareHit(wo, point, state);
    return Record(state);
}

bool BasicCoatBSDF::MappedPair(const CoatHitRecord& record, const float wo[3], const float wi[3], float woM[3],
                               float wiM[3], bool rejectSideChange) const
{
    if (!bumpMap) {
        for (int i = 0; i < 3; ++i) woM[i] = wo[i], wiM[i] = wi[i];
        return true;
    }
    Tilt(record.mappedNormal, wo, woM, false);
    RotateIntoNormal(record.mappedNormal, bumpStrength, wi, wiM, false);
    if ((wiM[2] < 0.0f) != (wi[2] < 0.0f)) {
        if (rejectSideChange) return false;
        wiM[2] = -wiM[2];
    }
    return true;
}

void BasicCoatBSDF::SelectionWeights(const CoatHitRecord& record, const RayState& state, uint32_t component,
                                     float& p0, float& p90) const
{
    const bool allowed = (state.componentMask & component) != 0 &&
                         (traceReflections != 0 || (state.componentMask & RayState::kSampleExcluded) != 0);
    p0 = allowed ? record.selectWeight0 : 0.0f;
    p90 = allowed ? record.selectWeight90 : 0.0f;
}

float BasicCoatBSDF::ShadingCorrection(const RayState& state, const float wo[3], const float woM[3],
                                       const float wi[3], const float wiM[3]) const
{
    if (!bumpMap || state.shadingCorrection == 0) return 1.0f;
    const float a = std::fabs(Guarded(woM[2]) * Guarded(wi[2]));
    const float b = std::fabs(Guarded(wo[2]) * Guarded(wiM[2]));
    return a > b ? 1.0f : a / b;
}

float BasicCoatBSDF::ScalarFresnel(float c, float outerIor) const
{
    const float eta = ior / outerIor;
    const float kappa = extinction / outerIor;
    if (eta > 1.0f) {
        if (extinction > 0.0f) {
            return ((eta - 1.0f) * (eta - 1.0f) + kappa * kappa + 4.0f * eta * Fifth(c)) /
                   ((eta + 1.0f) * (eta + 1.0f) + kappa * kappa);
        }
        const float f0 = ((eta - 1.0f) / (eta + 1.0f)) * ((eta - 1.0f) / (eta + 1.0f));
        return f0 * (1.0f - Fifth(c)) + Fifth(c);
    }
    if (extinction > 0.0f) return glossy::ConductorFresnel(eta, kappa, c);
    return glossy::DielectricFresnel(eta, c);
}

void BasicCoatBSDF::LobeColor(const Spectrum& r0, const Spectrum& r90, float value, float c, float outerIor,
                              Spectrum& out) const
{
    if (nkMode != 0) {
        for (int i = 0; i < Spectrum::kBands; ++i) {
            const float lambda = out.basis->wavelength[i];
            const float f = glossy::ConductorFresnel(iorCurve.ValueAt(lambda) / outerIor,
                                                     extinctionCurve.ValueAt(lambda) / outerIor, c);
            out.values[i] = value * f * r0.values[i];
        }
        return;
    }
    const float f = ScalarFresnel(c, outerIor);
    const float o = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
    for (int i = 0; i < Spectrum::kBands; ++i) {
        out.values[i] = value * f * (1.0f - o) * r0.values[i] + value * f * o * r90.values[i];
    }
}

namespace {

glossy::PhongLobe LobeOf(const CoatHitRecord& record, bool smooth)
{
    glossy::PhongLobe lobe;
    lobe.nu = smooth ? glossy::kMirrorExponent : record.exponentU;
    lobe.nv = record.exponentV;
    lobe.anisotropic = record.anisotropy != 0.0f;
    lobe.rotation = record.rotation;
    if (!lobe.anisotropic) lobe.nv = lobe.nu;
    return lobe;
}

}  // namespace

uint32_t BasicCoatBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                 Spectrum& out, uint32_t mask) const
{
    if ((componentFlags & mask & (kGlossyReflection | kSpecularReflection)) == 0) return 0;
    if (!(wo[2] * wi[2] > 0.0f)) return 0;
    const CoatHitRecord& record = PreparedRecord(wo, point, state);
    const bool smooth = record.smooth != 0;
    if (smooth && (mask & (kSpecularReflection | kSpecularTransmission | kPassThrough)) == 0) return 0;
    float woM[3];
    float wiM[3];
    if (!MappedPair(record, wo, wi, woM, wiM, true)) return 0;
    float h[3] = {woM[0] + wiM[0], woM[1] + wiM[1], woM[2] + wiM[2]};
    glossy::Normalize(h);
    if (h[2] < 0.0f) h[0] = -h[0], h[1] = -h[1], h[2] = -h[2];
    const glossy::PhongLobe lobe = LobeOf(record, smooth);
    const float d = glossy::PhongPower(lobe, point, h) *
                    (lobe.anisotropic ? record.normEval : lobe.nu + 2.0f);
    if (d < glossy::kSmallestNormal) return 0;
    const float s = ShadingCorrection(state, wo, woM, wi, wiM);
    const float g = ClampCosine(std::fabs(Dot(woM, h)));
    const float m = std::fmin(std::fmin(std::fabs(woM[2]), std::fabs(wo[2])), std::fmin(std::fabs(wiM[2]), std::fabs(wi[2])));
    const float gm = g > 2.0f * h[2] * m ? 2.0f * h[2] * m / g : 1.0f;
    const float cav = std::fmax(0.001f, std::fabs(woM[2] + wo[2]) * 0.5f);
    float value = state.densityOnly != 0 ? s * d / glossy::kEightPi : s * d * gm / (glossy::kEightPi * cav);
    if (state.weightByOtherPdf != 0) {
        const float p = d / (record.normRatio * glossy::kEightPi * g);
        float w = state.otherPdf / (p + state.otherPdf);
        if (!(w > 0.05f)) return 0;
        if (w <= 0.1f) w = (w - 0.05f) * 2.0f;
        value *= w;
    }
    LobeColor(record.reflectance0, record.reflectance90, value, g, state.outerIor, out);
    return kGlossyReflection;
}

bool BasicCoatBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                    Spectrum& out) const
{
    if (!(wo[2] * wi[2] > 0.0f)) return false;
    const CoatHitRecord& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return false;
    float woM[3];
    float wiM[3];
    if (!MappedPair(record, wo, wi, woM, wiM, true)) return false;
    float p0 = 0.0f;
    float p90 = 0.0f;
    SelectionWeights(record, state, kGlossyReflection, p0, p90);
    if (!(p0 + p90 > 0.0f)) {
        state.lobeProbability = 0.0f;
        return false;
    }
    float h[3] = {woM[0] + wiM[0], woM[1] + wiM[1], woM[2] + wiM[2]};
    glossy::Normalize(h);
    if (h[2] < 0.0f) h[0] = -h[0], h[1] = -h[1], h[2] = -h[2];
    const float g = ClampCosine(std::fabs(Dot(woM, h)));
    float b = record.selectProbability;
    if (state.fresnelSelection != 0) {
        const float o = glossy::GrazingWeight(g, customCurve != 0, reflectanceCurve);
        b = std::fmin(b, p0 * (1.0f - o) + p90 * o);
    }
    state.lobeProbability = b;
    const glossy::PhongLobe lobe = LobeOf(record, false);
    const float power = glossy::PhongPower(lobe, point, h);
    const float dp = power * record.normPdf;
    if (dp < glossy::kSmallestNormal) return false;
    const float d = power * record.normEval;
    const float s = ShadingCorrection(state, wo, woM, wi, wiM);
    const float m = std::fmin(std::fmin(std::fabs(woM[2]), std::fabs(wo[2])), std::fmin(std::fabs(wiM[2]), std::fabs(wi[2])));
    const float gm = g > 2.0f * h[2] * m ? 2.0f * h[2] * m / g : 1.0f;
    const float cav = std::fmax(0.001f, std::fabs(woM[2] + wo[2]) * 0.5f);
    LobeColor(record.reflectance0, record.reflectance90, s * d * gm / (glossy::kEightPi * cav), g, state.outerIor,
              out);
    state.pdf = state.reversePdf = b * dp / (glossy::kEightPi * g);
    state.sampledComponent = kGlossyReflection;
    state.pathRoughness = record.meanRoughness;
    state.sampledRoughness = state.pathRoughness;
    return true;
}

float BasicCoatBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                         uint8_t includeDiscrete) const
{
    if (!(wo[2] * wi[2] > 0.0f)) return 0.0f;
    const CoatHitRecord& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return 0.0f;
    float woM[3];
    float wiM[3];
    MappedPair(record, wo, wi, woM, wiM, false);
    float p0 = 0.0f;
    float p90 = 0.0f;
    SelectionWeights(record, state, kGlossyReflection, p0, p90);
    if (!(p0 + p90 > 0.0f)) return 0.0f;
    if (includeDiscrete != 0 && (state.sampledComponent & kGlossyReflection) == 0) return 0.0f;
    float h[3] = {woM[0] + wiM[0], woM[1] + wiM[1], woM[2] + wiM[2]};
    glossy::Normalize(h);
    if (h[2] < 0.0f) h[0] = -h[0], h[1] = -h[1], h[2] = -h[2];
    const float g = ClampCosine(std::fabs(Dot(woM, h)));
    float b = record.selectProbability;
    if (state.fresnelSelection != 0) {
        const float o = glossy::GrazingWeight(g, customCurve != 0, reflectanceCurve);
        b = std::fmin(b, p0 * (1.0f - o) + p90 * o);
    }
    const float dp = glossy::PhongPower(LobeOf(record, false), point, h) * record.normPdf;
    return b * dp / (glossy::kEightPi * g);
}

float BasicCoatBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    float woM[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) {
        float n[3];
        EvaluateBumpNormal(wo, point, n);
        Tilt(n, wo, woM, false);
    }
    float f = 0.0f;
    if ((state.componentMask & kGlossyReflection) != 0 &&
        (traceReflections != 0 || (state.componentMask & RayState::kSampleExcluded) != 0)) {
        const WavelengthSample* table = state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
        Spectrum c0(table);
        Map(reflectance0Map).EvaluateColor(woM, point, c0, TextureEvaluator::kUsageReflectance);
        ConvertColor(c0);
        f = std::fmax(0.0f, LargestBand(c0));
        if (nkMode == 0) {
            Spectrum c90(table);
            Map(reflectance90Map).EvaluateColor(woM, point, c90, TextureEvaluator::kUsageReflectance);
            ConvertColor(c90);
            f = (f + std::fmax(0.0f, LargestBand(c90))) * 0.5f;
        }
    }
    if (!(f > 0.0f)) return 0.0f;
    const float r =
        roughnessMap ? roughness * roughnessMap->EvaluateScalar(woM, point, TextureEvaluator::kUsageRoughness)
                     : roughness;
    const float p = state.selectRough * r + (1.0f - r) * state.selectSmooth;
    return state.fresnelSelection != 0 ? std::fmin(p, f) : p;
}

bool BasicCoatBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                           Spectrum& weight) const
{
    const CoatHitRecord& record = PreparedRecord(wo, point, state);
    float woM[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) Tilt(record.mappedNormal, wo, woM, false);
    float p0 = 0.0f;
    float p90 = 0.0f;
    const bool smooth = record.smooth != 0;
    SelectionWeights(record, state, smooth ? kSpecularReflection : kGlossyReflection, p0, p90);
    if (!(p0 + p90 > 0.0f)) {
        state.lobeProbability = 0.0f;
        return false;
    }
    Sampler* sampler = state.sampler;
    if (sampler == nullptr) return false;
    const float u0 = sampler->NextValue();
    if (smooth) {
        const float c = std::fmin(std::fabs(woM[2]), 1.0f);
        float b = record.selectProbability;
        if (state.fresnelSelection != 0) {
            const float o = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
            b = std::fmin(b, p0 * (1.0f - o) + p90 * o);
        }
        state.lobeProbability = b;
        if (!(u0 < b)) return false;
        const float wiM[3] = {-woM[0], -woM[1], woM[2]};
        float out[3] = {wiM[0], wiM[1], wiM[2]};
        if (bumpMap) Tilt(record.mappedNormal, wiM, out, true);
        float w = 1.0f / b;
        if (bumpMap) {
            const float s = state.shadingCorrection != 0 ? std::fabs(Guarded(out[2]) / Guarded(wo[2])) : 1.0f;
            const float m = std::fmin(std::fmin(std::fabs(woM[2]), std::fabs(wo[2])), std::fabs(out[2]));
            w *= s * std::fmin(2.0f * m, c) / std::fmax(0.001f, std::fabs(woM[2] + wo[2]) * 0.5f);
        }
        wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
        LobeColor(record.reflectance0, record.reflectance90, w, c, state.outerIor, weight);
        state.pdf = state.reversePdf = b;
        state.sampledComponent = kSpecularReflection;
        state.pathRoughness = 0.0f;
        state.sampledRoughness = state.pathRoughness;
        return true;
    }
    if (!(u0 < record.selectProbability)) return false;
    float u1 = 0.0f;
    float u2 = 0.0f;
    sampler->Next2D(u1, u2);
    const glossy::PhongLobe lobe = LobeOf(record, false);
    float h[3];
    const float power = glossy::SampleHalfVector(lobe, point, u1, u2, h);
    const float dp = power * record.normPdf;
    const float u = Dot(woM, h);
    const float wiM[3] = {2.0f * u * h[0] - woM[0], 2.0f * u * h[1] - woM[1], 2.0f * u * h[2] - woM[2]};
    if (!(woM[2] * wiM[2] > 0.0f)) return false;
    const float g = ClampCosine(std::fabs(u));
    float b = record.selectProbability;
    if (state.fresnelSelection != 0) {
        const float o = glossy::GrazingWeight(g, customCurve != 0, reflectanceCurve);
        const float e = p0 * (1.0f - o) + p90 * o;
        if (b > e) {
            if (!(u0 < e)) return false;
            b = e;
        }
    }
    float out[3] = {wiM[0], wiM[1], wiM[2]};
    if (bumpMap) Tilt(record.mappedNormal, wiM, out, true);
    wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
    const float s = ShadingCorrection(state, wo, woM, out, wiM);
    const float m = std::fmin(std::fmin(std::fabs(woM[2]), std::fabs(wo[2])), std::fmin(std::fabs(wiM[2]), std::fabs(out[2])));
    const float cav = std::fmax(0.001f, std::fabs(woM[2] + wo[2]) * 0.5f);
    const float w = s * record.normRatio * std::fmin(2.0f * std::fabs(h[2]) * m, g) / (cav * b);
    LobeColor(record.reflectance0, record.reflectance90, w, g, state.outerIor, weight);
    state.pdf = state.reversePdf = b * dp / (glossy::kEightPi * g);
    state.sampledComponent = kGlossyReflection;
    state.pathRoughness = record.meanRoughness;
    state.sampledRoughness = state.pathRoughness;
    return true;
}

bool BasicCoatBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                    Spectrum& weight) const
{
    float n[3] = {0.0f, 0.0f, 1.0f};
    float woM[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) {
        EvaluateBumpNormal(wo, point, n);
        Tilt(n, wo, woM, false);
    }
    const WavelengthSample* table = weight.basis != nullptr ? weight.basis : &SpectralBandTable;
    Spectrum c0(table);
    Spectrum c90(table);
    float t = 0.0f;
    if ((state.componentMask & kGlossyReflection) != 0 &&
        (traceReflections != 0 || (state.componentMask & RayState::kSampleExcluded) != 0)) {
        Map(reflectance0Map).EvaluateColor(woM, point, c0, TextureEvaluator::kUsageReflectance);
        ConvertColor(c0);
        t = std::fmax(0.0f, LargestBand(c0));
        if (nkMode == 0) {
            Map(reflectance90Map).EvaluateColor(woM, point, c90, TextureEvaluator::kUsageReflectance);
            ConvertColor(c90);
            t = (t + std::fmax(0.0f, LargestBand(c90))) * 0.5f;
        }
    }
    if (!(t > 0.0f)) {
        state.sampleIndex = -1;
        return false;
    }
    Sampler* sampler = state.sampler;
    if (sampler == nullptr) {
        state.sampleIndex = -1;
        return false;
    }
    float u0 = 0.0f;
    if (state.fresnelSelection != 0) {
        u0 = sampler->NextValue();
    } else {
        t = 1.0f;
    }
    const uint32_t i = uint32_t(state.sampleIndex);
    const uint32_t count = state.sampleCount;
    const bool take = u0 < t && i < count;
    state.sampleIndex = i + 1 < count ? int32_t(i + 1) : -1;
    if (!take) return false;
    float u1 = 0.0f;
    float u2 = 0.0f;
    sampler->Next2D(u1, u2);
    const float r =
        roughnessMap ? roughness * roughnessMap->EvaluateScalar(woM, point, TextureEvaluator::kUsageRoughness)
                     : roughness;
    const float a =
        anisotropyMap ? anisotropy * anisotropyMap->EvaluateScalar(woM, point, TextureEvaluator::kUsageAnisotropy)
                      : anisotropy;
    glossy::PhongLobe lobe;
    lobe.nu = glossy::Exponent(r);
    lobe.nv = lobe.nu;
    float reported = r;
    if (a != 0.0f) {
        const float r2 = (1.0f - a) * r + a;
        lobe.nv = glossy::Exponent(r2);
        lobe.anisotropic = true;
        lobe.rotation = rotationMap
                            ? 360.0f * rotationMap->EvaluateScalar(woM, point, TextureEvaluator::kUsageRotation)
                            : rotation;
        reported = (r + r2) * 0.5f;
    }
    float h[3];
    glossy::SampleHalfVector(lobe, point, u1, u2, h);
    const float u = Dot(woM, h);
    const float g = ClampCosine(std::fabs(u));
    const float wiM[3] = {2.0f * u * h[0] - woM[0], 2.0f * u * h[1] - woM[1], 2.0f * u * h[2] - woM[2]};
    if (!(woM[2] * wiM[2] > 0.0f)) return false;
    float out[3] = {wiM[0], wiM[1], wiM[2]};
    if (bumpMap) {
        float n2[3];
        EvaluateBumpNormal(wiM, point, n2);
        Tilt(n2, wiM, out, true);
    }
    wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
    const float ratio = lobe.NormEval() / lobe.NormPdf();
    const float s = ShadingCorrection(state, wo, woM, out, wiM);
    const float m = std::fmin(std::fmin(std::fabs(woM[2]), std::fabs(wo[2])), std::fmin(std::fabs(wiM[2]), std::fabs(out[2])));
    const float cav = std::fmax(0.001f, std::fabs(woM[2] + wo[2]) * 0.5f);
    const float w = s * ratio * std::fmin(2.0f * std::fabs(h[2]) * m, g) / (cav * t * float(count));
    LobeColor(c0, c90, w, g, state.outerIor, weight);
    state.sampledComponent = kGlossyReflection;
    state.usedSampleCount = count;
    state.pathRoughness = reported;
    state.sampledRoughness = state.pathRoughness;
    return true;
}

bool BasicCoatBSDF::ApplyCoatingAbsorption(const float wo[3], const ShadingPoint&, RayState& state, const float wi[3],
                                           Spectrum& inOut, float weight) const
{
    if (state.hitRecord == nullptr) return false;
    const CoatHitRecord& record = Record(state);
    const float d = record.thickness;
    if (!(d > 0.0f) || coatingAbsorption == 0) return false;
    const float path = d * (1.5f / (std::fabs(wo[2]) + 0.5f) + 1.5f / (std::fabs(wi[2]) + 0.5f));
    if (absorptionMap) {
        for (int i = 0; i < Spectrum::kBands; ++i) {
            const float c = std::fmin(0.99999f, std::fmax(0.00001f, record.absorptionColor.values[i]));
            const float t = std::pow(c, 0.01f * path);
            inOut.values[i] *= t * weight + (1.0f - weight);
        }
        return true;
    }
    if (nkMode != 0) {
        if (extinctionCurve.SampleCount() == 0) return false;
        for (int i = 0; i < Spectrum::kBands; ++i) {
            const float lambda = inOut.basis->wavelength[i];
            const float t = std::exp(-12566.371f * path * extinctionCurve.ValueAt(lambda) / lambda);
            inOut.values[i] *= t * weight + (1.0f - weight);
        }
        return true;
    }
    if (!(extinction > 0.0f)) return false;
    const float t = std::exp(-22.847946f * path * extinction);
    for (float& v : inOut.values) v *= t * weight + (1.0f - weight);
    return true;
}

void BasicCoatBSDF::CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const
{
    if ((componentFlags & (kGlossyReflection | kSpecularReflection)) == 0 || state.hitRecord == nullptr) return;
    const uint32_t component = Record(state).smooth != 0 ? uint32_t(kSpecularReflection) : uint32_t(kGlossyReflection);
    if ((mask & component) == 0) return;
    BsdfComponentEntry entry;
    entry.component = component | (componentFlags & kSmoothGlossy);
    entry.tag = tag;
    state.components.Append(entry, int32_t(state.components.Count()) + 1);
}

void BasicCoatBSDF::AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                                Array<BsdfLobe>& lobes) const
{
    const CoatHitRecord& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return;
    float sum0 = nkMode != 0 ? float(Spectrum::kBands) : 0.0f;
    float sum90 = 0.0f;
    if (nkMode == 0) {
        for (int i = 0; i < Spectrum::kBands; ++i) sum0 += record.reflectance0.values[i];
        for (int i = 0; i < Spectrum::kBands; ++i) sum90 += record.reflectance90.values[i];
    }
    if (!(sum0 > 0.0f) && !(sum90 > 0.0f)) return;
    BsdfLobe lobe;
    lobe.component = kGlossyReflection;
    lobe.weight = record.normEval * glossy::kInverseEightPi;
    lobe.roughness = record.meanRoughness;
    lobe.anisotropy = record.anisotropy;
    lobe.direction[0] = -wo[0], lobe.direction[1] = -wo[1], lobe.direction[2] = wo[2];
    lobes.Append(lobe, int32_t(lobes.Count()) + 1);
}

namespace {

constexpr int kAlbedoSize = 64;

struct AlbedoTable {
    float a[kAlbedoSize][kAlbedoSize];
    float b[kAlbedoSize][kAlbedoSize];
};

// One entry: the lobe's reflected energy from cosine c, integrated by
// stratified half-vector samples (value over density).
void IntegrateAlbedo(float roughness, float c, float& a, float& b)
{
    constexpr int kStrata = 32;
    const float nu = glossy::Exponent(roughness);
    const float ratio = (nu + 2.0f) / (nu + 1.0f);
    const float cosine = std::fmax(c, 0.0001f);
    const float wo[3] = {std::sqrt(std::fmax(0.0f, 1.0f - cosine * cosine)), 0.0f, cosine};
    double sumA = 0.0;
    double sumB = 0.0;
    for (int i = 0; i < kStrata; ++i) {
        for (int j = 0; j < kStrata; ++j) {
            const float u1 = (float(i) + 0.5f) / kStrata;
            const float u2 = (float(j) + 0.5f) / kStrata;
            const float cosTheta = std::pow(u1, 1.0f / (nu + 1.0f));
            const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
            const float h[3] = {std::cos(glossy::kTwoPi * u2) * sinTheta, std::sin(glossy::kTwoPi * u2) * sinTheta,
                                cosTheta};
            const float u = Dot(wo, h);
            const float wiz = 2.0f * u * h[2] - wo[2];
            if (!(wiz > 0.0f)) continue;
            const float g = ClampCosine(std::fabs(u));
            const float m = std::fmin(wo[2], wiz);
            const float value = ratio * std::fmin(2.0f * h[2] * m, g) / std::fmax(0.001f, wo[2]);
            sumA += value;
            sumB += value * Fifth(g);
        }
    }
    a = float(sumA / (kStrata * kStrata));
    b = float(sumB / (kStrata * kStrata));
}

const AlbedoTable& CoatAlbedoTable()
{
    static AlbedoTable table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < kAlbedoSize; ++i) {
            for (int j = 0; j < kAlbedoSize; ++j) {
                IntegrateAlbedo(float(i) / 63.0f, float(j) / 63.0f, table.a[i][j], table.b[i][j]);
            }
        }
    });
    return table;
}

}  // namespace

void BasicCoatBSDF::AlbedoTerms(float r, float g, float& a, float& b)
{
    const AlbedoTable& table = CoatAlbedoTable();
    uint32_t i = uint32_t(int32_t(r * 63.0f));
    uint32_t j = uint32_t(int32_t(g * 63.0f));
    if (!(r * 63.0f >= 0.0f) || i >= 63) i = 62;
    if (!(g * 63.0f >= 0.0f) || j >= 63) j = 62;
    const float fr = r * 63.0f - float(i);
    const float fc = g * 63.0f - float(j);
    auto blend = [&](const float (&t)[kAlbedoSize][kAlbedoSize]) {
        return (1.0f - fr) * ((1.0f - fc) * t[i][j] + fc * t[i][j + 1]) +
               fr * ((1.0f - fc) * t[i + 1][j] + fc * t[i + 1][j + 1]);
    };
    a = blend(table.a);
    b = blend(table.b);
}

float BasicCoatBSDF::GetAlbedo(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    float c0 = wo[2];
    if (bumpMap) {
        float n[3];
        if (state.hitRecord != nullptr) {
            const CoatHitRecord& record = Record(state);
            n[0] = record.mappedNormal[0], n[1] = record.mappedNormal[1], n[2] = record.mappedNormal[2];
        } else {
            EvaluateBumpNormal(wo, point, n);
        }
        const float sx = bumpStrength * n[0];
        const float sy = bumpStrength * n[1];
        const float l2 = sx * sx + sy * sy;
        if (l2 >= glossy::kSmallestNormal) {
            c0 = (sx * wo[0] + sy * wo[1] + std::fabs(n[2]) * wo[2]) / std::sqrt(n[2] * n[2] + l2);
            if ((c0 < 0.0f) != (wo[2] < 0.0f)) c0 = -c0;
        }
    }
    const float g = std::fabs(c0);
    const float eta = ior / state.outerIor;
    const float kappa = extinction / state.outerIor;
    if (!(eta > 1.0f) || customCurve != 0) return ScalarFresnel(g, state.outerIor);
    float r = 0.0f;
    if (state.hitRecord != nullptr) {
        r = Record(state).roughness;
    } else {
        r = roughnessMap ? roughness * roughnessMap->EvaluateScalar(wo, point, TextureEvaluator::kUsageRoughness)
                         : roughness;
        if (microRoughness != 0) {
            const float c = std::fabs(wo[2]);
            const float q = microWidth / microHeight;
            const float s = std::pow(1.0f - std::pow(1.0f - c, 1.6f * q), 0.2f * q);
            const float gg = std::pow(4.0f * kPi * c * microHeight * s / 0.555f, 2.0f);
            const float g0 = std::pow(4.0f * kPi * microHeight / 0.555f, 2.0f);
            r = r * (1.0f - std::exp(-gg)) / (1.0f - std::exp(-g0));
        }
    }
    float a = 0.0f;
    float b = 0.0f;
    AlbedoTerms(r, g, a, b);
    const float result = (a * ((eta - 1.0f) * (eta - 1.0f) + kappa * kappa) + 4.0f * eta * b) /
                         ((eta + 1.0f) * (eta + 1.0f) + kappa * kappa);
    return std::fmin(1.0f, result);
}

}  // namespace mireo
