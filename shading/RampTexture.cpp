#include "shading/RampTexture.h"

#include <cctype>
#include <cstdio>
#include <new>

#include "core/object/TextureCoordinates.h"
#include "core/object/Variant.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

namespace {

constexpr const char* kColorPrefix = "Color #";
constexpr const char* kPositionPrefix = "Position #";
constexpr const char* kAddColor = "Add Color";
constexpr const char* kRemoveColors = "Remove Colors";
constexpr uint32_t kPrefixLength[2] = {7, 10};

enum class KeyName { None, Color, Position, Invalid };

// A key name and its index, read like "%u" after the prefix.
KeyName ParseKeyName(const String& name, uint32_t& index)
{
    const char* prefixes[2] = {kColorPrefix, kPositionPrefix};
    for (int which = 0; which < 2; ++which) {
        if (!name.StartsWith(prefixes[which])) continue;
        const char* rest = name.GetText() + kPrefixLength[which];
        while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
        if (!std::isdigit(static_cast<unsigned char>(*rest))) return KeyName::Invalid;
        uint64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(*rest))) {
            value = value * 10 + uint64_t(*rest - '0');
            if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
            ++rest;
        }
        index = uint32_t(value);
        return which == 0 ? KeyName::Color : KeyName::Position;
    }
    return KeyName::None;
}

String KeyNameAt(const char* prefix, uint32_t index)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%u", prefix, index);
    return String(text);
}

}  // namespace

RampTexture::~RampTexture() = default;

void RampTexture::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) RampTexture(*this)); }

StringArray RampTexture::GetMessageNames(ObjectStack*)
{
    StringArray names;
    names.Append(String(kAddColor));
    names.Append(String(kRemoveColors));
    return names;
}

bool RampTexture::Message(const String& text, ObjectStack*)
{
    if (text.EqualsExact(kAddColor)) {
        const uint32_t index = evaluator_.KeyCount();
        if (!evaluator_.EnsureKey(index)) return false;
        const float black[3] = {0.0f, 0.0f, 0.0f};
        evaluator_.SetKeyColor(index, black);
        return true;
    }
    if (text.EqualsExact(kRemoveColors)) {
        evaluator_.RemoveKeys();
        return true;
    }
    return false;
}

StringArray RampTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (uint32_t i = 0; i < evaluator_.KeyCount(); ++i) {
        names.Append(KeyNameAt(kColorPrefix, i));
        names.Append(KeyNameAt(kPositionPrefix, i));
    }
    TextureCoordinates::AppendNames(names);
    return names;
}

bool RampTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    uint32_t index = 0;
    switch (ParseKeyName(name, index)) {
    case KeyName::Invalid: return false;
    case KeyName::Color: {
        if (index >= evaluator_.KeyCount()) return false;
        const float* rgb = evaluator_.colors[index].stored;
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    case KeyName::Position:
        if (index >= evaluator_.KeyCount()) return false;
        value = Variant::FromReal(evaluator_.positions[index]);
        return true;
    case KeyName::None: break;
    }
    if (name.EqualsExact(kAddColor) || name.EqualsExact(kRemoveColors)) {
        value = Variant::FromDataPointer(nullptr, false);
        return true;
    }
    return TextureCoordinates::Get(evaluator_.coordinates, evaluator_.space, name, value);
}

bool RampTexture::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    uint32_t index = 0;
    switch (ParseKeyName(name, index)) {
    case KeyName::Invalid: return false;
    case KeyName::Color: {
        if (!evaluator_.EnsureKey(index)) return false;
        const RgbColor color = value.GetRgb();
        const float rgb[3] = {color.red, color.green, color.blue};
        evaluator_.SetKeyColor(index, rgb);
        return true;
    }
    case KeyName::Position: {
        if (!evaluator_.EnsureKey(index)) return false;
        float position = 0.0f;
        if (!value.GetReal(position)) position = 0.0f;
        evaluator_.positions[index] = position;
        return true;
    }
    case KeyName::None: break;
    }
    if (name.EqualsExact(kAddColor) || name.EqualsExact(kRemoveColors)) return Message(name, stack);
    return TextureCoordinates::Set(evaluator_.coordinates, evaluator_.space, name, value);
}

StringArray RampTexture::GetParameterOptions(const String& name, ObjectStack*)
{
    if (name.EqualsExact("UV Channel")) return TextureCoordinates::UVChannelOptions();
    if (name.EqualsExact("Projection")) return TextureCoordinates::GetOptions(name);
    return StringArray();
}

String RampTexture::GetUiGroupName(uint32_t group) const
{
    switch (group) {
    case 0: return String("Ramp Options");
    case 1: return String("Coordinates");
    default: return String();
    }
}

uint32_t RampTexture::GetUiGroupSize(uint32_t group) const
{
    switch (group) {
    case 0: return 2 * evaluator_.KeyCount() + 2;
    case 1: return TextureCoordinates::kEditorEntryCount;
    default: return 0;
    }
}

String RampTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (entry >= GetUiGroupSize(group)) return String();
    if (group == 1) return TextureCoordinates::EditorEntryName(entry);
    if (entry < 2) return String(entry == 0 ? kAddColor : kRemoveColors);
    const uint32_t key = (entry - 2) / 2;
    return KeyNameAt((entry - 2) % 2 == 0 ? kColorPrefix : kPositionPrefix, key);
}

Object::UiItemFlags RampTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    UiItemFlags flags;
    if (entry >= GetUiGroupSize(group)) return flags;
    flags.first = group == 1 ? TextureCoordinates::EditorEntryFlags(entry, evaluator_.space) : 1u;
    return flags;
}

bool RampTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != RampEvaluator::kEvaluatorType) return false;
    const auto* source = dynamic_cast<const RampEvaluator*>(&evaluator);
    if (source == nullptr) return false;
    evaluator_.CopySettings(*source);
    return true;
}

TextureEvaluator* RampTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

}  // namespace mireo
