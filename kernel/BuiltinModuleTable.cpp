#include "kernel/BuiltinModuleTable.h"

#include "core/runtime/ModuleRegistry.h"

namespace mireo {

namespace {

const BuiltinModuleClass* installedRows = nullptr;
uint32_t installedCount = 0;

struct UpperTable {
    const BuiltinModuleClass* rows = nullptr;
    uint32_t count = 0;
};
constexpr uint32_t kUpperTableSlots = 8;
UpperTable upperTables[kUpperTableSlots];

}  // namespace

void BuiltinModuleTable::Install(const BuiltinModuleClass* rows, uint32_t count)
{
    installedRows = rows;
    installedCount = rows != nullptr ? count : 0;
}

bool BuiltinModuleTable::InstallUpperRows(const BuiltinModuleClass* rows, uint32_t count)
{
    if (rows == nullptr || count == 0) {
        return false;
    }
    for (UpperTable& table : upperTables) {
        if (table.rows == rows) {
            table.count = count;
            return true;
        }
        if (table.rows == nullptr) {
            table = {rows, count};
            return true;
        }
    }
    return false;
}

void BuiltinModuleTable::ClearUpperRows()
{
    for (UpperTable& table : upperTables) {
        table = {};
    }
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
    return added + RegisterUpperRows(registry);
}

uint32_t BuiltinModuleTable::RegisterUpperRows(ModuleRegistry& registry)
{
    uint32_t added = 0;
    for (const UpperTable& table : upperTables) {
        for (uint32_t i = 0; i < table.count; ++i) {
            if (Register(registry, table.rows[i]) >= 0) {
                ++added;
            }
        }
    }
    return added;
}

}  // namespace mireo
