#include "shading/GlossyMaterial.h"

#include <cmath>
#include <new>

#include "core/foundation/FileSystem.h"
#include "core/object/ObjectKind.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedEmptyReference.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "shading/ConstantEvaluator.h"
#include "shading/GlossyLobeTerms.h"
#include "shading/LinkerCommands.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MediumDescription.h"
#include "shading/MeasuredOpticalData.h"

namespace mireo {

namespace {

using material_links::FlagOf;
using material_links::RealOf;

constexpr const char* kLinkPaths[GlossyMaterial::kLinkCount] = {
    "./Reflectance 0/", "./Reflectance 90/", "./Transmittance/", "./Roughness Map/",
    "./Anisotropy Map/", "./Rotation Map/",  "./Bump Map/",      "./Roughness Tr. Map/"};
constexpr int32_t kLinkUsage[GlossyMaterial::kLinkCount] = {2, 2, 3, 5, 7, 8, 9, 5};
constexpr const char* kLegacyPath = material_links::kLegacyReflectancePath;
constexpr const char* kSourceNames[] = {"Constant", "Abbe", "Spectral"};

constexpr const char* kParameterNames[] = {"Roughness",
                                           "Roughness Tr.",
                                           "Anisotropy",
                                           "Rotation",
                                           "Index of Refraction",
                                           "Extinction Coefficient",
                                           "Abbe Number",
                                           "IOR File",
                                           "IOR Source",
                                           "Bump Strength",
                                           "Normal Mapping",
                                           "Rough Tr.",
                                           "Trace Reflections",
                                           "Trace Refractions",
                                           "Absorption Density",
                                           "Absorption Color",
                                           "Custom Curve",
                                           "Reflectance Curve",
                                           "./Micro Roughness/Enable",
                                           "./Micro Roughness/Width (um)",
                                           "./Micro Roughness/Height (um)"};

struct Help {
    const char* name;
    const char* text;
};
constexpr Help kHelp[] = {
    {"Roughness", "The roughness of the material along x local axis taking values from 0 to 1."},
    {"Anisotropy", "The anisotropy of the material between x and y local axis."},
    {"Index of Refraction",
     "The index of refraction is used only when Fresnel attenuation is active for the accurate percentage "
     "calculation of the reflectance."},
    {"IOR File",
     "Measured wavelength data describing index of refraction and absorption. It is used when attenuation is set "
     "to Fresnel to modify accordingly the specular channel."},
    {"Rotation",
     "The rotation (in degrees) in the uv local frame. This can be used to control anisotropy direction."}};

constexpr uint32_t kU16List = 2101;
constexpr uint32_t kFloatList = 2102;
constexpr int32_t kFixedShortListType = 2006;



// The link a path names; the legacy path is link 0.
int32_t MatchLink(const String& path)
{
    if (path.StartsWith(kLegacyPath)) return 0;
    for (uint32_t i = 0; i < GlossyMaterial::kLinkCount; ++i) {
        if (path.StartsWith(kLinkPaths[i])) return int32_t(i);
    }
    return -1;
}

// A measured curve made usable: samples clamped below, a constant 1.5 when
// an index curve has none, the luminance refreshed.
void CleanCurve(SpectralCurve& curve, float floor, bool isIndex)
{
    if (curve.SampleCount() == 0) {
        if (isIndex) {
            const float samples[2] = {1.5f, 1.5f};
            curve.SetRange(380.0f, 780.0f);
            curve.SetSamples(samples, 2);
        }
    } else {
        for (uint32_t i = 0; i < curve.SampleCount(); ++i) {
            const float v = curve.SampleValue(i);
            if (!(v >= floor)) curve.SetSampleValue(i, floor);
        }
    }
    curve.UpdateLuminance();
}

}  // namespace

GlossyMaterial::GlossyMaterial() { selectionIndex_ = 0; }

GlossyMaterial::GlossyMaterial(const ObjectRef& reflectance0, const ObjectRef& reflectance90)
{
    selectionIndex_ = 0;
    material_links::Set(links[0], reflectance0Map, reflectance0);
    material_links::Set(links[1], reflectance90Map, reflectance90);
}

GlossyMaterial::GlossyMaterial(const GlossyMaterial& other)
    : MaterialObject(other), GlossyBSDF(other), iorFileName(other.iorFileName)
{
    for (uint32_t i = 0; i < kLinkCount; ++i) links[i] = other.links[i];
}

GlossyMaterial::~GlossyMaterial()
{
    ReleaseEvaluators();
    absorptionColorMap.Release();
}

GlossyMaterial* GlossyMaterial::FromLegacy(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                           const ObjectRef& transmittance, float index, float k, float rough)
{
    auto* material = new (std::nothrow) GlossyMaterial();
    if (material == nullptr) return nullptr;
    material->roughness = material->roughnessTr = rough;
    material->ior = index;
    material->extinction = k;
    material_links::Set(material->links[0], material->reflectance0Map, reflectance0);
    material_links::Set(material->links[1], material->reflectance90Map, reflectance90);
    material_links::Set(material->links[2], material->transmittanceMap, transmittance);
    return material;
}

String GlossyMaterial::GetClassName() const { return String(kClassName); }
String GlossyMaterial::GetRevision() const { return String(kRevision); }

Ref<TextureEvaluator>* GlossyMaterial::EvaluatorSlot(uint32_t index)
{
    switch (index) {
    case 0: return &reflectance0Map;
    case 1: return &reflectance90Map;
    case 2: return &transmittanceMap;
    case 3: return &roughnessMap;
    case 4: return &anisotropyMap;
    case 5: return &rotationMap;
    case 6: return &bumpMap;
    case 7: return &roughnessTrMap;
    default: return nullptr;
    }
}

void GlossyMaterial::Simplify()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) material_links::Simplify(links[i], *EvaluatorSlot(i));
}

void GlossyMaterial::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) GlossyMaterial(*this);
    if (copy == nullptr) {
        out.Release();
        return;
    }
    for (uint32_t i = 0; i < kLinkCount; ++i) material_links::CloneLinked(copy->links[i], *copy->EvaluatorSlot(i));
    out.ResetNew(copy);
}

uint32_t GlossyMaterial::GetChildCount() const { return kLinkCount; }
uint32_t GlossyMaterial::GetAllChildCount() const { return kLinkCount + 1; }

const ObjectRef* GlossyMaterial::GetChildSlotConst(uint32_t index) const
{
    if (index == kLinkCount) return &links[0];
    return index < kLinkCount ? &links[index] : nullptr;
}

Object* GlossyMaterial::GetChild(uint32_t index)
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot->Get() : nullptr;
}

String GlossyMaterial::GetChildName(uint32_t index) const
{
    if (index == kLinkCount) return material_links::ChildName(kLegacyPath, links[0]);
    return index < kLinkCount ? material_links::ChildName(kLinkPaths[index], links[index]) : String();
}

ObjectKind GlossyMaterial::GetChildKind(uint32_t index) const
{
    return index <= kLinkCount ? KindTexture : MaterialObject::GetChildKind(index);
}

ObjectRef* GlossyMaterial::SetChildByName(const String& name, const ObjectRef& texture, ObjectKind)
{
    if (!material_links::AcceptsTexture(texture)) return nullptr;
    const int32_t link = MatchLink(name);
    if (link < 0) return nullptr;
    material_links::Set(links[link], *EvaluatorSlot(uint32_t(link)), texture);
    if (name.StartsWith(kLegacyPath)) {
        material_links::FollowLegacyReflectance(texture && reflectance0Map, links[1], reflectance90Map);
    }
    RaiseRevision();
    return &links[link];
}

StringArray GlossyMaterial::GetMessageNames(ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    return material_links::LinkerCommandNames(links, kLinkPaths, kLinkCount, stack);
}

bool GlossyMaterial::Message(const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    const int32_t link = MatchLink(text);
    if (link < 0) return false;
    const bool done = RunLinkerCommand(links[link], PathRest(text), stack, EvaluatorSlot(uint32_t(link)));
    if (done) RaiseRevision();
    return done;
}

StringArray GlossyMaterial::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kParameterNames) names.Append(String(name));
    return names;
}

void GlossyMaterial::GetAbsorptionColor(float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    if (absorptionColorMap && absorptionColorMap->GetEvaluatorType() == ConstantEvaluator::kEvaluatorType) {
        const float* rgb = static_cast<const ConstantEvaluator&>(*absorptionColorMap).Rgb();
        out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
    }
}

bool GlossyMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.StartsWith("./") && name.EndsWith("@Base")) {
        static constexpr const char* kBasePaths[] = {"./Reflectance 0/", "./Reflectance/",   "./Reflectance 90/",
                                                     "./Transmittance/", "./Roughness Map/", "./Anisotropy Map/",
                                                     "./Rotation Map/",  "./Bump Map/"};
        static constexpr uint32_t kBaseLinks[] = {0, 0, 1, 2, 3, 4, 5, 6};
        for (uint32_t i = 0; i < 8; ++i) {
            if (name.StartsWith(kBasePaths[i])) {
                value = Variant::FromDataPointer(EvaluatorSlot(kBaseLinks[i]), false);
                return true;
            }
        }
        return false;
    }
    if (name.StartsWith("./Micro Roughness/")) {
        return material_links::GetMicroRoughness(name, microRoughness, microWidth, microHeight, value);
    }
    struct Real {
        const char* name;
        float field;
    };
    const Real reals[] = {{"Roughness", roughness},
                          {"Roughness Tr.", roughnessTr},
                          {"Anisotropy", anisotropy},
                          {"Rotation", rotation},
                          {"Index of Refraction", GetIndexOfRefraction()},
                          {"Extinction Coefficient", extinction},
                          {"Abbe Number", abbeNumber},
                          {"Bump Strength", bumpStrength},
                          {"Absorption Density", absorptionDensity}};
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
    const Switch switches[] = {{"Trace Reflections", traceReflections},
                               {"Specular Sampling", traceReflections},
                               {"Trace Refractions", traceRefractions},
                               {"Transmitted Sampling", traceRefractions},
                               {"Normal Mapping", normalMapping},
                               {"Rough Tr.", separateTrRoughness},
                               {"Custom Curve", customCurve}};
    for (const Switch& s : switches) {
        if (name == s.name) {
            value = Variant::FromBoolean(s.field != 0);
            return true;
        }
    }
    if (name == "IOR File") {
        value = Variant::FromString(IsPacking() ? FileNameOfPath(iorFileName) : iorFileName);
        return true;
    }
    if (name == "IOR Source") {
        value = Variant::FromText(kSourceNames[iorSource <= kSpectralIor ? iorSource : 0]);
        return true;
    }
    if (name == "Absorption Color") {
        float rgb[3];
        GetAbsorptionColor(rgb);
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    if (name == "Reflectance Curve") {
        value = Variant::FromList(&reflectanceCurve, kU16List, true);
        return true;
    }
    if (name == "Dispersion" || name == "Absorption") {
        const Ref<SpectralCurve>& curve = name == "Dispersion" ? iorCurve : extinctionCurve;
        value = Variant::FromSpectrum(curve ? *curve : SharedEmptySpectralCurve);
        return true;
    }
    return false;
}

bool GlossyMaterial::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    bool accepted = true;
    const bool isBoolean = value.GetKind() == VariantKind::Boolean;
    if (name == "Roughness") {
        roughness = RealOf(value);
    } else if (name == "Roughness Tr.") {
        if (isBoolean) {
            separateTrRoughness = FlagOf(value);
        } else {
            roughnessTr = RealOf(value);
        }
    } else if (name.StartsWith("./Micro Roughness/")) {
        if (!material_links::SetMicroRoughness(name, value, microRoughness, microWidth, microHeight)) return false;
    } else if (name == "Anisotropy") {
        anisotropy = RealOf(value);
    } else if (name == "Trace Reflections" || name == "Specular Sampling") {
        traceReflections = FlagOf(value);
    } else if (name == "Trace Refractions" || name == "Transmitted Sampling") {
        traceRefractions = FlagOf(value);
    } else if (name == "Rotation") {
        rotation = RealOf(value);
    } else if (name == "Index of Refraction") {
        const float v = RealOf(value);
        ior = v > 0.001f ? v : 0.001f;
    } else if (name == "Extinction Coefficient") {
        const float v = RealOf(value);
        extinction = v > 0.0f ? v : 0.0f;
    } else if (name == "Abbe Number") {
        if (isBoolean) {
            iorSource = FlagOf(value) != 0 ? kAbbeIor : kConstantIor;
        } else {
            abbeNumber = RealOf(value);
        }
    } else if (name == "IOR File") {
        if (isBoolean) {
            iorSource = FlagOf(value) != 0 ? kSpectralIor : kConstantIor;
        } else {
            const VariantKind kind = value.GetKind();
            if (kind != VariantKind::String && kind != VariantKind::File) return false;
            iorFileName = value.GetFileName();
            accepted = iorFileName.IsEmpty() || LoadIorData();
        }
    } else if (name == "IOR Source") {
        const String text = value.GetKind() == VariantKind::String ? value.GetString() : String();
        int32_t source = -1;
        for (int32_t i = 0; i < 3; ++i) {
            if (text == kSourceNames[i]) source = i;
        }
        if (source < 0) return false;
        iorSource = uint8_t(source);
    } else if (name == "Bump Strength") {
        bumpStrength = RealOf(value);
    } else if (name == "Normal Mapping") {
        normalMapping = FlagOf(value);
    } else if (name == "Rough Tr.") {
        separateTrRoughness = FlagOf(value);
    } else if (name == "Absorption Density") {
        absorptionDensity = RealOf(value);
    } else if (name == "Absorption Color") {
        const RgbColor rgb = value.GetRgb();
        Ref<TextureEvaluator> colour;
        colour.InitNew(new (std::nothrow) ConstantEvaluator(rgb.red, rgb.green, rgb.blue));
        absorptionColorMap = colour;
    } else if (name == "Custom Curve") {
        customCurve = FlagOf(value);
    } else if (name == "Reflectance Curve" && value.GetListType() == kU16List && value.payload.pointer != nullptr) {
        auto* list = static_cast<Array<uint16_t>*>(value.payload.pointer);
        if (value.IsConst()) {
            if (list != &reflectanceCurve) reflectanceCurve = *list;
        } else {
            glossy::ExchangeCurves(reflectanceCurve, *list);
        }
    } else if (name == "Reflectance Curve (f)") {
        if (value.GetListType() != kFloatList || value.payload.pointer == nullptr) return false;
        const auto* list = static_cast<const Array<float>*>(value.payload.pointer);
        Array<uint16_t> curve;
        if (list->Count() != 0 && !curve.Reserve(list->Count())) return false;
        curve.SetCount(list->Count());
        for (uint32_t i = 0; i < list->Count(); ++i) {
            const float v = (*list)[i];
            curve[i] = v >= 1.0f ? 65535 : (v > 0.0f ? uint16_t(v * 65535.0f + 0.5f) : 0);
        }
        glossy::ExchangeCurves(reflectanceCurve, curve);
    } else {
        return false;
    }
    RaiseRevision();
    return accepted;
}

bool GlossyMaterial::LoadIorData()
{
    SpectralCurve n(380.0f, 780.0f);
    SpectralCurve k(380.0f, 780.0f);
    if (!ReadMeasuredData(iorFileName, n, k, kMeasuredRefraction)) return false;
    CleanCurve(n, 0.001f, true);
    CleanCurve(k, 0.0f, false);
    // New curve objects: a render copy made earlier keeps the ones it shares.
    Ref<SpectralCurve> dispersion;
    Ref<SpectralCurve> absorption;
    dispersion.InitNew(new (std::nothrow) SpectralCurve(n));
    absorption.InitNew(new (std::nothrow) SpectralCurve(k));
    if (!dispersion || !absorption) return false;
    iorCurve = dispersion;
    extinctionCurve = absorption;
    return true;
}

String GlossyMaterial::GetParameterHelp(const String& name, ObjectStack*)
{
    for (const Help& h : kHelp) {
        if (name == h.name) return String(h.text);
    }
    return String();
}

int32_t GlossyMaterial::GetParameterType(const String& name, ObjectStack* stack)
{
    if (name == "Reflectance Curve") return kFixedShortListType;
    Variant value;
    return GetParameter(name, value, stack) ? int32_t(value.GetTypeCode()) : 0;
}

StringArray GlossyMaterial::GetParameterOptions(const String& name, ObjectStack*)
{
    if (name == "IOR File") return ListMeasuredDataFiles(false);
    StringArray options;
    if (name == "IOR Source") {
        for (const char* source : kSourceNames) options.Append(String(source));
    }
    return options;
}

bool GlossyMaterial::GetParameterRange(const String& name, float& minimum, float& maximum, float& step, ObjectStack*)
{
    if (name == "Rotation") {
        minimum = 0.0f, maximum = 360.0f, step = 1.0f;
        return true;
    }
    if (name == "Abbe Number") {
        minimum = 1.0f, maximum = 1000.0f, step = 0.1f;
        return true;
    }
    return false;
}

namespace {

constexpr const char* kGroupNames[] = {"Scattering", "Structure", "Fresnel", "Micro Roughness"};
constexpr uint32_t kGroupSizes[] = {11, 16, 3, 3};

}  // namespace

uint32_t GlossyMaterial::GetUiGroupCount() const { return 4; }

String GlossyMaterial::GetUiGroupName(uint32_t group) const { return group < 4 ? String(kGroupNames[group]) : String(); }

uint32_t GlossyMaterial::GetUiGroupSize(uint32_t group) const { return group < 4 ? kGroupSizes[group] : 0; }

Object::UiItemFlags GlossyMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    UiItemFlags flags;
    const bool spectral = iorSource == kSpectralIor;
    switch (group) {
    case 0:
        if (entry <= 1) {
            flags.first = spectral ? 6 : 2;
        } else if (entry == 2) {
            flags.first = spectral ? 7 : 3;
        } else if (entry <= 6) {
            flags.first = spectral ? 5 : 1;
        } else if (entry == 7) {
            flags.first = iorSource == kAbbeIor ? 9 : 13;
        } else if (entry == 8) {
            flags.first = spectral ? 9 : 13;
        } else if (entry <= 10) {
            flags.first = 1025;
        } else {
            flags.first = 1;
        }
        break;
    case 1: {
        static constexpr uint32_t kFirst[] = {3, 33, 2, 11, 33, 2, 3, 33, 2, 3, 1, 2, 3, 33, 2, 1};
        if (entry < 16) flags.first = kFirst[entry];
        if (entry == 3 && separateTrRoughness == 0) flags.first = 15;
        break;
    }
    case 2:
        if (entry == 0) flags.first = 66;
        if (entry == 1) flags.first = 1;
        if (entry == 2) flags.first = customCurve != 0 ? 65 : 69;
        break;
    case 3:
        if (entry == 0) flags.first = 1;
        if (entry == 1 || entry == 2) flags.first = microRoughness != 0 ? 1 : 5;
        break;
    default: break;
    }
    return flags;
}

String GlossyMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    switch (group) {
    case 0: {
        static constexpr const char* kNames[] = {nullptr,
                                                 nullptr,
                                                 "Absorption",
                                                 "Absorption Density",
                                                 "Absorption Color",
                                                 "Index of Refraction",
                                                 "Extinction Coefficient",
                                                 "Abbe Number",
                                                 "IOR File",
                                                 "Trace Reflections",
                                                 "Trace Refractions"};
        if (entry == 0) return GetChildName(kLinkCount);
        if (entry == 1) return GetChildName(2);
        return entry < 11 ? String(kNames[entry]) : String();
    }
    case 1: {
        static constexpr const char* kNames[] = {"Roughness",  "Roughness",     nullptr, "Roughness Tr.", "Roughness Tr.",
                                                 nullptr,      "Anisotropy",    "Anisotropy", nullptr,     "Rotation",
                                                 "Rotation",   nullptr,         "Bump",  "Bump Strength", nullptr,
                                                 "Normal Mapping"};
        static constexpr uint32_t kChild[] = {0, 0, 3, 0, 0, 7, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0};
        if (entry >= 16) return String();
        return kNames[entry] != nullptr ? String(kNames[entry]) : GetChildName(kChild[entry]);
    }
    case 2:
        if (entry == 0) return GetChildName(1);
        if (entry == 1) return String("Custom Curve");
        if (entry == 2) return String("Reflectance Curve");
        return String();
    case 3:
        if (entry == 0) return String("./Micro Roughness/Enable");
        if (entry == 1) return String("./Micro Roughness/Width (um)");
        if (entry == 2) return String("./Micro Roughness/Height (um)");
        return String();
    default: return String();
    }
}

bool GlossyMaterial::FillRecord1(void* record) const
{
    if (absorptionDensity == 0.0f || iorSource == kSpectralIor) return false;
    auto* out = static_cast<MediumDescription*>(record);
    float rgb[3];
    GetAbsorptionColor(rgb);
    for (int i = 0; i < 3; ++i) {
        out->firstColor[i] = rgb[i] >= 0.000001f ? rgb[i] : 0.000001f;
        out->secondColor[i] = 0.0f;
    }
    out->numbers[0] = absorptionDensity;
    out->numbers[1] = out->numbers[2] = 0.0f;
    return true;
}

bool GlossyMaterial::FillRecord2(void* record) const
{
    if (!bumpMap) return false;
    auto* out = static_cast<BumpMapRecord*>(record);
    out->link = &links[6];
    out->strength = bumpStrength;
    out->normalMapping = normalMapping;
    return true;
}

const BSDF* GlossyMaterial::GetBsdfSlotConst() const { return static_cast<const GlossyBSDF*>(this); }
BSDF* GlossyMaterial::GetBsdfSlot() { return static_cast<GlossyBSDF*>(this); }
uint32_t GlossyMaterial::GetTextureLinkCount() const { return kLinkCount; }
ObjectRef* GlossyMaterial::GetTextureLink(uint32_t index) { return index < kLinkCount ? &links[index] : nullptr; }

void GlossyMaterial::RebuildRenderObjects()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) material_links::Rebuild(links[i], *EvaluatorSlot(i));
}

const ObjectRef* GlossyMaterial::GetSelectedTextureLink(int32_t* usage) const
{
    if (selectionIndex_ < 0 || selectionIndex_ >= int32_t(kLinkCount)) {
        if (usage != nullptr) *usage = 0;
        return &SharedEmptyReference;
    }
    if (usage != nullptr) *usage = kLinkUsage[selectionIndex_];
    return &links[selectionIndex_];
}

bool GlossyMaterial::SelectTextureLink(const String& linkPath)
{
    selectionIndex_ = MatchLink(linkPath);
    return selectionIndex_ >= 0;
}

StringArray GlossyMaterial::GetReferencedFiles() const
{
    StringArray files;
    const String located = MeasuredDataPath::Locate(iorFileName, kMeasuredRefraction);
    if (!located.IsEmpty()) files.Append(located);
    return files;
}

}  // namespace mireo
