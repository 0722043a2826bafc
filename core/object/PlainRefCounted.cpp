#include "core/object/PlainRefCounted.h"

namespace mireo {

PlainRefCounted::~PlainRefCounted() = default;

PlainRefCounted* PlainRefCounted::Duplicate() const
{
    return nullptr;
}

}  // namespace mireo
