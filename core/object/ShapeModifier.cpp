#include "core/object/ShapeModifier.h"

#include "core/object/KindBase.h"
#include "core/object/Shape.h"

namespace mireo {

ShapeModifier::~ShapeModifier() = default;

ObjectKind ShapeModifier::GetKind() const
{
    return KindShapeModifier;
}

String ShapeModifier::GetClassName() const
{
    return String("Null Shape Modifier");
}

void ShapeModifier::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

bool ShapeModifier::Query1() const
{
    return false;
}

bool ShapeModifier::Query2() const
{
    return false;
}

uint32_t ShapeModifier::GetTextureLinkCount() const
{
    return 0;
}

const ObjectRef* ShapeModifier::GetTextureLinkConst(uint32_t index) const
{
    return const_cast<ShapeModifier*>(this)->GetTextureLink(index);
}

ObjectRef* ShapeModifier::GetTextureLink(uint32_t)
{
    return nullptr;
}

const ObjectRef* ShapeModifier::GetSelectedTextureLink(int32_t* usage) const
{
    return FirstTextureLinkOrEmpty(*this, kTextureUsage, usage);
}

bool ShapeModifier::Query7() const
{
    return false;
}

uint32_t ShapeModifier::MapIndex(uint32_t index) const
{
    return index;
}

bool ShapeModifier::Query9() const
{
    return false;
}

bool ShapeModifier::Query10() const
{
    return false;
}

bool ShapeModifier::Query11() const
{
    return true;
}

bool ShapeModifier::Query12() const
{
    return false;
}

bool ShapeModifier::Query13() const
{
    return true;
}

bool ShapeModifier::Query14() const
{
    return false;
}

bool ShapeModifier::Query15() const
{
    return true;
}

bool ShapeModifier::NeedsTangentFrames() const
{
    return false;
}

Frame& ShapeModifier::ModifyFrame(Frame& out, const Shape& shape, uint32_t, const SurfaceParameters& at,
                                  const Frame& base, const float* point) const
{
    return shape.GetFrameIn(out, at, base, point);
}

bool ShapeModifier::Query18() const
{
    return true;
}

}  // namespace mireo
