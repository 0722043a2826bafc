#include "core/object/MetaAppearance.h"

#include <new>

#include "core/object/ParameterPath.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/object/SceneModelLists.h"

namespace mireo {

namespace {

constexpr const char kAppearancePrefix[] = "Appearance #";
constexpr const char kItemPrefix[] = "./Item #";
constexpr const char kProjectionPrefix[] = "Projection #";
constexpr const char kWeightFamily[] = "./Weight";
constexpr const char kWeightMapPrefix[] = "./Weight Map #";
constexpr const char kNestedWeightMapPrefix[] = "./Weight/Weight Map #";

// The listed entries of every projection.
constexpr const char* kListedEntries[] = {"Offset X", "Offset Y", "Offset Z", "Scale X",
                                          "Scale Y",  "Scale Z",  "Projection", "Frame"};

// An unsigned decimal as "%u" reads it (leading blanks, an optional "+");
// answers the text after it, or null when no number reads or it does not
// fit 32 bits.
const char* ReadIndex(const char* text, uint32_t& index)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    if (*text == '+') ++text;
    if (*text < '0' || *text > '9') return nullptr;
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + uint64_t(*text - '0');
        if (value > 0xFFFFFFFFull) return nullptr;
    }
    index = uint32_t(value);
    return text;
}

// The text after a prefix that the name begins with, or null.
const char* After(const String& name, const char* prefix, size_t length)
{
    return name.StartsWith(prefix) ? name.GetText() + length : nullptr;
}

// An item path's rest: the projection index (when given, `indexed`), the
// entry name and whether the index read.
struct EntryAddress {
    bool indexed = false;
    bool indexRead = false;
    uint32_t projection = 0;
    String entry;
};

EntryAddress ParseRest(const char* rest)
{
    EntryAddress address;
    if (String(rest).StartsWith(kProjectionPrefix)) {
        address.indexed = true;
        const char* after = ReadIndex(rest + sizeof(kProjectionPrefix) - 1, address.projection);
        address.indexRead = after != nullptr && *after == '/';
        const char* slash = rest;
        while (*slash != '\0' && *slash != '/') ++slash;
        address.entry = String(*slash == '/' ? slash + 1 : slash);
    } else {
        address.entry = String(rest);
    }
    return address;
}

// Without a projection index only "Offset…", "Scale…", "Rotation",
// "Projection", "Camera" and "Projection Frame" address the projections.
bool IsUnindexedEntry(const String& entry)
{
    return entry.StartsWith("Offset") || entry.StartsWith("Scale") || entry == "Rotation" ||
           entry == "Projection" || entry == "Camera" || entry == "Projection Frame";
}

bool IsRealEntry(const String& entry)
{
    return entry.StartsWith("Offset") || entry.StartsWith("Scale") || entry == "Rotation";
}

}  // namespace

MetaAppearanceItem::MetaAppearanceItem(const MetaAppearanceItem& other)
    : appearance(other.appearance), weightMap(other.weightMap)
{
    if (other.projections != nullptr) {
        projections.reset(new (std::nothrow) TextureProjectionArray());
        if (projections != nullptr) projections->Assign(*other.projections);
    }
}

MetaAppearanceItem& MetaAppearanceItem::operator=(const MetaAppearanceItem& other)
{
    if (this != &other) {
        MetaAppearanceItem copy(other);
        *this = std::move(copy);
    }
    return *this;
}

MetaAppearance::MetaAppearance(const MetaAppearance& other) : Object(other), items_(other.items_), stacks_(other.stacks_)
{
}

MetaAppearance::~MetaAppearance()
{
    for (uint32_t i = items_.Count(); i-- > 0;) {
        MetaAppearanceItem& item = items_[i];
        item.projections.reset();
        item.weightMap.Release();
        item.appearance.Release();
    }
}

ObjectKind MetaAppearance::GetKind() const { return KindMetaAppearance; }

String MetaAppearance::GetClassName() const { return String(kClassName); }

void MetaAppearance::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) MetaAppearance(*this);
    if (copy == nullptr) {
        out.Release();
        return;
    }
    for (uint32_t i = 0; i < copy->items_.Count(); ++i) {
        if (items_[i].weightMap) {
            items_[i].weightMap->Clone(copy->items_[i].weightMap);
        }
    }
    out.ResetNew(copy);
}

bool MetaAppearance::GrowToHold(uint32_t index)
{
    if (index >= kMaxItems) return false;
    return index < items_.Count() || items_.Grow(index + 1 - items_.Count());
}

uint32_t MetaAppearance::GetChildCount() const { return items_.Count(); }

ObjectRef* MetaAppearance::GetChildSlot(uint32_t index)
{
    return index < items_.Count() ? &items_[index].weightMap : nullptr;
}

String MetaAppearance::GetChildName(uint32_t index) const
{
    if (index >= items_.Count()) return String();
    String name(kWeightMapPrefix);
    name.AppendUnsigned(index).AppendText("/");
    const ObjectRef& map = items_[index].weightMap;
    if (map) {
        name.AppendString(map->GetName());
    } else {
        name.AppendText("Null Texture");
    }
    return name;
}

ObjectRef* MetaAppearance::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (!name.StartsWith(kWeightFamily)) return nullptr;
    uint32_t index = 0;
    bool found = false;
    if (const char* rest = After(name, kWeightMapPrefix, sizeof(kWeightMapPrefix) - 1)) {
        found = ReadIndex(rest, index) != nullptr;
    } else if (const char* nested = After(name, kNestedWeightMapPrefix, sizeof(kNestedWeightMapPrefix) - 1)) {
        found = ReadIndex(nested, index) != nullptr;
    } else {
        // A weight map by name; empty slots passed on the way get a null
        // texture, so "Null Texture" finds the first item without one.
        const String mapName = PathRest(name);
        for (uint32_t i = 0; i < items_.Count() && !found; ++i) {
            ObjectRef& map = items_[i].weightMap;
            if (!map) map.InitNew(new (std::nothrow) TextureObject());
            if (map && map->GetName() == mapName) {
                index = i;
                found = true;
            }
        }
    }
    if (!found) return nullptr;
    if (!newReference) {
        if (index >= items_.Count()) return nullptr;
        items_[index].weightMap.Release();
        return &items_[index].weightMap;
    }
    if (newReference->GetKind() != KindTexture || !GrowToHold(index)) return nullptr;
    items_[index].weightMap = newReference;
    return &items_[index].weightMap;
}

StringArray MetaAppearance::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Stacks"));
    for (uint32_t i = 0; i < items_.Count(); ++i) {
        String appearance(kAppearancePrefix);
        appearance.AppendUnsigned(i);
        names.Append(appearance);
        const TextureProjectionArray* projections = items_[i].projections.get();
        if (projections == nullptr) continue;
        for (uint32_t j = 0; j < projections->Count(); ++j) {
            String head(kItemPrefix);
            head.AppendUnsigned(i).AppendText("/").AppendText(kProjectionPrefix).AppendUnsigned(j).AppendText("/");
            for (const char* entry : kListedEntries) {
                String full = head;
                full.AppendText(entry);
                names.Append(full);
            }
        }
    }
    return names;
}

bool MetaAppearance::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Stacks") {
        value = Variant::FromInteger(int32_t(stacks_));
        return true;
    }
    uint32_t index = 0;
    if (const char* rest = After(name, kAppearancePrefix, sizeof(kAppearancePrefix) - 1)) {
        if (ReadIndex(rest, index) == nullptr || index >= items_.Count()) return false;
        const ObjectRef& appearance = items_[index].appearance;
        value = Variant::FromString(appearance ? appearance->GetLabelConst() : String());
        return true;
    }
    if (const char* rest = After(name, kItemPrefix, sizeof(kItemPrefix) - 1)) {
        const char* after = ReadIndex(rest, index);
        if (after == nullptr || *after != '/' || index >= items_.Count()) return false;
        return GetItemEntry(index, String(after + 1), value);
    }
    return false;
}

bool MetaAppearance::GetItemEntry(uint32_t index, const String& rest, Variant& value) const
{
    const EntryAddress address = ParseRest(rest.GetText());
    if (!address.indexed && !IsUnindexedEntry(address.entry)) return false;
    const TextureProjectionArray* projections = items_[index].projections.get();
    const TextureProjection* record = nullptr;
    if (projections != nullptr && (!address.indexed || address.indexRead) && address.projection < projections->Count()) {
        record = &(*projections)[address.projection];
    }
    return TextureProjectionArray::ReadEntry(record, address.entry, value);
}

bool MetaAppearance::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Stacks") {
        int32_t stacks = 0;
        value.GetInteger(stacks);
        stacks_ = uint32_t(stacks);
        return true;
    }
    uint32_t index = 0;
    if (const char* rest = After(name, kAppearancePrefix, sizeof(kAppearancePrefix) - 1)) {
        return ReadIndex(rest, index) != nullptr && SetAppearanceName(index, value, stack);
    }
    if (const char* rest = After(name, kItemPrefix, sizeof(kItemPrefix) - 1)) {
        const char* after = ReadIndex(rest, index);
        if (after == nullptr || *after != '/') return false;
        return SetItemEntry(index, String(after + 1), value, stack);
    }
    return false;
}

bool MetaAppearance::SetAppearanceName(uint32_t index, const Variant& value, ObjectStack* stack)
{
    SceneModelLists* scene = SceneModelListsOnStack(stack);
    if (scene == nullptr) return false;
    const String name = value.GetTypeCode() == uint32_t(VariantKind::String) ? value.GetString() : String();
    if (name.IsEmpty()) return false;
    const int32_t found = scene->FindAppearanceIndexByName(name, 0xFFFFFFFFu);
    const ObjectRef* slot = found < 0 ? nullptr : scene->GetAppearanceSlot(uint32_t(found));
    if (slot == nullptr || !*slot || !GrowToHold(index)) return false;
    items_[index].appearance = *slot;
    return true;
}

bool MetaAppearance::SetItemEntry(uint32_t index, const String& rest, const Variant& value, ObjectStack* stack)
{
    // The growth stays even when the entry is refused below.
    if (!GrowToHold(index)) return false;
    std::unique_ptr<TextureProjectionArray>& projections = items_[index].projections;
    if (projections == nullptr) {
        projections.reset(TextureProjectionArray::NewDefault());
        if (projections == nullptr) return false;
    }
    const EntryAddress address = ParseRest(rest.GetText());
    uint32_t first = 0, end = projections->Count();
    if (address.indexed) {
        if (!address.indexRead || projections->At(address.projection) == nullptr) return false;
        first = address.projection;
        end = first + 1;
    } else if (!IsUnindexedEntry(address.entry)) {
        return false;
    }
    // Offsets, scales and rotation read 0 from a value that is not a number.
    Variant real;
    const bool isReal = IsRealEntry(address.entry);
    if (isReal) {
        float number = 0.0f;
        value.GetReal(number);
        real = Variant::FromReal(number);
    }
    const Variant& written = isReal ? real : value;
    bool accepted = false;
    for (uint32_t j = first; j < end; ++j) {
        accepted = projections->WriteEntry(j, address.entry, written, stack) || accepted;
    }
    return accepted;
}

}  // namespace mireo
