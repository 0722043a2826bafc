#include "shading/BasicMaterial.h"

#include <cstdio>
#include <new>

#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedEmptyReference.h"
#include "core/object/SpectralCurve.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/ConstantEvaluator.h"
#include "shading/LinkerCommands.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MeasuredOpticalData.h"
#include "shading/MediumDescription.h"

namespace mireo {

namespace {

constexpr const char* kLinkPaths[BasicMaterial::kLinkCount] = {
    "./Reflectance 0/", "./Reflectance 90/", "./Roughness Map/", "./Anisotropy Map/", "./Rotation Map/",
    "./Bump Map/",      "./Diffuse/",        "./Sigma Map/",     "./Translucent/"};
// The code with which the BSDF evaluates each link.
constexpr int32_t kLinkCodes[BasicMaterial::kLinkCount] = {2, 2, 5, 7, 8, 9, 0, 5, 1};
// The second name of link 0.
constexpr const char* kReflectanceAlias = material_links::kLegacyReflectancePath;
constexpr uint32_t kAliasIndex = BasicMaterial::kLinkCount;

// List types of the "Reflectance Curve" and "Reflectance Curve (f)" values.
constexpr uint32_t kU16List = 2101;
constexpr uint32_t kFloatList = 2102;
// The type code that scene files give "Reflectance Curve".
constexpr int32_t kFixed2ByteList = 2006;

constexpr const char* kParameterNames[] = {"Roughness",
                                           "Anisotropy",
                                           "Trace Reflections",
                                           "Rotation",
                                           "Index of Refraction",
                                           "Extinction Coefficient",
                                           "N-K File",
                                           "Sigma",
                                           "Bump Strength",
                                           "Normal Mapping",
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
    {"Index of Refraction", "The index of refraction is used only when Fresnel attenuation is active for the "
                            "accurate percentage calculation of the reflectance."},
    {"N-K File", "Measured wavelength data describing index of refraction and absorption. It is used when "
                 "attenuation is set to Fresnel to modify accordingly the specular channel."},
    {"Rotation", "The rotation (in degrees) in the uv local frame. This can be used to control anisotropy "
                 "direction."},
};

// The link a path names: "./Reflectance 0/" and "./Reflectance/" for link
// 0, then the others in link order; -1 when none begins the text.
int32_t MatchLink(const String& text)
{
    if (text.StartsWith(kLinkPaths[0]) || text.StartsWith(kReflectanceAlias)) return 0;
    for (uint32_t i = 1; i < BasicMaterial::kLinkCount; ++i) {
        if (text.StartsWith(kLinkPaths[i])) return int32_t(i);
    }
    return -1;
}

// Exchanges the contents of two lists, counts included.
void ExchangeLists(Array<uint16_t>& a, Array<uint16_t>& b)
{
    const uint32_t countA = a.Count();
    const uint32_t countB = b.Count();
    a.SwapStorage(b);
    a.SetCount(countB);
    b.SetCount(countA);
}

// A value that does not convert stores 0 (false).
float RealOf(const Variant& value)
{
    float real = 0.0f;
    value.GetReal(real);
    return real;
}

uint8_t BooleanOf(const Variant& value)
{
    bool flag = false;
    value.GetBoolean(flag);
    return flag ? 1 : 0;
}

// One property-editor entry: a parameter name, or a child (index >= 0)
// shown by its child name; the switch that adds 4 to the flags when off.
struct UiEntry {
    const char* name;
    int32_t child;
    uint32_t flags;
    int32_t governedBy;  // 0 none, 1 Custom Curve, 2 micro roughness
};

constexpr UiEntry kScattering[] = {{nullptr, 6, 2, 0},
                                   {nullptr, int32_t(kAliasIndex), 2, 0},
                                   {nullptr, 8, 2, 0},
                                   {"Absorption", -1, 3, 0},
                                   {"Absorption Density", -1, 1, 0},
                                   {"Absorption Color", -1, 1, 0},
                                   {"Index of Refraction", -1, 1, 0},
                                   {"Extinction Coefficient", -1, 1, 0},
                                   {"Trace Reflections", -1, 1025, 0}};
constexpr UiEntry kStructure[] = {
    {"Sigma", -1, 3, 0},         {"Sigma", -1, 33, 0},         {nullptr, 7, 2, 0},  {"Roughness", -1, 3, 0},
    {"Roughness", -1, 33, 0},    {nullptr, 2, 2, 0},           {"Anisotropy", -1, 3, 0},
    {"Anisotropy", -1, 33, 0},   {nullptr, 3, 2, 0},           {"Rotation", -1, 3, 0},
    {"Rotation", -1, 1, 0},      {nullptr, 4, 2, 0},           {"Bump", -1, 3, 0},
    {"Bump Strength", -1, 33, 0}, {nullptr, 5, 2, 0},          {"Normal Mapping", -1, 1, 0}};
constexpr UiEntry kFresnel[] = {
    {nullptr, 1, 66, 0}, {"Custom Curve", -1, 1, 0}, {"Reflectance Curve", -1, 65, 1}};
constexpr UiEntry kMicroRoughness[] = {{"./Micro Roughness/Enable", -1, 1, 0},
                                       {"./Micro Roughness/Width (um)", -1, 1, 2},
                                       {"./Micro Roughness/Height (um)", -1, 1, 2}};

struct UiGroup {
    const char* name;
    const UiEntry* entries;
    uint32_t size;
};

constexpr UiGroup kGroups[] = {{"Scattering", kScattering, 9},
                               {"Structure", kStructure, 16},
                               {"Fresnel", kFresnel, 3},
                               {"Micro Roughness", kMicroRoughness, 3}};
constexpr uint32_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

const UiEntry* EntryAt(uint32_t group, uint32_t entry)
{
    if (group >= kGroupCount || entry >= kGroups[group].size) return nullptr;
    return &kGroups[group].entries[entry];
}

}  // namespace

BasicMaterial::BasicMaterial() { selectionIndex_ = int32_t(kDiffuseLink); }

BasicMaterial::BasicMaterial(const ObjectRef& reflectance0, const ObjectRef& reflectance90, const ObjectRef& diffuse,
                             const ObjectRef& translucent, float ior, float extinction, float roughness,
                             bool traceReflections)
    : BasicMaterial()
{
    links[0] = reflectance0;
    links[1] = reflectance90;
    links[6] = diffuse;
    links[8] = translucent;
    for (uint32_t i : {0u, 1u, 6u, 8u}) BindEvaluator(i);
    coat.ior = ior;
    coat.extinction = extinction;
    BasicCoatBSDF::FillCurve(coat.iorCurve, ior);
    BasicCoatBSDF::FillCurve(coat.extinctionCurve, extinction);
    coat.roughness = roughness;
    coat.traceReflections = traceReflections ? 1 : 0;
}

BasicMaterial::~BasicMaterial()
{
    ReleaseEvaluators();
    coat.ReleaseEvaluators();
}

BasicMaterial* BasicMaterial::Create() { return new (std::nothrow) BasicMaterial(); }

BasicMaterial* BasicMaterial::FromLinks(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                        const ObjectRef& diffuse, const ObjectRef& translucent, float ior,
                                        float extinction, float roughness, bool traceReflections)
{
    return new (std::nothrow)
        BasicMaterial(reflectance0, reflectance90, diffuse, translucent, ior, extinction, roughness, traceReflections);
}

String BasicMaterial::GetClassName() const { return String(kClassName); }

String BasicMaterial::GetRevision() const { return String(kRevision); }

Ref<TextureEvaluator>* BasicMaterial::EvaluatorField(uint32_t index)
{
    switch (index) {
    case 0: return &coat.reflectance0Map;
    case 1: return &coat.reflectance90Map;
    case 2: return &coat.roughnessMap;
    case 3: return &coat.anisotropyMap;
    case 4: return &coat.rotationMap;
    case 5: return &coat.bumpMap;
    case 6: return &diffuseEvaluator;
    case 7: return &sigmaEvaluator;
    case 8: return &translucentEvaluator;
    default: return nullptr;
    }
}

void BasicMaterial::BindEvaluator(uint32_t index)
{
    Ref<TextureEvaluator>& field = *EvaluatorField(index);
    Object* texture = links[index].Get();
    if (texture == nullptr || texture->GetKind() != KindTexture) {
        field.Release();
        return;
    }
    field.Assign(static_cast<TextureObject*>(texture)->GetEvaluator());
}

void BasicMaterial::Simplify()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (!links[i] || links[i]->IsEmpty()) {
            EvaluatorField(i)->Release();
            links[i].Release();
        }
    }
}

void BasicMaterial::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) BasicMaterial(*this);
    if (copy == nullptr) {
        out.Release();
        return;
    }
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (!links[i]) continue;
        copy->EvaluatorField(i)->Release();
        ObjectRef texture;
        links[i]->Clone(texture);
        if (!texture) texture.InitNew(new (std::nothrow) TextureObject());
        copy->links[i] = texture;
        copy->BindEvaluator(i);
    }
    out.ResetNew(copy);
}

uint32_t BasicMaterial::GetChildCount() const { return kLinkCount; }

uint32_t BasicMaterial::GetAllChildCount() const { return kLinkCount + 1; }

const ObjectRef* BasicMaterial::GetChildSlotConst(uint32_t index) const
{
    if (index == kAliasIndex) return &links[0];
    return index < kLinkCount ? &links[index] : nullptr;
}

Object* BasicMaterial::GetChild(uint32_t index)
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot->Get() : nullptr;
}

String BasicMaterial::GetChildName(uint32_t index) const
{
    if (index == kAliasIndex) return material_links::ChildName(kReflectanceAlias, links[0]);
    return index < kLinkCount ? material_links::ChildName(kLinkPaths[index], links[index]) : String();
}

ObjectKind BasicMaterial::GetChildKind(uint32_t index) const
{
    return index <= kAliasIndex ? KindTexture : MaterialObject::GetChildKind(index);
}

ObjectRef* BasicMaterial::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (newReference && newReference->GetKind() != KindTexture) return nullptr;
    const bool alias = name.StartsWith(kReflectanceAlias);
    const int32_t index = MatchLink(name);
    if (index < 0) return nullptr;
    // The field may hold the evaluator embedded in the texture the link lets go.
    EvaluatorField(uint32_t(index))->Release();
    links[index] = newReference;
    BindEvaluator(uint32_t(index));
    if (alias) {
        material_links::FollowLegacyReflectance(bool(coat.reflectance0Map), links[1], coat.reflectance90Map, true);
    }
    return &links[index];
}

StringArray BasicMaterial::GetMessageNames(ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    return material_links::LinkerCommandNames(links, kLinkPaths, kLinkCount, stack);
}

bool BasicMaterial::Message(const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    const int32_t index = MatchLink(text);
    if (index < 0) return false;
    return RunLinkerCommand(links[index], PathRest(text), stack, EvaluatorField(uint32_t(index)));
}

StringArray BasicMaterial::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kParameterNames) names.Append(String(name));
    return names;
}

void BasicMaterial::GetAbsorptionRgb(float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    if (absorptionColor && absorptionColor->GetEvaluatorType() == ConstantEvaluator::kEvaluatorType) {
        const float* rgb = static_cast<const ConstantEvaluator&>(*absorptionColor).Rgb();
        out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
    }
}

bool BasicMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.StartsWith("./") && name.EndsWith("@Base")) {
        const int32_t index = MatchLink(name);
        if (index < 0) return false;
        value = Variant::FromDataPointer(EvaluatorField(uint32_t(index)), false);
        return true;
    }
    struct Real {
        const char* name;
        float field;
    };
    const Real reals[] = {{"Roughness", coat.roughness},
                          {"Anisotropy", coat.anisotropy},
                          {"Rotation", coat.rotation},
                          {"Index of Refraction", GetIndexOfRefraction()},
                          {"Extinction Coefficient", coat.extinction},
                          {"Sigma", sigma},
                          {"Bump Strength", coat.bumpStrength},
                          {"Absorption Density", absorptionDensity},
                          {"./Micro Roughness/Width (um)", coat.microWidth},
                          {"./Micro Roughness/Width", coat.microWidth},
                          {"./Micro Roughness/Height (um)", coat.microHeight},
                          {"./Micro Roughness/Height", coat.microHeight}};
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
    const Switch switches[] = {{"Trace Reflections", coat.traceReflections},
                               {"Specular Sampling", coat.traceReflections},
                               {"Normal Mapping", coat.normalMapping},
                               {"Custom Curve", coat.customCurve},
                               {"./Micro Roughness/Enable", coat.microRoughness}};
    for (const Switch& s : switches) {
        if (name == s.name) {
            value = Variant::FromBoolean(s.field != 0);
            return true;
        }
    }
    if (name == "N-K File") {
        value = Variant::FromString(nkFileName);
        return true;
    }
    if (name == "Absorption Color") {
        float rgb[3];
        GetAbsorptionRgb(rgb);
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    if (name == "Reflectance Curve") {
        value = Variant::FromList(&coat.reflectanceCurve, kU16List, true);
        return true;
    }
    return false;
}

bool BasicMaterial::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    bool accepted = true;
    if (name == "Roughness") {
        coat.roughness = RealOf(value);
    } else if (name == "Anisotropy") {
        coat.anisotropy = RealOf(value);
    } else if (name == "Trace Reflections" || name == "Specular Sampling") {
        coat.traceReflections = BooleanOf(value);
    } else if (name == "Rotation") {
        coat.rotation = RealOf(value);
    } else if (name == "Index of Refraction") {
        coat.SetIor(RealOf(value));  // not above 0.001, and NaN, give 0.001
    } else if (name == "Extinction Coefficient") {
        coat.SetExtinction(RealOf(value));
    } else if (name == "N-K File") {
        const VariantKind kind = value.GetKind();
        if (kind != VariantKind::String && kind != VariantKind::File) return false;
        nkFileName = value.GetFileName();
        accepted = nkFileName.IsEmpty() || LoadNKFile();
    } else if (name == "Sigma") {
        sigma = RealOf(value);
    } else if (name == "Bump Strength") {
        coat.bumpStrength = RealOf(value);
    } else if (name == "Normal Mapping") {
        coat.normalMapping = BooleanOf(value);
    } else if (name == "Absorption Density") {
        absorptionDensity = RealOf(value);
    } else if (name == "Absorption Color") {
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        if (value.GetKind() == VariantKind::Rgb) {
            const RgbColor colour = value.GetRgb();
            rgb[0] = colour.red, rgb[1] = colour.green, rgb[2] = colour.blue;
        } else if (value.GetKind() == VariantKind::String) {
            const char* text = value.GetString().GetText();
            if (text == nullptr || std::sscanf(text, "%f %f %f", &rgb[0], &rgb[1], &rgb[2]) != 3) {
                rgb[0] = rgb[1] = rgb[2] = 0.0f;
            }
        }
        absorptionColor = AdoptNew<TextureEvaluator>(new (std::nothrow) ConstantEvaluator(rgb[0], rgb[1], rgb[2]));
    } else if (name == "Custom Curve") {
        coat.customCurve = BooleanOf(value);
    } else if (name == "Reflectance Curve") {
        if (value.GetListType() != kU16List || value.payload.pointer == nullptr) return false;
        auto* list = static_cast<Array<uint16_t>*>(value.payload.pointer);
        if (value.IsConst()) {
            if (list != &coat.reflectanceCurve) coat.reflectanceCurve = *list;
        } else {
            // A reader hands its list over and receives the previous curve.
            ExchangeLists(coat.reflectanceCurve, *list);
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
        ExchangeLists(coat.reflectanceCurve, curve);
    } else if (name == "./Micro Roughness/Enable") {
        coat.microRoughness = BooleanOf(value);
    } else if (name == "./Micro Roughness/Width (um)") {
        coat.microWidth = RealOf(value);
    } else if (name == "./Micro Roughness/Height (um)") {
        coat.microHeight = RealOf(value);
    } else {
        return false;
    }
    RaiseRevision();
    return accepted;
}

bool BasicMaterial::LoadNKFile()
{
    SpectralCurve n(380.0f, 780.0f);
    SpectralCurve k(380.0f, 780.0f);
    if (!ReadMeasuredData(nkFileName, n, k, kMeasuredRefraction)) return false;
    coat.SetMeasuredCurves(n, k);
    return true;
}

String BasicMaterial::GetParameterHelp(const String& name, ObjectStack*)
{
    for (const Help& h : kHelp) {
        if (name == h.name) return String(h.text);
    }
    return String();
}

int32_t BasicMaterial::GetParameterType(const String& name, ObjectStack* stack)
{
    if (name == "Reflectance Curve") return kFixed2ByteList;
    return MaterialObject::GetParameterType(name, stack);
}

StringArray BasicMaterial::GetParameterOptions(const String& name, ObjectStack*)
{
    return name == "N-K File" ? ListMeasuredDataFiles(false) : StringArray();
}

bool BasicMaterial::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                      ObjectStack*)
{
    if (!(name == "Rotation")) return false;
    minimum = 0.0f, maximum = 360.0f, step = 1.0f;
    return true;
}

uint32_t BasicMaterial::GetUiGroupCount() const { return kGroupCount; }

String BasicMaterial::GetUiGroupName(uint32_t group) const
{
    return group < kGroupCount ? String(kGroups[group].name) : String();
}

uint32_t BasicMaterial::GetUiGroupSize(uint32_t group) const
{
    return group < kGroupCount ? kGroups[group].size : 0;
}

Object::UiItemFlags BasicMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const UiEntry* item = EntryAt(group, entry);
    if (item == nullptr) return UiItemFlags{};
    const bool off = (item->governedBy == 1 && coat.customCurve == 0) ||
                     (item->governedBy == 2 && coat.microRoughness == 0);
    return UiItemFlags{item->flags + (off ? 4u : 0u), 0};
}

String BasicMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const UiEntry* item = EntryAt(group, entry);
    if (item == nullptr) return String();
    return item->child >= 0 ? GetChildName(uint32_t(item->child)) : String(item->name);
}

bool BasicMaterial::FillRecord1(void* record) const
{
    if (absorptionDensity == 0.0f) return false;
    auto* out = static_cast<MediumDescription*>(record);
    float rgb[3];
    GetAbsorptionRgb(rgb);
    for (int i = 0; i < 3; ++i) {
        out->firstColor[i] = rgb[i] >= 0.000001f ? rgb[i] : 0.000001f;
        out->secondColor[i] = 0.0f;
    }
    out->numbers[0] = absorptionDensity;
    out->numbers[1] = out->numbers[2] = 0.0f;
    return true;
}

bool BasicMaterial::FillRecord2(void* record) const
{
    if (!coat.bumpMap) return false;
    auto* out = static_cast<BumpMapRecord*>(record);
    out->link = &links[5];
    out->strength = coat.bumpStrength;
    out->normalMapping = coat.normalMapping;
    return true;
}

const BSDF* BasicMaterial::GetBsdfSlotConst() const { return static_cast<const BasicBSDF*>(this); }

BSDF* BasicMaterial::GetBsdfSlot() { return static_cast<BasicBSDF*>(this); }

uint32_t BasicMaterial::GetTextureLinkCount() const { return kLinkCount; }

ObjectRef* BasicMaterial::GetTextureLink(uint32_t index) { return index < kLinkCount ? &links[index] : nullptr; }

void BasicMaterial::RebuildRenderObjects()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (!links[i]) links[i].InitNew(new (std::nothrow) TextureObject());
        BindEvaluator(i);
        if (links[i] && links[i]->GetKind() == KindTexture) static_cast<TextureObject&>(*links[i]).Notify();
    }
}

const ObjectRef* BasicMaterial::GetSelectedTextureLink(int32_t* usage) const
{
    if (selectionIndex_ >= 0 && selectionIndex_ < int32_t(kLinkCount)) {
        if (usage != nullptr) *usage = kLinkCodes[selectionIndex_];
        return &links[selectionIndex_];
    }
    if (usage != nullptr) *usage = 0;
    return &SharedEmptyReference;
}

bool BasicMaterial::SelectTextureLink(const String& linkPath)
{
    selectionIndex_ = MatchLink(linkPath);
    return selectionIndex_ >= 0;
}

}  // namespace mireo
