#include "core/object/ControlBinding.h"

#include "core/object/Object.h"

namespace mireo {

ControlBinding::~ControlBinding() = default;

}  // namespace mireo
