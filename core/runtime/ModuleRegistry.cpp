#include "core/runtime/ModuleRegistry.h"

#include "core/runtime/ModuleTemplate.h"
#include "core/object/MediumObject.h"
#include "core/object/MetaAppearance.h"
#include "core/object/Model.h"
#include "core/object/ModelPackage.h"
#include "core/object/ObjectKind.h"
#include "core/object/Surface.h"

namespace mireo {

namespace {

constexpr uint32_t kAny = ModuleRegistry::kAnyKind;

// The core classes by index -2 (position 0) to -15.
struct CoreClass {
    const char* name;
    uint32_t kind;
    bool listed;  // named by GetClassNames
};
constexpr CoreClass kCoreClasses[ModuleRegistry::kCoreClassCount] = {
    {"Light", KindLight, true},
    {"Model", KindModel, true},
    {"Scene", KindScene, true},
    {"Global Settings", KindGlobalSettings, true},
    {"Kernel", KindKernel, true},
    {"Render Settings", KindRenderSettings, true},
    {"Material Librarian", KindMaterialLibrarian, true},
    {"Model Package", KindModel, true},
    {"Appearance", KindAppearance, true},
    {"Display", KindDisplay, true},
    {"Surface", KindSurface, false},
    {"Sky Settings", KindSkySettings, false},
    {"Meta Appearance", KindMetaAppearance, true},
    {"Medium", KindMedium, false},
};

// The classes of the object layer; the kernel adds its own and the top
// layer the rest.
ModuleRegistry::CoreFactory coreFactories[ModuleRegistry::kCoreClassCount] = {
    nullptr,                 // Light
    &ModuleRegistry::MakeDefault<Model>,        // Model
    nullptr,                 // Scene
    nullptr,                 // Global Settings
    nullptr,                 // Kernel
    nullptr,                 // Render Settings
    nullptr,                 // Material Librarian
    &ModuleRegistry::MakeDefault<ModelPackage>, // Model Package
    nullptr,                 // Appearance
    nullptr,                 // Display
    &ModuleRegistry::MakeDefault<Surface>,      // Surface
    nullptr,                 // Sky Settings
    &ModuleRegistry::MakeDefault<MetaAppearance>, // Meta Appearance
    &ModuleRegistry::MakeDefault<MediumObject>, // Medium
};

// Position of a core index in kCoreClasses, or -1.
int32_t CorePosition(int32_t index)
{
    if (index > ModuleRegistry::kFirstCoreIndex || index < ModuleRegistry::kLastCoreIndex) {
        return -1;
    }
    return ModuleRegistry::kFirstCoreIndex - index;
}

bool KindMatches(uint32_t wanted, uint32_t kind)
{
    return wanted == kAny || wanted == kind;
}

// Former class names, compared in this order.
struct LegacyName {
    const char* legacy;
    const char* current;
};
constexpr LegacyName kLegacyNames[] = {
    {"Alpha Mapping", "Clip Mapping"},
    {"Thin Glass Material", "Thin Film Material"},
    {"Threaded Ray Tracer", "Distributed Ray Tracer"},
    {"Unbiased Engine", "Unbiased Engine (MR1)"},
    {"Metropolis Light Transport", "Unbiased Engine (MR2)"},
    {"Adaptive Ray Tracer", "Adaptive Engine (BSD)"},
    {"Progressive Ray Tracer", "Progressive Engine (PPT)"},
    {"Bidirectional Path Tracer", "Unbiased Engine (BPT)"},
    {"Corvex Engine (GPU)", "Corvex Engine"},
    {"BVH GPU CPU Environment", "BVH GPU Environment"},
    {"Light Groups", "Perceptual Direct Estimator"},
    {"Pinhole Camera", "Standard Camera"},
    {"Null Surface", "Surface"},
    {"Null Medium", "Medium"},
};
constexpr char kDefaultPrefix[] = "Default ";
constexpr uint32_t kDefaultPrefixLength = sizeof kDefaultPrefix - 1;

// The order in which RegisterCoreKinds adds the kinds (0 and 1 are not added).
constexpr ObjectKind kCoreKindOrder[] = {
    KindKernel,           KindInterface,         KindEnvironment,          KindScene,
    KindRayTracer,        KindIrradianceEstimator, KindDirectLightEstimator, KindFilter,
    KindImageHandler,     KindModeller,          KindSurface,              KindMaterial,
    KindEmittance,        KindMedium,            KindAcceptanceModifier,   KindIntersectionModifier,
    KindRadianceModifier, KindShader,            KindCamera,               KindLight,
    KindModel,            KindGlobalSettings,    KindSkySettings,          KindRenderSettings,
    KindMaterialLibrarian, KindTexture,          KindPositionModifier,     KindValueModifier,
    KindShapeModifier,    KindAppearance,        KindDisplay,              KindMetaAppearance,
};

constexpr char kResetMessage[] = "Reset";
constexpr char kSetPrefix[] = "Set ";
constexpr uint32_t kSetPrefixLength = sizeof kSetPrefix - 1;

}  // namespace

ModuleRegistry::ModuleRegistry(bool registerKinds)
{
    if (registerKinds) {
        RegisterCoreKinds();
    }
}

ModuleRegistry::~ModuleRegistry() = default;

// Class table.

uint32_t ModuleRegistry::GetClassCount() const
{
    return classes.Count();
}

const ClassDescriptor* ModuleRegistry::GetClassDescriptor(uint32_t index) const
{
    return classes.Items() + index;
}

const ClassDescriptor* ModuleRegistry::ClassAt(int32_t index) const
{
    return uint32_t(index) < classes.Count() ? &classes[uint32_t(index)] : nullptr;
}

int32_t ModuleRegistry::AddClass(const ClassDescriptor& descriptor)
{
    ClassDescriptor entry = descriptor;
    if (descriptor.templateGetter != nullptr && descriptor.Kind() == 0) {
        // A plug-in template: listed under the plain kind of its host.
        const char* hostName = descriptor.templateGetter();
        const int32_t host = FindClass(String(hostName != nullptr ? hostName : ""), kAny);
        if (host < 0) {
            return -1;
        }
        entry.kindWord = classes[uint32_t(host)].Kind() ^ kTemplateHostFlag;
    }
    if (!classes.Append(entry)) {
        return -1;
    }
    return int32_t(classes.Count() - 1);
}

int32_t ModuleRegistry::LoadPluginModule(const String& path)
{
    (void)path;
    return -1;
}

bool ModuleRegistry::RemoveClass(uint32_t index)
{
    if (index >= classes.Count()) {
        return false;
    }
    classes.RemoveAt(index, 1);
    return true;
}

void ModuleRegistry::Clear()
{
    classes.Destroy();
}

// Kernel binding.

bool ModuleRegistry::SetKernelForAll(Kernel* kernel)
{
    for (uint32_t i = 0; i < GetClassCount(); ++i) {
        SetClassKernel(int32_t(i), kernel);
    }
    return true;
}

uint32_t ModuleRegistry::SetKernelByName(const String& name, uint32_t kind, Kernel* kernel)
{
    uint32_t accepted = 0;
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        const ClassDescriptor& entry = classes[i];
        if (!KindMatches(kind, entry.Kind()) || entry.kernelSetter == nullptr) {
            continue;
        }
        if (!name.IsEmpty()) {
            const char* className = entry.nameGetter != nullptr ? entry.nameGetter() : nullptr;
            if (className == nullptr || !name.EqualsExact(className)) {
                continue;
            }
        }
        if (entry.kernelSetter(kernel) != 0) {
            ++accepted;
        }
    }
    return accepted;
}

bool ModuleRegistry::SetClassKernel(int32_t index, Kernel* kernel)
{
    const ClassDescriptor* entry = ClassAt(index);
    if (entry == nullptr) {
        return false;
    }
    return entry->kernelSetter == nullptr || entry->kernelSetter(kernel) != 0;
}

// Creation.

Object* ModuleRegistry::CreateObjectByName(const String& name, uint32_t kind)
{
    const int32_t index = FindClass(name, kind);
    return index == -1 ? nullptr : CreateObject(index);
}

const ClassDescriptor* ModuleRegistry::FindTemplateHost(const ClassDescriptor& descriptor) const
{
    const char* text = descriptor.templateGetter();
    const String hostName(text != nullptr ? text : "");
    const uint32_t kind = descriptor.Kind();
    if (kind != 0) {
        // Only a host of the class's own kind.
        return ClassAt(FindClass(hostName, kind | kTemplateHostFlag));
    }
    // A descriptor that did not pass through AddClass.
    const ClassDescriptor* host = ClassAt(FindClass(hostName, kAny));
    return host != nullptr && (host->kindWord & kTemplateHostFlag) != 0 ? host : nullptr;
}

Object* ModuleRegistry::CreateObject(int32_t index)
{
    const ClassDescriptor* entry = ClassAt(index);
    if (entry == nullptr) {
        return CreateCoreObject(index);
    }
    if (!entry->HasFactory()) {
        return nullptr;
    }
    if (entry->templateGetter == nullptr) {
        // Template hosts are made only around a plug-in's template object.
        if ((entry->kindWord & kTemplateHostFlag) != 0) {
            return nullptr;
        }
        return static_cast<Object*>(entry->CallFactory(nullptr));
    }
    const ClassDescriptor* host = FindTemplateHost(*entry);
    if (host == nullptr || host->factory == nullptr) {
        return nullptr;
    }
    void* templateObject = entry->CallFactory(nullptr);
    Object* object = host->factory(templateObject);
    if (object == nullptr && templateObject != nullptr) {
        // Nothing wraps it: the plug-in frees its own object.
        static_cast<ModuleTemplate*>(templateObject)->Destroy();
    }
    return object;
}

bool ModuleRegistry::RunCreateMessage(ObjectRef& slot, const String& text, uint32_t kind)
{
    if (text.EqualsExact(kResetMessage)) {
        slot.Release();
        return true;
    }
    if (!text.StartsWith(kSetPrefix)) {
        return false;
    }
    const String className = text.Substring(kSetPrefixLength, text.Length() - 1);
    const int32_t index = FindClass(className, kind);
    if (index == -1) {
        return false;
    }
    if (kind == 0) {
        slot.Release();
        return true;
    }
    slot.ResetNew(CreateObject(index));
    return true;
}

// Per-index getters.

uint32_t ModuleRegistry::GetClassKind(int32_t index) const
{
    const ClassDescriptor* entry = ClassAt(index);
    return entry != nullptr ? entry->Kind() : 0;
}

uint32_t ModuleRegistry::GetClassOption(int32_t index) const
{
    const ClassDescriptor* entry = ClassAt(index);
    return entry != nullptr && (entry->kindWord & kOptionFlag) != 0 ? 1 : 0;
}

const char* ModuleRegistry::GetClassName(int32_t index) const
{
    const ClassDescriptor* entry = ClassAt(index);
    return entry != nullptr && entry->nameGetter != nullptr ? entry->nameGetter() : "";
}

const char* ModuleRegistry::GetClassRevision(int32_t index) const
{
    const ClassDescriptor* entry = ClassAt(index);
    return entry != nullptr && entry->revisionGetter != nullptr ? entry->revisionGetter() : "";
}

// Lookups.

int32_t ModuleRegistry::FindNextClassOfKind(uint32_t kind, int32_t after) const
{
    for (uint32_t i = uint32_t(after) + 1; i < classes.Count(); ++i) {
        if (KindMatches(kind, classes[i].Kind())) {
            return int32_t(i);
        }
    }
    for (uint32_t position = 0; position < kCoreClassCount; ++position) {
        const int32_t index = kFirstCoreIndex - int32_t(position);
        if (index < after && KindMatches(kind, kCoreClasses[position].kind)) {
            return index;
        }
    }
    return -1;
}

int32_t ModuleRegistry::FindClass(const String& name, uint32_t kind) const
{
    String wanted(name);
    AliasLegacyTypeName(wanted, kind);
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        const ClassDescriptor& entry = classes[i];
        if (!KindMatches(kind, entry.Kind()) || entry.nameGetter == nullptr) {
            continue;
        }
        const char* className = entry.nameGetter();
        if (className != nullptr && wanted.EqualsExact(className)) {
            return int32_t(i);
        }
    }
    for (uint32_t position = 0; position < kCoreClassCount; ++position) {
        const CoreClass& core = kCoreClasses[position];
        if (KindMatches(kind, core.kind) && wanted.EqualsExact(core.name)) {
            return kFirstCoreIndex - int32_t(position);
        }
    }
    return -1;
}

StringArray& ModuleRegistry::GetClassNames(StringArray& out, uint32_t kind) const
{
    out.Destroy();
    for (const ClassDescriptor& entry : classes) {
        if (KindMatches(kind, entry.Kind()) && entry.nameGetter != nullptr) {
            out.Append(String(entry.nameGetter()));
        }
    }
    for (const CoreClass& core : kCoreClasses) {
        if (core.listed && KindMatches(kind, core.kind)) {
            out.Append(String(core.name));
        }
    }
    return out;
}

StringArray& ModuleRegistry::GetCreateMessages(StringArray& out, uint32_t kind) const
{
    out.Destroy();
    for (const ClassDescriptor& entry : classes) {
        if (KindMatches(kind, entry.Kind()) && entry.nameGetter != nullptr) {
            out.Append(String::ConcatText(String(kSetPrefix), entry.nameGetter()));
        }
    }
    out.Append(String(kResetMessage));
    return out;
}

// Kind table.

bool ModuleRegistry::AddKind(const String& name, uint32_t kind, bool checkFree, bool flag)
{
    if (checkFree && !IsKindFree(kind)) {
        return false;
    }
    KindEntry entry;
    entry.name = name;
    entry.kindWord = kind | (flag ? kOptionFlag : 0u);
    return kinds.Append(entry);
}

uint32_t ModuleRegistry::FindKindByName(const String& name) const
{
    for (const KindEntry& entry : kinds) {
        if (entry.name.EqualsCaseSensitive(name)) {
            return entry.kindWord & ~kOptionFlag;
        }
    }
    return 0;
}

uint32_t ModuleRegistry::GetKindFlag(uint32_t kind) const
{
    for (const KindEntry& entry : kinds) {
        if ((entry.kindWord & ~kOptionFlag) == kind) {
            return (entry.kindWord & kOptionFlag) != 0 ? 1 : 0;
        }
    }
    return 0;
}

String& ModuleRegistry::GetKindName(String& out, uint32_t kind) const
{
    for (const KindEntry& entry : kinds) {
        if ((entry.kindWord & ~kOptionFlag) == kind) {
            out = entry.name;
            return out;
        }
    }
    out.Destroy();
    return out;
}

bool ModuleRegistry::IsKindFree(uint32_t kind) const
{
    if (kind == 0 || kind == kAny || (kind & kTemplateHostFlag) != 0) {
        return false;
    }
    for (const KindEntry& entry : kinds) {
        if ((entry.kindWord & ~kOptionFlag) == kind) {
            return false;
        }
    }
    return true;
}

uint32_t ModuleRegistry::AllocateKind() const
{
    uint32_t largest = kAny;
    for (const KindEntry& entry : kinds) {
        const uint32_t kind = entry.kindWord & ~kOptionFlag;
        if (kind > largest) {
            largest = kind;
        }
    }
    return largest + 1;
}

void ModuleRegistry::RegisterCoreKinds()
{
    for (ObjectKind kind : kCoreKindOrder) {
        AddKind(String(ObjectKindName(kind)), uint32_t(kind), false, false);
    }
}

bool ModuleRegistry::AliasLegacyTypeName(String& name, uint32_t& kind) const
{
    bool changed = false;
    bool renamed = false;
    for (const LegacyName& entry : kLegacyNames) {
        if (name.EqualsExact(entry.legacy)) {
            name = entry.current;
            changed = renamed = true;
            break;
        }
    }
    if (!renamed && name.StartsWith(kDefaultPrefix)) {
        name = name.Length() > kDefaultPrefixLength ? name.Substring(kDefaultPrefixLength, name.Length() - 1)
                                                    : String();
        changed = true;
    }
    if (kind == uint32_t(KindIntersectionModifier) && name.EqualsExact("Clip Mapping")) {
        kind = uint32_t(KindAcceptanceModifier);
        changed = true;
    }
    return changed;
}

// Slots holding a registry.

void ModuleRegistry::EnsureCreated(Ref<ModuleRegistry>& slot)
{
    if (!slot) {
        slot.InitNew(new ModuleRegistry());
    }
}

ModuleRegistry& ModuleRegistry::GetOrCreate(Ref<ModuleRegistry>& slot)
{
    EnsureCreated(slot);
    return *slot;
}

void ModuleRegistry::SetGlobal(Ref<ModuleRegistry>& slot, ModuleRegistry* registry)
{
    slot.ResetNew(registry);
}

void ModuleRegistry::SetCoreClassFactory(int32_t index, CoreFactory factory)
{
    const int32_t position = CorePosition(index);
    if (position >= 0) {
        coreFactories[position] = factory;
    }
}

Object* ModuleRegistry::CreateCoreObject(int32_t index)
{
    const int32_t position = CorePosition(index);
    return position >= 0 && coreFactories[position] != nullptr ? coreFactories[position]() : nullptr;
}

const char* ModuleRegistry::GetCoreClassName(int32_t index)
{
    const int32_t position = CorePosition(index);
    return position >= 0 ? kCoreClasses[position].name : nullptr;
}

}  // namespace mireo
