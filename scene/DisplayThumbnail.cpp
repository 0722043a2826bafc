// Film thumbnails: an 8-bit picture of any size in one pass, averaging a
// bounded block of film pixels per image pixel through a reduced chain.

#include <cfloat>
#include <cmath>

#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"
#include "scene/Display.h"

namespace mireo {

namespace {

float Max3(const float v[3])
{
    const float m = v[0] > v[1] ? v[0] : v[1];
    return m > v[2] ? m : v[2];
}

float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

class FilmLockScope {
public:
    explicit FilmLockScope(const Film& film) : lock_(film.lock) { lock_.Lock(); }
    ~FilmLockScope() { lock_.Unlock(); }
    FilmLockScope(const FilmLockScope&) = delete;
    FilmLockScope& operator=(const FilmLockScope&) = delete;

private:
    Mutex& lock_;
};

}  // namespace

bool Display::RenderThumbnail(const Film& film, RgbPixelBuffer& image, uint32_t channelId, const float gains[3],
                              uint32_t blockLimit) const
{
    if (film.valid == 0) {
        return false;
    }
    const float weightScale = float(film.sampleWeight != 0.0 ? 1.0 / film.sampleWeight : 1.0);
    if (!std::isfinite(weightScale)) {
        return false;
    }
    FilmLockScope hold(film);
    const FilmChannel* channel = film.GetChannel(channelId);
    if (channel == nullptr || channel->type != 1 || (channel->ElementCount() != 0 && !channel->HoldsLayout())) {
        return false;
    }
    const uint32_t kind = channel->subtype & 0xF;
    const bool colourPath = kind == 1 && !falseColour;
    const bool falseColourMode = kind == 1 && falseColour;
    const bool curves = colourPath && enableCrf && responseCurves[0].Count() != 0;
    const bool monoCurve = responseCurves[1].Count() == 0 || responseCurves[2].Count() == 0;
    float a = 1.0f;
    float c = 0.0f;
    if (!colourPath && (kind == 2 || kind == 3)) {
        a = -1.0f / (maxZ - minZ);
        c = maxZ / (maxZ - minZ);
    }
    const float base = colourPath ? GetExposureScale() : (falseColourMode ? 683.0f : 1.0f);
    const float scale = ((channel->subtype & 0x20) != 0 ? 1.0f : weightScale) * base;
    if (!std::isfinite(scale)) {
        return false;
    }
    float g[3];
    for (int i = 0; i < 3; ++i) {
        g[i] = gains != nullptr ? (gains[i] > 0.0f ? gains[i] : 0.0f) : 1.0f;
    }
    const uint64_t filmRows = channel->height;
    const uint64_t filmColumns = channel->width;
    const uint32_t rows = image.rows;
    const uint32_t columns = image.columns;
    // Nothing to draw, or an image whose storage does not cover it.
    if (rows == 0 || columns == 0 || filmRows == 0 || filmColumns == 0) {
        return true;
    }
    if (!image.HasPixels()) {
        return false;
    }
    const float ry = float(filmRows) / float(rows);
    const float rx = float(filmColumns) / float(columns);
    const uint32_t limit = blockLimit != 0 ? blockLimit : 1;
    uint64_t by = uint64_t(ry) < limit ? uint64_t(ry) : limit;
    uint64_t bx = uint64_t(rx) < limit ? uint64_t(rx) : limit;
    by = by != 0 ? by : 1;
    bx = bx != 0 ? bx : 1;
    const float n = float(by * bx);
    const float inverseGamma = 1.0f / gamma;
    const float chromaU = Clamp01(chromaWeight);
    const float contrastW = Clamp01(contrastWeight);

    for (uint32_t i = 0; i < rows; ++i) {
        uint64_t firstRow = uint64_t(float(i) * ry);
        if (firstRow + by > filmRows) {
            firstRow = filmRows >= by ? filmRows - by : 0;
        }
        for (uint32_t j = 0; j < columns; ++j) {
            uint64_t firstColumn = uint64_t(float(j) * rx);
            if (firstColumn + bx > filmColumns) {
                firstColumn = filmColumns >= bx ? filmColumns - bx : 0;
            }
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (uint64_t r = firstRow; r < firstRow + by && r < filmRows; ++r) {
                for (uint64_t col = firstColumn; col < firstColumn + bx && col < filmColumns; ++col) {
                    float rgb[3];
                    XyzToRgb(channel->ElementAt(r, col), rgb);
                    const float r0 = rgb[0];
                    for (float& v : rgb) {
                        v = (v > 0.0f ? v : 0.0f) * scale;
                    }
                    float out[3];
                    if (falseColourMode) {
                        const float y = 0.2561931f * rgb[0] + 0.6781883f * rgb[1] + 0.0656186f * rgb[2];
                        uint8_t bytes[3];
                        FalseColour(y, bytes);
                        for (int k = 0; k < 3; ++k) {
                            out[k] = float(bytes[k]) / 256.0f;
                        }
                    } else if (!colourPath) {
                        for (int k = 0; k < 3; ++k) {
                            float v = rgb[k];
                            switch (kind) {
                            case 3: v = r0 > 0.0f ? 1.0f / r0 : FLT_MAX; break;
                            case 4: v = 1.0f - v; break;
                            case 5: v = v > 0.0f ? std::pow(v, inverseGamma) : 0.0f; break;
                            case 6: {
                                const float d = 1.0f - std::fabs(v);
                                v = std::fabs(d) < FLT_MIN ? (v < 0.0f ? -1000000.0f : 1000000.0f) : v / d;
                                break;
                            }
                            default: break;
                            }
                            const float mapped = a * v + c;
                            out[k] = mapped > 0.0f ? (mapped < 1.0f ? mapped : 1.0f) : 0.0f;
                        }
                    } else {
                        if (burn) {
                            BurnHighlights(rgb, burnWeight);
                        }
                        if (curves && !monoCurve) {
                            for (int k = 0; k < 3; ++k) {
                                out[k] = LookupCurve(rgb[k] * g[k], responseCurves[k].Count(),
                                                     responseCurves[k].Items());
                            }
                        } else if (curves) {
                            const float y =
                                0.2561931f * rgb[0] * g[0] + 0.6781883f * rgb[1] * g[1] + 0.0656186f * rgb[2] * g[2];
                            out[0] = out[1] = out[2] =
                                LookupCurve(y, responseCurves[0].Count(), responseCurves[0].Items());
                        } else {
                            for (int k = 0; k < 3; ++k) {
                                const float v = std::pow(rgb[k] * g[k], inverseGamma) * brightness;
                                out[k] = rgb[k] > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
                            }
                        }
                        if (chroma) {
                            const float gained[3] = {rgb[0] * g[0], rgb[1] * g[1], rgb[2] * g[2]};
                            const float m = Max3(gained);
                            const float k = m > 0.0f ? std::pow(m, inverseGamma - 1.0f) * brightness : 0.0f;
                            for (int q = 0; q < 3; ++q) {
                                const float p = gained[q] * k;
                                out[q] = out[q] * (1.0f - chromaU) + (p < 1.0f ? p : 1.0f) * chromaU;
                            }
                        }
                        if (contrast) {
                            const float m = Max3(out);
                            if (m > 0.01f) {
                                const float s = contrastW / (m * (std::exp(6.0f - 12.0f * m) + 1.0f)) + (1.0f - contrastW);
                                out[0] *= s, out[1] *= s, out[2] *= s;
                            }
                        }
                    }
                    sum[0] += out[0], sum[1] += out[1], sum[2] += out[2];
                }
            }
            uint8_t bytes[3];
            for (int k = 0; k < 3; ++k) {
                const float s = sum[k];
                if (!(s > 0.0f)) {
                    bytes[k] = 0;
                } else if (s >= n) {
                    bytes[k] = 255;
                } else {
                    const float v = s * 256.0f / n;
                    bytes[k] = v < 255.0f ? uint8_t(v) : uint8_t(255);
                }
            }
            const uint32_t targetRow = flipRows ? rows - 1 - i : i;
            image.At(targetRow, j) = Rgb8Pixel{bytes[0], bytes[1], bytes[2]};
        }
    }
    return true;
}

}  // namespace mireo
