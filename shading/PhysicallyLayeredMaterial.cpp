#include "shading/PhysicallyLayeredMaterial.h"

#include <new>

namespace mireo {

PhysicallyLayeredMaterial::~PhysicallyLayeredMaterial() { ClearLayerRecords(); }

PhysicallyLayeredMaterial* PhysicallyLayeredMaterial::Create() { return new (std::nothrow) PhysicallyLayeredMaterial(); }

LayerStackMaterial* PhysicallyLayeredMaterial::NewCopy() const
{
    return new (std::nothrow) PhysicallyLayeredMaterial(*this);
}

}  // namespace mireo
