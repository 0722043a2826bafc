#include "shading/ProceduralTexture.h"

#include "core/object/TextureCoordinates.h"
#include "core/object/Variant.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

namespace {

constexpr uint32_t kAdjustmentEntryCount = 11;

}  // namespace

ProceduralTexture::~ProceduralTexture() = default;

void ProceduralTexture::AppendPatternNames(StringArray&) const {}
int ProceduralTexture::GetPatternParameter(const String&, Variant&) const { return -1; }
int ProceduralTexture::SetPatternParameter(const String&, const Variant&) { return -1; }

StringArray ProceduralTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Low Color"));
    names.Append(String("High Color"));
    AppendPatternNames(names);
    TextureCoordinates::AppendNames(names);
    TextureAdjustments::AppendNames(names);
    return names;
}

bool ProceduralTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const ProceduralTextureEvaluator& evaluator = Evaluator();
    const bool isLow = name.EqualsExact("Low Color");
    if (isLow || name.EqualsExact("High Color")) {
        const float* rgb = isLow ? evaluator.low : evaluator.high;
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    const int pattern = GetPatternParameter(name, value);
    if (pattern >= 0) {
        return pattern == 1;
    }
    if (TextureCoordinates::Get(evaluator.coordinates, evaluator.space, name, value)) {
        return true;
    }
    return evaluator.adjustments.Get(name, value);
}

bool ProceduralTexture::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    ProceduralTextureEvaluator& evaluator = Evaluator();
    const bool isLow = name.EqualsExact("Low Color");
    if (isLow || name.EqualsExact("High Color")) {
        if (value.GetKind() != VariantKind::Rgb) {
            return false;
        }
        const RgbColor color = value.GetRgb();
        const float rgb[3] = {color.red, color.green, color.blue};
        if (isLow) {
            evaluator.SetLowColor(rgb);
        } else {
            evaluator.SetHighColor(rgb);
        }
        return true;
    }
    const int pattern = SetPatternParameter(name, value);
    if (pattern >= 0) {
        return pattern == 1;
    }
    if (TextureCoordinates::Set(evaluator.coordinates, evaluator.space, name, value)) {
        return true;
    }
    return evaluator.adjustments.Set(name, value);
}

StringArray ProceduralTexture::GetParameterOptions(const String& name, ObjectStack*)
{
    if (name.EqualsExact("UV Channel")) {
        return TextureCoordinates::UVChannelOptions();
    }
    return TextureCoordinates::GetOptions(name);
}

bool ProceduralTexture::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                          ObjectStack*)
{
    return TextureAdjustments::GetRange(name, minimum, maximum, step);
}

String ProceduralTexture::GetUiGroupName(uint32_t group) const
{
    switch (group) {
    case 0: return String(OptionsGroupName());
    case 1: return String("Coordinates");
    case 2: return String("Tone Mapping");
    default: return String();
    }
}

uint32_t ProceduralTexture::GetUiGroupSize(uint32_t group) const
{
    switch (group) {
    case 0: {
        StringArray names;
        AppendPatternNames(names);
        return 2 + names.Count();
    }
    case 1: return TextureCoordinates::kEditorEntryCount;
    case 2: return kAdjustmentEntryCount;
    default: return 0;
    }
}

String ProceduralTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (entry >= GetUiGroupSize(group)) {
        return String();
    }
    switch (group) {
    case 0: {
        if (entry < 2) {
            return String(entry == 0 ? "Low Color" : "High Color");
        }
        StringArray names;
        AppendPatternNames(names);
        return names[entry - 2];
    }
    case 1: return TextureCoordinates::EditorEntryName(entry);
    default: return TextureAdjustments::NameAt(entry);
    }
}

Object::UiItemFlags ProceduralTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    UiItemFlags flags;
    if (entry >= GetUiGroupSize(group)) {
        return flags;
    }
    switch (group) {
    case 0: flags.first = 1; break;
    case 1: flags.first = TextureCoordinates::EditorEntryFlags(entry, Evaluator().space); break;
    default: flags.first = TextureAdjustments::DisplayFlags(entry); break;
    }
    return flags;
}

bool ProceduralTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    const auto* source = dynamic_cast<const ProceduralTextureEvaluator*>(&evaluator);
    if (source == nullptr || evaluator.GetEvaluatorType() != Evaluator().GetEvaluatorType()) {
        return false;
    }
    Evaluator().CopySettings(*source);
    return true;
}

TextureEvaluator* ProceduralTexture::CreateEvaluator() const
{
    return StandaloneCopy(Evaluator());
}

}  // namespace mireo
