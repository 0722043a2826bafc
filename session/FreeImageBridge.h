#pragma once
// Image files through the FreeImage library: free functions that read files
// into the image records and write records, film buffers and processed
// films, and the two sinks the display draws into before a save. The format
// is always the one FreeImage gives the file name's extension. FreeImage
// bitmaps run bottom-up with blue first; the records run top-down in R, G,
// B order, so every transfer flips the rows and swaps red and blue.
// Every function answers true on success and writes no message.

#include <atomic>
#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Film.h"
#include "core/object/ImageRecords.h"
#include "core/object/Ref.h"
#include "scene/PixelSink.h"

struct FIBITMAP;

namespace mireo {

class Display;

// The flags word of every save (the "Jpeg Quality" value), initially 128.
extern std::atomic<int32_t> JpegQualityFlags;

// Initialises FreeImage with its format plug-ins once per process.
void EnsureFreeImageInitialised();
// The texts of the start-up banner.
const char* FreeImageCreditText();
const char* FreeImageVersionText();

// A film's main buffer as the savers read it: float triples, top-down. A
// main channel of another element type gives the empty buffer.
struct FilmBuffer {
    const float* pixels = nullptr;
    uint64_t rows = 0;
    uint64_t columns = 0;
    uint64_t rowPadding = 0;
};
FilmBuffer MainFilmBuffer(const Film& film);
// Maps one stored film triple to an output RGB triple.
using FilmBufferCallback = void (*)(float out[3], const float stored[3]);

// True when FreeImage's format for the name is HDR or EXR.
bool IsFloatFormatFile(const char* path);
// Any format as 8-bit RGB; with an alpha output a grey file is read as an
// alpha map (colour emptied) and a 32-bit file gives its alpha plane.
bool LoadImageWithFreeImage(const char* path, ImageRGB8& colour, ImageGray8* alpha);
bool LoadRgbaImageWithFreeImage(const char* path, ImageRGBA8& image);
// HDR and EXR files only.
bool LoadFloatImageWithFreeImage(const char* path, ImageRGBF& image);
bool SaveRgbImageWithFreeImage(const char* path, const ImageRGB8& image);
bool SaveRgbaImageWithFreeImage(const char* path, const ImageRGBA8& image);
// The two records must have the same size.
bool SaveRgbAlphaImageWithFreeImage(const char* path, const ImageRGB8& colour, const ImageGray8& alpha);
bool SaveFloatImageWithFreeImage(const char* path, const ImageRGBF& image);
// Float RGB file of the buffer, each pixel through the callback or, without
// one, the XYZ-to-RGB matrix.
bool SaveFilmBufferWithFreeImage(const char* path, const FilmBuffer& buffer, FilmBufferCallback callback);
// Float RGB file of the film as the display processes the channel.
bool SaveFilmThroughDisplayWithFreeImage(const char* path, const Film& film, const Display& display,
                                         FilmChannelId channelId, const float colour[3]);
// Operator 0 Drago, 1 Reinhard; the buffer at its full size into 8 bits.
bool ToneMapFilmBufferWithFreeImage(const FilmBuffer& buffer, ImageRGB8& image, int32_t toneOperator,
                                    double first, double second);
// The copy step of the 8-bit readers (bitmap of the standard type).
bool CopyBitmapToRgbImage(FIBITMAP* bitmap, ImageRGB8& colour, ImageGray8* alpha);

// Draws linear float RGB into a bitmap its creator owns (FIT_RGBF, made by
// Begin while `allocate` is set).
class FreeImageFloatSink : public PixelSink {
public:
    explicit FreeImageFloatSink(FIBITMAP** bitmap) : target_(bitmap) {}

    void Begin(uint32_t rows, uint32_t columns) override;
    void ClearPixel(uint32_t row, uint32_t column) override;
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override;
    bool IsEightBit() const override { return false; }

private:
    FIBITMAP** target_;
    int32_t rows_ = 0;
};

// A sink that owns its bitmap: mode 0 24-bit RGB, 1 32-bit RGBA (alpha
// from a second pass with `alphaPass`), 3 float RGB. Made by
// CreateFreeImageSink, written by SaveSinkWithFreeImage.
class FreeImageSink : public PixelSink {
public:
    explicit FreeImageSink(uint32_t mode) : mode_(mode) {}
    ~FreeImageSink() override;
    FreeImageSink(const FreeImageSink&) = delete;
    FreeImageSink& operator=(const FreeImageSink&) = delete;

    void Begin(uint32_t rows, uint32_t columns) override;
    void ClearPixel(uint32_t row, uint32_t column) override;
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override;
    bool IsEightBit() const override { return mode_ != 3; }

    uint32_t Mode() const { return mode_; }
    FIBITMAP* Bitmap() const { return bitmap_; }

private:
    FIBITMAP* bitmap_ = nullptr;
    int32_t rows_ = 0;
    uint32_t mode_;
};

// A new sink for modes 0, 1 and 3 into out (the previous object released);
// out null for any other mode.
Ref<PixelSink>& CreateFreeImageSink(Ref<PixelSink>& out, uint32_t mode);
bool SaveSinkWithFreeImage(const char* path, const FreeImageSink& sink);

}  // namespace mireo
