#include "shading/LayerStackMaterial.h"

#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/ConstantTexture.h"
#include "shading/LinkerCommands.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MediumDescription.h"
#include "shading/ThinFilmMaterial.h"

namespace mireo {

namespace {

constexpr const char* kWeightCommands[] = {"Update Weights", "Fill Weights", "Remove Weights"};
constexpr const char* kLayerPath = "./Layer #";                  // 9 characters
constexpr const char* kWeightMapPath = "./Weight Map #";         // 14
constexpr const char* kLinkedWeightMap = "./Weight/Weight Map #";  // 21
constexpr const char* kWeightParameter = "./Weight #";           // 10

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

String Str(const std::string& s) { return String(s.c_str()); }

bool IsMaterial(const ObjectRef& object) { return object && object->GetKind() == KindMaterial; }
bool IsTexture(const ObjectRef& object) { return object && object->GetKind() == KindTexture; }

// What "%u" reads: leading white space, an optional sign, then at least one
// digit; the value wraps to 32 bits and the rest of the text is ignored.
bool ReadUnsigned(const char* text, uint32_t& out)
{
    if (text == nullptr) return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10u + uint32_t(*text++ - '0');
    out = negative ? 0u - value : value;
    return true;
}

bool ReadUnsignedAfter(const String& text, size_t skip, uint32_t& out)
{
    const std::string s = Text(text);
    return s.size() >= skip && ReadUnsigned(s.c_str() + skip, out);
}

void EnsureMaterial(ObjectRef& slot)
{
    if (!slot) slot.InitNew(new (std::nothrow) MaterialObject());
}

void EnsureTexture(ObjectRef& slot)
{
    if (!slot) slot.InitNew(new (std::nothrow) TextureObject());
}

Ref<BSDF> BsdfOf(const ObjectRef& material)
{
    Ref<BSDF> out;
    if (IsMaterial(material)) out.Assign(static_cast<MaterialObject&>(*material).GetBsdfSlot());
    return out;
}

Ref<TextureEvaluator> EvaluatorOf(const ObjectRef& texture)
{
    Ref<TextureEvaluator> out;
    if (IsTexture(texture)) out.Assign(static_cast<TextureObject&>(*texture).GetEvaluator());
    return out;
}

// A read-only view of a layer entry: the shared bare material for an empty one.
const Object& LayerView(const ObjectRef& slot)
{
    return slot ? *slot : static_cast<const Object&>(SharedNullMaterial());
}

const Object& WeightMapView(const ObjectRef& slot)
{
    return slot ? *slot : static_cast<const Object&>(SharedNullTexture());
}

const MaterialObject* AsMaterial(const ObjectRef& slot)
{
    return IsMaterial(slot) ? static_cast<const MaterialObject*>(slot.Get()) : nullptr;
}

int32_t IntegerOf(const Variant& value)
{
    int32_t n = 0;
    return value.GetInteger(n) ? n : 0;
}

float RealOf(const Variant& value)
{
    float r = 0.0f;
    return value.GetReal(r) ? r : 0.0f;
}

MetaLayerRecord NewRecord(const ObjectRef& material)
{
    MetaLayerRecord record;
    record.layer = BsdfOf(material);
    return record;
}

// Removes one entry of a list and releases what its vacated slot held.
template <typename T>
void RemoveEntry(Array<T>& list, uint32_t index)
{
    list.RemoveAt(index, 1);
    list.ClearSpareSlots();
}

}  // namespace

LayerStackMaterial::~LayerStackMaterial() = default;

// ---- Layer list ------------------------------------------------------------

bool LayerStackMaterial::InsertLayer(uint32_t index, const ObjectRef& material)
{
    if (index > layerMaterials_.Count() || material.Get() == static_cast<const Object*>(this)) return false;
    ObjectRef entry = material;
    EnsureMaterial(entry);
    if (!entry) return false;
    const MetaLayerRecord record = NewRecord(entry);
    Array<MetaLayerRecord>& records = Records().layers;
    if (records.Count() < index) FitRecords();
    if (!layerMaterials_.InsertAt(index, 1, &entry)) return false;
    if (!records.InsertAt(index, 1, &record)) {
        RemoveEntry(layerMaterials_, index);
        return false;
    }
    if (weightMaps_.Count() != 0 && index <= weightMaps_.Count()) {
        const ObjectRef empty;
        weightMaps_.InsertAt(index, 1, &empty);
    }
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::SetLayer(uint32_t index, const ObjectRef& material)
{
    if (index >= layerMaterials_.Count() || material.Get() == static_cast<const Object*>(this)) return false;
    Array<MetaLayerRecord>& records = Records().layers;
    if (index < records.Count()) records[index].layer.Release();
    layerMaterials_[index] = material;
    EnsureMaterial(layerMaterials_[index]);
    if (index < records.Count()) records[index].layer = BsdfOf(layerMaterials_[index]);
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::SetWeightMap(uint32_t index, const ObjectRef& texture)
{
    if (index >= layerMaterials_.Count() || index >= weightMaps_.Count()) return false;
    Array<MetaLayerRecord>& records = Records().layers;
    if (index < records.Count()) records[index].weightMap.Release();
    weightMaps_[index] = texture;
    EnsureTexture(weightMaps_[index]);
    if (index < records.Count()) records[index].weightMap = EvaluatorOf(weightMaps_[index]);
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::RemoveLayer(uint32_t index)
{
    if (index >= layerMaterials_.Count()) return false;
    MetaBSDF& bsdf = Records();
    if (index < bsdf.firstActiveLayer) {
        --bsdf.firstActiveLayer;
    } else if (index < bsdf.firstActiveLayer + bsdf.stackCount) {
        --bsdf.stackCount;
    }
    if (index < bsdf.layers.Count()) RemoveEntry(bsdf.layers, index);
    RemoveEntry(layerMaterials_, index);
    if (index < weightMaps_.Count()) RemoveEntry(weightMaps_, index);
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::IsThinFilmLayer(uint32_t index) const
{
    const Array<MetaLayerRecord>& records = Records().layers;
    if (index >= records.Count() || !records[index].layer) return false;
    return records[index].layer->GetType() == ThinFilmMaterial::kType;
}

bool LayerStackMaterial::SelectLayer(const Object* layer)
{
    for (uint32_t i = 0; layer != nullptr && i < layerMaterials_.Count(); ++i) {
        if (layerMaterials_[i].Get() == layer) {
            selectedLayer_ = i;
            return true;
        }
    }
    selectedLayer_ = kNoLayer;
    return false;
}

ObjectRef LayerStackMaterial::KeepSelected() const
{
    return selectedLayer_ < layerMaterials_.Count() ? layerMaterials_[selectedLayer_] : ObjectRef();
}

void LayerStackMaterial::Reselect(const ObjectRef& kept) { SelectLayer(kept.Get()); }

void LayerStackMaterial::FitRecords()
{
    Array<MetaLayerRecord>& records = Records().layers;
    const uint32_t n = layerMaterials_.Count();
    if (records.Count() < n) {
        records.Grow(n - records.Count());
    } else if (records.Count() > n) {
        records.SetCount(n);
    }
    records.ClearSpareSlots();
    if (weightMaps_.Count() > records.Count()) {
        weightMaps_.SetCount(records.Count());
        weightMaps_.ClearSpareSlots();
    }
    MetaBSDF& bsdf = Records();
    const uint32_t count = records.Count();
    if (bsdf.firstActiveLayer > count) bsdf.firstActiveLayer = count;
    if (bsdf.firstActiveLayer + bsdf.stackCount > count) bsdf.stackCount = count - bsdf.firstActiveLayer;
}

Ref<TextureEvaluator>* LayerStackMaterial::GetWeightEvaluatorSlot(uint32_t index)
{
    Array<MetaLayerRecord>& records = Records().layers;
    return index < weightMaps_.Count() && index < records.Count() ? &records[index].weightMap : nullptr;
}

// ---- Object ----------------------------------------------------------------

bool LayerStackMaterial::IsEmpty() const { return Records().layers.Count() == 0; }

bool LayerStackMaterial::IsTrivial() const
{
    const MetaBSDF& bsdf = Records();
    if (bsdf.layers.Count() == 0) return true;
    if (bsdf.layers.Count() != 1 || bsdf.firstActiveLayer != 0 || bsdf.overallWeight) return false;
    const MetaLayerRecord& only = bsdf.layers[0];
    return only.weight == 1.0f && !only.weightMap;
}

uint32_t LayerStackMaterial::GetChildCount() const { return layerMaterials_.Count() + weightMaps_.Count(); }
uint32_t LayerStackMaterial::GetAllChildCount() const { return GetChildCount(); }

const ObjectRef* LayerStackMaterial::GetChildSlotConst(uint32_t index) const
{
    const uint32_t layers = layerMaterials_.Count();
    if (index < layers) return &layerMaterials_[index];
    if (index - layers < weightMaps_.Count()) return &weightMaps_[index - layers];
    return nullptr;
}

ObjectRef* LayerStackMaterial::GetChildSlot(uint32_t index)
{
    return const_cast<ObjectRef*>(GetChildSlotConst(index));
}

Object* LayerStackMaterial::GetChild(uint32_t index)
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot->Get() : nullptr;
}

String LayerStackMaterial::GetChildName(uint32_t index) const
{
    const uint32_t layers = layerMaterials_.Count();
    if (index < layers) {
        return Str(kLayerPath + std::to_string(index) + "/" + Text(LayerView(layerMaterials_[index]).GetName()));
    }
    if (index - layers < weightMaps_.Count()) {
        const uint32_t i = index - layers;
        return Str(kWeightMapPath + std::to_string(i) + "/" + Text(WeightMapView(weightMaps_[i]).GetName()));
    }
    return String();
}

ObjectKind LayerStackMaterial::GetChildKind(uint32_t index) const
{
    const uint32_t layers = layerMaterials_.Count();
    if (index < layers) return KindMaterial;
    if (index - layers < weightMaps_.Count()) return KindTexture;
    return MaterialObject::GetChildKind(index);
}

int32_t LayerStackMaterial::FindChildIndex(const String& name, ObjectKind kind) const
{
    uint32_t n = 0;
    if (name.StartsWith(kLinkedWeightMap) && (kind == KindTexture || kind == AnyKind) &&
        ReadUnsignedAfter(name, 21, n) && n < weightMaps_.Count()) {
        return int32_t(layerMaterials_.Count() + n);
    }
    return MaterialObject::FindChildIndex(name, kind);
}

ObjectRef* LayerStackMaterial::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (IsMaterial(newReference)) return SetLayerByName(name, newReference);
    return SetWeightMapByName(name, newReference);
}

ObjectRef* LayerStackMaterial::SetWeightMapByName(const String& name, const ObjectRef& reference)
{
    if (!name.StartsWith("./Weight")) return nullptr;
    const uint32_t layers = layerMaterials_.Count();
    uint32_t target = kNoLayer;
    if (name.StartsWith(kWeightMapPath)) {
        if (!ReadUnsignedAfter(name, 14, target)) target = kNoLayer;
    } else if (name.StartsWith(kLinkedWeightMap)) {
        if (!ReadUnsignedAfter(name, 21, target)) target = kNoLayer;
    } else {
        const String wanted = PathRest(name);
        for (uint32_t i = 0; i < weightMaps_.Count(); ++i) {
            EnsureTexture(weightMaps_[i]);
            if (weightMaps_[i] && weightMaps_[i]->GetName().EqualsCaseSensitive(wanted)) {
                target = i;
                break;
            }
        }
    }
    Array<MetaLayerRecord>& records = Records().layers;
    if (IsTexture(reference)) {
        if (target < layers && target >= weightMaps_.Count()) {
            const uint32_t more = target + 1 - weightMaps_.Count();
            if (!weightMaps_.Grow(more)) return nullptr;
        }
        if (target < weightMaps_.Count()) {
            return SetWeightMap(target, reference) ? &weightMaps_[target] : nullptr;
        }
        // The first layer without a weight map takes it.
        const uint32_t w = weightMaps_.Count();
        if (w >= records.Count() || w >= layers) return nullptr;
        records[w].weightMap.Release();
        if (!weightMaps_.Append(reference)) return nullptr;
        records[w].weightMap = EvaluatorOf(reference);
        RaiseRevision();
        return &weightMaps_[w];
    }
    if (!reference) {
        if (target >= weightMaps_.Count()) return nullptr;
        if (target < records.Count()) records[target].weightMap.Release();
        weightMaps_[target].Release();
        RaiseRevision();
        return &weightMaps_[target];
    }
    return nullptr;
}

ObjectRef* LayerStackMaterial::SetLayerByName(const String& name, const ObjectRef& material)
{
    if (material.Get() == static_cast<const Object*>(this)) return nullptr;
    const ObjectRef kept = KeepSelected();
    const uint32_t layers = layerMaterials_.Count();
    const MetaBSDF& bsdf = Records();
    uint32_t index = kNoLayer;
    if (!name.IsEmpty()) {
        uint32_t k = 0;
        bool toStep6 = false;
        if (name.StartsWith("Insert ")) {
            bool read = false;
            if (name.StartsWith("Insert Coating #")) {
                read = ReadUnsignedAfter(name, 16, k);
                index = k;
            } else if (name.StartsWith("Insert Stack #")) {
                read = ReadUnsignedAfter(name, 14, k);
                index = bsdf.firstActiveLayer + k;
            } else if (name.StartsWith("Insert Substrate #")) {
                read = ReadUnsignedAfter(name, 18, k);
                index = bsdf.firstActiveLayer + k;
            }
            if (read && index <= layers) return InsertLayer(index, material) ? &layerMaterials_[index] : nullptr;
            if (!read) index = kNoLayer;
            toStep6 = true;
        } else if (!NamedPaths() && name.StartsWith(kLayerPath)) {
            if (!ReadUnsignedAfter(name, 9, index)) index = kNoLayer;
            if (index == layers) return InsertLayer(layers, material) ? &layerMaterials_[layers] : nullptr;
            toStep6 = true;
        }
        if (!toStep6) {
            if (name.StartsWith("Coating #")) {
                if (!ReadUnsignedAfter(name, 9, index)) index = kNoLayer;
            } else if (name.StartsWith("Stack #")) {
                index = ReadUnsignedAfter(name, 7, k) ? bsdf.firstActiveLayer + k : kNoLayer;
            } else if (name.StartsWith("Substrate #")) {
                index = ReadUnsignedAfter(name, 11, k) ? bsdf.firstActiveLayer + k : kNoLayer;
            }
        }
        if (index < layers) return SetLayer(index, material) ? &layerMaterials_[index] : nullptr;
        for (uint32_t i = 0; i < layers; ++i) {
            EnsureMaterial(layerMaterials_[i]);
            if (layerMaterials_[i] && layerMaterials_[i]->HasName(name)) {
                return SetLayer(i, material) ? &layerMaterials_[i] : nullptr;
            }
        }
    }
    ObjectRef* added = AddByRegion(name, material);
    if (added != nullptr) Reselect(kept);
    return added;
}

ObjectRef* LayerStackMaterial::AddByRegion(const String& name, const ObjectRef& material)
{
    MetaBSDF& bsdf = Records();
    const uint32_t records = bsdf.layers.Count();
    if (name.EqualsExact("Coating")) {
        if (bsdf.firstActiveLayer + 1 >= kMaxCoatings || !InsertLayer(0, material)) return nullptr;
        ++bsdf.firstActiveLayer;
        return &layerMaterials_[0];
    }
    if (records - bsdf.firstActiveLayer + 1 >= kMaxLayers) return nullptr;
    uint32_t at = layerMaterials_.Count();
    const bool stack = name.EqualsExact("Stack");
    if (stack) at = bsdf.firstActiveLayer + bsdf.stackCount;
    if (!InsertLayer(at, material)) return nullptr;
    if (stack) ++bsdf.stackCount;
    return &layerMaterials_[at];
}

void LayerStackMaterial::MergeFrom(LayerStackMaterial& other)
{
    if (&other == this) return;
    const ObjectRef mine = KeepSelected();
    const ObjectRef theirs = other.KeepSelected();
    FitRecords();
    other.FitRecords();
    const bool carryMaps = weightMaps_.Count() != 0 || other.weightMaps_.Count() != 0;
    if (carryMaps) {
        if (weightMaps_.Count() < layerMaterials_.Count()) {
            weightMaps_.Grow(layerMaterials_.Count() - weightMaps_.Count());
        }
        if (other.weightMaps_.Count() < other.layerMaterials_.Count()) {
            other.weightMaps_.Grow(other.layerMaterials_.Count() - other.weightMaps_.Count());
        }
    }
    MetaBSDF& bsdf = Records();
    const MetaBSDF& from = other.Records();
    // Copies of the other's lists: it may share objects with this one.
    const ObjectRefArray layers = other.layerMaterials_;
    const ObjectRefArray maps = other.weightMaps_;
    auto insert = [&](uint32_t source, uint32_t at) {
        ObjectRef layer = layers[source];
        EnsureMaterial(layer);
        const MetaLayerRecord record = NewRecord(layer);
        if (!layerMaterials_.InsertAt(at, 1, &layer)) return false;
        if (!bsdf.layers.InsertAt(at, 1, &record)) {
            RemoveEntry(layerMaterials_, at);
            return false;
        }
        if (carryMaps) {
            const ObjectRef map = source < maps.Count() ? maps[source] : ObjectRef();
            weightMaps_.InsertAt(at, 1, &map);
            bsdf.layers[at].weightMap = EvaluatorOf(map);
        }
        return true;
    };
    uint32_t c = bsdf.firstActiveLayer;
    for (uint32_t j = 0; j < from.firstActiveLayer && c < kMaxCoatings; ++j) {
        if (insert(j, c)) ++c;
    }
    bsdf.firstActiveLayer = c;
    uint32_t n = bsdf.layers.Count() - bsdf.firstActiveLayer;
    uint32_t s = bsdf.stackCount;
    for (uint32_t j = 0; j < from.stackCount && n < kMaxLayers; ++j) {
        if (insert(from.firstActiveLayer + j, bsdf.firstActiveLayer + s)) {
            ++s;
            ++n;
        }
    }
    bsdf.stackCount = s;
    for (uint32_t j = from.firstActiveLayer + from.stackCount; j < layers.Count() && n < kMaxLayers; ++j) {
        if (insert(j, bsdf.firstActiveLayer + n)) ++n;
    }
    if (!SelectLayer(mine.Get())) SelectLayer(theirs.Get());
    RaiseRevision();
}

// ---- Parameters ------------------------------------------------------------

StringArray LayerStackMaterial::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Coatings"));
    names.Append(String("Stacks"));
    for (uint32_t i = 0; i < layerMaterials_.Count(); ++i) {
        names.Append(Str(kWeightParameter + std::to_string(i) + "/Weight"));
    }
    return names;
}

bool LayerStackMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const MetaBSDF& bsdf = Records();
    const uint32_t records = bsdf.layers.Count();
    if (name.EqualsExact("Coatings")) {
        value = Variant::FromInteger(int32_t(bsdf.firstActiveLayer));
    } else if (name.EqualsExact("Stacks")) {
        value = Variant::FromInteger(int32_t(bsdf.stackCount));
    } else if (name.EqualsExact("Substrates")) {
        value = Variant::FromInteger(int32_t(records - bsdf.firstActiveLayer));
    } else if (name.EqualsExact("Mix Substrates")) {
        value = Variant::FromInteger(int32_t(records - bsdf.firstActiveLayer - bsdf.stackCount));
    } else if (name.EqualsExact("Layers")) {
        value = Variant::FromInteger(int32_t(records));
    } else if (name.StartsWith(kWeightParameter) && name.EndsWith("/Weight")) {
        uint32_t i = 0;
        if (!ReadUnsignedAfter(name, 10, i)) return false;
        value = Variant::FromReal(i < records ? bsdf.layers[i].weight : 0.0f);
    } else {
        for (const char* command : kWeightCommands) {
            if (name.EqualsExact(command)) {
                value = Variant::FromDataPointer(nullptr, false);
                return true;
            }
        }
        return false;
    }
    return true;
}

bool LayerStackMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    MetaBSDF& bsdf = Records();
    const uint32_t records = bsdf.layers.Count();
    if (name.EqualsExact("Coatings") || name.EqualsExact("Stacks")) {
        // A negative count reads as a large unsigned one and clamps.
        const uint32_t wanted = uint32_t(IntegerOf(value));
        const uint32_t count = wanted < records ? wanted : records;
        if (name.EqualsExact("Coatings")) {
            bsdf.firstActiveLayer = count;
            if (bsdf.firstActiveLayer + bsdf.stackCount > records) bsdf.stackCount = records - count;
        } else {
            bsdf.stackCount = count;
            if (bsdf.firstActiveLayer + bsdf.stackCount > records) bsdf.firstActiveLayer = records - count;
        }
        RaiseRevision();
        return true;
    }
    if (name.StartsWith(kWeightParameter) && name.EndsWith("/Weight")) {
        uint32_t i = 0;
        if (!ReadUnsignedAfter(name, 10, i) || i >= records) return false;
        bsdf.layers[i].weight = RealOf(value);
        RaiseRevision();
        return true;
    }
    for (const char* command : kWeightCommands) {
        if (name.EqualsExact(command)) return Message(name, stack);
    }
    return false;
}

// ---- Material queries ------------------------------------------------------

bool LayerStackMaterial::FillRecord1(void* record) const
{
    float sum[9] = {};
    float total = 0.0f;
    const MetaBSDF& bsdf = Records();
    for (uint32_t i = bsdf.firstActiveLayer; i < bsdf.layers.Count() && i < layerMaterials_.Count(); ++i) {
        const MaterialObject* layer = AsMaterial(layerMaterials_[i]);
        MediumDescription own;
        if (layer == nullptr || !layer->FillRecord1(&own)) continue;
        const MetaLayerRecord& r = bsdf.layers[i];
        float factor = r.weight;
        if (r.weightMap) factor *= r.weightMap->GetAverageScalar();
        float q[9];
        std::memcpy(q, &own, sizeof q);
        for (int k = 0; k < 9; ++k) sum[k] += factor * q[k];
        total += factor;
    }
    const bool answered = total > 0.0f;
    if (answered) {
        for (float& v : sum) v *= 1.0f / total;
    }
    std::memcpy(record, sum, sizeof sum);
    return answered;
}

bool LayerStackMaterial::FillRecord2(void* record) const
{
    for (const ObjectRef& slot : layerMaterials_) {
        const MaterialObject* layer = AsMaterial(slot);
        if (layer != nullptr && layer->FillRecord2(record)) return true;
    }
    return false;
}

uint32_t LayerStackMaterial::GetSubMaterialCount() const { return layerMaterials_.Count(); }

ObjectRef* LayerStackMaterial::GetSubMaterialSlot(uint32_t index)
{
    return index < layerMaterials_.Count() ? &layerMaterials_[index] : nullptr;
}

uint32_t LayerStackMaterial::GetTextureLinkCount() const { return weightMaps_.Count(); }

ObjectRef* LayerStackMaterial::GetTextureLink(uint32_t index)
{
    return index < weightMaps_.Count() ? &weightMaps_[index] : nullptr;
}

StringArray LayerStackMaterial::GetReferencedFiles() const
{
    StringArray files;
    for (const ObjectRef& slot : layerMaterials_) {
        const MaterialObject* layer = AsMaterial(slot);
        if (layer == nullptr) continue;
        const StringArray own = layer->GetReferencedFiles();
        for (const String& file : own) files.Append(file);
    }
    return files;
}

// ---- Render preparation ----------------------------------------------------

void LayerStackMaterial::RebuildRenderObjects()
{
    const ObjectRef kept = KeepSelected();
    Array<MetaLayerRecord>& records = Records().layers;
    for (MetaLayerRecord& record : records) {
        record.layer.Release();
        record.weightMap.Release();
    }
    FitRecords();
    for (uint32_t i = 0; i < layerMaterials_.Count() && i < records.Count(); ++i) {
        EnsureMaterial(layerMaterials_[i]);
        records[i].layer = BsdfOf(layerMaterials_[i]);
    }
    for (uint32_t i = 0; i < weightMaps_.Count() && i < records.Count(); ++i) {
        EnsureTexture(weightMaps_[i]);
        records[i].weightMap = EvaluatorOf(weightMaps_[i]);
    }
    for (ObjectRef& layer : layerMaterials_) {
        if (IsMaterial(layer) && layer.Get() != static_cast<Object*>(this) &&
            typeid(*layer) != typeid(MaterialObject)) {
            static_cast<MaterialObject&>(*layer).RebuildRenderObjects();
        }
    }
    for (ObjectRef& map : weightMaps_) {
        if (IsTexture(map) && typeid(*map) != typeid(TextureObject)) static_cast<TextureObject&>(*map).Notify();
    }
    if (kept) {
        Reselect(kept);
    } else {
        selectedLayer_ = kNoLayer;
    }
}

void LayerStackMaterial::Clone(ObjectRef& out) const
{
    LayerStackMaterial* copy = NewCopy();
    out.ResetNew(copy);
    if (copy == nullptr) return;
    Array<MetaLayerRecord>& records = copy->Records().layers;
    for (uint32_t i = 0; i < layerMaterials_.Count() && i < copy->layerMaterials_.Count(); ++i) {
        if (!layerMaterials_[i]) continue;
        if (i < records.Count()) records[i].layer.Release();
        ObjectRef layer;
        layerMaterials_[i]->Clone(layer);
        EnsureMaterial(layer);
        copy->layerMaterials_[i] = layer;
        if (i < records.Count()) records[i].layer = BsdfOf(layer);
    }
    for (uint32_t i = 0; i < weightMaps_.Count() && i < copy->weightMaps_.Count(); ++i) {
        if (!weightMaps_[i]) continue;
        if (i < records.Count()) records[i].weightMap.Release();
        ObjectRef map;
        weightMaps_[i]->Clone(map);
        EnsureTexture(map);
        copy->weightMaps_[i] = map;
        if (i < records.Count()) records[i].weightMap = EvaluatorOf(map);
    }
}

void LayerStackMaterial::DuplicateOnlyLayer(ObjectRef& out) const
{
    out.Release();
    if (layerMaterials_.Count() != 0 && layerMaterials_[0]) layerMaterials_[0]->Duplicate(out);
}

void LayerStackMaterial::Duplicate(ObjectRef& out) const
{
    out.Release();
    if (Records().layers.Count() == 0) return;
    if (IsTrivial()) {
        DuplicateOnlyLayer(out);
        return;
    }
    Clone(out);
    if (!out) {
        out.InitNew(new (std::nothrow) Object());
        return;
    }
    out->Simplify();
}

void LayerStackMaterial::Simplify()
{
    const ObjectRef kept = KeepSelected();
    FitRecords();
    uint32_t k = 0;
    while (k < layerMaterials_.Count()) {
        EnsureMaterial(layerMaterials_[k]);
        bool drop = !layerMaterials_[k] || layerMaterials_[k]->IsEmpty();
        if (!drop && k < weightMaps_.Count() && weightMaps_[k]) drop = weightMaps_[k]->IsEmpty();
        if (drop) {
            RemoveLayer(k);
        } else {
            ++k;
        }
    }
    if (kept) {
        Reselect(kept);
    } else {
        selectedLayer_ = kNoLayer;
    }
}

// ---- Display texture -------------------------------------------------------

uint32_t LayerStackMaterial::DefaultDisplayLayer() const
{
    const uint32_t c = Records().firstActiveLayer;
    return c < layerMaterials_.Count() ? c : 0;
}

const ObjectRef* LayerStackMaterial::GetSelectedTextureLink(int32_t* usage) const
{
    if (selectionIndex_ == 0 && selectedLayer_ < weightMaps_.Count()) {
        if (usage != nullptr) *usage = kWeightUsage;
        return &weightMaps_[selectedLayer_];
    }
    uint32_t layer = kNoLayer;
    if (selectionIndex_ == -1 && selectedLayer_ < layerMaterials_.Count()) {
        layer = selectedLayer_;
    } else if (layerMaterials_.Count() != 0) {
        layer = DefaultDisplayLayer();
    }
    if (layer != kNoLayer) {
        const MaterialObject* material = AsMaterial(layerMaterials_[layer]);
        if (material != nullptr && material != this) return material->GetSelectedTextureLink(usage);
    }
    return MaterialObject::GetSelectedTextureLink(usage);
}

bool LayerStackMaterial::SelectTextureLink(const String& linkPath)
{
    selectionIndex_ = -1;
    selectedLayer_ = kNoLayer;
    if (linkPath.StartsWith(kLinkedWeightMap)) {
        uint32_t n = 0;
        if (!ReadUnsignedAfter(linkPath, 21, n)) return false;
        selectedLayer_ = n;
        selectionIndex_ = 0;
        return true;
    }
    const std::string path = Text(linkPath);
    for (uint32_t g = 0; g < layerMaterials_.Count(); ++g) {
        const std::string name = Text(GetChildName(g));
        if (path.size() < name.size() || path.compare(0, name.size(), name) != 0) continue;
        EnsureMaterial(layerMaterials_[g]);
        if (!IsMaterial(layerMaterials_[g]) || layerMaterials_[g].Get() == static_cast<Object*>(this)) continue;
        const String rest = PathRest(PathRest(linkPath));
        if (static_cast<MaterialObject&>(*layerMaterials_[g]).SelectTextureLink(rest)) {
            selectedLayer_ = g;
            selectionIndex_ = -1;
            return true;
        }
    }
    return false;
}

// ---- Editor layout ---------------------------------------------------------

uint32_t LayerStackMaterial::GetUiGroupCount() const { return Records().layers.Count(); }

String LayerStackMaterial::GetUiGroupName(uint32_t group) const
{
    const uint32_t layers = Records().layers.Count();
    if (group < layers) return String("Layer");
    if (group == layers) return String("Commands");
    if (group - layers == 1) return String("Parameters");
    return String();
}

uint32_t LayerStackMaterial::GetUiGroupSize(uint32_t group) const
{
    const uint32_t layers = Records().layers.Count();
    if (group <= layers) return 3;
    return group - layers == 1 ? 2 : 0;
}

Object::UiItemFlags LayerStackMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const uint32_t layers = Records().layers.Count();
    if (group < layers) {
        constexpr uint32_t kRow[] = {3, 33, 2};
        return entry < 3 ? UiItemFlags{kRow[entry], 0} : UiItemFlags{};
    }
    if (group == layers) return entry < 3 ? UiItemFlags{1, 0} : UiItemFlags{};
    if (group - layers == 1) return entry < 2 ? UiItemFlags{1, 0} : UiItemFlags{};
    return UiItemFlags{};
}

String LayerStackMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const uint32_t layers = Records().layers.Count();
    if (group < layers) {
        switch (entry) {
        case 0: return String("Weight");
        case 1: return Str(kWeightParameter + std::to_string(group) + "/Weight");
        case 2: return Str(kLinkedWeightMap + std::to_string(group));
        default: return String();
        }
    }
    if (group == layers) return entry < 3 ? String(kWeightCommands[entry]) : String();
    if (group - layers == 1) {
        if (entry == 0) return String("Coatings");
        if (entry == 1) return String("Stacks");
    }
    return String();
}

// ---- Commands --------------------------------------------------------------

StringArray LayerStackMaterial::GetMessageNames(ObjectStack* stack)
{
    StringArray names;
    if (ModuleRegistry* registry = FindLinker(stack)) {
        for (int32_t c = registry->FindNextClassOfKind(KindMaterial, -1); c != -1;
             c = registry->FindNextClassOfKind(KindMaterial, c)) {
            const char* className = registry->GetClassName(c);
            if (className == nullptr) continue;
            bool taken = false;
            for (const ObjectRef& layer : layerMaterials_) {
                if (LayerView(layer).GetName().EqualsExact(className)) taken = true;
            }
            if (!taken) names.Append(Str(std::string("Add ") + className));
        }
    }
    names.Append(String("Remove All"));
    for (uint32_t i = 0; i < layerMaterials_.Count(); ++i) {
        std::string prefix = kLayerPath + std::to_string(i) + "/";
        if (NamedPaths()) prefix += Text(LayerView(layerMaterials_[i]).GetName()) + "/";
        if (layerMaterials_[i] && layerMaterials_[i].Get() != static_cast<Object*>(this)) {
            StringArray paths = layerMaterials_[i]->GetMessagePaths(stack);
            PrefixPathList(paths, Str(prefix));
            for (const String& path : paths) names.Append(path);
        }
        names.Append(Str(prefix + "Remove"));
    }
    for (const char* command : kWeightCommands) names.Append(String(command));
    ObjectStack::Scope scope(stack, this);
    for (uint32_t i = 0; i < weightMaps_.Count(); ++i) {
        StringArray commands;
        AppendLinkerCommands(commands, weightMaps_[i], stack);
        std::string prefix = kWeightMapPath + std::to_string(i) + "/";
        if (NamedPaths()) prefix += Text(WeightMapView(weightMaps_[i]).GetName()) + "/";
        PrefixPathList(commands, Str(prefix));
        for (const String& command : commands) names.Append(command);
    }
    return names;
}

bool LayerStackMaterial::LayerPath(const String& text, ObjectStack* stack)
{
    uint32_t i = 0;
    if (!ReadUnsignedAfter(text, 9, i) || i >= layerMaterials_.Count()) return false;
    String rest = PathRest(text);
    if (NamedPaths()) {
        EnsureMaterial(layerMaterials_[i]);
        if (!layerMaterials_[i]) return false;
        // The second segment must be the layer's name.
        const std::string after = Text(rest);
        const std::string name = Text(layerMaterials_[i]->GetName());
        const std::string head = "./" + name + "/";
        if (after.compare(0, head.size(), head) != 0 && after != name) return false;
        rest = PathRest(rest);
    }
    if (rest.EqualsExact("Remove")) {
        const ObjectRef kept = KeepSelected();
        RemoveLayer(i);
        Reselect(kept);
        return true;
    }
    EnsureMaterial(layerMaterials_[i]);
    if (!layerMaterials_[i] || layerMaterials_[i].Get() == static_cast<Object*>(this)) return false;
    const ObjectRef layer = layerMaterials_[i];
    return layer->MessageAt(rest, stack);
}

bool LayerStackMaterial::WeightMapPath(const String& text, ObjectStack* stack)
{
    uint32_t i = 0;
    if (!ReadUnsignedAfter(text, 14, i) || i >= weightMaps_.Count()) return false;
    String rest = PathRest(text);
    if (NamedPaths()) {
        EnsureTexture(weightMaps_[i]);
        if (!weightMaps_[i]) return false;
        const std::string after = Text(rest);
        const std::string name = Text(weightMaps_[i]->GetName());
        const std::string head = "./" + name + "/";
        if (after.compare(0, head.size(), head) != 0 && after != name) return false;
        rest = PathRest(rest);
    }
    bool handled = false;
    {
        ObjectStack::Scope scope(stack, this);
        Ref<TextureEvaluator> scratch;
        Ref<TextureEvaluator>* render = GetWeightEvaluatorSlot(i);
        handled = RunLinkerCommand(weightMaps_[i], rest, stack, render != nullptr ? render : &scratch);
    }
    if (handled) {
        RaiseRevision();
        return true;
    }
    if (rest.EqualsExact("Remove")) return false;
    EnsureTexture(weightMaps_[i]);
    if (!weightMaps_[i]) return false;
    const ObjectRef map = weightMaps_[i];
    return map->MessageAt(rest, stack);
}

bool LayerStackMaterial::RegionIndex(const String& text, uint32_t skip, uint32_t& index) const
{
    const std::string s = Text(text);
    if (s.size() < skip) return false;
    const std::string form = s.substr(skip);
    const uint32_t c = Records().firstActiveLayer;
    uint32_t n = 0;
    if (form.rfind("Coating #", 0) == 0) {
        if (!ReadUnsigned(form.c_str() + 9, n)) return false;
        index = n;
    } else if (form.rfind("Stack #", 0) == 0) {
        if (!ReadUnsigned(form.c_str() + 7, n)) return false;
        index = c + n;
    } else if (form.rfind("Substrate #", 0) == 0) {
        if (!ReadUnsigned(form.c_str() + 11, n)) return false;
        index = c + n;
    } else if (form.rfind("#", 0) == 0) {
        if (!ReadUnsigned(form.c_str() + 1, n)) return false;
        index = n;
    } else {
        return false;
    }
    return true;
}

bool LayerStackMaterial::Message(const String& text, ObjectStack* stack)
{
    if (text.StartsWith(kLayerPath)) return LayerPath(text, stack);
    if (text.StartsWith(kWeightMapPath)) return WeightMapPath(text, stack);
    if (text.StartsWith("Add ")) return AddLayer(Str(Text(text).substr(4)), stack);
    uint32_t i = 0;
    if (text.StartsWith("Duplicate #")) {
        if (NamedPaths() || !ReadUnsignedAfter(text, 11, i)) return false;
        return DuplicateLayer(i, text.EndsWith("Up"));
    }
    if (text.StartsWith("MoveUp ")) return ReadUnsignedAfter(text, 7, i) && MoveUp(i);
    if (text.StartsWith("MoveDown ")) return ReadUnsignedAfter(text, 9, i) && MoveDown(i);
    if (text.StartsWith("Delete ")) {
        if (!RegionIndex(text, 7, i) || i >= layerMaterials_.Count()) return false;
        const ObjectRef kept = KeepSelected();
        RemoveLayer(i);
        Reselect(kept);
        return true;
    }
    if (text.StartsWith("Keep ")) {
        if (NamedPaths() || !RegionIndex(text, 5, i) || i >= layerMaterials_.Count()) return false;
        return KeepOnly(i);
    }
    if (text.EqualsExact("Remove All")) {
        RemoveAll();
        return true;
    }
    if (text.EqualsExact("Fill Weights")) {
        FillWeights();
        return true;
    }
    if (text.EqualsExact("Update Weights")) {
        UpdateWeights();
        return true;
    }
    if (text.EqualsExact("Remove Weights")) {
        RemoveWeights();
        return true;
    }
    return false;
}

bool LayerStackMaterial::AddLayer(const String& className, ObjectStack* stack)
{
    ModuleRegistry* registry = FindLinker(stack);
    if (registry == nullptr) return false;
    const int32_t index = registry->FindClass(className, KindMaterial);
    if (index < 0) return false;
    ObjectRef material;
    material.InitNew(registry->CreateObject(index));
    if (!IsMaterial(material)) return false;
    const ObjectRef kept = KeepSelected();
    FitRecords();
    const uint32_t layers = layerMaterials_.Count();
    const MetaLayerRecord record = NewRecord(material);
    if (!layerMaterials_.Append(material)) return false;
    Array<MetaLayerRecord>& records = Records().layers;
    if (!records.Append(record)) {
        RemoveEntry(layerMaterials_, layers);
        return false;
    }
    if (weightMaps_.Count() == layers && layers != 0) {
        ObjectRef white;
        white.InitNew(new (std::nothrow) ConstantTexture(1.0f, 1.0f, 1.0f));
        if (white && weightMaps_.Append(white)) records[layers].weightMap = EvaluatorOf(white);
    }
    Reselect(kept);
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::DuplicateLayer(uint32_t index, bool above)
{
    if (index >= layerMaterials_.Count()) return false;
    FitRecords();
    EnsureMaterial(layerMaterials_[index]);
    ObjectRef copy;
    if (layerMaterials_[index]) layerMaterials_[index]->Clone(copy);
    ObjectRef mapCopy;
    const bool hasMap = index < weightMaps_.Count();
    if (hasMap) {
        EnsureTexture(weightMaps_[index]);
        if (weightMaps_[index]) weightMaps_[index]->Clone(mapCopy);
    }
    const uint32_t at = above ? index : index + 1;
    ObjectRef entry = copy;
    EnsureMaterial(entry);
    if (!entry) return false;
    MetaLayerRecord record = NewRecord(entry);
    if (!layerMaterials_.InsertAt(at, 1, &entry)) return false;
    Array<MetaLayerRecord>& records = Records().layers;
    if (!records.InsertAt(at, 1, &record)) {
        RemoveEntry(layerMaterials_, at);
        return false;
    }
    // The copy keeps a weight-map entry (empty when the map cannot be
    // copied) so the later maps stay beside their layers.
    if (hasMap && at <= weightMaps_.Count()) {
        weightMaps_.InsertAt(at, 1, &mapCopy);
        records[at].weightMap = EvaluatorOf(mapCopy);
    }
    MetaBSDF& bsdf = Records();
    if (index < bsdf.firstActiveLayer) {
        ++bsdf.firstActiveLayer;
    } else if (index < bsdf.firstActiveLayer + bsdf.stackCount) {
        ++bsdf.stackCount;
    }
    selectedLayer_ = at;
    RaiseRevision();
    return true;
}

void LayerStackMaterial::SwapWithNext(uint32_t index)
{
    Array<MetaLayerRecord>& records = Records().layers;
    if (index + 1 < records.Count()) {
        MetaLayerRecord& a = records[index];
        MetaLayerRecord& b = records[index + 1];
        std::swap(a.layer, b.layer);
        std::swap(a.weightMap, b.weightMap);
        std::swap(a.weight, b.weight);
        // The projections travel with their layers.
        std::swap(a.projections, b.projections);
    }
    std::swap(layerMaterials_[index], layerMaterials_[index + 1]);
    if (index + 1 == weightMaps_.Count()) weightMaps_.Grow(1);
    if (index + 1 < weightMaps_.Count()) std::swap(weightMaps_[index], weightMaps_[index + 1]);
    RaiseRevision();
}

bool LayerStackMaterial::MoveUp(uint32_t index)
{
    if (index >= layerMaterials_.Count()) return false;
    FitRecords();
    MetaBSDF& bsdf = Records();
    const ObjectRef kept = KeepSelected();
    if (index == bsdf.firstActiveLayer + bsdf.stackCount) {
        ++bsdf.stackCount;
    } else if (index == bsdf.firstActiveLayer) {
        if (!IsThinFilmLayer(index)) return false;
        ++bsdf.firstActiveLayer;
        --bsdf.stackCount;
    } else if (index == 0) {
        return false;
    } else {
        SwapWithNext(index - 1);
    }
    Reselect(kept);
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::MoveDown(uint32_t index)
{
    if (index >= layerMaterials_.Count()) return false;
    FitRecords();
    MetaBSDF& bsdf = Records();
    const ObjectRef kept = KeepSelected();
    if (bsdf.stackCount > 0 && index == bsdf.firstActiveLayer + bsdf.stackCount - 1) {
        --bsdf.stackCount;
    } else if (bsdf.firstActiveLayer > 0 && index == bsdf.firstActiveLayer - 1) {
        if (!IsThinFilmLayer(index)) return false;
        --bsdf.firstActiveLayer;
        ++bsdf.stackCount;
    } else if (index + 1 == layerMaterials_.Count()) {
        return false;
    } else {
        SwapWithNext(index);
    }
    Reselect(kept);
    RaiseRevision();
    return true;
}

bool LayerStackMaterial::KeepOnly(uint32_t index)
{
    bool ok = true;
    while (index + 1 < layerMaterials_.Count()) ok = RemoveLayer(index + 1) && ok;
    while (layerMaterials_.Count() > 1) ok = RemoveLayer(0) && ok;
    return ok;
}

void LayerStackMaterial::RemoveAll()
{
    MetaBSDF& bsdf = Records();
    bsdf.firstActiveLayer = 0;
    bsdf.stackCount = 0;
    bsdf.layers.SetCount(0);
    bsdf.layers.ClearSpareSlots();
    weightMaps_.SetCount(0);
    weightMaps_.ClearSpareSlots();
    layerMaterials_.SetCount(0);
    layerMaterials_.ClearSpareSlots();
    selectedLayer_ = kNoLayer;
    RaiseRevision();
}

void LayerStackMaterial::FillWeights()
{
    RemoveWeights();
    UpdateWeights();
}

void LayerStackMaterial::UpdateWeights()
{
    FitRecords();
    const uint32_t layers = layerMaterials_.Count();
    Array<MetaLayerRecord>& records = Records().layers;
    if (weightMaps_.Count() > layers) {
        weightMaps_.SetCount(layers);
        weightMaps_.ClearSpareSlots();
    }
    for (uint32_t i = weightMaps_.Count(); i < layers; ++i) {
        records[i].weightMap.Release();
        ObjectRef white;
        white.InitNew(new (std::nothrow) ConstantTexture(1.0f, 1.0f, 1.0f));
        if (!weightMaps_.Append(white)) break;
        records[i].weightMap = EvaluatorOf(white);
    }
    RaiseRevision();
}

void LayerStackMaterial::RemoveWeights()
{
    for (MetaLayerRecord& record : Records().layers) record.weightMap.Release();
    weightMaps_.SetCount(0);
    weightMaps_.ClearSpareSlots();
    RaiseRevision();
}

}  // namespace mireo
