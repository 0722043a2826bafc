#pragma once
// "Mireo HDR Image Handler" (kind 7): reads Radiance RGBE pictures (".hdr")
// without converting them, for high dynamic range textures. It writes
// nothing; ".hdr" output goes through "Free Image Support".

#include "session/ImageHandler.h"

namespace mireo {

class HdrImageHandler : public ImageHandler {
public:
    HdrImageHandler() = default;

    // Module class: factory (labelled with the class name), name, revision.
    static Object* Create();
    static const char* GetModuleName() { return "Mireo HDR Image Handler"; }
    static const char* GetModuleRevision() { return "$$"; }

    String GetClassName() const override { return String(GetModuleName()); }
    String GetRevision() const override { return String(GetModuleRevision()); }

    // Both: the path ends with ".hdr" (ASCII letters without case).
    bool CanRead(const String& path) override;
    bool IsRgbeFile(const String& path) override;
    // The picture's pixels as stored; false without opening anything for
    // another suffix, and false for a damaged file.
    bool ReadRgbeImage(const String& path, ImageRGBE& image) override;
};

}  // namespace mireo
