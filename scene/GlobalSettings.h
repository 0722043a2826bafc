#pragma once
// The Global Settings of a scene (kind 28): the sky placement and the four
// image maps (illumination, reflection, refraction, background); their
// bitmaps' RGBE images are sampled with BitmapRGBE::Sample.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "shading/BitmapEvaluator.h"

namespace mireo {

class GlobalSettings : public Object {
public:
    enum ImageMap : uint32_t { Illumination, Reflection, Refraction, Background, ImageMapCount };

    GlobalSettings() = default;

    ObjectKind GetKind() const override { return KindGlobalSettings; }

    Frame frame = Frame::Identity;
    BitmapEvaluator maps[ImageMapCount];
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
