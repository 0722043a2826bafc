#include "session/Film.h"

#include <cstring>
#include <new>

namespace mireo {

namespace {

constexpr uint32_t kFilmTag = 0x4D520000u;
constexpr uint32_t kWrittenVersion = 7;

bool WriteBytes(FILE* file, const void* bytes, size_t size)
{
    return size == 0 || fwrite(bytes, 1, size, file) == size;
}

template <class T>
bool WriteValue(FILE* file, const T& value)
{
    return WriteBytes(file, &value, sizeof(T));
}

// Writes exactly count elements of the channel's type, zeros past its data.
bool WriteElements(FILE* file, const FilmChannel& channel, uint64_t count)
{
    const uint64_t words = count * (FilmChannel::ElementSize(channel.type) / 4);
    const uint64_t present = channel.data.size() < words ? channel.data.size() : words;
    if (!WriteBytes(file, channel.data.data(), size_t(present) * 4)) {
        return false;
    }
    static const float kZeros[256] = {};
    for (uint64_t left = words - present; left != 0;) {
        const uint64_t n = left < 256 ? left : 256;
        if (!WriteBytes(file, kZeros, size_t(n) * 4)) {
            return false;
        }
        left -= n;
    }
    return true;
}

bool WriteChannelRecord(FILE* file, const FilmChannel& channel, uint64_t height, uint64_t width)
{
    const uint64_t count = channel.type == FilmChannel::kBlockType ? (height / 3) * (width / 3) : height * width;
    const uint32_t nameLength = channel.name.Length();
    return WriteValue(file, channel.type) && WriteValue(file, channel.subtype) && WriteValue(file, nameLength) &&
           WriteBytes(file, channel.name.GetText(), nameLength) && WriteElements(file, channel, count);
}

// Reads from a file whose remaining size bounds every length it is given.
struct BlockReader {
    FILE* file;
    uint64_t remaining;

    bool Bytes(void* out, uint64_t size)
    {
        if (size > remaining || (size != 0 && fread(out, 1, size_t(size), file) != size)) {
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
    bool Channel(FilmChannel& channel, uint32_t version, uint64_t height, uint64_t width)
    {
        channel.type = 1;
        channel.subtype = 1;
        channel.name.AssignText(nullptr);
        if (version >= 3 && !(Value(channel.type) && Value(channel.subtype))) {
            return false;
        }
        if (version >= 2) {
            uint32_t nameLength = 0;
            if (!Value(nameLength) || nameLength > remaining) {
                return false;
            }
            std::vector<char> name(size_t(nameLength) + 1, 0);
            if (!Bytes(name.data(), nameLength)) {
                return false;
            }
            channel.name = String(name.data(), nameLength);
        }
        return Elements(channel, height, width);
    }
    bool Elements(FilmChannel& channel, uint64_t height, uint64_t width)
    {
        const uint32_t size = FilmChannel::ElementSize(channel.type);
        if (size == 0) {
            channel.data.clear();
            channel.height = channel.width = 0;
            return true;
        }
        const uint64_t rows = channel.type == FilmChannel::kBlockType ? height / 3 : height;
        const uint64_t columns = channel.type == FilmChannel::kBlockType ? width / 3 : width;
        if (columns != 0 && rows > remaining / size / columns) {
            return false;
        }
        if (rows * columns == 0) {
            channel.data.clear();
            channel.height = rows;
            channel.width = columns;
            return true;
        }
        if (!channel.Allocate(height, width)) {
            return false;
        }
        return Bytes(channel.data.data(), rows * columns * size);
    }
};

// The film-block header fields of every version; absent ones keep these.
struct BlockHeader {
    uint32_t version = 0;
    uint32_t size[2] = {0, 0};
    uint16_t supersampling[2] = {1, 1};
    uint32_t threads = 1;
    double weight = 0.0;
    uint32_t lightCount = 0;
    uint32_t outputCount = 0;
    uint32_t reserved = 0;
    uint32_t region[2] = {0, 0};
    uint32_t full[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    char tagText[4] = {0, 0, 0, 0};
    int32_t duration = 0;
    Film::Statistics stats;

    bool Read(BlockReader& in)
    {
        uint32_t tag = 0;
        if (!in.Value(tag) || (tag & 0xFFFF0000u) != kFilmTag || (tag & 0xFFFFu) < 1 || (tag & 0xFFFFu) > 7) {
            return false;
        }
        version = tag & 0xFFFFu;
        bool ok = in.Value(size) && in.Value(supersampling) && in.Value(threads) && in.Value(weight) &&
                  in.Value(lightCount);
        ok = ok && (version < 3 || in.Value(outputCount)) && (version < 4 || in.Value(reserved)) &&
             (version < 5 || in.Value(region)) && (version < 7 || in.Value(full));
        return ok && (version < 6 || (in.Bytes(tagText, 4) && in.Value(duration) && in.Value(stats)));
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
            if (!in_.Value(nameLength) || !Skip(nameLength)) {
                result = false;
                return true;
            }
        }
        Data(channel, result);
        return true;
    }

    void Data(FilmChannel& channel, bool& result)
    {
        const uint64_t count = channel.data.size();
        if (channel.type == 4) {
            Skip(count * 4);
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

    bool Skip(uint64_t bytes)
    {
        if (bytes > in_.remaining || fseek(in_.file, long(bytes), SEEK_CUR) != 0) {
            in_.remaining = 0;
            return false;
        }
        in_.remaining -= bytes;
        return true;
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
    if (!block.Read(in) || block.lightCount != film.lightChannels.size() ||
        block.outputCount != film.outputChannels.size() || block.supersampling[0] != film.supersamplingX ||
        block.supersampling[1] != film.supersamplingY) {
        return false;
    }
    // A file of another size is refused like the other mismatches.
    const uint64_t width = block.size[0];
    const uint64_t height = block.size[1];
    auto fits = [&](const FilmChannel& channel) {
        const uint64_t rows = channel.type == FilmChannel::kBlockType ? height / 3 : height;
        const uint64_t columns = channel.type == FilmChannel::kBlockType ? width / 3 : width;
        return channel.height == rows && channel.width == columns &&
               channel.data.size() == rows * columns * (FilmChannel::ElementSize(channel.type) / 4);
    };
    bool sized = film.lightChannels.empty() ? fits(film.mainChannel) : true;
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

void Film::Clear()
{
    lock.Lock();
    mainChannel = FilmChannel();
    mainChannel.height = 1;
    mainChannel.width = 1;
    lightChannels.clear();
    outputChannels.clear();
    sampleWeight = 0.0;
    threadCount = 1;
    supersamplingX = 1;
    supersamplingY = 1;
    valid = 0;
    restart = 1;
    regionX = regionY = 0;
    fullWidth = fullHeight = 0;
    SetEngineInfo(nullptr, 0, 0.0f, 0, 0);
    lock.Unlock();
}

void Film::MixLightChannels(const float* weights)
{
    if (weights == nullptr || lightChannels.empty()) {
        return;
    }
    lock.Lock();
    FilmChannel mixed;
    mixed.type = 1;
    mixed.name = mainChannel.name;
    const FilmChannel& first = lightChannels.front();
    if (mixed.Allocate(first.PixelHeight(), first.PixelWidth())) {
        const size_t words = mixed.data.size();
        for (size_t l = 0; l < lightChannels.size(); ++l) {
            const FilmChannel& light = lightChannels[l];
            if (light.type != 1 || light.data.size() != words) {
                continue;
            }
            const float* weight = weights + 3 * l;
            for (size_t i = 0; i < words; i += 3) {
                mixed.data[i] += light.data[i] * weight[0];
                mixed.data[i + 1] += light.data[i + 1] * weight[1];
                mixed.data[i + 2] += light.data[i + 2] * weight[2];
            }
        }
        mainChannel = std::move(mixed);
    }
    lock.Unlock();
}

const FilmChannel* Film::GetChannel(uint32_t id) const
{
    const uint32_t index = id & kChannelIndexMask;
    switch (id & 0x7F000000u) {
    case kLightChannelList: return index < lightChannels.size() ? &lightChannels[index] : nullptr;
    case kOutputChannelList: return index < outputChannels.size() ? &outputChannels[index] : nullptr;
    default: return &mainChannel;
    }
}

FilmChannel* Film::GetChannel(uint32_t id)
{
    return const_cast<FilmChannel*>(static_cast<const Film*>(this)->GetChannel(id));
}

bool Film::Write(FILE* file) const
{
    if (file == nullptr) {
        return false;
    }
    lock.Lock();
    const uint64_t width = PixelWidth();
    const uint64_t height = PixelHeight();
    bool ok = width <= UINT32_MAX && height <= UINT32_MAX;
    const uint32_t header[] = {kFilmTag + kWrittenVersion, uint32_t(width), uint32_t(height)};
    const uint16_t supersampling[] = {uint16_t(supersamplingX), uint16_t(supersamplingY)};
    const uint32_t counts[] = {uint32_t(lightChannels.size()), uint32_t(outputChannels.size()), 0, regionX, regionY,
                               fullWidth != 0 ? fullWidth : 0xFFFFFFFFu, fullHeight != 0 ? fullHeight : 0xFFFFFFFFu};
    ok = ok && WriteValue(file, header) && WriteValue(file, supersampling) && WriteValue(file, threadCount) &&
         WriteValue(file, sampleWeight) && WriteValue(file, counts) && WriteBytes(file, engineTag, 4);
    const int32_t duration = 0;
    ok = ok && WriteValue(file, duration) && WriteValue(file, statistics.finalGatheringSamples) &&
         WriteValue(file, statistics.irradianceShare) && WriteValue(file, statistics.fieldMapPhotons) &&
         WriteValue(file, statistics.causticPhotons);
    if (ok && lightChannels.empty()) {
        // The main channel's elements are XYZ colours without a record.
        FilmChannel main;
        main.type = 1;
        if (mainChannel.type == 1) {
            ok = WriteElements(file, mainChannel, height * width);
        } else {
            ok = WriteElements(file, main, height * width);
        }
    }
    for (const FilmChannel& channel : lightChannels) {
        ok = ok && WriteChannelRecord(file, channel, height, width);
    }
    for (const FilmChannel& channel : outputChannels) {
        ok = ok && WriteChannelRecord(file, channel, height, width);
    }
    lock.Unlock();
    return ok;
}

bool Film::Read(FILE* file, FilmHeader* header)
{
    if (file == nullptr) {
        return false;
    }
    uint64_t remaining = 0;
    if (!RemainingBytes(file, remaining)) {
        return false;
    }
    BlockReader in{file, remaining};
    BlockHeader block;
    if (!block.Read(in)) {
        return false;
    }
    const uint32_t version = block.version;
    const uint32_t* size = block.size;
    const uint16_t* supersampling = block.supersampling;
    const uint32_t lightCount = block.lightCount;
    const uint32_t outputCount = block.outputCount;
    const uint32_t* region = block.region;
    const uint32_t* full = block.full;
    if (header != nullptr) {
        header->width = size[0];
        header->height = size[1];
        header->channelCount = outputCount;
        header->lightChannelCount = lightCount;
        header->supersamplingX = supersampling[0];
        header->supersamplingY = supersampling[1];
        header->regionX = region[0];
        header->regionY = region[1];
        header->fullWidth = int32_t(full[0]);
        header->fullHeight = int32_t(full[1]);
        return true;
    }
    // Every record takes at least 4 bytes: counts beyond the file are bad.
    if (lightCount > in.remaining / 4 || outputCount > in.remaining / 4) {
        return false;
    }
    const uint64_t width = size[0];
    const uint64_t height = size[1];
    FilmChannel main;
    std::vector<FilmChannel> lights(lightCount);
    std::vector<FilmChannel> outputs(outputCount);
    bool ok = lightCount != 0 || in.Elements(main, height, width);
    for (FilmChannel& channel : lights) {
        ok = ok && in.Channel(channel, version, height, width);
    }
    for (FilmChannel& channel : outputs) {
        ok = ok && in.Channel(channel, version, height, width);
    }
    if (!ok) {
        return false;
    }
    lock.Lock();
    if (lightCount == 0) {
        mainChannel = std::move(main);
    } else {
        mainChannel = FilmChannel();
        mainChannel.height = height;
        mainChannel.width = width;
    }
    lightChannels = std::move(lights);
    outputChannels = std::move(outputs);
    supersamplingX = supersampling[0] != 0 ? supersampling[0] : 1;
    supersamplingY = supersampling[1] != 0 ? supersampling[1] : 1;
    threadCount = block.threads;
    sampleWeight = block.weight;
    regionX = region[0];
    regionY = region[1];
    fullWidth = full[0] == 0xFFFFFFFFu ? 0 : full[0];
    fullHeight = full[1] == 0xFFFFFFFFu ? 0 : full[1];
    std::memcpy(engineTag, block.tagText, 4);
    engineTag[3] = 0;
    statistics = block.stats;
    valid = 1;
    lock.Unlock();
    if (lightCount != 0) {
        // The main image is the lights' sum.
        std::vector<float> ones(size_t(lightCount) * 3, 1.0f);
        MixLightChannels(ones.data());
    }
    return true;
}

}  // namespace mireo
