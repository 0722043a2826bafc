#pragma once
// Radiance RGBE pictures (".hdr"): the header ("#?" line, header lines with
// "FORMAT=32-bit_rle_rgbe", an empty line, the resolution line) and scan
// lines either flat (4 bytes a pixel) or run-length coded per component.
// Pixels stay as the file stores them: three mantissas and a shared exponent.

#include <cstdint>
#include <cstdio>

#include "core/foundation/String.h"
#include "core/object/ImageRecords.h"

namespace mireo {

// A colour as an RGBE pixel (mantissas truncated, black below 1e-32 or for
// an infinite component, NaN components as 0) and back
// (mantissa x 2^(exponent - 136), black for exponent 0).
RgbePixel EncodeRgbe(float red, float green, float blue);
void DecodeRgbe(const RgbePixel& pixel, float out[3]);

// Reads a picture from the open file into the record: rows = scan lines,
// columns = pixels per scan line ("-Y S +X W" and "+X S +Y W" both give S
// scan lines of W pixels). Sizes that the rest of the file cannot hold are
// refused before anything is allocated; a borrowed record too small for the
// picture is refused. False on any damage (the record may have been resized).
bool ReadRgbeFile(std::FILE* file, ImageRGBE& image);
// The same from a path (UTF-8).
bool ReadRgbeFile(const String& path, ImageRGBE& image);

// Writes the record as a picture: header "#?RADIANCE", the FORMAT line, "-Y
// rows +X columns", and run-length scan lines when the width allows it (8 to
// 32767 pixels), else flat ones.
bool WriteRgbeFile(const String& path, const ImageRGBE& image, bool runLength = true);

}  // namespace mireo
