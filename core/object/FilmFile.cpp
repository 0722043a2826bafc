// The film block of ".img.mireo" files (versions 1 to 7), part blocks of
// network renders, and merging, subtracting and comparing a block with a
// film. Every count and size read from a file is checked against the bytes
// the file still holds before anything is allocated.

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/foundation/FileSystem.h"
#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"

namespace mireo {

namespace {

constexpr uint32_t kFilmTag = 0x4D520000u;
constexpr uint32_t kWrittenVersion = 7;
constexpr uint32_t kPartVersion = 5;
// More channels than any engine asks for; a larger count is a damaged block.
constexpr uint32_t kMaxChannelCount = 1u << 16;

bool WriteBytes(FILE* file, const void* bytes, uint64_t size)
{
    return size == 0 || WriteFileData(bytes, 1, size, file) == size;
}

template <class T>
bool WriteValue(FILE* file, const T& value)
{
    return WriteBytes(file, &value, sizeof(T));
}

// Element rows of a channel for a film-pixel rectangle (type 2: its
// elements under the rectangle, a third of each side).
struct ElementRect {
    uint64_t row = 0;
    uint64_t column = 0;
    uint64_t rows = 0;
    uint64_t columns = 0;
};

ElementRect RectOf(uint32_t type, uint64_t x, uint64_t y, uint64_t width, uint64_t height)
{
    if (type == FilmChannel::kBlockType) {
        return {y / 3, x / 3, height / 3, width / 3};
    }
    return {y, x, height, width};
}

// Writes the rectangle's elements row after row; elements the channel does
// not hold are written as zeros, so the block always has its full size.
bool WriteRect(FILE* file, const FilmChannel& channel, const ElementRect& rect)
{
    const uint64_t words = channel.ElementWords();
    if (words == 0 || rect.rows == 0 || rect.columns == 0) {
        return true;
    }
    static const float kZeros[1024] = {};
    for (uint64_t r = 0; r < rect.rows; ++r) {
        const uint64_t row = rect.row + r;
        uint64_t present = 0;
        if (row < channel.height && rect.column < channel.width) {
            present = std::min(rect.columns, channel.width - rect.column);
            const uint64_t last = channel.ElementIndex(row, rect.column + present);
            if (last > channel.StoredElements()) {
                present = 0;
            }
        }
        if (present != 0 && !WriteBytes(file, channel.ElementAt(row, rect.column), present * words * 4)) {
            return false;
        }
        for (uint64_t left = (rect.columns - present) * words; left != 0;) {
            const uint64_t n = std::min<uint64_t>(left, 1024);
            if (!WriteBytes(file, kZeros, n * 4)) {
                return false;
            }
            left -= n;
        }
    }
    return true;
}

bool WriteRecordHead(FILE* file, const FilmChannel& channel)
{
    const uint32_t nameLength = channel.name.Length();
    return WriteValue(file, channel.type) && WriteValue(file, channel.subtype) && WriteValue(file, nameLength) &&
           WriteBytes(file, channel.name.GetText(), nameLength);
}

// Writes the channel records of the film for one rectangle of film pixels.
bool WriteChannels(FILE* file, const Film& film, uint64_t x, uint64_t y, uint64_t width, uint64_t height)
{
    bool ok = true;
    if (film.lightChannels.empty()) {
        ok = WriteRect(file, film.mainChannel, RectOf(1, x, y, width, height));
    }
    for (const FilmChannel& channel : film.lightChannels) {
        ok = WriteRecordHead(file, channel) && WriteRect(file, channel, RectOf(channel.type, x, y, width, height)) &&
             ok;
    }
    for (const FilmChannel& channel : film.outputChannels) {
        ok = WriteRecordHead(file, channel) && WriteRect(file, channel, RectOf(channel.type, x, y, width, height)) &&
             ok;
    }
    return ok;
}

// Reads from a file whose remaining size bounds every length it is given.
struct BlockReader {
    FILE* file;
    uint64_t remaining;

    bool Bytes(void* out, uint64_t size)
    {
        if (size > remaining) {
            remaining = 0;
            return false;
        }
        if (size != 0 && ReadFileData(out, 1, size, file) != size) {
            remaining = 0;
            return false;
        }
        remaining -= size;
        return true;
    }
    template <class T>
    bool Value(T& out)
    {
        return Bytes(&out, sizeof(T));
    }
    bool Skip(uint64_t size)
    {
        if (size > remaining || SeekFile(file, int64_t(size), SeekCurrent) != 0) {
            remaining = 0;
            return false;
        }
        remaining -= size;
        return true;
    }
};

// The bytes left in the file from its position; false when it cannot seek.
bool RemainingBytes(FILE* file, uint64_t& remaining)
{
    const long start = ftell(file);
    if (start < 0 || fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long end = ftell(file);
    if (end < start || fseek(file, start, SEEK_SET) != 0) {
        return false;
    }
    remaining = uint64_t(end - start);
    return true;
}

// The film-block header fields of every version; absent ones keep these.
struct BlockHeader {
    uint32_t version = 0;
    uint32_t size[2] = {0, 0};
    uint16_t supersampling[2] = {1, 1};
    uint32_t threads = 0;
    double weight = 0.0;
    uint32_t lightCount = 0;
    uint32_t outputCount = 0;
    uint32_t reserved = 0;
    uint32_t region[2] = {0, 0};
    uint32_t full[2] = {FilmHeader::kAbsent, FilmHeader::kAbsent};
    char engineTag[4] = {0, 0, 0, 0};
    int32_t duration = 0;
    uint32_t finalGatheringSamples = 0;
    float irradianceShare = 0.0f;
    uint32_t globalPhotons = 0;
    uint32_t causticPhotons = 0;

    // False for a tag outside the versions given or a header cut short.
    bool Read(BlockReader& in, uint32_t lowestVersion)
    {
        uint32_t tag = 0;
        if (!in.Value(tag) || (tag & 0xFFFF0000u) != kFilmTag || (tag & 0xFFFFu) < lowestVersion ||
            (tag & 0xFFFFu) > 7) {
            return false;
        }
        version = tag & 0xFFFFu;
        bool ok = in.Value(size) && in.Value(supersampling) && in.Value(threads) && in.Value(weight) &&
                  in.Value(lightCount);
        ok = ok && (version < 3 || in.Value(outputCount)) && (version < 4 || in.Value(reserved)) &&
             (version < 5 || in.Value(region)) && (version < 7 || in.Value(full));
        return ok && (version < 6 || (in.Bytes(engineTag, 4) && in.Value(duration) &&
                                      in.Value(finalGatheringSamples) && in.Value(irradianceShare) &&
                                      in.Value(globalPhotons) && in.Value(causticPhotons)));
    }
};

// Reads one channel record (or the main channel's bare elements) of a block
// of height x width film pixels into a new channel.
bool ReadChannel(BlockReader& in, FilmChannel& channel, uint32_t version, bool bare, uint64_t height,
                 uint64_t width)
{
    uint32_t type = 1;
    uint32_t subtype = 1;
    if (!bare && version >= 3 && !(in.Value(type) && in.Value(subtype))) {
        return false;
    }
    channel.SetType(type, subtype);
    if (!bare && version >= 2) {
        uint32_t nameLength = 0;
        if (!in.Value(nameLength) || nameLength > in.remaining) {
            return false;
        }
        std::vector<char> name(size_t(nameLength) + 1, 0);
        if (!in.Bytes(name.data(), nameLength)) {
            return false;
        }
        channel.name = String(name.data(), nameLength);
    }
    const uint64_t elementSize = FilmChannel::ElementSize(type);
    if (elementSize == 0) {
        return true;
    }
    const ElementRect rect = RectOf(type, 0, 0, width, height);
    if (rect.columns != 0 && rect.rows > in.remaining / elementSize / rect.columns) {
        in.remaining = 0;
        return false;
    }
    if (rect.rows * rect.columns == 0) {
        return true;
    }
    if (!channel.Allocate(height, width, true) ||
        !in.Bytes(channel.data.data(), rect.rows * rect.columns * elementSize)) {
        return false;
    }
    if (type == 0) {
        for (size_t i = 0; i + 2 < channel.data.size(); i += 3) {
            const float rgb[3] = {channel.data[i], channel.data[i + 1], channel.data[i + 2]};
            RgbToXyz(rgb, &channel.data[i]);
        }
        channel.type = 1;
    }
    return true;
}

// Each record takes at least this many bytes of the file.
uint64_t SmallestRecord(uint32_t version, uint64_t height, uint64_t width)
{
    if (version >= 3) {
        return 12;
    }
    if (version == 2) {
        return 4 + height * width * 12;
    }
    return height * width * 12;
}

bool CountsFit(const BlockHeader& block, uint64_t remaining)
{
    if (block.lightCount > kMaxChannelCount || block.outputCount > kMaxChannelCount) {
        return false;
    }
    const uint64_t smallest = SmallestRecord(block.version, block.size[1], block.size[0]);
    const uint64_t records = uint64_t(block.lightCount) + block.outputCount;
    return smallest == 0 || records <= remaining / smallest;
}

int32_t RunningDuration(const Film::Statistics& statistics)
{
    if (statistics.timerStart == 0) {
        return statistics.duration;
    }
    const uint64_t now = uint64_t(std::time(nullptr));
    return statistics.duration + int32_t(now > statistics.timerStart ? now - statistics.timerStart : 0);
}

}  // namespace

bool Film::Write(FILE* file) const
{
    if (file == nullptr) {
        return false;
    }
    const uint64_t width = BlockWidth();
    const uint64_t height = BlockHeight();
    if (width > UINT32_MAX || height > UINT32_MAX) {
        return false;
    }
    const uint32_t head[] = {kFilmTag + kWrittenVersion, uint32_t(width), uint32_t(height)};
    const uint16_t supersampling[] = {uint16_t(supersamplingX), uint16_t(supersamplingY)};
    const uint32_t counts[] = {uint32_t(lightChannels.size()), uint32_t(outputChannels.size()), 0, regionX, regionY,
                               fullWidth, fullHeight};
    const int32_t duration = RunningDuration(statistics);
    bool ok = WriteValue(file, head) && WriteValue(file, supersampling) && WriteValue(file, threadCount) &&
              WriteValue(file, sampleWeight) && WriteValue(file, counts) && WriteBytes(file, engineTag, 4) &&
              WriteValue(file, duration) && WriteValue(file, statistics.finalGatheringSamples) &&
              WriteValue(file, statistics.irradianceShare) && WriteValue(file, statistics.fieldMapPhotons) &&
              WriteValue(file, statistics.causticPhotons);
    return ok && WriteChannels(file, *this, 0, 0, width, height);
}

bool Film::Read(FILE* file, FilmHeader* header)
{
    uint64_t remaining = 0;
    if (file == nullptr || !RemainingBytes(file, remaining)) {
        return false;
    }
    BlockReader in{file, remaining};
    BlockHeader block;
    if (!block.Read(in, 1)) {
        return false;
    }
    const uint64_t width = block.size[0];
    const uint64_t height = block.size[1];
    FilmChannel main;
    FilmChannelArray lights;
    FilmChannelArray outputs;
    if (header == nullptr) {
        // Everything is read before the film changes: a damaged block leaves
        // it as it was.
        if (!CountsFit(block, in.remaining)) {
            return false;
        }
        bool ok = block.lightCount != 0 || ReadChannel(in, main, block.version, true, height, width);
        for (uint32_t i = 0; ok && i < block.lightCount; ++i) {
            lights.emplace_back();
            ok = ReadChannel(in, lights.back(), block.version, false, height, width);
        }
        for (uint32_t i = 0; ok && i < block.outputCount; ++i) {
            outputs.emplace_back();
            ok = ReadChannel(in, outputs.back(), block.version, false, height, width);
        }
        if (!ok) {
            return false;
        }
    }

    sampleWeight = block.weight;
    threadCount = block.threads;
    supersamplingX = block.supersampling[0];
    supersamplingY = block.supersampling[1];
    regionX = block.region[0];
    regionY = block.region[1];
    fullWidth = block.full[0] == FilmHeader::kAbsent ? uint32_t(width) : block.full[0];
    fullHeight = block.full[1] == FilmHeader::kAbsent ? uint32_t(height) : block.full[1];
    std::memcpy(engineTag, block.engineTag, 4);
    engineTag[3] = 0;
    statistics.duration = block.duration;
    statistics.finalGatheringSamples = block.finalGatheringSamples;
    statistics.irradianceShare = block.irradianceShare;
    statistics.fieldMapPhotons = block.globalPhotons;
    statistics.causticPhotons = block.causticPhotons;
    if (header != nullptr) {
        header->width = block.size[0];
        header->height = block.size[1];
        header->lightChannelCount = block.lightCount;
        header->channelCount = block.outputCount;
        header->supersamplingX = uint16_t(supersamplingX);
        header->supersamplingY = uint16_t(supersamplingY);
        header->regionX = regionX;
        header->regionY = regionY;
        header->fullWidth = block.full[0];
        header->fullHeight = block.full[1];
        return true;
    }
    String mainName = mainChannel.name;
    mainChannel = std::move(main);
    mainChannel.name = mainName;
    lightChannels = std::move(lights);
    outputChannels = std::move(outputs);
    if (!lightChannels.empty()) {
        // The main image is the lights' sum.
        std::vector<float> ones(lightChannels.size() * 3, 1.0f);
        MixLightChannels(ones.data());
    }
    return true;
}

bool Film::WritePart(const String& path, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
{
    FILE* file = OpenFile(path.GetText(), "wb");
    if (file == nullptr) {
        return false;
    }
    const uint32_t width = x1 > x0 ? x1 - x0 : 0;
    const uint32_t height = y1 > y0 ? y1 - y0 : 0;
    const uint32_t head[] = {kFilmTag + kPartVersion, width, height};
    const uint16_t supersampling[] = {uint16_t(supersamplingX), uint16_t(supersamplingY)};
    const uint32_t counts[] = {uint32_t(lightChannels.size()), uint32_t(outputChannels.size()), 0, x0, y0};
    bool ok = WriteValue(file, head) && WriteValue(file, supersampling) && WriteValue(file, threadCount) &&
              WriteValue(file, sampleWeight) && WriteValue(file, counts);
    ok = ok && WriteChannels(file, *this, x0, y0, width, height);
    return fclose(file) == 0 && ok;
}

bool Film::MergeUploadedFile(const String& path)
{
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool merged = MergeUploadedPart(file);
    fclose(file);
    return merged;
}

bool Film::MergeUploadedPart(FILE* file)
{
    uint64_t remaining = 0;
    if (file == nullptr || !RemainingBytes(file, remaining)) {
        return false;
    }
    BlockReader in{file, remaining};
    BlockHeader block;
    if (!block.Read(in, kPartVersion)) {
        return false;
    }
    const uint64_t filmWidth = BlockWidth();
    const uint64_t filmHeight = BlockHeight();
    const uint64_t x = block.region[0];
    const uint64_t y = block.region[1];
    if (block.lightCount != lightChannels.size() || block.outputCount != outputChannels.size() ||
        block.supersampling[0] != supersamplingX || block.supersampling[1] != supersamplingY || x >= filmWidth ||
        x + block.size[0] > filmWidth || y >= filmHeight || y + block.size[1] > filmHeight) {
        return false;
    }
    // Every channel must hold the rectangle; the records are checked before
    // the first element is placed, so a damaged part changes nothing.
    auto holds = [&](const FilmChannel& channel) {
        const ElementRect rect = RectOf(channel.type, x, y, block.size[0], block.size[1]);
        return channel.ElementWords() == 0 || rect.rows * rect.columns == 0 ||
               (rect.row + rect.rows <= channel.height && rect.column + rect.columns <= channel.width &&
                channel.ElementIndex(rect.row + rect.rows - 1, rect.column + rect.columns) <=
                    channel.StoredElements());
    };
    bool fits = lightChannels.empty() ? mainChannel.type == 1 && holds(mainChannel) : true;
    for (const FilmChannel& channel : lightChannels) {
        fits = fits && holds(channel);
    }
    for (const FilmChannel& channel : outputChannels) {
        fits = fits && holds(channel);
    }
    if (!fits) {
        return false;
    }
    const long start = ftell(file);
    // Pass 0 checks the records and their sizes; pass 1 places the rows.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && (fseek(file, start, SEEK_SET) != 0)) {
            return false;
        }
        BlockReader records{file, in.remaining};
        auto record = [&](FilmChannel& channel, bool bare) {
            if (!bare) {
                uint32_t type = 0;
                uint32_t subtype = 0;
                uint32_t nameLength = 0;
                if (!records.Value(type) || !records.Value(subtype) || type != channel.type ||
                    subtype != channel.subtype || !records.Value(nameLength) || !records.Skip(nameLength)) {
                    return false;
                }
            }
            const uint64_t words = FilmChannel::ElementSize(bare ? 1 : channel.type) / 4;
            const ElementRect rect = RectOf(bare ? 1 : channel.type, x, y, block.size[0], block.size[1]);
            if (words == 0 || rect.rows * rect.columns == 0) {
                return true;
            }
            if (rect.rows > records.remaining / (rect.columns * words * 4)) {
                return false;
            }
            for (uint64_t r = 0; r < rect.rows; ++r) {
                const uint64_t bytes = rect.columns * words * 4;
                const bool placed = pass == 0 ? records.Skip(bytes)
                                              : records.Bytes(channel.ElementAt(rect.row + r, rect.column), bytes);
                if (!placed) {
                    return false;
                }
            }
            return true;
        };
        bool ok = lightChannels.empty() ? record(mainChannel, true) : true;
        for (FilmChannel& channel : lightChannels) {
            ok = ok && record(channel, false);
        }
        for (FilmChannel& channel : outputChannels) {
            ok = ok && record(channel, false);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

namespace {

// Merging, subtracting and comparing a file's channels with the film's.
class BlockCombiner {
public:
    enum Mode { Merge, Subtract, Compare };

    BlockCombiner(BlockReader& in, uint32_t version, Mode mode, std::vector<FilmDifference>* out)
        : in_(in), version_(version), mode_(mode), out_(out)
    {
    }

    // False at once on a type or subtype mismatch; otherwise combines.
    bool Record(FilmChannel& channel, bool& result)
    {
        if (version_ >= 3) {
            uint32_t type = 0;
            uint32_t subtype = 0;
            if (!in_.Value(type) || !in_.Value(subtype) || type != channel.type || subtype != channel.subtype) {
                return false;
            }
        }
        if (version_ >= 2) {
            uint32_t nameLength = 0;
            if (!in_.Value(nameLength) || !in_.Skip(nameLength)) {
                result = false;
                return true;
            }
        }
        Data(channel, result);
        return true;
    }

    void Data(FilmChannel& channel, bool& result)
    {
        const uint64_t count = channel.ElementCount() * channel.ElementWords();
        if (channel.type == 4) {
            in_.Skip(count * 4);
            result = false;
            return;
        }
        FilmDifference difference;
        difference.valueCount = count;
        bool complete = true;
        for (uint64_t at = 0; at < count;) {
            const uint64_t n = count - at < kChunk ? count - at : kChunk;
            if (!in_.Bytes(chunk_, n * 4)) {
                complete = false;
                break;
            }
            float* values = channel.data.data() + at;
            for (uint64_t i = 0; i < n; ++i) {
                switch (mode_) {
                case Merge: values[i] += chunk_[i]; break;
                case Subtract: values[i] -= chunk_[i]; break;
                case Compare: Compare1(values[i], chunk_[i], difference); break;
                }
            }
            at += n;
        }
        if (!complete) {
            result = false;
        } else if (mode_ == Compare && out_ != nullptr) {
            out_->push_back(difference);
        }
    }

private:
    static constexpr uint64_t kChunk = 300;

    static void Compare1(float a, float b, FilmDifference& difference)
    {
        const float a1 = a > 0.0f ? a : 0.0f;
        const float b1 = b > 0.0f ? b : 0.0f;
        const float d = a1 > b1 ? a1 - b1 : b1 - a1;
        difference.maxDifference = d > difference.maxDifference ? d : difference.maxDifference;
        difference.differenceSum += d;
        const float s = a1 + b1;
        if (s > 0.0f) {
            const float r = d / s;
            difference.maxRelative = r > difference.maxRelative ? r : difference.maxRelative;
            difference.relativeSum += r;
        }
    }

    BlockReader& in_;
    uint32_t version_;
    Mode mode_;
    std::vector<FilmDifference>* out_;
    float chunk_[kChunk];
};

bool CombineFilm(Film& film, FILE* file, BlockCombiner::Mode mode, std::vector<FilmDifference>* out)
{
    uint64_t remaining = 0;
    if (file == nullptr || !RemainingBytes(file, remaining)) {
        return false;
    }
    BlockReader in{file, remaining};
    BlockHeader block;
    if (!block.Read(in, 1) || block.lightCount != film.lightChannels.size() ||
        block.outputCount != film.outputChannels.size() || block.supersampling[0] != film.supersamplingX ||
        block.supersampling[1] != film.supersamplingY) {
        return false;
    }
    // A file of another size is refused like the other mismatches.
    const uint64_t width = block.size[0];
    const uint64_t height = block.size[1];
    auto fits = [&](const FilmChannel& channel) {
        const ElementRect rect = RectOf(channel.type, 0, 0, width, height);
        return channel.height == rect.rows && channel.width == rect.columns && channel.rowPadding == 0 &&
               channel.StoredElements() >= rect.rows * rect.columns;
    };
    bool sized = film.lightChannels.empty() ? fits(film.mainChannel) && film.mainChannel.type == 1 : true;
    for (const FilmChannel& channel : film.lightChannels) {
        sized = sized && fits(channel);
    }
    for (const FilmChannel& channel : film.outputChannels) {
        sized = sized && fits(channel);
    }
    if (!sized) {
        return false;
    }
    if (mode != BlockCombiner::Compare) {
        film.sampleWeight += mode == BlockCombiner::Merge ? block.weight : -block.weight;
        film.threadCount = block.threads > film.threadCount ? block.threads : film.threadCount;
    }
    BlockCombiner combiner(in, block.version, mode, out);
    bool result = true;
    if (film.lightChannels.empty()) {
        combiner.Data(film.mainChannel, result);
    }
    for (FilmChannel& channel : film.lightChannels) {
        if (!combiner.Record(channel, result)) {
            return false;
        }
    }
    for (FilmChannel& channel : film.outputChannels) {
        if (!combiner.Record(channel, result)) {
            return false;
        }
    }
    return result;
}

}  // namespace

bool Film::MergeFrom(FILE* file)
{
    return CombineFilm(*this, file, BlockCombiner::Merge, nullptr);
}

bool Film::SubtractFrom(FILE* file)
{
    return CombineFilm(*this, file, BlockCombiner::Subtract, nullptr);
}

bool Film::CompareWith(FILE* file, std::vector<FilmDifference>& out)
{
    return CombineFilm(*this, file, BlockCombiner::Compare, &out);
}

}  // namespace mireo
