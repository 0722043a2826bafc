// White balance, exposure, the displayed level of a grey film value and its
// inverse search, the tone-curve lookup, highlight burn and false colour.

#include <cfloat>
#include <cmath>

#include "core/foundation/SpectralTable5nm.h"
#include "core/foundation/Spectrum.h"
#include "core/object/FilmColorSpace.h"
#include "core/object/SpectralCurve.h"
#include "scene/Display.h"

namespace mireo {

namespace {

constexpr double kFirstRadiationConstant = 3.7417711801943633e-16;
constexpr double kSecondRadiationConstant = 0.014387751929461956;
constexpr float kBalanceFloor = 1e-6f;
constexpr int kLevelSearchRounds = 100000;

// Violet through blue, cyan-green, green, olive and red to yellow.
constexpr uint8_t kFalseColourPalette[256][3] = {
    {111, 8, 132}, {108, 7, 133}, {105, 7, 134}, {102, 6, 136},
    {98, 6, 137}, {93, 5, 139}, {89, 4, 141}, {84, 3, 143},
    {79, 2, 145}, {74, 1, 148}, {68, 0, 150}, {63, 0, 153},
    {57, 0, 155}, {52, 0, 157}, {46, 0, 160}, {41, 0, 162},
    {36, 0, 164}, {31, 0, 166}, {26, 0, 168}, {22, 0, 170},
    {18, 0, 172}, {14, 2, 174}, {11, 4, 175}, {8, 7, 176},
    {7, 9, 177}, {6, 11, 177}, {5, 13, 178}, {4, 16, 178},
    {3, 18, 179}, {2, 21, 180}, {1, 24, 180}, {1, 28, 181},
    {0, 31, 181}, {0, 35, 182}, {0, 38, 182}, {0, 42, 183},
    {0, 46, 184}, {0, 50, 184}, {0, 54, 184}, {0, 58, 185},
    {0, 63, 185}, {0, 67, 186}, {0, 71, 186}, {0, 76, 186},
    {0, 80, 187}, {0, 84, 187}, {0, 89, 187}, {0, 93, 187},
    {1, 97, 187}, {1, 102, 187}, {1, 106, 187}, {2, 110, 187},
    {2, 114, 187}, {3, 118, 186}, {3, 122, 186}, {4, 126, 186},
    {4, 130, 185}, {4, 133, 185}, {5, 137, 184}, {5, 140, 183},
    {6, 143, 182}, {6, 146, 181}, {6, 149, 180}, {7, 151, 179},
    {7, 154, 178}, {7, 156, 177}, {8, 158, 175}, {8, 161, 172},
    {9, 163, 169}, {9, 165, 165}, {9, 167, 161}, {9, 169, 157},
    {10, 170, 153}, {10, 172, 148}, {10, 173, 143}, {11, 174, 138},
    {11, 174, 133}, {11, 175, 127}, {12, 175, 122}, {12, 176, 117},
    {13, 176, 111}, {14, 176, 106}, {14, 176, 101}, {15, 175, 95},
    {16, 175, 90}, {17, 175, 86}, {18, 174, 81}, {20, 174, 77},
    {21, 173, 73}, {22, 172, 69}, {24, 172, 66}, {26, 171, 63},
    {28, 170, 60}, {30, 169, 58}, {32, 168, 57}, {34, 167, 56},
    {37, 166, 55}, {40, 165, 54}, {42, 164, 54}, {45, 163, 54},
    {48, 162, 55}, {52, 160, 55}, {55, 158, 56}, {58, 157, 57},
    {62, 155, 57}, {66, 153, 59}, {69, 152, 60}, {73, 150, 61},
    {77, 148, 63}, {81, 146, 64}, {84, 144, 66}, {88, 142, 67},
    {92, 139, 69}, {96, 137, 70}, {99, 135, 72}, {103, 133, 73},
    {107, 131, 75}, {110, 128, 76}, {113, 126, 77}, {117, 124, 78},
    {120, 121, 79}, {123, 119, 80}, {126, 117, 80}, {128, 114, 81},
    {131, 112, 81}, {133, 110, 81}, {135, 108, 80}, {136, 106, 80},
    {137, 105, 80}, {138, 104, 79}, {139, 102, 79}, {140, 101, 79},
    {141, 100, 78}, {142, 98, 78}, {143, 96, 77}, {144, 95, 76},
    {144, 93, 76}, {145, 92, 75}, {146, 90, 74}, {146, 89, 73},
    {147, 87, 73}, {148, 85, 72}, {148, 84, 71}, {149, 82, 70},
    {149, 80, 69}, {150, 79, 68}, {150, 77, 67}, {151, 75, 66},
    {151, 73, 65}, {151, 72, 64}, {152, 70, 63}, {152, 68, 62},
    {153, 66, 61}, {153, 65, 60}, {153, 63, 59}, {154, 61, 58},
    {154, 60, 57}, {154, 58, 56}, {154, 56, 55}, {155, 55, 54},
    {155, 53, 53}, {155, 51, 51}, {156, 50, 50}, {156, 48, 49},
    {156, 46, 48}, {157, 45, 47}, {157, 43, 46}, {157, 42, 45},
    {158, 40, 44}, {158, 39, 43}, {158, 37, 42}, {159, 36, 41},
    {159, 34, 40}, {159, 33, 39}, {160, 32, 38}, {160, 31, 37},
    {161, 29, 37}, {161, 28, 36}, {162, 27, 35}, {162, 26, 34},
    {163, 25, 33}, {163, 24, 33}, {164, 23, 32}, {165, 22, 31},
    {165, 21, 31}, {168, 18, 29}, {170, 16, 28}, {172, 13, 26},
    {175, 11, 25}, {177, 9, 24}, {180, 7, 23}, {183, 5, 22},
    {185, 3, 21}, {188, 2, 21}, {191, 1, 20}, {194, 0, 19},
    {197, 0, 19}, {199, 0, 18}, {202, 0, 17}, {205, 0, 17},
    {207, 0, 16}, {210, 2, 16}, {213, 3, 15}, {215, 6, 14},
    {217, 8, 13}, {219, 11, 13}, {220, 13, 12}, {222, 17, 11},
    {224, 20, 11}, {226, 24, 10}, {227, 28, 9}, {229, 32, 8},
    {231, 37, 7}, {232, 42, 6}, {234, 47, 5}, {236, 52, 5},
    {237, 57, 4}, {239, 63, 3}, {240, 68, 2}, {242, 74, 2},
    {243, 79, 1}, {245, 85, 0}, {246, 91, 0}, {247, 96, 0},
    {248, 102, 0}, {250, 108, 0}, {251, 113, 0}, {252, 118, 0},
    {253, 123, 0}, {254, 128, 0}, {254, 133, 0}, {255, 138, 0},
    {255, 143, 1}, {255, 148, 2}, {255, 154, 3}, {255, 159, 4},
    {255, 165, 6}, {255, 170, 7}, {255, 176, 9}, {255, 181, 11},
    {255, 187, 13}, {255, 192, 15}, {255, 198, 17}, {255, 203, 20},
    {255, 208, 22}, {255, 213, 24}, {255, 218, 26}, {255, 223, 28},
    {255, 227, 30}, {255, 232, 32}, {255, 236, 34}, {254, 240, 35},
    {254, 243, 37}, {254, 246, 38}, {254, 249, 39}, {254, 252, 40},
};

float Max3(const float v[3])
{
    const float m = v[0] > v[1] ? v[0] : v[1];
    return m > v[2] ? m : v[2];
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

float LookupCurve(float x, uint32_t count, const float* curve)
{
    if (count == 0 || curve == nullptr) {
        return 0.0f;
    }
    const float last = float(count - 1);
    float p = x * last;
    // Below the first sample (or not a number) reads the first sample.
    if (!(p > 0.0f)) {
        p = 0.0f;
    }
    if (p >= last) {
        return curve[count - 1];
    }
    const uint32_t i = uint32_t(p);
    const float f = p - float(i);
    return i + 1 < count ? (1.0f - f) * curve[i] + f * curve[i + 1] : curve[count - 1];
}

void BurnHighlights(float rgb[3], float weight)
{
    const float m = Max3(rgb);
    if (m > 0.0f) {
        const float k = weight + (1.0f - weight) * 2.1f * (1.0f - std::exp(-m * 0.47619048f)) / m;
        rgb[0] *= k;
        rgb[1] *= k;
        rgb[2] *= k;
    }
}

void Display::GetWhiteBalanceTriple(float out[3]) const
{
    constexpr uint32_t kSamples = 81;
    float samples[kSamples];
    SpectralCurve curve(380.0f, 780.0f);
    for (uint32_t i = 0; i < kSamples; ++i) {
        samples[i] = 0.0f;
    }
    curve.SetSamples(samples, kSamples);
    for (uint32_t i = 0; i < kSamples; ++i) {
        const double lambda = double(curve.SampleWavelength(i)) * 1e-9;
        const double lambda5 = lambda * lambda * lambda * lambda * lambda;
        const double value =
            kFirstRadiationConstant / ((std::exp(kSecondRadiationConstant / (double(temperature) * lambda)) - 1.0) *
                                       lambda5);
        curve.SetSampleValue(i, float(value));
    }
    curve.UpdateLuminance();
    const float x = curve.ColorMatchingMean(kColumnX);
    const float y = curve.ColorMatchingMean(kColumnY);
    const float z = curve.ColorMatchingMean(kColumnZ);
    const float whiteY = kRgbToXyz[1][0] + kRgbToXyz[1][1] + kRgbToXyz[1][2];
    const float s = whiteY / (y > kBalanceFloor ? y : kBalanceFloor);
    const float xyz[3] = {x * s, whiteY, z * s};
    float rgb[3];
    XyzToRgb(xyz, rgb);
    for (int i = 0; i < 3; ++i) {
        out[i] = 1.0f / (rgb[i] > kBalanceFloor ? rgb[i] : kBalanceFloor);
    }
}

void Display::GetWhiteBalanceMatrix(float out[3][3]) const
{
    float triple[3];
    GetWhiteBalanceTriple(triple);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = kXyzToRgb[i][j] * triple[i];
        }
    }
}

float Display::GetExposureScale() const
{
    return 683.0f / GetLuminousEfficacy() * (iso / (shutterSpeed * (fNumber * fNumber)));
}

float Display::DisplayedLevel(float filmValue) const
{
    const float d = filmValue * GetExposureScale();
    float rgb[3] = {d, d, d};
    if (balance) {
        float matrix[3][3];
        GetWhiteBalanceMatrix(matrix);
        float white[3];
        for (int i = 0; i < 3; ++i) {
            white[i] = d * (kRgbToXyz[i][0] + kRgbToXyz[i][1] + kRgbToXyz[i][2]);
        }
        for (int i = 0; i < 3; ++i) {
            rgb[i] = matrix[i][0] * white[0] + matrix[i][1] * white[1] + matrix[i][2] * white[2];
        }
    }
    for (float& c : rgb) {
        c = c > 0.0f ? c : 0.0f;
    }
    if (burn) {
        BurnHighlights(rgb, burnWeight);
    }
    float out[3];
    if (enableCrf && responseCurves[0].Count() != 0) {
        float clamped[3];
        float excess[3];
        for (int i = 0; i < 3; ++i) {
            excess[i] = rgb[i] > 1.0f ? std::pow(rgb[i], 0.45454544f) - 1.0f : 0.0f;
            clamped[i] = rgb[i] > 1.0f ? 1.0f : rgb[i];
        }
        if (responseCurves[1].Count() != 0) {
            for (int i = 0; i < 3; ++i) {
                const Array<float>& curve = responseCurves[responseCurves[i].Count() != 0 ? i : 0];
                out[i] = 256.0f * (LookupCurve(clamped[i], curve.Count(), curve.Items()) + excess[i]);
            }
        } else {
            const float luminance = 0.2561931f * clamped[0] + 0.6781883f * clamped[1] + 0.0656186f * clamped[2];
            const float value = LookupCurve(luminance, responseCurves[0].Count(), responseCurves[0].Items());
            for (int i = 0; i < 3; ++i) {
                out[i] = 256.0f * (value + excess[i]);
            }
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            out[i] = rgb[i] > 0.0f ? 256.0f * brightness * std::pow(rgb[i], 1.0f / gamma) : rgb[i];
        }
    }
    if (chroma) {
        const float u = Clamp01(chromaWeight);
        const float m = Max3(rgb);
        const float k = m > 0.0f ? 256.0f * brightness * std::pow(m, 1.0f / gamma - 1.0f) : 0.0f;
        for (int i = 0; i < 3; ++i) {
            out[i] = out[i] * (1.0f - u) + rgb[i] * k * u;
        }
    }
    if (contrast) {
        const float m = Max3(out) / 256.0f;
        if (m > 0.01f) {
            const float w = Clamp01(contrastWeight);
            const float k = 1.0f - w + w / (m * (std::exp(6.0f - 12.0f * m) + 1.0f));
            for (float& c : out) {
                c *= k;
            }
        }
    }
    const float sum = out[0] / 256.0f + out[1] / 256.0f + out[2] / 256.0f;
    return sum > 0.0f ? sum * 0.33333334f : 0.0f;
}

float Display::FindFilmValueForLevel(float level) const
{
    float value = level;
    float step = level;
    bool rising = true;
    for (int round = 0; round < kLevelSearchRounds; ++round) {
        const float shown = DisplayedLevel(value);
        if (std::fabs(shown - level) < 0.0002f) {
            return value;
        }
        if (shown < level) {
            if (!rising) {
                step *= 0.5f;
                rising = true;
            }
            value += step;
        } else {
            if (rising) {
                step *= 0.5f;
            }
            rising = false;
            value -= step;
        }
    }
    return value;
}

void Display::FalseColour(float luminance, uint8_t out[3]) const
{
    float y = luminance;
    if (y < minIlLum) {
        y = minIlLum;
    } else if (y > maxIlLum) {
        y = maxIlLum;
    }
    const float t = (y - minIlLum) / (maxIlLum - minIlLum) * 256.0f;
    // An empty or reversed range, or a luminance that is not a number,
    // shows the first entry.
    uint32_t i = 0;
    if (t >= 256.0f) {
        i = 255;
    } else if (t > 0.0f) {
        i = uint32_t(t);
    }
    out[0] = kFalseColourPalette[i][0];
    out[1] = kFalseColourPalette[i][1];
    out[2] = kFalseColourPalette[i][2];
}

}  // namespace mireo
