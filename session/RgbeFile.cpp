#include "session/RgbeFile.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

constexpr uint32_t kLineLimit = 256;
constexpr uint32_t kMinRunLengthWidth = 8;
constexpr uint32_t kMaxRunLengthWidth = 0x7FFF;

// One line of at most kLineLimit bytes including its newline.
bool ReadLine(std::FILE* file, char line[kLineLimit + 1])
{
    for (uint32_t i = 0; i < kLineLimit; ++i) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            return false;
        }
        line[i] = char(c);
        if (c == '\n') {
            line[i + 1] = 0;
            return true;
        }
    }
    return false;
}

uint64_t BytesLeft(std::FILE* file)
{
    const int64_t start = TellFile(file);
    if (start < 0 || SeekFile(file, 0, SeekEnd) != 0) {
        return 0;
    }
    const int64_t end = TellFile(file);
    if (SeekFile(file, start, SeekStart) != 0 || end < start) {
        return 0;
    }
    return uint64_t(end - start);
}

// Reads pixels flat into the record from pixel index first on.
bool ReadFlat(std::FILE* file, ImageRGBE& image, uint64_t first)
{
    const uint64_t total = uint64_t(image.rows) * image.columns;
    for (uint64_t i = first; i < total; ++i) {
        const uint32_t row = uint32_t(i / image.columns);
        const uint32_t column = uint32_t(i % image.columns);
        if (ReadFileData(&image.At(row, column), 4, 1, file) != 1) {
            return false;
        }
    }
    return true;
}

// One component block of a run-length scan line.
bool ReadComponent(std::FILE* file, uint8_t* block, uint32_t width)
{
    uint32_t filled = 0;
    while (filled < width) {
        uint8_t packet[2];
        if (ReadFileData(packet, 1, 2, file) != 2) {
            return false;
        }
        uint32_t count = packet[0];
        if (count == 0) {
            return false;
        }
        if (count > 128) {
            count -= 128;
            if (count > width - filled) {
                return false;
            }
            std::memset(block + filled, packet[1], count);
            filled += count;
        } else {
            if (count > width - filled) {
                return false;
            }
            block[filled++] = packet[1];
            if (count > 1 && ReadFileData(block + filled, 1, count - 1, file) != count - 1) {
                return false;
            }
            filled += count - 1;
        }
    }
    return true;
}

// Sizes the record for rows x columns pixels. Owned storage is replaced
// (zeroed) when the pixel count differs and the record becomes packed; a
// borrowed record is left alone and must already have exactly that size.
bool SizeImage(ImageRGBE& image, uint32_t rows, uint32_t columns)
{
    if (image.IsBorrowed()) {
        return image.rows == rows && image.columns == columns && image.HasPixels();
    }
    const uint64_t count = uint64_t(rows) * columns;
    if (image.PixelCapacity() != count) {
        Array<RgbePixel> fresh;
        if (!fresh.Reserve(uint32_t(count))) {
            image.pixels.Destroy();
            image.rows = image.columns = 0;
            return false;
        }
        std::memset(static_cast<void*>(fresh.Items()), 0, size_t(count) * sizeof(RgbePixel));
        fresh.SetCount(uint32_t(count));
        image.pixels = static_cast<Array<RgbePixel>&&>(fresh);
    }
    image.rows = rows;
    image.columns = columns;
    image.rowPadding = 0;
    return image.HasPixels();
}

void EncodeComponent(std::vector<uint8_t>& out, const uint8_t* data, uint32_t width)
{
    uint32_t i = 0;
    while (i < width) {
        // The next run of at least four equal bytes.
        uint32_t runStart = i;
        uint32_t runLength = 0;
        while (runStart < width) {
            runLength = 1;
            while (runStart + runLength < width && runLength < 127 && data[runStart + runLength] == data[runStart]) {
                ++runLength;
            }
            if (runLength >= 4) {
                break;
            }
            runStart += runLength;
        }
        if (runStart >= width) {
            runLength = 0;
        }
        // Literals up to the run, at most 128 a packet.
        while (i < runStart) {
            const uint32_t n = runStart - i < 128 ? runStart - i : 128;
            out.push_back(uint8_t(n));
            out.insert(out.end(), data + i, data + i + n);
            i += n;
        }
        if (runLength >= 4) {
            out.push_back(uint8_t(128 + runLength));
            out.push_back(data[runStart]);
            i = runStart + runLength;
        }
    }
}

}  // namespace

RgbePixel EncodeRgbe(float red, float green, float blue)
{
    RgbePixel pixel;
    // NaN components count as 0; an infinite one makes the pixel black.
    red = std::isnan(red) ? 0.0f : red;
    green = std::isnan(green) ? 0.0f : green;
    blue = std::isnan(blue) ? 0.0f : blue;
    const float v = std::fmax(red, std::fmax(green, blue));
    if (!(v >= 1e-32f) || !std::isfinite(v)) {
        return pixel;
    }
    int exponent = 0;
    std::frexp(v, &exponent);
    const float scale = std::ldexp(256.0f, -exponent);
    auto mantissa = [scale](float c) {
        const float m = c * scale;
        return uint8_t(m <= 0.0f ? 0.0f : (m >= 255.0f ? 255.0f : m));
    };
    pixel.red = mantissa(red);
    pixel.green = mantissa(green);
    pixel.blue = mantissa(blue);
    pixel.exponent = uint8_t(exponent + 128);
    return pixel;
}

void DecodeRgbe(const RgbePixel& pixel, float out[3])
{
    if (pixel.exponent == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const float scale = std::ldexp(1.0f, int(pixel.exponent) - 136);
    out[0] = float(pixel.red) * scale;
    out[1] = float(pixel.green) * scale;
    out[2] = float(pixel.blue) * scale;
}

bool ReadRgbeFile(std::FILE* file, ImageRGBE& image)
{
    char line[kLineLimit + 1];
    if (file == nullptr || !ReadLine(file, line) || line[0] != '#' || line[1] != '?') {
        return false;
    }
    bool formatFound = false;
    for (;;) {
        if (!ReadLine(file, line)) {
            return false;
        }
        if (line[0] == '\n' || line[0] == 0) {
            break;
        }
        if (std::strcmp(line, "FORMAT=32-bit_rle_rgbe\n") == 0) {
            formatFound = true;
        }
    }
    if (!formatFound || !ReadLine(file, line)) {
        return false;
    }
    int scanLines = 0;
    int width = 0;
    if (std::sscanf(line, "-Y %d +X %d", &scanLines, &width) < 2 &&
        std::sscanf(line, "+X %d +Y %d", &scanLines, &width) < 2) {
        return false;
    }
    if (scanLines <= 0 || width <= 0 || int64_t(scanLines) * width >= (int64_t(1) << 31)) {
        return false;
    }
    const uint32_t rows = uint32_t(scanLines);
    const uint32_t columns = uint32_t(width);
    const bool flat = columns < kMinRunLengthWidth || columns > kMaxRunLengthWidth;
    // The fewest bytes the pixels can take: 4 a pixel flat; a marker and one
    // run packet per 127 bytes of each component when run-length coded.
    const uint64_t least = flat ? uint64_t(rows) * columns * 4 : uint64_t(rows) * (4 + 8 * ((columns + 126) / 127));
    if (least > BytesLeft(file) || !SizeImage(image, rows, columns)) {
        return false;
    }
    if (flat) {
        return ReadFlat(file, image, 0);
    }
    std::vector<uint8_t> work;
    for (uint32_t row = 0; row < rows; ++row) {
        uint8_t marker[4];
        if (ReadFileData(marker, 1, 4, file) != 4) {
            return false;
        }
        if (marker[0] != 2 || marker[1] != 2 || marker[2] >= 128) {
            // A flat remainder: this scan line and all after it.
            std::memcpy(&image.At(row, 0), marker, 4);
            return ReadFlat(file, image, uint64_t(row) * columns + 1);
        }
        if ((uint32_t(marker[2]) << 8 | marker[3]) != columns) {
            return false;
        }
        if (work.empty()) {
            work.resize(size_t(columns) * 4);
        }
        for (uint32_t component = 0; component < 4; ++component) {
            if (!ReadComponent(file, work.data() + size_t(component) * columns, columns)) {
                return false;
            }
        }
        for (uint32_t i = 0; i < columns; ++i) {
            RgbePixel& pixel = image.At(row, i);
            pixel.red = work[i];
            pixel.green = work[columns + i];
            pixel.blue = work[2 * size_t(columns) + i];
            pixel.exponent = work[3 * size_t(columns) + i];
        }
    }
    return true;
}

bool ReadRgbeFile(const String& path, ImageRGBE& image)
{
    std::FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool read = ReadRgbeFile(file, image);
    std::fclose(file);
    return read;
}

bool WriteRgbeFile(const String& path, const ImageRGBE& image, bool runLength)
{
    if (!image.HasPixels()) {
        return false;
    }
    std::vector<uint8_t> out;
    char header[128];
    const int length = std::snprintf(header, sizeof header, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %u +X %u\n",
                                     image.rows, image.columns);
    out.insert(out.end(), header, header + length);
    const uint32_t columns = image.columns;
    const bool coded = runLength && columns >= kMinRunLengthWidth && columns <= kMaxRunLengthWidth;
    std::vector<uint8_t> component(columns);
    for (uint32_t row = 0; row < image.rows; ++row) {
        if (!coded) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&image.At(row, 0));
            out.insert(out.end(), bytes, bytes + size_t(columns) * 4);
            continue;
        }
        out.insert(out.end(), {2, 2, uint8_t(columns >> 8), uint8_t(columns & 0xFF)});
        for (uint32_t c = 0; c < 4; ++c) {
            for (uint32_t i = 0; i < columns; ++i) {
                component[i] = reinterpret_cast<const uint8_t*>(&image.At(row, i))[c];
            }
            EncodeComponent(out, component.data(), columns);
        }
    }
    std::FILE* file = OpenFile(path.GetText(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = WriteFileData(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace mireo
