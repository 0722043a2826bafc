#include "shading/PhysicallyLayeredBSDF.h"

namespace mireo {

PhysicallyLayeredBSDF::~PhysicallyLayeredBSDF()
{
    overallWeight.Release();
    ClearLayerRecords();
}

void PhysicallyLayeredBSDF::ClearLayerRecords() { layers.Destroy(); }

void PhysicallyLayeredBSDF::SetCoatingCount(uint32_t count)
{
    const uint32_t n = layers.Count();
    firstActiveLayer = count < n ? count : n;
    if (firstActiveLayer + stackCount > n) stackCount = n - firstActiveLayer;
}

void PhysicallyLayeredBSDF::SetStackCount(uint32_t count)
{
    const uint32_t n = layers.Count();
    stackCount = count < n ? count : n;
    if (firstActiveLayer + stackCount > n) firstActiveLayer = n - stackCount;
}

}  // namespace mireo
