#include "core/object/ViewportItem.h"

#include "core/object/Object.h"
#include "core/object/PositionModifier.h"
#include "core/object/SharedNullObjects.h"

namespace mireo {

namespace {

ViewportItem::LoadPickNameFunction pickNameLoader = nullptr;
ViewportItem::ItemHookFunction itemHook = nullptr;
void* itemHookContext = nullptr;

// The child slot of items without children: always null.
ViewportItemRef emptyItemSlot;

// Stores a reference to the object in the slot, then releases the old one.
void StoreInSlot(ObjectRef& slot, const ObjectRef& object) { slot.Assign(object.Get()); }

}  // namespace

ViewportItem::~ViewportItem() = default;

void ViewportItem::SetPickNameLoader(LoadPickNameFunction loader) noexcept { pickNameLoader = loader; }

void ViewportItem::SetItemHook(ItemHookFunction function, void* context) noexcept
{
    itemHook = function;
    itemHookContext = context;
}

void ViewportItem::SetSelected(uint8_t value) { selected_ = value; }
void ViewportItem::SetShown(uint8_t value) { shown_ = value; }
void ViewportItem::SetMarked(uint8_t value) { marked_ = value; }
void ViewportItem::SetHidden(uint8_t value) { hidden_ = value; }
void ViewportItem::SetStateMasked(uint32_t, uint8_t) {}
uint8_t ViewportItem::IsSelected() const { return selected_; }
uint8_t ViewportItem::IsShown() const { return shown_; }
uint8_t ViewportItem::IsMarked() const { return marked_; }
uint8_t ViewportItem::IsHidden() const { return hidden_; }
bool ViewportItem::QueryState() const { return true; }
void ViewportItem::PassState(uint8_t) {}
bool ViewportItem::TestState() const { return true; }
void ViewportItem::PassSecondState(uint8_t) {}

bool ViewportItem::GetBounds(float*, float*) const { return false; }
void ViewportItem::ModelHook() {}
Frame& ViewportItem::GetPivot(Frame& out) const { return GetTransform(out); }
int32_t ViewportItem::ModelQuery() const { return 0; }
void ViewportItem::Draw(ViewportDrawContext& context) { DrawContent(context); }

void ViewportItem::DrawForPicking(ViewportDrawContext& context, uint32_t& counter)
{
    if (shown_ == 0) {
        return;
    }
    if (pickNameLoader != nullptr) {
        pickNameLoader(counter);
    }
    Draw(context);
    ++counter;
}

uint32_t ViewportItem::GetPickNameCount() const { return shown_ != 0 ? 1 : 0; }

void ViewportItem::GetPickedItem(ViewportItemRef& out, uint32_t, ViewportView*, ViewportItem* item)
{
    out.Assign(item);
}

void ViewportItem::FindItemForObject(ViewportItemRef& out, const Object*) { out.Release(); }

ViewportItem* ViewportItem::GetParent() const { return parent_; }
void ViewportItem::SetParent(ViewportItem* parent) { parent_ = parent; }

void ViewportItem::GetTopAncestor(ViewportItemRef& out, const ViewportItem* stop)
{
    ViewportItem* item = this;
    for (ViewportItem* parent = item->GetParent(); parent != nullptr && parent != stop; parent = item->GetParent()) {
        item = parent;
    }
    out.Assign(item);
}

void ViewportItem::GetPath(ViewportItemArray& out, const ViewportItem* stop)
{
    out.Destroy();
    ViewportItem* item = this;
    do {
        if (!out.Append(ViewportItemRef(item))) {
            return;
        }
        item = item->GetParent();
    } while (item != nullptr && item != stop);
}

void ViewportItem::GetChildren(ViewportItemArray& out)
{
    const uint32_t count = GetChildCount();
    out.Destroy();
    // Room for every child first; without it the list stays empty.
    if (count == 0 || !out.Reserve(count)) {
        return;
    }
    out.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (const ViewportItemRef* slot = ChildSlot(i)) {
            out[i] = *slot;
        }
    }
}

uint32_t ViewportItem::GetChildCount() const { return 0; }
const ViewportItemRef* ViewportItem::ChildSlot(uint32_t) const { return &emptyItemSlot; }
ViewportItemRef* ViewportItem::ChildSlot(uint32_t) { return &emptyItemSlot; }
bool ViewportItem::AddChild(const ViewportItemRef&) { return false; }
int32_t ViewportItem::IndexOfChild(const ViewportItem*) const { return -1; }
int32_t ViewportItem::ChildListHook1() { return 0; }
int32_t ViewportItem::ChildListHook2() { return 0; }
int32_t ViewportItem::ChildListHook3() { return 0; }

bool ViewportItem::IsOverlay() const { return GetItemType() == kOverlayItemType; }
bool ViewportItem::OverlayCapability1() const { return false; }
bool ViewportItem::OverlayCapability2() const { return false; }
bool ViewportItem::OverlayCapability3() const { return false; }
void ViewportItem::OverlayQuery(ViewportItemRef& out) { out.Release(); }
int32_t ViewportItem::OverlayLayout1() { return 0; }
int32_t ViewportItem::OverlayLayout2() { return 0; }

bool ViewportItem::OnDrag(const Frame& view, float x, float y, float startX, float startY)
{
    const float dx = (x - startX) * kDragFactor;
    const float dy = (y - startY) * kDragFactor;
    const float vector[3] = {dx * view.axisX[0] + dy * view.axisY[0], dx * view.axisX[1] + dy * view.axisY[1],
                             dx * view.axisX[2] + dy * view.axisY[2]};
    return ApplyDrag(vector);
}

int32_t ViewportItem::OnDragEnd() { return 0; }
int32_t ViewportItem::GetItemType() const { return 0; }

Frame& ViewportItem::GetTransform(Frame& out) const
{
    out = Frame::Identity;
    return out;
}

bool ViewportItem::SetTransform(const Frame&) { return false; }
float ViewportItem::LightPointHook() const { return 0.0f; }
int32_t ViewportItem::CameraPointHook() const { return 0; }
bool ViewportItem::ApplyDrag(const float*) { return false; }
String ViewportItem::GetDescription() const { return String(); }

const ObjectRef* ViewportItem::GetLinkedObjectSlot() const
{
    return const_cast<ViewportItem*>(this)->GetLinkedObjectSlot();
}

ObjectRef* ViewportItem::GetLinkedObjectSlot() { return nullptr; }

bool ViewportItem::SetLinkedObject(const ObjectRef& object)
{
    ObjectRef* slot = GetLinkedObjectSlot();
    if (slot == nullptr) {
        return false;
    }
    StoreInSlot(*slot, object);
    return true;
}

bool ViewportItem::ClearLinkedObject()
{
    ObjectRef* slot = GetLinkedObjectSlot();
    if (slot == nullptr) {
        return false;
    }
    slot->Release();
    return true;
}

bool ViewportItem::HasLinkedObject() const { return GetLinkedObjectSlot() != nullptr; }

const ObjectRef* ViewportItem::GetNamedObjectSlot(const String& name) const
{
    return const_cast<ViewportItem*>(this)->GetNamedObjectSlot(name);
}

ObjectRef* ViewportItem::GetNamedObjectSlot(const String&) { return nullptr; }

bool ViewportItem::SetNamedObject(const ObjectRef& object)
{
    const Object& named = object ? *object : static_cast<const Object&>(SharedNullValueModifier());
    ObjectRef* slot = GetNamedObjectSlot(named.GetLabelConst());
    if (slot == nullptr) {
        return false;
    }
    StoreInSlot(*slot, object);
    return true;
}

bool ViewportItem::ClearNamedObject(const String& name)
{
    ObjectRef* slot = GetNamedObjectSlot(name);
    if (slot == nullptr) {
        return false;
    }
    slot->Release();
    return true;
}

bool ViewportItem::HasNamedObjectSlot(const String& name) const { return GetNamedObjectSlot(name) != nullptr; }

bool ViewportItem::CallItemHook(int32_t value)
{
    if (itemHook == nullptr) {
        return false;
    }
    return itemHook(value, this, itemHookContext) != 0;
}

PositionModifier* ViewportItem::MotionForKeys()
{
    ObjectRef* slot = GetLinkedObjectSlot();
    if (slot == nullptr) {
        return nullptr;
    }
    if (slot->IsEmpty()) {
        slot->InitNew(new PositionModifier());
    }
    return static_cast<PositionModifier*>(slot->Get());
}

bool ViewportItem::SetMotionKey(int32_t frameNumber, float time, const Frame& frame)
{
    PositionModifier* motion = MotionForKeys();
    return motion != nullptr && motion->SetKey(frameNumber, time, frame);
}

bool ViewportItem::MoveMotionKey(int32_t fromFrame, int32_t toFrame, float time)
{
    PositionModifier* motion = MotionForKeys();
    return motion != nullptr && motion->MoveKey(fromFrame, toFrame, time);
}

bool ViewportItem::RemoveMotionKey(int32_t frameNumber)
{
    ObjectRef* slot = GetLinkedObjectSlot();
    if (slot == nullptr || slot->IsEmpty()) {
        return false;
    }
    return AfterKeyRemoval(static_cast<PositionModifier*>(slot->Get())->RemoveKey(frameNumber));
}

bool ViewportItem::RemoveAllMotionKeys()
{
    ObjectRef* slot = GetLinkedObjectSlot();
    if (slot == nullptr || slot->IsEmpty()) {
        return false;
    }
    return AfterKeyRemoval(static_cast<PositionModifier*>(slot->Get())->RemoveAllKeys());
}

bool ViewportItem::AfterKeyRemoval(bool removed)
{
    if (!removed) {
        return false;
    }
    ObjectRef* slot = GetLinkedObjectSlot();
    if (slot != nullptr && !slot->IsEmpty() && (*slot)->IsEmpty()) {
        return ClearLinkedObject();
    }
    return true;
}

void ViewportItem::GetModelBoundsRecord(uint32_t out[3]) const
{
    out[0] = 0;
    out[1] = 0;
    out[2] = 0;
}

Frame& ViewportItem::GetWorldTransform(Frame& out) const
{
    out = Frame::Identity;
    return out;
}

int32_t ViewportItem::ModelItemHook() const { return 0; }
int32_t ViewportItem::LightItemHook() const { return 0; }
int32_t ViewportItem::CameraItemHook() const { return 0; }
void ViewportItem::DrawContent(ViewportDrawContext&) {}
void ViewportItem::DrawMotionPath(ViewportDrawContext&) {}

}  // namespace mireo
