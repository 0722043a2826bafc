#pragma once
// "Mireo OpenEXR Image Handler" (kind 7): writes a render film as one
// multi-layer OpenEXR file, every selected film channel one layer of EXR
// channels, each first passed through the display chain. Half or float per
// channel by the configured bit depth, ZIP compression, scan lines. It reads
// nothing (EXR files are read by "Free Image Support").

#include <cstdint>

#include "core/object/Film.h"
#include "session/ImageHandler.h"

namespace mireo {

class Kernel;

// The path ends with ".exr", ASCII letters compared without case.
bool HasExrExtension(const String& path);

// How a film channel's components are named in the file.
enum class ExrNamingKind : uint32_t { Rgb = 0, Xyz = 1, Luminance = 2, Depth = 3 };

class OpenExrImageHandler : public ImageHandler {
public:
    OpenExrImageHandler() = default;

    // Module class: factory (labelled with the class name), name, revision.
    static Object* Create();
    static const char* GetModuleName() { return "Mireo OpenEXR Image Handler"; }
    static const char* GetModuleRevision() { return "$$"; }
    static bool SetKernel(Kernel* kernel);
    // Credit notice and the linked library's version for the start-up banner.
    static const char* GetCreditText();
    static const char* GetVersionText();

    String GetClassName() const override { return String(GetModuleName()); }
    String GetRevision() const override { return String(GetModuleRevision()); }

    // All three: the path ends with ".exr".
    bool CanWrite(const String& path) override { return HasExrExtension(path); }
    bool IsFloatFile(const String& path) override { return HasExrExtension(path); }
    bool IsNativeFile(const String& path) override { return HasExrExtension(path); }
    // Writes nothing (the base would write an 8-bit image).
    bool WriteFilmBuffer(const String& path, const Film& film, FilmPixelCallback callback, int32_t filter,
                         bool flag) override;
    // The selection (signed): negative writes the main channel, every light
    // channel and every output channel but identifier channels and "Norm";
    // 0 the main channel; any other value the one channel of that id. False,
    // without a file, when the path is not ".exr", a selected channel cannot
    // be written or processed; false when the file cannot be written.
    bool WriteFilm(const String& path, const Film& film, Display& display, FilmChannelId selection,
                   const float colour[3], bool flag) override;
};

// The naming of an output channel by its name's prefix; the main and light
// channels are Rgb.
ExrNamingKind ClassifyExrChannel(const String& name, FilmChannelId id);

}  // namespace mireo
