#pragma once
// How an accelerator's inner shape is displaced, filled by the environment's
// scene preparation from the displacement modifier of the wrapped model, and
// the bounds of one displaced face.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class Shape;

class DisplacementSettings {
public:
    // Heights per face: the lowest and highest displacement, followed when
    // gridStored is set by (n + 1)(n + 2) / 2 grid heights, row j = n first.
    // A grid height is already divided by the length of the interpolated
    // normal at its point.
    static uint32_t GridPointCount(uint32_t n) { return (n + 1) * (n + 2) / 2; }
    // Position of grid point (i, j) within its face's block.
    static uint32_t GridPosition(uint32_t i, uint32_t j, uint32_t n) { return i + (n - j) * (n - j + 1) / 2 + 2; }
    // Frames that scale or shear: mode above 1 and the squared residuals of
    // unit length and perpendicularity summing above 1e-8.
    static bool IsFrameNotRigid(const Frame& frame);

    // Displaced when there is a texture or a smoothing offset.
    bool IsDisplaced() const { return texture || smoothing != 0; }

    // The box of displaced face f of the geometry (its points and vertex
    // normals asked of it); false with both corners (0, 0, 0) for a face
    // that cannot be bounded.
    bool ComputeFaceBounds(const Shape& geometry, uint32_t face, float minimum[3], float maximum[3]) const;

    Ref<TextureEvaluator> texture;
    const Frame* frame = nullptr;  // placement of the displaced model
    void* context = nullptr;       // passed to the texture evaluation
    float height = 0.0f;
    float offset = 0.0f;
    uint32_t subdivision = 1;
    Array<float> heights;
    uint8_t gridStored = 0;
    uint8_t heightsCached = 0;
    uint8_t flatNormals = 0;
    uint8_t frameNotRigid = 0;
    uint8_t smoothing = 0;
    // "Normal Smoothing" of the modifier; the ray tests do not read it.
    uint8_t normalSmoothing = 1;

private:
    bool GridBounds(const float p[3][3], const float q[3][3], uint32_t face, float minimum[3], float maximum[3]) const;
    bool PrismBounds(const float p[3][3], const float q[3][3], float minimum[3], float maximum[3]) const;
    // Smallest and largest axis length of the frame.
    void AxisScales(float& smallest, float& largest) const;
};

}  // namespace mireo
