#include "core/object/RefCounted.h"

namespace mireo {

RefCounted::~RefCounted() = default;

RefCounted* RefCounted::Duplicate() const
{
    return nullptr;
}

}  // namespace mireo
