#include "session/HdrImageHandler.h"

#include <new>

#include "session/RgbeFile.h"

namespace mireo {

Object* HdrImageHandler::Create()
{
    auto* handler = new (std::nothrow) HdrImageHandler();
    if (handler != nullptr) {
        handler->SetName(String(GetModuleName()));
    }
    return handler;
}

bool HdrImageHandler::CanRead(const String& path) { return PathHasSuffix(path, ".hdr"); }

bool HdrImageHandler::IsRgbeFile(const String& path) { return PathHasSuffix(path, ".hdr"); }

bool HdrImageHandler::ReadRgbeImage(const String& path, ImageRGBE& image)
{
    return PathHasSuffix(path, ".hdr") && ReadRgbeFile(path, image);
}

}  // namespace mireo
