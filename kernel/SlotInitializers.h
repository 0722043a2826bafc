#pragma once
// Fillers of empty reference slots: an empty slot receives a new bare object
// of the slot's kind (count word 6); a filled slot is left untouched.
// EnsureSceneInSlot is declared with the scene.

#include "core/object/ObjectRef.h"
#include "engines/DirectLightEstimator.h"
#include "engines/IrradianceEstimator.h"
#include "scene/Light.h"

namespace mireo {

template <class T>
inline void EnsureObjectInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new T());
    }
}

// A default scene light.
inline void EnsureLight(ObjectRef& slot)
{
    EnsureObjectInSlot<Light>(slot);
}
// A bare direct-light estimator, enabled.
inline void EnsureObjectA(ObjectRef& slot)
{
    EnsureObjectInSlot<DirectLightEstimator>(slot);
}
// A bare irradiance estimator, enabled.
inline void EnsureObjectB(ObjectRef& slot)
{
    EnsureObjectInSlot<IrradianceEstimator>(slot);
}

}  // namespace mireo
