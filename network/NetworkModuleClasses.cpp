#include "network/NetworkModuleClasses.h"

#include "core/object/ObjectKind.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "network/DistributedRayTracer.h"

namespace mireo {

namespace {

const BuiltinModuleClass kNetworkModuleClasses[] = {
    {[](void*) -> Object* { return DistributedRayTracer::Create(); }, &DistributedRayTracer::GetModuleName,
     &DistributedRayTracer::GetModuleRevision, [] { return uint32_t(KindRayTracer); },
     [](Kernel* kernel) -> int32_t { return DistributedRayTracer::SetKernel(kernel) ? 1 : 0; }, true},
};

}  // namespace

void InstallNetworkModuleClasses()
{
    BuiltinModuleTable::InstallUpperRows(kNetworkModuleClasses,
                                         sizeof kNetworkModuleClasses / sizeof kNetworkModuleClasses[0]);
}

}  // namespace mireo
