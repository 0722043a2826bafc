#pragma once
// Base of the direct-light estimators (kind 5); an object of the base alone
// is the null estimator, enabled and estimating nothing; it takes no
// parameter.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class DirectLightEstimator : public Object {
public:
    DirectLightEstimator() = default;

    ObjectKind GetKind() const override { return KindDirectLightEstimator; }
    bool IsEnabled() const override { return enabled != 0; }

    uint8_t enabled = 1;
};

}  // namespace mireo
