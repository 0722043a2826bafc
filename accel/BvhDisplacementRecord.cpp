// The displacement record the BVH Environment hands to a new sub-level.

#include "accel/BvhEnvironment.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Appearance.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

DisplacementSettings* BvhEnvironment::MakeDisplacementRecord(uint32_t modelIndex, DisplacementSettings& record,
                                                             bool fullLattice) const
{
    if (modelIndex >= gatheredModels.Count() || !displacementEnabled) {
        return nullptr;
    }
    const GatheredModelEntry& entry = gatheredModels[modelIndex];
    const Model& model = OrDefault<Model>(entry.model);
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    if (!appearance.renderShapeModifier) {
        return nullptr;
    }
    const auto& modifier = static_cast<const ShapeModifier&>(*appearance.renderShapeModifier);
    float height = 0.0f, offset = 0.0f;
    modifier.GetHeightOffset(height, offset);
    record.texture.Assign(modifier.GetDisplacementTexture());
    record.frame = entry.frame;
    record.context = model.GetProjections();
    record.height = height;
    record.offset = offset;
    record.subdivision = modifier.GetSubdivisionSegments();
    record.heights.Destroy();
    record.gridStored = fullLattice ? 1 : 0;
    record.heightsCached = modifier.UsesTightBounds() ? 1 : 0;
    record.flatNormals = 0;
    record.frameNotRigid =
        entry.frame != nullptr && DisplacementSettings::IsFrameNotRigid(*entry.frame) ? 1 : 0;
    record.smoothing = modifier.UsesMeshSmoothing() ? 1 : 0;
    record.normalSmoothing = modifier.UsesNormalSmoothing() ? 1 : 0;
    return &record;
}

}  // namespace mireo
