#include "accel/DisplacedFace.h"

#include <cmath>

#include "accel/BvhLevelBuild.h"
#include "core/object/Frame.h"
#include "core/object/TextureEvaluator.h"
#include "shading/SmoothTriangleOffset.h"

namespace mireo {

namespace {

constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kSmallestFloat = 1.1754943508222875e-38;
constexpr double kLargestFloat = 3.4028234663852886e38;
constexpr double kMinimumOffset = 9.999999960041972e-13;  // 1e-12 as a float
constexpr double kWeightTolerance = 5e-5;
constexpr uint32_t kDisplacementRequest = 526;
// Events a rounding error outside the face (rays through its corners and
// edges) still count; they are clamped onto the face.
constexpr double kEventTolerance = 1e-9;

enum : int32_t { kSideU = 4, kSideV = 2, kSideDiagonal = 0, kCap = 6 };

// Per walk state: lattice offsets of the corners A, B (the entry edge) and C.
constexpr int kCorners[6][3][2] = {
    {{1, 0}, {0, 1}, {0, 0}}, {{1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}},
    {{0, 1}, {1, 0}, {1, 1}}, {{0, 1}, {0, 0}, {1, 0}}, {{1, 1}, {0, 1}, {1, 0}},
};
// Successor when A is replaced by C (leaving through B-C) or B is.
constexpr int kAfterA[6] = {1, 2, 3, 4, 5, 0};
constexpr int kAfterB[6] = {5, 0, 1, 2, 3, 4};

inline double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Cross(double out[3], const double a[3], const double b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline int32_t Identifier(int j, int k, int m) { return int32_t((uint32_t(j) << 16) | (uint32_t(k) << 1) | (uint32_t(m) & 1u)); }

struct Event {
    int32_t code = 0;
    double u = 0.0;
    double v = 0.0;
    double t = 0.0;
};

// One lattice point: its face parameters and displaced position.
struct Corner {
    double u = 0.0;
    double v = 0.0;
    float point[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
};

// The cell of the walk and its state.
struct Cell {
    int j = 0;
    int k = 0;
    int m = 0;
    int state = 0;
};

class DisplacedFaceTest {
public:
    DisplacedFaceTest(uint32_t face, const float* p0, const float* p1, const float* p2, const float* n0,
                      const float* n1, const float* n2, const float* uv0, const float* uv1, const float* uv2,
                      const RaySegment& ray, double& limit, TraversalHit& hit, HitCandidate& candidate,
                      const DisplacementSettings& context, bool flat);

    bool Run();

private:
    void FlatEvents();
    void AddCap(double u, double v)
    {
        if (u >= -kEventTolerance && v >= -kEventTolerance && u + v <= 1.0 + kEventTolerance) {
            u = std::fmax(u, 0.0), v = std::fmax(v, 0.0);
            const double sum = u + v;
            if (sum > 1.0) u /= sum, v /= sum;
            events_[eventCount_++] = Event{kCap, u, v, 0.0};
        }
    }
    void CornerEvents();
    // The ray parameter of the ray point nearest to the line through the
    // face point (u, v) along the displacement direction there.
    double EventParameter(double u, double v) const;
    void NormalAt(double u, double v, double out[3]) const;
    void FaceParameters(double u, double v, double w[2]) const;
    bool HeightInside(double u, double v) const;
    double Conic(double u, double v) const;
    // Walks one pair of events; true when a hit was accepted.
    bool WalkPair(const Event& entry, const Event* exit);
    bool CapEntryState(const Event& entry, Cell& cell) const;
    void ClampCell(double u, double v, Cell& cell) const;
    bool Move(Cell& cell) const;
    void MakeCorner(int a, int b, Corner& out) const;
    float DisplacementAt(int a, int b, const float base[3], const float normal[3], float fa, float fb) const;
    double SideValue(const double plane[3], const Corner& c) const;
    // Prefilter and micro-triangle test; true when the hit was accepted.
    bool TestMicro(const Corner& a, const Corner& b, const Corner& c, const double plane[3], int32_t id);
    // Ray parameters where the footprint conic crosses the lattice edge p-q.
    int EdgeCrossings(const Corner& p, const Corner& q, double t[2]) const;

    uint32_t face_;
    const float* p0_;
    const float* n0_;
    const float* n1_;
    const float* n2_;
    const float* uv0_;
    const float* uv1_;
    const float* uv2_;
    const RaySegment& ray_;
    double& limit_;
    TraversalHit& hit_;
    HitCandidate& candidate_;
    const DisplacementSettings& context_;
    const bool flat_;
    const float* p1_;
    const float* p2_;
    int B_ = 1;
    const float* block_ = nullptr;
    float e1f_[3] = {};
    float e2f_[3] = {};
    double o_[3] = {};
    double d_[3] = {};
    double e1_[3] = {};
    double e2_[3] = {};
    double t1_[3] = {};
    double t2_[3] = {};
    // Projections on the two planes through the ray: (o - p0), e1, e2 and
    // the normal terms N0, N1 - N0, N2 - N0 (N for the flat routine).
    double s1_ = 0.0, s2_ = 0.0;
    double e11_ = 0.0, e12_ = 0.0, e21_ = 0.0, e22_ = 0.0;
    double r1_ = 0.0, r2_ = 0.0;
    double a1_ = 0.0, a2_ = 0.0;  // N1 - N0
    double b1_ = 0.0, b2_ = 0.0;  // N2 - N0
    double nz_[3] = {};  // N0 (the normal of a flat face)
    double dn1_[3] = {};
    double dn2_[3] = {};
    double low_ = 0.0, high_ = 0.0;
    // The footprint: line a_U u + a_S v + I (flat) or the conic.
    double aU_ = 0.0, aS_ = 0.0, aI_ = 0.0;
    double quu_ = 0.0, quv_ = 0.0, qvv_ = 0.0, qu_ = 0.0, qv_ = 0.0, q0_ = 0.0;
    Event events_[8];
    int eventCount_ = 0;
};

DisplacedFaceTest::DisplacedFaceTest(uint32_t face, const float* p0, const float* p1, const float* p2,
                                     const float* n0, const float* n1, const float* n2, const float* uv0,
                                     const float* uv1, const float* uv2, const RaySegment& ray, double& limit,
                                     TraversalHit& hit, HitCandidate& candidate, const DisplacementSettings& context,
                                     bool flat)
    : face_(face), p0_(p0), n0_(n0), n1_(n1), n2_(n2), uv0_(uv0), uv1_(uv1), uv2_(uv2), ray_(ray), limit_(limit),
      hit_(hit), candidate_(candidate), context_(context), flat_(flat), p1_(p1), p2_(p2)
{
    B_ = context.subdivision == 0 ? 1 : int(std::min<uint32_t>(context.subdivision, 0x7FFFu));
    block_ = GetFaceDisplacementData(context, face);
    for (int k = 0; k < 3; ++k) {
        e1f_[k] = p1[k] - p0[k];
        e2f_[k] = p2[k] - p0[k];
        e1_[k] = double(e1f_[k]);
        e2_[k] = double(e2f_[k]);
        o_[k] = ray.origin[k];
        d_[k] = ray.further[k];
        nz_[k] = double(n0[k]);
        if (!flat) {
            dn1_[k] = double(n1[k] - n0[k]);
            dn2_[k] = double(n2[k] - n0[k]);
        }
    }
}

void DisplacedFaceTest::NormalAt(double u, double v, double out[3]) const
{
    for (int k = 0; k < 3; ++k) out[k] = nz_[k] + u * dn1_[k] + v * dn2_[k];
}

double DisplacedFaceTest::EventParameter(double u, double v) const
{
    double n[3], w[3];
    NormalAt(u, v, n);
    for (int k = 0; k < 3; ++k) w[k] = double(p0_[k]) + u * e1_[k] + v * e2_[k] - o_[k];
    const double nn = Dot(n, n);
    const double dn = Dot(d_, n);
    return (Dot(d_, w) * nn - Dot(w, n) * dn) / (Dot(d_, d_) * nn - dn * dn);
}

bool DisplacedFaceTest::HeightInside(double u, double v) const
{
    double num, den;
    if (flat_) {
        if (std::fabs(r2_) > std::fabs(r1_)) {
            num = s2_ - u * e12_ - v * e22_;
            den = r2_;
        } else {
            num = s1_ - u * e11_ - v * e21_;
            den = r1_;
        }
    } else if (std::fabs(r1_) < std::fabs(r2_)) {
        num = s2_ - u * e12_ - v * e22_;
        den = r2_ + u * a2_ + v * b2_;
    } else {
        num = s1_ - u * e11_ - v * e21_;
        den = r1_ + u * a1_ + v * b1_;
    }
    return (num - low_ * den) * (num - high_ * den) <= 0.0;
}

double DisplacedFaceTest::Conic(double u, double v) const
{
    if (flat_) return aU_ * u + aS_ * v + aI_;
    return quu_ * u * u + quv_ * u * v + qvv_ * v * v + qu_ * u + qv_ * v + q0_;
}

void DisplacedFaceTest::FlatEvents()
{
    aS_ = r2_ * e21_ - r1_ * e22_;
    aU_ = e11_ * r2_ - e12_ * r1_;
    aI_ = r1_ * s2_ - r2_ * s1_;
    const double f00 = aI_, f01 = aS_ + aI_, f10 = aU_ + aI_;
    auto add = [&](int32_t code, double u, double v) {
        if (HeightInside(u, v)) events_[eventCount_++] = Event{code, u, v, 0.0};
    };
    if (f00 * f01 < 0.0) add(kSideU, 0.0, -aI_ / aS_);
    if (f00 * f10 < 0.0) add(kSideV, -aI_ / aU_, 0.0);
    if (f10 * f01 < 0.0) {
        const double u = f01 / (aS_ - aU_);
        add(kSideDiagonal, u, 1.0 - u);
    }
    for (const double h : {high_, low_}) {
        double u = 0.0, v = 0.0;
        if (Solve2x2(e11_, e12_, e21_, e22_, s1_ - h * r1_, s2_ - h * r2_, u, v)) AddCap(u, v);
    }
}

void DisplacedFaceTest::CornerEvents()
{
    quu_ = e11_ * a2_ - e12_ * a1_;
    qvv_ = e21_ * b2_ - e22_ * b1_;
    quv_ = e11_ * b2_ + e21_ * a2_ - e12_ * b1_ - e22_ * a1_;
    qu_ = a1_ * s2_ - e12_ * r1_ + e11_ * r2_ - a2_ * s1_;
    qv_ = b1_ * s2_ - e22_ * r1_ + e21_ * r2_ - b2_ * s1_;
    q0_ = s2_ * r1_ - r2_ * s1_;
    auto side = [&](int32_t code, double a, double b, double c) {
        double roots[2];
        int n = 0;
        if (std::fabs(a) >= kSmallestNormal) {
            const double disc = b * b - 4.0 * a * c;
            if (disc >= kSmallestFloat) {
                const double q = -0.5 * (b + (b >= 0.0 ? std::sqrt(disc) : -std::sqrt(disc)));
                roots[n++] = q / a;
                roots[n++] = c / q;
            }
        } else if ((b + c) * c < 0.0) {
            roots[n++] = -c / b;
        }
        for (int i = 0; i < n; ++i) {
            if (!(roots[i] >= -kEventTolerance && roots[i] <= 1.0 + kEventTolerance)) continue;
            const double s = std::fmin(std::fmax(roots[i], 0.0), 1.0);
            const double u = code == kSideU ? 0.0 : s;
            const double v = code == kSideU ? s : (code == kSideV ? 0.0 : 1.0 - s);
            if (HeightInside(u, v)) events_[eventCount_++] = Event{code, u, v, 0.0};
        }
    };
    side(kSideU, qvv_, qv_, q0_);
    side(kSideV, quu_, qu_, q0_);
    side(kSideDiagonal, quu_ - quv_ + qvv_, quv_ - 2.0 * qvv_ + qu_ - qv_, qvv_ + qv_ + q0_);
    for (const double h : {high_, low_}) {
        double u = 0.0, v = 0.0;
        if (Solve2x2(e11_ + h * a1_, e12_ + h * a2_, e21_ + h * b1_, e22_ + h * b2_, s1_ - h * r1_, s2_ - h * r2_, u,
                     v)) {
            AddCap(u, v);
        }
    }
}

bool DisplacedFaceTest::Run()
{
    PerpendicularPair(d_, t1_, t2_);
    double op[3];
    for (int k = 0; k < 3; ++k) op[k] = o_[k] - double(p0_[k]);
    s1_ = Dot(t1_, op), s2_ = Dot(t2_, op);
    e11_ = Dot(t1_, e1_), e12_ = Dot(t2_, e1_);
    e21_ = Dot(t1_, e2_), e22_ = Dot(t2_, e2_);
    r1_ = Dot(t1_, nz_), r2_ = Dot(t2_, nz_);
    if (!flat_) {
        a1_ = Dot(t1_, dn1_), a2_ = Dot(t2_, dn1_);
        b1_ = Dot(t1_, dn2_), b2_ = Dot(t2_, dn2_);
    }

    if (block_ != nullptr) {
        low_ = block_[0];
        high_ = block_[1];
    } else if (!flat_) {
        float low = 0.0f, high = 0.0f;
        GetDisplacementRange(context_, low, high, p0_, p1_, p2_, n0_, n1_, n2_);
        low_ = low, high_ = high;
    } else {
        float low = context_.offset;
        float high = context_.height + context_.offset;
        if (context_.frameNotRigid != 0 && context_.frame != nullptr) {
            const Frame& frame = *context_.frame;
            const float* axes[3] = {frame.axisX, frame.axisY, frame.axisZ};
            float shortest = 0.0f, longest = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float length = std::sqrt(axes[k][0] * axes[k][0] + axes[k][1] * axes[k][1] + axes[k][2] * axes[k][2]);
                shortest = k == 0 ? length : std::fmin(shortest, length);
                longest = k == 0 ? length : std::fmax(longest, length);
            }
            low = std::fmin(std::fmin(low, low / shortest), low / longest);
            high = std::fmax(std::fmax(high, high / shortest), high / longest);
        }
        low_ = low, high_ = high;
    }

    // The stored bounds are reached at lattice points: a hair of room keeps
    // rays through those points from slipping past the prism by rounding.
    const double margin = 1e-6 * (std::fabs(low_) + std::fabs(high_)) + 1e-12;
    low_ -= margin;
    high_ += margin;
    if (flat_) {
        FlatEvents();
    } else {
        CornerEvents();
    }
    for (int i = 0; i < eventCount_; ++i) events_[i].t = EventParameter(events_[i].u, events_[i].v);
    // Selection sort by t; among equals the earliest stays first.
    for (int i = 0; i < eventCount_; ++i) {
        int best = i;
        for (int k = i + 1; k < eventCount_; ++k) {
            if (events_[k].t < events_[best].t) best = k;
        }
        if (best != i) {
            const Event swap = events_[i];
            events_[i] = events_[best];
            events_[best] = swap;
        }
    }
    for (int i = 0; i < eventCount_; i += 2) {
        if (WalkPair(events_[i], i + 1 < eventCount_ ? &events_[i + 1] : nullptr)) return true;
    }
    return false;
}

void DisplacedFaceTest::ClampCell(double u, double v, Cell& cell) const
{
    // Points on a lattice line can land one cell past the face: clamp.
    const int last = B_ - 1;
    cell.j = std::min(std::max(int(B_ * u), 0), last);
    cell.k = std::min(std::max(int(B_ * v), 0), last);
    while (cell.j + cell.k > last) {
        if (cell.j > cell.k) {
            --cell.j;
        } else {
            --cell.k;
        }
    }
}

bool DisplacedFaceTest::Move(Cell& cell) const
{
    int* index = nullptr;
    int step = 0;
    switch (cell.state) {
        case 0: index = &cell.m, step = 1; break;
        case 1: index = &cell.j, step = -1; break;
        case 2: index = &cell.k, step = 1; break;
        case 3: index = &cell.m, step = -1; break;
        case 4: index = &cell.j, step = 1; break;
        default: index = &cell.k, step = -1; break;
    }
    *index += step;
    return *index >= 0 && *index < B_;
}

float DisplacedFaceTest::DisplacementAt(int a, int b, const float base[3], const float normal[3], float fa,
                                        float fb) const
{
    if (block_ != nullptr && context_.gridStored != 0) {
        return block_[DisplacementSettings::GridPosition(uint32_t(a), uint32_t(b), uint32_t(B_))];
    }
    const Frame& frame = context_.frame != nullptr ? *context_.frame : Frame::Identity;
    double length;
    if (context_.frameNotRigid != 0) {
        double mapped[3];
        for (int k = 0; k < 3; ++k) {
            mapped[k] = double(normal[0] * frame.axisX[k] + normal[1] * frame.axisY[k] + normal[2] * frame.axisZ[k]);
        }
        length = std::sqrt(Dot(mapped, mapped));
    } else {
        const double n[3] = {normal[0], normal[1], normal[2]};
        length = std::sqrt(Dot(n, n));
    }
    float h = 0.0f;
    if (context_.texture) {
        const float uv[2] = {uv0_[0] + (uv1_[0] - uv0_[0]) * fa + (uv2_[0] - uv0_[0]) * fb,
                             uv0_[1] + (uv1_[1] - uv0_[1]) * fa + (uv2_[1] - uv0_[1]) * fb};
        const float value = context_.texture->EvaluateScalarAtUV(
            uv, base, kDisplacementRequest, static_cast<const TextureProjectionArray*>(context_.context));
        h = value * context_.height + context_.offset;
    } else if (flat_) {
        return 0.0f;
    }
    if (!flat_ && context_.smoothing != 0) {
        const float weights[3] = {1.0f - fa - fb, fa, fb};
        h += SmoothTriangleOffset(frame, p0_, p1_, p2_, n0_, n1_, n2_, weights);
    }
    return h / float(length);
}

void DisplacedFaceTest::MakeCorner(int a, int b, Corner& out) const
{
    const float fa = float(a) / float(B_);
    const float fb = float(b) / float(B_);
    float base[3];
    for (int k = 0; k < 3; ++k) {
        const float along1 = e1f_[k] * fa;
        const float along2 = e2f_[k] * fb;
        const float partial = p0_[k] + along1;
        base[k] = partial + along2;
        if (flat_) {
            out.normal[k] = n0_[k];
        } else {
            const float s = (n1_[k] - n0_[k]) * fa;
            const float t = (n2_[k] - n0_[k]) * fb;
            const float partialNormal = n0_[k] + s;
            out.normal[k] = partialNormal + t;
        }
    }
    const double h = DisplacementAt(a, b, base, out.normal, fa, fb);
    for (int k = 0; k < 3; ++k) out.point[k] = float(double(base[k]) + double(out.normal[k]) * h);
    out.u = double(fa);
    out.v = double(fb);
}

double DisplacedFaceTest::SideValue(const double plane[3], const Corner& c) const
{
    const double x[3] = {double(c.point[0]) - o_[0], double(c.point[1]) - o_[1], double(c.point[2]) - o_[2]};
    return Dot(plane, x);
}

bool DisplacedFaceTest::TestMicro(const Corner& a, const Corner& b, const Corner& c, const double plane[3],
                                  int32_t id)
{
    const double sa = SideValue(plane, a), sb = SideValue(plane, b), sc = SideValue(plane, c);
    if (!(sa * sb <= 0.0 || sb * sc <= 0.0)) return false;
    double t = limit_, facing = 0.0, mu = 0.0, mv = 0.0, position[3];
    if (!IntersectMicroTriangle(ray_, a.point, b.point, c.point, t, facing, mu, mv, position)) return false;
    const double u = a.u + mu * (b.u - a.u) + mv * (c.u - a.u);
    const double v = a.v + mu * (b.v - a.v) + mv * (c.v - a.v);
    candidate_.t = t;
    candidate_.facing = facing;
    candidate_.u = u;
    candidate_.v = v;
    candidate_.face = face_;
    candidate_.subFaceIndex = id;
    if (candidate_.accept != nullptr && !candidate_.accept(candidate_)) return false;
    limit_ = t;
    hit_.u = float(u);
    hit_.v = float(v);
    hit_.face = face_;
    hit_.mode = 1;
    for (int k = 0; k < 3; ++k) hit_.position[k] = position[k];
    hit_.subFaceIndex = id;
    return true;
}

int DisplacedFaceTest::EdgeCrossings(const Corner& p, const Corner& q, double t[2]) const
{
    const double u0 = p.u, v0 = p.v, du = q.u - p.u, dv = q.v - p.v;
    const double a = quu_ * du * du + quv_ * du * dv + qvv_ * dv * dv;
    const double b = 2.0 * quu_ * u0 * du + quv_ * (u0 * dv + v0 * du) + 2.0 * qvv_ * v0 * dv + qu_ * du + qv_ * dv;
    const double c = Conic(u0, v0);
    double roots[2];
    const int n = SolveQuadratic(a, b, c, roots);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= -1e-9 && roots[i] <= 1.0 + 1e-9) t[count++] = EventParameter(u0 + roots[i] * du, v0 + roots[i] * dv);
    }
    return count;
}

bool DisplacedFaceTest::CapEntryState(const Event& entry, Cell& cell) const
{
    const int down = cell.j + cell.k + cell.m != B_ - 1 ? 1 : 0;
    const double step = 1.0 / double(B_);
    const double uLow = cell.j * step, uHigh = (cell.j + 1) * step;
    const double vLow = cell.k * step, vHigh = (cell.k + 1) * step;
    const double uEdge = (cell.j + down) * step;  // the edge at constant u
    const double vEdge = (cell.k + down) * step;  // the edge at constant v
    const double diagonal = (cell.j + cell.k + 1) * step;
    struct Crossing {
        int32_t code;
        double t;
    };
    Crossing crossings[6];
    int count = 0;
    if (flat_) {
        // Ends of the three edges: constant u, constant v, diagonal.
        const double ends[3][2][2] = {{{uEdge, vLow}, {uEdge, vHigh}},
                                      {{uLow, vEdge}, {uHigh, vEdge}},
                                      {{uHigh, vLow}, {uLow, vHigh}}};
        const int32_t codes[3] = {kSideU, kSideV, kSideDiagonal};
        for (int e = 0; e < 3; ++e) {
            const double fa = Conic(ends[e][0][0], ends[e][0][1]);
            const double fb = Conic(ends[e][1][0], ends[e][1][1]);
            if (!((fa < 0.0 && fb > 0.0) || (fa > 0.0 && fb < 0.0))) continue;
            const double w = fa / (fa - fb);
            const double u = ends[e][0][0] + w * (ends[e][1][0] - ends[e][0][0]);
            const double v = ends[e][0][1] + w * (ends[e][1][1] - ends[e][0][1]);
            crossings[count++] = Crossing{codes[e], EventParameter(u, v)};
        }
        if (count == 0) return false;
        int best = -1;
        double bestT = kLargestFloat;
        for (int i = 0; i < count; ++i) {
            if (crossings[i].t < bestT) {
                bestT = crossings[i].t;
                best = i;
            }
        }
        if (best < 0) best = 0;
        cell.state = (3 * down + crossings[best].code) % 6;
        return true;
    }
    double roots[2];
    // Constant-u edge: Q(u0, v) in v.
    int n = SolveQuadratic(qvv_, quv_ * uEdge + qv_, quu_ * uEdge * uEdge + qu_ * uEdge + q0_, roots);
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= vLow && roots[i] <= vHigh) crossings[count++] = Crossing{kSideU, EventParameter(uEdge, roots[i])};
    }
    // Constant-v edge: Q(u, v0) in u.
    n = SolveQuadratic(quu_, quv_ * vEdge + qu_, qvv_ * vEdge * vEdge + qv_ * vEdge + q0_, roots);
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= uLow && roots[i] <= uHigh) crossings[count++] = Crossing{kSideV, EventParameter(roots[i], vEdge)};
    }
    // Diagonal u + v = s0: Q(r, s0 - r) in r.
    n = SolveQuadratic(quu_ - quv_ + qvv_, quv_ * diagonal - 2.0 * qvv_ * diagonal + qu_ - qv_,
                       qvv_ * diagonal * diagonal + qv_ * diagonal + q0_, roots);
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= uLow && roots[i] <= uHigh) {
            crossings[count++] = Crossing{kSideDiagonal, EventParameter(roots[i], diagonal - roots[i])};
        }
    }
    if (count == 0) return false;
    int below = -1, above = -1;
    for (int i = 0; i < count; ++i) {
        if (crossings[i].t < entry.t && (below < 0 || crossings[i].t > crossings[below].t)) below = i;
        if (crossings[i].t > entry.t && (above < 0 || crossings[i].t > crossings[above].t)) above = i;
    }
    const int32_t code = below >= 0 ? crossings[below].code : (above >= 0 ? crossings[above].code : kSideU);
    cell.state = (3 * down + code) % 6;
    return true;
}

bool DisplacedFaceTest::WalkPair(const Event& entry, const Event* exit)
{
    int32_t exitId = -1;
    if (exit != nullptr && exit->code == kCap) {
        Cell last;
        ClampCell(exit->u, exit->v, last);
        const int m = int(B_ * (1.0 - exit->u - exit->v));
        last.m = std::min(std::max(m, B_ - 2 - last.j - last.k), B_ - 1 - last.j - last.k);
        last.m = std::max(last.m, 0);
        exitId = Identifier(last.j, last.k, last.m);
    }
    Cell cell;
    ClampCell(entry.u, entry.v, cell);
    if (entry.code != kCap) {
        if (entry.code == kSideU) cell.j = 0;
        if (entry.code == kSideV) cell.k = 0;
        if (entry.code == kSideDiagonal) cell.k = B_ - 1 - cell.j;
        cell.m = B_ - cell.j - cell.k - 1;
        cell.state = entry.code;
    } else {
        const int m = int(B_ * (1.0 - entry.u - entry.v));
        cell.m = std::max(std::min(std::max(m, B_ - 2 - cell.j - cell.k), B_ - 1 - cell.j - cell.k), 0);
        if (!CapEntryState(entry, cell)) {
            // The footprint crosses no edge of the cell (a ray along the
            // displacement direction): the ray can only meet this cell's
            // own micro-triangle.
            cell.state = cell.j + cell.k + cell.m != B_ - 1 ? 1 : 4;
            Corner corners[3];
            for (int i = 0; i < 3; ++i) {
                const int* offset = kCorners[cell.state][i];
                MakeCorner(cell.j + offset[0], cell.k + offset[1], corners[i]);
            }
            const double none[3] = {0.0, 0.0, 0.0};
            return TestMicro(corners[0], corners[1], corners[2], none, Identifier(cell.j, cell.k, cell.m));
        }
    }

    Corner a, b, c;
    const int* at = kCorners[cell.state][0];
    MakeCorner(cell.j + at[0], cell.k + at[1], a);
    at = kCorners[cell.state][1];
    MakeCorner(cell.j + at[0], cell.k + at[1], b);

    // Prefilter plane P = d x (d x N) and side plane S = d x N.
    double prefilter[3], side[3], sideSign = 1.0;
    {
        double n[3];
        if (flat_) {
            for (int k = 0; k < 3; ++k) n[k] = nz_[k];
        } else {
            for (int k = 0; k < 3; ++k) n[k] = double(a.normal[k]);
        }
        double dn[3];
        Cross(dn, d_, n);
        Cross(prefilter, d_, dn);
        if (flat_) {
            for (int k = 0; k < 3; ++k) side[k] = dn[k];
            // (o - B') . S <= 0 after orientation.
            if (-SideValue(side, b) > 0.0) sideSign = -1.0;
        } else {
            const double nb[3] = {b.normal[0], b.normal[1], b.normal[2]};
            Cross(side, d_, nb);
            if (SideValue(side, b) < 0.0) sideSign = -1.0;
        }
    }
    // Whether C lies on A's side: the walk then leaves through B-C.
    auto onSideOfA = [&](const Corner& corner) {
        if (flat_) return sideSign * -SideValue(side, corner) > 0.0;
        const double nc[3] = {corner.normal[0], corner.normal[1], corner.normal[2]};
        double plane[3];
        Cross(plane, d_, nc);
        return sideSign * SideValue(plane, corner) < 0.0;
    };
    // The third corner of the neighbour in state `state` of cell `next`.
    auto thirdCorner = [&](const Cell& next, Corner& out) {
        const int* third = kCorners[next.state][2];
        MakeCorner(next.j + third[0], next.k + third[1], out);
    };

    if (!flat_ && entry.code == kCap) {
        Cell neighbour = cell;
        neighbour.state = (cell.state + 3) % 6;
        if (Move(neighbour)) {
            Corner dc;
            thirdCorner(neighbour, dc);
            if (TestMicro(b, a, dc, prefilter, Identifier(neighbour.j, neighbour.k, neighbour.m))) return true;
        }
    }

    // A curved footprint may leave a cell through the edge it came in by:
    // the per-corner walk follows it by the crossings of the cell's edges,
    // from the ray parameter at which it entered the cell.
    double enteredAt = entry.t;
    bool throughEdge = entry.code != kCap;
    const int steps = flat_ ? 4 * B_ - 1 : 8 * B_;
    for (int step = 0; step < steps; ++step) {
        thirdCorner(cell, c);
        const int32_t id = Identifier(cell.j, cell.k, cell.m);
        if (TestMicro(a, b, c, prefilter, id)) return true;
        bool replaceA = false;
        if (flat_) {
            replaceA = onSideOfA(c);
        } else {
            double crossings[2], best = kLargestFloat;
            int leave = -1;  // 0: back through A-B, 1: through B-C, 2: through A-C
            int n = EdgeCrossings(a, b, crossings);
            int skip = -1;
            if (throughEdge && n > 0) {
                skip = n == 2 && std::fabs(crossings[1] - enteredAt) < std::fabs(crossings[0] - enteredAt) ? 1 : 0;
            }
            for (int i = 0; i < n; ++i) {
                if (i != skip && crossings[i] > enteredAt && crossings[i] < best) best = crossings[i], leave = 0;
            }
            n = EdgeCrossings(b, c, crossings);
            for (int i = 0; i < n; ++i) {
                if (crossings[i] > enteredAt && crossings[i] < best) best = crossings[i], leave = 1;
            }
            n = EdgeCrossings(a, c, crossings);
            for (int i = 0; i < n; ++i) {
                if (crossings[i] > enteredAt && crossings[i] < best) best = crossings[i], leave = 2;
            }
            if (leave < 0) {
                // The footprint ends in this cell; the side rule decides
                // which neighbour is looked at.
                leave = onSideOfA(c) ? 1 : 2;
                best = enteredAt;
            }
            enteredAt = best;
            throughEdge = true;
            if (leave == 0) {
                // Back across the edge it came in by: the twin of the cell.
                if (id == exitId) return false;
                const Corner swap = a;
                a = b;
                b = swap;
                cell.state = (cell.state + 3) % 6;
                if (!Move(cell)) return false;
                continue;
            }
            replaceA = leave == 1;
        }
        if (!flat_) {
            // Look ahead across the edge the walk does not take.
            Cell other = cell;
            other.state = replaceA ? kAfterB[cell.state] : kAfterA[cell.state];
            if (Move(other)) {
                Corner dc;
                thirdCorner(other, dc);
                const bool accepted = replaceA ? TestMicro(a, c, dc, prefilter, Identifier(other.j, other.k, other.m))
                                               : TestMicro(c, b, dc, prefilter, Identifier(other.j, other.k, other.m));
                if (accepted) return true;
            }
        }
        if (id == exitId) return false;
        if (replaceA) {
            a = c;
            cell.state = kAfterA[cell.state];
        } else {
            b = c;
            cell.state = kAfterB[cell.state];
        }
        if (!Move(cell)) return false;
    }
    return false;
}

}  // namespace

const float* GetFaceDisplacementData(const DisplacementSettings& context, uint32_t face)
{
    const uint32_t n = context.subdivision == 0 ? 1 : context.subdivision;
    const uint64_t stride = context.gridStored != 0 ? uint64_t(DisplacementSettings::GridPointCount(n)) + 2 : 2;
    const uint64_t start = uint64_t(face) * stride;
    if (context.heights.Count() == 0 || start + stride > context.heights.Count()) return nullptr;
    return context.heights.Items() + start;
}

int SolveQuadratic(double a, double b, double c, double roots[2])
{
    if (a != 0.0) {
        const double disc = b * b - 4.0 * a * c;
        if (disc >= kSmallestNormal) {
            const double root = std::sqrt(disc);
            const double q = b >= 0.0 ? -0.5 * (b + root) : -0.5 * (b - root);
            roots[0] = q / a;
            roots[1] = c / q;
            return 2;
        }
        if (disc >= -1e-6 * std::fabs(a)) {
            roots[0] = roots[1] = -0.5 * b / a;
            return 2;
        }
        return 0;
    }
    if (b != 0.0) {
        roots[0] = -c / b;
        return 1;
    }
    return 0;
}

bool Solve2x2(double a, double b, double c, double d, double e, double f, double& x, double& y)
{
    const double g = a * d - b * c;
    if (-kSmallestNormal < g && g < kSmallestNormal) return false;
    x = (d * e - c * f) / g;
    y = (a * f - b * e) / g;
    return true;
}

void PerpendicularPair(const double d[3], double t1[3], double t2[3])
{
    if (std::fabs(d[0]) > std::fabs(d[1])) {
        t1[0] = -d[2], t1[1] = 0.0, t1[2] = d[0];
        t2[0] = d[0] * d[1], t2[1] = -d[0] * d[0] - d[2] * d[2], t2[2] = d[1] * d[2];
    } else {
        t1[0] = 0.0, t1[1] = d[2], t1[2] = -d[1];
        t2[0] = -d[1] * d[1] - d[2] * d[2], t2[1] = d[0] * d[1], t2[2] = d[0] * d[2];
    }
}

bool IntersectMicroTriangle(const RaySegment& ray, const float a[3], const float b[3], const float c[3],
                            double& limit, double& facing, double& u, double& v, double position[3])
{
    const double e1[3] = {double(b[0] - a[0]), double(b[1] - a[1]), double(b[2] - a[2])};
    const double e2[3] = {double(c[0] - a[0]), double(c[1] - a[1]), double(c[2] - a[2])};
    const double* o = ray.origin;
    const double* d = ray.further;
    double g[3];
    Cross(g, d, e2);
    const double det = Dot(e1, g);
    if (-kSmallestNormal < det && det < kSmallestNormal) return false;
    const double s[3] = {o[0] - double(a[0]), o[1] - double(a[1]), o[2] - double(a[2])};
    double q[3];
    Cross(q, s, e1);
    const double t = Dot(e2, q) / det;
    if (!(0.0 < t && t < limit)) return false;
    const double wu = Dot(s, g) / det;
    if (!(wu >= -kWeightTolerance && wu <= 1.0 + kWeightTolerance)) return false;
    const double wv = Dot(d, q) / det;
    if (!(wv >= -kWeightTolerance && wu + wv <= 1.0 + kWeightTolerance)) return false;
    double point[3], off2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        point[k] = o[k] + t * d[k];
        const double off = point[k] - o[k];
        off2 += off * off;
    }
    if (!(off2 > kMinimumOffset)) return false;
    limit = t;
    facing = -det;
    u = wu;
    v = wv;
    for (int k = 0; k < 3; ++k) position[k] = point[k];
    return true;
}

bool IntersectDisplacedFace(uint32_t face, const float p0[3], const float p1[3], const float p2[3], const float n0[3],
                            const float n1[3], const float n2[3], const float uv0[2], const float uv1[2],
                            const float uv2[2], const RaySegment& ray, double& limit, TraversalHit& hit,
                            HitCandidate& candidate, const DisplacementSettings& context)
{
    DisplacedFaceTest test(face, p0, p1, p2, n0, n1, n2, uv0, uv1, uv2, ray, limit, hit, candidate, context, false);
    return test.Run();
}

bool IntersectDisplacedFaceFlat(uint32_t face, const float p0[3], const float p1[3], const float p2[3],
                                const float normal[3], const float uv0[2], const float uv1[2], const float uv2[2],
                                const RaySegment& ray, double& limit, TraversalHit& hit, HitCandidate& candidate,
                                const DisplacementSettings& context)
{
    DisplacedFaceTest test(face, p0, p1, p2, normal, normal, normal, uv0, uv1, uv2, ray, limit, hit, candidate,
                           context, true);
    return test.Run();
}

}  // namespace mireo
