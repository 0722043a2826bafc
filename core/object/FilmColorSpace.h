#pragma once
// The film's colour matrices between CIE XYZ and its RGB space. Each row of
// XyzToRgb sums to 1 within 4e-4, so equal X, Y and Z give a grey; the Y row
// of RgbToXyz is the luminance of an RGB colour.

namespace mireo {

inline constexpr float kXyzToRgb[3][3] = {
    {2.689989f, -1.2760205f, -0.4138445f},
    {-1.0220947f, 1.9782606f, 0.04382098f},
    {0.06120313f, -0.22441147f, 1.1628594f},
};

inline constexpr float kRgbToXyz[3][3] = {
    {0.49685931f, 0.33909416f, 0.16404653f},
    {0.25619310f, 0.67818832f, 0.06561861f},
    {0.02329028f, 0.11303138f, 0.86397839f},
};

inline void XyzToRgb(const float xyz[3], float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        rgb[i] = kXyzToRgb[i][0] * xyz[0] + kXyzToRgb[i][1] * xyz[1] + kXyzToRgb[i][2] * xyz[2];
    }
}

inline void RgbToXyz(const float rgb[3], float xyz[3])
{
    for (int i = 0; i < 3; ++i) {
        xyz[i] = kRgbToXyz[i][0] * rgb[0] + kRgbToXyz[i][1] * rgb[1] + kRgbToXyz[i][2] * rgb[2];
    }
}

}  // namespace mireo
