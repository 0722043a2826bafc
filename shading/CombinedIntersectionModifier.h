#pragma once
// Combined Intersection Modifier: an ordered list of intersection modifiers
// applied one after another to every hit, each on the frame the previous
// ones left. The members are the children; text commands add, fill and
// remove them and reach their own commands by path.

#include "core/object/IntersectionModifier.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class CombinedIntersectionModifier : public IntersectionModifier {
public:
    static constexpr const char* kClassName = "Combined Intersection Modifier";
    static constexpr const char* kRevision = "$Revision: 948 $";

    CombinedIntersectionModifier() = default;
    ~CombinedIntersectionModifier() override;

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void Clone(ObjectRef& out) const override;
    void Duplicate(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    bool RemoveChild(uint32_t index) override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Runs every member in order; true only when every member answered true.
    bool ModifyIntersection(ShadingPoint& point) const override;
    uint32_t GetSubModifierCount() const override;
    ObjectRef* GetSubModifierSlot(uint32_t index) override;

    // Appends a member; false when the list cannot grow or the member is
    // this combination or holds it.
    bool AppendMember(const ObjectRef& member);

    ObjectRefArray members;

private:
    // Index of the first member named name, or the count.
    uint32_t FindMember(const String& name);
    // Fills an unset slot with a plain modifier so that it can be named.
    void FillSlot(uint32_t index);
    // The member holding group g, with g made the member's own number.
    const Object* GroupOwner(uint32_t& group, uint32_t* index) const;
    void FillModifiers(ObjectStack* stack);
};

}  // namespace mireo
