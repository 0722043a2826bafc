#include "shading/CoatLinks.h"

#include <utility>

#include "core/object/TextureObject.h"

namespace mireo {

String CoatLinks::ChildName(const char* link)
{
    return String(link);
}

Ref<TextureEvaluator>& CoatLinks::Field(BasicCoatBSDF& coat, uint32_t index)
{
    switch (index) {
    case 0: return coat.reflectance0Map;
    case 1: return coat.reflectance90Map;
    case 2: return coat.roughnessMap;
    case 3: return coat.anisotropyMap;
    case 4: return coat.rotationMap;
    case 5: return coat.bumpMap;
    case 6: return coat.thicknessMap;
    default: return coat.absorptionMap;
    }
}

void CoatLinks::Store(const ObjectRef& link, Ref<TextureEvaluator>& field)
{
    if (!link || link->GetKind() != KindTexture) {
        field.Release();
        return;
    }
    TextureEvaluator* evaluator = static_cast<TextureObject&>(*link).GetEvaluator();
    if (evaluator == nullptr) {
        field.Release();
        return;
    }
    // A free-standing copy outlives the texture object that embeds the
    // original, should the link be changed while the coat holds it.
    Ref<TextureEvaluator> copy;
    copy.InitNew(static_cast<TextureEvaluator*>(evaluator->Duplicate()));
    if (copy) {
        field = std::move(copy);
    } else {
        field.Assign(evaluator);
    }
}

}  // namespace mireo
