#include "kernel/RenderCoreSetup.h"

#include <new>

#include "kernel/BuiltinModuleClasses.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/RenderStarter.h"
#include "core/object/Model.h"
#include "core/object/Appearance.h"
#include "shading/LinkerCommands.h"
#include "scene/ClayOverride.h"
#include "scene/GlobalSettings.h"
#include "scene/LightModule.h"
#include "scene/Scene.h"
#include "shading/BasicMaterial.h"
#include "shading/ConstantTexture.h"

namespace mireo {

namespace {

Object* NewAppearance()
{
    return new (std::nothrow) Appearance();
}

void NewBasicMaterial(ObjectRef& out)
{
    out.ResetNew(new (std::nothrow) BasicMaterial());
}

bool ListMediumClasses(ObjectStack* stack, StringArray& out)
{
    ModuleRegistry* registry = FindLinker(stack);
    if (registry == nullptr) {
        return false;
    }
    registry->GetClassNames(out, KindMedium);
    return true;
}

Object* CreateMedium(ObjectStack* stack, const String& className)
{
    ModuleRegistry* registry = FindLinker(stack);
    if (registry == nullptr) {
        return nullptr;
    }
    const int32_t index = registry->FindClass(className, KindMedium);
    return index < 0 ? nullptr : registry->CreateObject(index);
}

}  // namespace

void RenderCoreSetup::Install()
{
    // The module classes and the core factories of the higher layers.
    InstallBuiltinModuleClasses();
    Scene::InstallOperations();
    Model::advancedUserModeQuery = &IsAdvancedUserMode;
    Model::appearanceFactory = &NewAppearance;
    ClayOverride::makeBasicMaterial = &NewBasicMaterial;
    ClayOverride::makeConstantTexture = &MakeConstantTexture;
    LightModule::InstallLinkerCommands(&AppendLinkerCommands, &RunLinkerCommand);
    GlobalSettings::InstallMediumClasses({&ListMediumClasses, &CreateMedium});
    // No batch renderer yet: renders run on the kernel's active engine.
    SetRenderStarter(nullptr);
}

}  // namespace mireo
