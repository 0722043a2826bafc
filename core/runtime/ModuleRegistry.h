#pragma once
// The catalogue of module classes by name and kind, and the table of object
// kinds by name. The kernel, the scene readers and writers, the engines, the
// script interpreter and the interface create objects through it.
//
// Besides the classes in its table, the registry knows fourteen core
// classes of the object model by name and creates them under the fixed
// indices -2 to -15. Former class names are mapped to current ones before
// every lookup.
//
// No lock: the tables change only at start-up, on plug-in loads and run-time
// registrations; lookups and creations may run on several threads while
// nothing changes the tables.

#include <cstdint>
#include <new>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/runtime/ClassDescriptor.h"
#include "core/object/ObjectRef.h"
#include "core/object/ClassCatalog.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Kernel;
class Object;

// One object kind the registry knows, by name. The option flag of the kind
// word is the entry's flag.
struct KindEntry {
    String name;
    uint32_t kindWord = 0;
};

class ModuleRegistry : public ClassCatalog {
public:
    static constexpr uint32_t kAnyKind = ClassDescriptor::kAnyKind;
    static constexpr uint32_t kTemplateHostFlag = ClassDescriptor::kTemplateHostFlag;
    static constexpr uint32_t kOptionFlag = ClassDescriptor::kOptionFlag;
    // The core classes' indices run from -2 down to -15.
    static constexpr int32_t kFirstCoreIndex = -2;
    static constexpr int32_t kLastCoreIndex = -15;
    static constexpr uint32_t kCoreClassCount = 14;

    // Makes a new default object of a core class (unreferenced), or null.
    using CoreFactory = Object* (*)();

    // Empty tables; with registerKinds the core kinds are added.
    explicit ModuleRegistry(bool registerKinds = false);
    ModuleRegistry(const ModuleRegistry&) = delete;
    ModuleRegistry& operator=(const ModuleRegistry&) = delete;
    // Loaded plug-in libraries stay loaded.
    ~ModuleRegistry() override;

    // Class table. Indices are positions, valid within one run; index
    // arguments are tested as unsigned, so -1 and the core indices are out of
    // range for the per-index getters.
    virtual uint32_t GetClassCount() const;
    // No range check; valid only until the table next grows.
    virtual const ClassDescriptor* GetClassDescriptor(uint32_t index) const;
    // Appends (never replaces). A plug-in template takes the kind of its host
    // template module; -1 when the host is not registered.
    virtual int32_t AddClass(const ClassDescriptor& descriptor);
    // The index of the class a plug-in library registered, or -1. The plain
    // registry has no plug-in support and answers -1.
    virtual int32_t LoadPluginModule(const String& path);
    virtual bool RemoveClass(uint32_t index);
    // Empties the class table and frees its storage; the kinds stay.
    virtual void Clear();

    // Kernel binding.
    // SetClassKernel for every class (the count is read again after each
    // call); always true.
    virtual bool SetKernelForAll(Kernel* kernel);
    // Calls the setters of the classes of the kind (34 any) named so (an
    // empty name: every class of the kind); answers how many accepted.
    virtual uint32_t SetKernelByName(const String& name, uint32_t kind, Kernel* kernel);
    // False out of range; true for a class without setter; else the setter's answer.
    virtual bool SetClassKernel(int32_t index, Kernel* kernel);

    // Creation: new, unreferenced objects, or null.
    Object* CreateObjectByName(const String& name, uint32_t kind) override;
    virtual Object* CreateObject(int32_t index);
    // Hands a "Reset" or "Set <class>" message out on a reference slot: true
    // when the message was carried out.
    virtual bool RunCreateMessage(ObjectRef& slot, const String& text, uint32_t kind);

    // Per-index getters; 0 or the empty text out of range. The name and
    // revision getters' texts are passed on as they are (null included).
    virtual uint32_t GetClassKind(int32_t index) const;
    virtual uint32_t GetClassOption(int32_t index) const;
    virtual const char* GetClassName(int32_t index) const;
    virtual const char* GetClassRevision(int32_t index) const;

    // Lookups: -1 when nothing matches.
    virtual int32_t FindNextClassOfKind(uint32_t kind, int32_t after) const;
    int32_t FindClass(const String& name, uint32_t kind) const override;
    StringArray& GetClassNames(StringArray& out, uint32_t kind) const override;
    virtual StringArray& GetCreateMessages(StringArray& out, uint32_t kind) const;

    // Kind table.
    virtual bool AddKind(const String& name, uint32_t kind, bool checkFree, bool flag);
    virtual uint32_t FindKindByName(const String& name) const;
    virtual uint32_t GetKindFlag(uint32_t kind) const;
    virtual String& GetKindName(String& out, uint32_t kind) const;
    virtual bool IsKindFree(uint32_t kind) const;
    // The next free run-time kind (registers nothing).
    virtual uint32_t AllocateKind() const;
    // The 32 core kind entries.
    virtual void RegisterCoreKinds();
    // Maps a former class name (and the Clip Mapping kind) to the current
    // one in place; true when it changed either.
    virtual bool AliasLegacyTypeName(String& name, uint32_t& kind) const;

    // Slots holding a registry.
    // Puts a new plain registry (count word 6, no kinds) into an empty slot.
    static void EnsureCreated(Ref<ModuleRegistry>& slot);
    static ModuleRegistry& GetOrCreate(Ref<ModuleRegistry>& slot);
    // Stores a new registry (count word 6), then releases the previous one.
    static void SetGlobal(Ref<ModuleRegistry>& slot, ModuleRegistry* registry);

    // The factory of a core class by its index (-2 to -15). The classes of
    // the object layer have theirs from the start; the kernel installs its
    // own when it is linked in, the program's top layer the others.
    static void SetCoreClassFactory(int32_t index, CoreFactory factory);
    // A new object of a core class through its installed factory; null
    // when the layer that owns the class has installed none.
    static Object* CreateCoreObject(int32_t index);
    static constexpr int32_t kKernelCoreIndex = -6;
    // The name of a core class by its index, or null.
    static const char* GetCoreClassName(int32_t index);
    // A core factory: a new default object of the class, or null without memory.
    template <class T>
    static Object* MakeDefault()
    {
        return new (std::nothrow) T();
    }

    // Destroyed in reverse: the class table, then the kind entries.
    Array<KindEntry> kinds;
    Array<ClassDescriptor> classes;

private:
    // The class at index when it lies in the table, else null.
    const ClassDescriptor* ClassAt(int32_t index) const;
    // The host template module of a template class, or null.
    const ClassDescriptor* FindTemplateHost(const ClassDescriptor& descriptor) const;
};

// The registry of the process (a PluginModuleRegistry once the kernel started).
inline Ref<ModuleRegistry> GlobalModuleRegistry;

// Stands in for the kernel's registry reference when it is empty.
inline ModuleRegistry& SharedEmptyModuleRegistry()
{
    return SharedDefaultSlot<ModuleRegistry, DefaultRank::SharedEmptyModuleRegistry>::Get();
}
template <>
struct SharedDefaultOf<ModuleRegistry> {
    static ModuleRegistry& Get() { return SharedEmptyModuleRegistry(); }
};

}  // namespace mireo
