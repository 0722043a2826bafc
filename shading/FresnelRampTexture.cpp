#include "shading/FresnelRampTexture.h"

#include <new>
#include <string>
#include <utility>

#include "core/object/ListParameterType.h"
#include "core/object/Variant.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

namespace {

constexpr const char* kTypeNames[] = {"Linear Increasing", "Linear Decreasing", "Fresnel Reflectance",
                                      "Fresnel Transmittance", "Gray Curve", "RGB Curves", "HSV Curves"};
constexpr const char* kOfferedTypes[] = {"Fresnel Reflectance", "Fresnel Transmittance", "Linear Increasing",
                                         "Linear Decreasing", "Gray Curve", "RGB Curves"};
constexpr const char* kNames[] = {"Ramp Type", "Low Color", "High Color", "Index of Refraction", "Exponent",
                                  "Color Curve"};
constexpr const char* kEntries[] = {"Ramp Type", "Low Color", "High Color", "Index of Refraction", "Exponent",
                                    "RGB Curves"};
constexpr const char* kCommands[] = {"Edit Gray Curve", "Edit RGB Curves", "Delete Curve"};

// The list of a data-pointer value of the given list type, or null. Level
// and real lists carry no list type of their own (0).
template <typename T>
Array<T>* ListOf(const Variant& value, int32_t listType)
{
    if (value.GetKind() != VariantKind::DataPointer) return nullptr;
    const uint32_t carried = value.GetListType();
    if (carried != uint32_t(listType) && !(carried == 0 && listType != IndexListType)) return nullptr;
    return static_cast<Array<T>*>(value.GetDataPointer());
}

// Field shifts and widths of the packed entry: red, green, blue.
constexpr uint32_t kShift[3] = {21, 10, 0};
constexpr uint32_t kMask[3] = {0x7FFu, 0x7FFu, 0x3FFu};

uint32_t WithField(uint32_t entry, int channel, uint32_t field)
{
    return (entry & ~(kMask[channel] << kShift[channel])) | ((field & kMask[channel]) << kShift[channel]);
}

uint32_t Quantise(float x, int channel)
{
    const float c = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return uint32_t(c * float(kMask[channel]) + 0.5f);
}

// The channel a curve name names: 0 red, 1 green, 2 blue, 3 gray; -1 none.
int ChannelOf(const String& name, const char* suffix)
{
    const char* prefixes[4] = {"Red Curve", "Green Curve", "Blue Curve", "Gray Curve"};
    for (int i = 0; i < 4; ++i) {
        if (name == (std::string(prefixes[i]) + suffix).c_str()) return i;
    }
    return -1;
}

}  // namespace

FresnelRampTexture::~FresnelRampTexture() = default;

void FresnelRampTexture::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) FresnelRampTexture(*this)); }

StringArray FresnelRampTexture::GetMessageNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kCommands) names.Append(String(name));
    return names;
}

bool FresnelRampTexture::Message(const String& text, ObjectStack*)
{
    FresnelRampEvaluator& e = evaluator_;
    const bool analytic = e.rampType < FresnelRampEvaluator::GrayCurve;
    if (text.EqualsExact(kCommands[0]) || text.EqualsExact(kCommands[1])) {
        const bool gray = text.EqualsExact(kCommands[0]);
        if (analytic) {
            Array<uint32_t> table;
            if (!table.Reserve(FresnelRampEvaluator::kTabulatedEntries)) return false;
            for (uint32_t j = 0; j < FresnelRampEvaluator::kTabulatedEntries; ++j) {
                float direction[3];
                FresnelRampEvaluator::TabulatedDirection(j, direction);
                const float v = e.AnalyticValue(direction);
                if (gray) {
                    table.Append(FresnelRampEvaluator::EncodeGray(v));
                } else {
                    float rgb[3];
                    e.Between(v, rgb);
                    table.Append(FresnelRampEvaluator::Encode(rgb));
                }
            }
            e.curve = std::move(table);
        } else if (!gray && e.rampType == FresnelRampEvaluator::GrayCurve) {
            if (!e.OwnCurve()) return false;
            for (uint32_t& entry : e.curve) {
                float fields[3], rgb[3];
                FresnelRampEvaluator::Decode(entry, fields);
                e.Between(fields[1], rgb);
                entry = FresnelRampEvaluator::Encode(rgb);
            }
        }
        e.rampType = gray ? FresnelRampEvaluator::GrayCurve : FresnelRampEvaluator::RgbCurves;
        return true;
    }
    if (text.EqualsExact(kCommands[2])) {
        e.curve.Destroy();
        scratchEntries_.Destroy();
        if (e.rampType == FresnelRampEvaluator::GrayCurve || e.rampType == FresnelRampEvaluator::RgbCurves) {
            e.rampType = FresnelRampEvaluator::FresnelReflectance;
        }
        return true;
    }
    return false;
}

StringArray FresnelRampTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kNames) names.Append(String(name));
    return names;
}

void FresnelRampTexture::Tabulate()
{
    scratchEntries_.Destroy();
    if (!scratchEntries_.Reserve(FresnelRampEvaluator::kTabulatedEntries)) return;
    for (uint32_t j = 0; j < FresnelRampEvaluator::kTabulatedEntries; ++j) {
        float direction[3], rgb[3];
        FresnelRampEvaluator::TabulatedDirection(j, direction);
        evaluator_.EvaluateRgb(direction, rgb);
        scratchEntries_.Append(FresnelRampEvaluator::Encode(rgb));
    }
}

bool FresnelRampTexture::GetCurveParameter(const String& name, Variant& value)
{
    const int32_t type = evaluator_.rampType;
    if (name.EqualsExact("Color Curve")) {
        value = Variant::FromList(&evaluator_.curve, IndexListType, true);
        return true;
    }
    if (name.EqualsExact("RGB Curves") || ChannelOf(name, "") >= 0) {
        if (ChannelOf(name, "") == 3) return false;  // "Gray Curve" is written only
        if (type == FresnelRampEvaluator::GrayCurve || type == FresnelRampEvaluator::RgbCurves) {
            value = Variant::FromList(&evaluator_.curve, IndexListType, true);
        } else {
            Tabulate();
            value = Variant::FromList(&scratchEntries_, IndexListType, true);
        }
        return true;
    }
    const int channel = ChannelOf(name, " (f)");
    if (channel >= 0) {
        // Gray reads the green field; the fields as 16-bit levels over 65535.
        const int field = channel == 3 ? 1 : channel;
        const float scale = field == 2 ? 64.0f : 32.0f;
        scratchReals_.Destroy();
        if (scratchReals_.Reserve(evaluator_.curve.Count())) {
            for (uint32_t entry : evaluator_.curve) {
                scratchReals_.Append(float((entry >> kShift[field]) & kMask[field]) * scale / 65535.0f);
            }
        }
        value = Variant::FromList(&scratchReals_, RealListType, true);
        return true;
    }
    if (name.EqualsExact("Gray Mode")) {
        value = Variant::FromBoolean(type == FresnelRampEvaluator::GrayCurve);
        return true;
    }
    return false;
}

int FresnelRampTexture::SetCurveParameter(const String& name, const Variant& value)
{
    FresnelRampEvaluator& e = evaluator_;
    if (name.EqualsExact("Color Curve")) {
        if (value.GetKind() != VariantKind::DataPointer) return 0;
        Array<uint32_t>* list = ListOf<uint32_t>(value, IndexListType);
        if (list == nullptr) return 0;
        if (list == &e.curve) return 1;
        if (value.IsConst()) {
            Array<uint32_t> copy;
            if (!copy.Reserve(list->Count())) return 0;
            for (uint32_t entry : *list) copy.Append(entry);
            e.curve = std::move(copy);
        } else {
            e.curve.SwapStorage(*list);
        }
        return 1;
    }
    if (name.EqualsExact("RGB Curves") || name.EqualsExact("Gray Mode")) return 0;
    const int levelsChannel = ChannelOf(name, "");
    const int realsChannel = ChannelOf(name, " (f)");
    const int channel = levelsChannel >= 0 ? levelsChannel : realsChannel;
    if (channel < 0) return -1;
    const int32_t wanted = channel == 3 ? FresnelRampEvaluator::GrayCurve : FresnelRampEvaluator::RgbCurves;
    if (e.rampType != wanted) return 0;
    if (levelsChannel >= 0) {
        const Array<uint16_t>* levels = ListOf<uint16_t>(value, Fixed2ByteListType);
        if (levels == nullptr || !e.GrowCurveTable(levels->Count())) return 0;
        for (uint32_t i = 0; i < levels->Count(); ++i) {
            const uint32_t level = (*levels)[i];
            uint32_t& entry = e.curve[i];
            if (channel == 3) {
                entry = ((level >> 5) << 21) | ((level >> 5) << 10) | (level >> 6);
            } else {
                entry = WithField(entry, channel, channel == 2 ? level >> 6 : level >> 5);
            }
        }
        return 1;
    }
    const Array<float>* reals = ListOf<float>(value, RealListType);
    if (reals == nullptr || !e.GrowCurveTable(reals->Count())) return 0;
    for (uint32_t i = 0; i < reals->Count(); ++i) {
        const float x = (*reals)[i];
        uint32_t& entry = e.curve[i];
        if (channel == 3) {
            const uint32_t q = Quantise(x, 0);
            entry = (q << 21) | (q << 10) | (q >> 1);
        } else {
            entry = WithField(entry, channel, Quantise(x, channel));
        }
    }
    return 1;
}

bool FresnelRampTexture::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const FresnelRampEvaluator& e = evaluator_;
    if (name.EqualsExact("Ramp Type")) {
        if (e.rampType < 0 || e.rampType > 6) return false;
        value = Variant::FromText(kTypeNames[e.rampType]);
        return true;
    }
    if (name.EqualsExact("Low Color") || name.EqualsExact("High Color")) {
        const float* rgb = name.EqualsExact("Low Color") ? e.low : e.high;
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    if (name.EqualsExact("Index of Refraction")) {
        value = Variant::FromReal(e.indexOfRefraction);
        return true;
    }
    if (name.EqualsExact("Exponent")) {
        value = Variant::FromReal(e.exponent);
        return true;
    }
    return GetCurveParameter(name, value);
}

bool FresnelRampTexture::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    FresnelRampEvaluator& e = evaluator_;
    if (name.EqualsExact("Ramp Type")) {
        if (value.GetKind() != VariantKind::String) return false;
        for (int32_t i = 0; i < 7; ++i) {
            if (value.GetString().EqualsExact(kTypeNames[i])) {
                e.rampType = i;
                return true;
            }
        }
        return false;
    }
    if (name.EqualsExact("Low Color") || name.EqualsExact("High Color")) {
        if (value.GetKind() != VariantKind::Rgb) return false;
        const RgbColor color = value.GetRgb();
        const float rgb[3] = {color.red, color.green, color.blue};
        if (name.EqualsExact("Low Color")) e.SetLowColor(rgb);
        else e.SetHighColor(rgb);
        return true;
    }
    if (name.EqualsExact("Index of Refraction")) {
        if (value.GetKind() != VariantKind::Real) return false;
        const float n = value.RealValue();
        if (n <= 0.0f) e.rampType = FresnelRampEvaluator::LinearDecreasing;
        else e.indexOfRefraction = n;
        return true;
    }
    if (name.EqualsExact("Exponent")) {
        float p = 0.0f;
        if (!value.GetReal(p)) p = 0.0f;
        e.exponent = p;
        return true;
    }
    if (name.EqualsExact("Inverted Attenuation")) {
        bool inverted = false;
        if (value.GetBoolean(inverted) && inverted) e.rampType = FresnelRampEvaluator::FresnelTransmittance;
        return true;
    }
    return SetCurveParameter(name, value) == 1;
}

int32_t FresnelRampTexture::GetParameterType(const String& name, ObjectStack* stack)
{
    if (name.EqualsExact("Color Curve") || name.EqualsExact("RGB Curves") || name.EqualsExact("Red Curve") ||
        name.EqualsExact("Green Curve") || name.EqualsExact("Blue Curve")) {
        return IndexListType;
    }
    if (ChannelOf(name, " (f)") >= 0) return RealListType;
    return TextureObject::GetParameterType(name, stack);
}

StringArray FresnelRampTexture::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (name.EqualsExact("Ramp Type")) {
        for (const char* option : kOfferedTypes) options.Append(String(option));
    }
    return options;
}

bool FresnelRampTexture::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                           ObjectStack*)
{
    if (!name.EqualsExact("Index of Refraction") && !name.EqualsExact("Exponent")) return false;
    minimum = 0.01f;
    maximum = 100.0f;
    step = 0.1f;
    return true;
}

String FresnelRampTexture::GetUiGroupName(uint32_t group) const { return group == 0 ? String("Options") : String(); }

uint32_t FresnelRampTexture::GetUiGroupSize(uint32_t group) const { return group == 0 ? 6 : 0; }

String FresnelRampTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry < 6 ? String(kEntries[entry]) : String();
}

Object::UiItemFlags FresnelRampTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0 || entry >= 6) return UiItemFlags{};
    const int32_t type = evaluator_.rampType;
    bool idle = false;
    switch (entry) {
    case 1:
    case 2: idle = type == FresnelRampEvaluator::RgbCurves; break;
    case 3:
        idle = type != FresnelRampEvaluator::FresnelReflectance && type != FresnelRampEvaluator::FresnelTransmittance;
        break;
    case 4: idle = type == FresnelRampEvaluator::GrayCurve || type == FresnelRampEvaluator::RgbCurves; break;
    default: break;
    }
    return UiItemFlags{idle ? 69u : 65u, 0};
}

bool FresnelRampTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != FresnelRampEvaluator::kEvaluatorType) return false;
    const auto* source = dynamic_cast<const FresnelRampEvaluator*>(&evaluator);
    if (source == nullptr) return false;
    evaluator_.CopySettings(*source);
    return true;
}

TextureEvaluator* FresnelRampTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

}  // namespace mireo
