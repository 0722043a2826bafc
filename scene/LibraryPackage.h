#pragma once
// Library package files (".lib.mireo"): a magic word, a header of text
// blocks and a preview picture, then file entries up to the end of the
// file. All integers are unsigned 32-bit little-endian.
//
//   magic    0x4d524c02 (version 2: info text 8, preview 5, description 3,
//            licence 4) or 0x4d524c01 (version 1: name 0, version 1,
//            author 2, preview 5, description 3, licence 4)
//   text     tag, length n, n bytes
//   preview  tag 5, width, height, width x height RGB bytes, top row first
//   entry    tag 6, name length n, n bytes of name, size s, s bytes
//
// An entry name begins with a macro that installation replaces: "$" or
// "$$" for the target folder, "$NAME$" for a value of the macro table.

#include <cstdint>
#include <cstdio>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/PixelImage.h"

namespace mireo {

class LibraryKernel;
class PackageInfo;

// What an installation observer is told about one entry.
struct InstallProgress {
    enum Status : uint32_t { About = 0, Written = 1, Failed = 2 };
    uint32_t status = About;
    // Share of the package's entry bytes consumed so far, 0 to 1.
    float fraction = 0.0f;
    String name;
};

class InstallObserver {
public:
    virtual void Notify(const InstallProgress& progress) = 0;

protected:
    ~InstallObserver() = default;
};

class LibraryPackage {
public:
    static constexpr uint32_t kMagicVersion1 = 0x4d524c01u;
    static constexpr uint32_t kMagicVersion2 = 0x4d524c02u;
    enum Tag : uint32_t {
        TagName = 0,
        TagVersion = 1,
        TagAuthor = 2,
        TagDescription = 3,
        TagLicence = 4,
        TagPreview = 5,
        TagEntry = 6,
        TagInfo = 8,
    };

    // The texts and preview of a package header.
    struct Header {
        String name;
        String version;
        String author;
        String description;
        String licence;
    };

    // Opens the package and reads its header; the file is left at the first
    // entry for the caller to read on and close. Null when the file does not
    // open ("Can not open file "), has another magic ("Incorrect version while
    // opening "), or the header is cut short or malformed (no message). A
    // version-2 header replaces the caller's info list, a version-1 header
    // leaves it alone.
    static FILE* Open(const String& path, Header& header, RgbPixelBuffer* preview, LibraryKernel* kernel,
                      PackageInfo* info);
    // Open with every output, the file closed again; true when the header
    // was read.
    static bool ReadHeader(const String& path, String& name, String& version, String& author,
                           String& description, String& licence, RgbPixelBuffer* preview, LibraryKernel* kernel);
    // Installs every entry: its name's macro expanded against the target
    // folder (the data folder when null) or the macro table, missing folders
    // made, the content copied. An entry whose name does not begin with a
    // macro or climbs out with ".." fails, and never writes through a link.
    // True when the package was read to its end and every entry was written.
    static bool Extract(const String& path, InstallObserver* before, InstallObserver* after, StringArray* written,
                        const String* targetFolder, const PackageInfo* macros, LibraryKernel* kernel);

    // The path an entry is written to; empty when a macro has no value.
    static String ExpandMacros(const String& name, const String& targetFolder, const PackageInfo* macros);
    // One text block of the expected tag.
    static bool ReadTextBlock(String& text, uint32_t expectedTag, FILE* file);
    // The preview block; without an image its pixels are skipped.
    static bool ReadPreviewBlock(RgbPixelBuffer* image, FILE* file);
};

}  // namespace mireo
