#include "shading/GlossyCoatingMaterial.h"

#include <cmath>
#include <new>

#include "core/object/ObjectKind.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedEmptyReference.h"
#include "core/object/Variant.h"
#include "shading/CoatLinks.h"
#include "shading/GlossyLobeTerms.h"
#include "shading/LinkerCommands.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MeasuredOpticalData.h"

namespace mireo {

namespace {

using material_links::FlagOf;
using material_links::RealOf;

constexpr const char* kLinkPaths[GlossyCoatingMaterial::kLinkCount] = {
    "./Reflectance 0/", "./Reflectance 90/", "./Roughness Map/", "./Anisotropy Map/",
    "./Rotation Map/",  "./Bump Map/",       "./Thickness Map/", "./Absorption Map/"};
constexpr int32_t kLinkUsage[GlossyCoatingMaterial::kLinkCount] = {2, 2, 5, 7, 8, 9, 11, 11};
constexpr const char* kLegacyPath = material_links::kLegacyReflectancePath;

constexpr const char* kParameterNames[] = {"Roughness",
                                           "Anisotropy",
                                           "Trace Reflections",
                                           "Rotation",
                                           "Index of Refraction",
                                           "Extinction Coefficient",
                                           "IOR File",
                                           "Bump Strength",
                                           "Normal Mapping",
                                           "Custom Curve",
                                           "Reflectance Curve",
                                           "Coating Absorption",
                                           "Thickness",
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
    {"Rotation",
     "The rotation (in degrees) in the uv local frame. This can be used to control anisotropy direction."},
    {"Index of Refraction",
     "The index of refraction is used only when Fresnel attenuation is active for the accurate percentage "
     "calculation of the reflectance."},
    {"IOR File",
     "Measured wavelength data describing index of refraction and absorption. It is used when attenuation is set "
     "to Fresnel to modify accordingly the specular channel."}};

constexpr uint32_t kU16List = 2101;
constexpr uint32_t kFloatList = 2102;
constexpr int32_t kFixedShortListType = 2006;



// Which link a path names (prefix match in the order given); -1 when none.
// The legacy path is link 0.
int32_t MatchLink(const String& path, bool legacyFirst)
{
    if (legacyFirst && path.StartsWith(kLegacyPath)) return 0;
    for (uint32_t i = 0; i < GlossyCoatingMaterial::kLinkCount; ++i) {
        if (path.StartsWith(kLinkPaths[i])) return int32_t(i);
    }
    if (!legacyFirst && path.StartsWith(kLegacyPath)) return 0;
    return -1;
}

}  // namespace

GlossyCoatingMaterial::GlossyCoatingMaterial() { selectionIndex_ = 0; }

GlossyCoatingMaterial::GlossyCoatingMaterial(const ObjectRef& reflectance0, const ObjectRef& reflectance90)
{
    selectionIndex_ = 0;
    material_links::Set(links[0], reflectance0Map, reflectance0);
    material_links::Set(links[1], reflectance90Map, reflectance90);
}

GlossyCoatingMaterial::GlossyCoatingMaterial(const GlossyCoatingMaterial& other)
    : MaterialObject(other), BasicCoatBSDF(other), iorFileName(other.iorFileName)
{
    for (uint32_t i = 0; i < kLinkCount; ++i) links[i] = other.links[i];
}

GlossyCoatingMaterial::~GlossyCoatingMaterial() { ReleaseEvaluators(); }

String GlossyCoatingMaterial::GetClassName() const { return String(kClassName); }
String GlossyCoatingMaterial::GetRevision() const { return String(kRevision); }

Ref<TextureEvaluator>* GlossyCoatingMaterial::EvaluatorSlot(uint32_t index)
{
    return index < kLinkCount ? &CoatLinks::Field(*this, index) : nullptr;
}

void GlossyCoatingMaterial::Simplify()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) material_links::Simplify(links[i], *EvaluatorSlot(i));
}

void GlossyCoatingMaterial::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) GlossyCoatingMaterial(*this);
    if (copy == nullptr) {
        out.Release();
        return;
    }
    for (uint32_t i = 0; i < kLinkCount; ++i) material_links::CloneLinked(copy->links[i], *copy->EvaluatorSlot(i));
    out.ResetNew(copy);
}

uint32_t GlossyCoatingMaterial::GetChildCount() const { return kLinkCount; }
uint32_t GlossyCoatingMaterial::GetAllChildCount() const { return kLinkCount + 1; }

const ObjectRef* GlossyCoatingMaterial::GetChildSlotConst(uint32_t index) const
{
    if (index == kLinkCount) return &links[0];
    return index < kLinkCount ? &links[index] : nullptr;
}

Object* GlossyCoatingMaterial::GetChild(uint32_t index)
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot->Get() : nullptr;
}

String GlossyCoatingMaterial::GetChildName(uint32_t index) const
{
    if (index == kLinkCount) return material_links::ChildName(kLegacyPath, links[0]);
    return index < kLinkCount ? material_links::ChildName(kLinkPaths[index], links[index]) : String();
}

ObjectKind GlossyCoatingMaterial::GetChildKind(uint32_t index) const
{
    return index <= kLinkCount ? KindTexture : MaterialObject::GetChildKind(index);
}

ObjectRef* GlossyCoatingMaterial::SetChildByName(const String& name, const ObjectRef& texture, ObjectKind)
{
    if (!material_links::AcceptsTexture(texture)) return nullptr;
    const int32_t link = MatchLink(name, true);
    if (link < 0) return nullptr;
    material_links::Set(links[link], *EvaluatorSlot(uint32_t(link)), texture);
    if (name.StartsWith(kLegacyPath)) {
        material_links::FollowLegacyReflectance(texture && reflectance0Map, links[1], reflectance90Map);
    }
    RaiseRevision();
    return &links[link];
}

StringArray GlossyCoatingMaterial::GetMessageNames(ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    return material_links::LinkerCommandNames(links, kLinkPaths, kLinkCount, stack);
}

bool GlossyCoatingMaterial::Message(const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    const int32_t link = MatchLink(text, true);
    if (link < 0) return false;
    const bool done = RunLinkerCommand(links[link], PathRest(text), stack, EvaluatorSlot(uint32_t(link)));
    if (done) RaiseRevision();
    return done;
}

StringArray GlossyCoatingMaterial::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kParameterNames) names.Append(String(name));
    return names;
}

bool GlossyCoatingMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.StartsWith("./") && name.EndsWith("@Base")) {
        static constexpr const char* kBasePaths[] = {"./Reflectance 0/", "./Reflectance/",  "./Reflectance 90/",
                                                     "./Roughness Map/", "./Anisotropy Map/", "./Rotation Map/",
                                                     "./Bump Map/"};
        static constexpr uint32_t kBaseLinks[] = {0, 0, 1, 2, 3, 4, 5};
        for (uint32_t i = 0; i < 7; ++i) {
            if (name.StartsWith(kBasePaths[i])) {
                value = Variant::FromDataPointer(EvaluatorSlot(kBaseLinks[i]), false);
                return true;
            }
        }
        return false;
    }
    if (name == "Thickness") {
        value = Variant::FromReal(thickness);
        return true;
    }
    if (name.StartsWith("./Micro Roughness/")) {
        return material_links::GetMicroRoughness(name, microRoughness, microWidth, microHeight, value);
    }
    struct Real {
        const char* name;
        float field;
    };
    const Real reals[] = {{"Roughness", roughness},
                          {"Anisotropy", anisotropy},
                          {"Rotation", rotation},
                          {"Index of Refraction", GetIndexOfRefraction()},
                          {"Extinction Coefficient", extinction},
                          {"Bump Strength", bumpStrength}};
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
    const Switch switches[] = {{"Coating Absorption", coatingAbsorption},
                               {"Trace Reflections", traceReflections},
                               {"Specular Sampling", traceReflections},
                               {"Normal Mapping", normalMapping},
                               {"Custom Curve", customCurve}};
    for (const Switch& s : switches) {
        if (name == s.name) {
            value = Variant::FromBoolean(s.field != 0);
            return true;
        }
    }
    if (name == "IOR File") {
        value = Variant::FromString(iorFileName);
        return true;
    }
    if (name == "Reflectance Curve") {
        value = Variant::FromList(&reflectanceCurve, kU16List, true);
        return true;
    }
    return false;
}

bool GlossyCoatingMaterial::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    bool accepted = true;
    if (name == "Roughness") {
        roughness = RealOf(value);
    } else if (name == "Anisotropy") {
        anisotropy = RealOf(value);
    } else if (name == "Rotation") {
        rotation = RealOf(value);
    } else if (name == "Bump Strength") {
        bumpStrength = RealOf(value);
    } else if (name == "Thickness") {
        if (value.GetKind() == VariantKind::Boolean) {
            coatingAbsorption = FlagOf(value);
        } else {
            thickness = RealOf(value);
        }
    } else if (name.StartsWith("./Micro Roughness/")) {
        if (!material_links::SetMicroRoughness(name, value, microRoughness, microWidth, microHeight)) return false;
    } else if (name == "Coating Absorption") {
        coatingAbsorption = FlagOf(value);
    } else if (name == "Trace Reflections" || name == "Specular Sampling") {
        traceReflections = FlagOf(value);
    } else if (name == "Normal Mapping") {
        normalMapping = FlagOf(value);
    } else if (name == "Custom Curve") {
        customCurve = FlagOf(value);
    } else if (name == "Index of Refraction") {
        const float v = RealOf(value);
        SetIor(v > 0.001f ? v : 0.001f);
    } else if (name == "Extinction Coefficient") {
        SetExtinction(RealOf(value));
    } else if (name == "IOR File") {
        const VariantKind kind = value.GetKind();
        if (kind != VariantKind::String && kind != VariantKind::File) return false;
        iorFileName = value.GetFileName();
        accepted = iorFileName.IsEmpty() || LoadIorData();
    } else if (name == "Reflectance Curve") {
        if (value.GetListType() != kU16List || value.payload.pointer == nullptr) return false;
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

bool GlossyCoatingMaterial::LoadIorData()
{
    SpectralCurve n(380.0f, 780.0f);
    SpectralCurve k(380.0f, 780.0f);
    if (!ReadMeasuredData(iorFileName, n, k, kMeasuredRefraction)) return false;
    SetMeasuredCurves(n, k);
    return true;
}

String GlossyCoatingMaterial::GetParameterHelp(const String& name, ObjectStack*)
{
    for (const Help& h : kHelp) {
        if (name == h.name) return String(h.text);
    }
    return String();
}

int32_t GlossyCoatingMaterial::GetParameterType(const String& name, ObjectStack* stack)
{
    if (name == "Reflectance Curve") return kFixedShortListType;
    Variant value;
    return GetParameter(name, value, stack) ? int32_t(value.GetTypeCode()) : 0;
}

StringArray GlossyCoatingMaterial::GetParameterOptions(const String& name, ObjectStack*)
{
    return name == "IOR File" ? ListMeasuredDataFiles(false) : StringArray();
}

bool GlossyCoatingMaterial::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                              ObjectStack*)
{
    if (name == "Rotation") {
        minimum = 0.0f, maximum = 360.0f, step = 1.0f;
        return true;
    }
    if (name == "Thickness") {
        minimum = 1.0f, maximum = 10000.0f, step = 1.0f;
        return true;
    }
    return false;
}

namespace {

constexpr const char* kGroupNames[] = {"Scattering", "Structure", "Fresnel", "Micro Roughness"};
constexpr uint32_t kGroupSizes[] = {7, 13, 3, 3};

}  // namespace

uint32_t GlossyCoatingMaterial::GetUiGroupCount() const { return 4; }

String GlossyCoatingMaterial::GetUiGroupName(uint32_t group) const
{
    return group < 4 ? String(kGroupNames[group]) : String();
}

uint32_t GlossyCoatingMaterial::GetUiGroupSize(uint32_t group) const { return group < 4 ? kGroupSizes[group] : 0; }

Object::UiItemFlags GlossyCoatingMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    UiItemFlags flags;
    const uint32_t coatingOff = coatingAbsorption != 0 ? 0 : 4;
    switch (group) {
    case 0: {
        static constexpr uint32_t kFirst[] = {2, 1, 1, 11, 9, 2, 2, 1025};
        if (entry < 8) flags.first = kFirst[entry];
        if (entry == 3 || entry == 4 || entry == 6) flags.first += coatingOff;
        break;
    }
    case 1: {
        static constexpr uint32_t kFirst[] = {3, 33, 2, 3, 33, 2, 3, 1, 2, 3, 33, 2, 1};
        if (entry < 13) flags.first = kFirst[entry];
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

String GlossyCoatingMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    switch (group) {
    case 0: {
        switch (entry) {
        case 0: return GetChildName(kLinkCount);
        case 1: return String("Index of Refraction");
        case 2: return String("Extinction Coefficient");
        case 3: return String("Thickness (um)");
        case 4: return String("Thickness");
        case 5: return GetChildName(6);
        case 6: return GetChildName(7);
        case 7: return String("Trace Reflections");
        default: return String();
        }
    }
    case 1: {
        static constexpr const char* kNames[] = {"Roughness", "Roughness", nullptr, "Anisotropy", "Anisotropy", nullptr,
                                                 "Rotation",  "Rotation",  nullptr, "Bump",       "Bump Strength",
                                                 nullptr,     "Normal Mapping"};
        static constexpr uint32_t kChild[] = {0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0};
        if (entry >= 13) return String();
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

bool GlossyCoatingMaterial::FillRecord2(void* record) const
{
    if (!bumpMap) return false;
    auto* out = static_cast<BumpMapRecord*>(record);
    out->link = &links[5];
    out->strength = bumpStrength;
    out->normalMapping = normalMapping;
    return true;
}

const BSDF* GlossyCoatingMaterial::GetBsdfSlotConst() const { return static_cast<const BasicCoatBSDF*>(this); }
BSDF* GlossyCoatingMaterial::GetBsdfSlot() { return static_cast<BasicCoatBSDF*>(this); }
uint32_t GlossyCoatingMaterial::GetTextureLinkCount() const { return kLinkCount; }

ObjectRef* GlossyCoatingMaterial::GetTextureLink(uint32_t index)
{
    return index < kLinkCount ? &links[index] : nullptr;
}

void GlossyCoatingMaterial::RebuildRenderObjects()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) material_links::Rebuild(links[i], *EvaluatorSlot(i));
}

const ObjectRef* GlossyCoatingMaterial::GetSelectedTextureLink(int32_t* usage) const
{
    if (selectionIndex_ < 0 || selectionIndex_ >= int32_t(kLinkCount)) {
        if (usage != nullptr) *usage = 0;
        return &SharedEmptyReference;
    }
    if (usage != nullptr) *usage = kLinkUsage[selectionIndex_];
    return &links[selectionIndex_];
}

bool GlossyCoatingMaterial::SelectTextureLink(const String& linkPath)
{
    selectionIndex_ = MatchLink(linkPath, true);
    return selectionIndex_ >= 0;
}

}  // namespace mireo
