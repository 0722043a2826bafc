// Masks, level of detail and visibility over model trees, and the finders
// and collectors over model lists.

#include "core/object/Model.h"
#include "core/object/Surface.h"

namespace mireo {

namespace {

const Model& ModelAt(const ObjectRef& entry)
{
    return entry ? static_cast<const Model&>(*entry) : SharedDefaultModel();
}

// The entry's model, a new default Model stored first in an empty entry.
Model& FilledModel(ObjectRef& entry)
{
    if (!entry) entry.ResetNew(new Model());
    return static_cast<Model&>(*entry);
}

bool Holds(const ObjectRefArray& list, const Object* object)
{
    for (const ObjectRef& entry : list) {
        if (entry.Get() == object) return true;
    }
    return false;
}

// Appends the object once (identity test); 1 when it was added.
uint32_t AppendOnce(ObjectRefArray& out, Object* object)
{
    if (object == nullptr || Holds(out, object)) return 0;
    return out.Append(ObjectRef(object)) ? 1 : 0;
}

}  // namespace

uint32_t Model::GetLayerMask() const
{
    uint32_t mask = 1u << ((flags_ >> kLayerShift) & 15);
    for (const ObjectRef& child : children_) mask |= ModelAt(child).GetLayerMask();
    return mask;
}

uint32_t Model::GetLevelOfDetailMask() const
{
    uint32_t mask = 1u << ((flags_ >> kLevelOfDetailShift) & 7);
    for (const ObjectRef& child : children_) mask |= ModelAt(child).GetLevelOfDetailMask();
    return mask;
}

void Model::SetLevelOfDetail(uint32_t value)
{
    flags_ = (flags_ & ~kLevelOfDetailMask) | ((value & 7) << kLevelOfDetailShift);
    levelOfDetailChanged = 1;
    for (ObjectRef& child : children_) FilledModel(child).SetLevelOfDetail(value);
}

bool Model::IsVisibleWithChildren() const
{
    const Model* model = this;
    while (model->IsPackage()) {
        const ObjectRef* packaged = model->GetPackagedModel();
        model = packaged != nullptr && *packaged ? static_cast<const Model*>(packaged->Get()) : &SharedDefaultModel();
    }
    if ((model->flags_ & 2u) == 0) return false;
    for (const ObjectRef& child : model->children_) {
        if (!ModelAt(child).IsVisibleWithChildren()) return false;
    }
    return true;
}

void Model::SetVisibleWithChildren(bool visible)
{
    Model* model = this;
    while (model->IsPackage()) {
        ObjectRef* packaged = model->GetPackagedModel();
        if (packaged == nullptr || !*packaged) return;
        model = static_cast<Model*>(packaged->Get());
    }
    auto apply = [visible](Model& target) { target.flags_ = visible ? (target.flags_ | 2u) : (target.flags_ & ~2u); };
    apply(*model);
    for (ObjectRef& child : model->children_) apply(FilledModel(child));
}

uint32_t FindObjectIndexByName(const String& name, const ObjectRefArray& list, uint32_t limit)
{
    const uint32_t end = list.Count() < limit ? list.Count() : limit;
    for (uint32_t i = 0; i < end; ++i) {
        const Object& entry = list[i] ? *list[i] : static_cast<const Object&>(SharedDefaultModel());
        if (entry.HasName(name)) return i;
    }
    return 0xFFFFFFFFu;
}

uint32_t CollectModelAppearances(const ObjectRefArray& models, ObjectRefArray& out)
{
    uint32_t added = 0;
    for (const ObjectRef& entry : models) {
        Model& model = const_cast<Model&>(ModelAt(entry));
        if (model.IsPackage()) {
            added += CollectModelAppearances(model.GetSubModels(), out);
            continue;
        }
        added += AppendOnce(out, model.GetLinkSlot(0)->Get());
        const ObjectRefArray& children = model.ChildModels();
        if (children.Count() != 0) added += CollectModelAppearances(children, out);
    }
    return added;
}

uint32_t CollectInstanceTargets(const ObjectRefArray& models, ObjectRefArray& out)
{
    uint32_t added = 0;
    for (const ObjectRef& entry : models) {
        Model& model = const_cast<Model&>(ModelAt(entry));
        if (model.IsPackage()) {
            added += CollectInstanceTargets(model.GetSubModels(), out);
            continue;
        }
        Surface* surface = static_cast<Surface*>(model.SurfaceSlot().Get());
        ObjectRef* target = surface != nullptr ? surface->GetInstanceTarget() : nullptr;
        if (target != nullptr) added += AppendOnce(out, target->Get());
        const ObjectRefArray& children = model.ChildModels();
        if (children.Count() != 0) added += CollectInstanceTargets(children, out);
    }
    return added;
}

uint32_t CollectPackagedModels(const ObjectRefArray& models, ObjectRefArray& out)
{
    uint32_t added = 0;
    for (const ObjectRef& entry : models) {
        const Model& model = ModelAt(entry);
        if (model.IsPackage()) {
            const ObjectRef* packaged = model.GetPackagedModel();
            if (out.Append(packaged != nullptr ? *packaged : ObjectRef())) ++added;
            continue;
        }
        const ObjectRefArray& children = model.ChildModels();
        if (children.Count() != 0) added += CollectPackagedModels(children, out);
    }
    return added;
}

}  // namespace mireo
