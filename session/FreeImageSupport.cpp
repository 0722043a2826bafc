#include "session/FreeImageSupport.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

#include "core/object/Variant.h"
#include "scene/Display.h"
#include "session/FreeImageBridge.h"

namespace mireo {

namespace {

const char* const kToneMapping = "Tone Mapping";
const char* const kJpegQuality = "Jpeg Quality";

struct JpegQualityName {
    const char* name;
    int32_t flags;
};
// FreeImage's JPEG_QUALITYBAD, AVERAGE, NORMAL, GOOD, SUPERB and JPEG_ACCURATE.
constexpr JpegQualityName kJpegQualities[] = {
    {"Low", 2048}, {"Medium", 1024}, {"Normal", 512}, {"High", 256}, {"Higher", 128}, {"Perfect", 2},
};

const char* PathText(const String& path)
{
    return path.GetText() != nullptr ? path.GetText() : "";
}

// Reads up to four blank-separated numbers after "Reinhard "; values that
// are missing or unreadable keep their defaults (0, 0, 1, 0).
void ReadReinhardValues(const char* text, float values[4])
{
    static constexpr float kDefaults[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const size_t length = std::strlen(text);
    const char* p = length > 9 ? text + 9 : text + length;
    bool readable = true;
    for (int i = 0; i < 4; ++i) {
        values[i] = kDefaults[i];
        if (!readable) {
            continue;
        }
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        if (end == p) {
            readable = false;
            continue;
        }
        values[i] = value;
        p = end;
    }
}

}  // namespace

FreeImageSupport* FreeImageSupport::Create()
{
    EnsureFreeImageInitialised();
    return new (std::nothrow) FreeImageSupport();
}

StringArray FreeImageSupport::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String(kToneMapping));
    names.Append(String(kJpegQuality));
    return names;
}

bool FreeImageSupport::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name.EqualsCaseSensitive(String(kToneMapping))) {
        switch (toneMapping) {
        case ToneMappingNone: value = Variant::FromText("None"); return true;
        case ToneMappingExternal: value = Variant::FromText("External"); return true;
        case ToneMappingDrago: value = Variant::FromText("Drago"); return true;
        case ToneMappingReinhard: {
            if (reinhard[0] == 0.0f && reinhard[1] == 0.0f && reinhard[2] == 1.0f && reinhard[3] == 0.0f) {
                value = Variant::FromText("Reinhard");
                return true;
            }
            std::ostringstream text;
            text << "Reinhard";
            for (float v : reinhard) {
                text << ' ' << v;
            }
            value = Variant::FromText(text.str().c_str());
            return true;
        }
        default: return false;
        }
    }
    if (name.EqualsCaseSensitive(String(kJpegQuality))) {
        const int32_t flags = JpegQualityFlags.load(std::memory_order_relaxed);
        for (const JpegQualityName& quality : kJpegQualities) {
            if (quality.flags == flags) {
                value = Variant::FromText(quality.name);
                return true;
            }
        }
        return false;
    }
    return false;
}

bool FreeImageSupport::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    const bool tone = name.EqualsCaseSensitive(String(kToneMapping));
    const bool jpeg = name.EqualsCaseSensitive(String(kJpegQuality));
    if ((!tone && !jpeg) || value.GetKind() != VariantKind::String) {
        return false;
    }
    const char* text = PathText(value.GetString());
    if (tone) {
        if (std::strcmp(text, "None") == 0) {
            toneMapping = ToneMappingNone;
        } else if (std::strcmp(text, "External") == 0) {
            toneMapping = ToneMappingExternal;
        } else if (std::strcmp(text, "Drago") == 0) {
            toneMapping = ToneMappingDrago;
        } else if (std::strncmp(text, "Reinhard", 8) == 0) {
            toneMapping = ToneMappingReinhard;
            ReadReinhardValues(text, reinhard);
        } else {
            return false;
        }
        return true;
    }
    for (const JpegQualityName& quality : kJpegQualities) {
        if (std::strcmp(text, quality.name) == 0) {
            JpegQualityFlags.store(quality.flags, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

StringArray FreeImageSupport::GetParameterOptions(const String& name, ObjectStack* stack)
{
    StringArray options;
    if (name.EqualsCaseSensitive(String(kToneMapping))) {
        for (const char* option : {"None", "External", "Reinhard", "Drago"}) {
            options.Append(String(option));
        }
        return options;
    }
    if (name.EqualsCaseSensitive(String(kJpegQuality))) {
        for (const JpegQualityName& quality : kJpegQualities) {
            options.Append(String(quality.name));
        }
        return options;
    }
    return ImageHandler::GetParameterOptions(name, stack);
}

bool FreeImageSupport::CanRead(const String&)
{
    return true;
}

bool FreeImageSupport::CanWrite(const String&)
{
    return true;
}

bool FreeImageSupport::IsFloatFile(const String& path)
{
    return IsFloatFormatFile(PathText(path));
}

bool FreeImageSupport::ReadFloatImage(const String& path, ImageRGBF& image)
{
    return LoadFloatImageWithFreeImage(PathText(path), image);
}

bool FreeImageSupport::ReadRgbaImage(const String& path, ImageRGBA8& image)
{
    return LoadRgbaImageWithFreeImage(PathText(path), image);
}

bool FreeImageSupport::ReadRgbImageWithAlpha(const String& path, ImageRGB8& colour, ImageGray8& alpha)
{
    return LoadImageWithFreeImage(PathText(path), colour, &alpha);
}

bool FreeImageSupport::ReadRgbImage(const String& path, ImageRGB8& image)
{
    return LoadImageWithFreeImage(PathText(path), image, nullptr);
}

bool FreeImageSupport::WriteSinkImage(const String& path, PixelSink& sink)
{
    // Only sinks of this handler's own kind carry a bitmap to write.
    auto* own = dynamic_cast<FreeImageSink*>(&sink);
    return own != nullptr && SaveSinkWithFreeImage(PathText(path), *own);
}

bool FreeImageSupport::WriteFilmBuffer(const String& path, const Film& film, FilmPixelCallback callback,
                                       int32_t filter, bool)
{
    const char* text = PathText(path);
    if (IsFloatFormatFile(text)) {
        return SaveFilmBufferWithFreeImage(text, MainFilmBuffer(film), callback);
    }
    ImageRGB8 image;
    switch (toneMapping) {
    case ToneMappingNone:
        return ForEachChannelPixel(film, image, nullptr, filter, 0) && WriteRgbImage(path, image);
    case ToneMappingExternal:
        return ForEachChannelPixel(film, image, callback, filter, 0) && WriteRgbImage(path, image);
    case ToneMappingDrago:
    case ToneMappingReinhard:
        return ToneMapFilmBufferWithFreeImage(MainFilmBuffer(film), image, toneMapping == ToneMappingDrago ? 0 : 1,
                                              double(reinhard[0]), double(reinhard[1])) &&
               WriteRgbImage(path, image);
    default: return false;
    }
}

bool FreeImageSupport::WriteFilm(const String& path, const Film& film, Display& display, FilmChannelId channelId,
                                 const float colour[3], bool)
{
    const char* text = PathText(path);
    if (IsFloatFormatFile(text)) {
        return SaveFilmThroughDisplayWithFreeImage(text, film, display, channelId, colour);
    }
    ImageRGB8 image;
    ImageRGB8Sink sink(&image);
    sink.allocate = 1;
    sink.gamma = 1.0f;
    return display.ProcessFilm(film, sink, channelId, colour) && WriteRgbImage(path, image);
}

bool FreeImageSupport::WriteFloatImage(const String& path, const ImageRGBF& image)
{
    return SaveFloatImageWithFreeImage(PathText(path), image);
}

bool FreeImageSupport::WriteRgbImageWithAlpha(const String& path, const ImageRGB8& colour, const ImageGray8& alpha)
{
    return SaveRgbAlphaImageWithFreeImage(PathText(path), colour, alpha);
}

bool FreeImageSupport::WriteRgbaImage(const String& path, const ImageRGBA8& image)
{
    return SaveRgbaImageWithFreeImage(PathText(path), image);
}

bool FreeImageSupport::WriteRgbImage(const String& path, const ImageRGB8& image)
{
    return SaveRgbImageWithFreeImage(PathText(path), image);
}

Ref<PixelSink>& FreeImageSupport::CreateImageSink(Ref<PixelSink>& out, uint32_t mode)
{
    return CreateFreeImageSink(out, mode);
}

}  // namespace mireo
