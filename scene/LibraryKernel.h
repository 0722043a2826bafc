#pragma once
// What the library-package code needs of the kernel: its log and its image
// reading. The kernel hands an implementation to each call; without one no
// message is written and no preview picture is loaded.

#include "core/foundation/String.h"
#include "core/object/PixelImage.h"

namespace mireo {

class LibraryKernel {
public:
    // Writes the text to the kernel's log stream.
    virtual void WriteLog(const char* text) = 0;
    // Reads an image file through the kernel's image handlers.
    virtual bool ReadImage(const String& path, RgbPixelBuffer& image) = 0;
    // Where packages install when no target folder is given.
    virtual String GetDataFolder() = 0;

protected:
    ~LibraryKernel() = default;
};

}  // namespace mireo
