#pragma once
// The per-thread working state of every path-tracing and precomputation
// routine: the prepared scene (settings, environment, camera, light set),
// the thread's own sampler, the two query records every BSDF, medium and
// emitter evaluation receives, the light query, the stack of nested media,
// the engine's settings in one flat block, a private copy of the band table
// and the scratch arrays that the kernels reuse from path to path.
//
// An engine keeps one control context, resets and prepares it on the
// control thread and gives each worker a copy (copy construction or
// CopyFrom) with a sampler of its own. Copies share the scene objects and
// the light set, whose count is plain: copy and release contexts on the
// control thread only, before the workers start and after they end.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/foundation/WavelengthSample.h"
#include "core/object/IntersectionRecord.h"
#include "scene/MediumStack.h"
#include "core/object/ObjectRef.h"
#include "core/object/RayState.h"
#include "core/object/RaySegment.h"
#include "core/object/Ref.h"
#include "engines/ConnectionRecord.h"
#include "engines/LightSet.h"
#include "engines/PathSegment.h"
#include "engines/RelightContribution.h"
#include "shading/Sampler.h"

namespace mireo {

class Camera;
class Environment;
class FilmChannel;
class GlobalSettings;
class RayTracer;

// The query of light selection and emitter sampling.
struct LightQuery {
    float wavelength = -1.0f;
    int32_t band = -1;
    float weight = 1.0f;
    Sampler* sampler = nullptr;
    const WavelengthSample* bandTable = nullptr;
};

// One connection of eye vertex s with light vertex t: the complete path has
// the vertices x0 .. xn, n = s + t + 1 (t = -1: the eye subpath reached the
// emitter itself).
struct PathView {
    PathView(int32_t eyeIndex, int32_t lightIndex, IntersectionArray* eyeHitArray, PathSegmentArray* eyeSegmentArray,
             IntersectionArray* lightHitArray, PathSegmentArray* lightSegmentArray)
        : s(eyeIndex),
          t(lightIndex),
          n(eyeIndex + lightIndex + 1),
          eyeHits(eyeHitArray),
          eyeSegments(eyeSegmentArray),
          lightHits(lightHitArray),
          lightSegments(lightSegmentArray)
    {
    }
    int32_t s;
    int32_t t;
    int32_t n;
    IntersectionArray* eyeHits;
    PathSegmentArray* eyeSegments;
    IntersectionArray* lightHits;
    PathSegmentArray* lightSegments;
};

// An emitter-hit contribution held back for energy redistribution: the
// image position of its path, the eye vertex that hit the emitter, the
// relight channel (-1 for none) and the contribution with the eye
// throughput applied.
struct RedistributionEntry {
    float imageX = 0.0f;
    float imageY = 0.0f;
    int32_t vertexIndex = 0;
    int32_t reserved = -1;
    int32_t channel = -1;
    Spectrum contribution{static_cast<const WavelengthSample*>(nullptr)};
};
using RedistributionList = Array<RedistributionEntry>;

// One relight channel's share of a sample (XYZ and channel).
using LightChannelSample = RelightContribution;
using LightChannelSampleArray = Array<LightChannelSample>;

// The radiance x receives from emitter point y (false: nothing emitted
// that way, a passive emitter after scattering, or no emitter).
bool ReceiveEmission(const IntersectionRecord& x, const IntersectionRecord& y, Spectrum& out, uint32_t events);
// The emission scale of a hit on an emitter of the light set.
float EmitterHitScale(const LightSet& set, const IntersectionRecord& hit);
// |cos| at the hit (at least 0.002) over the squared distance (at least 1e-8).
float GeometryFactor(const double point[3], const float direction[3], const IntersectionRecord& hit);
// The transmittance of the medium on the side of from that faces to;
// false when there is none (out untouched).
bool TransmittanceTo(const IntersectionRecord& from, const IntersectionRecord& to, RayState* query,
                     Spectrum& out);
// The global medium's transmittance over 10000 units along an escaped ray.
bool EscapedRayTransmittance(const GlobalSettings* settings, const RaySegment& ray, RayState* query,
                             Spectrum& out);

// An RGB triple as eight bands of a band table's basis spectra (Smits).
void RgbToSpectrum(const WavelengthSample& table, float r, float g, float b, Spectrum& out);

class Variant;

// The Progressive Engine's ambient term ("Biased Tracing"): the diffuse
// colour at the last vertex of a path that a diffuse bounce reached, lit by
// the ambient colour and faded in over the length of that bounce.
struct AmbientSettings {
    // The path-length limit the engine keeps in the context's maxDepth.
    uint32_t limit = 100;
    // "Ambient Lighting".
    uint8_t enabled = 1;
    float fadeStart = 0.0f;
    // "Ambient Distance".
    float fadeEnd = 10.0f;
    // "Ambient Intensity".
    float intensity = 10.0f;
    // "Ambient Color": an RGB value, or a text of three numbers.
    float color[3] = {1.0f, 1.0f, 1.0f};

    // Takes an RGB value or "%f %f %f" text (numbers not read stay 0); any
    // other value gives (0, 0, 0).
    void SetColor(const Variant& value);
};

// Where the eye path sees the material of one repaint identifier: texture
// coordinates and the weight of the surfaces that led there.
struct RepaintUV {
    float u = 0.0f;
    float v = 0.0f;
    float weight = 0.0f;
};

class TracingContext {
public:
    // Component bits of samples.
    static constexpr uint32_t kDiffuse = 0x06, kReflections = 0x2a, kTransmissions = 0x54, kPassThrough = 0x80,
                              kVolumeEvents = 0xd4;
    // Change-mask groups that Prepare looks at.
    static constexpr uint32_t kMediaChanges = 0x100F9C00u, kMotionChanges = 0x100B1800u,
                              kLightChanges = 0x103B1800u;
    static constexpr uint32_t kDefaultDirectLightingMask = 0x101E;
    static constexpr uint32_t kStackGrowth = 20;
    static constexpr float kSurfaceOffset = 0.001f;

    // A context in its reset state.
    TracingContext();
    // The reset state, then a deep copy of source with a sampler of its own.
    TracingContext(const TracingContext& source);
    TracingContext& operator=(const TracingContext& source)
    {
        CopyFrom(source);
        return *this;
    }
    ~TracingContext();

    // Back to the defaults: no scene, a fresh MersenneSampler seeded 5489,
    // the global band table, the settings and queries of a new context.
    // Scratch arrays keep their storage.
    void Reset();
    // A deep copy of another context that keeps this context's sampler and
    // points the queries at this context's own sampler and band table. The
    // light set is shared (one more plain reference).
    void CopyFrom(const TracingContext& source);
    // Drops the scene references (settings, environment, cameras, light
    // set); sampler, settings, queries and arrays stay. Answers 1.
    int32_t Release();
    // A fresh MersenneSampler seeded 5489 (a base Sampler if that cannot be
    // made); the queries are pointed at it.
    void InstallDefaultSampler();
    // Installs the given sampler (a base Sampler when empty).
    void SetSampler(const Ref<Sampler>& given);

    // Binds the context to a scene, camera and environment for rendering
    // (TracingContextPreparation.cpp): media flags, times, the light set,
    // sun and sky flags, image size and region, and the media stack seeded
    // with the global medium. Answers 1 when prepared, 0 when a slot is
    // empty, the scene has no settings or the light set cannot be built.
    uint8_t Prepare(const ObjectRef& scene, const ObjectRef& camera, const ObjectRef& environment,
                    uint8_t lightSetOptions, uint32_t changeMask);

    // The ray walks (RayWalk.cpp). On entry hits hold at least the start
    // vertex and segments one entry more (the last is the ray's segment);
    // they extend the path bounce by bounce until the ray leaves the scene,
    // the sampling fails, roulette or a shadow catcher ends it or the
    // budget is spent.
    void ExtendPath(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments, int32_t budget);
    // The walk with volumetric scattering: a segment may end at a
    // scattering point inside a medium, continued by the phase function; no
    // roulette.
    void ExtendPathInMedia(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments, int32_t budget);
    void ExtendPathRegularized(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments, int32_t budget,
                               float length);
    // One bounce from the last vertex without intersecting; true with the
    // next ray (remaining lowered by 1) when the path goes on.
    bool ExtendPathFromHit(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments,
                           int32_t& remaining, float length);

    // Path starts (PathStarts.cpp). An eye path from the camera through the
    // image position (x, y come back relative to the render region); a
    // light path from a sampled emitter (both arrays empty when none could
    // be sampled); a path continued from the last vertex of hits with the
    // media valid there, the first ray bounded by length when above 0 and
    // extraComponents added to the component masks for its first bounce.
    void TraceEyeRay(float& x, float& y, IntersectionArray& hits, PathSegmentArray& segments);
    void StartLightPath(IntersectionArray& hits, PathSegmentArray& segments);
    void TraceCacheRay(IntersectionArray& hits, PathSegmentArray& segments, const MediumStack& media, float length,
                       uint32_t extraComponents);

    // Densities and strategy weights (PathDensities.cpp). The subpaths' own
    // density roots from the start indices on; the roots that depend on the
    // connection; the area density of path vertex xi from the eye side and
    // of the vertex with light-based index j from the light side (index in,
    // predecessor out, -1 for none); whether strategy k can make the path
    // (k out: the vertex its light side starts at); the balance-heuristic
    // ratio sums over strategies with fewer and with more eye vertices
    // (false: the connection contributes nothing); the weight of an eye
    // path that reached the emitter at eye vertex s.
    void PrepareSubpathDensities(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                 IntersectionArray& lightHits, PathSegmentArray& lightSegments, uint32_t eyeStart,
                                 uint32_t lightStart);
    void PrepareConnectionDensities(const PathView& path);
    float EyeSideDensity(const PathView& path, int32_t& index);
    float LightSideDensity(const PathView& path, int32_t& index);
    bool IsConnectable(const PathView& path, int32_t& k) const;
    bool ConnectionRatioSums(const PathView& path, double& fewerEye, double& moreEye);
    float EmissionHitMisWeight(int32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                               IntersectionArray& lightHits, PathSegmentArray& lightSegments);
    // The density of sampling second at a hit given first (both world
    // directions away from the hit), the query prepared for the vertex.
    float VertexDensity(const IntersectionRecord& hit, uint32_t vertexIndex, const float first[3],
                        const float second[3], bool adjoint, bool surfaceFlagAllowed);
    double EyeRoot(const PathView& path, int32_t i) const;
    double LightRoot(const PathView& path, int32_t i) const;
    // The root product of strategy k, 0 when it cannot make the path.
    double StrategyRoot(const PathView& path, int32_t k) const;

    // Sky and background at path vertices (PathSky.cpp): the radiance an
    // escaped eye path receives (the caller multiplies the last throughput),
    // the background behind eye vertex i, the sky through a sky portal
    // (multiplied into out), and the background lookup for a direction when
    // it applies to a path with these events.
    bool EvaluateEscapedPath(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, Spectrum& out);
    bool EvaluateBackgroundBehind(uint32_t i, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                  Spectrum& out);
    void EvaluatePortalSky(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t t,
                           IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out);
    bool BackgroundAt(const PathSegmentArray& eyeSegments, const float direction[3], uint32_t events,
                      Spectrum& out) const;
    // Dispersive paths keep the traced band alone, divided by its probability.
    void KeepHeroBand(Spectrum& out) const;

    // The full evaluation of a path pair with a seed (EvaluatePath, which
    // the engine wraps).
    using PathEvaluation = Spectrum (*)(TracingContext&, IntersectionArray&, PathSegmentArray&, IntersectionArray&,
                                        PathSegmentArray&, int32_t);
    // The biased form of the path evaluation (AmbientTerm.cpp): a path whose
    // last vertex a diffuse bounce reached is evaluated without that vertex
    // (seed -1) and gets the ambient term there instead. The eye arrays are
    // shortened for the evaluation and restored.
    Spectrum EvaluatePathAmbient(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                 IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                 const AmbientSettings& settings, PathEvaluation evaluate);
    // For each repaint identifier, where the eye path first sees a repaintable
    // surface with that identifier through glossy and specular bounces
    // (RepaintCoordinates.cpp): its texture coordinates and the strength of
    // the first surface's non-diffuse reflection, coverage 1; when a diffuse
    // bounce comes first and the first surface is purely diffuse, that
    // surface's wrapped coordinates with weight 0; otherwise zeros. Both
    // arrays get one entry per identifier.
    void ComputeRepaintCoordinates(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                   IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                   const Array<uint32_t>& identifiers, Array<RepaintUV>& coordinates,
                                   Array<float>& coverage);

    // Emitter hits (PathEmission.cpp): the radiance eye vertex i on an
    // emitting surface sends along the path with its strategy weight and
    // emission scale (the caller multiplies the throughput of eye segment
    // i); the two-strategy weight of an emitter hit when light paths are
    // not traced; the density ratio of a point on an emitting surface
    // sampled as a light against the BSDF sampling at eye vertex s; the
    // BSDF of a hit for a back direction and a direction to another vertex.
    bool EvaluateEmissionHit(uint32_t i, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                             IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out);
    float UnidirectionalEmissionWeight(uint32_t i, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments) const;
    float DirectLightPdfRatio(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                              const IntersectionRecord& light, const PathSegment& lightStart);
    uint32_t EvaluateBsdfAtHit(const float back[3], const IntersectionRecord& hit, const float direction[3],
                               RayState& query, Spectrum& out, uint32_t mask);

    // Connections (PathConnections.cpp). The contribution of the complete
    // path eye 0..s, light t..0 joined by one segment: scattering at both
    // ends, both throughputs, shadow ray, media and the strategy weight
    // (s = 0: light tracing to the lens point, without the camera factor;
    // t = 0 with a sky sample: ConnectToSkySample). With a reference,
    // contributions below 2 % of its band mean are rouletted. The prepared
    // form takes visibility and media from a joined-kernel record. The sky
    // sample form answers the connection flags (0: none) with its own
    // two-strategy weight.
    bool ConnectVertices(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t t,
                         IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                         const Spectrum* reference);
    bool ConnectVerticesPrepared(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t t,
                                 IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                                 const ConnectionRecord& record);
    uint32_t ConnectToSkySample(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                const PathSegment& sample, Spectrum& out);
    // The per-hit data of a hit in hitData (null when there is none), and a
    // query prepared for path vertex vertexIndex at the hit.
    uint8_t* HitDataOf(const IntersectionRecord& hit);
    void PrepareVertexQuery(RayState& query, const IntersectionRecord& hit, uint32_t vertexIndex, uint8_t adjoint);

    // Light tracing to the camera (CameraSplats.cpp): light vertex i
    // projected through the lens point into the render region, connected to
    // the lens (plainly, or through the specular caustic connection) and
    // scaled by the splat factors, the camera importance and, for a
    // perspective camera, 1 / distance^2; out come the film position
    // relative to the region and the pixel (column, row). The splat form
    // adds the result to the engine or the film.
    // (ConnectLightVertexToCamera is declared with the path evaluation.)
    bool ConnectCausticVertexToCamera(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                                      IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                                      float position[2], uint32_t pixel[2]);
    bool SplatLightVertexToCamera(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                                  IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& scratch);
    // A light-tracing value to the engine (AddSplat) or else the film's
    // main channel; with neither, nowhere.
    void Splat(const float position[2], const uint32_t pixel[2], const Spectrum& value);

    // Repaint factor (RepaintFactor.cpp): per band, what remains of a
    // strategy's contribution (eye vertices up to n, light vertices up to a,
    // kNoLightVertex for none) once the diffuse share of every vertex on a
    // material with the repaint identifier is removed down to the residual;
    // and the ratio at one sampled vertex (false when it does not apply).
    static constexpr uint32_t kNoLightVertex = 0xFFFFFFFFu;
    static constexpr float kRepaintResidual = 4.6656005e-5f;
    Spectrum& RepaintFactor(Spectrum& out, uint32_t n, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                            uint32_t a, IntersectionArray& lightHits, PathSegmentArray& lightSegments, uint32_t id);
    bool RepaintVertexRatio(const PathSegment& incoming, const IntersectionRecord& vertex, const PathSegment& outgoing,
                            const IntersectionRecord* next, float out[8], float residual);

    // The Metropolis engine's path kernels (MR2Kernels.cpp): every strategy
    // of one eye and one light subpath into result (light-traced values are
    // splatted at once); the relight forms keep emitter and environment
    // values per light channel instead, the repaint forms also add every
    // value weighted by the repaint factor into one spectrum per
    // identifier. They answer the largest band mean of the accepted values.
    float EvaluatePathPair(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, IntersectionArray& lightHits,
                           PathSegmentArray& lightSegments, Spectrum& result);
    float EvaluatePathPairRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                  IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& result,
                                  LightChannelSampleArray& samples);
    float EvaluatePathPairRepaint(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                  IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& result,
                                  const Array<uint32_t>& repaintIds, Array<Spectrum>& repaintSpectra);
    float EvaluatePathPairRepaintRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                         IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                         Spectrum& result, const Array<uint32_t>& repaintIds,
                                         Array<Spectrum>& repaintSpectra, LightChannelSampleArray& samples);

    // Light tracing of caustics (PathEmission.cpp): the specular scattering
    // at light vertex b towards eye vertex a (the camera) with the
    // throughputs, shading-normal factor, roulette against the reference
    // and shadow ray; and the shadow ray between two vertices (false when
    // blocked), stepping over pass-through surfaces into shadowHits.
    bool EvaluateCameraConnection(uint32_t a, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t b,
                                  IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                                  const Spectrum* reference);
    bool TraceShadowBetween(const IntersectionRecord& from, const IntersectionRecord& to, Spectrum& transmittance,
                            float& weight);

    // Weights of single vertices (VertexServices.cpp): an emitter hit at
    // eye vertex i against light sampling alone, against every strategy
    // (with the keep-probability mix), and an escaped path against sky
    // sampling.
    float EmissionHitWeightUniform(uint32_t i, IntersectionArray& hits, PathSegmentArray& segments) const;
    float EmissionHitWeight(uint32_t i, IntersectionArray& hits, PathSegmentArray& segments,
                            IntersectionArray& lightHits, PathSegmentArray& lightSegments);
    float EscapedPathWeight(IntersectionArray& hits, PathSegmentArray& segments) const;

    // Path evaluation (PathEvaluation.cpp): the sample of one eye and one
    // light subpath over every strategy (emitter seen directly, the
    // environment, light vertices splatted to the camera, emitter hits and
    // eye-light connections), emitter hits marked for redistribution spread
    // by RedistributePath with the engine's per-path seed (-1: no reseed).
    // The relight form keeps emitter hits and the environment out of the
    // sample and appends them per light channel to relight.
    Spectrum EvaluatePath(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, IntersectionArray& lightHits,
                          PathSegmentArray& lightSegments, int32_t seed);
    Spectrum EvaluatePathRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                 IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                 LightChannelSampleArray& relight, int32_t seed);
    // The repaint forms also fill one spectrum per repaint identifier (the
    // array is resized to the list): every term times its repaint factor;
    // light-vertex splats go once more to the repaint channels.
    Spectrum EvaluatePathRepaint(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                 IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                 const Array<uint32_t>& repaintIds, Array<Spectrum>& repaintSpectra, int32_t seed);
    Spectrum EvaluatePathRepaintRelight(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                        IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                        const Array<uint32_t>& repaintIds, Array<Spectrum>& repaintSpectra,
                                        LightChannelSampleArray& relight, int32_t seed);
    // Light vertex i seen by the camera: the connection to the lens point
    // with the camera importance and splat scale applied, its film
    // position relative to the region and its pixel (column, row).
    bool ConnectLightVertexToCamera(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                                    IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                                    float film[2], uint32_t pixel[2]);
    // Spreads one deferred emitter hit over the image with short Metropolis
    // chains over the replayed primary samples of its eye path
    // (EnergyRedistribution.cpp). Needs a sampler that can replay (Halton).
    void RedistributePath(float imageX, float imageY, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                          Spectrum& contribution, float brightness, int32_t seed, int32_t channel);

    // Pass evaluations (PassPathEvaluation.cpp): the one strategy that
    // joins the last eye vertex with the last light vertex (film x, y set
    // for a light vertex seen by the camera); a sky photon's power times the
    // sky radiance of its first bounce; an irradiance-cache gather path
    // from eye index a (no direct term at vertex 1, no light tracing); and
    // the environment term of an escaped gather path alone.
    bool EvaluateStrategy(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, IntersectionArray& lightHits,
                          PathSegmentArray& lightSegments, Spectrum& out, float& filmX, float& filmY);
    void ApplySkyRadianceToPhoton(uint32_t i, const IntersectionArray& lightHits,
                                  const PathSegmentArray& lightSegments, Spectrum& power) const;
    Spectrum& EvaluateCachePath(Spectrum& out, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                IntersectionArray& lightHits, PathSegmentArray& lightSegments, uint32_t a);
    Spectrum& EvaluateCacheSky(Spectrum& out, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments);

    LightSet& GetLightSet() const { return lightSet ? *lightSet : SharedDefaultLightSet(); }

    // Scene references (not counted, except the light set).
    const GlobalSettings* globalSettings = nullptr;
    const Environment* environment = nullptr;
    const Camera* cameraObject = nullptr;
    const Camera* camera = nullptr;
    Ref<LightSet> lightSet;
    Ref<Sampler> sampler;

    RayState pathState;
    LightQuery lightQuery;
    RayState lightState;
    MediumStack mediumStack;
    MediumStack spareStack;
    uint32_t hitDataUsed = 0;
    Array<uint8_t> hitData;

    // Settings.
    uint32_t directLightingMask = kDefaultDirectLightingMask;
    RayTracer* splatEngine = nullptr;
    FilmChannel* splatFilm = nullptr;
    float splatScale = 1.0f;
    float regionAreaRatio = 1.0f;
    float shadingNormalClamp = 100.0f;
    float sceneTime = 0.0f;
    float shutterInterval = 0.0f;
    float rayTime = 0.0f;
    uint32_t imageWidth = 1;
    uint32_t imageHeight = 1;
    int32_t regionLeft = 0, regionTop = 0, regionRight = 1, regionBottom = 1;
    uint32_t threadSlot = 0;
    uint32_t workerTag = 0;
    uint32_t maxDepth = 100;
    uint32_t maxDiffuseDepth = 0;
    uint32_t maxGlossyDepth = 2;
    uint32_t spareDepthLimit = 100;
    uint32_t transparencyDepth = 25;
    uint32_t internalReflectionDepth = 25;
    uint32_t sssDepth = 25;
    uint32_t sceneMediaFlags = 1;

    // Option bytes.
    uint8_t mediaEnabled = 1;
    uint8_t volumetricScattering = 0;
    uint8_t globalMediumEnabled = 0;
    uint8_t russianRoulette = 0;
    uint8_t regularizedWalk = 0;
    uint8_t regularization = 1;
    uint8_t lightTracing = 0;
    uint8_t unidirectionalWeights = 0;
    uint8_t hasNonSunLights = 0;
    uint8_t surfaceFlagSource = 1;
    uint8_t rouletteReference = 0;
    uint8_t noShadowRays = 0;
    uint8_t escapedPathsEvaluated = 1;
    uint8_t backgroundVisible = 0;
    uint8_t skyLighting = 0;
    uint8_t skyMapsForRays = 0;
    uint8_t alwaysTrackRayKind = 0;
    uint8_t sampleImagePosition = 0;
    uint8_t perspectiveCamera = 1;
    uint8_t motionBlur = 0;
    uint8_t hasSun = 0;
    uint8_t sunRedistribution = 0;
    uint8_t sunThroughPortals = 0;
    uint8_t hitDataEnabled = 1;
    uint8_t buildLightSet = 1;
    uint8_t photonTracing = 0;

    // 0.125 when the owner picks a hero band per path, else 1.
    float bandWeight = 1.0f;
    // Every Spectrum this context produces points here.
    WavelengthSample bandTable = SpectralBandTable;

    // Scratch of the path kernels; they only grow.
    Array<uint32_t> connectionPaths;
    Array<float> connectionWeights;
    Array<uint8_t> joinStatus;
    PathSegmentArray joinSegmentPairs;
    PathSegmentArray joinSegments;
    Array<Spectrum> joinContributions;
    Array<float> joinWeights;
    IntersectionArray joinedHits;
    PathSegmentArray joinedSegments;
    uint32_t auxCount = 0;
    float auxValue = 0.0f;
    IntersectionArray shadowHits;
    float brightness = 1.0f;
    IntersectionArray redistributionHits;
    PathSegmentArray redistributionSegments;
    SampleQueue replayQueues[3];
    // Emitter hits the last path evaluation held back.
    RedistributionList redistributionList;

private:
    // Points the three queries at this context's sampler and band table,
    // making a base Sampler first when there is none.
    void PointQueries();
    void EnsureSampler();
    // Path-start helpers: the walk an eye or cache path takes, and the sun
    // vertex of a path that leaves the scene towards the sun.
    void WalkEyePath(RaySegment& ray, IntersectionArray& hits, PathSegmentArray& segments, int32_t budget,
                     float length);
    void CompleteWithSun(IntersectionArray& hits, PathSegmentArray& segments);
    // Connection helpers: whether the light path starts on a sky portal
    // (with sky maps for rays), the keep-probability factor of a thinned
    // source, and the ratio sums of strategy (s, t) under the weight options.
    bool SourceIsSkyPortal(const IntersectionArray& lightHits) const;
    float ThinnedSourceFactor(uint32_t t, const PathSegmentArray& lightSegments) const;
    bool ConnectToCamera(bool caustic, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                         IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out,
                         float position[2], uint32_t pixel[2]);
    // Repaint helpers: the ratios along one subpath up to vertex last, and
    // the factor of a connection vertex for its back and onward directions.
    void RepaintSubpath(Spectrum& out, uint32_t last, IntersectionArray& hits, PathSegmentArray& segments,
                        uint32_t id);
    bool RepaintConnectionVertex(const IntersectionRecord& vertex, const float back[3], const float toward[3],
                                 Spectrum& out);
    // Kernel helpers over one call's destinations.
    struct PathPairTargets;
    float EvaluatePathPairWith(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                               IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                               PathPairTargets& targets);
    void AddRepainted(PathPairTargets& targets, const Spectrum& value, uint32_t n, IntersectionArray& eyeHits,
                      PathSegmentArray& eyeSegments, uint32_t a, IntersectionArray& lightHits,
                      PathSegmentArray& lightSegments, bool unweighted);
    void AddEmission(PathPairTargets& targets, const Spectrum& value, int32_t channel, uint32_t n,
                     IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, IntersectionArray& lightHits,
                     PathSegmentArray& lightSegments, bool unweighted);
    void SplatToCamera(PathPairTargets& targets, const Spectrum& value, const float position[2],
                       const uint32_t pixel[2], IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                       IntersectionArray& lightHits, PathSegmentArray& lightSegments);
    bool StrategyRatioSums(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t t,
                           IntersectionArray& lightHits, PathSegmentArray& lightSegments, bool catcher,
                           double& fewerEye, double& moreEye, float& sourceFactor);
};

}  // namespace mireo
