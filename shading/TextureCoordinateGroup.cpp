#include "core/object/TextureCoordinates.h"

#include <cstdlib>

#include "core/object/Variant.h"
#include "shading/TextureAdjustments.h"

namespace mireo {

namespace {

constexpr const char* kNames[] = {"Offset X", "Offset Y", "Offset Z", "Scale X",         "Scale Y",
                                  "Scale Z",  "Projection", "UV Channel", "Projection Index"};
constexpr const char* kEditorEntries[TextureCoordinates::kEditorEntryCount] = {
    "Offset X", "Offset Y", "Offset Z", "Scale", "Scale X", "Scale Y", "Scale Z", "Projection", "UV Channel"};
constexpr const char* kSpaceNames[] = {"Global", "Local", "UV"};
constexpr const char* kSlotChannelNames[] = {
    "Default",   "Diffuse",   "Translucent", "Reflection", "Refraction", "Transparent",
    "Roughness", "Tangential", "Anisotropic", "Rotation",   "Bump",       "Weight",
    "Thickness", "Density",   "Clipping",    "Displacement", "Emitter",  "User #0"};
constexpr uint32_t kChannelCount = 8;

// The axis an "Offset X"-style name ends in, or -1.
int32_t AxisOf(const String& name, const char* prefix)
{
    if (!name.StartsWith(prefix) || name.Length() != String(prefix).Length() + 1) {
        return -1;
    }
    const char axis = name[name.Length() - 1];
    return axis >= 'X' && axis <= 'Z' ? axis - 'X' : -1;
}

float RealOf(const Variant& value)
{
    float number = 0.0f;
    return value.GetReal(number) ? number : 0.0f;
}

}  // namespace

int32_t TextureCoordinates::ParseUVChannelName(const String& text)
{
    for (const char* name : kSlotChannelNames) {
        if (text.EqualsExact(name)) {
            return 0;
        }
    }
    if (text.StartsWith("User #") && text.Length() == 7 && text[6] >= '1' && text[6] <= '7') {
        return text[6] - '0';
    }
    const char* start = text.GetText();
    while (*start == ' ' || *start == '\t') {
        ++start;
    }
    if (*start < '0' || *start > '9') {
        return -1;
    }
    const unsigned long number = std::strtoul(start, nullptr, 10);
    return number < kChannelCount ? int32_t(number) : 0;
}

void TextureCoordinates::AppendNames(StringArray& out)
{
    for (const char* name : kNames) {
        out.Append(String(name));
    }
}

StringArray TextureCoordinates::GetOptions(const String& name)
{
    StringArray out;
    if (name.EqualsExact("Projection")) {
        for (const char* space : kSpaceNames) {
            out.Append(String(space));
        }
    } else if (name.EqualsExact("Complement")) {
        TextureAdjustments::AppendComplementOptions(out);
    }
    return out;
}

String TextureCoordinates::EditorEntryName(uint32_t entry)
{
    return entry < kEditorEntryCount ? String(kEditorEntries[entry]) : String();
}

uint32_t TextureCoordinates::EditorEntryFlags(uint32_t entry, int32_t space)
{
    if (entry >= kEditorEntryCount) return 0;
    if (entry >= 3 && entry <= 6) return 65;
    if (entry == 8) return space == UV ? 1u : 5u;
    return 1;
}

StringArray TextureCoordinates::UVChannelOptions()
{
    StringArray out;
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        const char digit[2] = {char('0' + i), '\0'};
        out.Append(String(digit));
    }
    return out;
}

bool TextureCoordinates::Get(const TextureProjection& record, int32_t space, const String& name, Variant& value)
{
    const TextureProjection& r = record;
    if (const int32_t axis = AxisOf(name, "Offset "); axis >= 0) {
        value = Variant::FromReal(r.offset[axis]);
    } else if (const int32_t scaleAxis = AxisOf(name, "Scale "); scaleAxis >= 0) {
        value = Variant::FromReal(r.spatialScale[scaleAxis]);
    } else if (name.EqualsExact("Scale")) {
        value = Variant::FromReal(r.spatialScale[0]);
    } else if (name.EqualsExact("Projection")) {
        if (space < Global || space > UV) {
            return false;
        }
        value = Variant::FromText(kSpaceNames[space]);
    } else if (name.EqualsExact("UV Channel")) {
        value = Variant::FromInteger(r.uvChannel);
    } else if (name.EqualsExact("Projection Index")) {
        value = Variant::FromInteger(r.projectionIndex);
    } else {
        return false;
    }
    return true;
}

bool TextureCoordinates::Set(TextureProjection& record, int32_t& space, const String& name, const Variant& value)
{
    TextureProjection& r = record;
    if (const int32_t axis = AxisOf(name, "Offset "); axis >= 0) {
        r.offset[axis] = RealOf(value);
        UpdateTransformFlag(r);
    } else if (const int32_t scaleAxis = AxisOf(name, "Scale "); scaleAxis >= 0) {
        r.spatialScale[scaleAxis] = r.uvScale[scaleAxis] = RealOf(value);
        UpdateTransformFlag(r);
    } else if (name.EqualsExact("Scale")) {
        const float scale = RealOf(value);
        for (int i = 0; i < 3; ++i) {
            r.spatialScale[i] = r.uvScale[i] = scale;
        }
        UpdateTransformFlag(r);
    } else if (name.EqualsExact("Projection")) {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        for (int32_t i = Global; i <= UV; ++i) {
            if (value.GetString().EqualsExact(kSpaceNames[i])) {
                space = i;
                return true;
            }
        }
        return false;
    } else if (name.EqualsExact("Local")) {
        bool local = false;
        value.GetBoolean(local);
        space = local ? Local : Global;
    } else if (name.EqualsExact("UV Channel")) {
        if (value.GetKind() == VariantKind::Integer) {
            r.uvChannel = uint16_t(value.IntegerValue());
        } else if (value.GetKind() == VariantKind::String) {
            const int32_t channel = ParseUVChannelName(value.GetString());
            if (channel < 0) {
                return false;
            }
            r.uvChannel = uint16_t(channel);
        } else {
            return false;
        }
    } else if (name.EqualsExact("Projection Index")) {
        int32_t index = 0;
        r.projectionIndex = value.GetInteger(index) ? index : 0;
    } else {
        return false;
    }
    return true;
}

void TextureCoordinates::UpdateTransformFlag(TextureProjection& r)
{
    bool identity = r.rotation == 0.0f;
    for (int i = 0; i < 3; ++i) {
        identity = identity && r.offset[i] == 0.0f && r.spatialScale[i] == 1.0f && r.uvScale[i] == 1.0f;
    }
    r.codeWord = uint16_t(identity ? (r.codeWord & ~TextureProjection::kChangedBit) : (r.codeWord | TextureProjection::kChangedBit));
}

void TextureCoordinates::ApplyTransform(const TextureProjection& record, float point[3])
{
    if (!record.IsChanged()) {
        return;
    }
    const float* scale = (record.GetProjectionCode() & 0xFF) == 1 ? record.uvScale : record.spatialScale;
    const float* offset = record.offset;
    for (int i = 0; i < 3; ++i) {
        point[i] = point[i] * scale[i] + offset[i];
    }
}

}  // namespace mireo
