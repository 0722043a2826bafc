#include "shading/GlossyBSDF.h"

#include <cmath>
#include <cstring>

#include "core/object/MaterialObject.h"
#include "core/object/ShadingPoint.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

using glossy::ClampCosine;
using glossy::Dot;

constexpr uint32_t kRecordAlignment = 32;
constexpr float kFourPi = 12.566371f;
// 4 pi 1e5 nm: absorption over 100 micrometres.
constexpr float kAbsorptionPath = 1256637.0f;
constexpr float kMirrorExponent = glossy::kMirrorExponent;

GlossyHitState* AlignedRecord(uint8_t* bytes)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    return reinterpret_cast<GlossyHitState*>((address + kRecordAlignment - 1) & ~uintptr_t(kRecordAlignment - 1));
}

float LargestBand(const Spectrum& s)
{
    float m = 0.0f;
    for (float v : s.values) m = std::fmax(m, v);
    return m;
}

void ConvertColor(Spectrum& colour)
{
    const ColorRetrieval& retrieval = MaterialObject::GetColorRetrieval();
    if (retrieval.squaring != 0) {
        for (float& v : colour.values) v *= v;
    } else if (retrieval.conversion != nullptr) {
        retrieval.conversion(colour);
    }
}

float Guarded(float z) { return z * z < 4e-6f ? 0.002f : z; }

GlossyLobeRecord MakeLobe(float r, float a)
{
    GlossyLobeRecord lobe;
    lobe.roughness = r;
    lobe.exponentU = glossy::Exponent(r);
    if (a != 0.0f) {
        const float r2 = (1.0f - a) * r + a;
        lobe.exponentV = glossy::Exponent(r2);
        lobe.meanRoughness = (r + r2) * 0.5f;
        lobe.normEval = std::sqrt((lobe.exponentU + 2.0f) * (lobe.exponentV + 2.0f));
        lobe.normPdf = std::sqrt((lobe.exponentU + 1.0f) * (lobe.exponentV + 1.0f));
    } else {
        lobe.exponentV = lobe.exponentU;
        lobe.meanRoughness = r;
        lobe.normEval = lobe.exponentU + 2.0f;
        lobe.normPdf = lobe.exponentU + 1.0f;
    }
    lobe.normRatio = lobe.normEval / lobe.normPdf;
    return lobe;
}

glossy::PhongLobe PhongOf(const GlossyLobeRecord& lobe, const GlossyHitState& record)
{
    glossy::PhongLobe phong;
    phong.nu = lobe.exponentU;
    phong.nv = lobe.exponentV;
    phong.anisotropic = record.anisotropy != 0.0f;
    phong.rotation = record.rotation;
    return phong;
}

void FlipUp(float h[3])
{
    if (h[2] < 0.0f) h[0] = -h[0], h[1] = -h[1], h[2] = -h[2];
}

}  // namespace

GlossyBSDF::~GlossyBSDF() = default;

void GlossyBSDF::ReleaseEvaluators()
{
    for (Ref<TextureEvaluator>* map : {&bumpMap, &reflectance0Map, &reflectance90Map, &transmittanceMap,
                                       &roughnessMap, &roughnessTrMap, &anisotropyMap, &rotationMap}) {
        map->Release();
    }
}

uint32_t GlossyBSDF::GetHitRecordSize() const { return uint32_t(sizeof(GlossyHitState) + kRecordAlignment - 1); }

GlossyHitState& GlossyBSDF::Record(RayState& state) const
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

GlossyHitState& GlossyBSDF::PreparedRecord(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    if (state.hitRecord == nullptr) PrepareHit(wo, point, state);
    return Record(state);
}

float GlossyBSDF::IndexAt(float wavelength) const
{
    switch (iorSource) {
    case kAbbeIor: return ior + (wavelength - 589.3f) * (ior - 1.0f) / (-170.2f * abbeNumber);
    case kSpectralIor: return iorCurve ? iorCurve->ValueAt(wavelength) : 0.0f;
    default: return ior;
    }
}

float GlossyBSDF::ExtinctionAt(float wavelength) const
{
    if (iorSource != kSpectralIor) return extinction;
    return extinctionCurve ? extinctionCurve->ValueAt(wavelength) : 0.0f;
}

float GlossyBSDF::EffectiveRoughness(float r0, const float wb[3], const RayState& state) const
{
    float r = r0;
    if (microRoughness != 0 && microHeight > 0.0f) {
        const float c = std::fabs(wb[2]);
        const float q = microWidth / microHeight;
        const float g = std::pow(1.0f - std::pow(1.0f - c, 1.6f * q), 0.2f * q);
        const float a = kFourPi * c * g * microHeight / 0.555f;
        const float b = kFourPi * microHeight / 0.555f;
        r = r * (1.0f - std::exp(-a * a)) / (1.0f - std::exp(-b * b));
    }
    if (state.roughnessFloorOn != 0) r = std::fmax(state.pathRoughness, r);
    return r;
}

void GlossyBSDF::RoughnessPart(const float wb[3], const ShadingPoint& point, RayState& state,
                               GlossyHitState& record) const
{
    const float r0 = roughnessMap
                         ? roughness * roughnessMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRoughness)
                         : roughness;
    const float r = EffectiveRoughness(r0, wb, state);
    record.reflection = MakeLobe(r, record.anisotropy);
    if (separateTrRoughness != 0) {
        const float t0 =
            roughnessTrMap ? roughnessTr * roughnessTrMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRoughness)
                           : roughnessTr;
        record.transmission = MakeLobe(EffectiveRoughness(t0, wb, state), record.anisotropy);
    } else {
        record.transmission = record.reflection;
    }
    record.blend = state.selectRough * r + (1.0f - r) * state.selectSmooth;
    const bool floorActive = state.roughnessFloorOn != 0 && state.pathRoughness != 0.0f;
    record.smooth = (componentFlags & kSmoothGlossy) != 0 && !floorActive ? 1 : 0;
}

void GlossyBSDF::PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    GlossyHitState& record = Record(state);
    float wb[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) {
        EvaluateBumpNormal(wo, point, record.perturbedNormal);
        Tilt(record.perturbedNormal, wo, wb, false);
    }
    const WavelengthSample* table = state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
    if (iorSource != kSpectralIor) {
        struct Colour {
            const Ref<TextureEvaluator>* map;
            Spectrum* out;
            uint32_t usage;
        };
        const Colour colours[] = {{&reflectance0Map, &record.reflectance, TextureEvaluator::kUsageReflectance},
                                  {&reflectance90Map, &record.reflectance90, TextureEvaluator::kUsageReflectance},
                                  {&transmittanceMap, &record.transmittance, TextureEvaluator::kUsageColor3}};
        for (const Colour& c : colours) {
            c.out->basis = table;
            for (float& v : c.out->values) v = 0.0f;
            Map(*c.map).EvaluateColor(wb, point, *c.out, c.usage);
            ConvertColor(*c.out);
        }
        record.innerWeight0 = record.innerWeight90 = 1.0f;
        record.reflectanceMax = std::pow(LargestBand(record.reflectance), 0.454545468f);
        record.reflectance90Max = std::pow(LargestBand(record.reflectance90), 0.454545468f);
        record.transmittanceMax = LargestBand(record.transmittance);
    } else {
        record.innerWeight0 = record.innerWeight90 = 1.0f;
        record.reflectanceMax = record.reflectance90Max = record.transmittanceMax = 1.0f;
    }
    record.anisotropy =
        anisotropyMap ? anisotropy * anisotropyMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageAnisotropy)
                      : anisotropy;
    record.rotation = rotationMap ? 360.0f * rotationMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRotation)
                                  : rotation;
    record.eta = IndexAt(state.wavelength);
    record.kappa = ExtinctionAt(state.wavelength);
    RoughnessPart(wb, point, state, record);
}

void GlossyBSDF::UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    GlossyHitState& record = Record(state);
    float wb[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) Tilt(record.perturbedNormal, wo, wb, false);
    RoughnessPart(wb, point, state, record);
}

void GlossyBSDF::UpdateHitWavelength(RayState& state) const
{
    GlossyHitState& record = Record(state);
    record.eta = IndexAt(state.wavelength);
    record.kappa = ExtinctionAt(state.wavelength);
}

uint32_t GlossyBSDF::GetFlags(uint32_t) const
{
    uint32_t flags = 0;
    if (iorSource == kSpectralIor) {
        flags = kGlossyReflection | kGlossyTransmission;
    } else {
        const bool transmits = !IsZeroMap(transmittanceMap);
        if (transmits || !IsZeroMap(reflectance0Map) || !IsZeroMap(reflectance90Map)) flags |= kGlossyReflection;
        if (transmits) flags |= kGlossyTransmission;
    }
    if (iorSource != kConstantIor) flags |= kModeSet;
    if (anisotropy > 0.0f || !IsZeroMap(anisotropyMap)) flags |= kAnisotropic;
    if (bumpMap) flags |= kBumpMapped;
    return flags;
}

uint32_t GlossyBSDF::UpdateFlags(uint32_t request)
{
    const bool smooth = (request & kSmoothGlossy) != 0 && roughness == 0.0f && !(anisotropy > 0.0f) &&
                        IsZeroMap(anisotropyMap) && !(separateTrRoughness != 0 && roughnessTr != 0.0f);
    const bool both = (request & 0x8000u) != 0;
    const uint32_t reflection =
        smooth ? uint32_t(kSpecularReflection) | (both ? uint32_t(kGlossyReflection) : 0u) : uint32_t(kGlossyReflection);
    const uint32_t transmission = smooth ? uint32_t(kSpecularTransmission) | (both ? uint32_t(kGlossyTransmission) : 0u)
                                         : uint32_t(kGlossyTransmission);
    const uint32_t lobes = GetFlags(request);
    uint32_t flags = 0;
    if ((lobes & kGlossyReflection) != 0) flags |= reflection;
    if ((lobes & kGlossyTransmission) != 0) flags |= transmission;
    flags |= lobes & (kModeSet | kAnisotropic | kBumpMapped);
    if (smooth) flags |= kSmoothGlossy;
    componentFlags = flags | kFlagsComputed;
    return componentFlags;
}

bool GlossyBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                   uint32_t component) const
{
    const Ref<TextureEvaluator>* map = component == kGlossyReflection     ? &reflectance0Map
                                       : component == kGlossyTransmission ? &transmittanceMap
                                                                          : nullptr;
    if (map == nullptr || !*map) return false;
    if (state.hitRecord != nullptr) {
        const GlossyHitState& record = *AlignedRecord(state.hitRecord);
        out = component == kGlossyReflection ? record.reflectance : record.transmittance;
        return true;
    }
    (*map)->EvaluateColor(wo, point, out,
                          component == kGlossyReflection ? TextureEvaluator::kUsageReflectance
                                                         : TextureEvaluator::kUsageColor3);
    ConvertColor(out);
    return true;
}

bool GlossyBSDF::CanScatter(const float wo[3], const ShadingPoint&, const float wi[3], uint32_t mask) const
{
    const float product = wo[2] * wi[2];
    return ((mask & kGlossyReflection) != 0 && product > 0.0f) || ((mask & kGlossyTransmission) != 0 && product < 0.0f);
}

float GlossyBSDF::GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const GlossyHitState& record = PreparedRecord(wo, point, state);
    const bool inner = (wo[2] < 0.0f) == (state.sideFlag != 0);
    if ((separateTrRoughness != 0 && (state.componentMask & kGlossyTransmission) != 0) || inner) {
        return record.transmission.meanRoughness;
    }
    return record.reflection.meanRoughness;
}

float GlossyBSDF::GetMaxRoughness(uint32_t request) const
{
    const uint32_t flags = GetFlags(request);
    float g = 0.0f;
    if ((flags & (kGlossyReflection | kSpecularReflection)) != 0) {
        g = std::fmax(0.0f, std::fmax(roughness, roughness + (1.0f - roughness) * anisotropy));
    }
    if ((flags & (kGlossyTransmission | kSpecularTransmission)) != 0) {
        const float t = separateTrRoughness != 0 ? roughnessTr : roughness;
        g = std::fmax(g, std::fmax(t, t + (1.0f - t) * anisotropy));
    }
    return g;
}

void GlossyBSDF::CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const
{
    if (state.hitRecord == nullptr) return;
    const GlossyHitState& record = Record(state);
    const uint32_t smoothBit = componentFlags & kSmoothGlossy;
    auto add = [&](uint32_t component) {
        BsdfComponentEntry entry;
        entry.component = component;
        entry.tag = tag;
        state.components.Append(entry, int32_t(state.components.Count()) + 1);
    };
    if ((componentFlags & (kGlossyReflection | kSpecularReflection)) != 0) {
        const uint32_t c = record.smooth != 0 ? uint32_t(kSpecularReflection) : uint32_t(kGlossyReflection);
        if ((mask & c) != 0) add(c | smoothBit);
    }
    if ((componentFlags & (kGlossyTransmission | kSpecularTransmission)) != 0) {
        const uint32_t c = record.smooth != 0 ? uint32_t(kSpecularTransmission) : uint32_t(kGlossyTransmission);
        const uint32_t mode = (mask & componentFlags & kModeSet) != 0 ? uint32_t(kModeSet) : 0u;
        if ((mask & c) != 0) add(c | mode | smoothBit);
    }
}

void GlossyBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    if (code == kGlossyReflection) {
        out = reflectance0Map;
    } else if (code == kGlossyTransmission) {
        out = transmittanceMap;
    } else {
        out.Release();
    }
}

bool GlossyBSDF::HasConstantColor() const
{
    if (iorSource == kSpectralIor) return true;
    return Map(reflectance0Map).IsConstant() && Map(reflectance90Map).IsConstant() &&
           Map(transmittanceMap).IsConstant();
}

bool GlossyBSDF::GetIOR(float& value, Ref<SpectralFunction>& curve) const
{
    if (iorSource == kSpectralIor) {
        value = iorCurve ? iorCurve->Luminance() : 0.0f;
        curve = iorCurve;
    } else {
        value = ior;
    }
    return true;
}

bool GlossyBSDF::GetExtinction(float& value, Ref<SpectralFunction>& curve) const
{
    if (iorSource == kSpectralIor) {
        value = extinctionCurve ? extinctionCurve->Luminance() : 0.0f;
        curve = extinctionCurve;
        return true;
    }
    value = extinction;
    return false;
}

void GlossyBSDF::FresnelTerms(const RayState& state, float etaM, float k, float c, bool outer, float& f,
                              float& transmitted, float& absorbedTransmitted) const
{
    const float q = state.outerIor;
    if (k != 0.0f && outer) {
        f = glossy::ConductorFresnel(etaM / q, k / q, c);
        transmitted = 1.0f - f;
        absorbedTransmitted = transmitted;
        if (iorSource == kSpectralIor) absorbedTransmitted *= std::exp(-kAbsorptionPath * k / state.wavelength);
        return;
    }
    f = glossy::DielectricFresnel(outer ? etaM / q : q / etaM, c);
    transmitted = absorbedTransmitted = 1.0f - f;
}

void GlossyBSDF::SpectralFresnel(Spectrum& out, float c, bool outer, float mediumIndex, float scale) const
{
    for (int i = 0; i < Spectrum::kBands; ++i) {
        const float lambda = out.basis->wavelength[i];
        const float n = IndexAt(lambda);
        float f = 0.0f;
        if (!outer) {
            f = glossy::DielectricFresnel(mediumIndex / n, c);
        } else {
            const bool conductor = iorSource == kSpectralIor ? bool(extinctionCurve) : extinction > 0.0f;
            if (iorSource == kConstantIor) {
                f = glossy::ConductorFresnel(n / mediumIndex, extinction / mediumIndex, c);
            } else if (conductor) {
                f = glossy::ConductorFresnel(n / mediumIndex, ExtinctionAt(lambda) / mediumIndex, c);
            } else {
                f = glossy::DielectricFresnel(n / mediumIndex, c);
            }
        }
        out.values[i] = scale * f;
    }
}

void GlossyBSDF::ReflectionSpectrum(const RayState& state, const GlossyHitState& record, Spectrum& out, float f,
                                    float c, float scale, bool outer) const
{
    if (iorSource == kConstantIor) {
        if (!outer) {
            for (float& v : out.values) v = f * scale;
            return;
        }
        const float g = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
        for (int i = 0; i < Spectrum::kBands; ++i) {
            out.values[i] = f * scale * ((1.0f - g) * record.reflectance.values[i] + g * record.reflectance90.values[i]);
        }
        return;
    }
    // Per band; the constant-index conductor form is not used here.
    for (int i = 0; i < Spectrum::kBands; ++i) {
        const float lambda = out.basis->wavelength[i];
        const float n = IndexAt(lambda);
        float fi = 0.0f;
        if (!outer) {
            fi = glossy::DielectricFresnel(state.outerIor / n, c);
        } else {
            const bool conductor = iorSource == kSpectralIor ? bool(extinctionCurve) : extinction > 0.0f;
            fi = conductor ? glossy::ConductorFresnel(n / state.outerIor, ExtinctionAt(lambda) / state.outerIor, c)
                           : glossy::DielectricFresnel(n / state.outerIor, c);
        }
        out.values[i] = fi * scale;
    }
    if (iorSource == kAbbeIor && outer) {
        const float g = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
        for (int i = 0; i < Spectrum::kBands; ++i) {
            out.values[i] *= (1.0f - g) * record.reflectance.values[i] + g * record.reflectance90.values[i];
        }
    }
}

void GlossyBSDF::TransmissionOutput(const RayState& state, const Spectrum& colour, float value, Spectrum& out,
                                    uint32_t& component, uint32_t base) const
{
    component = base;
    if (iorSource == kConstantIor || state.bandIndex < 0 || state.bandIndex >= Spectrum::kBands) {
        for (int i = 0; i < Spectrum::kBands; ++i) {
            out.values[i] = iorSource == kSpectralIor ? value : colour.values[i] * value;
        }
        return;
    }
    for (float& v : out.values) v = 0.0f;
    const int band = state.bandIndex;
    out.values[band] = iorSource == kSpectralIor ? value : colour.values[band] * value;
    component = base | kModeSet;
}

void GlossyBSDF::TiltPair(const GlossyHitState& record, const float wo[3], const float wi[3], float wb[3],
                          float wib[3]) const
{
    if (!bumpMap) {
        for (int i = 0; i < 3; ++i) wb[i] = wo[i], wib[i] = wi[i];
        return;
    }
    Tilt(record.perturbedNormal, wo, wb, false);
    RotateIntoNormal(record.perturbedNormal, bumpStrength, wi, wib, false);
}

float GlossyBSDF::BumpFactor(const RayState& state, const float wo[3], const float wb[3], const float wi[3],
                             const float wib[3]) const
{
    if (!bumpMap || state.shadingCorrection == 0) return 1.0f;
    const float numerator = std::fabs(Guarded(wb[2]) * Guarded(wi[2]));
    const float denominator = std::fabs(Guarded(wo[2]) * Guarded(wib[2]));
    return numerator <= denominator ? numerator / denominator : 1.0f;
}

namespace {

// Lobe weights for the side of wo (and the reflection pair of the other
// side, for reverse densities).
struct LobeWeights {
    float r0 = 0.0f;
    float r90 = 0.0f;
    float r0Other = 0.0f;
    float r90Other = 0.0f;
    float t0 = 0.0f;
};

}  // namespace

namespace {

LobeWeights Weights(const GlossyHitState& record, const RayState& state, bool outer, bool reflect, bool transmit)
{
    LobeWeights w;
    const float s = state.lobeWeightScale;
    if (reflect) {
        const float outer0 = record.reflectanceMax * s;
        const float outer90 = record.reflectance90Max * s;
        const float inner0 = record.innerWeight0 * s;
        const float inner90 = record.innerWeight90 * s;
        w.r0 = outer ? outer0 : inner0;
        w.r90 = outer ? outer90 : inner90;
        w.r0Other = outer ? inner0 : outer0;
        w.r90Other = outer ? inner90 : outer90;
    }
    if (transmit) w.t0 = record.transmittanceMax * s;
    return w;
}

// Scales the weights to the budget unless absorption may take the rest;
// false when they sum to nothing.
bool ApplyBudget(float& wr, float& wt, const RayState& state, float blend, float& scatter)
{
    const float total = wr + wt;
    if (!(total > 0.0f)) {
        scatter = 0.0f;
        return false;
    }
    if (state.allowAbsorption == 0 || blend < total) {
        wr *= blend / total;
        wt *= blend / total;
        scatter = blend;
    } else {
        scatter = total;
    }
    return true;
}

bool Enabled(uint32_t mask, uint32_t bit, uint8_t traced)
{
    return (mask & bit) != 0 && (traced != 0 || (mask & RayState::kSampleExcluded) != 0);
}

}  // namespace

bool GlossyBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                        Spectrum& weight) const
{
    GlossyHitState& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return SampleSpecular(wo, point, state, record, wi, weight);
    float wb[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) Tilt(record.perturbedNormal, wo, wb, false);
    const bool outer = (wo[2] < 0.0f) != (state.sideFlag != 0);
    const uint32_t mask = state.componentMask;
    const LobeWeights lw = Weights(record, state, outer, Enabled(mask, kGlossyReflection, traceReflections),
                                   Enabled(mask, kGlossyTransmission, traceRefractions));
    Sampler* sampler = state.sampler;
    if (sampler == nullptr) return false;
    const float u0 = sampler->NextValue();
    float u1 = 0.0f;
    float u2 = 0.0f;
    sampler->Next2D(u1, u2);
    const GlossyLobeRecord& sideLobe = outer ? record.reflection : record.transmission;
    const glossy::PhongLobe sidePhong = PhongOf(sideLobe, record);
    float h[3];
    const float power = glossy::SampleHalfVector(sidePhong, point, u1, u2, h);
    const float c = ClampCosine(std::fabs(Dot(wb, h)));
    float hT[3] = {h[0], h[1], h[2]};
    float powerT = power;
    if (outer && separateTrRoughness != 0) {
        powerT = glossy::SampleHalfVector(PhongOf(record.transmission, record), point, u1, u2, hT);
    }
    const float cT = ClampCosine(std::fabs(Dot(wb, hT)));
    float f = 0.0f;
    float t = 0.0f;
    float ta = 0.0f;
    FresnelTerms(state, record.eta, record.kappa, c, outer, f, t, ta);
    const float g = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
    float wr = f * (lw.r0 * (1.0f - g) + lw.r90 * g);
    float wt = lw.t0 * ta;
    float scatter = 0.0f;
    const bool any = ApplyBudget(wr, wt, state, record.blend, scatter);
    state.lobeProbability = scatter;
    if (!any) return false;
    const float beta = 1.0f;
    const float cosO = std::fmax(0.001f, std::fabs(wb[2] + wo[2]) * 0.5f);
    if (u0 < wr) {
        const float d = Dot(wb, h);
        const float wib[3] = {2.0f * d * h[0] - wb[0], 2.0f * d * h[1] - wb[1], 2.0f * d * h[2] - wb[2]};
        if (!(wb[2] * wib[2] > 0.0f)) return false;
        float out[3] = {wib[0], wib[1], wib[2]};
        if (bumpMap) Tilt(record.perturbedNormal, wib, out, true);
        wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
        const float m = std::fmin(std::fmin(std::fabs(wo[2]), std::fabs(wb[2])), std::fmin(std::fabs(out[2]), std::fabs(wib[2])));
        const float geometry = std::fmin(c, 2.0f * std::fabs(h[2]) * m);
        const float k = BumpFactor(state, wo, wb, out, wib) * beta * sideLobe.normRatio * geometry / cosO / wr;
        ReflectionSpectrum(state, record, weight, f, c, k, outer);
        state.pdf = state.reversePdf = wr * power * sideLobe.normPdf / (glossy::kEightPi * c);
        state.sampledComponent = kGlossyReflection;
        state.pathRoughness = record.anisotropy == 0.0f ? sideLobe.roughness : sideLobe.meanRoughness;
        state.sampledRoughness = state.pathRoughness;
        return true;
    }
    if (!(u0 < wr + wt)) return false;
    const float etaI = outer ? state.outerIor : record.eta;
    const float etaT = outer ? record.eta : state.outerIor;
    const float eta = etaI / etaT;
    const float c2 = Dot(wb, hT);
    const float k2 = (c2 * c2 - 1.0f) * eta * eta + 1.0f;
    if (k2 < 0.0f) return false;
    const float sigma = wb[2] < 0.0f ? -1.0f : 1.0f;
    const float scale = c2 * eta - sigma * std::sqrt(k2);
    float wib[3] = {scale * hT[0] - eta * wb[0], scale * hT[1] - eta * wb[1], scale * hT[2] - eta * wb[2]};
    glossy::Normalize(wib);
    const float di = Dot(wib, hT);
    if (wb[2] * wib[2] >= 0.0f || wb[2] * c2 <= 0.0f || wib[2] * di <= 0.0f) return false;
    float out[3] = {wib[0], wib[1], wib[2]};
    if (bumpMap) Tilt(record.perturbedNormal, wib, out, true);
    wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
    const GlossyLobeRecord& lobeT = record.transmission;
    const float ci = ClampCosine(std::fabs(di));
    const float m = std::fmin(std::fmin(std::fabs(wo[2]), std::fabs(wb[2])),
                              std::fmin(std::fabs(out[2]), std::fabs(wib[2])) * cT / ci);
    const float geometry = std::fmin(cT, 2.0f * std::fabs(hT[2]) * m);
    const float kT = t * BumpFactor(state, wo, wb, out, wib) * geometry / cosO * lobeT.normRatio / wt;
    uint32_t component = 0;
    TransmissionOutput(state, record.transmittance, kT, weight, component, kGlossyTransmission);
    state.sampledComponent = component;
    const float d = etaI * c2 + etaT * di;
    state.pdf = wt * etaT * etaT * powerT * lobeT.normPdf * ci / (glossy::kTwoPi * (d * d + 0.00001f));
    state.pathRoughness = record.anisotropy == 0.0f ? lobeT.roughness : lobeT.meanRoughness;
    state.sampledRoughness = state.pathRoughness;
    if (state.wantReverseDensity != 0) {
        const float cr = outer && separateTrRoughness != 0 ? ClampCosine(std::fabs(Dot(h, wib))) : ci;
        float fr = 0.0f;
        float tr = 0.0f;
        float tar = 0.0f;
        FresnelTerms(state, record.eta, record.kappa, cr, !outer, fr, tr, tar);
        const float gr = glossy::GrazingWeight(cr, customCurve != 0, reflectanceCurve);
        float wtr = lw.t0 * tar;
        const float pr = fr * (lw.r0Other * (1.0f - gr) + lw.r90Other * gr) + wtr;
        if (!(pr > 0.0f)) {
            wtr = 0.0f;
        } else if (state.allowAbsorption == 0 || record.blend < pr) {
            wtr = record.blend * wtr / pr;
        }
        state.reversePdf = cT * etaI * etaI * powerT * lobeT.normPdf * wtr / (glossy::kTwoPi * (d * d + 0.00001f));
    }
    return true;
}

bool GlossyBSDF::SampleSpecular(const float wo[3], const ShadingPoint&, RayState& state, GlossyHitState& record,
                                float wi[3], Spectrum& weight) const
{
    float wb[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) Tilt(record.perturbedNormal, wo, wb, false);
    const bool outer = (wo[2] < 0.0f) != (state.sideFlag != 0);
    const uint32_t mask = state.componentMask;
    const LobeWeights lw = Weights(record, state, outer, Enabled(mask, kSpecularReflection, traceReflections),
                                   Enabled(mask, kSpecularTransmission, traceRefractions));
    Sampler* sampler = state.sampler;
    if (sampler == nullptr) return false;
    const float u0 = sampler->NextValue();
    const float c = std::fmin(std::fabs(wb[2]), 1.0f);
    float f = 0.0f;
    float t = 0.0f;
    float ta = 0.0f;
    FresnelTerms(state, record.eta, record.kappa, c, outer, f, t, ta);
    const float g = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
    float wr = f * (lw.r0 * (1.0f - g) + lw.r90 * g);
    float wt = lw.t0 * ta;
    float scatter = 0.0f;
    const bool any = ApplyBudget(wr, wt, state, record.blend, scatter);
    state.lobeProbability = scatter;
    if (!any) return false;
    const float cosO = std::fmax(0.001f, std::fabs(wb[2] + wo[2]) * 0.5f);
    if (u0 < wr) {
        const float wib[3] = {-wb[0], -wb[1], wb[2]};
        float out[3] = {wib[0], wib[1], wib[2]};
        float k = 1.0f / wr;
        if (bumpMap) {
            Tilt(record.perturbedNormal, wib, out, true);
            const float beta =
                state.shadingCorrection != 0 ? std::fabs(Guarded(out[2]) / Guarded(wo[2])) : 1.0f;
            const float m = std::fmin(std::fmin(std::fabs(wb[2]), std::fabs(wo[2])), std::fmin(std::fabs(wb[2]), std::fabs(out[2])));
            k *= beta * std::fmin(c, 2.0f * m) / cosO;
        }
        wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
        ReflectionSpectrum(state, record, weight, f, c, k, outer);
        state.pdf = state.reversePdf = wr;
        state.sampledComponent = kSpecularReflection;
        state.pathRoughness = 0.0f;
        state.sampledRoughness = state.pathRoughness;
        return true;
    }
    if (!(u0 < wr + wt)) return false;
    const float etaI = outer ? state.outerIor : record.eta;
    const float etaT = outer ? record.eta : state.outerIor;
    const float eta = etaI / etaT;
    const float k2 = (wb[2] * wb[2] - 1.0f) * eta * eta + 1.0f;
    if (k2 < 0.0f) return false;
    const float zt = -std::sqrt(k2) * (wb[2] >= 0.0f ? 1.0f : -1.0f);
    if (wb[2] * zt >= 0.0f) return false;
    const float wib[3] = {-eta * wb[0], -eta * wb[1], zt};
    float out[3] = {wib[0], wib[1], wib[2]};
    const float ct = std::fmin(std::fabs(zt), 1.0f);
    float kT = t / wt;
    if (bumpMap) {
        Tilt(record.perturbedNormal, wib, out, true);
        const float beta = BumpFactor(state, wo, wb, out, wib);
        const float m = std::fmin(std::fmin(std::fabs(wb[2]), std::fabs(wo[2])),
                                  std::fmin(std::fabs(zt), std::fabs(out[2])) * c / std::fmax(ct, 0.001f));
        kT *= beta * std::fmin(c, 2.0f * m) / cosO;
    }
    wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
    uint32_t component = 0;
    TransmissionOutput(state, record.transmittance, kT, weight, component, kSpecularTransmission);
    state.sampledComponent = component;
    state.pdf = wt * etaT * etaT * ct;
    state.pathRoughness = 0.0f;
    state.sampledRoughness = state.pathRoughness;
    if (state.wantReverseDensity != 0) {
        float fr = 0.0f;
        float tr = 0.0f;
        float tar = 0.0f;
        FresnelTerms(state, record.eta, record.kappa, ct, !outer, fr, tr, tar);
        const float gr = glossy::GrazingWeight(ct, customCurve != 0, reflectanceCurve);
        float wtr = lw.t0 * tar;
        const float pr = fr * (lw.r0Other * (1.0f - gr) + lw.r90Other * gr) + wtr;
        if (!(pr > 0.0f)) {
            wtr = 0.0f;
        } else if (state.allowAbsorption == 0 || record.blend < pr) {
            wtr = record.blend * wtr / pr;
        }
        state.reversePdf = c * etaI * etaI * wtr;
    }
    return true;
}

struct GlossyBSDF::PairTerms {
    bool outer = false;
    bool reflect = false;
    float etaO = 1.0f;
    float etaT = 1.0f;
    float h[3] = {0.0f, 0.0f, 1.0f};
    float ch = 1.0f;
    float f = 0.0f;
    float t = 0.0f;
    float ta = 0.0f;
    float wr = 0.0f;
    float wt = 0.0f;
    float scatter = 0.0f;
    bool weighed = false;
    LobeWeights lw;
    const GlossyLobeRecord* lobe = nullptr;
};

bool GlossyBSDF::ComputePairTerms(const GlossyHitState& record, const ShadingPoint& point, const RayState& state,
                                  const float wo[3], const float wi[3], const float wb[3], const float wib[3],
                                  PairTerms& terms) const
{
    const uint32_t m = state.componentMask & componentFlags;
    const bool reflectOn = Enabled(m, kGlossyReflection, traceReflections);
    const bool transmitOn = Enabled(m, kGlossyTransmission, traceRefractions);
    terms.outer = (wo[2] < 0.0f) != (state.sideFlag != 0);
    terms.etaO = terms.outer ? state.outerIor : record.eta;
    terms.etaT = terms.outer ? record.eta : state.outerIor;
    const float product = wo[2] * wi[2];
    terms.reflect = product > 0.0f;
    if (terms.reflect) {
        for (int i = 0; i < 3; ++i) terms.h[i] = wb[i] + wib[i];
    } else {
        for (int i = 0; i < 3; ++i) terms.h[i] = -(terms.etaO * wb[i] + terms.etaT * wib[i]);
    }
    glossy::Normalize(terms.h);
    FlipUp(terms.h);
    float hF[3] = {terms.h[0], terms.h[1], terms.h[2]};
    if (!terms.reflect && terms.outer && separateTrRoughness != 0) {
        glossy::CorrespondingHalfVector(PhongOf(record.transmission, record), PhongOf(record.reflection, record),
                                        point, terms.h, hF);
    }
    terms.ch = ClampCosine(std::fabs(Dot(wb, hF)));
    FresnelTerms(state, record.eta, record.kappa, terms.ch, terms.outer, terms.f, terms.t, terms.ta);
    terms.lw = Weights(record, state, terms.outer, reflectOn, transmitOn);
    const float g = glossy::GrazingWeight(terms.ch, customCurve != 0, reflectanceCurve);
    terms.wr = (terms.lw.r0 * (1.0f - g) + terms.lw.r90 * g) * terms.f;
    terms.wt = terms.lw.t0 * terms.ta;
    terms.weighed = ApplyBudget(terms.wr, terms.wt, state, record.blend, terms.scatter);
    if (!terms.weighed) return false;
    if (terms.reflect ? !(terms.wr > 0.0f) : !(terms.wt > 0.0f)) return false;
    const bool transmissionLobe = !terms.reflect && separateTrRoughness != 0;
    terms.lobe = transmissionLobe || !terms.outer ? &record.transmission : &record.reflection;
    return true;
}

bool GlossyBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                 Spectrum& out) const
{
    const uint32_t m = state.componentMask;
    const float product = wo[2] * wi[2];
    if (!(((m & kGlossyReflection) != 0 && product > 0.0f) || ((m & kGlossyTransmission) != 0 && product < 0.0f))) {
        return false;
    }
    GlossyHitState& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return false;
    float wb[3];
    float wib[3];
    TiltPair(record, wo, wi, wb, wib);
    if (bumpMap && wi[2] * wib[2] < 0.0f) return false;
    PairTerms terms;
    const bool ok = ComputePairTerms(record, point, state, wo, wi, wb, wib, terms);
    if (terms.weighed || !ok) state.lobeProbability = terms.scatter;
    if (!ok) return false;
    const GlossyLobeRecord& lobe = *terms.lobe;
    const float power = glossy::PhongPower(PhongOf(lobe, record), point, terms.h);
    const float d2 = power * lobe.normEval;
    const float d1 = power * lobe.normPdf;
    if (!(power > 0.0f) || d1 < glossy::kSmallestNormal) return false;
    const float q = BumpFactor(state, wo, wb, wi, wib);
    const float cosO = std::fmax(0.001f, std::fabs(wb[2] + wo[2]) * 0.5f);
    const float mo = std::fmin(std::fabs(wb[2]), std::fabs(wo[2]));
    const float mi = std::fmin(std::fabs(wib[2]), std::fabs(wi[2]));
    const float cn = terms.h[2];
    if (terms.reflect) {
        const float geometry = std::fmin(1.0f, 2.0f * cn * std::fmin(mo, mi) / terms.ch);
        ReflectionSpectrum(state, record, out, terms.f, terms.ch, d2 * q * geometry / (glossy::kEightPi * cosO),
                           terms.outer);
        state.pdf = state.reversePdf = terms.wr * glossy::kInverseEightPi * d1 / terms.ch;
        state.sampledComponent = kGlossyReflection;
        state.pathRoughness = lobe.meanRoughness;
        state.sampledRoughness = state.pathRoughness;
        return true;
    }
    const float dO = Dot(wb, terms.h);
    const float dI = Dot(wib, terms.h);
    if (wb[2] * dO <= 0.0f || wib[2] * dI <= 0.0f) return false;
    const float ao = ClampCosine(std::fabs(dO));
    const float ai = ClampCosine(std::fabs(dI));
    const float gt = std::fmin(std::fmin(2.0f * cn * mo * ai, 2.0f * cn * mi * ao), ao * ai);
    const float denominator = terms.etaO * dO + terms.etaT * dI;
    const float j = 1.0f / (denominator * denominator + 9.99999975e-06f);
    const float jt = terms.etaT * terms.etaT * j;
    const float v = terms.t * d2 * q * gt * jt / (glossy::kTwoPi * cosO);
    uint32_t component = 0;
    TransmissionOutput(state, record.transmittance, v, out, component, kGlossyTransmission);
    state.sampledComponent = component;
    state.pdf = terms.wt * glossy::kInverseTwoPi * d1 * ai * jt;
    state.pathRoughness = lobe.meanRoughness;
    state.sampledRoughness = state.pathRoughness;
    if (state.wantReverseDensity != 0) {
        float cr = ai;
        if (terms.outer && separateTrRoughness != 0) {
            float hF[3];
            glossy::CorrespondingHalfVector(PhongOf(record.transmission, record), PhongOf(record.reflection, record),
                                            point, terms.h, hF);
            cr = ClampCosine(std::fabs(Dot(wib, hF)));
        }
        float fr = 0.0f;
        float tr = 0.0f;
        float tar = 0.0f;
        FresnelTerms(state, record.eta, record.kappa, cr, !terms.outer, fr, tr, tar);
        const float gr = glossy::GrazingWeight(cr, customCurve != 0, reflectanceCurve);
        float wtr = terms.lw.t0 * tar;
        const float sr = fr * (terms.lw.r0Other * (1.0f - gr) + terms.lw.r90Other * gr) + wtr;
        if (!(sr > 0.0f)) {
            wtr = 0.0f;
        } else if (state.allowAbsorption == 0 || sr > record.blend) {
            wtr = record.blend * wtr / sr;
        }
        state.reversePdf = terms.etaO * terms.etaO * glossy::kInverseTwoPi * d1 * ao * j * wtr;
    }
    return true;
}

float GlossyBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                      uint8_t includeDiscrete) const
{
    const uint32_t m = state.componentMask;
    const float product = wo[2] * wi[2];
    if (!(((m & kGlossyReflection) != 0 && product > 0.0f) || ((m & kGlossyTransmission) != 0 && product < 0.0f))) {
        return 0.0f;
    }
    GlossyHitState& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return 0.0f;
    float wb[3];
    float wib[3];
    TiltPair(record, wo, wi, wb, wib);
    if ((wib[2] < 0.0f) != (wi[2] < 0.0f)) wib[2] = -wib[2];
    PairTerms terms;
    if (!ComputePairTerms(record, point, state, wo, wi, wb, wib, terms)) return 0.0f;
    if (includeDiscrete != 0) {
        if ((state.sampledComponent & kGlossyTransmission) == 0) terms.wt = 0.0f;
        if ((state.sampledComponent & kGlossyReflection) == 0) terms.wr = 0.0f;
    }
    const GlossyLobeRecord& lobe = *terms.lobe;
    const float d1 = glossy::PhongPower(PhongOf(lobe, record), point, terms.h) * lobe.normPdf;
    if (terms.reflect) return terms.wr * d1 * glossy::kInverseEightPi / terms.ch;
    const float dO = Dot(wb, terms.h);
    const float dI = Dot(wib, terms.h);
    if (wb[2] * dO <= 0.0f || wib[2] * dI <= 0.0f) return 0.0f;
    const float ai = ClampCosine(std::fabs(dI));
    const float denominator = terms.etaO * dO + terms.etaT * dI;
    if (!(denominator * denominator > 0.0f)) return 0.0f;
    return terms.wt * d1 * glossy::kInverseTwoPi * terms.etaT * terms.etaT * ai / (denominator * denominator);
}

uint32_t GlossyBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                              Spectrum& out, uint32_t mask) const
{
    const uint32_t m = mask & (componentFlags & 0xFFu);
    const float product = wo[2] * wi[2];
    const bool reflect = (m & (kGlossyReflection | kSpecularReflection)) != 0 && product > 0.0f;
    const bool transmit = !reflect && (m & (kGlossyTransmission | kSpecularTransmission)) != 0 && product < 0.0f;
    if (!reflect && !transmit) return 0;
    const GlossyHitState& record = PreparedRecord(wo, point, state);
    const bool smooth = record.smooth != 0;
    if (smooth && (mask & (kSpecularReflection | kSpecularTransmission | kPassThrough)) == 0) return 0;
    const bool outer = (wo[2] < 0.0f) != (state.sideFlag != 0);
    float wb[3];
    float wib[3];
    TiltPair(record, wo, wi, wb, wib);
    if ((wib[2] < 0.0f) != (wi[2] < 0.0f)) return 0;
    const float beta = BumpFactor(state, wo, wb, wi, wib);
    const float cosO = std::fmax(0.001f, std::fabs(wb[2] + wo[2]) * 0.5f);
    const float mo = std::fmin(std::fabs(wo[2]), std::fabs(wb[2]));
    const float mi = std::fmin(std::fabs(wi[2]), std::fabs(wib[2]));
    if (reflect) {
        const GlossyLobeRecord& lobe = outer ? record.reflection : record.transmission;
        glossy::PhongLobe phong = PhongOf(lobe, record);
        if (smooth) phong.nu = kMirrorExponent;
        if (!phong.anisotropic) phong.nv = phong.nu;
        float h[3] = {wb[0] + wib[0], wb[1] + wib[1], wb[2] + wib[2]};
        glossy::Normalize(h);
        FlipUp(h);
        const float p = glossy::PhongPower(phong, point, h);
        const float d = phong.anisotropic ? p * lobe.normEval : p * (phong.nu + 2.0f);
        if (d < glossy::kSmallestNormal) return 0;
        const float c = ClampCosine(std::fabs(Dot(wb, h)));
        const float bound = 2.0f * h[2] * std::fmin(mo, mi);
        const float geometry = c <= bound ? 1.0f : bound / c;
        float v = state.densityOnly != 0 ? beta * d / glossy::kEightPi
                                         : beta * d * geometry / (cosO * glossy::kEightPi);
        if (state.weightByOtherPdf != 0) {
            const float density = phong.anisotropic ? d * (lobe.normPdf / lobe.normEval) / (glossy::kEightPi * c)
                                                    : p * (phong.nu + 1.0f) / (glossy::kEightPi * c);
            float w = state.otherPdf / (density + state.otherPdf);
            if (!(w > 0.05f)) return 0;
            if (w <= 0.1f) w = 2.0f * (w - 0.05f);
            v *= w;
        }
        SpectralFresnel(out, c, outer, state.outerIor, v);
        if (iorSource != kSpectralIor && outer) {
            const float g = glossy::GrazingWeight(c, customCurve != 0, reflectanceCurve);
            for (int i = 0; i < Spectrum::kBands; ++i) {
                out.values[i] *= record.reflectance.values[i] * (1.0f - g) + record.reflectance90.values[i] * g;
            }
        }
        return kGlossyReflection;
    }
    const GlossyLobeRecord& lobe = record.transmission;
    glossy::PhongLobe phong = PhongOf(lobe, record);
    if (smooth) phong.nu = kMirrorExponent;
    if (!phong.anisotropic) phong.nv = phong.nu;
    const float etaO = outer ? state.outerIor : record.eta;
    const float etaI = outer ? record.eta : state.outerIor;
    float h[3] = {-(etaO * wb[0] + etaI * wib[0]), -(etaO * wb[1] + etaI * wib[1]), -(etaO * wb[2] + etaI * wib[2])};
    glossy::Normalize(h);
    FlipUp(h);
    const float co = Dot(wb, h);
    const float ci = Dot(wib, h);
    if (wb[2] * co <= 0.0f || wib[2] * ci <= 0.0f) return 0;
    const float p = glossy::PhongPower(phong, point, h);
    const float d = phong.anisotropic ? p * lobe.normEval : p * (phong.nu + 2.0f);
    if (d < glossy::kSmallestNormal) return 0;
    const float cO = ClampCosine(std::fabs(co));
    const float cI = ClampCosine(std::fabs(ci));
    const float geometry = std::fmin(std::fmin(2.0f * std::fabs(mo * h[2]) * cI, 2.0f * std::fabs(mi * h[2]) * cO), cO * cI);
    const float denominator = co * etaO + ci * etaI;
    const float j = etaI * etaI / (denominator * denominator + 1e-05f);
    const float eta = etaI / etaO;
    float kappa = cI / cO;
    if (outer && separateTrRoughness != 0) {
        float hF[3];
        glossy::CorrespondingHalfVector(phong, PhongOf(record.reflection, record), point, h, hF);
        const float cs = ClampCosine(std::fabs(Dot(wb, hF)));
        const float radicand = eta * eta - 1.0f + cs * cs;
        kappa = radicand > 0.0f ? std::sqrt(radicand) / (cs * eta) : 0.0f;
    }
    const float transmittance =
        kappa > 0.0f ? 2.0f * eta * kappa *
                           (1.0f / ((eta * kappa + 1.0f) * (eta * kappa + 1.0f)) + 1.0f / ((eta + kappa) * (eta + kappa)))
                     : 0.0f;
    float e = transmittance * beta * d * geometry * j / (cosO * glossy::kTwoPi);
    if (state.weightByOtherPdf != 0) {
        const float density = p * (phong.anisotropic ? lobe.normPdf : phong.nu + 1.0f) * glossy::kInverseTwoPi * cI * j;
        float w = state.otherPdf / (density + state.otherPdf);
        if (!(w > 0.05f)) return 0;
        if (w <= 0.1f) w = 2.0f * (w - 0.05f);
        e *= w;
    }
    if (!(e != 0.0f)) return 0;
    uint32_t component = 0;
    TransmissionOutput(state, record.transmittance, e, out, component, kGlossyTransmission);
    return component;
}

bool GlossyBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                 Spectrum& weight) const
{
    float n[3] = {0.0f, 0.0f, 1.0f};
    float wb[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) {
        EvaluateBumpNormal(wo, point, n);
        Tilt(n, wo, wb, false);
    }
    const uint32_t mask = state.componentMask;
    const float scale = state.lobeWeightScale;
    const WavelengthSample* table = weight.basis != nullptr ? weight.basis : &SpectralBandTable;
    Spectrum c0(table);
    Spectrum c90(table);
    Spectrum ct(table);
    float wR = 0.0f;
    float wT = 0.0f;
    if (Enabled(mask, kGlossyReflection, traceReflections)) {
        if (iorSource != kSpectralIor) {
            Map(reflectance0Map).EvaluateColor(wb, point, c0, TextureEvaluator::kUsageReflectance);
            Map(reflectance90Map).EvaluateColor(wb, point, c90, TextureEvaluator::kUsageReflectance);
            ConvertColor(c0);
            ConvertColor(c90);
            wR = 0.5f * scale * (LargestBand(c0) + LargestBand(c90));
        } else {
            wR = 0.9f * scale;
        }
    }
    if (Enabled(mask, kGlossyTransmission, traceRefractions)) {
        if (iorSource != kSpectralIor) {
            Map(transmittanceMap).EvaluateColor(wb, point, ct, TextureEvaluator::kUsageColor3);
            ConvertColor(ct);
            wT = LargestBand(ct) * scale;
        } else {
            wT = 0.9f * scale;
        }
    }
    Sampler* sampler = state.sampler;
    if (sampler == nullptr) {
        state.sampleIndex = -1;
        return false;
    }
    const float u0 = sampler->NextValue();
    float u1 = 0.0f;
    float u2 = 0.0f;
    sampler->Next2D(u1, u2);
    const float r =
        roughnessMap ? roughness * roughnessMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRoughness) : roughness;
    const float a =
        anisotropyMap ? anisotropy * anisotropyMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageAnisotropy)
                      : anisotropy;
    const float alpha =
        rotationMap ? 360.0f * rotationMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRotation) : rotation;
    GlossyHitState frame{};
    frame.anisotropy = a;
    frame.rotation = alpha;
    const GlossyLobeRecord lobeR = MakeLobe(r, a);
    float hR[3];
    glossy::SampleHalfVector(PhongOf(lobeR, frame), point, u1, u2, hR);
    const float dO = Dot(wb, hR);
    const float cO = ClampCosine(std::fabs(dO));
    GlossyLobeRecord lobeT = lobeR;
    float hT[3] = {hR[0], hR[1], hR[2]};
    float dOT = dO;
    float cOT = cO;
    if (separateTrRoughness != 0) {
        const float rt = roughnessTrMap
                             ? roughnessTr * roughnessTrMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRoughness)
                             : roughnessTr;
        lobeT = MakeLobe(rt, a);
        glossy::SampleHalfVector(PhongOf(lobeT, frame), point, u1, u2, hT);
        dOT = Dot(wb, hT);
        cOT = ClampCosine(std::fabs(dOT));
    }
    const float etaM = IndexAt(state.wavelength);
    const float k = ExtinctionAt(state.wavelength);
    const bool outer = (wo[2] < 0.0f) != (state.sideFlag != 0);
    const float etaO = outer ? state.outerIor : etaM;
    const float etaT = outer ? etaM : state.outerIor;
    float f = 0.0f;
    float t = 0.0f;
    float ta = 0.0f;
    FresnelTerms(state, etaM, k, cO, outer, f, t, ta);
    const float weightR = wR * f;
    const float weightT = wT * ta;
    float total = weightR + weightT;
    if (!(total > 0.0f)) {
        state.sampleIndex = -1;
        return false;
    }
    const uint32_t nR = state.glossyReflectionSamples;
    const uint32_t nT = state.glossyTransmissionSamples;
    const uint32_t i = uint32_t(state.sampleIndex);
    if (state.allowAbsorption != 0) {
        if (total <= u0) {
            state.sampleIndex = i + 1 < nR + nT ? int32_t(i + 1) : -1;
            return false;
        }
    } else {
        total = 1.0f;
    }
    const float cosO = std::fmax(0.001f, std::fabs(wb[2] + wo[2]) * 0.5f);
    const float mo = std::fmin(std::fabs(wb[2]), std::fabs(wo[2]));
    if (i < nR && weightR > 0.0f) {
        state.sampleIndex = int32_t(i + 1);
        const float wib[3] = {2.0f * dO * hR[0] - wb[0], 2.0f * dO * hR[1] - wb[1], 2.0f * dO * hR[2] - wb[2]};
        if (!(wb[2] * wib[2] > 0.0f)) return false;
        float out[3] = {wib[0], wib[1], wib[2]};
        if (bumpMap) {
            float n2[3];
            EvaluateBumpNormal(wib, point, n2);
            Tilt(n2, wib, out, true);
        }
        wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
        const float q = BumpFactor(state, wo, wb, out, wib);
        const float mi = std::fmin(std::fabs(out[2]), std::fabs(wib[2]));
        const float geometry = std::fmin(cO, 2.0f * std::fabs(hR[2]) * std::fmin(mo, mi));
        const float factor = lobeR.normRatio * q * geometry / (cosO * total * float(nR));
        GlossyHitState colours{};
        colours.reflectance = c0;
        colours.reflectance90 = c90;
        ReflectionSpectrum(state, colours, weight, f, cO, factor, outer);
        state.sampledComponent = kGlossyReflection;
        state.usedSampleCount = nR;
        state.pathRoughness = lobeR.meanRoughness;
        state.sampledRoughness = state.pathRoughness;
        return true;
    }
    const uint32_t j = i < nR ? nR : i;
    if (!(j < nR + nT) || !(weightT > 0.0f)) {
        state.sampleIndex = -1;
        return false;
    }
    state.sampleIndex = j + 1 < nR + nT ? int32_t(j + 1) : -1;
    const float eta = etaO / etaT;
    const float k2 = 1.0f + eta * eta * (dOT * dOT - 1.0f);
    if (k2 < 0.0f) return false;
    const float sigma = wb[2] >= 0.0f ? 1.0f : -1.0f;
    const float s = dOT * eta - sigma * std::sqrt(k2);
    float wib[3] = {s * hT[0] - eta * wb[0], s * hT[1] - eta * wb[1], s * hT[2] - eta * wb[2]};
    if (wb[2] * wib[2] >= 0.0f || dOT * wb[2] <= 0.0f) return false;
    glossy::Normalize(wib);
    if (!(Dot(hT, wib) * wib[2] > 0.0f)) return false;
    float out[3] = {wib[0], wib[1], wib[2]};
    if (bumpMap) {
        float n2[3];
        EvaluateBumpNormal(wib, point, n2);
        Tilt(n2, wib, out, true);
    }
    wi[0] = out[0], wi[1] = out[1], wi[2] = out[2];
    const float q = BumpFactor(state, wo, wb, out, wib);
    const float ciR = ClampCosine(std::fabs(Dot(hR, wib)));
    const float mi = std::fmin(std::fabs(out[2]), std::fabs(wib[2]));
    const float geometry = std::fmin(cOT, 2.0f * std::fabs(hT[2]) * std::fmin(mo, mi * cOT / ciR));
    const float w = lobeT.normRatio * q * geometry / (cosO * total * float(nT)) * (1.0f - f);
    uint32_t component = 0;
    TransmissionOutput(state, ct, w, weight, component, kGlossyTransmission);
    state.sampledComponent = component;
    state.usedSampleCount = nT;
    state.pathRoughness = lobeT.meanRoughness;
    state.sampledRoughness = state.pathRoughness;
    return true;
}

float GlossyBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    float wb[3] = {wo[0], wo[1], wo[2]};
    if (bumpMap) {
        float n[3];
        EvaluateBumpNormal(wo, point, n);
        Tilt(n, wo, wb, false);
    }
    const uint32_t mask = state.componentMask;
    const float scale = state.lobeWeightScale;
    const WavelengthSample* table = state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
    float wR = 0.0f;
    float wT = 0.0f;
    if (Enabled(mask, kGlossyReflection, traceReflections)) {
        if (iorSource != kSpectralIor) {
            Spectrum c0(table);
            Spectrum c90(table);
            Map(reflectance0Map).EvaluateColor(wb, point, c0, TextureEvaluator::kUsageReflectance);
            Map(reflectance90Map).EvaluateColor(wb, point, c90, TextureEvaluator::kUsageReflectance);
            ConvertColor(c0);
            ConvertColor(c90);
            wR = 0.5f * scale * (LargestBand(c0) + LargestBand(c90));
        } else {
            wR = 0.9f * scale;
        }
    }
    if (Enabled(mask, kGlossyTransmission, traceRefractions)) {
        if (iorSource != kSpectralIor) {
            Spectrum ct(table);
            Map(transmittanceMap).EvaluateColor(wb, point, ct, TextureEvaluator::kUsageColor3);
            ConvertColor(ct);
            wT = LargestBand(ct) * scale;
        } else {
            wT = 0.9f * scale;
        }
    }
    const float total = wR + wT;
    if (!(total > 0.0f)) return 0.0f;
    const float r =
        roughnessMap ? roughness * roughnessMap->EvaluateScalar(wb, point, TextureEvaluator::kUsageRoughness) : roughness;
    const float budget = state.selectRough * r + (1.0f - r) * state.selectSmooth;
    return state.allowAbsorption != 0 && total <= budget ? total : budget;
}

void GlossyBSDF::AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                             Array<BsdfLobe>& lobes) const
{
    const GlossyHitState& record = PreparedRecord(wo, point, state);
    if (record.smooth != 0) return;
    const bool outer = (wo[2] < 0.0f) != (state.sideFlag != 0);
    const float ratio = outer ? record.eta / state.outerIor : state.outerIor / record.eta;
    float sum0 = 8.0f;
    float sum90 = 8.0f;
    float sumT = 8.0f;
    if (iorSource != kSpectralIor) {
        sumT = 0.0f;
        for (float v : record.transmittance.values) sumT += v;
        if (outer) {
            sum0 = sum90 = 0.0f;
            for (float v : record.reflectance.values) sum0 += v;
            for (float v : record.reflectance90.values) sum90 += v;
        }
    }
    const GlossyLobeRecord& side = outer ? record.reflection : record.transmission;
    if (sum0 > 0.0f || sum90 > 0.0f) {
        BsdfLobe lobe;
        lobe.component = kGlossyReflection;
        lobe.weight = side.normEval * glossy::kInverseEightPi;
        lobe.roughness = side.meanRoughness;
        lobe.anisotropy = record.anisotropy;
        lobe.direction[0] = -wo[0], lobe.direction[1] = -wo[1], lobe.direction[2] = wo[2];
        lobes.Append(lobe, int32_t(lobes.Count()) + 1);
    }
    if (sumT > 0.0f) {
        BsdfLobe lobe;
        lobe.component = kGlossyTransmission;
        lobe.weight = record.transmission.normEval * glossy::kInverseEightPi;
        lobe.roughness = record.transmission.meanRoughness;
        lobe.anisotropy = record.anisotropy;
        if (ratio == 1.0f) {
            lobe.direction[0] = -wo[0], lobe.direction[1] = -wo[1], lobe.direction[2] = -wo[2];
        } else {
            const float s = wo[0] * wo[0] + wo[1] * wo[1];
            const float q = ratio * ratio * (wo[2] * wo[2] + s);
            float p = s < q ? std::sqrt(q - s) : 0.0f;
            if (wo[2] > 0.0f) p = -p;
            const float length = std::sqrt(s + p * p);
            lobe.direction[0] = -wo[0] / length, lobe.direction[1] = -wo[1] / length, lobe.direction[2] = p / length;
        }
        lobes.Append(lobe, int32_t(lobes.Count()) + 1);
    }
}

}  // namespace mireo
