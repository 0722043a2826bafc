#pragma once
// Base of the irradiance estimators (kind 4); an object of the base alone
// is the null estimator, enabled and estimating nothing.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class IrradianceEstimator : public Object {
public:
    IrradianceEstimator() = default;

    ObjectKind GetKind() const override { return KindIrradianceEstimator; }
    bool IsEnabled() const override { return enabled != 0; }

    uint8_t enabled = 1;
};

// Stands in for an empty irradiance-estimator reference.
inline IrradianceEstimator& SharedNullIrradianceEstimator()
{
    return SharedDefaultSlot<IrradianceEstimator, DefaultRank::SharedNullIrradianceEstimator>::Get();
}
template <>
struct SharedDefaultOf<IrradianceEstimator> {
    static IrradianceEstimator& Get() { return SharedNullIrradianceEstimator(); }
};

}  // namespace mireo
