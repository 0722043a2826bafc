#pragma once
// The side files of a library source folder: the info text, description and
// licence a package built from the folder carries, and its preview picture.

#include "core/foundation/String.h"
#include "core/object/PixelImage.h"

namespace mireo {

class LibraryKernel;

struct LibraryFolderInfo {
    String info;
    String description;
    String licence;
    RgbPixelBuffer preview;
};

class LibraryFolder {
public:
    // Longest line of a side file; a line of this length or more ends the
    // reading of that file.
    static constexpr uint32_t kMaxLineLength = 2000;

    // Reads "/info.txt", "/description.txt" and "/license.txt" of the folder
    // (a missing file gives the empty text; every line ends with a line
    // feed) and, with a kernel, "/preview.png" or else "/preview.jpg" (a
    // picture that does not load leaves the preview empty). False when the
    // folder does not exist or a side file that exists cannot be read.
    static bool ReadInfo(const String& folder, LibraryFolderInfo& record, LibraryKernel* kernel);
    // One side file as text; false when it exists and cannot be read.
    static bool ReadSideText(const String& path, String& text);
};

}  // namespace mireo
