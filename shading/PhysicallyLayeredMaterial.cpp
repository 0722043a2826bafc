#include "shading/PhysicallyLayeredMaterial.h"

#include <new>

#include "core/object/Variant.h"

namespace mireo {

PhysicallyLayeredMaterial::PhysicallyLayeredMaterial(const PhysicallyLayeredMaterial& other)
    : MaterialObject(other), layers_(other.layers_), coatings_(other.coatings_), stacks_(other.stacks_)
{
    RebuildBsdf();
}

PhysicallyLayeredMaterial::~PhysicallyLayeredMaterial() { bsdf_.layers.Destroy(); }

void PhysicallyLayeredMaterial::Clone(ObjectRef& out) const
{
    out.ResetNew(new (std::nothrow) PhysicallyLayeredMaterial(*this));
}

const ObjectRef* PhysicallyLayeredMaterial::GetChildSlotConst(uint32_t index) const
{
    return index < layers_.Count() ? &layers_[index] : nullptr;
}

ObjectRef* PhysicallyLayeredMaterial::GetChildSlot(uint32_t index)
{
    return index < layers_.Count() ? &layers_[index] : nullptr;
}

String PhysicallyLayeredMaterial::GetChildName(uint32_t index) const
{
    if (index >= layers_.Count()) return String();
    String name("Layer #");
    name.AppendUnsigned(index);
    return name;
}

ObjectKind PhysicallyLayeredMaterial::GetChildKind(uint32_t index) const
{
    return index < layers_.Count() ? KindMaterial : MaterialObject::GetChildKind(index);
}

bool PhysicallyLayeredMaterial::InsertLayer(uint32_t at, const ObjectRef& material)
{
    if (layers_.Count() >= kMaxLayers || !layers_.InsertAt(at, 1, &material)) return false;
    RebuildBsdf();
    RaiseRevision();
    return true;
}

ObjectRef* PhysicallyLayeredMaterial::SetChildByName(const String& name, const ObjectRef& newReference,
                                                     ObjectKind kind)
{
    if (!newReference || newReference->GetKind() != KindMaterial) {
        return MaterialObject::SetChildByName(name, newReference, kind);
    }
    // A layer named so is replaced in place.
    for (uint32_t i = 0; i < layers_.Count(); ++i) {
        if (layers_[i] && layers_[i]->HasName(name)) {
            SetLayer(i, newReference);
            return &layers_[i];
        }
    }
    uint32_t at;
    if (name == "Coating") {
        if (coatings_ >= kMaxCoatings) return nullptr;
        at = 0;
        if (!InsertLayer(at, newReference)) return nullptr;
        ++coatings_;
    } else if (name == "Stack") {
        at = coatings_ + stacks_;
        if (!InsertLayer(at, newReference)) return nullptr;
        ++stacks_;
    } else {
        at = layers_.Count();
        if (!InsertLayer(at, newReference)) return nullptr;
    }
    return &layers_[at];
}

bool PhysicallyLayeredMaterial::SetLayer(uint32_t index, const ObjectRef& material)
{
    if (index >= layers_.Count()) return false;
    layers_[index] = material;
    RebuildBsdf();
    RaiseRevision();
    return true;
}

void PhysicallyLayeredMaterial::RebuildBsdf()
{
    bsdf_.layers.Destroy();
    for (uint32_t i = 0; i < layers_.Count(); ++i) {
        Ref<BSDF> layer;
        if (layers_[i] && layers_[i]->GetKind() == KindMaterial) {
            layer.Assign(static_cast<MaterialObject&>(*layers_[i]).GetBsdfSlot());
        }
        bsdf_.layers.Append(layer);
    }
}

bool PhysicallyLayeredMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Coatings" || name == "Stacks") {
        value = Variant::FromInteger(int32_t(name == "Coatings" ? coatings_ : stacks_));
        return true;
    }
    return MaterialObject::GetParameter(name, value, stack);
}

bool PhysicallyLayeredMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Coatings" || name == "Stacks") {
        int32_t n = 0;
        if (!value.GetInteger(n) || n < 0) return false;
        const uint32_t other = name == "Coatings" ? stacks_ : coatings_;
        if (uint32_t(n) + other > layers_.Count()) return false;
        (name == "Coatings" ? coatings_ : stacks_) = uint32_t(n);
        RaiseRevision();
        return true;
    }
    return MaterialObject::SetParameter(name, value, stack);
}

}  // namespace mireo
