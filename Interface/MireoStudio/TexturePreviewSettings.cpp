#include "Interface/MireoStudio/TexturePreviewSettings.h"

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/FilmColorSpace.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

namespace {

// Display gamma of the preview images.
constexpr float kDisplayExponent = 1.0f / 2.2f;

uint8_t DisplayByte(float linear)
{
    if (!(linear > 0.0f)) return 0;
    const float c = std::pow(linear, kDisplayExponent);
    return c >= 1.0f ? 255 : uint8_t(c * 255.0f + 0.5f);
}

}  // namespace

void RenderTexturePreview(RgbPixelBuffer& image, const TextureEvaluator* evaluator, float exposure)
{
    if (!image.HasPixels()) return;
    const uint32_t w = image.columns;
    const uint32_t h = image.rows;
    for (uint32_t i = 0; i < h; ++i) {
        for (uint32_t j = 0; j < w; ++j) {
            Rgb8Pixel& pixel = image.At(i, j);
            if (evaluator == nullptr) {
                pixel = Rgb8Pixel();
                continue;
            }
            const float uv[2] = {TexturePreviewWidth * (float(j) + 0.5f) / float(w),
                                 TexturePreviewHeight * (float(i) + 0.5f) / float(h)};
            const float point[3] = {uv[0], uv[1], 0.01f};
            Spectrum colour;
            evaluator->EvaluateColorAtUV(uv, point, colour, 0, nullptr);
            float xyz[3];
            float rgb[3];
            colour.ToXYZ(xyz);
            XyzToRgb(xyz, rgb);
            pixel.red = DisplayByte(rgb[0] * exposure);
            pixel.green = DisplayByte(rgb[1] * exposure);
            pixel.blue = DisplayByte(rgb[2] * exposure);
        }
    }
}

}  // namespace mireo
