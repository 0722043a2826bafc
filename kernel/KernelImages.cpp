// Image files through the kernel's image handlers, asked in list order.

#include "kernel/Kernel.h"
#include "core/object/Modeller.h"
#include "session/ImageHandler.h"

namespace mireo {

namespace {

// Asks each image handler in list order until one answers true. Reads and
// writes put a plain handler into an empty position; format tests skip it.
// An object of another kind in the list declines.
template <class Request>
bool AskImageHandlers(ObjectRefArray& handlers, bool fillEmpty, Request request)
{
    for (ObjectRef& slot : handlers) {
        if (!slot) {
            if (!fillEmpty) {
                continue;
            }
            slot.InitNew(new ImageHandler());
        }
        if (slot->GetKind() == KindImageHandler && request(static_cast<ImageHandler&>(*slot))) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Kernel::WriteRgbImage(const String& path, const RgbPixelBuffer& image)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true,
                            [&](ImageHandler& handler) { return handler.WriteRgbImage(expanded, image); });
}

bool Kernel::WriteRgbaImage(const String& path, const PixelImage<Rgba8Pixel>& image)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true,
                            [&](ImageHandler& handler) { return handler.WriteRgbaImage(expanded, image); });
}

bool Kernel::ReadImage(const String& path, RgbPixelBuffer& image)
{
    return ReadRgbImage(path, image);
}

bool Kernel::ReadRgbImage(const String& path, RgbPixelBuffer& image)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true,
                            [&](ImageHandler& handler) { return handler.ReadRgbImage(expanded, image); });
}

bool Kernel::ReadRgbaImage(const String& path, PixelImage<Rgba8Pixel>& image)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true,
                            [&](ImageHandler& handler) { return handler.ReadRgbaImage(expanded, image); });
}

bool Kernel::ReadImageWithAlpha(const String& path, RgbPixelBuffer& colour, PixelImage<uint8_t>& alpha)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true, [&](ImageHandler& handler) {
        return handler.ReadRgbImageWithAlpha(expanded, colour, alpha);
    });
}

bool Kernel::ReadFloatImage(const String& path, PixelImage<FloatRgbPixel>& image)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true,
                            [&](ImageHandler& handler) { return handler.ReadFloatImage(expanded, image); });
}

bool Kernel::ReadRgbeImage(const String& path, PixelImage<RgbePixel>& image)
{
    const String expanded = ExpandPathMacros(path);
    return AskImageHandlers(imageHandlers, true,
                            [&](ImageHandler& handler) { return handler.ReadRgbeImage(expanded, image); });
}

bool Kernel::IsRgbeImagePath(const String& path)
{
    return AskImageHandlers(imageHandlers, false, [&](ImageHandler& handler) { return handler.IsRgbeFile(path); });
}

bool Kernel::IsFloatImagePath(const String& path)
{
    return AskImageHandlers(imageHandlers, false,
                            [&](ImageHandler& handler) { return handler.IsFloatFile(path); });
}

bool Kernel::ReadFileHeader(const String& path, String& className, String& label, int32_t& kind,
                            RgbPixelBuffer* preview)
{
    const String expanded = ExpandPathMacros(path);
    for (ObjectRef& slot : modellers) {
        if (!slot || slot->GetKind() != KindModeller) {
            continue;
        }
        Modeller& modeller = static_cast<Modeller&>(*slot);
        if (modeller.AcceptsFile(expanded) && modeller.ReadHeaderOnly(expanded, className, label, kind, preview)) {
            return true;
        }
    }
    return false;
}

}  // namespace mireo
