#pragma once
// A thumbnail of the environment for sky presets: the upper hemisphere of
// the illumination seen from below as a fisheye disc (centre straight up,
// rim on the horizon, image right +x, image up +y), tone-mapped to 8 bits.

#include <cstdint>

#include "core/object/PixelImage.h"

namespace mireo {

class GlobalSettings;

// Fills a fresh width x height image (no pixels for a zero size).
void RenderPreviewImage(const GlobalSettings& settings, RgbPixelBuffer& out, uint32_t width, uint32_t height);

}  // namespace mireo
