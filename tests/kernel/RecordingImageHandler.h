#pragma once
// An image handler for kernel tests: claims ".exr" (any case) and ".hdr" as
// high-dynamic-range names, makes images on request and records every write.

#include <string>
#include <vector>

#include "session/ImageHandler.h"

namespace mireo {

class RecordingHandler : public ImageHandler {
public:
    bool IsHighDynamicRangeFile(const String& path) override
    {
        return path.EndsWith(".exr", false) || path.EndsWith(".hdr", false);
    }
    bool WriteFilm(const String& path, Film&, Display&, uint32_t selection, const float*, bool direct) override
    {
        films.push_back({path.GetText(), selection});
        this->direct = direct;
        return writesFilms;
    }
    bool WriteRgbImage(const String& path, const RgbPixelBuffer& image) override
    {
        rgbPaths.emplace_back(path.GetText());
        rgb = image;
        return true;
    }
    bool WriteRgbaImage(const String& path, const PixelImage<Rgba8Pixel>& image) override
    {
        rgbaPaths.emplace_back(path.GetText());
        rgba = image;
        return true;
    }
    bool CreateImage(uint32_t kind, Ref<ImageObject>& out) override
    {
        if (!makesImages) {
            return false;
        }
        out.ResetNew(new ImageObject(kind));
        return true;
    }
    bool WriteImage(const String& path, ImageObject& image) override
    {
        imagePaths.emplace_back(path.GetText());
        written = Ref<ImageObject>(&image);
        return true;
    }

    struct FilmWrite {
        std::string path;
        uint32_t selection;
    };
    bool writesFilms = true;
    bool makesImages = true;
    bool direct = false;
    std::vector<FilmWrite> films;
    std::vector<std::string> rgbPaths;
    std::vector<std::string> rgbaPaths;
    std::vector<std::string> imagePaths;
    RgbPixelBuffer rgb;
    PixelImage<Rgba8Pixel> rgba;
    Ref<ImageObject> written;
};

}  // namespace mireo
