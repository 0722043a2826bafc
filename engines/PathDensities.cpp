// Area densities of path vertices and the balance-heuristic weights of the
// bidirectional strategies. Densities are kept as fourth roots of running
// products on the segments: eyeDensityRoot on eye segments and
// lightDensityRoot on light segments are the subpaths' own products; the
// other two fields are filled for one connection at a time.
//
// For a connection of eye vertex s with light vertex t the path has the
// vertices x0 .. xn, n = s + t + 1: xi is eye vertex i for i <= s and light
// vertex n - i beyond. t = -1: the eye subpath reached the emitter (n = s).

#include <cfloat>
#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/Camera.h"
#include "core/object/HitShadingPoint.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/ShadingPoint.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"

namespace mireo {

namespace {

constexpr uint32_t kPassesSurfaceFlag = 0x200u, kShadowTight = 0x20000u;
constexpr uint32_t kSpecularOrPassing = 0xE0u;
constexpr uint32_t kPassThroughEvent = 0x80u;
constexpr float kTinyLength = 1.1754944e-38f;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bool IsMediumPoint(const IntersectionRecord& hit)
{
    return hit.media[0] != nullptr;
}

const Model& ModelOf(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? OrDefault<Model>(hit.entry->model) : SharedDefaultModel();
}

const BSDF& BsdfOf(const Appearance& appearance)
{
    const ObjectRef& material = appearance.renderMaterial ? appearance.renderMaterial : appearance.material;
    if (!material) {
        return SharedDefaultBsdf();
    }
    const BSDF* bsdf = static_cast<const MaterialObject&>(*material).GetBsdfSlotConst();
    return bsdf != nullptr ? *bsdf : SharedDefaultBsdf();
}

const Appearance& AppearanceAt(uintptr_t word)
{
    const auto* appearance = reinterpret_cast<const Appearance*>(word & ~uintptr_t(1));
    return appearance != nullptr ? *appearance : SharedDefaultAppearance();
}

double SquaredDistance(const IntersectionRecord& a, const IntersectionRecord& b)
{
    const double d[3] = {a.position[0] - b.position[0], a.position[1] - b.position[1], a.position[2] - b.position[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The unit direction from a to b (as it is when shorter than the smallest
// normal float) and the squared distance.
double DirectionBetween(const IntersectionRecord& a, const IntersectionRecord& b, float out[3])
{
    const double d[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1], b.position[2] - a.position[2]};
    const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double length = std::sqrt(squared);
    for (int k = 0; k < 3; ++k) out[k] = float(length >= double(kTinyLength) ? d[k] / length : d[k]);
    return squared;
}

// G of x reached from y along the unit direction u: the cosine at x over
// the squared distance.
float GeometryFactor(const IntersectionRecord& x, const float u[3], double squared)
{
    const float c = IsMediumPoint(x) ? 1.0f : std::fmax(0.002f, std::fabs(Dot(u, x.geometricNormal)));
    return c / float(squared > 1e-8 ? squared : 1e-8);
}

// The chain of one subpath: from vertex g back to the first vertex not
// reached through a specular or pass-through event.
struct Chain {
    double density = 0.0;
    uint32_t stop = 0;
};

Chain NativeChain(const IntersectionArray& hits, const PathSegmentArray& segments, uint32_t g, bool unitCamera)
{
    float p = 1.0f, distance = 0.0f;
    uint32_t flag = 0;
    uint32_t k = g;
    for (;;) {
        const IntersectionRecord& hit = hits[k];
        if (flag != kPassThroughEvent && !IsMediumPoint(hit)) {
            p *= std::fmax(0.002f, std::fabs(Dot(segments[k].direction, hit.geometricNormal)));
        }
        if (unitCamera && k == 1) {
            distance = 1.0f;
        } else {
            distance = float(double(distance) + std::sqrt(SquaredDistance(hits[k], hits[k - 1])));
        }
        p *= segments[k].forwardDensity;
        --k;
        const PathSegment& next = segments[k + 1];
        if (k == 0 || next.kind != PathSegment::kContinuation || (next.event & kSpecularOrPassing) == 0) {
            break;
        }
        flag = next.event;
    }
    const float squared = distance * distance;
    Chain chain;
    chain.density = double(p) / double(squared > 1e-8f ? squared : 1e-8f);
    chain.stop = k;
    return chain;
}

}  // namespace

void TracingContext::PrepareSubpathDensities(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                             IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                             uint32_t eyeStart, uint32_t lightStart)
{
    const uint32_t eyeCount = eyeHits.Count() < eyeSegments.Count() ? eyeHits.Count() : eyeSegments.Count();
    if (eyeCount > 0 && eyeStart == 0) {
        eyeSegments[0].eyeDensityRoot = std::pow(double(eyeSegments[0].forwardDensity), 0.25);
        eyeStart = 1;
    }
    for (uint32_t g = eyeStart; g < eyeCount; ++g) {
        const Chain chain = NativeChain(eyeHits, eyeSegments, g, perspectiveCamera == 0);
        eyeSegments[g].eyeDensityRoot = std::pow(chain.density, 0.25) * eyeSegments[chain.stop].eyeDensityRoot;
    }
    const uint32_t lightCount =
        lightHits.Count() < lightSegments.Count() ? lightHits.Count() : lightSegments.Count();
    if (lightCount > 0 && lightStart == 0) {
        lightSegments[0].lightDensityRoot = std::pow(double(lightSegments[0].forwardDensity), 0.25);
        lightStart = 1;
    }
    for (uint32_t d = lightStart; d < lightCount; ++d) {
        const Chain chain = NativeChain(lightHits, lightSegments, d, false);
        lightSegments[d].lightDensityRoot =
            std::pow(chain.density, 0.25) * lightSegments[chain.stop].lightDensityRoot;
    }
}

float TracingContext::VertexDensity(const IntersectionRecord& hit, uint32_t vertexIndex, const float first[3],
                                    const float second[3], bool adjoint, bool surfaceFlagAllowed)
{
    if (IsMediumPoint(hit)) {
        const auto* medium = static_cast<const MediumObject*>(hit.media[0]);
        pathState.adjoint = adjoint ? 1 : 0;
        return medium->DirectionPdf(first, hit.position, pathState, second,
                                    static_cast<const GatheredModelEntry*>(hit.media[1]), 0);
    }
    const Model& model = ModelOf(hit);
    const uint32_t flags = model.GetFlags();
    RayState& state = pathState;
    const uint32_t offset = hit.flagWords[0] >> 2;
    state.hitRecord = (!hitData.IsEmpty() && offset < hitData.Count()) ? hitData.Items() + offset : nullptr;
    state.adjoint = adjoint ? 1 : 0;
    state.surfaceFlag = (surfaceFlagAllowed && vertexIndex > 1 && surfaceFlagSource != 0 &&
                         (flags & kPassesSurfaceFlag) != 0)
                            ? 1
                            : 0;
    state.sideBit = uint8_t(hit.surroundingAppearance & 1u);
    state.mediumValue = BsdfOf(AppearanceAt(hit.surroundingAppearance)).GetIndexOfRefraction();
    float wo[3] = {Dot(first, hit.tangent), Dot(first, hit.bitangent), Dot(first, hit.shadingNormal)};
    if (Dot(first, hit.geometricNormal) * wo[2] <= 0.0f) {
        wo[2] = -wo[2];
    }
    float wi[3] = {Dot(second, hit.tangent), Dot(second, hit.bitangent), Dot(second, hit.shadingNormal)};
    const bool tight = (flags & (kShadowTight | Environment::displacedFlagMask)) == kShadowTight;
    if (!tight && Dot(second, hit.geometricNormal) * wi[2] <= 0.0f) {
        wi[2] = -wi[2];
    }
    const BSDF& bsdf = BsdfOf(OrDefault<Appearance>(model.AppearanceSlot()));
    const ShadingPoint point = ShadingPointOf(hit);
    return bsdf.Pdf(wo, point, state, wi, 0);
}

double TracingContext::EyeRoot(const PathView& path, int32_t i) const
{
    if (i <= path.s) {
        return (*path.eyeSegments)[uint32_t(i)].eyeDensityRoot;
    }
    if (i > path.n) {
        return 1.0;
    }
    return (*path.lightSegments)[uint32_t(path.n - i)].eyeDensityRoot;
}

double TracingContext::LightRoot(const PathView& path, int32_t i) const
{
    if (i <= path.s) {
        return (*path.eyeSegments)[uint32_t(i)].lightDensityRoot;
    }
    if (i > path.n) {
        return 1.0;
    }
    return (*path.lightSegments)[uint32_t(path.n - i)].lightDensityRoot;
}

// The event of the segment that leaves xi, when it tells how the path
// scattered there (-1 when it is not consulted).
static int64_t ScatteringType(const PathView& path, int32_t i)
{
    const PathSegment* segment = nullptr;
    if (i >= 0 && i <= path.s - 1) {
        const uint32_t k = uint32_t(i + 1);
        if (k < path.eyeSegments->Count()) segment = &(*path.eyeSegments)[k];
    } else if (i >= path.s + 2 && i <= path.n) {
        const uint32_t k = uint32_t(path.n - i + 1);
        if (k < path.lightSegments->Count()) segment = &(*path.lightSegments)[k];
    }
    if (segment == nullptr || segment->kind != PathSegment::kContinuation) {
        return -1;
    }
    return int64_t(segment->event);
}

bool TracingContext::IsConnectable(const PathView& path, int32_t& k) const
{
    const int32_t depth = int32_t(maxDepth);
    if (k == -1 || k > depth || (k == 0 && lightTracing == 0)) {
        return false;
    }
    if (k == path.n && path.t != -1 && (*path.lightSegments)[0].kind != PathSegment::kEmitterSurface) {
        return false;
    }
    if (ScatteringType(path, k) > 31) {
        return false;
    }
    int32_t next = k + 1;
    int64_t type = ScatteringType(path, next);
    while (type >= 0 && (type & kPassThroughEvent) != 0) {
        ++next;
        type = ScatteringType(path, next);
    }
    if (type >= 0 && (type & 0x60) != 0) {
        return false;
    }
    if (next <= path.n && path.n - next > depth) {
        return false;
    }
    k = next;
    return true;
}

float TracingContext::EyeSideDensity(const PathView& path, int32_t& index)
{
    const IntersectionArray& eyeHits = *path.eyeHits;
    const PathSegmentArray& eyeSegments = *path.eyeSegments;
    const IntersectionArray& lightHits = *path.lightHits;
    const PathSegmentArray& lightSegments = *path.lightSegments;
    const int32_t s = path.s, t = path.t, n = path.n;
    const int32_t i = index;
    if (i <= s) {
        if (i == 0) {
            index = -1;
            return eyeSegments[0].forwardDensity;
        }
        const Chain chain = NativeChain(eyeHits, eyeSegments, uint32_t(i), perspectiveCamera == 0);
        index = int32_t(chain.stop);
        return float(chain.density);
    }
    const bool sourceHittable = lightSegments[0].kind == PathSegment::kEmitterSurface;
    if (i == s + 1) {
        const IntersectionRecord& target = lightHits[uint32_t(t)];
        if (t == 0 && !sourceHittable) {
            index = -1;
            return 0.0f;
        }
        if (s == -1) {
            index = -1;
            return 1.0f;
        }
        index = s;
        const IntersectionRecord& from = eyeHits[uint32_t(s)];
        float u[3];
        const double squared = DirectionBetween(from, target, u);
        if (s == 0) {
            float g;
            if (perspectiveCamera != 0) {
                g = GeometryFactor(target, u, squared);
            } else {
                g = IsMediumPoint(target) ? 1.0f : std::fmax(0.002f, std::fabs(Dot(u, target.geometricNormal)));
            }
            const Camera* eye = camera;
            if (eye == nullptr) {
                return 0.0f;
            }
            const float point[3] = {float(target.position[0]), float(target.position[1]), float(target.position[2])};
            return eye->ProjectToImage(point, from.worldFrame) * g;
        }
        const float* arriving = eyeSegments[uint32_t(s)].direction;
        const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
        const float density = VertexDensity(from, uint32_t(s), back, u, false, s > 1);
        return density * GeometryFactor(target, u, squared);
    }
    int32_t k = n - i;
    if (k == 0 && !sourceHittable) {
        index = -1;
        return 0.0f;
    }
    float p = 1.0f;
    double distance = 0.0;
    uint32_t flag = 0;
    int32_t predecessor = i;
    for (;;) {
        float factor;
        if (k == t - 1) {
            if (s == -1) {
                index = -1;
                return 0.0f;
            }
            const IntersectionRecord& at = lightHits[uint32_t(t)];
            float towardsEye[3], towardsLight[3];
            DirectionBetween(at, eyeHits[uint32_t(s)], towardsEye);
            DirectionBetween(at, lightHits[uint32_t(k)], towardsLight);
            factor = VertexDensity(at, uint32_t(t), towardsEye, towardsLight, false, s != 0);
        } else {
            factor = lightSegments[uint32_t(k + 2)].reverseDensity;
        }
        p *= factor;
        const IntersectionRecord& hit = lightHits[uint32_t(k)];
        if (flag != kPassThroughEvent && !IsMediumPoint(hit)) {
            p *= std::fmax(0.002f, std::fabs(Dot(lightSegments[uint32_t(k + 1)].direction, hit.geometricNormal)));
        }
        distance += std::sqrt(SquaredDistance(hit, lightHits[uint32_t(k + 1)]));
        --predecessor;
        ++k;
        if (k == t) {
            break;
        }
        const PathSegment& next = lightSegments[uint32_t(k + 1)];
        if (next.kind != PathSegment::kContinuation || (next.event & kSpecularOrPassing) == 0) {
            break;
        }
        flag = next.event;
    }
    index = predecessor;
    const double squared = distance * distance;
    return float(double(p) / (squared > 1e-8 ? squared : 1e-8));
}

float TracingContext::LightSideDensity(const PathView& path, int32_t& index)
{
    const IntersectionArray& eyeHits = *path.eyeHits;
    const PathSegmentArray& eyeSegments = *path.eyeSegments;
    const IntersectionArray& lightHits = *path.lightHits;
    const PathSegmentArray& lightSegments = *path.lightSegments;
    const int32_t s = path.s, t = path.t;
    const int32_t j = index;
    const LightSet& set = GetLightSet();
    if (j <= t) {
        if (j == 0) {
            index = -1;
            return lightSegments[0].forwardDensity;
        }
        const Chain chain = NativeChain(lightHits, lightSegments, uint32_t(j), false);
        index = int32_t(chain.stop);
        return float(chain.density);
    }
    if (j == t + 1) {
        if (s == 0) {
            index = -1;
            return 0.0f;
        }
        index = t;
        const IntersectionRecord& target = eyeHits[uint32_t(s)];
        if (t == -1) {
            return set.EmitterHitDensity(target);
        }
        const IntersectionRecord& from = lightHits[uint32_t(t)];
        float u[3];
        const double squared = DirectionBetween(from, target, u);
        if (t == 0) {
            return set.EmissionDirectionDensity(from, u, lightQuery) * GeometryFactor(target, u, squared);
        }
        const float* arriving = lightSegments[uint32_t(t)].direction;
        const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
        return VertexDensity(from, uint32_t(t), back, u, true, true) * GeometryFactor(target, u, squared);
    }
    int32_t k = path.n - j;
    if (k == 0) {
        index = -1;
        return 0.0f;
    }
    float p = 1.0f;
    double distance = 0.0;
    uint32_t flag = 0;
    int32_t predecessor = j;
    for (;;) {
        float factor;
        if (k == s - 1) {
            const IntersectionRecord& at = eyeHits[uint32_t(s)];
            if (t == -1) {
                const float* arriving = eyeSegments[uint32_t(s)].direction;
                const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
                factor = set.EmissionDirectionDensity(at, back, lightQuery);
            } else {
                float towardsLight[3], towardsEye[3];
                DirectionBetween(at, lightHits[uint32_t(t)], towardsLight);
                DirectionBetween(at, eyeHits[uint32_t(k)], towardsEye);
                factor = VertexDensity(at, uint32_t(s), towardsLight, towardsEye, true, true);
            }
        } else {
            factor = eyeSegments[uint32_t(k + 2)].reverseDensity;
        }
        p *= factor;
        const IntersectionRecord& hit = eyeHits[uint32_t(k)];
        if (flag != kPassThroughEvent && !IsMediumPoint(hit)) {
            p *= std::fmax(0.002f, std::fabs(Dot(eyeSegments[uint32_t(k + 1)].direction, hit.geometricNormal)));
        }
        distance += std::sqrt(SquaredDistance(hit, eyeHits[uint32_t(k + 1)]));
        --predecessor;
        ++k;
        if (k == s) {
            break;
        }
        const PathSegment& next = eyeSegments[uint32_t(k + 1)];
        if (next.kind != PathSegment::kContinuation || (next.event & kSpecularOrPassing) == 0) {
            break;
        }
        flag = next.event;
    }
    index = predecessor;
    const double squared = distance * distance;
    return float(double(p) / (squared > 1e-8 ? squared : 1e-8));
}

void TracingContext::PrepareConnectionDensities(const PathView& path)
{
    PathSegmentArray& eyeSegments = *path.eyeSegments;
    PathSegmentArray& lightSegments = *path.lightSegments;
    const int32_t s = path.s, t = path.t, n = path.n;
    for (int32_t i = s + 1; i <= n; ++i) {
        int32_t q = i;
        const float d = EyeSideDensity(path, q);
        if (d < FLT_MIN) {
            for (int32_t r = n - i; r >= 0; --r) lightSegments[uint32_t(r)].eyeDensityRoot = 0.0;
            break;
        }
        lightSegments[uint32_t(n - i)].eyeDensityRoot = std::pow(double(d), 0.25) * (q == -1 ? 1.0 : EyeRoot(path, q));
    }
    for (int32_t j = t + 1; j <= n; ++j) {
        int32_t q = j;
        const float d = LightSideDensity(path, q);
        if (d < FLT_MIN) {
            for (int32_t r = n - j; r >= 0; --r) eyeSegments[uint32_t(r)].lightDensityRoot = 0.0;
            break;
        }
        double below = 1.0;
        if (q != -1) {
            below = q <= t ? lightSegments[uint32_t(q)].lightDensityRoot : eyeSegments[uint32_t(n - q)].lightDensityRoot;
        }
        eyeSegments[uint32_t(n - j)].lightDensityRoot = std::pow(double(d), 0.25) * below;
    }
}

double TracingContext::StrategyRoot(const PathView& path, int32_t k) const
{
    int32_t next = k;
    if (!IsConnectable(path, next)) {
        return 0.0;
    }
    return EyeRoot(path, k) * LightRoot(path, next);
}

bool TracingContext::ConnectionRatioSums(const PathView& path, double& fewerEye, double& moreEye)
{
    fewerEye = moreEye = 0.0;
    const double q = StrategyRoot(path, path.s);
    if (q <= DBL_MIN) {
        return false;
    }
    const double m = 1.0 / q;
    if (m <= DBL_MIN) {
        return false;
    }
    PrepareConnectionDensities(path);
    for (int32_t k = 0; k <= path.n; ++k) {
        if (k == path.s) {
            continue;
        }
        double r = StrategyRoot(path, k) * m;
        r *= r;
        r *= r;
        (k < path.s ? fewerEye : moreEye) += r;
    }
    return true;
}

float TracingContext::EmissionHitMisWeight(int32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                           IntersectionArray& lightHits, PathSegmentArray& lightSegments)
{
    if (s == -1 || s > int32_t(maxDepth) || (s == 0 && lightTracing == 0) || uint32_t(s) >= eyeSegments.Count()) {
        return 0.0f;
    }
    const double q = eyeSegments[uint32_t(s)].eyeDensityRoot;
    if (q <= DBL_MIN || 1.0 / q <= DBL_MIN) {
        return 0.0f;
    }
    const double m = 1.0 / q;
    const PathView path{s, -1, &eyeHits, &eyeSegments, &lightHits, &lightSegments};
    PrepareConnectionDensities(path);
    double sum = 0.0;
    for (int32_t k = 0; k < s; ++k) {
        double r = StrategyRoot(path, k) * m;
        r *= r;
        r *= r;
        sum += r;
    }
    return float(1.0 / (sum + 1.0));
}

}  // namespace mireo
