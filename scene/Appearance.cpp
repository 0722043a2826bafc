#include "core/object/Appearance.h"

#include <new>
#include <utility>

#include "core/object/AcceptanceModifier.h"
#include "core/object/Emittance.h"
#include "core/object/IntersectionModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/ShapeModifier.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureObject.h"

namespace mireo {

namespace {

constexpr ObjectKind kChildKinds[Appearance::kChildCount] = {
    KindMaterial,          KindEmittance,     KindMedium, KindAcceptanceModifier, KindIntersectionModifier,
    KindShapeModifier,     KindTexture};

const Object& NullChild(uint32_t index)
{
    switch (index) {
    case 0: return SharedNullMaterial();
    case 1: return SharedNullEmittance();
    case 2: return SharedNullMedium();
    case 3: return SharedNullAcceptanceModifier();
    case 4: return SharedNullIntersectionModifier();
    case 5: return SharedNullShapeModifier();
    default: return SharedNullTexture();
    }
}

void Append(StringArray& to, const StringArray& from)
{
    to.InsertAt(to.Count(), from.Count(), from.Items());
}

}  // namespace

Appearance::Appearance() { SetDefaults(); }

Appearance::~Appearance()
{
    preview = RgbPixelBuffer();
    ReleaseRenderData(true);
    ReleaseChildren();
}

StringArray& Appearance::RoomNameList()
{
    static StringArray names;
    return names;
}

void Appearance::SetDefaults()
{
    dirt = ambientLevel = perceptualLevel = emitterAccuracy = 1.0f;
    minBlurredSubdivs = maxBlurredSubdivs = tracingDepth = kDefault;
    emitterMinRays = 8;
    emitterMaxRays = 100;
    twoSided = globalPhotons = causticPhotons = 1;
    shadowCatcher = passiveEmitter = ambientEmitter = activeDirt = repaintable = prepared = 0;
    selectedPart = 0;
    repaintId = 0;
    proxyIndex = 0;
    room = String();
    description = String();
    preview = RgbPixelBuffer();
}

void Appearance::ReleaseChildren()
{
    dirtMap.Release();
    shapeModifier.Release();
    intersectionModifier.Release();
    acceptanceModifier.Release();
    medium.Release();
    emittance.Release();
    material.Release();
}

void Appearance::Reset()
{
    ReleaseChildren();
    ReleaseRenderData(true);
    SetDefaults();
    RaiseRevision();
}

String Appearance::GetDescription() const { return description; }

bool Appearance::SetDescription(const String& text)
{
    description = text.IsEmpty() ? String() : String(text);
    return true;
}

const ObjectRef* Appearance::GetChildSlotConst(uint32_t index) const
{
    return const_cast<Appearance*>(this)->GetChildSlot(index);
}

ObjectRef* Appearance::GetChildSlot(uint32_t index)
{
    switch (index) {
    case 0: return &material;
    case 1: return &emittance;
    case 2: return &medium;
    case 3: return &acceptanceModifier;
    case 4: return &intersectionModifier;
    case 5: return &shapeModifier;
    case 6: return &dirtMap;
    default: return nullptr;
    }
}

String Appearance::GetChildName(uint32_t index) const
{
    if (index >= kChildCount) return String();
    const ObjectRef& slot = *GetChildSlotConst(index);
    const String name = slot ? slot->GetName() : NullChild(index).GetName();
    if (index < 6) return name;
    String path("./Dirt Map/");
    path.AppendString(name);
    return path;
}

ObjectKind Appearance::GetChildKind(uint32_t index) const
{
    return index < kChildCount ? kChildKinds[index] : Object::GetChildKind(index);
}

ObjectRef* Appearance::SetChildByName(const String&, const ObjectRef& newReference, ObjectKind)
{
    if (!newReference) return nullptr;
    ObjectRef* slot = nullptr;
    switch (newReference->GetKind()) {
    case KindMaterial: slot = &material; break;
    case KindTexture: slot = &dirtMap; break;
    case KindEmittance: slot = &emittance; break;
    case KindMedium: slot = &medium; break;
    case KindIntersectionModifier: slot = &intersectionModifier; break;
    case KindAcceptanceModifier: slot = &acceptanceModifier; break;
    case KindShapeModifier: slot = &shapeModifier; break;
    default: return nullptr;
    }
    slot->Assign(newReference.Get());
    RaiseRevision();
    return slot;
}

void Appearance::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) Appearance();
    out.ResetNew(copy);
    if (copy == nullptr) return;
    copy->SetName(GetLabelConst());
    copy->SetRevisionCounter(GetRevisionCounter());
    for (uint32_t i = 0; i < kChildCount; ++i) {
        const ObjectRef& source = *GetChildSlotConst(i);
        if (source) source->Clone(*copy->GetChildSlot(i));
    }
    copy->dirt = dirt;
    copy->ambientLevel = ambientLevel;
    copy->perceptualLevel = perceptualLevel;
    copy->emitterAccuracy = emitterAccuracy;
    copy->minBlurredSubdivs = minBlurredSubdivs;
    copy->maxBlurredSubdivs = maxBlurredSubdivs;
    copy->emitterMinRays = emitterMinRays;
    copy->emitterMaxRays = emitterMaxRays;
    copy->tracingDepth = tracingDepth;
    copy->twoSided = twoSided;
    copy->shadowCatcher = shadowCatcher;
    copy->passiveEmitter = passiveEmitter;
    copy->ambientEmitter = ambientEmitter;
    copy->globalPhotons = globalPhotons;
    copy->causticPhotons = causticPhotons;
    copy->activeDirt = activeDirt;
    copy->repaintable = repaintable;
    copy->repaintId = repaintId;
    // The clone has no render copies, so it is not prepared.
    copy->prepared = 0;
    copy->selectedPart = selectedPart;
    copy->proxyIndex = proxyIndex;
    copy->room = room.IsEmpty() ? String() : String(room);
    copy->description = description.IsEmpty() ? String() : String(description);
    copy->preview.CopyFrom(preview);
}

void Appearance::CopyParts(const Appearance& source, const AppearancePartSelection& selection)
{
    for (uint32_t i = 0; i < kChildCount; ++i) {
        ObjectRef& slot = *GetChildSlot(i);
        const ObjectRef& from = *source.GetChildSlotConst(i);
        ObjectRef copy;
        if (from && selection[i]) from->Duplicate(copy);
        slot = std::move(copy);
    }
    RaiseRevision();
}

void Appearance::CopySettings(const Appearance& source)
{
    twoSided = source.twoSided;
    shadowCatcher = source.shadowCatcher;
    ambientLevel = source.ambientLevel;
    perceptualLevel = source.perceptualLevel;
    emitterAccuracy = source.emitterAccuracy;
    emitterMinRays = source.emitterMinRays;
    emitterMaxRays = source.emitterMaxRays;
    tracingDepth = source.tracingDepth;
    passiveEmitter = source.passiveEmitter;
    ambientEmitter = source.ambientEmitter;
    globalPhotons = source.globalPhotons;
    causticPhotons = source.causticPhotons;
    minBlurredSubdivs = source.minBlurredSubdivs;
    maxBlurredSubdivs = source.maxBlurredSubdivs;
    repaintable = source.repaintable;
    repaintId = source.repaintId;
    activeDirt = source.activeDirt;
    dirt = source.dirt;
    room = source.room.IsEmpty() ? String() : String(source.room);
    RaiseRevision();
}

bool Appearance::SetSelectedPart(ObjectKind kind)
{
    uint8_t part;
    switch (kind) {
    case KindMaterial: part = 0; break;
    case KindEmittance: part = 1; break;
    case KindMedium: part = 2; break;
    case KindAcceptanceModifier: part = 3; break;
    case KindIntersectionModifier: part = 4; break;
    case KindShapeModifier: part = 5; break;
    default: return false;
    }
    selectedPart = part;
    RaiseRevision();
    return true;
}

const ObjectRef* Appearance::GetSelectedPartTexture(int32_t* usage) const
{
    const uint32_t part = selectedPart > 5 ? 0 : selectedPart;
    const ObjectRef& slot = *GetChildSlotConst(part);
    switch (part) {
    case 1: return OrDefault<Emittance>(slot).GetSelectedTextureLink(usage);
    case 2: return OrDefault<MediumObject>(slot).GetSelectedTextureLink(usage);
    case 3: return OrDefault<AcceptanceModifier>(slot).GetSelectedTextureLink(usage);
    case 4: return OrDefault<IntersectionModifier>(slot).GetSelectedTextureLink(usage);
    case 5: return OrDefault<ShapeModifier>(slot).GetSelectedTextureLink(usage);
    default: return OrDefault<MaterialObject>(slot).GetSelectedTextureLink(usage);
    }
}

StringArray Appearance::GetReferencedFiles() const
{
    StringArray files;
    if (material && material->GetKind() == KindMaterial) {
        Append(files, static_cast<const MaterialObject&>(*material).GetReferencedFiles());
    }
    if (emittance && emittance->GetKind() == KindEmittance) {
        Append(files, static_cast<const Emittance&>(*emittance).GetReferencedFiles());
    }
    if (medium && medium->GetKind() == KindMedium) {
        Append(files, static_cast<const MediumObject&>(*medium).GetReferencedFiles());
    }
    return files;
}

Appearance& Appearance::CopyAssign(const Appearance& source)
{
    if (this == &source) return *this;
    SetName(source.GetLabelConst());
    RaiseRevision();
    for (uint32_t i = 0; i < kChildCount; ++i) GetChildSlot(i)->Assign(source.GetChildSlotConst(i)->Get());
    dirt = source.dirt;
    ambientLevel = source.ambientLevel;
    perceptualLevel = source.perceptualLevel;
    emitterAccuracy = source.emitterAccuracy;
    minBlurredSubdivs = source.minBlurredSubdivs;
    maxBlurredSubdivs = source.maxBlurredSubdivs;
    emitterMinRays = source.emitterMinRays;
    emitterMaxRays = source.emitterMaxRays;
    tracingDepth = source.tracingDepth;
    twoSided = source.twoSided;
    shadowCatcher = source.shadowCatcher;
    passiveEmitter = source.passiveEmitter;
    ambientEmitter = source.ambientEmitter;
    globalPhotons = source.globalPhotons;
    causticPhotons = source.causticPhotons;
    activeDirt = source.activeDirt;
    repaintable = source.repaintable;
    repaintId = source.repaintId;
    room = source.room.IsEmpty() ? String() : String(source.room);
    description = source.description.IsEmpty() ? String() : String(source.description);
    preview.CopyFrom(source.preview);
    return *this;
}

Appearance& Appearance::Assign(const Appearance& source)
{
    if (this == &source) return *this;
    CopyAssign(source);
    renderMaterial.Assign(source.renderMaterial.Get());
    renderEmittance.Assign(source.renderEmittance.Get());
    renderMedium.Assign(source.renderMedium.Get());
    renderAcceptanceModifier.Assign(source.renderAcceptanceModifier.Get());
    renderIntersectionModifier.Assign(source.renderIntersectionModifier.Get());
    renderShapeModifier.Assign(source.renderShapeModifier.Get());
    prepared = source.prepared;
    selectedPart = source.selectedPart;
    proxyIndex = source.proxyIndex;
    return *this;
}

}  // namespace mireo
