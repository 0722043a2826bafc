#include "shading/BSDF.h"

#include "shading/BsdfQuery.h"
#include "shading/TextureEvaluator.h"

namespace mireo {

int32_t BSDF::SampleComponent(const float wo[3], const ShadingPoint& point, BsdfQuery* query, float wi[3],
                              Spectrum& weight) const
{
    if (query != nullptr) {
        query->componentIndex = -1;
        query->componentCount = 1;
    }
    return Sample(wo, point, query, wi, weight);
}

void BSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t role) const
{
    (void)role;
    out.Release();
}

}  // namespace mireo
