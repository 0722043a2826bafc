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

struct Spectrum;

// Placements of an environment image: screen placements (background only)
// and direction mappings.
enum MapWrapping : uint32_t {
    WrapCenter = 0,
    WrapTile = 1,
    WrapFit = 2,
    WrapAngularProbe = 3,
    WrapHemispherical = 4,
    WrapSpherical = 5,
};

// The medium classes of the module registry that a context reaches; the
// layer that owns the registry installs them at start-up.
struct GlobalSettingsMediumClasses {
    // False without a registry.
    bool (*list)(ObjectStack* stack, StringArray& out) = nullptr;
    // A new medium of the class, or null.
    Object* (*create)(ObjectStack* stack, const String& className) = nullptr;
};

class GlobalSettings : public Object {
public:
    enum ImageMap : uint32_t { Illumination, Reflection, Refraction, Background, ImageMapCount };
    // Every environment-image texel that becomes radiance is scaled by this
    // (the dome colour is not).
    static constexpr float kImageMapScale = 20.546999f;
    // Scattering-event bits of the vertex a ray leaves: reflections, transmissions.
    static constexpr uint32_t kReflectionEventMask = 0x2A;
    static constexpr uint32_t kTransmissionEventMask = 0x54;

    GlobalSettings() = default;

    ObjectKind GetKind() const override { return KindGlobalSettings; }

    // The settings with the map images shared, the medium cloned and a new
    // medium appearance.
    void Clone(ObjectRef& out) const override;
    // The global medium is the one child ("./Medium/<name>").
    uint32_t GetChildCount() const override { return 1; }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override { return index == 0 ? &medium : nullptr; }
    ObjectRef* GetChildSlot(uint32_t index) override { return index == 0 ? &medium : nullptr; }
    String GetChildName(uint32_t index) const override;
    // Takes a medium (kind 20) whatever the name; refuses anything else.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    // "./Medium/<name>/Set <class>" for every other medium class the context's
    // registry lists, then "./Medium/<name>/Reset".
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    // Named parameters, their options, ranges and help texts, and the
    // property-editor groups (GlobalSettingsParameters.cpp). The scene files
    // store the listed names in order and set them back in that order.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;
    // Writes a bitmap parameter of a map with the context's "Mip Mapping"
    // switched off for the time of the write, so that environment images
    // load without mip-map levels; answers what the bitmap write answers.
    bool SetMapParameter(ImageMap map, const String& name, const Variant& value, ObjectStack* stack);

    using MediumClasses = GlobalSettingsMediumClasses;
    static void InstallMediumClasses(const MediumClasses& classes) { mediumClasses_ = classes; }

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
    // whose BSDF weight is the index of refraction; refreshes the physical
    // sky and the illumination map's average colour.
    void PrepareForRender();

    // Evaluation for rays that leave the scene (world directions of unit
    // length). Only reads the settings: render threads call these at once.
    // The radiance the environment sends back along a direction.
    void EvaluateIllumination(const float direction[3], Spectrum& out) const;
    // The same for a ray that left a scattering event with these flags; an
    // enabled reflection or refraction map replaces the illumination, blended
    // by the weight of the illumination (0 to 1).
    void EvaluateForRay(const float direction[3], uint32_t flags, float blend, Spectrum& out) const;
    // One environment-image lookup: Spherical, Hemispherical or Angular
    // Probe placement turned by rotation degrees about the sky's z axis,
    // scaled by intensity x kImageMapScale; black for other wrappings.
    void LookupImageMap(const float direction[3], uint32_t wrapping, float rotation, ImageMap map, float intensity,
                        Spectrum& out) const;
    // The background RGB at image position (x, y) of a width x height
    // image: "Center", "Tile" or "Fit" placement of the background map, else
    // the background colour; scaled by the background intensity x kImageMapScale.
    void EvaluateBackground(float out[3], float x, float y, uint32_t width, uint32_t height) const;
    // The unscaled texel of a map along a world direction; false (black)
    // for a wrapping without a direction lookup.
    bool MapTexel(const float direction[3], uint32_t wrapping, float rotation, ImageMap map, float out[3]) const;
    // One colour that stands for the whole environment.
    void GetEnvironmentColor(float out[3]) const;

    // Light of the environment as the light sampling sees it (the tests in
    // GlobalSettingsLighting.cpp, the lookups in GlobalSettingsEvaluation.cpp).
    // The average colour of a map's image, black without one.
    void GetMapAverage(ImageMap map, float out[3]) const;
    // Image-based illumination with light, or (with rayMaps) an enabled
    // reflection or refraction map with light; dome and physical sky do
    // not count.
    bool EnvironmentEmitsLight(bool rayMaps) const;
    // Any light at all: a lit dome, the physical sky, or a lit map.
    bool GivesAnyLight() const;
    // Whether the sky lights the scene and whether the background map gives
    // light (the tracing contexts' flags).
    bool SkyLighting() const;
    bool BackgroundGivesLight() const;
    // The sky's RGB at equal-area table coordinates (phi = 2 pi u,
    // z = 2 v - 1 in the sky frame); maps unscaled, see GetSkyPowerScale.
    void EvaluateSkyAt(float out[3], float u, float v) const;
    // The factor that turns EvaluateSkyAt values into radiance.
    float GetSkyPowerScale() const;
    // The frame of the sky table (the sky frame).
    void GetSkyFrame(Frame& out) const { out = frame; }
    // The sky gives no light while this is set.
    uint8_t skyLightSuppressed = 0;
    // Recomputes illuminationAverage from the illumination map's store.
    void ComputeIlluminationAverage();
    // The background colour in the form the workflow asks for.
    const float* WorkflowBackgroundColor() const { return linearWorkflow ? linearBackgroundColor : backgroundColor; }
    // Colour of the map's image at (u, v) by its store: RGBE, float RGB,
    // single channel, 8-bit RGB; bilinear; black without an image.
    void SampleMap(ImageMap map, float out[3], float u, float v, bool repeatU, bool repeatV) const;

    // Environment sampling for the light set. A sample point (a, b) in
    // [0, 1]^2 stands for the direction (cos 2 pi a s, sin 2 pi a s, 2b - 1),
    // s = sqrt(1 - z^2), of the illumination frame: equal areas of the
    // square are equal solid angles.
    // The sky frame, turned about its z axis by the illumination map's
    // rotation in image mode so that sample azimuths line up with the image.
    void GetIlluminationFrame(Frame& out) const;
    // Rows of the illumination map's store in image mode, else 0.
    uint32_t GetIlluminationMapHeight() const;
    // The most columns among the maps that light the scene: the
    // illumination map in image mode and the enabled reflection and
    // refraction maps; 0 when none counts.
    uint32_t GetMaxMapWidth() const;
    // The illumination's RGB at a sample point (dome colour without the sky
    // intensity, map texel times the sky intensity, or the daylight RGB).
    void EvaluateIlluminationRgbAt(float out[3], float a, float b) const;
    // A map's texel at a sample point of its own frame, without rotation,
    // intensity or scale; black for placements other than Spherical,
    // Hemispherical and Angular Probe.
    void LookupImageMapRgbAt(float out[3], float a, float b, uint32_t mapWrapping, ImageMap map) const;
    // What turns sums of EvaluateIlluminationRgbAt into radiance:
    // sky intensity x kImageMapScale in image mode, else 1.
    float GetIlluminationPowerScale() const;
    // Rows and columns of the store the map is read from; 0 without one.
    void GetMapSize(ImageMap map, uint32_t& rows, uint32_t& columns) const;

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
    // Takes every sky setting of another: sky record, sky frame, modes,
    // maps (images shared), intensities, rotations, background colour and
    // location. The label, the revision counter, the global medium and its
    // appearance, "Index of Refraction", "Linear Workflow", the light buffer
    // index and the sky-portal flag stay.
    GlobalSettings& Assign(const GlobalSettings& source)
    {
        if (this != &source) {
            const String label = GetLabelConst();
            const uint32_t revision = GetRevisionCounter();
            const ObjectRef keptAppearance = mediumAppearance;
            const ObjectRef keptMedium = medium;
            const float keptIndex = indexOfRefraction;
            const bool keptWorkflow = linearWorkflow;
            const uint16_t keptBuffer = lightBufferIndex;
            const uint8_t keptPortal = skyPortal;
            *this = source;
            GetLabel() = label;
            SetRevisionCounter(revision);
            mediumAppearance = keptAppearance;
            medium = keptMedium;
            indexOfRefraction = keptIndex;
            linearWorkflow = keptWorkflow;
            lightBufferIndex = keptBuffer;
            skyPortal = keptPortal;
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
    // "Sky Type": 0 Sun+Sky, 1 Sky Only, 2 Sun Only; "IBL Type": 0 Sun+IBL,
    // 1 IBL Only, 2 Sun Only.
    uint32_t skyType = 0;
    uint32_t iblType = 1;
    // Per ImageMap: "Wrapping", "Intensity", "Rotation"; "Enable" for all
    // but illumination.
    uint32_t wrapping[ImageMapCount] = {kDefaultWrapping, kDefaultWrapping, kDefaultWrapping, kDefaultWrapping};
    bool mapEnabled[ImageMapCount] = {false, false, false, false};
    float intensity[ImageMapCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    float rotation[ImageMapCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    // "Alpha Channel" of each map: read its single-channel store.
    bool mapAlphaChannel[ImageMapCount] = {false, false, false, false};
    // The illumination map's average colour, kept by PrepareForRender.
    float illuminationAverage[3] = {0.0f, 0.0f, 0.0f};
    float backgroundColor[3] = {0.0f, 0.0f, 0.0f};
    float linearBackgroundColor[3] = {0.0f, 0.0f, 0.0f};
    bool linearWorkflow = true;
    // Set by the render preparation from the scene's lights.
    bool lightFlag = false;
    // "./Location/Location".
    String location;
    uint16_t lightBufferIndex = 0;
    uint16_t secondIndex = 0;

private:
    static inline MediumClasses mediumClasses_;
};

// The scale of environment-image texels, for callers that undo it.
inline float GetImageMapScale()
{
    return GlobalSettings::kImageMapScale;
}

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
