#include "core/foundation/Array.h"

namespace mireo {

template class Array<String>;
template class Array<int32_t>;
template class Array<uint32_t>;
template class Array<void*>;

}  // namespace mireo
