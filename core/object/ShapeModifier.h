#pragma once
// Base of shape modifiers (kind 25). An object of the base alone is the null
// shape modifier: surface frames pass through from the shape unchanged.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class Shape;
class TextureEvaluator;
struct Frame;
struct SurfaceParameters;

class ShapeModifier : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 526;

    ShapeModifier() = default;
    ShapeModifier(const ShapeModifier& other) = default;
    ~ShapeModifier() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    void Duplicate(ObjectRef& out) const override;

    // The prepared subdivision count of a displacing modifier; 0 for none.
    virtual uint32_t GetSubdivisionCount() const { return 0; }
    // Queries whose meaning the modifier modules give; their base answers.
    virtual bool Query1() const;
    virtual bool Query2() const;
    // Texture links; the const form forwards to the other.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    // The first link, or the shared empty reference; never null.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    virtual bool Query7() const;
    virtual uint32_t MapIndex(uint32_t index) const;
    virtual bool Query9() const;
    virtual bool Query10() const;
    virtual bool Query11() const;
    virtual bool Query12() const;
    virtual bool Query13() const;
    virtual bool Query14() const;
    virtual bool Query15() const;
    // Whether the shading needs the mesh's tangent frames, so that the
    // scene prepares them before a render; the base answers false.
    virtual bool NeedsTangentFrames() const;
    // The surface frame at a parameter point as the modifier changes it; the
    // base hands the point straight to the shape's own frame operation.
    virtual Frame& ModifyFrame(Frame& out, const Shape& shape, uint32_t unused, const SurfaceParameters& at,
                               const Frame& base, const float* point) const;
    virtual bool Query18() const;

    // What the accelerators read of a displacing modifier; the base answers
    // as a modifier that displaces nothing.
    // The evaluator of the displacement texture; null without one.
    virtual TextureEvaluator* GetDisplacementTexture() const { return nullptr; }
    // The displacement scale and offset; false when the modifier has none.
    virtual bool GetHeightOffset(float& height, float& offset) const
    {
        height = 0.0f;
        offset = 0.0f;
        return false;
    }
    // Grid segments per face edge.
    virtual uint32_t GetSubdivisionSegments() const { return 1; }
    virtual bool UsesTightBounds() const { return true; }
    virtual bool UsesMeshSmoothing() const { return false; }
    virtual bool UsesNormalSmoothing() const { return true; }
};

}  // namespace mireo
