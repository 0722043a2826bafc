#pragma once
// An image handler for kernel tests: claims ".exr" (any case) and ".hdr" as
// floating-point names, makes sinks on request and records every write.

#include <string>
#include <vector>

#include "session/ImageHandler.h"

namespace mireo {

// Keeps what the display draws: four floats per pixel (the quantised bytes
// of 8-bit modes or the linear values of the float mode, and alpha).
class RecordingSink : public PixelSink {
public:
    explicit RecordingSink(uint32_t sinkMode) : mode(sinkMode) {}

    void Begin(uint32_t newRows, uint32_t newColumns) override
    {
        ++begins;
        if (allocate != 0) {
            rows = newRows;
            columns = newColumns;
            pixels.assign(size_t(rows) * columns * 4, -1.0f);
        }
    }
    void ClearPixel(uint32_t row, uint32_t column) override { Store(row, column, 0.0f, 0.0f, 0.0f); }
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override
    {
        if (mode == ImageSinkFloatRgb) {
            Store(row, column, LinearValue(r), LinearValue(g), LinearValue(b));
            return;
        }
        uint8_t bytes[3];
        QuantizeRgb8(r, g, b, bytes);
        Store(row, column, bytes[0], bytes[1], bytes[2]);
    }
    bool IsEightBit() const override { return mode != ImageSinkFloatRgb; }

    const float* PixelAt(uint32_t row, uint32_t column) const { return &pixels[(size_t(row) * columns + column) * 4]; }

    uint32_t mode;
    uint32_t rows = 0;
    uint32_t columns = 0;
    int begins = 0;
    std::vector<float> pixels;

private:
    void Store(uint32_t row, uint32_t column, float r, float g, float b)
    {
        row += rowOffset;
        column += columnOffset;
        if (row >= rows || column >= columns) {
            return;
        }
        float* pixel = &pixels[(size_t(row) * columns + column) * 4];
        if (alphaPass != 0) {
            pixel[3] = (r + g + b) / 3.0f;
        } else {
            pixel[0] = r, pixel[1] = g, pixel[2] = b;
        }
    }
};

class RecordingHandler : public ImageHandler {
public:
    bool IsFloatFile(const String& path) override { return PathHasSuffix(path, ".exr") || PathHasSuffix(path, ".hdr"); }
    bool WriteFilm(const String& path, const Film&, Display&, FilmChannelId selection, const float*,
                   bool flag) override
    {
        films.push_back({path.GetText(), selection});
        this->flag = flag;
        return writesFilms;
    }
    bool WriteRgbImage(const String& path, const ImageRGB8& image) override
    {
        rgbPaths.emplace_back(path.GetText());
        rgb = image;
        return true;
    }
    bool WriteRgbaImage(const String& path, const ImageRGBA8& image) override
    {
        rgbaPaths.emplace_back(path.GetText());
        rgba = image;
        return true;
    }
    Ref<PixelSink>& CreateImageSink(Ref<PixelSink>& out, uint32_t mode) override
    {
        out = nullptr;
        if (makesSinks && mode != 2) {
            out.InitNew(new RecordingSink(mode));
        }
        return out;
    }
    bool WriteSinkImage(const String& path, PixelSink& sink) override
    {
        sinkPaths.emplace_back(path.GetText());
        written = Ref<RecordingSink>(static_cast<RecordingSink*>(&sink));
        return true;
    }

    struct FilmWrite {
        std::string path;
        uint32_t selection;
    };
    bool writesFilms = true;
    bool makesSinks = true;
    bool flag = false;
    std::vector<FilmWrite> films;
    std::vector<std::string> rgbPaths;
    std::vector<std::string> rgbaPaths;
    std::vector<std::string> sinkPaths;
    ImageRGB8 rgb;
    ImageRGBA8 rgba;
    Ref<RecordingSink> written;
};

}  // namespace mireo
