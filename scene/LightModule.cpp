#include "scene/LightModule.h"

#include <cmath>
#include <cstdio>

#include "core/foundation/Spectrum.h"
#include "core/foundation/WavelengthSample.h"
#include "core/object/ParameterPath.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/ConstantEvaluator.h"

namespace mireo {

namespace {

constexpr uint32_t kFlagChild = 2;
constexpr uint32_t kFlagPowerSlider = 3;
constexpr uint32_t kFlagPlain = 1;
constexpr uint32_t kFlagDisabled = 5;

// The RGB of a "Color" value: an RGB value, or three numbers in a text.
void ReadRgb(const Variant& value, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (value.GetKind() == VariantKind::Rgb) {
        const RgbColor rgb = value.GetRgb();
        out[0] = rgb.red, out[1] = rgb.green, out[2] = rgb.blue;
    } else if (value.GetKind() == VariantKind::String) {
        float r = 0.0f, g = 0.0f, b = 0.0f;
        if (std::sscanf(value.GetString().GetText(), "%f %f %f", &r, &g, &b) == 3) {
            out[0] = r, out[1] = g, out[2] = b;
        }
    }
}

// A number as the object model reads one; 0 when it cannot.
float ReadReal(const Variant& value)
{
    float out = 0.0f;
    return value.GetReal(out) ? out : 0.0f;
}

}  // namespace

void LightModule::InstallLinkerCommands(AppendCommandsHook append, RunCommandHook run)
{
    appendCommands_ = append;
    runCommand_ = run;
}

LightModule::~LightModule() = default;

bool LightModule::IsEmpty() const
{
    return GetColorEmitterConst().IsBlack();
}

uint32_t LightModule::GetChildCount() const
{
    return 1;
}

const ObjectRef* LightModule::GetChildSlotConst(uint32_t index) const
{
    return index == 0 ? &colorTexture : nullptr;
}

ObjectRef* LightModule::GetChildSlot(uint32_t)
{
    return nullptr;
}

String LightModule::GetChildName(uint32_t index) const
{
    if (index != 0) {
        return String();
    }
    static const TextureObject kEmptyTexture;
    const Object& texture = colorTexture ? *colorTexture : static_cast<const Object&>(kEmptyTexture);
    return String::Concat(String(kColorPath), texture.GetName());
}

ObjectRef* LightModule::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (!name.StartsWith(kColorPath) && !name.StartsWith("./Radiance/")) {
        return nullptr;
    }
    Ref<TextureEvaluator>& evaluator = *GetColorEvaluatorSlot();
    if (!newReference) {
        evaluator = nullptr;
        colorTexture = nullptr;
        return &colorTexture;
    }
    if (newReference->GetKind() != KindTexture) {
        return nullptr;
    }
    evaluator = nullptr;
    colorTexture = newReference;
    evaluator.Assign(static_cast<TextureObject&>(*colorTexture).GetEvaluator());
    return &colorTexture;
}

StringArray LightModule::GetMessageNames(ObjectStack* stack)
{
    StringArray out;
    if (appendCommands_ != nullptr) {
        appendCommands_(out, colorTexture, stack);
        PrefixPathList(out, String(kColorPath));
    }
    return out;
}

bool LightModule::Message(const String& text, ObjectStack* stack)
{
    if (!text.StartsWith(kColorPath) || runCommand_ == nullptr) {
        return false;
    }
    return runCommand_(colorTexture, PathRest(text), stack, GetColorEvaluatorSlot());
}

bool LightModule::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name.EndsWith("@Base")) {
        value = Variant::FromDataPointer(GetColorEvaluatorSlot(), true);
        return true;
    }
    if (name == "Power" || name == "Efficacy") {
        value = Variant::FromReal(name == "Power" ? power : efficacy);
        return true;
    }
    if (name == "Attenuation") {
        value = Variant::FromString(GetAttenuationText());
        return true;
    }
    if (name == "Color") {
        if (!HasColorParameter()) {
            return false;
        }
        const TextureEvaluator* evaluator = GetColorEvaluatorSlotConst()->Get();
        if (evaluator == nullptr || evaluator->GetEvaluatorType() != ConstantEvaluator::kEvaluatorType) {
            return false;
        }
        const float* rgb = static_cast<const ConstantEvaluator*>(evaluator)->Rgb();
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    if (GetOwnParameter(name, value, stack)) {
        return true;
    }
    return Emittance::GetParameter(name, value, stack);
}

bool LightModule::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Power" || name == "Efficacy") {
        (name == "Power" ? power : efficacy) = ReadReal(value);
        return true;
    }
    if (name == "Attenuation") {
        return value.GetKind() == VariantKind::String && SetAttenuationText(value.GetString());
    }
    if (name == "Color") {
        if (!HasColorParameter()) {
            return false;
        }
        TextureEvaluator* evaluator = GetColorEvaluatorSlot()->Get();
        if (evaluator == nullptr || evaluator->GetEvaluatorType() != ConstantEvaluator::kEvaluatorType) {
            return false;
        }
        float display[3], linear[3];
        ReadRgb(value, display);
        const float gamma = TextureObject::GetColorRetrieval().gammaExponent;
        for (int i = 0; i < 3; ++i) {
            linear[i] = std::pow(display[i], gamma);
        }
        static_cast<ConstantEvaluator*>(evaluator)->SetColor(display, linear);
        return true;
    }
    if (SetOwnParameter(name, value, stack)) {
        return true;
    }
    return Emittance::SetParameter(name, value, stack);
}

bool LightModule::GetOwnParameter(const String&, Variant&, ObjectStack*)
{
    return false;
}

bool LightModule::SetOwnParameter(const String&, const Variant&, ObjectStack*)
{
    return false;
}

String LightModule::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? String("Emittance") : String();
}

uint32_t LightModule::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? 5 + GetOwnUiItemCount() : 0;
}

Object::UiItemFlags LightModule::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0 || entry >= 5 + GetOwnUiItemCount()) {
        return UiItemFlags{};
    }
    UiItemFlags flags{0, GetUiSecondFlags()};
    switch (entry) {
    case 0: flags.first = kFlagChild; break;
    case 1: flags.first = kFlagPowerSlider; break;
    case 2: case 3: flags.first = kFlagPlain; break;
    case 4: flags.first = powerUnit >= UnitLumens && powerUnit < EmissionUnitCount ? kFlagDisabled : kFlagPlain; break;
    default: flags.first = GetOwnUiItemFlags(entry - 5).first; break;
    }
    return flags;
}

String LightModule::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return String();
    }
    switch (entry) {
    case 0: return GetChildName(0);
    case 1: case 2: return String("Power");
    case 3: return String("Unit");
    case 4: return String("Efficacy");
    default: return entry < 5 + GetOwnUiItemCount() ? GetOwnUiItemName(entry - 5) : String();
    }
}

Object::UiItemFlags LightModule::GetOwnUiItemFlags(uint32_t) const
{
    return UiItemFlags{kFlagPlain, 0};
}

String LightModule::GetOwnUiItemName(uint32_t) const
{
    return String();
}

ObjectRef* LightModule::GetTextureLink(uint32_t)
{
    return &colorTexture;
}

const Ref<TextureEvaluator>* LightModule::GetColorEvaluatorSlotConst() const
{
    return &GetColorEmitterConst().colorEvaluator;
}

Ref<TextureEvaluator>* LightModule::GetColorEvaluatorSlot()
{
    return &GetColorEmitter().colorEvaluator;
}

float LightModule::GetColorLuminance() const
{
    const ObjectRef* link = GetTextureLinkConst(0);
    if (link == nullptr || !*link || (*link)->GetKind() != KindTexture) {
        return 1.0f;
    }
    const TextureEvaluator* evaluator = static_cast<const TextureObject&>(**link).GetEvaluatorConst();
    if (evaluator == nullptr) {
        return 1.0f;  // the empty base texture
    }
    // The reference colour on the 5 nm grid, eight samples per table block.
    float samples[10 * WavelengthSample::kBands];
    for (uint32_t block = 0; block < 10; ++block) {
        WavelengthSample record;
        WavelengthSample::FromTableRows(record, block);
        Spectrum color(&record);
        evaluator->GetBrightestColor(color);
        for (int j = 0; j < WavelengthSample::kBands; ++j) {
            samples[block * WavelengthSample::kBands + j] = color.values[j];
        }
    }
    return SampledLuminousIntegral(samples, 10);
}

void LightModule::TakeOwnColorTexture()
{
    if (!colorTexture) {
        return;
    }
    ObjectRef copy;
    colorTexture->Clone(copy);
    if (!copy) {
        copy.InitNew(new TextureObject());
    }
    Ref<TextureEvaluator>& evaluator = *GetColorEvaluatorSlot();
    evaluator = nullptr;
    colorTexture = copy;
    if (colorTexture->GetKind() == KindTexture) {
        evaluator.Assign(static_cast<TextureObject&>(*colorTexture).GetEvaluator());
    }
}

}  // namespace mireo
