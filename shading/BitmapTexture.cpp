#include "shading/BitmapTexture.h"

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/object/VariantKind.h"

namespace mireo {

BitmapTexture::~BitmapTexture() = default;

String BitmapTexture::GetClassName() const { return String(kClassName); }
const TextureEvaluator* BitmapTexture::GetEvaluatorConst() const { return &evaluator_; }
TextureEvaluator* BitmapTexture::GetEvaluator() { return &evaluator_; }

bool BitmapTexture::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Filename") {
        value = Variant::FromFile(fileName_);
        return true;
    }
    return TextureObject::GetParameter(name, value, stack);
}

bool BitmapTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    if (evaluator.GetEvaluatorType() != BitmapEvaluator::kEvaluatorType) return false;
    evaluator_ = static_cast<const BitmapEvaluator&>(evaluator);
    return true;
}

String BitmapTexture::GetFileName(TextureObject* texture, Object* kernel)
{
    if (texture == nullptr) {
        return String();
    }
    Variant value;
    ObjectStack stack(kernel);
    if (!texture->GetParameter(String("Filename"), value, &stack)) {
        return String();
    }
    const uint32_t kind = value.GetTypeCode();
    if (kind != uint32_t(VariantKind::File) && kind != uint32_t(VariantKind::String)) {
        return String();
    }
    return value.GetFileName();
}

}  // namespace mireo
