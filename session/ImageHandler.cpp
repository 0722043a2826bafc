#include "session/ImageHandler.h"

#include <cmath>

#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"

namespace mireo {

bool ImageHandler::CanRead(const String&)
{
    return false;
}

bool ImageHandler::CanWrite(const String&)
{
    return false;
}

bool ImageHandler::IsRgbeFile(const String&)
{
    return false;
}

bool ImageHandler::IsFloatFile(const String&)
{
    return false;
}

bool ImageHandler::IsNativeFile(const String&)
{
    return false;
}

bool ImageHandler::ReadFloatImage(const String&, ImageRGBF&)
{
    return false;
}

bool ImageHandler::ReadRgbeImage(const String&, ImageRGBE&)
{
    return false;
}

bool ImageHandler::ReadRgbaImage(const String&, ImageRGBA8&)
{
    return false;
}

bool ImageHandler::ReadRgbImageWithAlpha(const String&, ImageRGB8&, ImageGray8&)
{
    return false;
}

bool ImageHandler::ReadRgbImage(const String&, ImageRGB8&)
{
    return false;
}

bool ImageHandler::WriteSinkImage(const String&, PixelSink&)
{
    return false;
}

bool ImageHandler::WriteFilmBuffer(const String& path, const Film& film, FilmPixelCallback callback, int32_t filter,
                                   bool)
{
    ImageRGB8 image;
    return ForEachChannelPixel(film, image, callback, filter, 0) && WriteRgbImage(path, image);
}

bool ImageHandler::WriteFilm(const String&, const Film&, Display&, FilmChannelId, const float*, bool)
{
    return false;
}

bool ImageHandler::WriteFloatImage(const String&, const ImageRGBF&)
{
    return false;
}

bool ImageHandler::Reserved()
{
    return false;
}

bool ImageHandler::WriteRgbImageWithAlpha(const String&, const ImageRGB8&, const ImageGray8&)
{
    return false;
}

bool ImageHandler::WriteRgbaImage(const String&, const ImageRGBA8&)
{
    return false;
}

bool ImageHandler::WriteRgbImage(const String&, const ImageRGB8&)
{
    return false;
}

float* ImageHandler::ConvertXyzToDisplayRgb(float out[3], const float xyz[3], float scale, float gamma)
{
    float rgb[3];
    XyzToRgb(xyz, rgb);
    for (int i = 0; i < 3; ++i) {
        float c = rgb[i];
        if (!(c > 0.0f)) {
            out[i] = 0.0f;
            continue;
        }
        if (gamma != 1.0f) {
            c = std::pow(c, gamma);
        }
        c *= scale;
        out[i] = c < 1.0f ? c : 1.0f;
    }
    return out;
}

Ref<PixelSink>& ImageHandler::CreateImageSink(Ref<PixelSink>& out, uint32_t)
{
    out = nullptr;
    return out;
}

bool ImageHandler::PathHasSuffix(const String& path, const char* suffix)
{
    return path.Length() != 0 && path.EndsWith(suffix, false);
}

}  // namespace mireo
