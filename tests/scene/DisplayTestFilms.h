#pragma once
// Small films and a recording sink for the display tests.

#include <cstdint>
#include <vector>

#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"
#include "scene/PixelSink.h"

namespace mireo {

// A valid film of rows x columns XYZ pixels, every pixel the grey RGB value.
inline void MakeColourFilm(Film& film, uint32_t rows, uint32_t columns, float grey)
{
    film.mainChannel.SetType(1, 1);
    film.mainChannel.Allocate(rows, columns);
    const float rgb[3] = {grey, grey, grey};
    float xyz[3];
    RgbToXyz(rgb, xyz);
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            float* p = film.mainChannel.ElementAt(r, c);
            p[0] = xyz[0], p[1] = xyz[1], p[2] = xyz[2];
        }
    }
    film.sampleWeight = 1.0;
    film.supersamplingX = film.supersamplingY = 1;
    film.fullWidth = columns;
    film.fullHeight = rows;
    film.valid = 1;
}

inline void SetGrey(Film& film, uint32_t row, uint32_t column, float grey)
{
    const float rgb[3] = {grey, grey, grey};
    RgbToXyz(rgb, film.mainChannel.ElementAt(row, column));
}

// Records every call; answers IsEightBit as told.
class RecordingSink : public PixelSink {
public:
    struct Pixel {
        uint32_t row;
        uint32_t column;
        float value[3];
        bool cleared;
    };
    explicit RecordingSink(bool eightBit = true) : eightBit_(eightBit) {}

    void Begin(uint32_t rows, uint32_t columns) override
    {
        ++begins;
        beginRows = rows, beginColumns = columns;
        gammaAtBegin = gamma;
        signedAtBegin = signedValues;
        ditheredAtBegin = ditherGenerator != nullptr;
    }
    void ClearPixel(uint32_t row, uint32_t column) override { pixels.push_back({row, column, {0, 0, 0}, true}); }
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override
    {
        pixels.push_back({row, column, {r, g, b}, false});
    }
    bool IsEightBit() const override { return eightBit_; }

    const Pixel* At(uint32_t row, uint32_t column) const
    {
        for (const Pixel& p : pixels) {
            if (p.row == row && p.column == column) {
                return &p;
            }
        }
        return nullptr;
    }

    int begins = 0;
    uint32_t beginRows = 0;
    uint32_t beginColumns = 0;
    float gammaAtBegin = 0.0f;
    uint8_t signedAtBegin = 0;
    bool ditheredAtBegin = false;
    std::vector<Pixel> pixels;

private:
    bool eightBit_;
};

}  // namespace mireo
