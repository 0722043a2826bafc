#include "session/OpenExrImageHandler.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/openexr_base.h>

#include "core/foundation/FileSystem.h"
#include "core/object/ExrOutputDefaults.h"
#include "scene/Display.h"
#include "session/ExrChannelSink.h"

namespace mireo {

namespace {

Kernel* moduleKernel = nullptr;

// One sink per channel position of each of the six variants.
struct ExrSinkArrays {
    std::vector<std::unique_ptr<ExrHalfSink1>> half1;
    std::vector<std::unique_ptr<ExrHalfSink2>> half2;
    std::vector<std::unique_ptr<ExrHalfSink3>> half3;
    std::vector<std::unique_ptr<ExrFloatSink1>> float1;
    std::vector<std::unique_ptr<ExrFloatSink2>> float2;
    std::vector<std::unique_ptr<ExrFloatSink3>> float3;
};

template <class Sink>
std::vector<std::unique_ptr<Sink>> CreateExrSinkArray(size_t count)
{
    std::vector<std::unique_ptr<Sink>> sinks(count);
    for (auto& sink : sinks) {
        sink = std::make_unique<Sink>();
    }
    return sinks;
}

// Everything one write builds before the file is opened.
struct ExrWrite {
    Imf::Header header;
    Imf::FrameBuffer frameBuffer;
    ExrSinkArrays sinks;
    int width;
    int height;
};

// The component names of a layer: the channel's name, a full stop and the
// letter, or the bare letter.
std::vector<std::string> LayerNames(ExrNamingKind kind, uint32_t components, const String& name, bool bare)
{
    static const char* const kLetters[4][3] = {{"R", "G", "B"}, {"X", "Y", "Z"}, {"L", "", ""}, {"Z", "", ""}};
    const uint32_t count = kind == ExrNamingKind::Luminance || kind == ExrNamingKind::Depth ? 1 : components;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string letter = kLetters[uint32_t(kind)][i];
        names.push_back(bare ? letter : std::string(name.GetText()) + "." + letter);
    }
    return names;
}

template <class Sink>
bool AddExrLayer(Sink& sink, ExrWrite& write, const String& name, const Film& film, Display& display,
                 FilmChannelId id, const float colour[3], bool forceRgb)
{
    if (!display.ProcessFilm(film, sink, id, colour)) {
        return false;
    }
    // The slices are read for every pixel of the file: the sink must hold them.
    const uint32_t columns = sink.Columns();
    if (sink.Buffer() == nullptr || sink.Rows() < uint32_t(write.height) || columns < uint32_t(write.width)) {
        return false;
    }
    ExrNamingKind kind;
    bool bare = name.Length() == 0;
    if (forceRgb) {
        kind = ExrNamingKind::Rgb;
        bare = bare || write.header.channels().begin() == write.header.channels().end();
    } else {
        kind = ClassifyExrChannel(name, id);
    }
    const Imf::PixelType type = Sink::kElementSize / Sink::kComponents == 2 ? Imf::HALF : Imf::FLOAT;
    const std::vector<std::string> names = LayerNames(kind, Sink::kComponents, name, bare);
    for (const std::string& channel : names) {
        write.header.channels().insert(channel, Imf::Channel(type, 1, 1, false));
    }
    const size_t valueSize = Sink::kElementSize / Sink::kComponents;
    for (size_t i = 0; i < names.size(); ++i) {
        write.frameBuffer.insert(names[i], Imf::Slice(type, sink.Buffer() + i * valueSize, Sink::kElementSize,
                                                      size_t(Sink::kElementSize) * columns, 1, 1, 0.0, false, false));
    }
    return true;
}

// The channel's component count: 3 with force RGB, else by element type; 0
// when it cannot be written.
uint32_t ComponentCount(const FilmChannel& channel, bool forceRgb)
{
    if (forceRgb) {
        return 3;
    }
    switch (channel.type) {
    case 0:
    case 1: return 3;
    case 3:
    case 4: return 1;
    case 5: return 2;
    default: return 0;
    }
}

bool AddChannel(ExrWrite& write, const Film& film, Display& display, FilmChannelId id, const float colour[3],
                bool forceRgb)
{
    const uint32_t depth = GetChannelBitDepth(film, id);
    const uint32_t list = (id >> 24) & 0x7F;
    const uint32_t index = id & 0xFFFFFF;
    const FilmChannel* channel = nullptr;
    size_t position = 0;
    if (id == 0) {
        channel = &film.mainChannel;
    } else if (list == 1 && index < film.lightChannels.size()) {
        channel = &film.lightChannels[index];
        position = 1 + index;
    } else if (list == 2 && index < film.outputChannels.size()) {
        channel = &film.outputChannels[index];
        position = 1 + film.lightChannels.size() + index;
    }
    if (channel == nullptr) {
        return false;
    }
    const uint32_t components = ComponentCount(*channel, forceRgb);
    const String& name = channel->name;
    ExrSinkArrays& s = write.sinks;
    if (depth > 16) {
        switch (components) {
        case 1: return AddExrLayer(*s.float1[position], write, name, film, display, id, colour, forceRgb);
        case 2: return AddExrLayer(*s.float2[position], write, name, film, display, id, colour, forceRgb);
        case 3: return AddExrLayer(*s.float3[position], write, name, film, display, id, colour, forceRgb);
        default: return false;
        }
    }
    switch (components) {
    case 1: return AddExrLayer(*s.half1[position], write, name, film, display, id, colour, forceRgb);
    case 2: return AddExrLayer(*s.half2[position], write, name, film, display, id, colour, forceRgb);
    case 3: return AddExrLayer(*s.half3[position], write, name, film, display, id, colour, forceRgb);
    default: return false;
    }
}

bool StartsWith(const String& name, const char* prefix)
{
    const char* text = name.GetText();
    for (size_t i = 0; prefix[i] != 0; ++i) {
        if (text == nullptr || text[i] != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HasExrExtension(const String& path) { return ImageHandler::PathHasSuffix(path, ".exr"); }

ExrNamingKind ClassifyExrChannel(const String& name, FilmChannelId id)
{
    if (((id >> 24) & 0x7F) != 2) {
        return ExrNamingKind::Rgb;
    }
    struct Prefix {
        const char* text;
        ExrNamingKind kind;
    };
    static const Prefix kPrefixes[] = {
        {"Normal", ExrNamingKind::Xyz},       {"Position", ExrNamingKind::Xyz}, {"UV", ExrNamingKind::Xyz},
        {"Alpha", ExrNamingKind::Luminance},  {"Shadow", ExrNamingKind::Luminance},
        {"Mask", ExrNamingKind::Luminance},   {"Depth", ExrNamingKind::Depth},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (StartsWith(name, prefix.text)) {
            return prefix.kind;
        }
    }
    return ExrNamingKind::Rgb;
}

Object* OpenExrImageHandler::Create()
{
    auto* handler = new (std::nothrow) OpenExrImageHandler();
    if (handler != nullptr) {
        handler->SetName(String(GetModuleName()));
    }
    return handler;
}

bool OpenExrImageHandler::SetKernel(Kernel* kernel)
{
    moduleKernel = kernel;
    return kernel != nullptr;
}

const char* OpenExrImageHandler::GetCreditText()
{
    return "(https://openexr.com) - Copyright (c) Contributors to the OpenEXR Project";
}

const char* OpenExrImageHandler::GetVersionText()
{
    static const std::string text = [] {
        int major = 0, minor = 0, patch = 0;
        const char* extra = nullptr;
        exr_get_library_version(&major, &minor, &patch, &extra);
        std::string version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
        return extra != nullptr ? version + extra : version;
    }();
    return text.c_str();
}

bool OpenExrImageHandler::WriteFilmBuffer(const String&, const Film&, FilmPixelCallback, int32_t, bool)
{
    return false;
}

bool OpenExrImageHandler::WriteFilm(const String& path, const Film& film, Display& display, FilmChannelId selection,
                                    const float colour[3], bool flag)
{
    (void)flag;
    if (!HasExrExtension(path)) {
        return false;
    }
    const FilmChannel& main = film.mainChannel;
    const uint64_t width = main.PixelWidth() / (film.supersamplingX > 0 ? film.supersamplingX : 1);
    const uint64_t height = main.PixelHeight() / (film.supersamplingY > 0 ? film.supersamplingY : 1);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return false;
    }
    auto write = std::make_unique<ExrWrite>();
    write->width = int(width);
    write->height = int(height);
    write->header = Imf::Header(write->width, write->height, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y,
                                Imf::ZIP_COMPRESSION);
    const size_t count = 1 + film.lightChannels.size() + film.outputChannels.size();
    ExrSinkArrays& sinks = write->sinks;
    sinks.half1 = CreateExrSinkArray<ExrHalfSink1>(count);
    sinks.half2 = CreateExrSinkArray<ExrHalfSink2>(count);
    sinks.half3 = CreateExrSinkArray<ExrHalfSink3>(count);
    sinks.float1 = CreateExrSinkArray<ExrFloatSink1>(count);
    sinks.float2 = CreateExrSinkArray<ExrFloatSink2>(count);
    sinks.float3 = CreateExrSinkArray<ExrFloatSink3>(count);
    const bool forceRgb = ExrOutputDefaults::Global().forceRgb != 0;
    const bool all = int32_t(selection) < 0;

    if ((all || selection == 0) && !AddChannel(*write, film, display, 0, colour, forceRgb)) {
        return false;
    }
    for (uint32_t j = 0; j < film.lightChannels.size(); ++j) {
        const FilmChannelId id = Film::kLightChannelList + j;
        if ((all || selection == id) && !AddChannel(*write, film, display, id, colour, forceRgb)) {
            return false;
        }
    }
    for (uint32_t j = 0; j < film.outputChannels.size(); ++j) {
        const FilmChannelId id = Film::kOutputChannelList + j;
        const FilmChannel& channel = film.outputChannels[j];
        if (!(all || selection == id) || channel.type == 4 || channel.name == String("Norm")) {
            continue;
        }
        if (!AddChannel(*write, film, display, id, colour, forceRgb)) {
            return false;
        }
    }

    // A selection that names no writable channel leaves nothing to write.
    if (write->header.channels().begin() == write->header.channels().end()) {
        return false;
    }
    std::ofstream stream(path.GetText(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream) {
        return false;
    }
    // Errors of the library (a full disk, a failed write) arrive as
    // exceptions; they become a false answer and the partial file goes.
    bool written = true;
    try {
        Imf::StdOFStream wrapper(stream, "");
        Imf::OutputFile file(wrapper, write->header, Imf::globalThreadCount());
        file.setFrameBuffer(write->frameBuffer);
        file.writePixels(write->height);
    } catch (const std::exception&) {
        written = false;
    }
    stream.close();
    if (!written || stream.fail()) {
        DeleteFileAt(path.GetText());
        return false;
    }
    return true;
}

}  // namespace mireo
