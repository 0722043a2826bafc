#pragma once
// The clay-render material override of a scene: while active, every
// appearance prepared for a render gets a grey diffuse clay material (or,
// in repaint mode, its own material with a grey diffuse) as its render-time
// material. Only render-time copies change; the scene's materials do not.

#include <cstdint>

#include "core/object/ObjectRef.h"

namespace mireo {

class ClayOverride {
public:
    // BSDF flags of glossy transmission and pass-through.
    static constexpr uint32_t kDefaultTransmissionMask = 0xD0u;
    // The grey of repaint mode.
    static constexpr float kRepaintGrey = 0.72974f;

    // Makers of the shading layer, installed by it: a default Basic
    // Material and a constant colour texture. Without them the override has
    // no clay material and no repaint texture.
    static inline void (*makeBasicMaterial)(ObjectRef& out) = nullptr;
    static inline void (*makeConstantTexture)(ObjectRef& out, const float rgb[3]) = nullptr;

    // Switches the override on; keeps the clay material while the
    // reflectance is unchanged.
    void Set(float newReflectance, float newThreshold, bool newRepaintOnly);
    // Switches it off and restores the defaults.
    void Reset();
    // Replaces the appearance's render-time material; true when it did. An
    // empty slot first receives a default appearance.
    bool Apply(ObjectRef& appearance);
    // Puts the repaint texture into the material's "./Diffuse/" and its
    // sub-materials', recursively; true when any was set.
    bool RepaintDiffuse(Object& material);

    uint8_t active = 0;
    uint8_t repaintOnly = 0;
    ObjectRef material;
    ObjectRef repaintTexture;
    float threshold = 0.0f;
    float reflectance = 0.5f;
    uint32_t transmissionMask = kDefaultTransmissionMask;
    int32_t appliedCount = 0;
};

}  // namespace mireo
