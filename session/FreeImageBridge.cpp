#include "session/FreeImageBridge.h"

#include <FreeImage.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "core/foundation/FileSystem.h"
#include "core/object/FilmColorSpace.h"
#include "scene/Display.h"
#include "scene/PixelSink.h"

namespace mireo {

std::atomic<int32_t> JpegQualityFlags{JPEG_QUALITYSUPERB};

namespace {

// Owns one FreeImage bitmap for the length of a call.
class BitmapHolder {
public:
    explicit BitmapHolder(FIBITMAP* bitmap = nullptr) : bitmap_(bitmap) {}
    ~BitmapHolder() { Reset(nullptr); }
    BitmapHolder(const BitmapHolder&) = delete;
    BitmapHolder& operator=(const BitmapHolder&) = delete;

    FIBITMAP* Get() const { return bitmap_; }
    void Reset(FIBITMAP* bitmap)
    {
        if (bitmap_ != nullptr && bitmap_ != bitmap) {
            FreeImage_Unload(bitmap_);
        }
        bitmap_ = bitmap;
    }

private:
    FIBITMAP* bitmap_;
};

// The path's FreeImage format, or FIF_UNKNOWN.
FREE_IMAGE_FORMAT FormatOf(const char* path)
{
    EnsureFreeImageInitialised();
    return path != nullptr && path[0] != 0 ? FreeImage_GetFIFFromFilename(path) : FIF_UNKNOWN;
}

// True when the path is valid UTF-8 of at most the path limit in UTF-16
// units. FreeImage takes the UTF-8 bytes as they stand on this platform.
bool PathFits(const char* path)
{
    if (path == nullptr || path[0] == 0) {
        return false;
    }
    uint32_t units = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    while (*p != 0) {
        uint32_t extra;
        uint32_t code;
        if (*p < 0x80) {
            extra = 0, code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            extra = 1, code = *p & 0x1Fu;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2, code = *p & 0x0Fu;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3, code = *p & 0x07u;
        } else {
            return false;
        }
        ++p;
        for (uint32_t i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (*p & 0x3Fu);
        }
        static constexpr uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        units += code >= 0x10000 ? 2 : 1;
        if (units > kMaxPathCharacters) {
            return false;
        }
    }
    return true;
}

FIBITMAP* LoadBitmap(const char* path, FREE_IMAGE_FORMAT format)
{
    if (!PathFits(path)) {
        return nullptr;
    }
    return FreeImage_Load(format, path, 1);
}

// The flags word of a save. The word 2 ("Perfect") would read as JPEG
// quality 2, the worst, so JPEG files get superb quality without chroma
// subsampling for it instead.
int SaveFlags(FREE_IMAGE_FORMAT format)
{
    const int32_t flags = JpegQualityFlags.load(std::memory_order_relaxed);
    if (format == FIF_JPEG && flags == JPEG_ACCURATE) {
        return JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444;
    }
    return flags;
}

bool SaveBitmap(FIBITMAP* bitmap, const char* path, FREE_IMAGE_FORMAT format)
{
    return bitmap != nullptr && PathFits(path) && FreeImage_Save(format, bitmap, path, SaveFlags(format)) == TRUE;
}

// Sizes a record to the bitmap (padding 0); false when its size cannot be held.
template <class Pixel>
bool SizeToBitmap(PixelImage<Pixel>& image, uint32_t rows, uint32_t columns)
{
    if (uint64_t(rows) * columns > UINT32_MAX) {
        return false;
    }
    if (!image.IsBorrowed()) {
        image.rowPadding = 0;
    }
    ResizePixelImage(image, rows, columns);
    return image.HasPixels() || rows == 0 || columns == 0;
}

// The record pixel of FreeImage row y (from the bottom) and column x.
template <class Pixel>
Pixel* RecordPixel(PixelImage<Pixel>& image, uint32_t y, uint32_t x)
{
    return PixelInImage(image, uint64_t(image.rows) - 1 - y, x);
}

bool IsGreyBitmap(FIBITMAP* bitmap)
{
    return FreeImage_GetBPP(bitmap) == 8 && FreeImage_GetColorType(bitmap) != FIC_PALETTE;
}

bool HasAlphaBytes(FIBITMAP* bitmap)
{
    const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(bitmap);
    return FreeImage_GetBPP(bitmap) == 32 && (type == FIC_RGB || type == FIC_RGBALPHA);
}

// Loads a file of a known format as a standard bitmap; null on failure.
FIBITMAP* LoadStandardBitmap(const char* path, BitmapHolder& holder)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN) {
        return nullptr;
    }
    holder.Reset(LoadBitmap(path, format));
    if (holder.Get() == nullptr) {
        return nullptr;
    }
    if (FreeImage_GetImageType(holder.Get()) != FIT_BITMAP) {
        // A type FreeImage cannot convert gives no bitmap, not a crash.
        holder.Reset(FreeImage_ConvertToType(holder.Get(), FIT_BITMAP, TRUE));
    }
    return holder.Get();
}

// The pixel's colour; black when FreeImage cannot deliver it.
RGBQUAD ColourAt(FIBITMAP* bitmap, uint32_t x, uint32_t y)
{
    RGBQUAD colour{};
    if (!FreeImage_GetPixelColor(bitmap, x, y, &colour)) {
        colour = RGBQUAD{};
    }
    return colour;
}

BYTE IndexAt(FIBITMAP* bitmap, uint32_t x, uint32_t y)
{
    BYTE index = 0;
    return FreeImage_GetPixelIndex(bitmap, x, y, &index) ? index : BYTE(0);
}

// Visits every pixel of the bitmap with its record position.
template <class Visit>
void ForEachBitmapPixel(FIBITMAP* bitmap, Visit visit)
{
    const uint32_t width = FreeImage_GetWidth(bitmap);
    const uint32_t height = FreeImage_GetHeight(bitmap);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            visit(x, y);
        }
    }
}

// A FIT_RGBF bitmap of the buffer, each pixel mapped; null when it cannot be made.
FIBITMAP* BufferToFloatBitmap(const FilmBuffer& buffer, FilmBufferCallback callback)
{
    if (buffer.pixels == nullptr || buffer.rows == 0 || buffer.columns == 0 || buffer.rows > INT32_MAX ||
        buffer.columns > INT32_MAX) {
        return nullptr;
    }
    FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGBF, int(buffer.columns), int(buffer.rows));
    if (bitmap == nullptr) {
        return nullptr;
    }
    for (uint64_t r = 0; r < buffer.rows; ++r) {
        auto* line = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(bitmap, int(buffer.rows - 1 - r)));
        const float* source = buffer.pixels + r * (buffer.columns + buffer.rowPadding) * 3;
        for (uint64_t c = 0; c < buffer.columns; ++c) {
            float out[3];
            if (callback != nullptr) {
                callback(out, source + c * 3);
            } else {
                XyzToRgb(source + c * 3, out);
            }
            line[c].red = out[0];
            line[c].green = out[1];
            line[c].blue = out[2];
        }
    }
    return bitmap;
}

}  // namespace

void EnsureFreeImageInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

const char* FreeImageCreditText()
{
    return FreeImage_GetCopyrightMessage();
}

const char* FreeImageVersionText()
{
    return FreeImage_GetVersion();
}

FilmBuffer MainFilmBuffer(const Film& film)
{
    FilmBuffer buffer;
    const FilmChannel& main = film.mainChannel;
    if (main.type != 1 || !main.HoldsLayout() || main.height == 0 || main.width == 0) {
        return buffer;
    }
    buffer.pixels = main.data.data();
    buffer.rows = main.height;
    buffer.columns = main.width;
    buffer.rowPadding = main.rowPadding;
    return buffer;
}

bool IsFloatFormatFile(const char* path)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    return format == FIF_HDR || format == FIF_EXR;
}

bool CopyBitmapToRgbImage(FIBITMAP* bitmap, ImageRGB8& colour, ImageGray8* alpha)
{
    if (bitmap == nullptr || FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
        return false;
    }
    const uint32_t width = FreeImage_GetWidth(bitmap);
    const uint32_t height = FreeImage_GetHeight(bitmap);
    if (IsGreyBitmap(bitmap) && alpha != nullptr) {
        EmptyImage(colour);
        if (!SizeToBitmap(*alpha, height, width)) {
            return false;
        }
        ForEachBitmapPixel(bitmap, [&](uint32_t x, uint32_t y) {
            if (uint8_t* pixel = RecordPixel(*alpha, y, x)) {
                *pixel = IndexAt(bitmap, x, y);
            }
        });
        return true;
    }
    if (!SizeToBitmap(colour, height, width)) {
        return false;
    }
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    const uint32_t paletteSize = FreeImage_GetColorsUsed(bitmap);
    if (IsGreyBitmap(bitmap)) {
        if (alpha != nullptr) {
            EmptyImage(*alpha);
        }
        ForEachBitmapPixel(bitmap, [&](uint32_t x, uint32_t y) {
            const BYTE g = IndexAt(bitmap, x, y);
            if (Rgb8Pixel* pixel = RecordPixel(colour, y, x)) {
                *pixel = Rgb8Pixel{g, g, g};
            }
        });
    } else if (palette != nullptr) {
        if (alpha != nullptr) {
            EmptyImage(*alpha);
        }
        ForEachBitmapPixel(bitmap, [&](uint32_t x, uint32_t y) {
            const BYTE index = IndexAt(bitmap, x, y);
            const RGBQUAD entry = index < paletteSize ? palette[index] : RGBQUAD{};
            if (Rgb8Pixel* pixel = RecordPixel(colour, y, x)) {
                *pixel = Rgb8Pixel{entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
            }
        });
    } else {
        const bool withAlpha = alpha != nullptr && HasAlphaBytes(bitmap);
        if (withAlpha) {
            if (!SizeToBitmap(*alpha, height, width)) {
                return false;
            }
        } else if (alpha != nullptr) {
            EmptyImage(*alpha);
        }
        ForEachBitmapPixel(bitmap, [&](uint32_t x, uint32_t y) {
            const RGBQUAD value = ColourAt(bitmap, x, y);
            if (Rgb8Pixel* pixel = RecordPixel(colour, y, x)) {
                *pixel = Rgb8Pixel{value.rgbRed, value.rgbGreen, value.rgbBlue};
            }
            if (withAlpha) {
                if (uint8_t* a = RecordPixel(*alpha, y, x)) {
                    *a = value.rgbReserved;
                }
            }
        });
    }
    return true;
}

bool LoadImageWithFreeImage(const char* path, ImageRGB8& colour, ImageGray8* alpha)
{
    BitmapHolder holder;
    FIBITMAP* bitmap = LoadStandardBitmap(path, holder);
    return bitmap != nullptr && CopyBitmapToRgbImage(bitmap, colour, alpha);
}

bool LoadRgbaImageWithFreeImage(const char* path, ImageRGBA8& image)
{
    BitmapHolder holder;
    FIBITMAP* bitmap = LoadStandardBitmap(path, holder);
    if (bitmap == nullptr) {
        return false;
    }
    if (!SizeToBitmap(image, FreeImage_GetHeight(bitmap), FreeImage_GetWidth(bitmap))) {
        return false;
    }
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    const uint32_t paletteSize = FreeImage_GetColorsUsed(bitmap);
    const bool grey = IsGreyBitmap(bitmap);
    const bool withAlpha = HasAlphaBytes(bitmap);
    ForEachBitmapPixel(bitmap, [&](uint32_t x, uint32_t y) {
        Rgba8Pixel value{0, 0, 0, 255};
        if (grey) {
            const BYTE g = IndexAt(bitmap, x, y);
            value = Rgba8Pixel{g, g, g, 255};
        } else if (palette != nullptr) {
            const BYTE index = IndexAt(bitmap, x, y);
            const RGBQUAD entry = index < paletteSize ? palette[index] : RGBQUAD{};
            value = Rgba8Pixel{entry.rgbRed, entry.rgbGreen, entry.rgbBlue, 255};
        } else {
            const RGBQUAD c = ColourAt(bitmap, x, y);
            value = Rgba8Pixel{c.rgbRed, c.rgbGreen, c.rgbBlue, withAlpha ? c.rgbReserved : BYTE(255)};
        }
        if (Rgba8Pixel* pixel = RecordPixel(image, y, x)) {
            *pixel = value;
        }
    });
    return true;
}

bool LoadFloatImageWithFreeImage(const char* path, ImageRGBF& image)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format != FIF_HDR && format != FIF_EXR) {
        return false;
    }
    BitmapHolder holder(LoadBitmap(path, format));
    if (holder.Get() == nullptr) {
        return false;
    }
    FREE_IMAGE_TYPE type = FreeImage_GetImageType(holder.Get());
    if (type != FIT_FLOAT && type != FIT_RGBF && type != FIT_RGBAF) {
        holder.Reset(FreeImage_ConvertToRGBF(holder.Get()));
        if (holder.Get() == nullptr) {
            return false;
        }
        type = FIT_RGBF;
    }
    FIBITMAP* bitmap = holder.Get();
    const uint32_t width = FreeImage_GetWidth(bitmap);
    const uint32_t height = FreeImage_GetHeight(bitmap);
    if (!SizeToBitmap(image, height, width)) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
        for (uint32_t x = 0; x < width; ++x) {
            FloatRgbPixel value;
            if (type == FIT_FLOAT) {
                const float v = reinterpret_cast<const float*>(line)[x];
                value = FloatRgbPixel{v, v, v};
            } else if (type == FIT_RGBF) {
                const FIRGBF& p = reinterpret_cast<const FIRGBF*>(line)[x];
                value = FloatRgbPixel{p.red, p.green, p.blue};
            } else {
                const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(line)[x];
                value = FloatRgbPixel{p.red, p.green, p.blue};
            }
            if (FloatRgbPixel* pixel = RecordPixel(image, y, x)) {
                *pixel = value;
            }
        }
    }
    return true;
}

namespace {

// An 8-bit bitmap of the record's size with every pixel set by fill(row,
// column, colour); null for an empty or oversized record.
template <class Image, class Fill>
FIBITMAP* EightBitBitmap(const Image& image, int bpp, Fill fill)
{
    if (!image.HasPixels() || image.rows > INT32_MAX || image.columns > INT32_MAX) {
        return nullptr;
    }
    FIBITMAP* bitmap = FreeImage_Allocate(int(image.columns), int(image.rows), bpp);
    if (bitmap == nullptr) {
        return nullptr;
    }
    for (uint32_t r = 0; r < image.rows; ++r) {
        const uint32_t y = image.rows - 1 - r;
        for (uint32_t c = 0; c < image.columns; ++c) {
            RGBQUAD colour{};
            fill(r, c, colour);
            FreeImage_SetPixelColor(bitmap, c, y, &colour);
        }
    }
    return bitmap;
}

}  // namespace

bool SaveRgbImageWithFreeImage(const char* path, const ImageRGB8& image)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN || !PathFits(path)) {
        return false;
    }
    BitmapHolder bitmap(EightBitBitmap(image, 24, [&](uint32_t r, uint32_t c, RGBQUAD& out) {
        const Rgb8Pixel& p = image.At(r, c);
        out.rgbRed = p.red, out.rgbGreen = p.green, out.rgbBlue = p.blue;
    }));
    return SaveBitmap(bitmap.Get(), path, format);
}

bool SaveRgbaImageWithFreeImage(const char* path, const ImageRGBA8& image)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN || !PathFits(path)) {
        return false;
    }
    BitmapHolder bitmap(EightBitBitmap(image, 32, [&](uint32_t r, uint32_t c, RGBQUAD& out) {
        const Rgba8Pixel& p = image.At(r, c);
        out.rgbRed = p.red, out.rgbGreen = p.green, out.rgbBlue = p.blue, out.rgbReserved = p.alpha;
    }));
    return SaveBitmap(bitmap.Get(), path, format);
}

bool SaveRgbAlphaImageWithFreeImage(const char* path, const ImageRGB8& colour, const ImageGray8& alpha)
{
    if (colour.rows != alpha.rows || colour.columns != alpha.columns || !alpha.HasPixels()) {
        return false;
    }
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN || !PathFits(path)) {
        return false;
    }
    BitmapHolder bitmap(EightBitBitmap(colour, 32, [&](uint32_t r, uint32_t c, RGBQUAD& out) {
        const Rgb8Pixel& p = colour.At(r, c);
        out.rgbRed = p.red, out.rgbGreen = p.green, out.rgbBlue = p.blue, out.rgbReserved = alpha.At(r, c);
    }));
    return SaveBitmap(bitmap.Get(), path, format);
}

bool SaveFloatImageWithFreeImage(const char* path, const ImageRGBF& image)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN || !PathFits(path) || !image.HasPixels() || image.rows > INT32_MAX ||
        image.columns > INT32_MAX) {
        return false;
    }
    BitmapHolder bitmap(FreeImage_AllocateT(FIT_RGBF, int(image.columns), int(image.rows)));
    if (bitmap.Get() == nullptr) {
        return false;
    }
    for (uint32_t r = 0; r < image.rows; ++r) {
        auto* line = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(bitmap.Get(), int(image.rows - 1 - r)));
        for (uint32_t c = 0; c < image.columns; ++c) {
            const FloatRgbPixel& p = image.At(r, c);
            line[c] = FIRGBF{p.red, p.green, p.blue};
        }
    }
    return SaveBitmap(bitmap.Get(), path, format);
}

bool SaveFilmBufferWithFreeImage(const char* path, const FilmBuffer& buffer, FilmBufferCallback callback)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN || !PathFits(path)) {
        return false;
    }
    BitmapHolder bitmap(BufferToFloatBitmap(buffer, callback));
    return SaveBitmap(bitmap.Get(), path, format);
}

bool SaveFilmThroughDisplayWithFreeImage(const char* path, const Film& film, const Display& display,
                                         FilmChannelId channelId, const float colour[3])
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    if (format == FIF_UNKNOWN || !PathFits(path)) {
        return false;
    }
    FIBITMAP* target = nullptr;
    FreeImageFloatSink sink(&target);
    sink.allocate = 1;
    sink.gamma = 1.0f;
    const bool processed = display.ProcessFilm(film, sink, channelId, colour);
    BitmapHolder bitmap(target);
    return processed && SaveBitmap(bitmap.Get(), path, format);
}

bool ToneMapFilmBufferWithFreeImage(const FilmBuffer& buffer, ImageRGB8& image, int32_t toneOperator, double first,
                                    double second)
{
    if (toneOperator < 0 || toneOperator >= 2) {
        return false;
    }
    EnsureFreeImageInitialised();
    BitmapHolder linear(BufferToFloatBitmap(buffer, nullptr));
    if (linear.Get() == nullptr) {
        return false;
    }
    BitmapHolder mapped(
        FreeImage_ToneMapping(linear.Get(), toneOperator == 0 ? FITMO_DRAGO03 : FITMO_REINHARD05, first, second));
    return mapped.Get() != nullptr && CopyBitmapToRgbImage(mapped.Get(), image, nullptr);
}

Ref<PixelSink>& CreateFreeImageSink(Ref<PixelSink>& out, uint32_t mode)
{
    out = nullptr;
    if (mode == 0 || mode == 1 || mode == 3) {
        out.InitNew(new FreeImageSink(mode));
        out->gamma = 1.0f;
        out->allocate = 1;
        out->alphaPass = 0;
        out->columnOffset = out->rowOffset = 0;
    }
    return out;
}

bool SaveSinkWithFreeImage(const char* path, const FreeImageSink& sink)
{
    const FREE_IMAGE_FORMAT format = FormatOf(path);
    return format != FIF_UNKNOWN && SaveBitmap(sink.Bitmap(), path, format);
}

}  // namespace mireo
