#pragma once
// Base of the image file handlers (kind 7); an object of the base alone is
// the null handler, which reads and writes nothing.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "shading/PixelImage.h"

namespace mireo {

class ImageHandler : public Object {
public:
    ImageHandler() = default;

    ObjectKind GetKind() const override { return KindImageHandler; }

    // Format tests and reads and writes of image files; each answers true
    // when done. The base declines everything.
    virtual bool IsRgbeFile(const String& path)
    {
        (void)path;
        return false;
    }
    virtual bool IsHighDynamicRangeFile(const String& path)
    {
        (void)path;
        return false;
    }
    virtual bool ReadFloatImage(const String& path, PixelImage<FloatRgbPixel>& image)
    {
        (void)path;
        (void)image;
        return false;
    }
    virtual bool ReadRgbeImage(const String& path, PixelImage<RgbePixel>& image)
    {
        (void)path;
        (void)image;
        return false;
    }
    virtual bool ReadRgbImage(const String& path, ImageRGB8& image)
    {
        (void)path;
        (void)image;
        return false;
    }
    virtual bool ReadImageWithAlpha(const String& path, ImageRGB8& colour, PixelImage<uint8_t>& alpha)
    {
        (void)path;
        (void)colour;
        (void)alpha;
        return false;
    }
    virtual bool WriteRgbImage(const String& path, const ImageRGB8& image)
    {
        (void)path;
        (void)image;
        return false;
    }
    virtual bool WriteRgbaImage(const String& path, const PixelImage<Rgba8Pixel>& image)
    {
        (void)path;
        (void)image;
        return false;
    }
};

// An empty entry of the kernel's image-handler list.
inline ImageHandler& SharedNullImageHandler()
{
    return SharedDefaultSlot<ImageHandler, DefaultRank::SharedNullImageHandler>::Get();
}
template <>
struct SharedDefaultOf<ImageHandler> {
    static ImageHandler& Get() { return SharedNullImageHandler(); }
};

}  // namespace mireo
