#pragma once
// The kernel's list of loaded bitmap files. Textures hold references to its
// entries, so one file read serves everything that names it. The change
// counter grows whenever entries are appended, replaced or removed, so
// consumers can compare it with a copy they kept.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Ref.h"
#include "core/object/BitmapEntry.h"

namespace mireo {

using BitmapEntryRef = Ref<BitmapEntry>;
using BitmapEntryRefArray = Array<BitmapEntryRef>;

class BitmapList {
public:
    uint32_t Count() const { return entries.Count(); }
    // The entry at a position; an empty position reads as the shared empty entry.
    const BitmapEntry& EntryAt(uint32_t index) const { return OrDefault(entries[index]); }
    // The entry at a position, made first when the position is empty.
    BitmapEntry& EnsureEntryAt(uint32_t index);

    // Positions, or -1: the first (last with backwards) entry whose located
    // path equals the text exactly; the entry object itself; the entry
    // holding the same colour, alpha, RGBE or float image object as the given one.
    int32_t FindByName(const String& locatedPath, bool backwards) const;
    int32_t IndexOfEntry(const BitmapEntry* entry, bool backwards) const;
    int32_t FindSharingImage(const BitmapEntry& entry, bool backwards) const;

    // Append a new entry (stamp 0, position -1) and answer its position.
    uint32_t AppendRgbImage(const String& name, const String& locatedPath, const Ref<PreviewBitmap>& colour,
                            const Ref<BitmapGray8>& alpha);
    uint32_t AppendRgbeImage(const String& name, const String& locatedPath, const Ref<BitmapRGBE>& image);
    uint32_t AppendFloatImage(const String& name, const String& locatedPath, const Ref<BitmapFloatRGB>& image);
    uint32_t AppendEmpty(const String& name, const String& locatedPath);
    // Appends an entry as made elsewhere; answers its position.
    uint32_t AppendEntry(const BitmapEntryRef& entry);
    // Assigns new contents into the entry object at a position, so holders
    // of that entry see them.
    void ReplaceContents(uint32_t index, const BitmapEntry& contents);

    // Removes the entries that nothing besides the list holds and, with
    // byMarks, those whose in-use byte is clear; answers how many went.
    uint32_t RemoveUnused(bool byMarks);
    // Positions of the entries whose in-use byte is set.
    void ListUsed(UIntArray& out) const;
    void ClearUsedMarks();
    // Every changed byte set, every position -1.
    void MarkAllChanged();
    // Stores each entry's position; an entry that moved (or every entry
    // with force) gets its changed byte set.
    void UpdatePositions(bool force);
    // Frees the derived records of the 8-bit images; answers the entry count.
    uint32_t ReleaseDerivedImages();
    // Releases every entry (last first) and the storage; counter + 1.
    void Clear();
    // Exchanges the entries (storage and counts) with another list; both
    // counters + 1.
    void ExchangeEntries(BitmapList& other);

    BitmapEntryRefArray entries;
    uint32_t changeCounter = 0;
};

}  // namespace mireo
