#pragma once
// Hand-made shadow-ray scenes: an environment whose through queries answer
// a fixed list of hits, and models with a pass-through BSDF of a given
// colour.

#include <vector>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "scene/Environment.h"

namespace mireo {

// Lets through the components in its mask with a colour ramp scaled by
// tint (band i: tint x (i + 1) / 8) and density 0.5; records what it saw.
class TintBsdf : public BSDF {
public:
    TintBsdf(float tint, uint32_t components, uint16_t scratch = 0) : tint_(tint), components_(components)
    {
        hitRecordSize = scratch;
    }
    uint32_t Evaluate(const float wo[3], const ShadingPoint&, RayState&, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        for (int k = 0; k < 3; ++k) seenWo[k] = wo[k], seenWi[k] = wi[k];
        if ((mask & components_) == 0) return 0;
        for (int i = 0; i < Spectrum::kBands; ++i) out[i] = tint_ * float(i + 1) / 8.0f;
        return mask & components_;
    }
    float Pdf(const float*, const ShadingPoint&, RayState&, const float*, uint8_t) const override { return 0.5f; }
    void PrepareHit(const float wo[3], const ShadingPoint&, RayState& state) const override
    {
        ++prepared;
        preparedRecord = state.hitRecord;
        preparedZ = wo[2];
    }

    mutable float seenWo[3] = {0.0f, 0.0f, 0.0f};
    mutable float seenWi[3] = {0.0f, 0.0f, 0.0f};
    mutable int prepared = 0;
    mutable uint8_t* preparedRecord = nullptr;
    mutable float preparedZ = 0.0f;

private:
    float tint_;
    uint32_t components_;
};

class BsdfMaterial : public MaterialObject {
public:
    explicit BsdfMaterial(const BSDF& bsdf) : bsdf_(&bsdf) {}
    const BSDF* GetBsdfSlotConst() const override { return bsdf_; }

private:
    const BSDF* bsdf_;
};

inline ObjectRef AppearanceWithBsdf(const BSDF& bsdf)
{
    ObjectRef appearance;
    appearance.InitNew(new Appearance());
    static_cast<Appearance&>(*appearance).renderMaterial.InitNew(new BsdfMaterial(bsdf));
    return appearance;
}

// A gathered model with flags and an appearance.
struct SceneModel {
    GatheredModelEntry entry;

    SceneModel(uint32_t flags, const ObjectRef& appearance)
    {
        entry.model.InitNew(new Model());
        auto& model = static_cast<Model&>(*entry.model);
        model.SetFlags(flags);
        model.AppearanceSlot() = appearance;
    }
    Model& GetModel() const { return static_cast<Model&>(*entry.model); }
    // A hit at height z with the normals up (+z) unless told otherwise.
    IntersectionRecord Hit(double z, float normalZ = 1.0f, bool facing = false) const
    {
        IntersectionRecord hit;
        hit.entry = &entry;
        hit.position[2] = z;
        hit.geometricNormal[2] = hit.shadingNormal[2] = normalZ;
        hit.frontSide = facing ? 1 : 0;
        return hit;
    }
};

// Answers every through query with its hits, blocked or not.
class ListedEnvironment : public Environment {
public:
    bool IntersectBetweenThrough(const IntersectionRecord&, const IntersectionRecord&, IntersectionArray& hits,
                                 float, uint32_t, float offset) const override
    {
        return Answer(hits, offset);
    }
    bool IntersectFromThrough(const IntersectionRecord&, const RaySegment& ray, IntersectionArray& hits, float,
                              uint32_t, float offset) const override
    {
        lastRay = ray;
        return Answer(hits, offset);
    }

    std::vector<IntersectionRecord> listed;
    bool blocked = false;
    mutable float lastOffset = -1.0f;
    mutable RaySegment lastRay;

private:
    bool Answer(IntersectionArray& hits, float offset) const
    {
        lastOffset = offset;
        for (const IntersectionRecord& hit : listed) hits.Append(hit);
        return blocked;
    }
};

}  // namespace mireo
