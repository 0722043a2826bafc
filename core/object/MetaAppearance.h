#pragma once
// A stack of appearances (kind 32, "Meta Appearance"). Each item names one
// appearance of the scene, holds its own texture projections and one weight
// map (a texture, the item's child). A data container: nothing evaluates
// the items; they are loaded, saved, edited and cloned through parameters
// and children. The stack only grows.

#include <cstdint>
#include <memory>

#include "core/foundation/Array.h"
#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/object/TextureProjection.h"

namespace mireo {

struct MetaAppearanceItem {
    MetaAppearanceItem() = default;
    // Shares the appearance and weight map; copies the projection records.
    MetaAppearanceItem(const MetaAppearanceItem& other);
    MetaAppearanceItem& operator=(const MetaAppearanceItem& other);
    MetaAppearanceItem(MetaAppearanceItem&&) noexcept = default;
    MetaAppearanceItem& operator=(MetaAppearanceItem&&) noexcept = default;

    // One of the scene's appearance proxies.
    ObjectRef appearance;
    // A texture; null when none.
    ObjectRef weightMap;
    // Null when the item has no projections.
    std::unique_ptr<TextureProjectionArray> projections;
};

class MetaAppearance final : public Object {
public:
    static constexpr const char* kClassName = "Meta Appearance";
    // Highest item count; indices at or above it are refused.
    static constexpr uint32_t kMaxItems = 4096;

    MetaAppearance() = default;
    // The label, the items (appearances and weight maps shared, projection
    // records copied) and "Stacks".
    MetaAppearance(const MetaAppearance& other);
    MetaAppearance& operator=(const MetaAppearance&) = delete;
    ~MetaAppearance() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    // Shares the appearances and projection cameras, clones the weight maps.
    void Clone(ObjectRef& out) const override;

    // One child slot per item: its weight map, named
    // "./Weight Map #<i>/<name>" ("Null Texture" for an empty slot).
    uint32_t GetChildCount() const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    // "./Weight Map #<i>", "./Weight/Weight Map #<i>" or "./Weight/<name of
    // a weight map>"; only textures are taken. A null child empties the slot.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    // "Stacks", "Appearance #<i>" and "./Item #<i>/[Projection #<j>/]<entry>".
    // No set raises the revision counter.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t ItemCount() const { return items_.Count(); }
    const MetaAppearanceItem& Item(uint32_t index) const { return items_[index]; }
    uint32_t GetStacks() const { return stacks_; }

private:
    // Grows the stack to hold item index; false from kMaxItems on or
    // without memory.
    bool GrowToHold(uint32_t index);
    bool SetAppearanceName(uint32_t index, const Variant& value, ObjectStack* stack);
    bool GetItemEntry(uint32_t index, const String& rest, Variant& value) const;
    bool SetItemEntry(uint32_t index, const String& rest, const Variant& value, ObjectStack* stack);

    Array<MetaAppearanceItem> items_;
    uint32_t stacks_ = 0;
};

}  // namespace mireo
