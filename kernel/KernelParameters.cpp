// The kernel's parameters by name: its own values, the process-wide settings
// beside it, actions on the current scene and probes of module classes.

#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

constexpr const char kMipMapping[] = "Mip Mapping";
constexpr const char kScenesActive[] = "./Scenes/Active";
constexpr const char kExrPrefix[] = "./EXR/";
constexpr const char kExrDefaultsPrefix[] = "./EXRC/";
constexpr const char kModulePrefix[] = "./Module/";
constexpr const char kCorvexPrefix[] = "./Corvex/";
constexpr const char kLockedPrefix[] = "Locked ";

// "./<first>/Active": a two-segment path whose last segment is "Active".
bool IsActiveSlotPath(const String& name)
{
    return PathDepth(name) == 1 && name.EndsWith("/Active");
}

bool IsScenesActivePath(const String& name)
{
    return IsActiveSlotPath(name) && PathFirstSegment(name) == "Scenes";
}

// Asks each module of the list in order until one answers.
void AskModules(ObjectRefArray& list, const String& name, Variant& value)
{
    for (ObjectRef& module : list) {
        if (Object::ObjectInSlot(module).GetParameter(name, value, nullptr)) {
            return;
        }
    }
}

// A new object of the named class (any kind), or an empty reference.
ObjectRef CreateModuleObject(ModuleRegistry& registry, const String& className)
{
    ObjectRef object;
    object.InitNew(registry.CreateObjectByName(className, ModuleRegistry::kAnyKind));
    return object;
}

Scene& AsScene(Object& object)
{
    return static_cast<Scene&>(object);
}

}  // namespace

StringArray Kernel::GetParameterNames(ObjectStack* stack)
{
    StringArray names;
    names.Append(String(kMipMapping));
    names.Append(String(kScenesActive));
    StringArray exrNames = exrConfiguration.GetParameterNames(stack);
    PrefixPathList(exrNames, String(kExrPrefix));
    for (const String& name : exrNames) {
        names.Append(name);
    }
    return names;
}

StringArray Kernel::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (IsScenesActivePath(name)) {
        for (const ObjectRef& scene : scenes) {
            options.Append(ObjectInSlot(scene).GetName());
        }
    }
    return options;
}

// Runs a parameter read or write on a fresh instance of the class that
// "./Module/<class>/<name>" names; false when the class is unknown.
template <class Access>
static bool ProbeModuleClass(Kernel& kernel, const String& name, Access access)
{
    const String rest = PathRest(name);
    const ObjectRef instance = CreateModuleObject(kernel.GetModuleRegistry(), PathFirstSegment(rest));
    if (!instance) {
        return false;
    }
    return access(*instance, PathRest(rest));
}

bool Kernel::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Kernel") {
        value = Variant::FromDataPointer(this, false);
    } else if (name == "Scene") {
        value = currentScene ? Variant::FromDataPointer(currentScene.Get(), false) : Variant();
    } else if (name == "Linker") {
        value = Variant::FromDataPointer(&OrDefault(moduleRegistry), false);
    } else if (name == "Log") {
        value = Variant::FromDataPointer(&OrDefault(logStream), false);
    } else if (name == "Bitmap Info List") {
        value = Variant::FromDataPointer(&bitmapList, false);
    } else if (name == kMipMapping) {
        value = Variant::FromBoolean(mipMapping != 0);
    } else if (name == "Current Path") {
        value = Variant::FromString(GetCurrentFileFolder());
    } else if (name == "Accelerator Info") {
        return activeEnvironment && activeEnvironment->GetParameter(name, value, stack);
    } else if (IsActiveSlotPath(name)) {
        if (PathFirstSegment(name) != "Scenes") {
            return false;
        }
        value = Variant::FromString(ObjectInSlot(currentScene).GetName());
    } else if (name == "Interactive Render Callback") {
        value = Variant::FromDataPointer(GetInteractiveRenderCallback(), false);
    } else if (name == "Bucket Render Callback") {
        value = Variant::FromDataPointer(GetBucketRenderCallback(), false);
    } else if (name == "Log Level") {
        value = Variant::FromInteger(int32_t(GetLogLevel()));
    } else if (name == "Advanced User Mode") {
        value = Variant::FromBoolean(IsAdvancedUserMode());
    } else if (name.StartsWith(kCorvexPrefix)) {
        const EngineDriverStatus& status = GetEngineDriverStatus();
        if (name == "./Corvex/ZIVO Driver Status") {
            value = Variant::FromInteger(status.zivoStatus);
        } else if (name == "./Corvex/CPU Driver Status") {
            value = Variant::FromInteger(status.cpuStatus);
        } else if (name == "./Corvex/ZIVO Devices") {
            value = Variant::FromInteger(int32_t(status.zivoDevices));
        } else if (name == "./Corvex/CPU Devices") {
            value = Variant::FromInteger(int32_t(status.cpuDevices));
        } else {
            return false;
        }
    } else if (name.StartsWith(kLockedPrefix)) {
        // Answered whether or not a module knows the name.
        if (name == "Locked Irradiance Cache") {
            AskModules(rayTracers, name, value);
        } else if (name == "Locked Global Map" || name == "Locked Caustic Map") {
            AskModules(irradianceEstimators, name, value);
        }
    } else if (name.StartsWith(kExrPrefix)) {
        return exrConfiguration.GetParameter(PathRest(name), value, stack);
    } else if (name.StartsWith(kExrDefaultsPrefix)) {
        ExrConfiguration defaults;
        defaults.LoadDefaults();
        return defaults.GetParameter(PathRest(name), value, stack);
    } else if (name.StartsWith(kModulePrefix)) {
        return ProbeModuleClass(*this, name, [&](Object& instance, const String& parameter) {
            return instance.GetParameter(parameter, value, stack);
        });
    } else {
        return false;
    }
    return true;
}

bool Kernel::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    const VariantKind kind = value.GetKind();
    if (IsActiveSlotPath(name) && kind == VariantKind::String) {
        if (PathFirstSegment(name) != "Scenes") {
            return false;
        }
        const int32_t index = FindScene(value.GetString());
        if (index < 0) {
            currentScene.Release();
        } else {
            currentScene = scenes[uint32_t(index)];
        }
        return true;
    }
    if (name == kMipMapping && kind == VariantKind::Boolean) {
        mipMapping = value.BooleanValue() != 0 ? 1 : 0;
        return true;
    }
    if (name == "GenerateSun") {
        int32_t mode = 0;
        value.GetInteger(mode);
        if (mode == 0) {
            return true;
        }
        return AsScene(EnsureCurrentScene())
            .GenerateSunFromSettings(*this, GetDefaultObjectNames().sun, 1, (mode & 1) != 0, (mode & 4) == 0);
    }
    if (name == "EnableSun") {
        bool enable = false;
        value.GetBoolean(enable);
        if (currentScene) {
            ObjectRef sun;
            AsScene(*currentScene).GetSun(sun);
            if (sun) {
                sun->SetEnabled(enable);
            }
        }
        return true;
    }
    if ((name == "SwapYZ" || name == "RevertYZ") && kind == VariantKind::Boolean) {
        if (value.BooleanValue() == 0) {
            return false;
        }
        return AsScene(EnsureCurrentScene()).SwapYZ(1);
    }
    if (name == "Scale" && kind == VariantKind::Real) {
        float factor = 1.0f;
        value.GetReal(factor);
        AsScene(EnsureCurrentScene()).Scale(factor);
        return true;
    }
    if (name == "Current Path") {
        SetCurrentFileFolder(value.GetString());
        return true;
    }
    if (name == "Interactive Render Callback" && kind == VariantKind::DataPointer) {
        SetInteractiveRenderCallback(value.GetDataPointer());
        return true;
    }
    if (name == "Bucket Render Callback" && kind == VariantKind::DataPointer) {
        SetBucketRenderCallback(value.GetDataPointer());
        return true;
    }
    if (name == "Log Level") {
        int32_t level = 0;
        value.GetInteger(level);
        SetLogLevel(uint32_t(level));
        return true;
    }
    if (name == "Advanced User Mode") {
        bool enabled = false;
        value.GetBoolean(enabled);
        SetAdvancedUserMode(enabled);
        return true;
    }
    if (name.StartsWith(kExrPrefix)) {
        return exrConfiguration.SetParameter(PathRest(name), value, stack);
    }
    if (name.StartsWith(kExrDefaultsPrefix)) {
        if (!exrConfiguration.SetParameter(PathRest(name), value, nullptr)) {
            return false;
        }
        exrConfiguration.StoreDefaults();
        return true;
    }
    if (name.StartsWith(kModulePrefix)) {
        return ProbeModuleClass(*this, name, [&](Object& instance, const String& parameter) {
            return instance.SetParameter(parameter, value, stack);
        });
    }
    return false;
}

}  // namespace mireo
