#pragma once
// A kernel with the built-in modules, its log captured, serving the three
// built-in modellers, in a temporary folder; a studio scene's common parts.

#include <gtest/gtest.h>

#include "core/object/Appearance.h"
#include "core/object/ObjectStack.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/RenderModeller.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "kernel/RenderCoreSetup.h"
#include "kernel/XmlModeller.h"
#include "scene/Light.h"
#include "scene/OmniLight.h"
#include "scene/RawModeller.h"
#include "scene/Scene.h"
#include "shading/BasicMaterial.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {

class ModellerKernelTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        InstallRenderCore();
        registry_.InitNew(new ModuleRegistry(true));
        BuiltinModuleTable::RegisterAll(*registry_);
        log_ = new CapturingLog();
        Ref<LogStream> log;
        log.InitNew(log_);
        kernel_.InitNew(new Kernel(registry_, log));
        kernel_->SetDefaultModules();
        RenderModeller::SetKernel(kernel_.Get());
        RawModeller::SetKernel(kernel_.Get());
        XmlModeller::SetKernel(kernel_.Get());
        savedFolder_ = GetSceneFolder();
        savedLevel_ = GetLogLevel();
    }
    void TearDown() override
    {
        SetLogLevel(savedLevel_);
        RenderModeller::SetKernel(nullptr);
        RawModeller::SetKernel(nullptr);
        XmlModeller::SetKernel(nullptr);
        SetSceneFolder(savedFolder_);
        kernel_->ReleaseReferences();
        kernel_.Release();
        TempFolderTest::TearDown();
    }

    Scene& CurrentScene() { return static_cast<Scene&>(kernel_->EnsureCurrentScene()); }

    // The "Oak" appearance with a basic material.
    static void AddOakAppearance(Scene& scene)
    {
        ObjectRef oak;
        oak.InitNew(new Appearance());
        oak->SetName(String("Oak"));
        ObjectRef material;
        material.InitNew(new BasicMaterial());
        oak->SetChildByName(String("Material"), material, KindMaterial);
        scene.appearanceProxies.Append(oak);
    }

    // "Lamp": an omni light of 250 W four units up.
    static void AddLamp(Scene& scene)
    {
        Ref<Light> lamp;
        lamp.InitNew(new Light());
        lamp->SetName(String("Lamp"));
        lamp->frame.origin[2] = 4.0f;
        lamp->emittance.InitNew(new OmniLight());
        lamp->emittance->SetParameter(String("Power"), Variant::FromReal(250.0f), nullptr);
        scene.lights.Append(ObjectRef(lamp.Get()));
    }

    Ref<ModuleRegistry> registry_;
    CapturingLog* log_ = nullptr;
    Ref<Kernel> kernel_;
    String savedFolder_;
    uint32_t savedLevel_ = 3;
};

}  // namespace mireo
