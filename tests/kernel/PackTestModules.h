#pragma once
// A line-based document format, an image handler and archive helpers for
// the pack file and library package tests.

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/object/Modeller.h"
#include "core/object/ObjectStack.h"
#include "session/ImageHandler.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {

// A library item: texts and the bitmap entries its textures hold.
class TestItem : public Object {
public:
    String GetSummary() const override { return summary; }
    String GetDescription() const override { return description; }
    String summary;
    String description;
    std::vector<BitmapEntryRef> bitmaps;
};

// Kernel documents (".scn.mireo") hold a line "bitmap <name>" per bitmap
// entry the save marks in use (as textures do when their file names are
// read); item files (".mat.mireo") hold "summary", "description",
// "preview" and "bitmap <path>" lines.
class TextModeller : public Modeller {
public:
    String GetClassName() const override { return String("Text Modeller"); }
    bool AcceptsFile(const String& path) override { return path.EndsWith(".scn.mireo") || path.EndsWith(".mat.mireo"); }
    bool AcceptsFileForSave(const String& path) override { return writes && AcceptsFile(path); }
    ObjectKind GetFileKind(const String& path) override
    {
        return path.EndsWith(".scn.mireo") ? KindKernel : KindObject;
    }

    bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack&) override
    {
        std::ofstream out(path.GetText());
        if (!out) {
            return false;
        }
        if (auto* kernel = dynamic_cast<Kernel*>(object.Get())) {
            packingDuringSave = IsPacking();
            for (uint32_t index : usedBitmaps) {
                BitmapEntry& entry = kernel->GetBitmapList().EnsureEntryAt(index);
                entry.inUse = 1;
                out << "bitmap " << entry.name.GetText() << "\n";
            }
        } else if (auto* item = dynamic_cast<TestItem*>(object.Get())) {
            out << "summary " << item->summary.GetText() << "\ndescription " << item->description.GetText() << "\n";
            for (const BitmapEntryRef& entry : item->bitmaps) {
                out << "bitmap " << entry->name.GetText() << "\n";
            }
            if (preview != nullptr && preview->HasPixels()) {
                out << "preview\n";
            }
        }
        return bool(out);
    }

    bool Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack) override
    {
        std::ifstream in(path.GetText());
        Kernel* kernel = dynamic_cast<Kernel*>(stack.GetRoot());
        if (!in || kernel == nullptr) {
            return false;
        }
        const std::string folder = FolderOfPath(path, true).GetText();
        TestItem* item = nullptr;
        if (path.EndsWith(".mat.mireo")) {
            item = new TestItem();
            target.ResetNew(item);
        }
        std::string line;
        while (std::getline(in, line)) {
            const size_t space = line.find(' ');
            const std::string key = line.substr(0, space);
            const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == "bitmap") {
                const std::string located = !value.empty() && value[0] == '/' ? value : folder + value;
                const uint32_t index = kernel->GetBitmapList().AppendEmpty(String(value.c_str()), String(located.c_str()));
                if (item != nullptr) {
                    item->bitmaps.push_back(kernel->GetBitmapList().entries[index]);
                }
            } else if (item != nullptr && key == "summary") {
                item->summary = String(value.c_str());
            } else if (item != nullptr && key == "description") {
                item->description = String(value.c_str());
            } else if (key == "preview" && preview != nullptr) {
                preview->pixels.Resize(4, 0);
                preview->rows = 2;
                preview->columns = 2;
            }
        }
        return true;
    }

    bool writes = true;
    std::set<uint32_t> usedBitmaps;
    bool packingDuringSave = false;
};

// Writes 8-bit images as "RGB <rows> <columns>" and reads them back.
class TextImageHandler : public ImageHandler {
public:
    bool WriteRgbImage(const String& path, const RgbPixelBuffer& image) override
    {
        std::ofstream out(path.GetText());
        out << "RGB " << image.rows << " " << image.columns;
        return bool(out);
    }
    bool ReadRgbImage(const String& path, RgbPixelBuffer& image) override
    {
        std::ifstream in(path.GetText());
        std::string tag;
        uint32_t rows = 0;
        uint32_t columns = 0;
        if (!(in >> tag >> rows >> columns) || tag != "RGB" || rows == 0 || rows > 64 || columns == 0 ||
            columns > 64) {
            return false;
        }
        image.pixels.Resize(rows * columns, 0);
        image.rows = rows;
        image.columns = columns;
        return true;
    }
};

// Entry names of an archive in order, or "<unreadable>".
inline std::vector<std::string> ArchiveNames(const std::string& path)
{
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr) {
        return {"<unreadable>"};
    }
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        names.emplace_back(zip_get_name(archive, zip_uint64_t(i), 0));
    }
    zip_discard(archive);
    return names;
}

inline std::string ArchiveText(const std::string& path, const std::string& name)
{
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr) {
        return "<unreadable>";
    }
    std::string text = "<missing>";
    if (zip_file_t* entry = zip_fopen(archive, name.c_str(), 0)) {
        text.clear();
        char buffer[4096];
        zip_int64_t got;
        while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            text.append(buffer, size_t(got));
        }
        zip_fclose(entry);
    }
    zip_discard(archive);
    return text;
}

// A kernel with the text modeller and image handler, and session and data
// folders inside a temporary folder.
class PackTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CreateFolder(At("session").c_str(), true);
        CreateFolder(At("data").c_str(), true);
        SetSessionFolder(String(At("session").c_str()));
        SetDataFolder(String(At("data").c_str()));
        ObjectRef slot;
        slot.InitNew(new TextModeller());
        kernel.GetModuleList(ListModellers).Append(slot);
        ObjectRef handler;
        handler.InitNew(new TextImageHandler());
        kernel.GetModuleList(ListImageHandlers).Append(handler);
    }
    void TearDown() override
    {
        SetSessionFolder(String());
        SetDataFolder(String());
        SetCurrentFileFolder(String());
        TempFolderTest::TearDown();
    }

    TextModeller& Modeller() { return static_cast<TextModeller&>(*kernel.GetModuleList(ListModellers)[0]); }
    String Path(const std::string& relative) const { return String(At(relative).c_str()); }
    std::vector<std::string> Listing(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const String& name : ListFolder(At(relative).c_str(), "*", true, true)) {
            names.emplace_back(name.GetText());
        }
        return names;
    }

    Kernel kernel;
};

}  // namespace mireo
