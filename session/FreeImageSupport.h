#pragma once
// "Free Image Support": the image handler of every format the FreeImage
// library knows. Its reads and writes forward to the FreeImage bridge.
// Parameters: "Tone Mapping" (how WriteFilmBuffer maps a film: "None",
// "External", "Drago" or "Reinhard" with four values) and "Jpeg Quality"
// (the flags word of every save, one value for the whole process).

#include <cstdint>

#include "session/ImageHandler.h"

namespace mireo {

class FreeImageSupport : public ImageHandler {
public:
    static constexpr const char* kClassName = "Free Image Support";
    static constexpr const char* kRevision = "$Revision: 1174 $";

    enum ToneMappingMode : int32_t { ToneMappingNone = 0, ToneMappingExternal = 1, ToneMappingDrago = 2,
                                     ToneMappingReinhard = 3 };

    FreeImageSupport() { SetName(String(kClassName)); }
    // Initialises FreeImage first.
    static FreeImageSupport* Create();

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    bool CanRead(const String& path) override;
    bool CanWrite(const String& path) override;
    bool IsFloatFile(const String& path) override;
    bool ReadFloatImage(const String& path, ImageRGBF& image) override;
    bool ReadRgbaImage(const String& path, ImageRGBA8& image) override;
    bool ReadRgbImageWithAlpha(const String& path, ImageRGB8& colour, ImageGray8& alpha) override;
    bool ReadRgbImage(const String& path, ImageRGB8& image) override;
    bool WriteSinkImage(const String& path, PixelSink& sink) override;
    bool WriteFilmBuffer(const String& path, const Film& film, FilmPixelCallback callback, int32_t filter,
                         bool flag) override;
    bool WriteFilm(const String& path, const Film& film, Display& display, FilmChannelId channelId,
                   const float colour[3], bool flag) override;
    bool WriteFloatImage(const String& path, const ImageRGBF& image) override;
    bool WriteRgbImageWithAlpha(const String& path, const ImageRGB8& colour, const ImageGray8& alpha) override;
    bool WriteRgbaImage(const String& path, const ImageRGBA8& image) override;
    bool WriteRgbImage(const String& path, const ImageRGB8& image) override;
    Ref<PixelSink>& CreateImageSink(Ref<PixelSink>& out, uint32_t mode) override;

    int32_t toneMapping = ToneMappingExternal;
    // The tone-mapping operator's two values, then two kept and shown only.
    float reinhard[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};

}  // namespace mireo
