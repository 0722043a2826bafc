#include "scene/MediumStack.h"

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/KindBase.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"

namespace mireo {

namespace {

const Model& ModelOfRecord(const IntersectionRecord& record)
{
    return record.entry != nullptr ? OrDefault<Model>(record.entry->model) : SharedDefaultModel();
}

uint32_t FlagsOfRecord(const IntersectionRecord& record)
{
    return record.entry != nullptr ? ModelOfRecord(record).GetFlags() : 0u;
}

uintptr_t WordOf(const ObjectRef& appearance)
{
    return reinterpret_cast<uintptr_t>(appearance.Get());
}

}  // namespace

const Appearance& AppearanceOfWord(uintptr_t word)
{
    const auto* appearance = reinterpret_cast<const Appearance*>(word & ~uintptr_t(1));
    return appearance != nullptr ? *appearance : SharedDefaultAppearance();
}

const MediumObject* MediumOfAppearance(const Appearance& appearance)
{
    const ObjectRef& medium = appearance.renderMedium ? appearance.renderMedium : appearance.medium;
    if (!medium || medium->GetKind() != KindMedium) {
        return nullptr;
    }
    return &static_cast<const MediumObject&>(*medium);
}

const BSDF& BsdfOfAppearance(const Appearance& appearance)
{
    const ObjectRef& material = appearance.renderMaterial ? appearance.renderMaterial : appearance.material;
    if (!material || material->GetKind() != KindMaterial) {
        return SharedDefaultBsdf();
    }
    const BSDF* bsdf = static_cast<const MaterialObject&>(*material).GetBsdfSlotConst();
    return bsdf != nullptr ? *bsdf : SharedDefaultBsdf();
}

MediumAndOwner MediumOnSide(const IntersectionRecord& record, const double point[3], bool useShadingNormal)
{
    if (record.media[0] != nullptr) {
        return {static_cast<const MediumObject*>(record.media[0]),
                static_cast<const GatheredModelEntry*>(record.media[1])};
    }
    const auto* owner = static_cast<const GatheredModelEntry*>(record.surroundingOwner);
    if (record.light == nullptr && record.entry != nullptr) {
        const Model& model = ModelOfRecord(record);
        if ((model.GetFlags() & Model::kClosedVolume) != 0) {
            const float* n = useShadingNormal ? record.shadingNormal : record.geometricNormal;
            double side = 0.0;
            for (int k = 0; k < 3; ++k) side += (point[k] - record.position[k]) * double(n[k]);
            const bool front = side > 0.0;
            if (front != ((record.surroundingAppearance & 1u) != 0)) {
                return {MediumOfAppearance(OrDefault<Appearance>(model.AppearanceSlot())), record.entry};
            }
        }
    }
    return {MediumOfAppearance(AppearanceOfWord(record.surroundingAppearance)), owner};
}

bool MediumStack::Push(uintptr_t appearance, const void* owner)
{
    // A full stack grows to depth + growth; with no growth set, by its depth.
    const int32_t extra = growth != 0 ? int32_t(growth) - 1 : -1;
    return Append(MediumEntry{appearance, owner}, extra);
}

int32_t MediumStack::FindEntered(uintptr_t appearance) const
{
    for (uint32_t i = Count(); i-- > 1;) {
        if (SameAppearance((*this)[i].appearance, appearance)) return int32_t(i);
    }
    return -1;
}

void MediumStack::CrossSurface(const IntersectionRecord& record)
{
    const Model& model = ModelOfRecord(record);
    const uintptr_t own = WordOf(model.AppearanceSlot());
    if ((model.GetFlags() & Model::kHasInterfaceAppearance) != 0) {
        // An interface replaces the top instead of nesting.
        if (Count() < 2) {
            Push(own, record.entry);
            return;
        }
        const MediumEntry top = Top();
        Pop();
        if (SameAppearance(top.appearance, own)) {
            Push(WordOf(model.InterfaceAppearanceSlot()), nullptr);
        } else {
            Push(own, record.entry);
        }
        return;
    }
    // Leaving removes the entry where it is: volumes that overlap rather
    // than nest are left in any order.
    const int32_t entered = FindEntered(own);
    if (entered < 0) {
        Push(own, record.entry);
        return;
    }
    RemoveAt(uint32_t(entered), 1);
}

void MediumStack::AssignHitMedia(const IntersectionRecord& start, IntersectionArray& hits)
{
    if (hits.Count() == 0) {
        return;
    }
    if ((FlagsOfRecord(start) & Model::kClosedVolume) != 0) {
        float side = 0.0f;
        for (int k = 0; k < 3; ++k) {
            side += float(hits[0].position[k] - start.position[k]) * start.geometricNormal[k];
        }
        if ((side > 0.0f) != (start.frontSide != 0)) {
            CrossSurface(start);
        }
    }
    for (IntersectionRecord& hit : hits) {
        AssignOuterMedium(hit);
        if ((FlagsOfRecord(hit) & Model::kClosedVolume) != 0) {
            CrossSurface(hit);
        }
    }
}

void MediumStack::AssignOuterMedium(IntersectionRecord& hit) const
{
    const Model& model = ModelOfRecord(hit);
    const int32_t entered = FindEntered(WordOf(model.AppearanceSlot()));
    const bool inside = entered >= 0;
    MediumEntry outer;
    if ((FlagsOfRecord(hit) & Model::kHasInterfaceAppearance) != 0) {
        outer = MediumEntry{WordOf(model.InterfaceAppearanceSlot()), nullptr};
    } else if (inside && uint32_t(entered) == Count() - 1) {
        outer = (*this)[Count() - 2];
    } else {
        // Outside, or leaving a volume another one overlaps: the top.
        outer = Top();
    }
    const bool side = inside != (hit.frontSide != 0);
    hit.surroundingAppearance = (outer.appearance & ~uintptr_t(1)) | (side ? 1u : 0u);
    hit.surroundingOwner = outer.owner;
}

void MediumStack::CopyInto(MediumStack& backup) const
{
    if (backup.Capacity() < Count()) {
        backup.Reserve(Count());
    }
    const uint32_t n = Count() < backup.Capacity() ? Count() : backup.Capacity();
    for (uint32_t i = 0; i < n; ++i) backup[i] = (*this)[i];
    backup.SetCount(n);
}

void MediumStack::Exchange(MediumStack& other)
{
    const uint32_t mine = Count();
    const uint32_t theirs = other.Count();
    SwapStorage(other);
    SetCount(theirs);
    other.SetCount(mine);
    const uint32_t kept = growth;
    growth = other.growth;
    other.growth = kept;
}

}  // namespace mireo
