// The film-to-image conversion: one film channel through the display's
// stages into a pixel sink, on the plain path, the box or filtered
// reduction of supersampled films, or the block previews.

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"
#include "core/runtime/MersenneTwister.h"
#include "scene/BloomBuffer.h"
#include "scene/Display.h"
#include "scene/PixelSink.h"

namespace mireo {

namespace {

constexpr uint32_t kKindMask = 0xF;
constexpr uint32_t kNormalisedBit = 0x10;
constexpr uint32_t kUnweightedBit = 0x20;
constexpr uint32_t kWhiteWhereUnnormalisedBit = 0x40;
constexpr uint32_t kSignedContentBit = 0x100;
constexpr uint32_t kCompactBit = 1u << 16;
constexpr uint32_t kReducedBit = 1u << 17;

// What one conversion derives before its pixel loop.
struct Plan {
    const Display* display = nullptr;
    const FilmChannel* channel = nullptr;
    const FilmChannel* norm = nullptr;
    uint32_t kind = 0;
    bool colour = false;       // the full colour chain
    bool falseColour = false;  // a colour channel shown in false colour
    bool scalarGrey = false;   // a scalar channel read as the grey (v, v, v) directly
    bool eightBit = false;
    bool crf = false;
    bool monoCrf = false;
    bool chromaOn = false;
    bool contrastOn = false;
    bool fastTable = false;
    bool vignette = false;
    bool burn = false;
    bool normalise = false;
    bool whiteIfNoNorm = false;
    float upper = 1.0f;
    float lower = 0.0f;
    float exposure = 1.0f;
    float scale = 1.0f;
    float offset = 0.0f;
    float gammaExp = 1.0f;
    float chromaWeight = 0.0f;
    float contrastWeight = 0.0f;
    float bloomKeep = 1.0f;
    float gains[3] = {1.0f, 1.0f, 1.0f};
    float matrix[3][3] = {};
    int64_t x0 = 0;
    int64_t y0 = 0;
    float fullWidth = 1.0f;
    float fullHeight = 1.0f;
    const BloomBuffer* bloom = nullptr;
    uint32_t bloomCode = 0;
    float table[256] = {};
    float tableScale = 1.0f;
};

float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

float Max3(const float v[3])
{
    const float m = v[0] > v[1] ? v[0] : v[1];
    return m > v[2] ? m : v[2];
}

// Film pixel (row, column) as XYZ, normalised and with the bloom mixed in.
void LoadSample(const Plan& plan, uint64_t row, uint64_t column, float px[3])
{
    if (plan.scalarGrey) {
        px[0] = px[1] = px[2] = plan.channel->GetScalar(row, column);
    } else {
        plan.channel->GetPixel(row, column, px);
    }
    if (plan.normalise) {
        const float n = plan.norm->GetScalar(row, column);
        if (n > 0.0f) {
            const float inverse = 1.0f / n;
            px[0] *= inverse, px[1] *= inverse, px[2] *= inverse;
        } else if (plan.whiteIfNoNorm) {
            px[0] = px[1] = px[2] = 1.0f;
        }
    }
    if (plan.bloom != nullptr) {
        float glow[3];
        SampleBloomBuffer(*plan.bloom, row, column, plan.bloomCode, glow);
        for (int i = 0; i < 3; ++i) {
            px[i] = px[i] * plan.bloomKeep + glow[i];
        }
    }
}

// Vignetting position of a film pixel (metres on the camera's film).
void FilmPosition(const Plan& plan, uint64_t row, uint64_t column, float& xv, float& yv)
{
    xv = float(plan.x0 + int64_t(column)) * plan.display->filmWidth / plan.fullWidth;
    yv = float(plan.y0 + int64_t(row)) * plan.display->filmHeight / plan.fullHeight;
}

// The stages from vignetting on. The plain path and the block preview work
// on the 0..256 scale, the averaging paths on 0..1 with the upper clamps.
// False for a black sample (luminance not a number or minus infinity).
bool Finish(const Plan& plan, float px[3], float xv, float yv, bool averaging, float out[3])
{
    const Display& d = *plan.display;
    const float f = averaging ? 1.0f : 256.0f;
    if (plan.vignette) {
        const float d2 = 12.0f * d.vignettingWeight * (xv * xv + yv * yv) + d.focalLength * d.focalLength;
        const float q = d2 > 0.0f ? d.focalLength / std::sqrt(d2) : 1.0f;
        const float q4 = q * q * q * q;
        px[0] *= q4, px[1] *= q4, px[2] *= q4;
    }
    px[0] *= plan.exposure, px[1] *= plan.exposure, px[2] *= plan.exposure;
    if (!(px[1] > -FLT_MAX)) {
        return false;
    }
    if (plan.falseColour) {
        uint8_t bytes[3];
        d.FalseColour(px[1], bytes);
        for (int i = 0; i < 3; ++i) {
            out[i] = averaging ? float(bytes[i]) / 256.0f : float(bytes[i]);
        }
        return true;
    }
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        rgb[i] = plan.scalarGrey ? px[i]
                                 : plan.matrix[i][0] * px[0] + plan.matrix[i][1] * px[1] + plan.matrix[i][2] * px[2];
    }
    const float red = rgb[0];
    for (int i = 0; i < 3; ++i) {
        rgb[i] *= plan.gains[i];
    }
    if (!plan.colour) {
        for (int i = 0; i < 3; ++i) {
            float c = rgb[i];
            switch (plan.kind) {
            case 3: c = plan.gains[i] * (red > 0.0f ? 1.0f / red : FLT_MAX); break;
            case 4: c = 1.0f - c; break;
            case 5: c = c > 0.0f ? std::pow(c, plan.gammaExp) : 0.0f; break;
            case 6: {
                const float dd = 1.0f - std::fabs(c);
                if (-FLT_MIN < dd && dd < FLT_MIN) {
                    c = c < 0.0f ? -1000000.0f : 1000000.0f;
                } else {
                    c = c / dd;
                }
                break;
            }
            default: break;
            }
            float v = c * plan.scale * f + plan.offset * f;
            v = v > plan.lower ? v : plan.lower;
            if (averaging && v > plan.upper) {
                v = plan.upper;
            }
            out[i] = v;
        }
        return true;
    }
    for (float& c : rgb) {
        c = c >= 0.0f ? c : 0.0f;
    }
    if (plan.burn) {
        BurnHighlights(rgb, d.burnWeight);
    }
    const float pre[3] = {rgb[0], rgb[1], rgb[2]};
    if (plan.crf) {
        if (plan.monoCrf) {
            const float luminance = 0.256193101f * rgb[0] + 0.678188324f * rgb[1] + 0.0656186119f * rgb[2];
            const Array<float>& curve = d.responseCurves[0];
            const float v = LookupCurve(luminance, curve.Count(), curve.Items()) * f;
            out[0] = out[1] = out[2] = v;
        } else {
            for (int i = 0; i < 3; ++i) {
                const Array<float>& curve = d.responseCurves[i];
                out[i] = LookupCurve(rgb[i], curve.Count(), curve.Items()) * f;
            }
        }
    } else if (plan.fastTable) {
        for (int i = 0; i < 3; ++i) {
            out[i] = rgb[i] > 0.0f ? LookupCurve(rgb[i] * plan.tableScale, 256, plan.table) * f : 0.0f;
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            float v = rgb[i] > 0.0f ? std::pow(rgb[i], plan.gammaExp) * d.brightness : 0.0f;
            if (averaging && v > plan.upper) {
                v = plan.upper;
            }
            out[i] = v * f;
        }
    }
    if (plan.chromaOn) {
        const float m = Max3(pre);
        const float a = m > 0.0f ? std::pow(m, plan.gammaExp - 1.0f) * d.brightness * f : 0.0f;
        for (int i = 0; i < 3; ++i) {
            float p = pre[i] * a;
            if (averaging && p > plan.upper) {
                p = plan.upper;
            }
            out[i] = out[i] * (1.0f - plan.chromaWeight) + p * plan.chromaWeight;
        }
    }
    if (plan.contrastOn) {
        const float m = Max3(out) / f;
        if (m > 0.01f) {
            const float s =
                plan.contrastWeight / (m * (std::exp(6.0f - 12.0f * m) + 1.0f)) + (1.0f - plan.contrastWeight);
            out[0] *= s, out[1] *= s, out[2] *= s;
        }
    }
    return true;
}

// One film pixel on the 0..1 scale; black samples give 0 and false.
bool ProcessedSample(const Plan& plan, uint64_t row, uint64_t column, float out[3])
{
    float px[3];
    LoadSample(plan, row, column, px);
    float xv = 0.0f;
    float yv = 0.0f;
    FilmPosition(plan, row, column, xv, yv);
    if (!Finish(plan, px, xv, yv, true, out)) {
        out[0] = out[1] = out[2] = 0.0f;
        return false;
    }
    return true;
}

uint32_t OutputRow(const Display& d, uint32_t rows, uint32_t row)
{
    return d.flipRows ? rows - 1 - row : row;
}

void PlainPath(const Plan& plan, PixelSink& sink, uint32_t rows, uint32_t columns)
{
    sink.Begin(rows, columns);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t target = OutputRow(*plan.display, rows, r);
        for (uint32_t c = 0; c < columns; ++c) {
            float px[3];
            LoadSample(plan, r, c, px);
            float xv = 0.0f;
            float yv = 0.0f;
            FilmPosition(plan, r, c, xv, yv);
            float out[3];
            if (Finish(plan, px, xv, yv, false, out)) {
                sink.SetPixel(target, c, out[0], out[1], out[2]);
            } else {
                sink.ClearPixel(target, c);
            }
        }
    }
}

// The average of the processed samples of ssy x ssx film pixels from
// (row, column), on the 0..256 scale.
void BoxAverage(const Plan& plan, uint64_t row, uint64_t column, uint32_t ssx, uint32_t ssy, float out[3])
{
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < ssy; ++k) {
        for (uint32_t l = 0; l < ssx; ++l) {
            float sample[3];
            if (ProcessedSample(plan, row + k, column + l, sample)) {
                sum[0] += sample[0], sum[1] += sample[1], sum[2] += sample[2];
            }
        }
    }
    const float scale = 256.0f / float(ssx * ssy);
    out[0] = sum[0] * scale, out[1] = sum[1] * scale, out[2] = sum[2] * scale;
}

void BoxPath(const Plan& plan, PixelSink& sink, uint32_t rows, uint32_t columns, uint32_t ssx, uint32_t ssy)
{
    sink.Begin(rows, columns);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t target = OutputRow(*plan.display, rows, r);
        for (uint32_t c = 0; c < columns; ++c) {
            float out[3];
            BoxAverage(plan, uint64_t(r) * ssy, uint64_t(c) * ssx, ssx, ssy, out);
            sink.SetPixel(target, c, out[0], out[1], out[2]);
        }
    }
}

float MitchellNetravaliWeight(float q, float b, float c)
{
    if (q >= 4.0f) {
        return 0.0f;
    }
    const float d = std::sqrt(q);
    if (d < 1.0f) {
        return (12.0f - 9.0f * b - 6.0f * c) * d * d * d + (-18.0f + 12.0f * b + 6.0f * c) * d * d + (6.0f - 2.0f * b);
    }
    return (-b - 6.0f * c) * d * d * d + (6.0f * b + 30.0f * c) * d * d + (-12.0f * b - 48.0f * c) * d +
           (8.0f * b + 24.0f * c);
}

// Mitchell-Netravali reduction: each film pixel is processed once into a
// window of rows that slides down the film.
void FilteredPath(const Plan& plan, PixelSink& sink, uint32_t rows, uint32_t columns, uint32_t ssx, uint32_t ssy)
{
    const Display& d = *plan.display;
    const int64_t ey = ssy % 2 == 0 ? 1 : 0;
    const int64_t ex = ssx % 2 == 0 ? 1 : 0;
    const float b = d.filterKind == 1 ? (1.0f - d.sharpness) * 0.6666667f : 0.0f;
    const float c = (1.0f - b) / 2.0f;
    const int64_t kernelRows = ssy / 2 + 2 * int64_t(ssy) + 1;
    const int64_t kernelColumns = ssx / 2 + 2 * int64_t(ssx) + 1;
    std::vector<float> kernel(size_t(kernelRows * kernelColumns));
    int64_t maxRow = 0;
    int64_t maxColumn = 0;
    for (int64_t i = 0; i < kernelRows; ++i) {
        for (int64_t j = 0; j < kernelColumns; ++j) {
            const float y = (float(i) + float(ey) * 0.5f) / float(ssy);
            const float x = (float(j) + float(ex) * 0.5f) / float(ssx);
            const float w = MitchellNetravaliWeight(y * y + x * x, b, c);
            kernel[size_t(i * kernelColumns + j)] = w;
            if (w != 0.0f) {
                maxRow = i > maxRow ? i : maxRow;
                maxColumn = j > maxColumn ? j : maxColumn;
            }
        }
    }
    const int64_t filmRows = int64_t(plan.channel->PixelHeight());
    const int64_t filmColumns = int64_t(plan.channel->PixelWidth());
    // Processed rows [first, first + count) of the film, oldest first.
    const int64_t window = 2 * maxRow + ey + 1;
    std::vector<float> buffer(size_t(window * filmColumns * 3));
    int64_t first = 0;
    int64_t next = 0;  // the next film row to process
    sink.Begin(rows, columns);
    for (uint32_t r = 0; r < rows; ++r) {
        const int64_t centreRow = int64_t(r) * ssy + ssy / 2;
        const int64_t top = centreRow - (maxRow + ey);
        const int64_t bottom = centreRow + maxRow;  // inclusive
        if (next < top) {
            next = top;
        }
        first = top;
        for (; next <= bottom && next < filmRows; ++next) {
            if (next < 0) {
                continue;
            }
            float* line = &buffer[size_t((next % window) * filmColumns * 3)];
            for (int64_t col = 0; col < filmColumns; ++col) {
                ProcessedSample(plan, uint64_t(next), uint64_t(col), line + col * 3);
            }
        }
        const uint32_t target = OutputRow(d, rows, r);
        for (uint32_t oc = 0; oc < columns; ++oc) {
            const int64_t centreColumn = int64_t(oc) * ssx + ssx / 2;
            double sum[3] = {0.0, 0.0, 0.0};
            double weights = 0.0;
            for (int64_t dy = -(maxRow + ey); dy <= maxRow; ++dy) {
                const int64_t fr = centreRow + dy;
                if (fr < 0 || fr >= filmRows || fr < first) {
                    continue;
                }
                const int64_t ky = dy >= 0 ? dy : -dy - ey;
                const float* line = &buffer[size_t((fr % window) * filmColumns * 3)];
                for (int64_t dx = -(maxColumn + ex); dx <= maxColumn; ++dx) {
                    const int64_t fc = centreColumn + dx;
                    if (fc < 0 || fc >= filmColumns) {
                        continue;
                    }
                    const int64_t kx = dx >= 0 ? dx : -dx - ex;
                    const float w = kernel[size_t(ky * kernelColumns + kx)];
                    sum[0] += double(w) * line[fc * 3];
                    sum[1] += double(w) * line[fc * 3 + 1];
                    sum[2] += double(w) * line[fc * 3 + 2];
                    weights += w;
                }
            }
            const double scale = weights != 0.0 ? 256.0 / weights : 0.0;
            sink.SetPixel(target, oc, float(sum[0] * scale), float(sum[1] * scale), float(sum[2] * scale));
        }
    }
}

void ReducedPreview(const Plan& plan, PixelSink& sink, uint32_t block, uint32_t ssx, uint32_t ssy)
{
    const uint64_t rows = plan.channel->PixelHeight() / (uint64_t(block) * ssy);
    const uint64_t columns = plan.channel->PixelWidth() / (uint64_t(block) * ssx);
    sink.Begin(uint32_t(rows), uint32_t(columns));
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t target = OutputRow(*plan.display, uint32_t(rows), r);
        for (uint32_t c = 0; c < columns; ++c) {
            float out[3];
            BoxAverage(plan, uint64_t(r) * block * ssy, uint64_t(c) * block * ssx, ssx, ssy, out);
            sink.SetPixel(target, c, out[0], out[1], out[2]);
        }
    }
}

void BlockPreview(const Plan& plan, PixelSink& sink, uint32_t block, bool compact, uint32_t rows, uint32_t columns,
                  uint32_t ssx, uint32_t ssy, const Film& film)
{
    const Display& d = *plan.display;
    sink.Begin(rows, columns);
    const int64_t outputWidth = int64_t(film.fullWidth / ssx);
    const int64_t outputHeight = int64_t(film.fullHeight / ssy);
    uint32_t compactRow = 0;
    uint32_t compactColumn = 0;
    for (uint32_t r0 = 0; r0 < rows; r0 += block) {
        const uint32_t n = rows - r0 < block ? rows - r0 : block;
        for (uint32_t c0 = 0; c0 < columns; c0 += block) {
            const uint32_t m = columns - c0 < block ? columns - c0 : block;
            float px[3];
            plan.channel->SumRect(uint64_t(r0) * ssy, uint64_t(c0) * ssx, uint64_t(n) * ssy, uint64_t(m) * ssx,
                                  false, px);
            const float count = float(uint64_t(n) * ssy * m * ssx);
            px[0] /= count, px[1] /= count, px[2] /= count;
            const int64_t xNumerator = int64_t(film.regionX / ssx) + block / 2 - outputWidth / 2 + c0;
            const int64_t yNumerator = int64_t(film.regionY / ssy) + block / 2 - outputHeight / 2 + r0;
            const float xv = outputWidth != 0 ? float(xNumerator) / float(outputWidth) * d.filmWidth : 0.0f;
            const float yv = outputHeight != 0 ? float(yNumerator) / float(outputHeight) * d.filmHeight : 0.0f;
            float out[3];
            const bool lit = Finish(plan, px, xv, yv, false, out);
            if (compact) {
                if (compactRow < rows) {
                    lit ? sink.SetPixel(compactRow, compactColumn, out[0], out[1], out[2])
                        : sink.ClearPixel(compactRow, compactColumn);
                }
                if (++compactColumn == columns) {
                    compactColumn = 0;
                    ++compactRow;
                }
                continue;
            }
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t target = d.flipRows ? rows - 1 - r0 - i : r0 + i;
                for (uint32_t j = 0; j < m; ++j) {
                    lit ? sink.SetPixel(target, c0 + j, out[0], out[1], out[2]) : sink.ClearPixel(target, c0 + j);
                }
            }
        }
    }
}

// Holds the film's lock for the conversion.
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

bool Display::ProcessFilm(const Film& film, PixelSink& sink, uint32_t channelId, const float gains[3]) const
{
    if (film.valid == 0) {
        return false;
    }
    const float weightFactor = float(film.sampleWeight != 0.0 ? 1.0 / film.sampleWeight : 1.0);
    if (!std::isfinite(weightFactor)) {
        return false;
    }
    FilmLockScope hold(film);
    const FilmChannel* channel = film.GetChannel(channelId);
    const bool eightBit = sink.IsEightBit();
    // A channel the id does not name, or whose storage does not cover its
    // layout, is refused.
    if (channel == nullptr || (channel->ElementCount() != 0 && !channel->HoldsLayout())) {
        return false;
    }

    Plan plan;
    plan.display = this;
    plan.channel = channel;
    plan.kind = channel->subtype & kKindMask;
    plan.falseColour = falseColour && plan.kind == 1;
    plan.colour = plan.kind == 1 && !falseColour;
    // The matrix would give the grey back only to rounding; a scalar of
    // exactly 1 must stay 1 for the ratio kind.
    plan.scalarGrey = !plan.colour && !plan.falseColour && channel->type == 3;
    plan.eightBit = eightBit;
    plan.upper = eightBit ? 1.0f : FLT_MAX;
    const bool signedContent = (channel->subtype & kSignedContentBit) != 0;

    const uint32_t ssx = film.supersamplingX != 0 ? film.supersamplingX : 1;
    const uint32_t ssy = film.supersamplingY != 0 ? film.supersamplingY : 1;
    const uint32_t block = reduction & 0xFFFF;
    const bool preview = block > 1 || (block == 1 && uint64_t(ssx) * ssy > 1);

    plan.vignette = plan.colour && vignetting;
    plan.burn = plan.colour && burn;
    plan.chromaOn = plan.colour && chroma;
    plan.contrastOn = plan.colour && contrast;
    plan.chromaWeight = Clamp01(chromaWeight);
    plan.contrastWeight = Clamp01(contrastWeight);
    plan.bloomKeep = 1.0f - 0.125f * bloomWeight;
    plan.crf = plan.colour && enableCrf && responseCurves[0].Count() != 0 && eightBit;
    // Three curves only when all three hold samples.
    plan.monoCrf = responseCurves[1].Count() == 0 || responseCurves[2].Count() == 0;
    plan.fastTable = plan.colour && !plan.crf && fastGamma && plan.upper == 1.0f;
    plan.gammaExp = plan.colour || plan.kind == 5 ? 1.0f / gamma : 1.0f;
    if (plan.colour) {
        plan.scale = brightness;
        plan.lower = 0.0f;
    } else {
        plan.lower = eightBit && !signedContent ? 0.0f : -FLT_MAX;
        if (plan.kind == 2 || plan.kind == 3) {
            plan.scale = -1.0f / (maxZ - minZ);
            plan.offset = maxZ / (maxZ - minZ);
            plan.lower = 0.0f;
        }
    }
    for (int i = 0; i < 3; ++i) {
        plan.gains[i] = gains != nullptr && gains[i] > 0.0f ? gains[i] : (gains == nullptr ? 1.0f : 0.0f);
    }
    if (plan.colour && balance) {
        GetWhiteBalanceMatrix(plan.matrix);
    } else {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                plan.matrix[i][j] = kXyzToRgb[i][j];
            }
        }
    }
    const bool ditherOn = plan.colour ? finalImage && dither : (plan.kind == 2 || plan.kind == 3) && finalImage;
    MersenneTwister generator;
    if (ditherOn) {
        generator.Seed(MersenneTwister::kDefaultSeed);
    }

    BloomBuffer bloomBuffer;
    if (plan.colour && finalImage && bloom && !preview) {
        const bool built = glare ? ComputeGlare(*channel, bloomBuffer, 0.125f * bloomWeight, bloomRadius,
                                                glareBlades, ssx, ssy)
                                 : ComputeBloom(*channel, bloomBuffer, 0.125f * bloomWeight, bloomRadius, ssx, ssy);
        if (built) {
            plan.bloom = &bloomBuffer;
            plan.bloomCode = ssy * 65536 + ssx;
        }
    }
    if (plan.bloom == nullptr) {
        plan.bloomKeep = 1.0f;
    }
    if (plan.fastTable) {
        for (int i = 0; i < 256; ++i) {
            plan.table[i] = std::pow(float(i) / 255.0f, plan.gammaExp);
        }
        plan.tableScale = std::pow(brightness, gamma);
    }
    float factor = weightFactor;
    if ((channel->subtype & kUnweightedBit) != 0) {
        factor = 1.0f;
    }
    if (film.HasNormChannel() && (channel->subtype & kNormalisedBit) != 0 && !preview) {
        plan.norm = film.FindNormChannel(channelId);
        if (plan.norm != nullptr) {
            plan.normalise = true;
            plan.whiteIfNoNorm = (channel->subtype & kWhiteWhereUnnormalisedBit) != 0;
            factor = 1.0f;
        }
    }
    plan.exposure = (plan.colour ? GetExposureScale() : (plan.falseColour ? 683.0f : 1.0f)) * factor;
    if (!std::isfinite(plan.exposure)) {
        return false;
    }
    plan.x0 = int64_t(film.regionX) - int64_t(film.fullWidth / 2);
    plan.y0 = int64_t(film.regionY) - int64_t(film.fullHeight / 2);
    // A film without a full size counts as the whole image.
    plan.fullWidth = float(film.fullWidth != 0 ? film.fullWidth : channel->PixelWidth());
    plan.fullHeight = float(film.fullHeight != 0 ? film.fullHeight : channel->PixelHeight());
    plan.fullWidth = plan.fullWidth > 0.0f ? plan.fullWidth : 1.0f;
    plan.fullHeight = plan.fullHeight > 0.0f ? plan.fullHeight : 1.0f;

    sink.ditherGenerator = ditherOn ? &generator : nullptr;
    sink.gamma = plan.colour || plan.kind == 5 ? gamma : 1.0f;
    sink.signedValues = plan.colour ? 0 : (signedContent ? 1 : 0);

    const uint64_t filmRows = channel->PixelHeight();
    const uint64_t filmColumns = channel->PixelWidth();
    const uint32_t rows = uint32_t(filmRows / ssy);
    const uint32_t columns = uint32_t(filmColumns / ssx);
    if (preview) {
        if ((reduction & kReducedBit) != 0) {
            ReducedPreview(plan, sink, block != 0 ? block : 1, ssx, ssy);
        } else {
            BlockPreview(plan, sink, block != 0 ? block : 1, (reduction & kCompactBit) != 0, rows, columns, ssx,
                         ssy, film);
        }
    } else if (uint64_t(ssx) * ssy <= 1) {
        PlainPath(plan, sink, uint32_t(filmRows), uint32_t(filmColumns));
    } else if (finalImage && filterKind >= 1 && filterKind <= 3) {
        FilteredPath(plan, sink, rows, columns, ssx, ssy);
    } else {
        BoxPath(plan, sink, rows, columns, ssx, ssy);
    }

    sink.ditherGenerator = nullptr;
    sink.gamma = 1.0f;
    sink.signedValues = 0;
    sink.alphaPass = 0;
    return true;
}

}  // namespace mireo
