// A sky preset made from a scene.

#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SkySettings.h"

namespace mireo {

namespace {

// The sun symbol: each pair colours (a + 1, b + 1) and (b + 1, a + 1).
constexpr uint8_t kSunSymbol[24][2] = {{0, 7},  {1, 7},  {2, 7},  {3, 7},  {4, 7},  {11, 7}, {12, 7}, {13, 7},
                                       {14, 7}, {15, 7}, {0, 8},  {1, 8},  {2, 8},  {3, 8},  {4, 8},  {11, 8},
                                       {12, 8}, {13, 8}, {14, 8}, {15, 8}, {7, 7},  {7, 8},  {8, 7},  {8, 8}};

// A black picture of the size; false when it cannot be held.
bool SizePicture(RgbPixelBuffer& picture, uint32_t width, uint32_t height)
{
    picture = RgbPixelBuffer();
    const uint64_t count = uint64_t(width) * height;
    if (count == 0 || count > 0x7FFFFFFFu || !picture.pixels.Reserve(uint32_t(count))) {
        return false;
    }
    picture.pixels.SetCount(uint32_t(count));
    for (uint32_t i = 0; i < uint32_t(count); ++i) {
        picture.pixels.Items()[i] = Rgb8Pixel{};
    }
    picture.rows = height;
    picture.columns = width;
    return true;
}

void DrawSunSymbol(RgbPixelBuffer& picture)
{
    for (const auto& pair : kSunSymbol) {
        const uint32_t a = pair[0] + 1u;
        const uint32_t b = pair[1] + 1u;
        picture.pixels.Items()[size_t(a) * picture.columns + b] = Rgb8Pixel{128, 128, 0};
        picture.pixels.Items()[size_t(b) * picture.columns + a] = Rgb8Pixel{128, 128, 0};
    }
}

}  // namespace

ObjectRef& Scene::MakeSkySettings(ObjectRef& out, RgbPixelBuffer* picture, uint32_t width, uint32_t height) const
{
    auto* sky = new SkySettings();
    out.ResetNew(sky);

    const GlobalSettings& global = ObjectInSlot(globalSettings).GetKind() == KindGlobalSettings
                                       ? static_cast<const GlobalSettings&>(ObjectInSlot(globalSettings))
                                       : SharedDefaultGlobalSettings();
    sky->GlobalSettingsSlot().ResetNew(new GlobalSettings(global));

    auto* display = new Display();
    // A scene without a display (or with another kind of object there)
    // gives the sky preset a default display.
    if (const auto* own = dynamic_cast<const Display*>(this->display.Get())) {
        display->CopyFrom(*own);
    }
    sky->DisplaySlot().ResetNew(display);

    uint32_t enabledSuns = 0;
    for (const ObjectRef& slot : lights) {
        if (!slot || slot->GetKind() != KindLight) {
            continue;
        }
        const Light& light = static_cast<const Light&>(*slot);
        if ((light.sunFlags & Light::kSunBit) != 0) {
            sky->SunLights().Append(slot);
            enabledSuns += light.enabled != 0 ? 1 : 0;
        }
    }

    // The sky picture itself comes from the sky renderer; here the picture
    // is sized and marked with the sun symbol.
    if (picture != nullptr && SizePicture(*picture, width, height) && picture->rows > 20 &&
        picture->columns > 20 && enabledSuns != 0) {
        DrawSunSymbol(*picture);
    }
    return out;
}

}  // namespace mireo
