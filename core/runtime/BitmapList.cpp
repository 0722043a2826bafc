#include "core/runtime/BitmapList.h"

namespace mireo {

namespace {

// The positions in walking order: 0 upward, or count - 1 downward.
template <class Pred>
int32_t FindPosition(const BitmapEntryRefArray& entries, bool backwards, Pred matches)
{
    const uint32_t count = entries.Count();
    for (uint32_t step = 0; step < count; ++step) {
        const uint32_t i = backwards ? count - 1 - step : step;
        if (matches(entries[i])) {
            return int32_t(i);
        }
    }
    return -1;
}

template <class Image>
bool SameImage(const Ref<Image>& given, const Ref<Image>& other)
{
    return given && given == other;
}

// Frees the derived records of an 8-bit image unless it is to be kept.
template <class Image>
void ReleaseDerived(const Ref<Image>& image)
{
    if (!image) {
        return;
    }
    // A built chain is kept: lookups read it without the lock.
    if (!image->IsChainBuilt()) {
        image->lock.Lock();
        if (!image->IsChainBuilt()) {
            image->ReleaseMipLevels();
        }
        image->lock.Unlock();
    }
    image->displayLevel = 255;
}

BitmapEntryRef NewEntry(const String& name, const String& locatedPath)
{
    BitmapEntryRef entry = MakeRef<BitmapEntry>();
    entry->name = name;
    entry->file = locatedPath;
    return entry;
}

}  // namespace

BitmapEntry& BitmapList::EnsureEntryAt(uint32_t index)
{
    BitmapEntryRef& slot = entries[index];
    if (!slot) {
        slot.InitNew(new BitmapEntry());
    }
    return *slot;
}

int32_t BitmapList::FindByName(const String& locatedPath, bool backwards) const
{
    return FindPosition(entries, backwards,
                        [&](const BitmapEntryRef& entry) { return entry && entry->file == locatedPath; });
}

int32_t BitmapList::IndexOfEntry(const BitmapEntry* entry, bool backwards) const
{
    return FindPosition(entries, backwards, [&](const BitmapEntryRef& slot) { return slot.Get() == entry; });
}

int32_t BitmapList::FindSharingImage(const BitmapEntry& entry, bool backwards) const
{
    return FindPosition(entries, backwards, [&](const BitmapEntryRef& slot) {
        return slot && (SameImage(entry.colour, slot->colour) || SameImage(entry.grey, slot->grey) ||
                        SameImage(entry.rgbe, slot->rgbe) || SameImage(entry.floatRgb, slot->floatRgb));
    });
}

uint32_t BitmapList::AppendEntry(const BitmapEntryRef& entry)
{
    entries.Append(entry);
    ++changeCounter;
    return entries.Count() - 1;
}

uint32_t BitmapList::AppendRgbImage(const String& name, const String& locatedPath, const Ref<PreviewBitmap>& colour,
                                    const Ref<BitmapGray8>& alpha)
{
    BitmapEntryRef entry = NewEntry(name, locatedPath);
    entry->colour = colour;
    entry->grey = alpha;
    return AppendEntry(entry);
}

uint32_t BitmapList::AppendRgbeImage(const String& name, const String& locatedPath, const Ref<BitmapRGBE>& image)
{
    BitmapEntryRef entry = NewEntry(name, locatedPath);
    entry->rgbe = image;
    return AppendEntry(entry);
}

uint32_t BitmapList::AppendFloatImage(const String& name, const String& locatedPath,
                                      const Ref<BitmapFloatRGB>& image)
{
    BitmapEntryRef entry = NewEntry(name, locatedPath);
    entry->floatRgb = image;
    return AppendEntry(entry);
}

uint32_t BitmapList::AppendEmpty(const String& name, const String& locatedPath)
{
    return AppendEntry(NewEntry(name, locatedPath));
}

void BitmapList::ReplaceContents(uint32_t index, const BitmapEntry& contents)
{
    BitmapEntry& entry = EnsureEntryAt(index);
    if (&entry != &contents) {
        entry = contents;
    }
    ++changeCounter;
}

uint32_t BitmapList::RemoveUnused(bool byMarks)
{
    const uint32_t count = entries.Count();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const BitmapEntry* entry = entries[i].Get();
        const bool heldElsewhere = entry != nullptr && (entry->GetCountWord() >> 2) >= 2;
        if (heldElsewhere && (!byMarks || entry->inUse != 0)) {
            if (kept != i) {
                entries[kept] = std::move(entries[i]);
            }
            ++kept;
        }
    }
    entries.SetCount(kept);
    entries.ClearSpareSlots();
    if (kept != count) {
        ++changeCounter;
    }
    return count - kept;
}

void BitmapList::ListUsed(UIntArray& out) const
{
    const uint32_t count = entries.Count();
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i] && entries[i]->inUse != 0) {
            out.Append(i);
        }
    }
}

void BitmapList::ClearUsedMarks()
{
    for (BitmapEntryRef& entry : entries) {
        if (entry) {
            entry->inUse = 0;
        }
    }
}

void BitmapList::MarkAllChanged()
{
    const uint32_t count = entries.Count();
    for (uint32_t i = 0; i < count; ++i) {
        BitmapEntry& entry = EnsureEntryAt(i);
        entry.changed = 1;
        entry.index = -1;
    }
}

void BitmapList::UpdatePositions(bool force)
{
    const uint32_t count = entries.Count();
    for (uint32_t i = 0; i < count; ++i) {
        BitmapEntry& entry = EnsureEntryAt(i);
        const int32_t previous = entry.index;
        entry.index = int32_t(i);
        if (previous != int32_t(i) || force) {
            entry.changed = 1;
        }
    }
}

uint32_t BitmapList::ReleaseDerivedImages()
{
    for (const BitmapEntryRef& entry : entries) {
        if (entry) {
            ReleaseDerived(entry->colour);
            ReleaseDerived(entry->grey);
        }
    }
    return entries.Count();
}

void BitmapList::Clear()
{
    for (uint32_t i = entries.Count(); i-- > 0;) {
        entries[i].Release();
    }
    entries.Destroy();
    ++changeCounter;
}

void BitmapList::ExchangeEntries(BitmapList& other)
{
    const uint32_t count = entries.Count();
    const uint32_t otherCount = other.entries.Count();
    entries.SwapStorage(other.entries);
    entries.SetCount(otherCount);
    other.entries.SetCount(count);
    ++changeCounter;
    ++other.changeCounter;
}

}  // namespace mireo
