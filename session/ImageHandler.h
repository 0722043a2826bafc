#pragma once
// Base of the image file handlers (kind 7). The kernel asks the handlers of
// its "Image Handlers" list in order and takes the first that answers true;
// the base declines everything, so an object of the base alone is the null
// handler and a handler overrides only what its formats need. Handlers keep
// no state between calls and write no log lines: callers report.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/FilmChannelImage.h"
#include "core/object/ImageRecords.h"
#include "core/object/Object.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"
#include "scene/PixelSink.h"

namespace mireo {

class Display;
class Film;

// Modes of ImageHandler::CreateImageSink; 2 is not defined.
enum ImageSinkMode : uint32_t { ImageSinkRgb8 = 0, ImageSinkRgba8 = 1, ImageSinkFloatRgb = 3 };

class ImageHandler : public Object {
public:
    ImageHandler() = default;

    ObjectKind GetKind() const override { return KindImageHandler; }

    // Format tests.
    virtual bool CanRead(const String& path);
    virtual bool CanWrite(const String& path);
    // Radiance RGBE files, read with ReadRgbeImage.
    virtual bool IsRgbeFile(const String& path);
    // Floating-point files: read with ReadFloatImage, films saved as floats.
    virtual bool IsFloatFile(const String& path);
    // Files the handler writes in its own layered form.
    virtual bool IsNativeFile(const String& path);

    // Reads; a failed read may leave the records resized or emptied.
    virtual bool ReadFloatImage(const String& path, ImageRGBF& image);
    virtual bool ReadRgbeImage(const String& path, ImageRGBE& image);
    virtual bool ReadRgbaImage(const String& path, ImageRGBA8& image);
    // A grey file may be taken as an alpha map (colour emptied).
    virtual bool ReadRgbImageWithAlpha(const String& path, ImageRGB8& colour, ImageGray8& alpha);
    virtual bool ReadRgbImage(const String& path, ImageRGB8& image);

    // Writes the image of a sink made by this handler's CreateImageSink.
    virtual bool WriteSinkImage(const String& path, PixelSink& sink);
    // The film's main channel through the callback (null: XYZ to RGB),
    // reduced with the downsampling filter, as an 8-bit image written with
    // WriteRgbImage. The flag changes nothing.
    virtual bool WriteFilmBuffer(const String& path, const Film& film, FilmPixelCallback callback, int32_t filter,
                                 bool flag);
    // The film's channel through the display (channel id and colour as
    // Display::ProcessFilm takes them; bit 31 of the id asks for every layer
    // from handlers that write layered files). The flag is set when the
    // kernel calls; no handler depends on it.
    virtual bool WriteFilm(const String& path, const Film& film, Display& display, FilmChannelId channelId,
                           const float colour[3], bool flag);
    virtual bool WriteFloatImage(const String& path, const ImageRGBF& image);
    // Kept free in the operation list; answers false.
    virtual bool Reserved();
    virtual bool WriteRgbImageWithAlpha(const String& path, const ImageRGB8& colour, const ImageGray8& alpha);
    virtual bool WriteRgbaImage(const String& path, const ImageRGBA8& image);
    virtual bool WriteRgbImage(const String& path, const ImageRGB8& image);

    // RGB = XYZ-to-RGB x xyz; each component 0 at or below 0, else
    // min(c ^ gamma x scale, 1) (the power skipped for gamma 1). Answers out.
    virtual float* ConvertXyzToDisplayRgb(float out[3], const float xyz[3], float scale, float gamma);

    // A new sink of the mode (ImageSinkMode) for assembling an image from
    // several films, replacing what out held; null when the handler makes
    // none (always for mode 2). The sink's image is written by the same
    // handler's WriteSinkImage.
    virtual Ref<PixelSink>& CreateImageSink(Ref<PixelSink>& out, uint32_t mode);

    // The suffix test of the handlers: the path's last characters against
    // the suffix with ASCII letters folded; an empty path never matches.
    static bool PathHasSuffix(const String& path, const char* suffix);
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
