#include "shading/MatteMaterial.h"

#include <new>

#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/LinkerCommands.h"
#include "shading/MaterialLinkOperations.h"

namespace mireo {

namespace {

constexpr const char* kParameterNames[] = {"Roughness", "Bump Strength", "Normal Mapping"};

// One entry of the property-editor layout: a parameter name, or a link
// (index >= 0) shown by its child name.
struct UiEntry {
    const char* name;
    int32_t link;
    uint32_t flags;
};

constexpr UiEntry kScattering[] = {{nullptr, 0, 2}, {nullptr, 1, 2}};
constexpr UiEntry kStructure[] = {{"Roughness", -1, 3},     {"Roughness", -1, 33}, {nullptr, 2, 2},
                                  {"Bump", -1, 3},          {"Bump Strength", -1, 33}, {nullptr, 3, 2},
                                  {"Normal Mapping", -1, 1}};

struct UiGroup {
    const char* name;
    const UiEntry* entries;
    uint32_t size;
};

constexpr UiGroup kGroups[] = {{"Scattering", kScattering, 2}, {"Structure", kStructure, 7}};
constexpr uint32_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

const UiEntry* EntryAt(uint32_t group, uint32_t entry)
{
    if (group >= kGroupCount || entry >= kGroups[group].size) return nullptr;
    return &kGroups[group].entries[entry];
}

}  // namespace

MatteMaterial::MatteMaterial(const ObjectRef& reflectance, const ObjectRef& transmittance, float roughness)
{
    links[0] = reflectance;
    links[1] = transmittance;
    BindEvaluator(0);
    BindEvaluator(1);
    this->roughness = roughness;
}

MatteMaterial::~MatteMaterial() { ReleaseEvaluators(); }

MatteMaterial* MatteMaterial::Create() { return new (std::nothrow) MatteMaterial(); }

String MatteMaterial::GetClassName() const { return String(kClassName); }

String MatteMaterial::GetRevision() const { return String(kRevision); }

Ref<TextureEvaluator>* MatteMaterial::EvaluatorField(uint32_t index)
{
    switch (index) {
    case 0: return &reflectanceEvaluator;
    case 1: return &transmittanceEvaluator;
    case 2: return &roughnessEvaluator;
    case 3: return &bumpMap;
    default: return nullptr;
    }
}

void MatteMaterial::BindEvaluator(uint32_t index)
{
    Ref<TextureEvaluator>& field = *EvaluatorField(index);
    Object* texture = links[index].Get();
    if (texture == nullptr || texture->GetKind() != KindTexture) {
        field.Release();
        return;
    }
    field.Assign(static_cast<TextureObject*>(texture)->GetEvaluator());
}

int32_t MatteMaterial::MatchLink(const String& text)
{
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (text.StartsWith(kLinkPaths[i])) return int32_t(i);
    }
    return -1;
}

void MatteMaterial::Simplify()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (!links[i] || links[i]->IsEmpty()) {
            EvaluatorField(i)->Release();
            links[i].Release();
        }
    }
}

void MatteMaterial::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) MatteMaterial(*this);
    if (copy == nullptr) {
        out.Release();
        return;
    }
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (!links[i]) continue;
        copy->EvaluatorField(i)->Release();
        ObjectRef texture;
        links[i]->Clone(texture);
        if (!texture) texture.InitNew(new (std::nothrow) TextureObject());
        copy->links[i] = texture;
        copy->BindEvaluator(i);
    }
    out.ResetNew(copy);
}

uint32_t MatteMaterial::GetChildCount() const { return kLinkCount; }

const ObjectRef* MatteMaterial::GetChildSlotConst(uint32_t index) const
{
    return index < kLinkCount ? &links[index] : nullptr;
}

Object* MatteMaterial::GetChild(uint32_t index) { return index < kLinkCount ? links[index].Get() : nullptr; }

String MatteMaterial::GetChildName(uint32_t index) const
{
    if (index >= kLinkCount) return String();
    const Object& texture = links[index] ? *links[index] : static_cast<const Object&>(SharedNullTexture());
    return String::ConcatTextFirst(kLinkPaths[index], texture.GetName());
}

ObjectKind MatteMaterial::GetChildKind(uint32_t index) const
{
    return index < kLinkCount ? KindTexture : MaterialObject::GetChildKind(index);
}

ObjectRef* MatteMaterial::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    const int32_t index = MatchLink(name);
    if (index < 0) return nullptr;
    if (newReference && newReference->GetKind() != KindTexture) return nullptr;
    // The field may hold the evaluator embedded in the texture the link lets go.
    EvaluatorField(uint32_t(index))->Release();
    links[index] = newReference;
    BindEvaluator(uint32_t(index));
    return &links[index];
}

StringArray MatteMaterial::GetMessageNames(ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    return material_links::LinkerCommandNames(links, kLinkPaths, kLinkCount, stack);
}

bool MatteMaterial::Message(const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    const int32_t index = MatchLink(text);
    if (index < 0) return false;
    return RunLinkerCommand(links[index], PathRest(text), stack, EvaluatorField(uint32_t(index)));
}

StringArray MatteMaterial::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kParameterNames) names.Append(String(name));
    return names;
}

bool MatteMaterial::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Roughness") {
        value = Variant::FromReal(roughness);
        return true;
    }
    if (name == "Bump Strength") {
        value = Variant::FromReal(bumpStrength);
        return true;
    }
    if (name == "Normal Mapping") {
        value = Variant::FromBoolean(normalMapping != 0);
        return true;
    }
    // The address of the bound evaluator field of the two colour links.
    if (name.EndsWith("@Base")) {
        const int32_t index = MatchLink(name);
        if (index == 0 || index == 1) {
            value = Variant::FromDataPointer(EvaluatorField(uint32_t(index)), true);
            return true;
        }
    }
    return false;
}

bool MatteMaterial::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (name == "Roughness" || name == "Bump Strength") {
        float real = 0.0f;  // a value that does not convert stores 0
        value.GetReal(real);
        (name == "Roughness" ? roughness : bumpStrength) = real;
    } else if (name == "Normal Mapping") {
        bool flag = false;
        value.GetBoolean(flag);
        normalMapping = flag ? 1 : 0;
    } else {
        return false;
    }
    RaiseRevision();
    return true;
}

uint32_t MatteMaterial::GetUiGroupCount() const { return kGroupCount; }

String MatteMaterial::GetUiGroupName(uint32_t group) const
{
    return group < kGroupCount ? String(kGroups[group].name) : String();
}

uint32_t MatteMaterial::GetUiGroupSize(uint32_t group) const
{
    return group < kGroupCount ? kGroups[group].size : 0;
}

Object::UiItemFlags MatteMaterial::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const UiEntry* item = EntryAt(group, entry);
    return item != nullptr ? UiItemFlags{item->flags, 0} : UiItemFlags{};
}

String MatteMaterial::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const UiEntry* item = EntryAt(group, entry);
    if (item == nullptr) return String();
    return item->link >= 0 ? GetChildName(uint32_t(item->link)) : String(item->name);
}

const BSDF* MatteMaterial::GetBsdfSlotConst() const { return static_cast<const MatteBSDF*>(this); }

BSDF* MatteMaterial::GetBsdfSlot() { return static_cast<MatteBSDF*>(this); }

uint32_t MatteMaterial::GetTextureLinkCount() const { return kLinkCount; }

ObjectRef* MatteMaterial::GetTextureLink(uint32_t index) { return index < kLinkCount ? &links[index] : nullptr; }

void MatteMaterial::RebuildRenderObjects()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (!links[i]) links[i].InitNew(new (std::nothrow) TextureObject());
        BindEvaluator(i);
        if (links[i] && links[i]->GetKind() == KindTexture) static_cast<TextureObject&>(*links[i]).Notify();
    }
}

}  // namespace mireo
