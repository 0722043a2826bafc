#include "scene/LibraryFolder.h"

#include <cstring>

#include "core/foundation/FileSystem.h"
#include "scene/LibraryKernel.h"

namespace mireo {

bool LibraryFolder::ReadSideText(const String& path, String& text)
{
    text = String();
    if (!FileExists(path.GetText())) {
        return true;
    }
    if (FolderExists(path.GetText())) {
        return false;
    }
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        return false;
    }
    char line[kMaxLineLength + 1];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        size_t length = std::strlen(line);
        const bool ended = length != 0 && line[length - 1] == '\n';
        if (ended) {
            --length;
        }
        if (length >= kMaxLineLength) {
            break;
        }
        // Lines written with carriage returns read as plain line feeds.
        if (length != 0 && line[length - 1] == '\r') {
            --length;
        }
        text.AppendString(String(line, uint32_t(length))).AppendText("\n");
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool LibraryFolder::ReadInfo(const String& folder, LibraryFolderInfo& record, LibraryKernel* kernel)
{
    record = LibraryFolderInfo();
    if (!FolderExists(folder.GetText())) {
        return false;
    }
    bool read = ReadSideText(folder + "/info.txt", record.info);
    read = ReadSideText(folder + "/description.txt", record.description) && read;
    read = ReadSideText(folder + "/license.txt", record.licence) && read;
    if (kernel != nullptr) {
        for (const char* name : {"/preview.png", "/preview.jpg"}) {
            const String path = folder + name;
            if (FileExists(path.GetText())) {
                if (!kernel->ReadImage(path, record.preview)) {
                    record.preview = RgbPixelBuffer();
                }
                break;
            }
        }
    }
    return read;
}

}  // namespace mireo
