#include "core/object/Film.h"

#include <algorithm>
#include <cstring>

namespace mireo {

namespace {

// Holds the film lock for a scope.
class FilmLockHold {
public:
    explicit FilmLockHold(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~FilmLockHold() { mutex_.Unlock(); }
    FilmLockHold(const FilmLockHold&) = delete;
    FilmLockHold& operator=(const FilmLockHold&) = delete;

private:
    Mutex& mutex_;
};

// Requested film-pixel size against a channel's (type 2: times 3).
bool HasPixelSize(const FilmChannel& channel, uint32_t width, uint32_t height)
{
    return channel.PixelWidth() == width && channel.PixelHeight() == height;
}

// A channel set up from an entry: type, exact size, zeroed, name, subtype.
bool SetUpChannel(FilmChannel& channel, const ChannelEntry& entry, uint32_t width, uint32_t height)
{
    if (channel.type != entry.type) {
        channel.SetType(entry.type, 1);
    }
    if (!channel.Allocate(height, width, true)) {
        return false;
    }
    std::fill(channel.data.begin(), channel.data.end(), 0.0f);
    channel.name = entry.name;
    channel.subtype = entry.subtype;
    return true;
}

bool RebuildList(FilmChannelArray& list, const ChannelEntryArray* entries, uint32_t width, uint32_t height)
{
    list.clear();
    if (entries == nullptr) {
        return true;
    }
    list.resize(entries->Count());
    for (uint32_t i = 0; i < entries->Count(); ++i) {
        if (!SetUpChannel(list[i], (*entries)[i], width, height)) {
            return false;
        }
    }
    return true;
}

// Brings the channels into the entries' order, keeping those that match.
bool MatchList(FilmChannelArray& list, const ChannelEntryArray* entries, uint32_t width, uint32_t height)
{
    if (entries == nullptr) {
        return true;
    }
    for (uint32_t i = 0; i < entries->Count(); ++i) {
        const ChannelEntry& entry = (*entries)[i];
        size_t found = i;
        while (found < list.size() && !(list[found].name == entry.name)) {
            ++found;
        }
        if (found == list.size()) {
            list.Insert(uint32_t(i), 1, nullptr, -1);
        } else if (found != i) {
            FilmChannel& a = list[i];
            FilmChannel& b = list[found];
            std::swap(a.type, b.type);
            std::swap(a.subtype, b.subtype);
            a.SwapBuffers(b);
            std::swap(a.name, b.name);
        }
        FilmChannel& channel = list[i];
        const bool keep = HasPixelSize(channel, width, height) && channel.type == entry.type &&
                          channel.subtype == entry.subtype && !channel.data.empty();
        if (!keep && !SetUpChannel(channel, entry, width, height)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Film::Clear()
{
    FilmLockHold hold(lock);
    mainChannel.SetType(1, 1);
    FilmChannelArray().swap(lightChannels);
    FilmChannelArray().swap(outputChannels);
    sampleWeight = 0.0;
    threadCount = 0;
    supersamplingX = 1;
    supersamplingY = 1;
    valid = 0;
    restart = 1;
    updateBits = 0;
    regionX = regionY = 0;
    fullWidth = fullHeight = 0;
    for (char& c : engineTag) {
        c = 0;
    }
    statistics = Statistics();
}

void Film::Resize(uint32_t width, uint32_t height)
{
    FilmLockHold hold(lock);
    mainChannel.Allocate(height, width, false);
    for (FilmChannel& channel : lightChannels) {
        channel.Allocate(height, width, false);
    }
    for (FilmChannel& channel : outputChannels) {
        channel.Allocate(height, width, false);
    }
}

bool Film::Prepare(uint32_t width, uint32_t height, uint32_t supersamplingXValue, uint32_t supersamplingYValue,
                   double weight, const ChannelEntryArray* relightEntries, const ChannelEntryArray* namedEntries,
                   uint32_t mainType, const uint32_t region[2], const uint32_t fullSize[2], uint32_t threads)
{
    FilmLockHold hold(lock);
    const bool anew = restart != 0;
    if (anew || !HasPixelSize(mainChannel, width, height) || mainChannel.type != mainType ||
        mainChannel.data.empty()) {
        if (mainChannel.type != mainType) {
            mainChannel.SetType(mainType, 1);
        }
        if (!mainChannel.Allocate(height, width, true)) {
            return false;
        }
        std::fill(mainChannel.data.begin(), mainChannel.data.end(), 0.0f);
    }
    if (anew) {
        if (!RebuildList(lightChannels, relightEntries, width, height) ||
            !RebuildList(outputChannels, namedEntries, width, height)) {
            return false;
        }
    } else if (!MatchList(lightChannels, relightEntries, width, height) ||
               !MatchList(outputChannels, namedEntries, width, height)) {
        return false;
    }
    supersamplingX = supersamplingXValue;
    supersamplingY = supersamplingYValue;
    if (anew) {
        sampleWeight = weight;
        threadCount = threads != 0 ? threads : threadCount;
    } else {
        sampleWeight += weight;
        threadCount += threads;
    }
    regionX = region != nullptr ? region[0] : 0;
    regionY = region != nullptr ? region[1] : 0;
    fullWidth = fullSize != nullptr ? fullSize[0] : 0;
    fullHeight = fullSize != nullptr ? fullSize[1] : 0;
    updateBits = 0;
    valid = 1;
    return true;
}

FilmChannel* Film::FindNormChannel(FilmChannelId id)
{
    const size_t count = outputChannels.size();
    if (count == 0) {
        return nullptr;
    }
    size_t flagged = 0;
    size_t first = 0;
    for (size_t i = 0; i < count; ++i) {
        if ((outputChannels[i].subtype & FilmChannel::kNormalizedBit) != 0) {
            first = flagged == 0 ? i : first;
            ++flagged;
        }
    }
    if (flagged == 0) {
        return &outputChannels[count - 1];
    }
    const uint32_t index = (id & kChannelIndexMask) - uint32_t(first);
    if (index >= flagged) {
        return nullptr;
    }
    FilmChannel& candidate = outputChannels[count - flagged + index];
    return candidate.name == "Norm" ? &candidate : nullptr;
}

void Film::MixLightChannels(const float* weights)
{
    if (weights == nullptr || lightChannels.empty()) {
        return;
    }
    FilmLockHold hold(lock);
    FilmChannel mixed;
    mixed.name = mainChannel.name;
    const FilmChannel& first = lightChannels.front();
    if (!mixed.Allocate(first.PixelHeight(), first.PixelWidth())) {
        return;
    }
    const size_t words = mixed.data.size();
    for (size_t l = 0; l < lightChannels.size(); ++l) {
        const FilmChannel& light = lightChannels[l];
        if (light.type != 1 || light.data.size() < words || light.width != mixed.width ||
            light.rowPadding != 0) {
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

const FilmChannel* Film::GetChannel(FilmChannelId id) const
{
    const uint32_t index = id & kChannelIndexMask;
    switch (id & 0x7F000000u) {
    case kLightChannelList: return index < lightChannels.size() ? &lightChannels[index] : nullptr;
    case kOutputChannelList: return index < outputChannels.size() ? &outputChannels[index] : nullptr;
    default: return &mainChannel;
    }
}

FilmChannel* Film::GetChannel(FilmChannelId id)
{
    return const_cast<FilmChannel*>(static_cast<const Film*>(this)->GetChannel(id));
}

uint64_t Film::BlockWidth() const
{
    return lightChannels.empty() ? mainChannel.PixelWidth() : lightChannels.front().PixelWidth();
}

uint64_t Film::BlockHeight() const
{
    return lightChannels.empty() ? mainChannel.PixelHeight() : lightChannels.front().PixelHeight();
}

}  // namespace mireo
