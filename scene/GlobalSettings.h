#pragma once
// The Global Settings of a scene (kind 28): the sky placement and the four
// image maps (illumination, reflection, refraction, background); their
// bitmaps' RGBE images are sampled with BitmapRGBE::Sample.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "scene/PhysicalSkyParameters.h"
#include "shading/BitmapEvaluator.h"

namespace mireo {

class GlobalSettings : public Object {
public:
    enum ImageMap : uint32_t { Illumination, Reflection, Refraction, Background, ImageMapCount };

    GlobalSettings() = default;

    ObjectKind GetKind() const override { return KindGlobalSettings; }

    // The same label, revision and settings; references shared.
    void Clone(ObjectRef& out) const override
    {
        auto* copy = new GlobalSettings(*this);
        copy->SetRevisionCounter(GetRevisionCounter());
        out.ResetNew(copy);
    }
    // The label, one more revision, then every member (references shared).
    GlobalSettings& CopyAssign(const GlobalSettings& source)
    {
        if (this != &source) {
            *this = source;
            RaiseRevision();
        }
        return *this;
    }

    // Makes the global medium appearance and medium when missing, gives the
    // appearance a render-time copy of the medium and a render-time material
    // whose BSDF weight is the index of refraction.
    void PrepareForRender();

    Frame frame = Frame::Identity;
    BitmapEvaluator maps[ImageMapCount];
    // "Index of Refraction" of the space around the scene.
    float indexOfRefraction = 1.0f;
    // Set while a visible sky portal exists; the engines then do not sample
    // the sky directly.
    uint8_t skyPortal = 0;
    // The global medium appearance and the global medium ("./Medium/").
    ObjectRef mediumAppearance;
    ObjectRef medium;
    // The sun's place on the sky ("Sun Direction", "./Sun/").
    PhysicalSkyParameters physicalSky;
    // "./Location/": degrees north and east, whole hours east of Greenwich,
    // the date (year, month, day) and the time of day (hour, minute, second).
    float latitude = 0.0f;
    float longitude = 0.0f;
    int32_t timeZone = 0;
    uint32_t date[3] = {2014, 1, 1};
    // Takes every sky setting of another (image references shared); the
    // label, the revision counter and the global medium stay.
    GlobalSettings& Assign(const GlobalSettings& source)
    {
        if (this != &source) {
            const String label = GetLabelConst();
            const uint32_t revision = GetRevisionCounter();
            const ObjectRef keptAppearance = mediumAppearance;
            const ObjectRef keptMedium = medium;
            *this = source;
            GetLabel() = label;
            SetRevisionCounter(revision);
            mediumAppearance = keptAppearance;
            medium = keptMedium;
        }
        return *this;
    }

    uint32_t timeOfDay[3] = {12, 0, 0};

    // The remaining settings, their defaults as Reset gives them (defined in
    // GlobalSettings.cpp).
    enum Illumination : uint32_t { IlluminationNone, IlluminationDome, IlluminationImageBased, IlluminationPhysicalSky };
    static constexpr uint32_t kDefaultWrapping = 5;

    // Every setting back to its default; the medium is released and the
    // medium appearance made when missing.
    void Reset();
    // "Background Color", keeping its linear form (each component ^ 2.2).
    void SetBackgroundColor(const float rgb[3]);
    // "./Location/Time" as "%02u:%02u:%02u".
    String FormatTime() const;

    uint32_t illumination = IlluminationNone;
    // "Sky Type": Sky Only, Sun Only, Sun+Sky; "IBL Type": IBL Only, Sun Only, Sun+IBL.
    uint32_t skyType = 0;
    uint32_t iblType = 1;
    // Per ImageMap: "Wrapping", "Intensity", "Rotation"; "Enable" for all
    // but illumination.
    uint32_t wrapping[ImageMapCount] = {kDefaultWrapping, kDefaultWrapping, kDefaultWrapping, kDefaultWrapping};
    bool mapEnabled[ImageMapCount] = {false, false, false, false};
    float intensity[ImageMapCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    float rotation[ImageMapCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    float backgroundColor[3] = {0.0f, 0.0f, 0.0f};
    float linearBackgroundColor[3] = {0.0f, 0.0f, 0.0f};
    bool linearWorkflow = true;
    // Set by the render preparation from the scene's lights.
    bool lightFlag = false;
    // "./Location/Location".
    String location;
    uint16_t lightBufferIndex = 0;
    uint16_t secondIndex = 0;
};

// The home view of a reference frame (the sky frame): turned from it by
// -90, -135 and -45 degrees and placed 10 units back along its viewing axis.
void MakeDefaultViewFrame(Frame& out, const Frame& reference);

// The Global Settings of a scene that has none.
inline GlobalSettings& SharedDefaultGlobalSettings()
{
    return SharedDefaultSlot<GlobalSettings, DefaultRank::SharedDefaultGlobalSettings>::Get();
}
template <>
struct SharedDefaultOf<GlobalSettings> {
    static GlobalSettings& Get() { return SharedDefaultGlobalSettings(); }
};

}  // namespace mireo
