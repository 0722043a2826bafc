#include "accel/GatheredModels.h"

#include <algorithm>

#include "core/object/Appearance.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Surface.h"
#include "scene/Environment.h"

namespace mireo {

namespace {

const Model* ModelAt(const Environment& environment, uint32_t index)
{
    if (index >= environment.gatheredModels.Count()) {
        return nullptr;
    }
    return &OrDefault<Model>(environment.gatheredModels[index].model);
}

const ShapeModifier* ShapeModifierOf(const Model& model)
{
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    const Object* modifier = appearance.renderShapeModifier.Get();
    return modifier != nullptr && modifier->GetKind() == KindShapeModifier
               ? static_cast<const ShapeModifier*>(modifier)
               : nullptr;
}

}  // namespace

uint32_t GatheredModels::GetDisplacementVertexFactor(const Environment& environment, uint32_t index)
{
    const Model* model = ModelAt(environment, index);
    const ShapeModifier* modifier = model != nullptr ? ShapeModifierOf(*model) : nullptr;
    if (modifier == nullptr || !Environment::displacementEnabled) {
        return 0;
    }
    const uint64_t n = modifier->GetSubdivisionSegments();
    const uint64_t factor = (n + 1) * (n + 2) / 2;
    return factor > UINT32_MAX ? UINT32_MAX : uint32_t(factor);
}

bool GatheredModels::GetInstanceMultiplier(const Environment& environment, uint32_t index, uint32_t& multiplier)
{
    const Model* model = ModelAt(environment, index);
    if (model == nullptr) {
        multiplier = 1;
        return false;
    }
    const Model* source = index < environment.sourceModels.Count() ? environment.sourceModels[index] : nullptr;
    uint64_t product = std::max<uint32_t>(1, source != nullptr ? source->GetInstanceCount() : 0);
    Surface& surface = const_cast<Surface&>(OrDefault<Surface>(model->SurfaceSlot()));
    if (surface.GetInstanceTarget() != nullptr) {
        product *= std::max<uint32_t>(1, surface.GetCounter());
    }
    multiplier = product > UINT32_MAX ? UINT32_MAX : uint32_t(product);
    return multiplier > 1;
}

bool GatheredModels::IsDisplaced(const Environment& environment, uint32_t index)
{
    const Model* model = ModelAt(environment, index);
    const ShapeModifier* modifier = model != nullptr ? ShapeModifierOf(*model) : nullptr;
    if (modifier == nullptr || !Environment::displacementEnabled) {
        return false;
    }
    return modifier->GetDisplacementTexture() != nullptr || modifier->UsesMeshSmoothing();
}

}  // namespace mireo
