#pragma once
// The BSDF of the Alpha Material: the base material's BSDF weighted by the
// alpha value, the remaining share passed straight through.

#include <cstdint>

#include "core/object/BSDF.h"

namespace mireo {

class AlphaBSDF : public BSDF {
public:
    static constexpr uint32_t kType = 26;

    AlphaBSDF() = default;

    uint32_t GetType() const override { return kType; }
};

}  // namespace mireo
