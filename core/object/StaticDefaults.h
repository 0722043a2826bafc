#pragma once
// The shared default objects that empty reference slots read. Each lives in
// static storage with count word 0, so references on it never destroy it. The
// layer that owns a default's class registers its maker; at start-up, before
// any ordinary static initialiser, the makers run in the order of DefaultRank,
// and at exit the defaults are destroyed in the reverse order of making.

#include <cstdint>

namespace mireo {

// Start-up order of the shared defaults: first group, then second group.
enum class DefaultRank : uint8_t {
    // Defaults of the shading core that the kind bases hand out.
    SharedDefaultBsdf,
    SharedDefaultEmitter,
    // First group.
    SharedEmptyBitmapEntry,
    SharedEmptyLockedPixelBuffer,
    SharedEmptyPreviewBitmap,
    SharedEmptyRgbePixelBuffer,
    SharedEmptyFloatPixelBuffer,
    SharedNullMaterial,
    SharedNullEmittance,
    SharedNullMedium,
    SharedNullAcceptanceModifier,
    SharedNullIntersectionModifier,
    SharedNullShapeModifier,
    SharedDefaultAppearance,
    SharedDefaultProjectionList,
    SharedDefaultShape,
    SharedEmptyStringArrays,
    SharedNullSurface,
    SharedNullPositionModifier,
    SharedDefaultModel,
    SharedDefaultLight,
    SharedDefaultRenderJob,
    SharedDefaultCamera,
    SharedDefaultDisplay,
    SharedNullValueModifier,
    // Second group.
    ZivoToolkitChoice,
    SharedNullLogStream,
    SharedNullTexture,
    SharedNullEvaluator,
    SharedDefaultScene,
    SharedDefaultJobStatus,
    SharedEmptyNodeTable,
    SharedNullFilter,
    SharedEmptyModuleRegistry,
    SharedNullRayTracer,
    SharedNullIrradianceEstimator,
    SharedDefaultEnvironment,
    SharedNullImageHandler,
    SharedNullModeller,
    SharedEmptyList,
    SharedFallbackBsdf,
    SharedNullMaterialTemplate,
    SharedNullLightTemplate,
    SharedNullTextureTemplate,
    SharedHaltonTableSmall,
    SharedFallbackShape,
    SharedEmptyOctreeGeometry,
    SharedEmptyKdTreeGeometry,
    SharedEmptyBvhGeometry,
    SharedEmptyBvhGpuGeometry,
    SharedDefaultGlobalSettings,
    SharedDefaultLightSet,
    SharedDefaultIrradianceCache,
    SharedHaltonTableLarge,
    SharedEmptyDeviceSelection,
    SharedEmptyString,
    Count,
};

inline constexpr uint32_t kDefaultRankCount = uint32_t(DefaultRank::Count);

// Start-up priorities (lower runs first, all before ordinary static
// initialisers): the exit runner, the makers' registration, the making.
inline constexpr int kDefaultsExitPriority = 200;
inline constexpr int kDefaultsRegisterPriority = 300;
inline constexpr int kDefaultsMakePriority = 400;

class StaticDefaults {
public:
    using Step = void (*)(void* holder);

    // Records the maker of a default; a rank keeps its first maker.
    static void RegisterMaker(DefaultRank rank, Step make, void* holder) noexcept;
    // Runs the registered makers in rank order; each skips a made default.
    static void MakeAll();
    // Called by a maker right after making its default.
    static void AddExitStep(DefaultRank rank, Step destroy, void* holder) noexcept;
    // Destroys the made defaults, last made first. Runs once at exit.
    static void RunExitSteps() noexcept;

    // The ranks in the order they were made and destroyed so far.
    static uint32_t MadeCount() noexcept;
    static DefaultRank MadeAt(uint32_t index) noexcept;
    static uint32_t DestroyedCount() noexcept;
    static DefaultRank DestroyedAt(uint32_t index) noexcept;
};

}  // namespace mireo
