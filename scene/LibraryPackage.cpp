#include "scene/LibraryPackage.h"

#include <cstring>
#include <new>

#include "core/foundation/FileSystem.h"
#include "scene/LibraryKernel.h"
#include "scene/PackageInfo.h"

namespace mireo {

namespace {

// Bytes copied per piece and pixels skipped per read.
constexpr uint32_t kCopyPiece = 2000;
constexpr uint32_t kSkipPixels = 1000;

bool ReadWord(uint32_t& value, FILE* file)
{
    unsigned char bytes[4];
    if (ReadFileData(bytes, 1, 4, file) != 4) {
        return false;
    }
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// Bytes between the read position and the end of the file.
uint64_t BytesLeft(FILE* file)
{
    const int64_t position = TellFile(file);
    if (position < 0 || SeekFile(file, 0, SeekEnd) != 0) {
        return 0;
    }
    const int64_t end = TellFile(file);
    SeekFile(file, position, SeekStart);
    return end > position ? uint64_t(end - position) : 0;
}

// Reads n bytes into a new String; false on a short read or when the
// storage cannot be had. A length past the end of the file fails before
// anything is allocated. The text stops at a NUL byte.
bool ReadBytes(String& text, uint32_t n, FILE* file)
{
    if (n == 0) {
        text = String();
        return true;
    }
    if (n > BytesLeft(file)) {
        return false;
    }
    char* buffer = new (std::nothrow) char[size_t(n) + 1];
    if (buffer == nullptr) {
        return false;
    }
    const bool read = ReadFileData(buffer, 1, n, file) == n;
    if (read) {
        buffer[n] = 0;
        text = String(buffer, n);
    }
    delete[] buffer;
    return read;
}

void Log(LibraryKernel* kernel, const char* message, const String& path)
{
    if (kernel != nullptr) {
        kernel->WriteLog((String(message) + path + "\n").GetText());
    }
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The part of a stored name after its leading macro names no ".." folder,
// so the entry stays below the folder the macro stands for.
bool StaysBelowMacro(const String& name)
{
    const char* text = name.GetText();
    const char* segment = text;
    for (const char* p = text;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            if (p - segment == 2 && segment[0] == '.' && segment[1] == '.') {
                return false;
            }
            if (*p == 0) {
                return true;
            }
            segment = p + 1;
        }
    }
}

// Whether a folder of the path below its first `from` characters is a link.
bool HasLinkBelow(const String& path, uint32_t from)
{
    for (uint32_t i = from + 1; i < path.Length(); ++i) {
        if (IsSeparator(path[i]) && IsSymbolicLink(path.Left(i).GetText())) {
            return true;
        }
    }
    return false;
}

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolderTree(const String& path)
{
    if (path.IsEmpty() || FolderExists(path.GetText())) {
        return true;
    }
    const String parent = FolderOfPath(path, false);
    return CreateFolderTree(parent) && CreateFolder(path.GetText(), true);
}

}  // namespace

bool LibraryPackage::ReadTextBlock(String& text, uint32_t expectedTag, FILE* file)
{
    uint32_t tag = 0;
    uint32_t length = 0;
    return ReadWord(tag, file) && tag == expectedTag && ReadWord(length, file) && ReadBytes(text, length, file);
}

bool LibraryPackage::ReadPreviewBlock(RgbPixelBuffer* image, FILE* file)
{
    uint32_t tag = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ReadWord(tag, file) || tag != TagPreview || !ReadWord(width, file) || !ReadWord(height, file)) {
        return false;
    }
    // The pixel count is the 32-bit product.
    const uint32_t pixels = width * height;
    if (image == nullptr) {
        Rgb8Pixel skipped[kSkipPixels];
        for (uint32_t left = pixels; left != 0;) {
            const uint32_t n = left < kSkipPixels ? left : kSkipPixels;
            if (ReadFileData(skipped, sizeof(Rgb8Pixel), n, file) != n) {
                return false;
            }
            left -= n;
        }
        return true;
    }
    *image = RgbPixelBuffer();
    if (pixels == 0) {
        return true;
    }
    if (uint64_t(pixels) * sizeof(Rgb8Pixel) > BytesLeft(file) || !image->pixels.Reserve(pixels)) {
        return false;
    }
    if (ReadFileData(image->pixels.Items(), sizeof(Rgb8Pixel), pixels, file) != pixels) {
        *image = RgbPixelBuffer();
        return false;
    }
    image->pixels.SetCount(pixels);
    image->rows = height;
    image->columns = width;
    return true;
}

FILE* LibraryPackage::Open(const String& path, Header& header, RgbPixelBuffer* preview, LibraryKernel* kernel,
                           PackageInfo* info)
{
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        Log(kernel, "Can not open file ", path);
        return nullptr;
    }
    uint32_t magic = 0;
    if (!ReadWord(magic, file) || (magic != kMagicVersion1 && magic != kMagicVersion2)) {
        Log(kernel, "Incorrect version while opening ", path);
        std::fclose(file);
        return nullptr;
    }
    bool read = true;
    if (magic == kMagicVersion2) {
        String text;
        read = ReadTextBlock(text, TagInfo, file);
        if (read) {
            PackageInfo parsed;
            parsed.Parse(text);
            header.name = parsed.Get("name");
            header.version = parsed.Get("version");
            header.author = parsed.Get("author");
            if (info != nullptr) {
                *info = parsed;
            }
        }
    } else {
        read = ReadTextBlock(header.name, TagName, file) && ReadTextBlock(header.version, TagVersion, file) &&
               ReadTextBlock(header.author, TagAuthor, file);
    }
    read = read && ReadPreviewBlock(preview, file) && ReadTextBlock(header.description, TagDescription, file) &&
           ReadTextBlock(header.licence, TagLicence, file);
    if (!read) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool LibraryPackage::ReadHeader(const String& path, String& name, String& version, String& author,
                                String& description, String& licence, RgbPixelBuffer* preview, LibraryKernel* kernel)
{
    Header header;
    FILE* file = Open(path, header, preview, kernel, nullptr);
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    name = header.name;
    version = header.version;
    author = header.author;
    description = header.description;
    licence = header.licence;
    return true;
}

String LibraryPackage::ExpandMacros(const String& name, const String& targetFolder, const PackageInfo* macros)
{
    String text = name;
    // Each pass replaces one macro; a table whose values bring their own
    // macros back cannot make it run for ever.
    for (uint32_t pass = 0; pass <= text.Length() + 64; ++pass) {
        const uint32_t first = text.FindChar('$');
        if (first == String::kNone) {
            return text;
        }
        const uint32_t second = text.FindChar('$', first + 1);
        const bool lone = second == String::kNone;
        String replacement;
        uint32_t after = first + 1;
        if (lone || second == first + 1) {
            replacement = targetFolder;
            after = lone ? first + 1 : second + 1;
        } else {
            if (macros == nullptr) {
                return String();
            }
            const String macro = text.Substring(first, second);
            for (uint32_t i = 0; i < macros->Count(); ++i) {
                if (macros->KeyAt(i) == macro) {
                    replacement = macros->ValueAt(i);
                    break;
                }
            }
            if (replacement.IsEmpty()) {
                return String();
            }
            after = second + 1;
        }
        text = text.Left(first) + replacement + String(text.GetText() + after);
        if (lone) {
            return text;
        }
    }
    return String();
}

bool LibraryPackage::Extract(const String& path, InstallObserver* before, InstallObserver* after,
                             StringArray* written, const String* targetFolder, const PackageInfo* macros,
                             LibraryKernel* kernel)
{
    const String target = targetFolder != nullptr      ? *targetFolder
                          : kernel != nullptr ? kernel->GetDataFolder()
                                              : String();
    // Without a folder "$/x" would name a path at the root.
    if (target.IsEmpty()) {
        return false;
    }
    Header header;
    FILE* file = Open(path, header, nullptr, kernel, nullptr);
    if (file == nullptr) {
        return false;
    }
    const int64_t start = TellFile(file);
    float scale = 0.0f;
    if (before != nullptr || after != nullptr) {
        SeekFile(file, 0, SeekEnd);
        const int64_t end = TellFile(file);
        SeekFile(file, start, SeekStart);
        scale = end > start ? 1.0f / float(end - start) : 0.0f;
    }
    auto fraction = [&] { return float(TellFile(file) - start) * scale; };

    bool result = true;
    char piece[kCopyPiece];
    for (;;) {
        uint32_t tag = 0;
        unsigned char first;
        if (ReadFileData(&first, 1, 1, file) != 1) {
            break;  // the package ends between entries
        }
        SeekFile(file, -1, SeekCurrent);
        uint32_t nameLength = 0;
        String name;
        if (!ReadWord(tag, file) || tag != TagEntry || !ReadWord(nameLength, file) ||
            !ReadBytes(name, nameLength, file)) {
            result = false;
            break;
        }
        InstallProgress progress;
        if (before != nullptr) {
            progress.status = InstallProgress::About;
            progress.fraction = fraction();
            progress.name = name;
            before->Notify(progress);
        }
        String destination;
        if (name.StartsWith("$") && StaysBelowMacro(name)) {
            destination = ExpandMacros(name, target, macros);
        }
        FILE* out = nullptr;
        if (!destination.IsEmpty()) {
            // Below the target folder no folder of the path may be a link.
            const bool belowTarget = destination.StartsWith(target.GetText());
            const String folder = FolderOfPath(destination, false);
            if (CreateFolderTree(folder) && !(belowTarget && HasLinkBelow(destination, target.Length()))) {
                out = CreateNewFile(destination.GetText());
            }
        }
        uint32_t size = 0;
        const bool sized = ReadWord(size, file);
        bool entryWritten = out != nullptr && sized;
        for (uint32_t left = sized ? size : 0; left != 0;) {
            const uint32_t n = left < kCopyPiece ? left : kCopyPiece;
            const uint64_t got = ReadFileData(piece, 1, n, file);
            if (got != 0 && entryWritten && WriteFileData(piece, 1, got, out) != got) {
                entryWritten = false;
            }
            if (got != n) {
                break;  // data that ends early is written as far as it goes
            }
            left -= n;
        }
        if (out != nullptr && std::fclose(out) != 0) {
            entryWritten = false;
        }
        if (!entryWritten) {
            result = false;
        }
        if (after != nullptr) {
            progress.status = entryWritten ? InstallProgress::Written : InstallProgress::Failed;
            progress.fraction = fraction();
            progress.name = before != nullptr ? name : destination;
            after->Notify(progress);
        }
        if (written != nullptr) {
            written->Append(destination);
        }
        if (!sized) {
            result = false;
            break;
        }
    }
    std::fclose(file);
    return result;
}

}  // namespace mireo
