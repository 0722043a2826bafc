#include "scene/HitRecords.h"

#include "scene/Environment.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"

namespace mireo {

Frame& GatheredModelEntry::SurfaceFrameAt(Frame& out, const SurfaceParameters& at, const Frame& placement,
                                          const float* point) const
{
    const Model& model = OrDefault<Model>(this->model);
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    const Shape& shape = OrDefault<Surface>(model.SurfaceSlot()).GetShape();
    if (appearance.renderShapeModifier && Environment::displacementEnabled) {
        return static_cast<const ShapeModifier&>(*appearance.renderShapeModifier)
            .ModifyFrame(out, shape, 0, at, placement, point);
    }
    return shape.GetFrameIn(out, at, placement, point);
}

bool IntersectionRecord::SetSurfacePoint(const double point[3], const Frame& frame, const SurfaceParameters& at,
                                         uint32_t word, uint64_t tag)
{
    parameters = at;
    SetSurfacePoint(point, frame);
    sampleWord = word;
    sampleTag = tag;
    const Model& model = entry != nullptr ? OrDefault<Model>(entry->model) : SharedDefaultModel();
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    if (!appearance.renderAcceptanceModifier) {
        return true;
    }
    return static_cast<const AcceptanceModifier&>(*appearance.renderAcceptanceModifier).AcceptHit(*this);
}

uint32_t CollectMediumFlags(uint32_t, const GatheredModelArray& list)
{
    uint32_t flags = 0;
    for (const GatheredModelEntry& entry : list) {
        const Model& model = OrDefault<Model>(entry.model);
        const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
        if (appearance.renderMedium) {
            flags |= static_cast<const MediumObject&>(*appearance.renderMedium).GetInteractionFlags();
        }
    }
    return flags & 7u;
}

}  // namespace mireo
