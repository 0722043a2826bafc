#include "scene/GlobalSettings.h"

#include <cmath>
#include <cstdio>

#include "core/object/Appearance.h"
#include "core/object/MediumObject.h"

namespace mireo {

namespace {

constexpr const char* kMediumPath = "./Medium/";

// The name the medium slot goes by; an empty slot is named as the base
// medium that Message puts there first.
String MediumName(const ObjectRef& medium)
{
    return medium ? medium->GetName() : String("Medium");
}

}  // namespace

void GlobalSettings::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new GlobalSettings(*this);
    copy->SetRevisionCounter(GetRevisionCounter());
    copy->medium.Release();
    if (medium) {
        medium->Clone(copy->medium);
    }
    copy->mediumAppearance.Release();
    copy->mediumAppearance.InitNew(new Appearance());
    out.InitNew(copy);
}

String GlobalSettings::GetChildName(uint32_t index) const
{
    return index == 0 ? String::Concat(String(kMediumPath), MediumName(medium)) : String();
}

ObjectRef* GlobalSettings::SetChildByName(const String&, const ObjectRef& newReference, ObjectKind)
{
    if (!newReference || newReference->GetKind() != KindMedium) {
        return nullptr;
    }
    medium = newReference;
    return &medium;
}

StringArray GlobalSettings::GetMessageNames(ObjectStack* stack)
{
    const String name = MediumName(medium);
    const String prefix = String::Concat(String::Concat(String(kMediumPath), name), String("/"));
    StringArray out;
    StringArray classes;
    if (stack != nullptr && mediumClasses_.list != nullptr && mediumClasses_.list(stack, classes)) {
        for (const String& className : classes) {
            if (!(className == name)) {
                out.Append(String::Concat(String::Concat(prefix, String("Set ")), className));
            }
        }
    }
    out.Append(String::Concat(prefix, String("Reset")));
    return out;
}

bool GlobalSettings::Message(const String& text, ObjectStack* stack)
{
    if (!text.StartsWith(kMediumPath)) {
        return false;
    }
    const char* rest = text.GetText() + 9;
    const char* slash = rest;
    while (*slash != '\0' && *slash != '/') {
        ++slash;
    }
    if (*slash != '/') {
        return false;
    }
    const String name(rest, uint32_t(slash - rest));
    const String command(slash + 1);
    const bool set = command.StartsWith("Set ");
    if (!set && !(command == "Reset")) {
        return false;
    }
    if (set && (stack == nullptr || mediumClasses_.create == nullptr)) {
        return false;
    }
    if (!medium) {
        medium.InitNew(new MediumObject());
    }
    if (!(medium->GetName() == name)) {
        return false;
    }
    if (!set) {
        medium.Release();
        return true;
    }
    Object* created = mediumClasses_.create(stack, String(command.GetText() + 4));
    if (created == nullptr) {
        return false;
    }
    medium.Release();
    medium.InitNew(created);
    return true;
}

void GlobalSettings::Reset()
{
    physicalSky = PhysicalSkyParameters();
    illumination = IlluminationNone;
    skyType = 0;
    iblType = 1;
    for (uint32_t i = 0; i < ImageMapCount; ++i) {
        wrapping[i] = kDefaultWrapping;
        mapEnabled[i] = false;
        intensity[i] = 1.0f;
        rotation[i] = 0.0f;
        maps[i].lookupState.Release();
        maps[i].entry.Release();
    }
    const float black[3] = {0.0f, 0.0f, 0.0f};
    SetBackgroundColor(black);
    medium.Release();
    if (!mediumAppearance) {
        mediumAppearance.InitNew(new Appearance());
    } else if (mediumAppearance->GetKind() == KindAppearance) {
        static_cast<Appearance&>(*mediumAppearance) = Appearance();
    }
    frame = Frame::Identity;
    skyPortal = 0;
    for (uint32_t i = 0; i < ImageMapCount; ++i) {
        mapAlphaChannel[i] = false;
    }
    illuminationAverage[0] = illuminationAverage[1] = illuminationAverage[2] = 0.0f;
    indexOfRefraction = 1.0f;
    linearWorkflow = true;
    lightFlag = false;
    latitude = 0.0f;
    longitude = 0.0f;
    timeZone = 0;
    date[0] = 2014;
    date[1] = 1;
    date[2] = 1;
    timeOfDay[0] = 12;
    timeOfDay[1] = 0;
    timeOfDay[2] = 0;
    lightBufferIndex = 0;
    secondIndex = 0;
}

void GlobalSettings::SetBackgroundColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        backgroundColor[i] = rgb[i];
        linearBackgroundColor[i] = std::pow(rgb[i], 2.2f);
    }
}

String GlobalSettings::FormatTime() const
{
    char text[40];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", timeOfDay[0], timeOfDay[1], timeOfDay[2]);
    return String(text);
}

void MakeDefaultViewFrame(Frame& out, const Frame& reference)
{
    const Frame& r = reference.mode == FrameMode::Identity ? Frame::Identity : reference;
    const float a = -1.5707964f;
    const float b = -2.3561945f;
    const float c = -0.78539818f;
    float y1[3], z1[3], x2[3], z2[3], y3[3], z3[3];
    const float ca = std::cos(a), sa = std::sin(a);
    const float cb = std::cos(b), sb = std::sin(b);
    const float cc = std::cos(c), sc = std::sin(c);
    for (int i = 0; i < 3; ++i) {
        y1[i] = ca * r.axisY[i] + sa * r.axisZ[i];
        z1[i] = -sa * r.axisY[i] + ca * r.axisZ[i];
    }
    for (int i = 0; i < 3; ++i) {
        x2[i] = cb * r.axisX[i] - sb * z1[i];
        z2[i] = sb * r.axisX[i] + cb * z1[i];
    }
    for (int i = 0; i < 3; ++i) {
        y3[i] = cc * y1[i] + sc * z2[i];
        z3[i] = -sc * y1[i] + cc * z2[i];
    }
    const FrameMode mode = reference.mode == FrameMode::Identity ? FrameMode::Orthonormal : reference.mode;
    for (int i = 0; i < 3; ++i) {
        out.axisX[i] = x2[i];
        out.axisY[i] = y3[i];
        out.axisZ[i] = z3[i];
        out.origin[i] = r.origin[i] - 10.0f * z3[i];
    }
    out.mode = mode;
}

}  // namespace mireo
