#include "core/object/AcceptanceModifier.h"

#include "core/object/IntersectionRecord.h"
#include "core/object/KindBase.h"
#include "core/object/ShadingPoint.h"

namespace mireo {

AcceptanceModifier::~AcceptanceModifier() = default;

ObjectKind AcceptanceModifier::GetKind() const
{
    return KindAcceptanceModifier;
}

void AcceptanceModifier::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

bool AcceptanceModifier::AcceptsAllHits() const
{
    return true;
}

bool AcceptanceModifier::AcceptHit(const ShadingPoint&) const
{
    return true;
}

float AcceptanceModifier::GetOpacity(const ShadingPoint&) const
{
    return 1.0f;
}

bool AcceptanceModifier::PrepareMaterial(ObjectRef*)
{
    return true;
}

bool AcceptanceModifier::PrepareBSDF(BSDF&)
{
    return true;
}

uint32_t AcceptanceModifier::GetSubModifierCount() const
{
    return 0;
}

ObjectRef* AcceptanceModifier::GetSubModifierSlot(uint32_t)
{
    return nullptr;
}

uint32_t AcceptanceModifier::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* AcceptanceModifier::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<AcceptanceModifier*>(this)->GetTextureLink(index);
}

ObjectRef* AcceptanceModifier::GetTextureLink(uint32_t)
{
    return nullptr;
}

uint32_t AcceptanceModifier::MapIndex(uint32_t index) const
{
    return index;
}

const ObjectRef* AcceptanceModifier::GetSelectedTextureLink(int32_t* usage) const
{
    return FirstTextureLinkOrEmpty(*this, kTextureUsage, usage);
}

bool AcceptanceModifier::Query13() const
{
    return false;
}

bool AcceptanceModifier::AcceptHit(const IntersectionRecord& hit) const
{
    if (AcceptsAllHits()) {
        return true;
    }
    ShadingPoint point;
    FillShadingPoint(point, hit);
    return AcceptHit(point);
}

float AcceptanceModifier::GetOpacity(const IntersectionRecord& hit) const
{
    ShadingPoint point;
    FillShadingPoint(point, hit);
    return GetOpacity(point);
}

void FillShadingPoint(ShadingPoint& point, const IntersectionRecord& hit)
{
    point.parameters = hit.parameters;
    for (int k = 0; k < 3; ++k) {
        point.position[k] = hit.position[k];
        point.normal[k] = hit.shadingNormal[k];
        point.tangent[k] = hit.tangent[k];
        point.bitangent[k] = hit.bitangent[k];
    }
    point.upAxis = hit.swappedYZ;
    point.projections = hit.projections;
    point.shape = hit.shape;
    point.objectFrame = hit.worldFrame;
}

}  // namespace mireo
