// The kernel's bitmap location: bitmap names become entries of its list,
// each file read once in the pixel format that suits it.

#include <cstdio>
#include <utility>

#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

// Reads "::<n>"; false when no number follows.
bool ParseIndexReference(const String& name, uint32_t& index)
{
    unsigned value = 0;
    if (std::sscanf(name.GetText() + 2, "%u", &value) != 1) {
        return false;
    }
    index = value;
    return true;
}

String WithForwardSlashes(const String& path)
{
    String result(path);
    char* text = result.Data();
    for (uint32_t i = 0, n = result.Length(); i < n; ++i) {
        if (text[i] == '\\') {
            text[i] = '/';
        }
    }
    return result;
}

// Reads "Filename" everywhere in the tree below the kernel: every bitmap
// texture thereby sets the in-use byte of its entry.
void MarkNamedBitmaps(Kernel& kernel)
{
    ObjectStack stack(&kernel);
    Variant discarded;
    kernel.GetParameterAtSimple(String("Filename"), discarded, &stack, false);
}

bool HasImage(const BitmapEntryRef& entry)
{
    return entry && (entry->colour || entry->grey || entry->rgbe || entry->floatRgb);
}

}  // namespace

int32_t Kernel::LocateBitmap(const String& name, int32_t index, int32_t mipChoice)
{
    const uint32_t count = bitmapList.Count();
    if (name.StartsWith("::")) {
        uint32_t reference = 0;
        return ParseIndexReference(name, reference) && reference < count ? int32_t(reference) : -1;
    }
    const String expanded = ExpandPathMacros(name);
    String located = ResolveFilePath(expanded);
    const bool exists = !located.IsEmpty();
    if (!exists) {
        GetLogStream().WriteText("Warning: Can not locate bitmap (").WriteText(expanded.GetText()).WriteText(")\n");
        located = expanded;
    }
    located = WithForwardSlashes(located);
    if (index == -1) {
        const int32_t found = bitmapList.FindByName(located, false);
        if (found >= 0) {
            return found;
        }
    }

    // The first format test some handler answers decides, even when the read fails.
    BitmapEntry contents;
    contents.name = expanded;
    contents.file = located;
    if (IsRgbeImagePath(located)) {
        Ref<BitmapRGBE> image = MakeRef<BitmapRGBE>();
        if (ReadRgbeImage(located, image->image)) {
            image->ComputeStatistics();
            contents.rgbe = std::move(image);
        }
    } else if (IsFloatImagePath(located)) {
        Ref<BitmapFloatRGB> image = MakeRef<BitmapFloatRGB>();
        if (ReadFloatImage(located, image->image)) {
            image->ComputeStatistics();
            contents.floatRgb = std::move(image);
        }
    } else {
        RgbPixelBuffer colour;
        PixelImage<uint8_t> alpha;
        if (ReadImageWithAlpha(located, colour, alpha)) {
            const bool mip = mipChoice == -1 ? mipMapping != 0 : mipChoice != 0;
            if (colour.HasPixels()) {
                contents.colour = MakeRef<PreviewBitmap>();
                contents.colour->image = std::move(colour);
                contents.colour->ComputeStatistics(mip);
            }
            if (alpha.HasPixels()) {
                contents.grey = MakeRef<BitmapGray8>();
                contents.grey->image = std::move(alpha);
                contents.grey->ComputeStatistics(mip);
            }
        }
    }

    if (exists && !contents.rgbe && !contents.floatRgb && !contents.colour && !contents.grey) {
        GetLogStream().WriteText("Error: Can not read bitmap (").WriteText(located.GetText()).WriteText(")\n");
    }

    if (index >= 0 && uint32_t(index) < count) {
        bitmapList.ReplaceContents(uint32_t(index), contents);
        return index;
    }
    BitmapEntryRef entry = MakeRef<BitmapEntry>();
    *entry = contents;
    return int32_t(bitmapList.AppendEntry(entry));
}

BitmapEntryRef Kernel::RetrieveBitmap(const String& name, int32_t index, int32_t mipChoice)
{
    const int32_t position = LocateBitmap(name, index, mipChoice);
    if (position < 0 || uint32_t(position) >= bitmapList.Count()) {
        return BitmapEntryRef();
    }
    return bitmapList.entries[uint32_t(position)];
}

void Kernel::MarkUsedBitmaps(const UIntArray& list)
{
    bitmapList.ClearUsedMarks();
    if (list.Count() != 0) {
        MarkNamedBitmaps(*this);
    }
}

uint32_t Kernel::RefreshBitmapList(bool rebuild)
{
    if (rebuild) {
        bitmapList.ClearUsedMarks();
        MarkNamedBitmaps(*this);
    }
    return bitmapList.RemoveUnused(rebuild);
}

bool Kernel::HasBitmapFrom(uint32_t index) const
{
    if (!currentScene) {
        return false;
    }
    const uint32_t count = bitmapList.Count();
    for (uint32_t i = index; i < count; ++i) {
        if (!HasImage(bitmapList.entries[i])) {
            return true;
        }
    }
    return false;
}

void Kernel::ClearBitmapList()
{
    bitmapList.Clear();
}

}  // namespace mireo
