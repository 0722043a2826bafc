#include "shading/StandardMedium.h"

#include <new>
#include <typeinfo>

#include "core/foundation/FileSystem.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "shading/ConstantTexture.h"
#include "shading/LinkerCommands.h"
#include "shading/MeasuredOpticalData.h"
#include "shading/PhaseFunction.h"

namespace mireo {

namespace {

constexpr const char* kLinkPaths[StandardMedium::kLinkCount] = {"./Absorption Color/", "./Scatter Color/",
                                                                 "./Absorption Density/", "./Scatter Density/"};
constexpr const char* kRegularNames[] = {"Phase Function", "Asymmetry", "Absorption Coefficient",
                                         "Scatter Coefficient", "Coefficient File", "User Colors"};
constexpr const char* kSubsurfaceName = "Subsurface Scattering";

KernelServices* mediumKernel = nullptr;
StringArray coefficientFiles;

bool IsPlainObject(const Object& object)
{
    return typeid(object) == typeid(Object);
}

float RealOf(const Variant& value)
{
    float real = 0.0f;
    return value.GetReal(real) ? real : 0.0f;
}

bool BooleanOf(const Variant& value)
{
    bool flag = false;
    return value.GetBoolean(flag) ? flag : false;
}

// The text after the last slash or backslash, or the whole text.
String BareFileName(const String& path)
{
    const char* text = path.GetText();
    if (text == nullptr) {
        return String();
    }
    const char* start = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') start = p + 1;
    }
    return String(start);
}

void CopyCurve(const SpectralCurve& from, SpectralCurve& to)
{
    to = from;  // range, samples and cached luminance
}

}  // namespace

StandardMedium::~StandardMedium()
{
    scatterDensity.Release();
    absorptionDensity.Release();
    scatterColor.Release();
    absorptionColor.Release();
}

StandardMedium* StandardMedium::Create()
{
    auto* medium = new (std::nothrow) StandardMedium(0);
    if (medium != nullptr) medium->SetName(String(kClassName));
    return medium;
}

bool StandardMedium::SetKernel(KernelServices* kernel)
{
    mediumKernel = kernel;
    return kernel != nullptr;
}

String StandardMedium::GetClassName() const
{
    return String(kClassName);
}

String StandardMedium::GetRevision() const
{
    return String(kRevision);
}

bool StandardMedium::IsEmpty() const
{
    return GetInteractionFlags() == 0;
}

void StandardMedium::Clone(ObjectRef& out) const
{
    out.Release();
    if (subsurfaceScattering) {
        return;
    }
    auto* copy = new (std::nothrow) StandardMedium(0);
    if (copy == nullptr) {
        return;
    }
    out.InitNew(copy);
    copy->SetName(GetLabelConst());
    copy->absorptionSwitch_ = absorptionSwitch_;
    copy->absorptionCoefficient_ = absorptionCoefficient_;
    copy->absorptionSpectrum_ = absorptionSpectrum_;
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        const ObjectRef& from = Link(i);
        ObjectRef* to = copy->LinkSlot(i);
        if (from && !IsPlainObject(*from)) {
            from->Clone(*to);
        }
    }
    CopyCurve(absorptionCurve, copy->absorptionCurve);
    CopyCurve(scatterCurve, copy->scatterCurve);
    copy->absorptionCoefficient = absorptionCoefficient;
    copy->scatterCoefficient = scatterCoefficient;
    copy->userColors = userColors;
    copy->subsurfaceScattering = subsurfaceScattering;
    copy->uniformDensity = uniformDensity;
    copy->uniformColors = uniformColors;
    copy->phaseFunction = phaseFunction;
    copy->asymmetry = asymmetry;
    copy->coefficientFile = coefficientFile;
}

ObjectRef* StandardMedium::LinkSlot(uint32_t index)
{
    switch (index) {
    case kAbsorptionColor: return &absorptionColor;
    case kScatterColor: return &scatterColor;
    case kAbsorptionDensity: return &absorptionDensity;
    case kScatterDensity: return &scatterDensity;
    default: return nullptr;
    }
}

const ObjectRef& StandardMedium::Link(uint32_t index) const
{
    switch (index) {
    case kAbsorptionColor: return absorptionColor;
    case kScatterColor: return scatterColor;
    case kAbsorptionDensity: return absorptionDensity;
    default: return scatterDensity;
    }
}

uint32_t StandardMedium::MatchLink(const String& text)
{
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (text.StartsWith(kLinkPaths[i])) {
            return i;
        }
    }
    return kLinkCount;
}

uint32_t StandardMedium::GetChildCount() const
{
    return subsurfaceScattering ? 0 : kLinkCount;
}

const ObjectRef* StandardMedium::GetChildSlotConst(uint32_t index) const
{
    return index < kLinkCount ? &Link(index) : nullptr;
}

Object* StandardMedium::GetChild(uint32_t index)
{
    ObjectRef* slot = LinkSlot(index);
    return slot != nullptr && *slot ? slot->Get() : nullptr;
}

String StandardMedium::GetChildName(uint32_t index) const
{
    if (index >= kLinkCount) {
        return String();
    }
    const ObjectRef& link = Link(index);
    return String(kLinkPaths[index]) + (link ? link->GetName() : String("Object"));
}

ObjectRef* StandardMedium::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (subsurfaceScattering) {
        return nullptr;
    }
    if (newReference && (IsPlainObject(*newReference) || newReference->GetKind() != KindTexture)) {
        return nullptr;
    }
    ObjectRef* slot = LinkSlot(MatchLink(name));
    if (slot == nullptr) {
        return nullptr;
    }
    *slot = newReference;
    return slot;
}

StringArray StandardMedium::GetMessageNames(ObjectStack* stack)
{
    StringArray names;
    if (subsurfaceScattering) {
        return names;
    }
    ObjectStack::Scope scope(stack, this);
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        StringArray commands;
        AppendLinkerCommands(commands, Link(i), stack);
        PrefixPathList(commands, String(kLinkPaths[i]));
        for (uint32_t k = 0; k < commands.Count(); ++k) names.Append(commands[k]);
    }
    return names;
}

bool StandardMedium::Message(const String& text, ObjectStack* stack)
{
    if (subsurfaceScattering) {
        return false;
    }
    ObjectStack::Scope scope(stack, this);
    ObjectRef* slot = LinkSlot(MatchLink(text));
    if (slot == nullptr) {
        return false;
    }
    return RunLinkerCommand(*slot, PathRest(text), stack, nullptr);
}

StringArray StandardMedium::GetParameterNames(ObjectStack*)
{
    StringArray names;
    if (subsurfaceScattering) {
        names.Append(String(kSubsurfaceName));
        return names;
    }
    for (const char* name : kRegularNames) names.Append(String(name));
    return names;
}

bool StandardMedium::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Phase Function") {
        value = Variant::FromText(PhaseFunction::Name(phaseFunction));
    } else if (name == "Asymmetry") {
        value = Variant::FromReal(asymmetry);
    } else if (name == "Absorption Coefficient") {
        value = Variant::FromReal(absorptionCoefficient);
    } else if (name == "Scatter Coefficient") {
        value = Variant::FromReal(scatterCoefficient);
    } else if (name == "Coefficient File") {
        value = Variant::FromString(IsPacking() ? BareFileName(coefficientFile) : coefficientFile);
    } else if (name == "User Colors") {
        value = Variant::FromBoolean(userColors);
    } else if (name == kSubsurfaceName) {
        value = Variant::FromBoolean(subsurfaceScattering);
    } else {
        return false;
    }
    return true;
}

bool StandardMedium::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name == "Phase Function") {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        const int32_t code = PhaseFunction::FromName(value.GetString().GetText());
        if (code < 0) {
            return false;
        }
        phaseFunction = code;
    } else if (name == "Asymmetry") {
        const float g = RealOf(value);
        asymmetry = g < -1.0f ? -1.0f : (g > 1.0f ? 1.0f : g);
        if (g != g) asymmetry = 0.0f;  // NaN stays inside the range
    } else if (name == "Absorption Coefficient") {
        absorptionCoefficient = RealOf(value);
    } else if (name == "Scatter Coefficient") {
        scatterCoefficient = RealOf(value);
    } else if (name == "Coefficient File") {
        const VariantKind kind = value.GetKind();
        if (kind == VariantKind::Boolean) {
            userColors = value.BooleanValue() == 0;
        } else if (kind == VariantKind::String || kind == VariantKind::File) {
            coefficientFile = value.GetFileName();
        } else {
            return false;
        }
        return coefficientFile.IsEmpty() || LoadCoefficientFile();
    } else if (name == "User Colors") {
        userColors = BooleanOf(value);
    } else if (name == kSubsurfaceName) {
        subsurfaceScattering = BooleanOf(value);
    } else {
        return false;
    }
    return true;
}

StringArray StandardMedium::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (name == "Phase Function") {
        for (int32_t code = 0; code < PhaseFunction::kCount; ++code) options.Append(String(PhaseFunction::Name(code)));
    } else if (name == "Coefficient File") {
        const StringArray& files = ListCoefficientFiles();
        for (uint32_t i = 0; i < files.Count(); ++i) options.Append(files[i]);
    }
    return options;
}

bool StandardMedium::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                       ObjectStack*)
{
    if (!(name == "Asymmetry")) {
        return false;
    }
    minimum = -1.0f, maximum = 1.0f, step = 0.01f;
    return true;
}

uint32_t StandardMedium::GetUiGroupCount() const
{
    return 1;
}

String StandardMedium::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? String("Medium") : String();
}

uint32_t StandardMedium::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? 11 : 0;
}

Object::UiItemFlags StandardMedium::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return UiItemFlags{};
    }
    switch (entry) {
    case 0:
    case 1: return UiItemFlags{userColors ? 2u : 6u, 0};
    case 2: return UiItemFlags{3, 0};
    case 3: return UiItemFlags{1, 0};
    case 4: return UiItemFlags{2, 0};
    case 5: return UiItemFlags{3, 0};
    case 6: return UiItemFlags{1, 0};
    case 7: return UiItemFlags{2, 0};
    case 8: return UiItemFlags{userColors ? 13u : 9u, 0};
    case 9: return UiItemFlags{1, 0};
    case 10: return UiItemFlags{phaseFunction == PhaseFunction::kHenyeyGreenstein ? 1u : 5u, 0};
    default: return UiItemFlags{};
    }
}

String StandardMedium::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return String();
    }
    switch (entry) {
    case 0: return GetChildName(0);
    case 1: return GetChildName(1);
    case 2: return String("Absorption Density");
    case 3: return String("Absorption Coefficient");
    case 4: return GetChildName(2);
    case 5: return String("Scatter Density");
    case 6: return String("Scatter Coefficient");
    case 7: return GetChildName(3);
    case 8: return String("Coefficient File");
    case 9: return String("Phase Function");
    case 10: return String("Asymmetry");
    default: return String();
    }
}

bool StandardMedium::LoadCoefficientFile()
{
    if (coefficientFile.IsEmpty()) {
        return false;
    }
    SpectralCurve absorption(kMinWavelength, kMaxWavelength);
    SpectralCurve scattering(kMinWavelength, kMaxWavelength);
    if (!ReadMeasuredData(coefficientFile, absorption, scattering, kMeasuredMedium)) {
        LogStream* log = mediumKernel != nullptr ? &mediumKernel->GetLogStream() : GlobalLogStream.Get();
        if (log != nullptr) {
            log->WriteText("Warning: Standard Medium: can not read coefficient file \"");
            log->WriteText(coefficientFile.GetText());
            log->WriteText("\" - the previous spectra are kept.\n");
        }
        return false;
    }
    CopyCurve(absorption, absorptionCurve);
    CopyCurve(scattering, scatterCurve);
    return true;
}

const StringArray& StandardMedium::ListCoefficientFiles()
{
    if (coefficientFiles.Count() > 0) {
        return coefficientFiles;
    }
    const String folder = GetDataFolder() + "/med/";
    coefficientFiles = ListFilesPatterns(folder.GetText() != nullptr ? folder.GetText() : "", "*.med");
    return coefficientFiles;
}

StringArray StandardMedium::GetReferencedFiles() const
{
    StringArray files;
    if (!coefficientFile.IsEmpty()) {
        String located = MeasuredDataPath::Locate(coefficientFile, kMeasuredMedium);
        if (!located.IsEmpty()) files.Append(located);
    }
    return files;
}

bool StandardMedium::SetAbsorption(float, const Ref<SpectralFunction>&)
{
    return false;
}

bool StandardMedium::SetSubsurfaceParameters(const SubsurfaceParameters& parameters)
{
    if (!subsurfaceScattering) {
        return false;
    }
    MakeConstantTexture(absorptionColor, parameters.firstColor);
    MakeConstantTexture(scatterColor, parameters.secondColor);
    absorptionDensity.Release();
    scatterDensity.Release();
    absorptionCurve = SpectralCurve(kMinWavelength, kMaxWavelength);
    scatterCurve = SpectralCurve(kMinWavelength, kMaxWavelength);
    absorptionCoefficient = parameters.numbers[0];
    const float* s = parameters.secondColor;
    const bool black = s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f;
    scatterCoefficient = black ? 0.0f : parameters.numbers[1];
    phaseFunction = PhaseFunction::kHenyeyGreenstein;
    asymmetry = parameters.numbers[2];
    userColors = true;
    return true;
}

bool StandardMedium::GetSubsurfaceParameters(SubsurfaceParameters& out) const
{
    if (!subsurfaceScattering || scatterCoefficient == 0.0f) {
        return false;
    }
    ConstantTexture::GetColor(out.firstColor, absorptionColor);
    ConstantTexture::GetColor(out.secondColor, scatterColor);
    out.numbers[0] = absorptionCoefficient;
    out.numbers[1] = scatterCoefficient;
    out.numbers[2] = asymmetry;
    return true;
}

void MakeMediumFromMaterial(ObjectRef& out, const MediumDescription& description)
{
    ObjectRef made;
    made.InitNew(new (std::nothrow) StandardMedium(1));
    if (made && static_cast<StandardMedium&>(*made).SetSubsurfaceParameters(description)) {
        out = made;
    } else {
        out.Release();
    }
}

}  // namespace mireo
