#pragma once
// Base of everything the interactive viewport draws and picks: the scene
// root, groups, model items, glyphs, manipulators, overlay panels, views.
// Items are counted with plain updates and belong to the interface thread.
// Each item class overrides what it needs; the base answers the rest.
//
// Drawing goes through the viewport's draw context, which this layer only
// passes on; pick names are loaded through the installed pick-name loader
// (the viewport installs one that calls glLoadName).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/ObjectRef.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"

namespace mireo {

class ViewportDrawContext;
class ViewportView;
class Object;
class PositionModifier;
class ViewportItem;
class EditRecord;

using ViewportItemRef = Ref<ViewportItem>;
using ViewportItemArray = Array<ViewportItemRef>;

class ViewportItem : public PlainRefCounted {
public:
    // The item type of overlay items (manipulators, panels).
    static constexpr int32_t kOverlayItemType = 7;
    // Screen units to world units of the base drag.
    static constexpr float kDragFactor = 0.01f;

    using LoadPickNameFunction = void (*)(uint32_t name);
    using ItemHookFunction = uint8_t (*)(int32_t value, ViewportItem* item, void* context);

    ViewportItem() = default;
    ~ViewportItem() override;

    // The pick-name loader of the GL viewport; null loads nothing.
    static void SetPickNameLoader(LoadPickNameFunction loader) noexcept;
    // The global item hook of the hierarchy panel; a null function removes it.
    static void SetItemHook(ItemHookFunction function, void* context) noexcept;

    // State bytes.
    virtual void SetSelected(uint8_t value);
    virtual void SetShown(uint8_t value);
    virtual void SetMarked(uint8_t value);
    virtual void SetHidden(uint8_t value);
    virtual void SetStateMasked(uint32_t mask, uint8_t value);
    virtual uint8_t IsSelected() const;
    virtual uint8_t IsShown() const;
    virtual uint8_t IsMarked() const;
    virtual uint8_t IsHidden() const;
    virtual bool QueryState() const;
    virtual void PassState(uint8_t value);
    virtual bool TestState() const;
    virtual void PassSecondState(uint8_t value);

    // Geometry and drawing.
    virtual bool GetBounds(float minimum[3], float maximum[3]) const;
    virtual void ModelHook();
    virtual Frame& GetPivot(Frame& out) const;
    virtual int32_t ModelQuery() const;
    virtual void Draw(ViewportDrawContext& context);
    // A shown item loads the counter as its pick name, draws and counts on.
    virtual void DrawForPicking(ViewportDrawContext& context, uint32_t& counter);
    virtual uint32_t GetPickNameCount() const;
    virtual void GetPickedItem(ViewportItemRef& out, uint32_t pickIndex, ViewportView* view, ViewportItem* item);
    virtual void FindItemForObject(ViewportItemRef& out, const Object* object);

    // The item tree. The parent pointer is not counted.
    virtual ViewportItem* GetParent() const;
    virtual void SetParent(ViewportItem* parent);
    // The last item reached upward before a null parent or the stop item.
    virtual void GetTopAncestor(ViewportItemRef& out, const ViewportItem* stop);
    // The item, its parent, ... up to (not including) the stop item.
    virtual void GetPath(ViewportItemArray& out, const ViewportItem* stop);
    virtual void GetChildren(ViewportItemArray& out);
    virtual uint32_t GetChildCount() const;
    virtual const ViewportItemRef* ChildSlot(uint32_t index) const;
    virtual ViewportItemRef* ChildSlot(uint32_t index);
    virtual bool AddChild(const ViewportItemRef& child);
    virtual int32_t IndexOfChild(const ViewportItem* child) const;
    virtual int32_t ChildListHook1();
    virtual int32_t ChildListHook2();
    virtual int32_t ChildListHook3();

    // Overlay items.
    virtual bool IsOverlay() const;
    virtual bool OverlayCapability1() const;
    virtual bool OverlayCapability2() const;
    virtual bool OverlayCapability3() const;
    virtual void OverlayQuery(ViewportItemRef& out);
    virtual int32_t OverlayLayout1();
    virtual int32_t OverlayLayout2();

    // Dragging: the screen movement from the start, scaled by 0.01, along
    // the view's first two axes.
    virtual bool OnDrag(const Frame& view, float x, float y, float startX, float startY);
    virtual int32_t OnDragEnd();
    virtual int32_t GetItemType() const;
    virtual Frame& GetTransform(Frame& out) const;
    virtual bool SetTransform(const Frame& frame);
    virtual float LightPointHook() const;
    virtual int32_t CameraPointHook() const;
    virtual bool ApplyDrag(const float vector[3]);
    virtual String GetDescription() const;

    // The linked object: the item's motion reference, where it has one.
    virtual const ObjectRef* GetLinkedObjectSlot() const;
    virtual ObjectRef* GetLinkedObjectSlot();
    virtual bool SetLinkedObject(const ObjectRef& object);
    virtual bool ClearLinkedObject();
    virtual bool HasLinkedObject() const;
    // Value modifiers kept by name ("Focus Distance" of a camera glyph).
    virtual const ObjectRef* GetNamedObjectSlot(const String& name) const;
    virtual ObjectRef* GetNamedObjectSlot(const String& name);
    // Stores the object in the slot named by its label.
    virtual bool SetNamedObject(const ObjectRef& object);
    virtual bool ClearNamedObject(const String& name);
    virtual bool HasNamedObjectSlot(const String& name) const;
    // The answer of the global item hook, or false without one.
    virtual bool CallItemHook(int32_t value);

    // Motion keys of the linked motion; an empty slot gets a null motion
    // before a key is set or moved.
    virtual bool SetMotionKey(int32_t frameNumber, float time, const Frame& frame);
    virtual bool RemoveMotionKey(int32_t frameNumber);
    virtual bool RemoveAllMotionKeys();
    virtual bool MoveMotionKey(int32_t fromFrame, int32_t toFrame, float time);

    virtual void GetModelBoundsRecord(uint32_t out[3]) const;
    virtual Frame& GetWorldTransform(Frame& out) const;
    virtual int32_t ModelItemHook() const;
    virtual int32_t LightItemHook() const;
    virtual int32_t CameraItemHook() const;
    virtual void DrawContent(ViewportDrawContext& context);
    virtual void DrawMotionPath(ViewportDrawContext& context);
    // Fills the undo record of the item's pending edit; false when there is
    // nothing to record.
    virtual bool RecordEdit(EditRecord& record)
    {
        (void)record;
        return false;
    }

protected:
    uint8_t selected_ = 0;
    uint8_t shown_ = 1;
    uint8_t marked_ = 0;
    uint8_t hidden_ = 0;
    ViewportItem* parent_ = nullptr;

private:
    // The linked motion, a new null motion when the slot is empty; null
    // when the item has no linked object.
    PositionModifier* MotionForKeys();
    // The linked motion after a key removal: cleared when now empty.
    bool AfterKeyRemoval(bool removed);
};

}  // namespace mireo
