#pragma once
// The per-ray record that the engines hand to every BSDF call: the sampler
// and the component selection. Each render thread owns its own.

#include <cstdint>

namespace mireo {

class Sampler;

struct BsdfQuery {
    Sampler* sampler = nullptr;
    // The component to sample; -1 for any.
    int32_t componentIndex = -1;
    int32_t componentCount = 1;
};

}  // namespace mireo
