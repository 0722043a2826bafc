#pragma once
// The Texture Lab's preview settings: the size in metres of the texture
// area that every preview shows and the "High Resolution" choice for the
// large preview, kept for the whole run and in the persistent settings under
// "Settings/Texture Editor/". Also the rendering of a texture into a
// preview image.

#include <cstdint>
#include <cstdio>

#include "core/object/PixelImage.h"

namespace mireo {

class TextureEvaluator;

// Width and height in metres of the previewed texture area (no range: 0 and
// below are kept as they are), and the large preview's resolution choice.
inline float TexturePreviewWidth = 1.0f;
inline float TexturePreviewHeight = 1.0f;
inline bool TexturePreviewHighResolution = false;

// Pixel size of the large preview image: 150 x 150, or 256 x 256 when the
// preview panel is built with "High Resolution" set.
struct PreviewPixelSize {
    uint32_t width = 150;
    uint32_t height = 150;
};
inline PreviewPixelSize TexturePreviewPixelSize;
constexpr PreviewPixelSize kHighResolutionPreviewSize{256, 256};

constexpr const char* kTexturePreviewWidthKey = "Settings/Texture Editor/Width";
constexpr const char* kTexturePreviewHeightKey = "Settings/Texture Editor/Height";
constexpr const char* kTexturePreviewHighResolutionKey = "Settings/Texture Editor/High Resolution";

// Reads the three settings from a settings store (ReadFloat and ReadBool by
// key, false when the key is missing); missing keys keep the current values.
template <class Store>
void LoadTexturePreviewSettings(const Store& store)
{
    float value = 0.0f;
    if (store.ReadFloat(kTexturePreviewWidthKey, value)) TexturePreviewWidth = value;
    if (store.ReadFloat(kTexturePreviewHeightKey, value)) TexturePreviewHeight = value;
    bool flag = false;
    if (store.ReadBool(kTexturePreviewHighResolutionKey, flag)) TexturePreviewHighResolution = flag;
}

// Writes them back: the sizes as text, the choice as an integer.
template <class Store>
void SaveTexturePreviewSettings(Store& store)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(TexturePreviewWidth));
    store.Write(kTexturePreviewWidthKey, text);
    std::snprintf(text, sizeof text, "%.9g", double(TexturePreviewHeight));
    store.Write(kTexturePreviewHeightKey, text);
    store.Write(kTexturePreviewHighResolutionKey, long(TexturePreviewHighResolution ? 1 : 0));
}

// Fills the image with the evaluator's colours: pixel column j of w and row i
// of h shows the colour at (TexturePreviewWidth x (j + 0.5) / w,
// TexturePreviewHeight x (i + 0.5) / h), converted for display and scaled by
// the exposure. Without an evaluator the image becomes black.
void RenderTexturePreview(RgbPixelBuffer& image, const TextureEvaluator* evaluator, float exposure);

}  // namespace mireo
