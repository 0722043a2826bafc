#include "shading/BitmapSource.h"

#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"

namespace mireo {

BitmapSource* BitmapSource::OnStack(ObjectStack* stack)
{
    if (stack == nullptr) {
        return nullptr;
    }
    Variant answer;
    if (!stack->GetParameterAt(String("Kernel"), answer, nullptr) ||
        answer.GetTypeCode() != uint32_t(VariantKind::DataPointer)) {
        return nullptr;
    }
    auto* object = static_cast<Object*>(answer.GetDataPointer());
    return object != nullptr ? dynamic_cast<BitmapSource*>(object) : nullptr;
}

}  // namespace mireo
