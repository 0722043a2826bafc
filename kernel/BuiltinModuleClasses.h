#pragma once
// The module classes built into the program, in their fixed registration
// order, and the factories of the core classes that live above the kernel.
//
// Only the program's top layer includes this header (it links every module
// class) and calls InstallBuiltinModuleClasses once, before the kernel
// starts; the kernel start-up then registers the rows in order.
//
// Adding a class is one MIREO_BUILTIN_MODULE line at its place in the order:
// the type, its kind word, its name, its revision text and the option flag.
// The factory is the type's static Create (with the template object for
// template hosts, when it takes one) or its default constructor; the kernel
// setter is the type's static SetKernel when it has one.

#include <cstdint>
#include <new>

#include "accel/BvhEnvironment.h"
#include "accel/RawEnvironment.h"
#include "engines/UnbiasedEngineMR1.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/RenderModeller.h"
#include "kernel/XmlModeller.h"
#include "core/object/Plane.h"
#include "scene/AnimationCamera.h"
#include "core/object/Appearance.h"
#include "scene/ComplexMotion.h"
#include "scene/DiffuseLight.h"
#include "scene/GlobalSettings.h"
#include "scene/IesLight.h"
#include "scene/InterpolatedMotion.h"
#include "scene/InterpolatedValue.h"
#include "scene/Light.h"
#include "scene/OmniLight.h"
#include "scene/ProjectorLight.h"
#include "scene/Scene.h"
#include "scene/SimpleToneMapping.h"
#include "scene/SkyPortalLight.h"
#include "session/HdrImageHandler.h"
#include "session/OpenExrImageHandler.h"
#include "scene/SkySettings.h"
#include "scene/SpotLight.h"
#include "scene/Sphere.h"
#include "scene/StandardCamera.h"
#include "scene/SurfaceInstance.h"
#include "scene/TemplateLight.h"
#include "scene/RawModeller.h"
#include "scene/TriangularMesh.h"
#include "scene/Display.h"
#include "session/FreeImageSupport.h"
#include "scene/RenderSettings.h"
#include "shading/BasicMaterial.h"
#include "shading/BitmapTexture.h"
#include "shading/BlackBodyTexture.h"
#include "shading/CheckerTexture.h"
#include "shading/ConstantSpectrumTexture.h"
#include "shading/RampTexture.h"
#include "shading/FresnelConductorTexture.h"
#include "shading/FresnelRampTexture.h"
#include "shading/ConstantTexture.h"
#include "shading/GradientTexture.h"
#include "shading/AlphaMaterial.h"
#include "shading/BevelMapping.h"
#include "shading/BumpMapping.h"
#include "shading/ClipMapping.h"
#include "shading/CombinedIntersectionModifier.h"
#include "shading/DisplacementMapping.h"
#include "shading/GlossyCoatingMaterial.h"
#include "shading/GlossyMaterial.h"
#include "shading/LayeredMaterial.h"
#include "shading/MaterialLibrarian.h"
#include "shading/MatteMaterial.h"
#include "shading/MaterialInstance.h"
#include "shading/NormalMapping.h"
#include "shading/MetaMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "shading/StandardMedium.h"
#include "shading/TemplateMaterial.h"
#include "shading/TemplateTexture.h"

namespace mireo {

namespace builtin {

template <class T>
Object* NewModule(void* templateObject)
{
    if constexpr (requires { T::Create(templateObject); }) {
        return T::Create(templateObject);
    } else if constexpr (requires { T::Create(); }) {
        return T::Create();
    } else {
        return new (std::nothrow) T();
    }
}

template <class T>
constexpr ClassDescriptor::KernelSetter KernelSetterOf()
{
    if constexpr (requires(Kernel* kernel) { T::SetKernel(kernel); }) {
        return [](Kernel* kernel) -> int32_t { return T::SetKernel(kernel) ? 1 : 0; };
    } else {
        return nullptr;
    }
}

}  // namespace builtin

#define MIREO_BUILTIN_MODULE(Type, kindWord, name, revision, option)                                     \
    BuiltinModuleClass                                                                                   \
    {                                                                                                    \
        &builtin::NewModule<Type>, [] { return name; }, [] { return revision; },                         \
            [] { return uint32_t(kindWord); }, builtin::KernelSetterOf<Type>(), option                   \
    }

// Registration order. Rows not listed yet, at their places: "(K)" takes the
// kernel, "(O)" carries the option flag.
inline const BuiltinModuleClass kBuiltinModuleClasses[] = {
    // Modellers (all K):
    MIREO_BUILTIN_MODULE(RawModeller, KindModeller, RawModeller::kClassName, RawModeller::kRevision, false),
    MIREO_BUILTIN_MODULE(RenderModeller, KindModeller, RenderModeller::kClassName, RenderModeller::kRevision, false),
    MIREO_BUILTIN_MODULE(XmlModeller, KindModeller, XmlModeller::kClassName, XmlModeller::kRevision, false),
    // "3DS Modeller" 1358, "OBJ Modeller" 1358, "Silo Modeller" 1358.
    // Surfaces:
    MIREO_BUILTIN_MODULE(Plane, KindSurface, "Plane", "$Revision: 61 $", false),
    MIREO_BUILTIN_MODULE(Sphere, KindSurface, "Sphere", "$Revision: 61 $", false),
    MIREO_BUILTIN_MODULE(TriangularMesh, KindSurface, "Triangular Mesh", "$Revision: 1662 $", false),
    MIREO_BUILTIN_MODULE(SurfaceInstance, KindSurface, "Surface Instance", "$Revision: 1050 $", false),
    // Textures:
    MIREO_BUILTIN_MODULE(ConstantTexture, KindTexture, "Constant Texture", "$Revision: 116 $", false),
    MIREO_BUILTIN_MODULE(BitmapTexture, KindTexture, "Bitmap Texture", "$Revision: 1340 $", false),
    MIREO_BUILTIN_MODULE(CheckerTexture, KindTexture, CheckerTexture::kClassName, CheckerTexture::kRevision, false),
    MIREO_BUILTIN_MODULE(GradientTexture, KindTexture, GradientTexture::kClassName, GradientTexture::kRevision, true),
    MIREO_BUILTIN_MODULE(ConstantSpectrumTexture, KindTexture, ConstantSpectrumTexture::kClassName,
                         ConstantSpectrumTexture::kRevision, false),
    MIREO_BUILTIN_MODULE(BlackBodyTexture, KindTexture, BlackBodyTexture::kClassName, BlackBodyTexture::kRevision,
                         false),
    MIREO_BUILTIN_MODULE(RampTexture, KindTexture, RampTexture::kClassName, RampTexture::kRevision, false),
    MIREO_BUILTIN_MODULE(FresnelRampTexture, KindTexture, FresnelRampTexture::kClassName,
                         FresnelRampTexture::kRevision, true),
    MIREO_BUILTIN_MODULE(FresnelConductorTexture, KindTexture, FresnelConductorTexture::kClassName,
                         FresnelConductorTexture::kRevision, true),
    // "Perlin Noise Texture" 1326, "Windy Texture" 1326, "Marble Texture" 1326, "Voronoi Texture" 1326, "Wood Texture" 1326,
    // "Wireframe Texture" 756, "Concentric Texture" 316, "Curl Texture" 316, "Tile Texture" 1340,
    // "Weighted Texture" 948, "Combined Texture" 948, "Synthesis Texture" 948.
    // Materials: "Whitted Material" 948 (O), "Snell Material" 948 (O), "Thin Film Material" 1002,
    // "Ashikhmin Material" 948 (O), "Ward Material" 948 (O), "Lafortune Material" 948 (O),
    MIREO_BUILTIN_MODULE(LayeredMaterial, KindMaterial, LayeredMaterial::kClassName, LayeredMaterial::kRevision,
                         false),
    MIREO_BUILTIN_MODULE(MatteMaterial, KindMaterial, MatteMaterial::kClassName, MatteMaterial::kRevision, true),
    MIREO_BUILTIN_MODULE(BasicMaterial, KindMaterial, "Basic Material", "$Revision: 1335 $", false),
    // "SSS Material" 1718,
    MIREO_BUILTIN_MODULE(GlossyMaterial, KindMaterial, GlossyMaterial::kClassName, GlossyMaterial::kRevision, false),
    MIREO_BUILTIN_MODULE(GlossyCoatingMaterial, KindMaterial, GlossyCoatingMaterial::kClassName,
                         GlossyCoatingMaterial::kRevision, false),
    MIREO_BUILTIN_MODULE(AlphaMaterial, KindMaterial, AlphaMaterial::kClassName, AlphaMaterial::kRevision, false),
    MIREO_BUILTIN_MODULE(PhysicallyLayeredMaterial, KindMaterial, PhysicallyLayeredMaterial::kClassName,
                         PhysicallyLayeredMaterial::kRevision, false),
    MIREO_BUILTIN_MODULE(MetaMaterial, KindMaterial, MetaMaterial::kClassName, MetaMaterial::kRevision, false),
    MIREO_BUILTIN_MODULE(MaterialInstance, KindMaterial, MaterialInstance::kClassName, MaterialInstance::kRevision,
                         false),
    // Emittances:
    MIREO_BUILTIN_MODULE(OmniLight, KindEmittance, OmniLight::kClassName, OmniLight::kRevision, false),
    MIREO_BUILTIN_MODULE(DiffuseLight, KindEmittance, DiffuseLight::kClassName, DiffuseLight::kRevision, false),
    MIREO_BUILTIN_MODULE(SpotLight, KindEmittance, SpotLight::kClassName, SpotLight::kRevision, false),
    MIREO_BUILTIN_MODULE(ProjectorLight, KindEmittance, ProjectorLight::kClassName, ProjectorLight::kRevision,
                         false),
    MIREO_BUILTIN_MODULE(IesLight, KindEmittance, IesLight::kClassName, IesLight::kRevision, false),
    MIREO_BUILTIN_MODULE(SkyPortalLight, KindEmittance, SkyPortalLight::kClassName, SkyPortalLight::kRevision,
                         false),
    // Media:
    MIREO_BUILTIN_MODULE(StandardMedium, KindMedium, StandardMedium::kClassName, StandardMedium::kRevision, false),
    // Intersection modifiers:
    MIREO_BUILTIN_MODULE(BumpMapping, KindIntersectionModifier, BumpMapping::kClassName, BumpMapping::kRevision, false),
    MIREO_BUILTIN_MODULE(NormalMapping, KindIntersectionModifier, NormalMapping::kClassName, NormalMapping::kRevision,
                         false),
    MIREO_BUILTIN_MODULE(BevelMapping, KindIntersectionModifier, BevelMapping::kClassName, BevelMapping::kRevision,
                         false),
    MIREO_BUILTIN_MODULE(CombinedIntersectionModifier, KindIntersectionModifier,
                         CombinedIntersectionModifier::kClassName, CombinedIntersectionModifier::kRevision, false),
    // Acceptance modifiers:
    MIREO_BUILTIN_MODULE(ClipMapping, KindAcceptanceModifier, ClipMapping::kClassName, ClipMapping::kRevision, false),
    // Position modifiers:
    MIREO_BUILTIN_MODULE(InterpolatedMotion, KindPositionModifier, "Interpolated Motion", "$Revision: 1364 $", false),
    MIREO_BUILTIN_MODULE(ComplexMotion, KindPositionModifier, "Complex Motion", "$Revision: 1597 $", false),
    // Value modifiers:
    MIREO_BUILTIN_MODULE(InterpolatedValue, KindValueModifier, "Interpolated Value", "$Revision: 1364 $", false),
    // Shape modifiers:
    MIREO_BUILTIN_MODULE(DisplacementMapping, KindShapeModifier, DisplacementMapping::kClassName,
                         DisplacementMapping::kRevision, false),
    // Cameras:
    MIREO_BUILTIN_MODULE(StandardCamera, KindCamera, "Standard Camera", "$Revision: 1325 $", false),
    MIREO_BUILTIN_MODULE(AnimationCamera, KindCamera, "Animation Camera", "$Revision: 948 $", false),
    // Environments (all K):
    MIREO_BUILTIN_MODULE(BvhEnvironment, KindEnvironment, BvhEnvironment::kClassName, BvhEnvironment::kRevision,
                         false),
    // "BVH GPU Environment" 1679, "kDTree Environment" 1616, "Octree Environment" 1363,
    MIREO_BUILTIN_MODULE(RawEnvironment, KindEnvironment, RawEnvironment::kClassName, RawEnvironment::kRevision,
                         false),
    // Filters:
    MIREO_BUILTIN_MODULE(SimpleToneMapping, KindFilter, SimpleToneMapping::GetModuleName(),
                         SimpleToneMapping::GetModuleRevision(), true),
    // Image handlers:
    MIREO_BUILTIN_MODULE(HdrImageHandler, KindImageHandler, HdrImageHandler::GetModuleName(),
                         HdrImageHandler::GetModuleRevision(), false),
    MIREO_BUILTIN_MODULE(OpenExrImageHandler, KindImageHandler, OpenExrImageHandler::GetModuleName(),
                         OpenExrImageHandler::GetModuleRevision(), false),
    MIREO_BUILTIN_MODULE(FreeImageSupport, KindImageHandler, FreeImageSupport::kClassName,
                         FreeImageSupport::kRevision, false),
    // Direct light estimators (K, O): "Perceptual Direct Estimator" 1347, "Adaptive Direct Estimator" 1363.
    // Irradiance estimators (K, O): "Photon Mapping" 1672, "Diffuse Interreflection" 1043.
    // Ray tracers (K, O): "Adaptive Engine (BSD)" 1720, "Unbiased Engine (MR2)" 1720,
    MIREO_BUILTIN_MODULE(UnbiasedEngineMR1, KindRayTracer, UnbiasedEngineMR1::kClassName,
                         UnbiasedEngineMR1::kRevision, true),
    // "Progressive Engine (PPT)" 1720, "Corvex Engine" 1736,
    // "Distributed Ray Tracer" 1733, "Unbiased Engine (BPT)" 1476.
    // Template hosts (kind plus ModuleRegistry::kTemplateHostFlag):
    MIREO_BUILTIN_MODULE(TemplateTexture, KindTexture | ModuleRegistry::kTemplateHostFlag, TemplateTexture::kClassName,
                         TemplateTexture::kRevision, false),
    MIREO_BUILTIN_MODULE(TemplateMaterial, KindMaterial | ModuleRegistry::kTemplateHostFlag,
                         TemplateMaterial::kClassName, TemplateMaterial::kRevision, false),
    MIREO_BUILTIN_MODULE(TemplateLight, KindEmittance | ModuleRegistry::kTemplateHostFlag, TemplateLight::kClassName,
                         TemplateLight::kRevision, false),
};

#undef MIREO_BUILTIN_MODULE

// Installs the table and the core classes' factories.
inline void InstallBuiltinModuleClasses()
{
    BuiltinModuleTable::Install(kBuiltinModuleClasses, sizeof kBuiltinModuleClasses / sizeof kBuiltinModuleClasses[0]);
    ModuleRegistry::SetCoreClassFactory(-2, &ModuleRegistry::MakeDefault<Light>);
    ModuleRegistry::SetCoreClassFactory(-4, &ModuleRegistry::MakeDefault<Scene>);
    ModuleRegistry::SetCoreClassFactory(-5, &ModuleRegistry::MakeDefault<GlobalSettings>);
    ModuleRegistry::SetCoreClassFactory(-8, &ModuleRegistry::MakeDefault<MaterialLibrarian>);
    ModuleRegistry::SetCoreClassFactory(-10, &ModuleRegistry::MakeDefault<Appearance>);
    ModuleRegistry::SetCoreClassFactory(-11, &ModuleRegistry::MakeDefault<Display>);
    ModuleRegistry::SetCoreClassFactory(-13, &ModuleRegistry::MakeDefault<SkySettings>);
    // -6 "Kernel" and -7 "Render Settings": Kernel.cpp, wherever the kernel is linked.
    // -14 "Meta Appearance"
}

}  // namespace mireo
