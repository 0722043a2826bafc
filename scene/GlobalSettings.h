#pragma once
// The Global Settings of a scene (kind 28): the sky placement and the four
// image maps (illumination, reflection, refraction, background); their
// bitmaps' RGBE images are sampled with BitmapRGBE::Sample.

#include <cstdint>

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
    uint32_t timeOfDay[3] = {12, 0, 0};
};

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
