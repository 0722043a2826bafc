#pragma once
// Base of the image file handlers (kind 7); an object of the base alone is
// the null handler, which reads and writes nothing.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"
#include "scene/ImageObject.h"
#include "core/object/PixelImage.h"

namespace mireo {

class Display;
class Film;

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
    virtual bool ReadRgbImage(const String& path, RgbPixelBuffer& image)
    {
        (void)path;
        (void)image;
        return false;
    }
    // Reads any format the handler knows into 8-bit RGB; a handler that
    // reads only through ReadRgbImage answers with it.
    virtual bool ReadImage(const String& path, RgbPixelBuffer& image) { return ReadRgbImage(path, image); }
    virtual bool ReadImageWithAlpha(const String& path, RgbPixelBuffer& colour, PixelImage<uint8_t>& alpha)
    {
        (void)path;
        (void)colour;
        (void)alpha;
        return false;
    }
    virtual bool WriteRgbImage(const String& path, const RgbPixelBuffer& image)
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
    // Writes an image this handler created.
    virtual bool WriteImage(const String& path, ImageObject& image)
    {
        (void)path;
        (void)image;
        return false;
    }
    // Writes the film's selected channel (0x80000000: every layer, for
    // handlers that write layered files) times the colour weights, directly
    // from the film or through the display.
    virtual bool WriteFilm(const String& path, Film& film, Display& display, uint32_t selection,
                           const float weights[3], bool direct)
    {
        (void)path, (void)film, (void)display, (void)selection, (void)weights, (void)direct;
        return false;
    }
    // A new image of the kind (ImageObject::Kind) into out; false when the
    // handler makes none.
    virtual bool CreateImage(uint32_t kind, Ref<ImageObject>& out)
    {
        (void)kind;
        (void)out;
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
