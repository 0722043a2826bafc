#pragma once
// Kinds of render-core objects and their names.

#include <cstdint>

namespace mireo {

using ObjectKind = int32_t;

enum ObjectKindCode : ObjectKind {
    KindObject = 0,
    KindObjectStack = 1,
    KindEnvironment = 2,
    KindRayTracer = 3,
    KindIrradianceEstimator = 4,
    KindDirectLightEstimator = 5,
    KindFilter = 6,
    KindImageHandler = 7,
    KindDisplay = 8,
    KindModeller = 9,
    KindInterface = 10,
    KindScene = 11,
    KindCamera = 12,
    KindLight = 13,
    KindAppearance = 14,
    KindModel = 15,
    KindSurface = 16,
    KindMaterial = 17,
    KindTexture = 18,
    KindEmittance = 19,
    KindMedium = 20,
    KindIntersectionModifier = 21,
    KindAcceptanceModifier = 22,
    KindPositionModifier = 23,
    KindValueModifier = 24,
    KindShapeModifier = 25,
    KindRadianceModifier = 26,
    KindKernel = 27,
    KindGlobalSettings = 28,
    KindSkySettings = 29,
    KindRenderSettings = 30,
    KindMaterialLibrarian = 31,
    KindMetaAppearance = 32,
    KindShader = 33,
    ObjectKindCount = 34,
};

// Not the kind of any object: child lookups by name take it to mean any kind.
inline constexpr ObjectKind AnyKind = 34;

// The name of a kind, or null for a value outside 0 to 33.
inline const char* ObjectKindName(ObjectKind kind) noexcept
{
    static constexpr const char* kNames[ObjectKindCount] = {
        "Object",
        "Object Stack",
        "Environment",
        "Ray Tracer",
        "Irradiance Estimator",
        "Direct Light Estimator",
        "Filter",
        "Image Handler",
        "Display",
        "Modeller",
        "Interface",
        "Scene",
        "Camera",
        "Light",
        "Appearance",
        "Model",
        "Surface",
        "Material",
        "Texture",
        "Emittance",
        "Medium",
        "Intersection Modifier",
        "Acceptance Modifier",
        "Position Modifier",
        "Value Modifier",
        "Shape Modifier",
        "Radiance Modifier",
        "Kernel",
        "Global Settings",
        "Sky Settings",
        "Render Settings",
        "Material Librarian",
        "Meta Appearance",
        "Shader",
    };
    if (kind < 0 || kind >= ObjectKindCount) {
        return nullptr;
    }
    return kNames[kind];
}

}  // namespace mireo
