#pragma once
// The sun generator: finds (or creates) the scene's sun light, works out the
// sun's direction for a date, time and place, stores it in the sky and
// places the light far outside the scene, looking at it, with the colour
// and power of sunlight after the atmosphere.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class KernelServices;
class Light;
class Scene;

// The name every caller gives a sun light the generator creates.
inline String SunLightName = "sun";

// The first light of the list (depth first) with the Sun flag that is
// enabled or, with acceptDisabled, any; borrowed, or null.
Light* FindSunLight(const ObjectRefArray& lights, bool acceptDisabled);

// Answers 1 on success, 0 on failure. A null kernel logs nothing, creates
// no light and leaves the sun's colour alone.
int32_t GenerateSun(Scene& scene, KernelServices* kernel, float longitude, float latitude, int32_t timeZone, int32_t year,
                    int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, const char* name,
                    bool reposition, bool fromLocation, bool createIfMissing);

}  // namespace mireo
