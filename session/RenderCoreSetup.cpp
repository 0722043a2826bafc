#include "session/RenderCoreSetup.h"

#include <new>

#include "kernel/BuiltinModuleClasses.h"
#include "kernel/KernelSettings.h"
#include "kernel/RenderStarter.h"
#include "core/object/Model.h"
#include "scene/Appearance.h"
#include "scene/ClayOverride.h"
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
    // No batch renderer yet: renders run on the kernel's active engine.
    SetRenderStarter(nullptr);
}

}  // namespace mireo
