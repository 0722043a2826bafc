#include "core/object/TextureObject.h"

namespace mireo {

TextureObject::~TextureObject() = default;

ObjectKind TextureObject::GetKind() const
{
    return KindTexture;
}

String TextureObject::GetClassName() const
{
    return String("Null Texture");
}

bool TextureObject::IsEmpty() const
{
    return GetEvaluatorConst() == nullptr;
}

bool TextureObject::Query1() const
{
    return false;
}

bool TextureObject::Query2() const
{
    return false;
}

const TextureEvaluator* TextureObject::GetEvaluatorConst() const
{
    return const_cast<TextureObject*>(this)->GetEvaluator();
}

TextureEvaluator* TextureObject::GetEvaluator()
{
    return nullptr;
}

bool TextureObject::SetFromEvaluator(const TextureEvaluator&)
{
    return false;
}

void TextureObject::Notify() {}

void TextureObject::CreateState(ObjectRef& out) const
{
    out = nullptr;
}

TextureEvaluator* TextureObject::CreateEvaluator() const
{
    return nullptr;
}

void TextureObject::SetColorRetrieval(ColorConversion conversion, float gammaExponent, float secondReal,
                                      bool firstSwitch, bool secondSwitch, float thirdReal)
{
    colorRetrieval_ = {conversion, gammaExponent, secondReal, uint8_t(firstSwitch), uint8_t(secondSwitch),
                       thirdReal};
}

}  // namespace mireo
