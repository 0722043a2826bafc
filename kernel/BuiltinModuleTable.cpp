#include "kernel/BuiltinModuleTable.h"

#include "core/runtime/ModuleRegistry.h"

namespace mireo {

namespace {

const BuiltinModuleClass* installedRows = nullptr;
uint32_t installedCount = 0;

}  // namespace

void BuiltinModuleTable::Install(const BuiltinModuleClass* rows, uint32_t count)
{
    installedRows = rows;
    installedCount = rows != nullptr ? count : 0;
}

const BuiltinModuleClass* BuiltinModuleTable::Rows()
{
    return installedRows;
}

uint32_t BuiltinModuleTable::Count()
{
    return installedCount;
}

int32_t BuiltinModuleTable::Register(ModuleRegistry& registry, const BuiltinModuleClass& row)
{
    return registry.AddClass(row.MakeDescriptor());
}

uint32_t BuiltinModuleTable::RegisterAll(ModuleRegistry& registry)
{
    uint32_t added = 0;
    for (uint32_t i = 0; i < installedCount; ++i) {
        if (Register(registry, installedRows[i]) >= 0) {
            ++added;
        }
    }
    return added;
}

}  // namespace mireo
