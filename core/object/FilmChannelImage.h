#pragma once
// One film channel as an 8-bit RGB image, without the display chain: each
// output pixel is the channel's (reduced) stored triple, mapped by the
// caller's callback or converted from XYZ to RGB, as bytes of 0..1 values.

#include <cstdint>

#include "core/object/Film.h"
#include "core/object/ImageRecords.h"

namespace mireo {

// Maps one stored film triple to an output triple of 0..1 display values.
using FilmPixelCallback = void (*)(float out[3], const float stored[3]);

// Downsampling filters of a supersampled film: 1 and 2 the two cubic
// filters (Mitchell-Netravali and Catmull-Rom), any other value the box.
enum FilmDownsampling : int32_t { FilmDownsampleBox = 0, FilmDownsampleMitchell = 1, FilmDownsampleCatmullRom = 2 };

// Fills the image with the selected channel, one output pixel per
// supersampling block; an owned image is replaced by a packed one of the
// output size, a borrowed one keeps its size and takes the top-left part.
// False, the image untouched, when the channel does not exist, holds no
// pixels or its storage does not cover its layout.
bool ForEachChannelPixel(const Film& film, ImageRGB8& image, FilmPixelCallback callback, int32_t filter,
                         FilmChannelId channelId);

}  // namespace mireo
