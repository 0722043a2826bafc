// The named parameters of the Global Settings: the listed names and their
// order (the order the scene files store them in), reading and writing with
// their conversions, names kept from older files, help texts, options,
// ranges and the property-editor groups.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "scene/GlobalSettings.h"
#include "scene/LocationTable.h"
#include "shading/BitmapParameters.h"

namespace mireo {

namespace {

constexpr const char* kListedNames[] = {
    "Background Color",
    "Illumination",
    "Sky Type",
    "IBL Type",
    "Sky Frame",
    "Sun Direction",
    "Turbidity",
    "Ozone",
    "Water Vapor",
    "Turbidity Coefficient",
    "Wavelength Exponent",
    "Linear Workflow",
    "Index of Refraction",
    "./Location/Location",
    "./Location/Latitude",
    "./Location/Longitude",
    "./Location/Timezone",
    "./Location/Date",
    "./Location/Time",
    "./Sun/Polar Angle (deg)",
    "./Sun/Azimuth (deg)",
    "Light Buffer Index",
    "Albedo",
};

constexpr const char* kIlluminationNames[] = {"None", "Dome", "Image Based Lighting", "Physical Sky"};
constexpr const char* kSkyTypeNames[] = {"Sun+Sky", "Sky Only", "Sun Only"};
constexpr const char* kIblTypeNames[] = {"Sun+IBL", "IBL Only", "Sun Only"};
constexpr const char* kWrappingNames[] = {"Center", "Tile", "Fit", "Angular Probe", "Hemispherical", "Spherical"};

// The maps in the order they are listed, with their path prefixes.
struct MapPath {
    GlobalSettings::ImageMap map;
    const char* prefix;
};
constexpr MapPath kMapPaths[] = {
    {GlobalSettings::Illumination, "./Illumination Mapping/"},
    {GlobalSettings::Background, "./Background Mapping/"},
    {GlobalSettings::Reflection, "./Reflection Mapping/"},
    {GlobalSettings::Refraction, "./Refraction Mapping/"},
};

constexpr const char* kBackgroundImagePrefix = "./Background Image/";
constexpr const char* kMediumPrefix = "./Medium/";

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Older "Background Type" texts: the illumination mode and the map whose
// wrapping they set (ImageMapCount for none).
struct BackgroundType {
    const char* text;
    uint32_t illumination;
    GlobalSettings::ImageMap map;
    uint32_t wrapping;
};
constexpr BackgroundType kBackgroundTypes[] = {
    {"Background Color", GlobalSettings::IlluminationNone, GlobalSettings::ImageMapCount, 0},
    {"Background Centered Image", GlobalSettings::IlluminationNone, GlobalSettings::Background, WrapCenter},
    {"Background Tiled Image", GlobalSettings::IlluminationNone, GlobalSettings::Background, WrapTile},
    {"Background Fit Image", GlobalSettings::IlluminationNone, GlobalSettings::Background, WrapFit},
    {"Sky Color", GlobalSettings::IlluminationDome, GlobalSettings::ImageMapCount, 0},
    {"Sky Probe", GlobalSettings::IlluminationImageBased, GlobalSettings::Illumination, WrapAngularProbe},
    {"Hemispherical Sky", GlobalSettings::IlluminationImageBased, GlobalSettings::Illumination, WrapHemispherical},
    {"Sky Sphere", GlobalSettings::IlluminationImageBased, GlobalSettings::Illumination, WrapHemispherical},
    {"Spherical Sky", GlobalSettings::IlluminationImageBased, GlobalSettings::Illumination, WrapSpherical},
    {"Physical Sky", GlobalSettings::IlluminationPhysicalSky, GlobalSettings::ImageMapCount, 0},
};

// Property-editor groups of the settings themselves; flag 65 marks the
// entries the editor shows as dependent values.
struct UiItem {
    const char* name;
    uint32_t flags;
};
struct UiGroup {
    const char* name;
    const UiItem* items;
    uint32_t size;
};
constexpr UiItem kPhysicalSkyItems[] = {{"Sky Type", 1},    {"Turbidity", 1},   {"Ozone", 1},
                                        {"Water Vapor", 1}, {"Turbidity Coefficient", 1},
                                        {"Wavelength Exponent", 1}, {"Albedo", 65}};
constexpr UiItem kLocationItems[] = {{"./Location/Location", 1}, {"./Location/Latitude", 65},
                                     {"./Location/Longitude", 65}, {"./Location/Timezone", 65},
                                     {"./Location/Date", 1},     {"./Location/Time", 1}};
constexpr UiItem kIblItems[] = {{"IBL Type", 1},
                                {"./Illumination Mapping/Filename", 1},
                                {"./Illumination Mapping/Wrapping", 1},
                                {"./Illumination Mapping/Rotation", 1},
                                {"./Illumination Mapping/Intensity", 1}};
constexpr UiItem kBackgroundItems[] = {{"./Background Mapping/Enable", 1},   {"./Background Mapping/Filename", 1},
                                       {"./Background Mapping/Wrapping", 1}, {"./Background Mapping/Rotation", 1},
                                       {"./Background Mapping/Intensity", 1}};
constexpr UiItem kReflectionItems[] = {{"./Reflection Mapping/Enable", 1},   {"./Reflection Mapping/Filename", 1},
                                       {"./Reflection Mapping/Wrapping", 1}, {"./Reflection Mapping/Rotation", 1},
                                       {"./Reflection Mapping/Intensity", 1}};
constexpr UiItem kRefractionItems[] = {{"./Refraction Mapping/Enable", 1},   {"./Refraction Mapping/Filename", 1},
                                       {"./Refraction Mapping/Wrapping", 1}, {"./Refraction Mapping/Rotation", 1},
                                       {"./Refraction Mapping/Intensity", 1}};
constexpr UiItem kSunItems[] = {{"./Sun/Polar Angle (deg)", 65}, {"./Sun/Azimuth (deg)", 65}};

template <uint32_t N>
constexpr UiGroup Group(const char* name, const UiItem (&items)[N])
{
    return UiGroup{name, items, N};
}
constexpr UiGroup kUiGroups[] = {
    Group("Physical Sky", kPhysicalSkyItems),         Group("Location/Time", kLocationItems),
    Group("Image Based Lighting", kIblItems),         Group("Background Mapping", kBackgroundItems),
    Group("Reflection Mapping", kReflectionItems),    Group("Refraction Mapping", kRefractionItems),
    Group("Sun Position", kSunItems),
};
constexpr uint32_t kOwnGroupCount = sizeof kUiGroups / sizeof kUiGroups[0];

template <uint32_t N>
int32_t IndexOfName(const char* const (&names)[N], const String& text)
{
    for (uint32_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return int32_t(i);
        }
    }
    return -1;
}

// The value's text: a String as it stands, other kinds as editors show them.
String TextOf(const Variant& value)
{
    if (value.GetKind() == VariantKind::String) {
        return value.GetString();
    }
    String text;
    value.ToString(text, true);
    return text;
}

// A number as the object model reads one; 0 when it cannot be read.
float ReadReal(const Variant& value)
{
    float out = 0.0f;
    return value.GetReal(out) ? out : 0.0f;
}

// The rest of the name after one of the map prefixes, and that map.
bool SplitMapName(const String& name, GlobalSettings::ImageMap& map, String& rest)
{
    for (const MapPath& path : kMapPaths) {
        if (name.StartsWith(path.prefix)) {
            map = path.map;
            rest = String(name.GetText() + std::strlen(path.prefix));
            return true;
        }
    }
    return false;
}

String FormatTimeZone(int32_t zone)
{
    char text[24];
    const int64_t magnitude = zone < 0 ? -int64_t(zone) : int64_t(zone);
    std::snprintf(text, sizeof text, "GT%c%02lld", zone < 0 ? '-' : '+', static_cast<long long>(magnitude));
    return String(text);
}

// The medium's editor entry name under the child path of the medium.
String MediumItemName(const ObjectRef& medium, const String& entry)
{
    String name(kMediumPrefix);
    name.AppendString(medium->GetName());
    name.AppendText("/");
    name.AppendString(entry);
    return name;
}

}  // namespace

StringArray GlobalSettings::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kListedNames) {
        names.Append(String(name));
    }
    for (const MapPath& path : kMapPaths) {
        StringArray bitmapNames;
        BitmapParameters::AppendNames(maps[path.map], bitmapNames);
        for (const String& bitmapName : bitmapNames) {
            names.Append(path.prefix + bitmapName);
        }
        for (const char* own : {"Wrapping", "Intensity", "Rotation", "Enable"}) {
            if (path.map == Illumination && std::strcmp(own, "Enable") == 0) {
                continue;
            }
            names.Append(String::ConcatText(String(path.prefix), own));
        }
    }
    return names;
}

bool GlobalSettings::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    ImageMap map = Illumination;
    String rest;
    if (SplitMapName(name, map, rest)) {
        if (rest == "Wrapping") {
            if (wrapping[map] > WrapSpherical) {
                return false;
            }
            value = Variant::FromText(kWrappingNames[wrapping[map]]);
            return true;
        }
        if (rest == "Intensity") {
            value = Variant::FromReal(intensity[map]);
            return true;
        }
        if (rest == "Rotation") {
            value = Variant::FromReal(rotation[map]);
            return true;
        }
        if (rest == "Enable" && map != Illumination) {
            value = Variant::FromBoolean(mapEnabled[map]);
            return true;
        }
        if (rest == "Enable") {
            return false;
        }
        return BitmapParameters::Get(maps[map], rest, value, stack);
    }
    if (name == "Background Color") {
        value = Variant::FromRgb(backgroundColor[0], backgroundColor[1], backgroundColor[2]);
        return true;
    }
    if (name == "Illumination") {
        if (illumination > IlluminationPhysicalSky) {
            return false;
        }
        value = Variant::FromText(kIlluminationNames[illumination]);
        return true;
    }
    if (name == "Sky Type" || name == "IBL Type") {
        const uint32_t code = name == "Sky Type" ? skyType : iblType;
        if (code > 2) {
            return false;
        }
        value = Variant::FromText(name == "Sky Type" ? kSkyTypeNames[code] : kIblTypeNames[code]);
        return true;
    }
    if (name == "Sky Frame") {
        value = Variant::FromTransform(frame);
        return true;
    }
    if (name == "Sun Direction") {
        float direction[3];
        physicalSky.GetSunDirection(direction);
        char text[96];
        std::snprintf(text, sizeof text, "%g %g %g", double(direction[0]), double(direction[1]),
                      double(direction[2]));
        value = Variant::FromText(text);
        return true;
    }
    const float* real = nullptr;
    if (name == "Turbidity") real = &physicalSky.turbidity;
    else if (name == "Ozone") real = &physicalSky.ozone;
    else if (name == "Water Vapor") real = &physicalSky.waterVapor;
    else if (name == "Turbidity Coefficient") real = &physicalSky.turbidityCoefficient;
    else if (name == "Wavelength Exponent") real = &physicalSky.wavelengthExponent;
    else if (name == "Albedo") real = &physicalSky.albedo;
    else if (name == "Index of Refraction") real = &indexOfRefraction;
    else if (name == "./Location/Latitude") real = &latitude;
    else if (name == "./Location/Longitude") real = &longitude;
    else if (name == "Sky Intensity" || name == "Intensity") real = &intensity[Illumination];
    if (real != nullptr) {
        value = Variant::FromReal(*real);
        return true;
    }
    if (name == "Linear Workflow") {
        value = Variant::FromBoolean(linearWorkflow);
        return true;
    }
    if (name == "./Location/Location") {
        value = Variant::FromString(location);
        return true;
    }
    if (name == "./Location/Timezone") {
        value = Variant::FromString(FormatTimeZone(timeZone));
        return true;
    }
    if (name == "./Location/Timezone (GT)") {
        value = Variant::FromInteger(timeZone);
        return true;
    }
    if (name == "./Location/Date") {
        char text[48];
        std::snprintf(text, sizeof text, "%u/%u/%u", date[2], date[1], date[0]);
        value = Variant::FromText(text);
        return true;
    }
    if (name == "./Location/Time") {
        value = Variant::FromString(FormatTime());
        return true;
    }
    if (name == "./Sun/Polar Angle (deg)") {
        value = Variant::FromReal(physicalSky.sunPolarAngle * kDegreesPerRadian);
        return true;
    }
    if (name == "./Sun/Azimuth (deg)") {
        value = Variant::FromReal(physicalSky.sunAzimuth * kDegreesPerRadian);
        return true;
    }
    if (name == "Light Buffer Index") {
        value = Variant::FromInteger(lightBufferIndex);
        return true;
    }
    if (name == "Filename") {
        // Every map answers in turn into the same value: the last one that
        // answers is what is left.
        bool any = false;
        for (const MapPath& path : kMapPaths) {
            any = BitmapParameters::Get(maps[path.map], String("Filename"), value, stack) || any;
        }
        return any;
    }
    return false;
}

bool GlobalSettings::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    ImageMap map = Illumination;
    String rest;
    if (SplitMapName(name, map, rest)) {
        if (rest == "Wrapping") {
            const int32_t code = IndexOfName(kWrappingNames, TextOf(value));
            if (code < 0) {
                return false;
            }
            wrapping[map] = uint32_t(code);
            return true;
        }
        if (rest == "Intensity") {
            intensity[map] = ReadReal(value);
            return true;
        }
        if (rest == "Rotation") {
            rotation[map] = ReadReal(value);
            return true;
        }
        if (rest == "Enable") {
            if (map == Illumination) {
                return false;
            }
            bool on = false;
            value.GetBoolean(on);
            mapEnabled[map] = on;
            return true;
        }
        return SetMapParameter(map, rest, value, stack);
    }
    if (name == "Background Color") {
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        if (value.GetKind() == VariantKind::Rgb) {
            const RgbColor color = value.GetRgb();
            rgb[0] = color.red, rgb[1] = color.green, rgb[2] = color.blue;
        } else if (value.GetKind() != VariantKind::String ||
                   std::sscanf(value.GetString().GetText(), "%f %f %f", &rgb[0], &rgb[1], &rgb[2]) != 3) {
            return false;
        }
        SetBackgroundColor(rgb);
        return true;
    }
    if (name == "Illumination") {
        const int32_t code = value.GetKind() == VariantKind::String ? IndexOfName(kIlluminationNames, value.GetString())
                                                                    : -1;
        if (code < 0) {
            return false;
        }
        illumination = uint32_t(code);
        return true;
    }
    if (name == "Sky Type" || name == "IBL Type") {
        const String text = TextOf(value);
        const int32_t code = name == "Sky Type" ? IndexOfName(kSkyTypeNames, text) : IndexOfName(kIblTypeNames, text);
        if (code < 0) {
            return false;
        }
        (name == "Sky Type" ? skyType : iblType) = uint32_t(code);
        return true;
    }
    if (name == "Sky Frame") {
        // A frame, or twelve numbers by rows; it must keep a z axis once made
        // orthonormal, else the sky stays as it was.
        if (value.GetKind() == VariantKind::String) {
            float numbers[12];
            if (std::sscanf(value.GetString().GetText(), "%f %f %f %f %f %f %f %f %f %f %f %f", &numbers[0],
                            &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5], &numbers[6],
                            &numbers[7], &numbers[8], &numbers[9], &numbers[10], &numbers[11]) != 12) {
                return false;
            }
        } else if (value.GetKind() != VariantKind::Transform) {
            return false;
        }
        Frame candidate = value.GetTransform();
        candidate.Orthonormalize(2);
        for (const float* axis : {candidate.axisX, candidate.axisY, candidate.axisZ, candidate.origin}) {
            for (int k = 0; k < 3; ++k) {
                if (!std::isfinite(axis[k])) {
                    return false;
                }
            }
        }
        const float* z = candidate.axisZ;
        if (candidate.mode != FrameMode::Identity && !(z[0] * z[0] + z[1] * z[1] + z[2] * z[2] > 0.0f)) {
            return false;
        }
        frame = candidate;
        return true;
    }
    if (name == "Sun Direction") {
        // Three finite numbers of a direction that has a length; anything
        // else leaves the sun where it is.
        float direction[3];
        if (std::sscanf(TextOf(value).GetText(), "%f %f %f", &direction[0], &direction[1], &direction[2]) != 3) {
            return false;
        }
        const float length =
            std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        if (!std::isfinite(length) || !(length > 0.0f)) {
            return false;
        }
        physicalSky.SetSunDirection(direction);
        return true;
    }
    float* skyReal = nullptr;
    if (name == "Turbidity") skyReal = &physicalSky.turbidity;
    else if (name == "Ozone") skyReal = &physicalSky.ozone;
    else if (name == "Water Vapor") skyReal = &physicalSky.waterVapor;
    else if (name == "Turbidity Coefficient") skyReal = &physicalSky.turbidityCoefficient;
    else if (name == "Wavelength Exponent") skyReal = &physicalSky.wavelengthExponent;
    if (skyReal != nullptr) {
        *skyReal = ReadReal(value);
        physicalSky.Update();
        return true;
    }
    if (name == "Albedo") {
        const float read = ReadReal(value);
        physicalSky.albedo = !(read > 0.0f) ? 0.0f : (read > 1.0f ? 1.0f : read);
        physicalSky.Update();
        return true;
    }
    if (name == "./Sun/Polar Angle (deg)" || name == "./Sun/Azimuth (deg)") {
        (name == "./Sun/Polar Angle (deg)" ? physicalSky.sunPolarAngle : physicalSky.sunAzimuth) =
            ReadReal(value) * kRadiansPerDegree;
        physicalSky.Update();
        return true;
    }
    float* real = nullptr;
    if (name == "Index of Refraction") real = &indexOfRefraction;
    else if (name == "./Location/Latitude") real = &latitude;
    else if (name == "./Location/Longitude") real = &longitude;
    else if (name == "Sky Intensity" || name == "Intensity") real = &intensity[Illumination];
    if (real != nullptr) {
        *real = ReadReal(value);
        return true;
    }
    if (name == "Linear Workflow") {
        bool on = false;
        value.GetBoolean(on);
        linearWorkflow = on;
        return true;
    }
    if (name == "Light Buffer Index") {
        int32_t index = 0;
        value.GetInteger(index);
        lightBufferIndex = uint16_t(index);
        return true;
    }
    if (name == "./Location/Location") {
        location = TextOf(value);
        if (!location.IsEmpty()) {
            const LocationTable& table = LocationTable::EnsureGlobalLoaded();
            const int32_t index = table.FindByName(location);
            if (index >= 0) {
                latitude = table[uint32_t(index)].latitude;
                longitude = table[uint32_t(index)].longitude;
                timeZone = table[uint32_t(index)].timeZone;
            }
        }
        return true;
    }
    if (name == "./Location/Timezone") {
        // Whole hours; a number is taken as it stands, a text as "GT+03".
        if (value.GetKind() == VariantKind::Integer || value.GetKind() == VariantKind::Real) {
            int32_t zone = 0;
            value.GetInteger(zone);
            timeZone = zone;
            return true;
        }
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        const String& text = value.GetString();
        int zone = 0;
        if (text.Length() < 3 || std::sscanf(text.GetText() + 2, "%d", &zone) != 1) {
            return false;
        }
        timeZone = zone;
        return true;
    }
    if (name == "./Location/Date") {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        unsigned fields[3] = {date[2], date[1], date[0]};
        std::sscanf(value.GetString().GetText(), "%u/%u/%u", &fields[0], &fields[1], &fields[2]);
        date[2] = fields[0] == 0 ? 1u : fields[0];
        date[1] = fields[1] == 0 ? 1u : fields[1];
        date[0] = fields[2];
        return true;
    }
    if (name == "./Location/Time") {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        unsigned fields[3] = {timeOfDay[0], timeOfDay[1], timeOfDay[2]};
        std::sscanf(value.GetString().GetText(), "%u:%u:%u", &fields[0], &fields[1], &fields[2]);
        for (int i = 0; i < 3; ++i) {
            timeOfDay[i] = fields[i];
        }
        return true;
    }
    if (name == "Background Type") {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        for (const BackgroundType& type : kBackgroundTypes) {
            if (value.GetString() == type.text) {
                illumination = type.illumination;
                if (type.map != ImageMapCount) {
                    wrapping[type.map] = type.wrapping;
                }
                return true;
            }
        }
        return false;
    }
    if (name == "Wrapping") {
        // The older common wrapping: the background map takes it, the
        // illumination map takes it as a direction mapping.
        const int32_t code = IndexOfName(kWrappingNames, TextOf(value));
        if (code >= 0) {
            wrapping[Background] = uint32_t(code);
            wrapping[Illumination] = uint32_t(code);
        }
        if (wrapping[Illumination] < WrapAngularProbe) {
            wrapping[Illumination] = WrapSpherical;
        }
        return true;
    }
    if (name.StartsWith(kBackgroundImagePrefix)) {
        const String bitmapName(name.GetText() + std::strlen(kBackgroundImagePrefix));
        SetMapParameter(Illumination, bitmapName, value, stack);
        SetMapParameter(Background, bitmapName, value, stack);
        return true;
    }
    return false;
}

bool GlobalSettings::SetMapParameter(ImageMap map, const String& name, const Variant& value, ObjectStack* stack)
{
    if (map >= ImageMapCount) {
        return false;
    }
    const String mipMapping("Mip Mapping");
    Variant previous;
    const bool switched = stack != nullptr && stack->GetParameterAt(mipMapping, previous, nullptr);
    if (switched) {
        // A value read by reference would follow the switch: keep a copy.
        previous.Detach();
        stack->SetParameterAt(mipMapping, Variant::FromBoolean(false), nullptr);
    }
    const bool done = BitmapParameters::Set(maps[map], name, value, stack);
    if (switched) {
        stack->SetParameterAt(mipMapping, previous, nullptr);
    }
    return done;
}

String GlobalSettings::GetParameterHelp(const String& name, ObjectStack*)
{
    if (name == "Background Color") {
        return String("The background light color is used when no intersection with the environment is found. "
                      "Note that this color may be used by both the ray tracer and irradiance estimators depending "
                      "on the \"Background Type\".");
    }
    if (name == "Background Image") {
        return String("The image used as an extra background layer in the composition of the image. Note that this "
                      "this image may be used by both the ray tracer and irradiance estimators depending on the "
                      "\"Background Type\".");
    }
    if (name == "Sky Intensity") {
        return String("The intensity of the sky applied to both color and image. This can be used to increase the "
                      "lighting coming from the sky.");
    }
    if (name == "Sky Frame") {
        return String("The frame (i.e. transformation) of the sky. This is used primarily to show in which direction "
                      "(for example z-axis by default) the sky is, and which is the ground plane (for example, x-y "
                      "plane by default)");
    }
    if (name == "Sun Direction") {
        return String("The sun direction given in the local frame. This is a 3-component vector representing the "
                      "direction of the incoming sunlight (used in physical sky calculations).");
    }
    if (name == "Turbidity") {
        return String("The sky turbidity factor used in physical sky calculations.");
    }
    if (name == "Index of Refraction") {
        return String("The index of refraction for the global medium.");
    }
    return String();
}

StringArray GlobalSettings::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    const auto append = [&options](std::initializer_list<const char*> texts) {
        for (const char* text : texts) {
            options.Append(String(text));
        }
    };
    if (name == "Illumination") {
        append({"None", "Dome", "Image Based Lighting", "Physical Sky"});
    } else if (name == "Sky Type") {
        append({"Sun+Sky", "Sky Only"});
    } else if (name == "IBL Type") {
        append({"Sun+IBL", "IBL Only"});
    } else if (name.EndsWith("Wrapping") && name.StartsWith("./Background")) {
        append({"Spherical", "Hemispherical", "Angular Probe", "Center", "Tile", "Fit"});
    } else if (name.EndsWith("Wrapping")) {
        append({"Spherical", "Hemispherical", "Angular Probe"});
    } else if (name == "./Location/Location") {
        options = LocationTable::EnsureGlobalLoaded().GetNames();
    } else if (name == "./Location/Timezone") {
        for (int32_t zone = -12; zone <= 12; ++zone) {
            options.Append(FormatTimeZone(zone));
        }
    }
    return options;
}

bool GlobalSettings::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                       ObjectStack*)
{
    // Guides for the editors; writes outside them are taken unchanged.
    if (name.EndsWith("Rotation")) {
        minimum = 0.0f, maximum = 360.0f, step = 1.0f;
        return true;
    }
    if (name.EndsWith("Polar Angle (deg)")) {
        minimum = 0.0f, maximum = 90.0f, step = 1.0f;
        return true;
    }
    if (name.EndsWith("Azimuth (deg)")) {
        minimum = -180.0f, maximum = 180.0f, step = 1.0f;
        return true;
    }
    return false;
}

uint32_t GlobalSettings::GetUiGroupCount() const
{
    return kOwnGroupCount + (medium ? medium->GetUiGroupCount() : 0u);
}

String GlobalSettings::GetUiGroupName(uint32_t group) const
{
    if (group < kOwnGroupCount) {
        return String(kUiGroups[group].name);
    }
    return medium ? medium->GetUiGroupName(group - kOwnGroupCount) : String();
}

uint32_t GlobalSettings::GetUiGroupSize(uint32_t group) const
{
    if (group < kOwnGroupCount) {
        return kUiGroups[group].size;
    }
    return medium ? medium->GetUiGroupSize(group - kOwnGroupCount) : 0u;
}

Object::UiItemFlags GlobalSettings::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group < kOwnGroupCount) {
        if (entry >= kUiGroups[group].size) {
            return UiItemFlags{};
        }
        return UiItemFlags{kUiGroups[group].items[entry].flags, 0};
    }
    return medium ? medium->GetUiItemFlags(group - kOwnGroupCount, entry) : UiItemFlags{};
}

String GlobalSettings::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group < kOwnGroupCount) {
        return entry < kUiGroups[group].size ? String(kUiGroups[group].items[entry].name) : String();
    }
    if (!medium || entry >= medium->GetUiGroupSize(group - kOwnGroupCount)) {
        return String();
    }
    return MediumItemName(medium, medium->GetUiItemName(group - kOwnGroupCount, entry));
}

}  // namespace mireo
