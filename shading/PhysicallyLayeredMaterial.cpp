#include "shading/PhysicallyLayeredMaterial.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

#include "core/object/TextureObject.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

bool IsMaterial(const ObjectRef& object) { return object && object->GetKind() == KindMaterial; }

bool IsTexture(const ObjectRef& object) { return object && object->GetKind() == KindTexture; }

}  // namespace

PhysicallyLayeredMaterial::PhysicallyLayeredMaterial(const PhysicallyLayeredMaterial& other)
    : MaterialObject(other),
      PhysicallyLayeredBSDF(other),
      layerMaterials_(other.layerMaterials_),
      weightLinks_(other.weightLinks_)
{
}

PhysicallyLayeredMaterial::~PhysicallyLayeredMaterial() { ClearLayerRecords(); }

void PhysicallyLayeredMaterial::Clone(ObjectRef& out) const
{
    out.ResetNew(new (std::nothrow) PhysicallyLayeredMaterial(*this));
}

const ObjectRef* PhysicallyLayeredMaterial::GetChildSlotConst(uint32_t index) const
{
    return index < layerMaterials_.Count() ? &layerMaterials_[index] : nullptr;
}

ObjectRef* PhysicallyLayeredMaterial::GetChildSlot(uint32_t index)
{
    return index < layerMaterials_.Count() ? &layerMaterials_[index] : nullptr;
}

ObjectRef* PhysicallyLayeredMaterial::GetTextureLink(uint32_t index)
{
    return index < weightLinks_.Count() ? &weightLinks_[index] : nullptr;
}

String PhysicallyLayeredMaterial::GetChildName(uint32_t index) const
{
    if (index >= layerMaterials_.Count()) return String();
    String name("Layer #");
    name.AppendUnsigned(index);
    return name;
}

ObjectKind PhysicallyLayeredMaterial::GetChildKind(uint32_t index) const
{
    return index < layerMaterials_.Count() ? KindMaterial : MaterialObject::GetChildKind(index);
}

bool PhysicallyLayeredMaterial::IndexedName(const String& name, const char* prefix, uint32_t& index) const
{
    const char* text = name.GetText();
    const size_t length = std::strlen(prefix);
    if (text == nullptr || std::strncmp(text, prefix, length) != 0) return false;
    const char* digits = text + length;
    if (*digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits, &end, 10);
    if (!(*end == '\0' || (end[0] == '/' && end[1] == '\0'))) return false;
    if (value >= layerMaterials_.Count()) return false;
    index = uint32_t(value);
    return true;
}

bool PhysicallyLayeredMaterial::InsertLayer(uint32_t at, const ObjectRef& material)
{
    if (layerMaterials_.Count() >= kMaxLayers || material.Get() == static_cast<Object*>(this)) return false;
    const MetaLayerRecord fresh;
    const ObjectRef empty;
    if (!layerMaterials_.InsertAt(at, 1, &material)) return false;
    if (!layers.InsertAt(at, 1, &fresh) || !weightLinks_.InsertAt(at, 1, &empty)) {
        layerMaterials_.RemoveAt(at, 1);
        BindRecords();
        return false;
    }
    BindRecords();
    RaiseRevision();
    return true;
}

ObjectRef* PhysicallyLayeredMaterial::SetChildByName(const String& name, const ObjectRef& newReference,
                                                     ObjectKind kind)
{
    uint32_t index = 0;
    if (IndexedName(name, "./Weight Map #", index)) {
        if (newReference && !IsTexture(newReference)) return nullptr;
        weightLinks_[index] = newReference;
        BindRecords();
        RaiseRevision();
        return &weightLinks_[index];
    }
    if (IndexedName(name, "./Layer #", index)) {
        return IsMaterial(newReference) && SetLayer(index, newReference) ? &layerMaterials_[index] : nullptr;
    }
    // A layer or weight-map path past the layers names nothing.
    if (name.StartsWith("./Layer #") || name.StartsWith("./Weight Map #")) return nullptr;
    if (!IsMaterial(newReference)) return MaterialObject::SetChildByName(name, newReference, kind);
    if (newReference.Get() == static_cast<Object*>(this)) return nullptr;
    // A layer named so is replaced in place.
    for (uint32_t i = 0; i < layerMaterials_.Count(); ++i) {
        if (layerMaterials_[i] && layerMaterials_[i]->HasName(name)) {
            SetLayer(i, newReference);
            return &layerMaterials_[i];
        }
    }
    const uint32_t coatings = GetCoatingCount();
    const uint32_t stacks = GetStackCount();
    uint32_t at = 0;
    if (name == "Coating") {
        if (coatings >= kMaxCoatings || !InsertLayer(0, newReference)) return nullptr;
        SetCoatingCount(coatings + 1);
    } else if (name == "Stack") {
        at = coatings + stacks;
        if (!InsertLayer(at, newReference)) return nullptr;
        SetStackCount(stacks + 1);
    } else {
        at = layerMaterials_.Count();
        if (!InsertLayer(at, newReference)) return nullptr;
    }
    return &layerMaterials_[at];
}

bool PhysicallyLayeredMaterial::SetLayer(uint32_t index, const ObjectRef& material)
{
    if (index >= layerMaterials_.Count() || material.Get() == static_cast<Object*>(this)) return false;
    // The record lets go of the old layer's BSDF before the layer can go.
    layers[index].layer.Release();
    layerMaterials_[index] = material;
    BindRecords();
    RaiseRevision();
    return true;
}

void PhysicallyLayeredMaterial::BindRecords()
{
    const uint32_t n = layerMaterials_.Count();
    if (layers.Count() > n) layers.RemoveAt(n, layers.Count() - n);
    while (layers.Count() < n && layers.Append(MetaLayerRecord())) {
    }
    if (weightLinks_.Count() > n) weightLinks_.RemoveAt(n, weightLinks_.Count() - n);
    while (weightLinks_.Count() < n && weightLinks_.Append(ObjectRef())) {
    }
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        MetaLayerRecord& record = layers[i];
        record.weightMap.Release();
        record.layer.Release();
        const ObjectRef& layer = layerMaterials_[i];
        if (IsMaterial(layer)) record.layer.Assign(static_cast<MaterialObject&>(*layer).GetBsdfSlot());
        if (i < weightLinks_.Count() && IsTexture(weightLinks_[i])) {
            record.weightMap.Assign(static_cast<TextureObject&>(*weightLinks_[i]).GetEvaluator());
        }
    }
    SetCoatingCount(GetCoatingCount());
    SetStackCount(GetStackCount());
}

void PhysicallyLayeredMaterial::RebuildRenderObjects()
{
    for (ObjectRef& layer : layerMaterials_) {
        if (IsMaterial(layer) && layer.Get() != static_cast<Object*>(this)) {
            static_cast<MaterialObject&>(*layer).RebuildRenderObjects();
        }
    }
    for (ObjectRef& weight : weightLinks_) {
        if (IsTexture(weight) && typeid(*weight) != typeid(TextureObject)) {
            static_cast<TextureObject&>(*weight).Notify();
        }
    }
    // Rebuilding may have replaced the layers' BSDFs and evaluators.
    BindRecords();
}

bool PhysicallyLayeredMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Coatings" || name == "Stacks") {
        value = Variant::FromInteger(int32_t(name == "Coatings" ? GetCoatingCount() : GetStackCount()));
        return true;
    }
    uint32_t index = 0;
    if (IndexedName(name, "./Weight #", index)) {
        value = Variant::FromReal(layers[index].weight);
        return true;
    }
    return MaterialObject::GetParameter(name, value, stack);
}

bool PhysicallyLayeredMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Coatings" || name == "Stacks") {
        int32_t n = 0;
        if (!value.GetInteger(n)) return false;
        const uint32_t count = n < 0 ? 0u : uint32_t(n);
        if (name == "Coatings") {
            SetCoatingCount(count < kMaxCoatings ? count : kMaxCoatings);
        } else {
            SetStackCount(count);
        }
        RaiseRevision();
        return true;
    }
    uint32_t index = 0;
    if (IndexedName(name, "./Weight #", index)) {
        float weight = 0.0f;
        if (!value.GetReal(weight)) return false;
        layers[index].weight = weight;
        RaiseRevision();
        return true;
    }
    return MaterialObject::SetParameter(name, value, stack);
}

}  // namespace mireo
