#pragma once
// The table of the module classes built into the program, in their fixed
// registration order. The program's top layer, which links every module
// class, installs the table (BuiltinModuleClasses.h); the kernel start-up
// registers its rows.

#include <cstdint>

#include "core/runtime/ClassDescriptor.h"

namespace mireo {

class ModuleRegistry;

// One built-in class: five functions and the option flag.
struct BuiltinModuleClass {
    ClassDescriptor::Factory factory;
    ClassDescriptor::TextGetter nameGetter;
    ClassDescriptor::TextGetter revisionGetter;
    ClassDescriptor::KindGetter kindGetter;
    ClassDescriptor::KernelSetter kernelSetter;
    bool option;

    ClassDescriptor MakeDescriptor() const
    {
        return ClassDescriptor::Make(factory, nameGetter, revisionGetter, kindGetter, kernelSetter, option);
    }
};

class BuiltinModuleTable {
public:
    // The rows stay owned by the caller (static storage).
    static void Install(const BuiltinModuleClass* rows, uint32_t count);
    static const BuiltinModuleClass* Rows();
    static uint32_t Count();
    // Rows of module classes that live above the kernel (the layer that
    // defines them installs its table at start-up); registered after the
    // main table, tables in installation order. Installing the same table
    // again changes nothing; false when every slot is taken.
    static bool InstallUpperRows(const BuiltinModuleClass* rows, uint32_t count);
    static void ClearUpperRows();

    // Registers one row; the new class index or -1.
    static int32_t Register(ModuleRegistry& registry, const BuiltinModuleClass& row);
    // Registers every installed row in order, the main table first, then
    // the upper tables; answers how many were added.
    static uint32_t RegisterAll(ModuleRegistry& registry);
    // Registers the upper tables' rows only; answers how many were added.
    static uint32_t RegisterUpperRows(ModuleRegistry& registry);
};

}  // namespace mireo
