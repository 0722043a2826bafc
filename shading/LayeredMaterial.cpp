#include "shading/LayeredMaterial.h"

#include <cstdlib>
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

namespace mireo {

namespace {

constexpr const char* kWeightCommands[] = {"Update Weights", "Fill Weights", "Remove Weights"};

String Numbered(const char* prefix, uint32_t number)
{
    return String((std::string(prefix) + std::to_string(number)).c_str());
}

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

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
    if (material && material->GetKind() == KindMaterial) out.Assign(static_cast<MaterialObject&>(*material).GetBsdfSlot());
    return out;
}

Ref<TextureEvaluator> EvaluatorOf(const ObjectRef& texture)
{
    Ref<TextureEvaluator> out;
    if (texture && texture->GetKind() == KindTexture) out.Assign(static_cast<TextureObject&>(*texture).GetEvaluator());
    return out;
}

}  // namespace

LayeredMaterial::~LayeredMaterial()
{
    layerBsdfs.clear();
    weightEvaluators.clear();
    weights.clear();
    layers.clear();
}

LayeredMaterial* LayeredMaterial::Create() { return new (std::nothrow) LayeredMaterial(); }

String LayeredMaterial::GetClassName() const { return String(kClassName); }
String LayeredMaterial::GetRevision() const { return String(kRevision); }
bool LayeredMaterial::IsEmpty() const { return layerBsdfs.empty(); }

void LayeredMaterial::Simplify()
{
    layerBsdfs.resize(layers.size());
    weightEvaluators.resize(weights.size());
    size_t i = 0;
    while (i < layers.size()) {
        EnsureMaterial(layers[i]);
        bool drop = !layers[i] || layers[i]->IsEmpty();
        if (!drop && i < weights.size()) {
            EnsureTexture(weights[i]);
            drop = !weights[i] || weights[i]->IsEmpty();
        }
        if (drop) {
            RemoveLayer(uint32_t(i));
        } else {
            ++i;
        }
    }
}

void LayeredMaterial::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) LayeredMaterial();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->componentFlags = componentFlags;
    copy->hitRecordSize = hitRecordSize;
    copy->indexOfRefraction = indexOfRefraction;
    for (const ObjectRef& layer : layers) {
        ObjectRef clone;
        if (layer) layer->Clone(clone);
        EnsureMaterial(clone);
        copy->layers.push_back(clone);
        copy->layerBsdfs.push_back(BsdfOf(clone));
    }
    for (const ObjectRef& weight : weights) {
        ObjectRef clone;
        if (weight) weight->Clone(clone);
        EnsureTexture(clone);
        copy->weights.push_back(clone);
        copy->weightEvaluators.push_back(EvaluatorOf(clone));
    }
    out.ResetNew(copy);
}

uint32_t LayeredMaterial::GetChildCount() const { return uint32_t(layers.size() + weights.size()); }

const ObjectRef* LayeredMaterial::GetChildSlotConst(uint32_t index) const
{
    if (index < layers.size()) return &layers[index];
    if (index - layers.size() < weights.size()) return &weights[index - layers.size()];
    return nullptr;
}

Object* LayeredMaterial::GetChild(uint32_t index)
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot->Get() : nullptr;
}

ObjectRef* LayeredMaterial::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    if (!newReference) return nullptr;
    const ObjectKind kind = newReference->GetKind();
    if (kind == KindMaterial) {
        for (size_t i = 0; i < layers.size(); ++i) {
            EnsureMaterial(layers[i]);
            if (layers[i] && layers[i]->GetName() == name) {
                layers[i] = newReference;
                layerBsdfs.resize(layers.size());
                layerBsdfs[i] = BsdfOf(newReference);
                return &layers[i];
            }
        }
        layerBsdfs.resize(layers.size());
        layers.push_back(newReference);
        layerBsdfs.push_back(BsdfOf(newReference));
        return &layers.back();
    }
    if (kind == KindTexture) {
        for (size_t i = 0; i < weights.size(); ++i) {
            EnsureTexture(weights[i]);
            if (weights[i] && weights[i]->GetName() == name) {
                weightEvaluators.resize(weights.size());
                weightEvaluators[i].Release();
                weights[i] = newReference;
                weights[i]->SetName(name);
                weightEvaluators[i] = EvaluatorOf(newReference);
                return &weights[i];
            }
        }
        weightEvaluators.resize(weights.size());
        weights.push_back(newReference);
        weightEvaluators.push_back(EvaluatorOf(newReference));
        return &weights.back();
    }
    return nullptr;
}

StringArray LayeredMaterial::GetMessageNames(ObjectStack* stack)
{
    StringArray names;
    if (ModuleRegistry* registry = FindLinker(stack)) {
        for (int32_t c = registry->FindNextClassOfKind(KindMaterial, -1); c != -1;
             c = registry->FindNextClassOfKind(KindMaterial, c)) {
            const char* className = registry->GetClassName(c);
            if (className == nullptr) continue;
            bool taken = false;
            for (const ObjectRef& layer : layers) {
                if (layer && layer->GetName() == String(className)) taken = true;
            }
            if (!taken) names.Append(String((std::string("Add ") + className).c_str()));
        }
    }
    names.Append(String("Remove All"));
    for (ObjectRef& layer : layers) {
        EnsureMaterial(layer);
        if (!layer) continue;
        const String prefix((std::string("./") + Text(layer->GetName()) + "/").c_str());
        StringArray paths = layer->GetMessagePaths(stack);
        PrefixPathList(paths, prefix);
        for (uint32_t c = 0; c < paths.Count(); ++c) names.Append(paths[c]);
        names.Append(String((Text(prefix) + "Remove").c_str()));
    }
    for (const char* command : kWeightCommands) names.Append(String(command));
    ObjectStack::Scope scope(stack, this);
    for (ObjectRef& weight : weights) {
        StringArray commands;
        AppendLinkerCommands(commands, weight, stack);
        const String name = weight ? weight->GetName() : SharedNullTexture().GetName();
        PrefixPathList(commands, String((std::string("./") + Text(name) + "/").c_str()));
        for (uint32_t c = 0; c < commands.Count(); ++c) names.Append(commands[c]);
    }
    return names;
}

bool LayeredMaterial::Message(const String& text, ObjectStack* stack)
{
    if (text.StartsWith("./")) {
        const String name = PathFirstSegment(text);
        const String rest = PathRest(text);
        for (size_t j = 0; j < layers.size(); ++j) {
            EnsureMaterial(layers[j]);
            if (!layers[j] || !(layers[j]->GetName() == name)) continue;
            if (rest.EqualsExact("Remove")) return RemoveLayer(uint32_t(j));
            return layers[j]->MessageAt(rest, stack);
        }
        for (size_t k = 0; k < weights.size(); ++k) {
            EnsureTexture(weights[k]);
            if (!weights[k] || !(weights[k]->GetName() == name)) continue;
            weightEvaluators.resize(weights.size());
            bool handled = false;
            {
                ObjectStack::Scope scope(stack, this);
                handled = RunLinkerCommand(weights[k], rest, stack, &weightEvaluators[k]);
            }
            if (handled) {
                EnsureTexture(weights[k]);
                if (weights[k]) weights[k]->SetName(name);
                return true;
            }
            if (rest.EqualsExact("Remove")) return false;
            return weights[k]->MessageAt(rest, stack);
        }
        return false;
    }
    if (text.StartsWith("Add ")) {
        const std::string full = Text(text);
        return AddLayer(String(full.substr(4).c_str()), stack);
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

bool LayeredMaterial::AddLayer(const String& className, ObjectStack* stack)
{
    ModuleRegistry* registry = FindLinker(stack);
    if (registry == nullptr || className.IsEmpty()) return false;
    const int32_t index = registry->FindClass(className, KindMaterial);
    if (index < 0) return false;
    ObjectRef material;
    material.InitNew(registry->CreateObject(index));
    if (!material || material->GetKind() != KindMaterial) return false;
    // One more than the largest number among the "#n" labels.
    uint32_t next = 0;
    for (const ObjectRef& layer : layers) {
        if (!layer) continue;
        const std::string label = Text(layer->GetLabelConst());
        if (label.size() < 2 || label[0] != '#' || label[1] < '0' || label[1] > '9') continue;
        char* end = nullptr;
        const unsigned long number = std::strtoul(label.c_str() + 1, &end, 10);
        if (end == nullptr || *end != '\0' || number >= 0xFFFFFFFFul) continue;
        if (uint32_t(number) + 1 > next) next = uint32_t(number) + 1;
    }
    material->SetName(Numbered("#", next));
    if (!weights.empty()) AppendWhiteWeight(next);
    layerBsdfs.resize(layers.size());
    layers.push_back(material);
    layerBsdfs.push_back(BsdfOf(material));
    return true;
}

bool LayeredMaterial::RemoveLayer(uint32_t index)
{
    if (index >= layers.size()) return false;
    if (index < layerBsdfs.size()) layerBsdfs.erase(layerBsdfs.begin() + index);
    layers.erase(layers.begin() + index);
    if (index < weights.size()) {
        if (index < weightEvaluators.size()) weightEvaluators.erase(weightEvaluators.begin() + index);
        weights.erase(weights.begin() + index);
    }
    return true;
}

void LayeredMaterial::RemoveAll()
{
    layerBsdfs.clear();
    weightEvaluators.clear();
    layers.clear();
    weights.clear();
}

void LayeredMaterial::AppendWhiteWeight(uint32_t number)
{
    ObjectRef texture;
    texture.InitNew(new (std::nothrow) ConstantTexture(1.0f, 1.0f, 1.0f));
    if (texture) texture->SetName(Numbered("Weight #", number));
    weightEvaluators.resize(weights.size());
    weights.push_back(texture);
    weightEvaluators.push_back(EvaluatorOf(texture));
}

void LayeredMaterial::FillWeights()
{
    RemoveWeights();
    for (size_t k = 0; k < layers.size(); ++k) AppendWhiteWeight(uint32_t(k));
}

void LayeredMaterial::UpdateWeights()
{
    const size_t count = layers.size();
    const size_t kept = weights.size() < count ? weights.size() : count;
    for (size_t l = 0; l < kept; ++l) {
        EnsureTexture(weights[l]);
        if (weights[l]) weights[l]->SetName(Numbered("Weight #", uint32_t(l)));
    }
    if (weights.size() == count) return;
    weightEvaluators.resize(weights.size());
    if (weights.size() > count) {
        weightEvaluators.resize(count);
        weights.resize(count);
        return;
    }
    for (size_t k = weights.size(); k < count; ++k) AppendWhiteWeight(uint32_t(k));
}

void LayeredMaterial::RemoveWeights()
{
    weightEvaluators.clear();
    weights.clear();
}

bool LayeredMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    for (const char* command : kWeightCommands) {
        if (name.EqualsExact(command)) {
            value = Variant::FromDataPointer(nullptr, false);
            return true;
        }
    }
    return false;
}

bool LayeredMaterial::SetParameter(const String& name, const Variant&, ObjectStack* stack)
{
    for (const char* command : kWeightCommands) {
        if (name.EqualsExact(command)) return Message(name, stack);
    }
    return false;
}

uint32_t LayeredMaterial::MapGroup(uint32_t group) const
{
    return group + (weights.empty() ? 1u : 0u) + (layers.empty() ? 1u : 0u);
}

uint32_t LayeredMaterial::GetUiGroupCount() const
{
    if (!weights.empty()) return 2;
    return layers.empty() ? 0 : 1;
}

String LayeredMaterial::GetUiGroupName(uint32_t group) const
{
    switch (MapGroup(group)) {
    case 0: return String("Weighting");
    case 1: return String("Commands");
    default: return String();
    }
}

uint32_t LayeredMaterial::GetUiGroupSize(uint32_t group) const
{
    switch (MapGroup(group)) {
    case 0: return uint32_t(weights.size());
    case 1: return 3;
    default: return 0;
    }
}

Object::UiItemFlags LayeredMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    switch (MapGroup(group)) {
    case 0: return entry < weights.size() ? UiItemFlags{2, 0} : UiItemFlags{};
    case 1: return entry < 3 ? UiItemFlags{1, 0} : UiItemFlags{};
    default: return UiItemFlags{};
    }
}

String LayeredMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    switch (MapGroup(group)) {
    case 0: return entry < weights.size() ? GetChildName(uint32_t(layers.size()) + entry) : String();
    case 1: return entry < 3 ? String(kWeightCommands[entry]) : String();
    default: return String();
    }
}

const BSDF* LayeredMaterial::GetBsdfSlotConst() const { return this; }
BSDF* LayeredMaterial::GetBsdfSlot() { return this; }
uint32_t LayeredMaterial::GetSubMaterialCount() const { return uint32_t(layerBsdfs.size()); }
ObjectRef* LayeredMaterial::GetSubMaterialSlot(uint32_t index)
{
    return index < layers.size() ? &layers[index] : nullptr;
}
uint32_t LayeredMaterial::GetTextureLinkCount() const { return uint32_t(weights.size()); }
ObjectRef* LayeredMaterial::GetTextureLink(uint32_t index)
{
    return index < weights.size() ? &weights[index] : nullptr;
}

void LayeredMaterial::RebuildRenderObjects()
{
    layerBsdfs.clear();
    weightEvaluators.clear();
    for (ObjectRef& layer : layers) {
        EnsureMaterial(layer);
        layerBsdfs.push_back(BsdfOf(layer));
    }
    for (ObjectRef& weight : weights) {
        EnsureTexture(weight);
        weightEvaluators.push_back(EvaluatorOf(weight));
    }
    for (ObjectRef& layer : layers) {
        if (layer && layer->GetKind() == KindMaterial && typeid(*layer) != typeid(MaterialObject)) {
            static_cast<MaterialObject&>(*layer).RebuildRenderObjects();
        }
    }
    for (ObjectRef& weight : weights) {
        if (weight && weight->GetKind() == KindTexture && typeid(*weight) != typeid(TextureObject)) {
            static_cast<TextureObject&>(*weight).Notify();
        }
    }
    // Rebuilding may have replaced evaluators and BSDFs of the children.
    for (size_t i = 0; i < layers.size(); ++i) layerBsdfs[i] = BsdfOf(layers[i]);
    for (size_t i = 0; i < weights.size(); ++i) weightEvaluators[i] = EvaluatorOf(weights[i]);
}

}  // namespace mireo
