// Film files (".img.mireo"): the display block in front of the film block.
// The block's tag is 0x4D520000 + version (0 to 9); version 0 carries no
// settings, later versions add fields (see the reader); files are written as
// version 9 or 0. Numbers are little-endian without padding.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "core/object/Film.h"
#include "scene/Display.h"

namespace mireo {

namespace {

constexpr uint32_t kDisplayTag = 0x4D520000u;
constexpr uint32_t kNewestVersion = 9;

// The bytes left in the file from its position; 0 when it cannot seek.
uint64_t BytesLeft(FILE* file)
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

// Reads little-endian fields; every read is checked, and counts taken from
// the file are checked against the bytes left before anything is allocated.
struct BlockReader {
    FILE* file;
    bool ok = true;

    bool Bytes(void* out, uint64_t size)
    {
        ok = ok && (size == 0 || ReadFileData(out, 1, size, file) == size);
        return ok;
    }
    uint32_t U32()
    {
        uint8_t b[4] = {0, 0, 0, 0};
        Bytes(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    bool Bool()
    {
        uint8_t b = 0;
        Bytes(&b, 1);
        return b != 0;
    }
    // A count of items of itemSize bytes that the rest of the file can hold.
    bool Fits(uint64_t count, uint64_t itemSize)
    {
        ok = ok && count * itemSize <= BytesLeft(file);
        return ok;
    }
};

struct BlockWriter {
    std::vector<uint8_t> bytes;

    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(uint8_t(v >> (8 * i)));
        }
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Bool(bool v) { bytes.push_back(v ? 1 : 0); }
    void Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

// Every setting the block can carry, read into scratch storage first so that
// a damaged block leaves the display as it was.
struct DisplayBlock {
    uint32_t version = 0;
    bool balance, vignetting, bloom, dither;
    float sharpness, vignettingWeight, bloomWeight, bloomRadius, temperature, gamma, brightness, iso, fNumber;
    float focusDistance, shutterSpeed, filmWidth, filmHeight, focalLength;
    int32_t filterKind = 1;
    bool burn = true;
    float burnWeight = 0.5f;
    float minZ, maxZ;
    bool chroma, contrast;
    float chromaWeight, contrastWeight;
    bool enableCrf, glare;
    int32_t glareBlades;
    std::string crfFile;
    bool falseColour;
    float minIlLum, maxIlLum;
    std::vector<RoiRecord> rois;
    uint32_t frames[4];
    DisplayFrameSet frameWeights;
};

bool ReadFields(BlockReader& in, DisplayBlock& block)
{
    const uint32_t v = block.version;
    block.balance = in.Bool();
    block.vignetting = in.Bool();
    block.bloom = in.Bool();
    block.dither = in.Bool();
    block.sharpness = in.F32();
    block.vignettingWeight = in.F32();
    block.bloomWeight = in.F32();
    block.bloomRadius = in.F32();
    block.temperature = in.F32();
    block.gamma = in.F32();
    block.brightness = in.F32();
    block.iso = in.F32();
    block.fNumber = in.F32();
    if (v >= 9) {
        block.focusDistance = in.F32();
    }
    block.shutterSpeed = in.F32();
    block.filmWidth = in.F32();
    block.filmHeight = in.F32();
    block.focalLength = in.F32();
    if (v >= 3) {
        block.filterKind = in.I32();
        block.burn = in.Bool();
        block.burnWeight = in.F32();
    }
    if (v >= 4) {
        block.minZ = in.F32();
        block.maxZ = in.F32();
    }
    if (v >= 5) {
        block.chroma = in.Bool();
        block.contrast = in.Bool();
        block.chromaWeight = in.F32();
        block.contrastWeight = in.F32();
    }
    if (v >= 6) {
        block.enableCrf = in.Bool();
        block.glare = in.Bool();
        block.glareBlades = in.I32();
        const uint32_t length = in.U32();
        if (in.Fits(length, 1)) {
            block.crfFile.resize(length);
            in.Bytes(block.crfFile.data(), length);
        }
    }
    if (v >= 7) {
        block.falseColour = in.Bool();
        block.minIlLum = in.F32();
        block.maxIlLum = in.F32();
    }
    if (v >= 8) {
        const uint32_t count = in.U32();
        if (in.Fits(count, 16)) {
            block.rois.resize(count);
            for (RoiRecord& roi : block.rois) {
                for (int32_t& value : roi.values) {
                    value = in.I32();
                }
            }
        }
    }
    return in.ok;
}

void ApplyBlock(const DisplayBlock& block, Display& display)
{
    const uint32_t v = block.version;
    display.balance = block.balance;
    display.vignetting = block.vignetting;
    display.bloom = block.bloom;
    display.dither = block.dither;
    display.sharpness = block.sharpness;
    display.vignettingWeight = block.vignettingWeight;
    display.bloomWeight = block.bloomWeight;
    display.bloomRadius = block.bloomRadius;
    display.temperature = block.temperature;
    display.gamma = block.gamma;
    display.brightness = block.brightness;
    display.iso = block.iso;
    display.fNumber = block.fNumber;
    if (v >= 9) {
        display.focusDistance = block.focusDistance;
    }
    display.shutterSpeed = block.shutterSpeed;
    display.filmWidth = block.filmWidth;
    display.filmHeight = block.filmHeight;
    display.focalLength = block.focalLength;
    // Before version 3 these three were fixed: averaging filter, burn at 0.5.
    display.filterKind = block.filterKind;
    display.burn = block.burn;
    display.burnWeight = block.burnWeight;
    if (v >= 4) {
        display.minZ = block.minZ;
        display.maxZ = block.maxZ;
    }
    if (v >= 5) {
        display.chroma = block.chroma;
        display.contrast = block.contrast;
        display.chromaWeight = block.chromaWeight;
        display.contrastWeight = block.contrastWeight;
    }
    if (v >= 6) {
        display.enableCrf = block.enableCrf;
        display.glare = block.glare;
        display.glareBlades = block.glareBlades;
        display.crfFile = String(block.crfFile.c_str());
        display.LoadResponseCurve();
    }
    if (v >= 7) {
        display.falseColour = block.falseColour;
        display.minIlLum = block.minIlLum;
        display.maxIlLum = block.maxIlLum;
    }
    if (v >= 8) {
        display.rois.Destroy();
        for (const RoiRecord& roi : block.rois) {
            display.rois.Append(roi);
        }
    }
    if (v >= 2) {
        display.totalFrames = block.frames[0];
        display.startFrame = block.frames[1];
        display.endFrame = block.frames[2];
        display.currentFrame = block.frames[3];
        display.frameWeights = block.frameWeights;
    }
}

// Reads the tag and, for versions 1 to 9, the whole block. False for a tag
// that is not a display block or a block that the file does not hold whole.
bool ReadBlockInto(FILE* file, DisplayBlock& block)
{
    BlockReader in{file};
    const uint32_t tag = in.U32();
    if (!in.ok || tag < kDisplayTag || tag > kDisplayTag + kNewestVersion) {
        return false;
    }
    block.version = tag - kDisplayTag;
    if (block.version == 0) {
        return true;
    }
    if (!ReadFields(in, block)) {
        return false;
    }
    return block.version < 2 || ReadFrameBlending(block.frames, block.frameWeights, file);
}

void WriteBlock(const Display& display, BlockWriter& out)
{
    out.U32(kDisplayTag + kNewestVersion);
    out.Bool(display.balance);
    out.Bool(display.vignetting);
    out.Bool(display.bloom);
    out.Bool(display.dither);
    for (float v : {display.sharpness, display.vignettingWeight, display.bloomWeight, display.bloomRadius,
                    display.temperature, display.gamma, display.brightness, display.iso, display.fNumber,
                    display.focusDistance, display.shutterSpeed, display.filmWidth, display.filmHeight,
                    display.focalLength}) {
        out.F32(v);
    }
    out.I32(display.filterKind);
    out.Bool(display.burn);
    out.F32(display.burnWeight);
    out.F32(display.minZ);
    out.F32(display.maxZ);
    out.Bool(display.chroma);
    out.Bool(display.contrast);
    out.F32(display.chromaWeight);
    out.F32(display.contrastWeight);
    out.Bool(display.enableCrf);
    out.Bool(display.glare);
    out.I32(display.glareBlades);
    out.U32(display.crfFile.Length());
    out.Raw(display.crfFile.GetText(), display.crfFile.Length());
    out.Bool(display.falseColour);
    out.F32(display.minIlLum);
    out.F32(display.maxIlLum);
    out.U32(display.rois.Count());
    for (uint32_t i = 0; i < display.rois.Count(); ++i) {
        for (int32_t value : display.rois[i].values) {
            out.I32(value);
        }
    }
    for (uint32_t value : {display.totalFrames, display.startFrame, display.endFrame, display.currentFrame}) {
        out.U32(value);
    }
    out.U32(display.frameWeights.Count());
    for (const auto& [frame, weights] : display.frameWeights) {
        const uint32_t n = weights.Count();
        out.U32(frame);
        out.U32(n);
        out.Raw(weights.flags.data(), n);
        for (uint32_t i = 0; i < n; ++i) {
            out.F32(i < weights.weights.size() ? weights.weights[i] : 0.0f);
        }
        for (uint32_t i = 0; i < 3 * n; ++i) {
            out.F32(i < weights.colours.size() ? weights.colours[i] : 0.0f);
        }
    }
}

// Closes the file on every way out.
struct FileCloser {
    FILE* file;
    ~FileCloser()
    {
        if (file != nullptr) {
            fclose(file);
        }
    }
};

}  // namespace

bool ReadFrameBlending(uint32_t frames[4], DisplayFrameSet& set, FILE* file)
{
    BlockReader in{file};
    uint32_t numbers[4];
    for (uint32_t& number : numbers) {
        number = in.U32();
    }
    const uint32_t entries = in.U32();
    if (!in.ok) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        frames[i] = numbers[i];
    }
    set.Clear();
    for (uint32_t e = 0; e < entries; ++e) {
        const uint32_t frame = in.U32();
        const uint32_t n = in.U32();
        // n flags, n weights and 3n colours: 13 bytes per element.
        if (!in.Fits(n, 13)) {
            return false;
        }
        FrameWeights weights;
        weights.flags.resize(n);
        weights.weights.resize(n);
        weights.colours.resize(size_t(n) * 3);
        in.Bytes(weights.flags.data(), n);
        for (float& w : weights.weights) {
            w = in.F32();
        }
        for (float& c : weights.colours) {
            c = in.F32();
        }
        if (!in.ok) {
            return false;
        }
        if (!set.Contains(frame)) {  // the first entry of a frame number wins
            set.Set(frame, std::move(weights));
        }
    }
    return true;
}

bool Display::ReadBlock(FILE* file)
{
    DisplayBlock scratch{};
    return file != nullptr && ReadBlockInto(file, scratch);
}

bool Display::LoadFilm(Film& film, const String& path, FilmHeader* header)
{
    FileCloser closer{OpenFile(path.GetText(), "rb")};
    if (closer.file == nullptr) {
        return false;
    }
    DisplayBlock block{};
    if (!ReadBlockInto(closer.file, block)) {
        return false;
    }
    lock.LockWrite();
    if (block.version != 0) {
        ApplyBlock(block, *this);
    }
    const bool read = film.Read(closer.file, header);
    if (read) {
        film.valid = 1;
    }
    lock.UnlockWrite();
    return read;
}

bool Display::MergeFilm(Film& film, const String& path)
{
    FileCloser closer{OpenFile(path.GetText(), "rb")};
    if (closer.file == nullptr || !ReadBlock(closer.file)) {
        return false;
    }
    lock.LockWrite();
    const bool merged = film.MergeFrom(closer.file);
    if (merged) {
        film.valid = 1;
    }
    lock.UnlockWrite();
    return merged;
}

bool Display::SubtractFilm(Film& film, const String& path)
{
    FileCloser closer{OpenFile(path.GetText(), "rb")};
    if (closer.file == nullptr || !ReadBlock(closer.file)) {
        return false;
    }
    lock.LockWrite();
    const bool subtracted = film.SubtractFrom(closer.file);
    lock.UnlockWrite();
    return subtracted;
}

bool Display::CompareFilm(Film& film, const String& path, std::vector<FilmDifference>& out)
{
    FileCloser closer{OpenFile(path.GetText(), "rb")};
    if (closer.file == nullptr || !ReadBlock(closer.file)) {
        return false;
    }
    lock.LockWrite();
    const bool compared = film.CompareWith(closer.file, out);
    lock.UnlockWrite();
    return compared;
}

bool Display::SaveFilm(const Film& film, const String& path, bool withoutDisplay)
{
    FILE* file = OpenFile(path.GetText(), "wb");
    if (file == nullptr) {
        return false;
    }
    lock.LockRead();
    BlockWriter out;
    if (withoutDisplay) {
        out.U32(kDisplayTag);
    } else {
        WriteBlock(*this, out);
    }
    const bool blockWritten = WriteFileData(out.bytes.data(), 1, out.bytes.size(), file) == out.bytes.size();
    // The film block follows also after a failed write.
    const bool filmWritten = film.Write(file);
    lock.UnlockRead();
    const bool closed = fclose(file) == 0;
    return blockWritten && filmWritten && closed;
}

}  // namespace mireo
