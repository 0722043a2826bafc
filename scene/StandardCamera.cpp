#include "scene/StandardCamera.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

#include "core/foundation/ReciprocalSqrt.h"
#include "core/runtime/MersenneTwister.h"
#include "core/object/ObjectStack.h"
#include "core/object/PositionModifier.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/ValueModifier.h"
#include "core/object/Variant.h"
#include "scene/ResolutionPresets.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kTwoOverPi = 0.63661975f;
constexpr float kInversePi = 0.31830987f;
constexpr float kDensityFloor = 0.0000002f;
// Section parameters address at most this many sections, and "Section
// Count" grows the list no further.
constexpr uint32_t kMaxSections = 128;

inline float ProcessUnit() { return float(ProcessMersenneTwister.NextUnit()); }

inline void Draw2D(Sampler* sampler, float& a, float& b)
{
    if (sampler != nullptr) {
        sampler->Next2D(a, b);
    } else {
        a = ProcessUnit();
        b = ProcessUnit();
    }
}

inline void Dot3(float out[3], const float point[3], const float origin[3])
{
    out[0] = point[0] - origin[0];
    out[1] = point[1] - origin[1];
    out[2] = point[2] - origin[2];
}

inline void StoreRay(RaySegment& out, const float o[3], const float d[3])
{
    for (int i = 0; i < 3; ++i) {
        out.origin[i] = double(o[i]);
        out.further[i] = double(d[i]);
        out.end[i] = double(o[i]) + double(d[i]);
    }
    out.kind = 0;
    out.unbounded = 1;
}

inline RaySegment& FallbackRay(RaySegment& out)
{
    out = RaySegment{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, 0, 0};
    return out;
}

inline float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// ---------------------------------------------------------------------------
// Object

StandardCamera::StandardCamera() { UpdateApertureRadius(); }

StandardCamera::StandardCamera(const StandardCamera& other)
    : Camera(other),
      filmWidth_(other.filmWidth_),
      filmHeight_(other.filmHeight_),
      focalLength_(other.focalLength_),
      shiftX_(other.shiftX_),
      shiftY_(other.shiftY_),
      focusDistance_(other.focusDistance_),
      fNumber_(other.fNumber_),
      depthOfField_(other.depthOfField_),
      apertureRadius_(other.apertureRadius_),
      shutterSpeed_(other.shutterSpeed_),
      bladeCount_(other.bladeCount_),
      imageWidth_(other.imageWidth_),
      imageHeight_(other.imageHeight_),
      resolutionWidth_(other.resolutionWidth_),
      resolutionHeight_(other.resolutionHeight_),
      projection_(other.projection_),
      diaphragm_(other.diaphragm_),
      autoFocus_(other.autoFocus_),
      dofLock_(other.dofLock_),
      shiftActive_(other.shiftActive_),
      renderRegionEnabled_(other.renderRegionEnabled_),
      region_(other.region_),
      nearClipping_(other.nearClipping_),
      farClipping_(other.farClipping_),
      nearClipDistance_(other.nearClipDistance_),
      farClipDistance_(other.farClipDistance_),
      sections_(other.sections_),
      lensGridSize_(other.lensGridSize_)
{
    currentView_ = false;
    // The modifiers are the copy's own; the interface appearance is shared.
    ObjectRef* slots[4] = {&motion_, &targetMotion_, &focusDistanceModifier_, &depthOfFieldModifier_};
    for (ObjectRef* slot : slots) {
        ObjectRef source(*slot);
        slot->Release();
        if (source) {
            source->Clone(*slot);
        }
    }
}

StandardCamera::~StandardCamera() = default;

Object* StandardCamera::Create() { return new (std::nothrow) StandardCamera(); }
const char* StandardCamera::GetModuleName() { return "Standard Camera"; }
const char* StandardCamera::GetModuleRevision() { return "$Revision: 1325 $"; }
String StandardCamera::GetClassName() const { return String(GetModuleName()); }
String StandardCamera::GetRevision() const { return String(GetModuleRevision()); }

void StandardCamera::Clone(ObjectRef& out) const { out.ResetNew(new StandardCamera(*this)); }

// ---------------------------------------------------------------------------
// Resolution, supersampling and primary rays

int32_t StandardCamera::ResolutionWidth() const { return int32_t(resolutionWidth_); }
int32_t StandardCamera::ResolutionHeight() const { return int32_t(resolutionHeight_); }
int32_t StandardCamera::ImageWidth() const { return int32_t(imageWidth_); }
int32_t StandardCamera::ImageHeight() const { return int32_t(imageHeight_); }

void StandardCamera::SetImageSize(int32_t width, int32_t height)
{
    resolutionWidth_ = uint32_t(width);
    resolutionHeight_ = uint32_t(height);
    imageWidth_ = resolutionWidth_;
    imageHeight_ = resolutionHeight_;
    filmWidth_ = float(resolutionWidth_) * filmHeight_ / float(resolutionHeight_);
    UpdateApertureRadius();
}

bool StandardCamera::GetSupersampling(int32_t& x, int32_t& y) const
{
    x = resolutionWidth_ != 0 ? int32_t(imageWidth_ / resolutionWidth_) : 1;
    y = resolutionHeight_ != 0 ? int32_t(imageHeight_ / resolutionHeight_) : 1;
    return true;
}

void StandardCamera::SetSupersampling(int32_t x, int32_t y)
{
    imageWidth_ = uint32_t(x) * resolutionWidth_;
    imageHeight_ = uint32_t(y) * resolutionHeight_;
}

bool StandardCamera::PinholeRay(float x, float y, const Frame& frame, float o[3], float d[3]) const
{
    const float w = float(imageWidth_);
    const float h = float(imageHeight_);
    const float dx = x - float(imageWidth_ / 2);
    const float dy = y - float(imageHeight_ / 2);
    const float* X = frame.axisX;
    const float* Y = frame.axisY;
    const float* Z = frame.axisZ;
    for (int i = 0; i < 3; ++i) o[i] = frame.origin[i];
    switch (projection_) {
    case Perspective: {
        const float u = dx * (filmWidth_ / w) + shiftX_;
        const float v = dy * (filmHeight_ / h) + shiftY_;
        for (int i = 0; i < 3; ++i) d[i] = Z[i] * focalLength_ + X[i] * u + Y[i] * v;
        return true;
    }
    case Cylindrical: {
        float s, c;
        sincosf(dx * kPi / (w * 0.5f), &s, &c);
        const float lift = dy * filmHeight_ / (h * focalLength_);
        for (int i = 0; i < 3; ++i) d[i] = X[i] * s + Z[i] * c + Y[i] * lift;
        return true;
    }
    case Spherical: {
        float s, c, sp, cp;
        sincosf(dx * kPi / (w * 0.5f), &s, &c);
        sincosf(dy * kHalfPi / (h * 0.5f), &sp, &cp);
        for (int i = 0; i < 3; ++i) d[i] = X[i] * s * cp + Y[i] * sp + Z[i] * c * cp;
        return true;
    }
    case Parallel: {
        const float u = dx * (filmWidth_ / w);
        const float v = dy * (filmHeight_ / h);
        for (int i = 0; i < 3; ++i) {
            o[i] += X[i] * u + Y[i] * v;
            d[i] = Z[i];
        }
        return true;
    }
    default:
        return false;
    }
}

RaySegment& StandardCamera::GenerateRay(RaySegment& out, float x, float y, const Frame& frame) const
{
    float o[3], d[3];
    if (!PinholeRay(x, y, frame, o, d)) {
        return FallbackRay(out);
    }
    StoreRay(out, o, d);
    return out;
}

void StandardCamera::LensPointFromSamples(float out[3], float a, float b, const Frame& frame) const
{
    const float R = apertureRadius_;
    const float* O = frame.origin;
    if (projection_ == Perspective && diaphragm_ == Circular) {
        // Concentric mapping of the square onto the disc.
        const float p = 2.0f * a - 1.0f;
        const float q = 2.0f * b - 1.0f;
        float r, t;
        if (p > -q) {
            if (p > q) {
                r = p;
                t = q / p;
            } else {
                r = q;
                t = 2.0f - p / q;
            }
        } else if (q > p) {
            r = -p;
            t = 4.0f + q / p;
        } else if (q != 0.0f) {
            r = -q;
            t = 6.0f - p / q;
        } else {
            r = 0.0f;
            t = 0.0f;
        }
        float s, c;
        sincosf(t * kQuarterPi, &s, &c);
        const float u = R * r * c;
        const float v = R * r * s;
        for (int i = 0; i < 3; ++i) out[i] = O[i] + frame.axisX[i] * u + frame.axisY[i] * v;
    } else if (projection_ == Perspective && diaphragm_ == Polygonal) {
        // A uniform point of the triangle of the centre and edge i.
        const uint32_t n = bladeCount_;
        const float scaled = a * float(n);
        uint32_t i = uint32_t(scaled);
        if (i >= n) i = n - 1;
        const float t = scaled - float(i);
        const float rho = std::sqrt(b) * R;
        float s0, c0, s1, c1;
        sincosf(float(i) * (kTwoPi / float(n)), &s0, &c0);
        sincosf(float(i + 1) * (kTwoPi / float(n)), &s1, &c1);
        const float u = rho * ((1.0f - t) * c0 + t * c1);
        const float v = rho * ((1.0f - t) * s0 + t * s1);
        for (int k = 0; k < 3; ++k) out[k] = O[k] + frame.axisX[k] * u + frame.axisY[k] * v;
    } else {
        // A uniform point of the sphere of radius R around the eye.
        const float z = 2.0f * b - 1.0f;
        float s, c;
        sincosf(kTwoPi * a, &s, &c);
        const float ring = R * std::sqrt(1.0f - z * z);
        out[0] = O[0] + ring * c;
        out[1] = O[1] + ring * s;
        out[2] = O[2] + R * z;
    }
}

RaySegment& StandardCamera::GenerateFocusedLensRay(RaySegment& out, float x, float y, float a, float b,
                                                   const Frame& frame, float* lensPoint) const
{
    float L[3];
    LensPointFromSamples(L, a, b, frame);
    if (lensPoint != nullptr) {
        lensPoint[0] = L[0];
        lensPoint[1] = L[1];
        lensPoint[2] = L[2];
    }
    // The point of the pinhole ray at the focus distance: on the plane of
    // sharpness, or on the cylinder or sphere of that radius.
    if (projection_ > Spherical) {
        return FallbackRay(out);
    }
    float o[3], d[3];
    PinholeRay(x, y, frame, o, d);
    const float scale = projection_ == Perspective ? focusDistance_ / focalLength_ : focusDistance_;
    float T[3];
    for (int i = 0; i < 3; ++i) T[i] = o[i] + d[i] * scale;
    for (int i = 0; i < 3; ++i) {
        out.origin[i] = double(L[i]);
        out.end[i] = double(T[i]);
        out.further[i] = double(T[i]) - double(L[i]);
    }
    out.kind = 0;
    out.unbounded = 1;
    return out;
}

RaySegment& StandardCamera::GenerateLensRay(RaySegment& out, float* x, float* y, const Frame& frame,
                                            Sampler* sampler, float* lensPoint) const
{
    float du, dv;
    Draw2D(sampler, du, dv);
    if (apertureRadius_ > 0.0f && projection_ != Parallel) {
        float a, b;
        Draw2D(sampler, a, b);
        *x += du;
        *y += dv;
        return GenerateFocusedLensRay(out, *x, *y, a, b, frame, lensPoint);
    }
    *x += du;
    *y += dv;
    if (lensPoint != nullptr) {
        lensPoint[0] = frame.origin[0];
        lensPoint[1] = frame.origin[1];
        lensPoint[2] = frame.origin[2];
    }
    return GenerateRay(out, *x, *y, frame);
}

int32_t StandardCamera::LensSampleCount() const
{
    if (apertureRadius_ <= 0.0f || projection_ == Parallel) {
        return 1;
    }
    return int32_t(lensGridSize_ * lensGridSize_);
}

RaySegment& StandardCamera::GenerateStratifiedLensRay(RaySegment& out, uint32_t k, float column, float row,
                                                      const Frame& frame, Sampler* sampler) const
{
    const float x = column + 0.5f;
    const float y = row + 0.5f;
    if (apertureRadius_ <= 0.0f || projection_ == Parallel) {
        return GenerateRay(out, x, y, frame);
    }
    const uint32_t n = lensGridSize_;
    const uint32_t j = k % n;
    const uint32_t i = k / n;
    float a0, b0;
    Draw2D(sampler, a0, b0);
    return GenerateFocusedLensRay(out, x, y, (a0 + float(j)) / float(n), (b0 + float(i)) / float(n), frame,
                                  nullptr);
}

void StandardCamera::LensPoint(float out[3], const Frame& frame, Sampler* sampler) const
{
    if (apertureRadius_ <= 0.0f || projection_ == Parallel) {
        out[0] = frame.origin[0];
        out[1] = frame.origin[1];
        out[2] = frame.origin[2];
        return;
    }
    float a, b;
    Draw2D(sampler, a, b);
    LensPointFromSamples(out, a, b, frame);
}

// ---------------------------------------------------------------------------
// Render region and messages

void StandardCamera::GetRenderRectangle(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    const int64_t w = imageWidth_;
    const int64_t h = imageHeight_;
    if (!renderRegionEnabled_) {
        x0 = 0;
        y0 = 0;
        x1 = int32_t(w);
        y1 = int32_t(h);
        return;
    }
    int32_t sx, sy;
    GetSupersampling(sx, sy);
    int64_t ax = 0, ay = 0;
    int64_t bx = int32_t(resolutionWidth_);
    int64_t by = int32_t(resolutionHeight_);
    const char* text = region_.GetText();
    if (std::strncmp(text, "Part", 4) == 0) {
        unsigned c, r, columns, rows;
        // A grid without columns or rows, or part 0, reads as no part.
        if (std::sscanf(text, "Part (%u,%u):(%u,%u)", &c, &r, &columns, &rows) == 4 && columns != 0 &&
            rows != 0 && c != 0 && r != 0) {
            ax = int32_t((c - 1) * resolutionWidth_ / columns);
            bx = int32_t(c * resolutionWidth_ / columns);
            ay = int32_t((r - 1) * resolutionHeight_ / rows);
            by = int32_t(r * resolutionHeight_ / rows);
        }
    } else {
        int xa, ya, xb, yb;
        if (std::sscanf(text, "(%d,%d)-(%d,%d)", &xa, &ya, &xb, &yb) == 4) {
            ax = xa;
            ay = ya;
            bx = xb;
            by = yb;
        }
    }
    // Scaled in 64 bits so that far-out corners clamp instead of wrapping.
    int64_t r[4] = {ax * sx, ay * sy, bx * sx, by * sy};
    const int64_t limit[4] = {w, h, w, h};
    for (int i = 0; i < 4; ++i) {
        r[i] = r[i] < 0 ? 0 : (r[i] > limit[i] ? limit[i] : r[i]);
    }
    x0 = int32_t(r[0] < r[2] ? r[0] : r[2]);
    x1 = int32_t(r[0] < r[2] ? r[2] : r[0]);
    y0 = int32_t(r[1] < r[3] ? r[1] : r[3]);
    y1 = int32_t(r[1] < r[3] ? r[3] : r[1]);
}

void StandardCamera::SetRenderRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", x0, y0, x1, y1);
    region_.AssignText(text);
}

void StandardCamera::SetRenderRegionEnabled(bool enabled) { renderRegionEnabled_ = enabled; }

bool StandardCamera::Message(const String& text, ObjectStack*)
{
    if (text.EqualsExact("Remove All Sections")) {
        sections_.Destroy();
        return true;
    }
    if (text.StartsWith("./Section #") && text.EndsWith("/Remove")) {
        unsigned index;
        if (std::sscanf(text.GetText() + 11, "%u", &index) != 1 || index >= sections_.Count()) {
            return false;
        }
        sections_.RemoveAt(index, 1);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Focus, depth of field and exposure

float StandardCamera::FocusDistance() const { return focusDistance_; }
float StandardCamera::DepthOfField() const { return depthOfField_; }

bool StandardCamera::GetFilmSize(float& width, float& height, float& focalLength) const
{
    width = filmWidth_;
    height = filmHeight_;
    focalLength = focalLength_;
    return true;
}

bool StandardCamera::GetShift(float& x, float& y) const
{
    if (projection_ != Perspective) {
        return false;
    }
    x = shiftX_;
    y = shiftY_;
    return true;
}

float StandardCamera::PixelSize() const { return filmWidth_ / float(resolutionWidth_); }

float StandardCamera::FNumber() const
{
    if (!dofLock_) {
        return fNumber_;
    }
    const float s = focusDistance_;
    const float f = focalLength_ < 0.5f * s ? focalLength_ : 0.5f * s;
    const float k = Clamp(depthOfField_, 0.0001f, 0.9999f);
    return std::fabs(f * f * (k / (1.0f - k)) / (PixelSize() * (s - f)));
}

void StandardCamera::UpdateApertureRadius()
{
    const float n = FNumber();
    apertureRadius_ = n > 0.0f ? focalLength_ / n * 0.5f : 0.0f;
}

float StandardCamera::NearSharpDistance() const
{
    const float s = focusDistance_;
    if (dofLock_) {
        return (1.0f - depthOfField_) * s;
    }
    const float f = focalLength_;
    return s * f * f / std::fabs(f * f + FNumber() * PixelSize() * (s - f));
}

float StandardCamera::FarSharpDistance() const
{
    const float s = focusDistance_;
    const float f = focalLength_;
    return s * f * f / std::fabs(f * f - FNumber() * PixelSize() * (s - f));
}

float StandardCamera::FocusDistanceAtTime(float time) const
{
    const float s0 = FocusDistance();
    if (focusDistanceModifier_) {
        return static_cast<const ValueModifier*>(focusDistanceModifier_.Get())->ModifyValue(time, s0);
    }
    if (targetMotion_) {
        float q[3];
        OrDefault<PositionModifier>(motion_).PositionAtTime(q, time);
        float eye[3];
        frame_.TransformPoint(eye, q);
        float target[3];
        static_cast<const PositionModifier*>(targetMotion_.Get())->PositionAtTime(target, time);
        const float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
        return std::sqrt(Frame::Dot(d, d));
    }
    return s0;
}

float StandardCamera::NearSharpDistanceAtTime(float time) const
{
    const float s = FocusDistanceAtTime(time);
    if (dofLock_) {
        const float k = depthOfFieldModifier_
                            ? static_cast<const ValueModifier*>(depthOfFieldModifier_.Get())
                                  ->ModifyValue(time, depthOfField_)
                            : depthOfField_;
        return (1.0f - k) * s;
    }
    const float f = focalLength_;
    return s * f * f / std::fabs(f * f + fNumber_ * PixelSize() * (s - f));
}

float StandardCamera::FarSharpDistanceAtTime(float time) const
{
    const float s = FocusDistanceAtTime(time);
    const float f = focalLength_;
    return s * f * f / std::fabs(f * f - PixelSize() * fNumber_ * (s - f));
}

float StandardCamera::ShutterTime() const { return 1.0f / shutterSpeed_; }
bool StandardCamera::HasLens() const { return projection_ != Parallel; }
bool StandardCamera::AutoFocus() const { return autoFocus_; }

void StandardCamera::SetFocusDistance(float distance)
{
    focusDistance_ = distance;
    UpdateApertureRadius();
}

void StandardCamera::SetDepthOfField(float depth)
{
    depthOfField_ = depth;
    if (dofLock_) {
        UpdateApertureRadius();
    }
}

void StandardCamera::SetAutoFocus(bool enabled) { autoFocus_ = enabled; }

void StandardCamera::SetFilmSize(float width, float height, float focalLength)
{
    filmWidth_ = width;
    filmHeight_ = height;
    focalLength_ = focalLength;
    UpdateApertureRadius();
}

void StandardCamera::SetShutterTime(float seconds) { shutterSpeed_ = seconds > 0.0f ? 1.0f / seconds : 250.0f; }

// ---------------------------------------------------------------------------
// Point projection and depth

void StandardCamera::ToLocal(float out[3], const float point[3], const Frame& frame)
{
    switch (frame.mode) {
    case FrameMode::Orthonormal:
    case FrameMode::Orthogonal: {
        float d[3];
        Dot3(d, point, frame.origin);
        out[0] = Frame::Dot(d, frame.axisX);
        out[1] = Frame::Dot(d, frame.axisY);
        out[2] = Frame::Dot(d, frame.axisZ);
        if (frame.mode == FrameMode::Orthogonal) {
            out[0] /= Frame::Dot(frame.axisX, frame.axisX);
            out[1] /= Frame::Dot(frame.axisY, frame.axisY);
            out[2] /= Frame::Dot(frame.axisZ, frame.axisZ);
        }
        return;
    }
    case FrameMode::General: {
        const double p[3] = {point[0], point[1], point[2]};
        double local[3];
        frame.ToLocal(local, p);
        out[0] = float(local[0]);
        out[1] = float(local[1]);
        out[2] = float(local[2]);
        return;
    }
    default:
        out[0] = point[0];
        out[1] = point[1];
        out[2] = point[2];
    }
}

bool StandardCamera::IsClipped(float depth) const
{
    return (nearClipping_ && depth < nearClipDistance_) || (farClipping_ && depth > farClipDistance_);
}

// The image position of a point in camera coordinates, Z-clipping done.
bool StandardCamera::ProjectLocal(const float l[3], float out[2]) const
{
    const float W = float(imageWidth_);
    const float H = float(imageHeight_);
    const float halfFW = filmWidth_ * 0.5f;
    const float halfFH = filmHeight_ * 0.5f;
    switch (projection_) {
    case Perspective: {
        if (l[2] <= 0.0f) return false;
        const float u = l[0] * focalLength_ / l[2] - shiftX_;
        const float v = l[1] * focalLength_ / l[2] - shiftY_;
        if (u < -halfFW || u > halfFW || v < -halfFH || v > halfFH) return false;
        if (out != nullptr) {
            out[0] = (u + halfFW) * W / filmWidth_;
            out[1] = (v + halfFH) * H / filmHeight_;
        }
        return true;
    }
    case Cylindrical: {
        if (l[0] == 0.0f && l[2] == 0.0f) return false;
        const float theta = std::atan2(l[0], l[2]);
        const float inverseRho = ReciprocalSqrt(l[0] * l[0] + l[2] * l[2]);
        const float y = float(imageHeight_ / 2) + l[1] * inverseRho * focalLength_ * (H / filmHeight_);
        if (!(y >= 0.0f && y < H)) return false;
        if (out != nullptr) {
            out[0] = float(imageWidth_ / 2) + theta * W * kInverseTwoPi;
            out[1] = y;
        }
        return true;
    }
    case Spherical: {
        const float theta = std::atan2(l[0], l[2]);
        const float phi = std::atan2(l[1], std::sqrt(l[0] * l[0] + l[2] * l[2]));
        if (out != nullptr) {
            out[0] = float(imageWidth_ / 2) + theta * W * kInverseTwoPi;
            out[1] = float(imageHeight_ / 2) + phi * kTwoOverPi * (H * 0.5f);
        }
        return true;
    }
    case Parallel: {
        if (l[2] <= 0.0f) return false;
        if (l[0] < -halfFW || l[0] > halfFW || l[1] < -halfFH || l[1] > halfFH) return false;
        if (out != nullptr) {
            out[0] = (l[0] + halfFW) * W / filmWidth_;
            out[1] = (l[1] + halfFH) * H / filmHeight_;
        }
        return true;
    }
    default:
        return false;
    }
}

bool StandardCamera::ProjectPointWithFrame(const float point[3], const Frame& frame, float out[2]) const
{
    float l[3];
    ToLocal(l, point, frame);
    if (IsClipped(l[2])) {
        return false;
    }
    return ProjectLocal(l, out);
}

bool StandardCamera::ProjectPoint(const float point[3], const Frame& frame) const
{
    return ProjectPointWithFrame(point, frame, nullptr);
}

bool StandardCamera::ProjectPointThroughLens(const float point[3], const Frame& frame, float lensPoint[3],
                                             float out[2]) const
{
    if (apertureRadius_ <= 0.0f && projection_ != Parallel) {
        return ProjectPointWithFrame(point, frame, out);
    }
    float l[3];
    ToLocal(l, point, frame);
    if (IsClipped(l[2])) {
        return false;
    }
    const float D = focusDistance_;
    switch (projection_) {
    case Perspective: {
        if (l[2] <= 0.0f) return false;
        float e[3];
        Dot3(e, lensPoint, frame.origin);
        const float lx = Frame::Dot(frame.axisX, e);
        const float ly = Frame::Dot(frame.axisY, e);
        // Where the line from the lens point through P crosses the plane of
        // sharpness, mapped to the film.
        const float u = (lx + (l[0] - lx) * D / l[2]) * (focalLength_ / D) - shiftX_;
        const float v = (ly + (l[1] - ly) * D / l[2]) * (focalLength_ / D) - shiftY_;
        const float halfFW = filmWidth_ * 0.5f;
        const float halfFH = filmHeight_ * 0.5f;
        if (u < -halfFW || u > halfFW || v < -halfFH || v > halfFH) return false;
        if (out != nullptr) {
            out[0] = (u + halfFW) * float(imageWidth_) / filmWidth_;
            out[1] = (v + halfFH) * float(imageHeight_) / filmHeight_;
        }
        return true;
    }
    case Cylindrical:
    case Spherical: {
        float scale;
        if (projection_ == Cylindrical) {
            if (l[0] == 0.0f && l[2] == 0.0f) return false;
            scale = D / std::sqrt(l[0] * l[0] + l[2] * l[2]);
        } else {
            scale = D * ReciprocalSqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        }
        float moved[3];
        for (int i = 0; i < 3; ++i) moved[i] = lensPoint[i] + (point[i] - lensPoint[i]) * scale;
        return ProjectPointWithFrame(moved, frame, out);
    }
    case Parallel: {
        if (!ProjectLocal(l, out)) return false;
        // The parallel ray through P starts at its film point.
        for (int i = 0; i < 3; ++i) lensPoint[i] = frame.origin[i] + frame.axisX[i] * l[0] + frame.axisY[i] * l[1];
        return true;
    }
    default:
        return false;
    }
}

bool StandardCamera::ProjectPointInSection(const float point[3], const Frame& frame, float out[2]) const
{
    float l[3];
    ToLocal(l, point, frame);
    switch (projection_) {
    case Perspective: {
        if (l[2] <= 0.0f) return false;
        const float u = l[0] * focalLength_ / l[2] - shiftX_;
        const float v = l[1] * focalLength_ / l[2] - shiftY_;
        out[0] = (u + filmWidth_ * 0.5f) / filmWidth_;
        out[1] = (v + filmHeight_ * 0.5f) / filmHeight_;
        return true;
    }
    case Parallel:
        out[0] = (l[0] + filmWidth_ * 0.5f) / filmWidth_;
        out[1] = (l[1] + filmHeight_ * 0.5f) / filmHeight_;
        return true;
    case Cylindrical: {
        if (l[0] == 0.0f && l[2] == 0.0f) return false;
        const float theta = std::atan2(l[0], l[2]);
        const float rho = std::sqrt(l[0] * l[0] + l[2] * l[2]);
        out[0] = 0.5f + theta * kInverseTwoPi;
        out[1] = (l[1] / rho) * focalLength_ / filmHeight_ + 0.5f;
        return true;
    }
    case Spherical: {
        const float theta = std::atan2(l[0], l[2]);
        const float phi = std::atan2(l[1], std::sqrt(l[0] * l[0] + l[2] * l[2]));
        out[0] = theta * kInverseTwoPi + 0.5f;
        out[1] = 0.5f + phi * kInversePi;
        return true;
    }
    default:
        return false;
    }
}

float StandardCamera::PointDepth(const float point[3], const Frame& frame) const
{
    switch (projection_) {
    case Perspective:
    case Parallel: {
        float d[3];
        Dot3(d, point, frame.origin);
        return Frame::Dot(d, frame.axisZ);
    }
    case Cylindrical: {
        float l[3];
        ToLocal(l, point, frame);
        return std::sqrt(l[0] * l[0] + l[2] * l[2]);
    }
    case Spherical: {
        float d[3];
        Dot3(d, point, frame.origin);
        return std::sqrt(Frame::Dot(d, d));
    }
    default:
        return 0.0f;
    }
}

float StandardCamera::DefocusRadius(const float point[3], const Frame& frame) const
{
    return std::fabs((1.0f - PointDepth(point, frame) / focusDistance_) * apertureRadius_);
}

float StandardCamera::ProjectToImage(const float point[3], const Frame& frame) const
{
    float d[3];
    Dot3(d, point, frame.origin);
    switch (projection_) {
    case Perspective: {
        const float z = Frame::Dot(frame.axisZ, d);
        if (!(z > 0.0f)) return 0.0f;
        const float c = z / std::sqrt(Frame::Dot(d, d));
        return focalLength_ * focalLength_ / (c * c * c * filmWidth_ * filmHeight_);
    }
    case Cylindrical:
    case Spherical: {
        const float y = Frame::Dot(frame.axisY, d);
        float k = 1.0f - y * y / Frame::Dot(d, d);
        if (!(k > kDensityFloor)) k = kDensityFloor;
        if (projection_ == Cylindrical) {
            return focalLength_ / (k * std::sqrt(k) * kTwoPi * filmHeight_);
        }
        return 1.0f / (std::sqrt(k) * kTwoPi * kPi);
    }
    case Parallel:
        return 1.0f / (filmWidth_ * filmHeight_);
    default:
        return 0.0f;
    }
}

bool StandardCamera::IsNearClipEnabled() const { return nearClipping_; }
bool StandardCamera::IsFarClipEnabled() const { return farClipping_; }
float StandardCamera::NearClipDistance() const { return nearClipDistance_; }
float StandardCamera::FarClipDistance() const { return farClipDistance_; }
const CameraSectionArray* StandardCamera::GetSections() const { return &sections_; }

// ---------------------------------------------------------------------------
// Children

namespace {

const char* const kChildNames[4] = {"Position Modifier", "Target Position Modifier", "Focus Distance",
                                    "Depth of Field"};

}  // namespace

uint32_t StandardCamera::GetChildCount() const { return 4; }

ObjectRef* StandardCamera::GetChildSlot(uint32_t index)
{
    switch (index) {
    case 0: return &motion_;
    case 1: return &targetMotion_;
    case 2: return &focusDistanceModifier_;
    case 3: return &depthOfFieldModifier_;
    default: return nullptr;
    }
}

String StandardCamera::GetChildName(uint32_t index) const
{
    return index < 4 ? String(kChildNames[index]) : String();
}

ObjectRef* StandardCamera::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind)
{
    // The object's own kind decides; an empty reference clears by name.
    Object& object = ObjectInSlot(newReference);
    const ObjectKind kind = object.GetKind();
    ObjectRef* slot = nullptr;
    if (kind == KindPositionModifier) {
        slot = name.EqualsExact(kChildNames[1]) ? &targetMotion_ : &motion_;
    } else if (kind == KindValueModifier) {
        if (name.EqualsExact(kChildNames[2])) {
            slot = &focusDistanceModifier_;
        } else if (name.EqualsExact(kChildNames[3])) {
            slot = &depthOfFieldModifier_;
        }
    } else if (kind == KindObject) {
        for (uint32_t i = 0; i < 4; ++i) {
            if (name.EqualsExact(kChildNames[i])) {
                slot = GetChildSlot(i);
                slot->Release();
                return slot;
            }
        }
        return nullptr;
    }
    if (slot != nullptr) {
        slot->Assign(&object);
    }
    return slot;
}

// ---------------------------------------------------------------------------
// Parameters

namespace {

enum ParameterId {
    kFocalLengthMm,
    kFilmHeightMm,
    kShiftXMm,
    kShiftYMm,
    kResolution,
    kFrame,
    kFocusDistance,
    kShutterSpeed,
    kFNumber,
    kDepthOfField,
    kBlades,
    kDiaphragm,
    kProjection,
    kAutoFocus,
    kDofLock,
    kCurrentView,
    kLocked,
    kRollLock,
    kUpwards,
    kRegion,
    kRenderRegion,
    kInterfaceAppearance,
    kNearClipping,
    kFarClipping,
    kNearClipDistance,
    kFarClipDistance,
    kListedCount,
    // Accepted but not listed.
    kViewArea = kListedCount,
    kFocalLength,
    kShutterTime,
    kFarPlane,
    kNearDistance,
    kFarDistance,
    kSectionCount,
    kRenderWidth,
    kRenderHeight,
    kParameterCount,
    kUnknown = kParameterCount,
};

const char* const kParameterNames[kParameterCount] = {
    "Focal Length (mm)", "Film Height (mm)", "Shift X (mm)", "Shift Y (mm)",
    "Resolution", "Frame", "Focus Distance", "Shutter Speed",
    "f-number", "Depth of Field", "Blades", "Diaphragm",
    "Projection", "Auto-Focus", "DOF Lock", "Current View",
    "Locked", "Roll Lock", "Upwards", "Region",
    "Render Region", "Interface Appearance", "Z-Clipping Near", "Z-Clipping Far",
    "Z-Clipping Near Distance", "Z-Clipping Far Distance", "View Area", "Focal Length",
    "Shutter Time", "Far Plane", "Near Distance", "Far Distance",
    "Section Count", "Render Width", "Render Height",
};

const char* const kProjectionNames[4] = {"Perspective", "Cylindrical", "Spherical", "Parallel"};
const char* const kDiaphragmNames[2] = {"Circular", "Polygonal"};
const char* const kSectionPrefix = "./Section #";
const char* const kSectionSuffixes[4] = {"/Frame", "/Enabled", "/U Constraint", "/V Constraint"};

ParameterId FindParameter(const String& name)
{
    for (int i = 0; i < kParameterCount; ++i) {
        if (name.EqualsExact(kParameterNames[i])) {
            return ParameterId(i);
        }
    }
    return kUnknown;
}

float RealOf(const Variant& value)
{
    float real = 0.0f;
    value.GetReal(real);
    return real;
}

int32_t IntegerOf(const Variant& value)
{
    int32_t integer = 0;
    value.GetInteger(integer);
    return integer;
}

bool BooleanOf(const Variant& value)
{
    bool flag = false;
    value.GetBoolean(flag);
    return flag;
}

bool IsBoolean(const Variant& value) { return value.GetTypeCode() == uint32_t(VariantKind::Boolean); }

// The section number after the prefix, read as "%u".
bool ReadSectionIndex(const String& name, uint32_t& index)
{
    unsigned n;
    if (std::sscanf(name.GetText() + std::strlen(kSectionPrefix), "%u", &n) != 1) {
        return false;
    }
    index = n;
    return true;
}

// Which section field a name ends with, or -1.
int SectionSuffix(const String& name)
{
    for (int i = 0; i < 4; ++i) {
        if (name.EndsWith(kSectionSuffixes[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

StringArray StandardCamera::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Reserve(kListedCount + 4 * sections_.Count());
    for (int i = 0; i < kListedCount; ++i) {
        names.Append(String(kParameterNames[i]));
    }
    for (uint32_t i = 0; i < sections_.Count(); ++i) {
        const CameraSection& section = sections_[i];
        const bool shown[4] = {true, !section.enabled, section.uConstraint, section.vConstraint};
        for (int k = 0; k < 4; ++k) {
            if (shown[k]) {
                String name(kSectionPrefix);
                name.AppendUnsigned(i).AppendText(kSectionSuffixes[k]);
                names.Append(name);
            }
        }
    }
    return names;
}

bool StandardCamera::GetSectionParameter(const String& name, Variant& value) const
{
    uint32_t index;
    const int suffix = SectionSuffix(name);
    // A section name always answers, also when it addresses nothing.
    if (!ReadSectionIndex(name, index) || index >= sections_.Count() || suffix < 0) {
        return true;
    }
    const CameraSection& section = sections_[index];
    switch (suffix) {
    case 0: value = Variant::FromTransform(section.frame); break;
    case 1: value = Variant::FromBoolean(section.enabled); break;
    case 2: value = Variant::FromBoolean(section.uConstraint); break;
    default: value = Variant::FromBoolean(section.vConstraint); break;
    }
    return true;
}

bool StandardCamera::SetSectionParameter(const String& name, const Variant& value)
{
    uint32_t index;
    if (!ReadSectionIndex(name, index) || index >= kMaxSections) {
        return true;
    }
    int suffix = SectionSuffix(name);
    if (suffix == 0 && value.GetTypeCode() != uint32_t(VariantKind::Transform)) {
        suffix = -1;
    }
    if (suffix < 0) {
        return true;
    }
    const uint32_t count = sections_.Count();
    if (index >= count) {
        if (index < sections_.Capacity()) {
            sections_.SetCount(index + 1);
        } else if (!sections_.InsertAt(count, index + 1 - count, nullptr, -1)) {
            return true;
        }
    }
    CameraSection& section = sections_[index];
    switch (suffix) {
    case 0: section.frame = value.GetTransform(); break;
    case 1: section.enabled = BooleanOf(value); break;
    case 2: section.uConstraint = BooleanOf(value); break;
    default: section.vConstraint = BooleanOf(value); break;
    }
    return true;
}

bool StandardCamera::SetSectionCount(const Variant& value)
{
    const int32_t n = IntegerOf(value);
    if (n == 0) {
        sections_.Destroy();
        return true;
    }
    if (n < 0 || uint32_t(n) > kMaxSections) {
        return false;
    }
    if (uint32_t(n) > sections_.Capacity()) {
        sections_.Resize(uint32_t(n), sections_.Count());
    }
    sections_.SetCount(uint32_t(n));
    return true;
}

bool StandardCamera::SetInterfaceAppearance(const Variant& value, ObjectStack* stack)
{
    if (stack == nullptr) {
        return false;
    }
    Variant sceneValue;
    if (!stack->GetParameterAt(String("Scene"), sceneValue, nullptr) ||
        sceneValue.GetTypeCode() != uint32_t(VariantKind::DataPointer)) {
        return false;
    }
    Object* scene = static_cast<Object*>(sceneValue.GetDataPointer());
    if (scene == nullptr) {
        return false;
    }
    const String& text = value.GetString();
    if (text.IsEmpty()) {
        interfaceAppearance_.Release();
        return true;
    }
    // The scene's appearance list, searched from its first entry.
    const ObjectRef* list = scene->FindChildSlotAtPathConst(String("./Proxies/Appearance"), AnyKind);
    if (list == nullptr || !*list) {
        return false;
    }
    const Object& appearances = **list;
    const uint32_t count = appearances.GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ObjectRef* entry = appearances.GetChildSlotConst(i);
        if (entry != nullptr && *entry && (*entry)->HasName(text)) {
            interfaceAppearance_.Assign(entry->Get());
            return true;
        }
    }
    return false;
}

bool StandardCamera::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    switch (FindParameter(name)) {
    case kFocalLengthMm: value = Variant::FromReal(focalLength_ * 1000.0f); return true;
    case kFilmHeightMm: value = Variant::FromReal(filmHeight_ * 1000.0f); return true;
    case kShiftXMm: value = Variant::FromReal(shiftX_ * 1000.0f); return true;
    case kShiftYMm: value = Variant::FromReal(shiftY_ * 1000.0f); return true;
    case kResolution: {
        char text[32];
        std::snprintf(text, sizeof text, "%ux%u", resolutionWidth_, resolutionHeight_);
        value = Variant::FromText(text);
        return true;
    }
    case kFrame: value = Variant::FromTransform(frame_); return true;
    case kFocusDistance: value = Variant::FromReal(focusDistance_); return true;
    case kShutterSpeed: value = Variant::FromReal(shutterSpeed_); return true;
    case kFNumber:
        value = fNumber_ != 0.0f ? Variant::FromReal(fNumber_) : Variant::FromText("Pinhole");
        return true;
    case kDepthOfField: value = Variant::FromReal(depthOfField_); return true;
    case kBlades: value = Variant::FromInteger(int32_t(bladeCount_)); return true;
    case kDiaphragm:
        if (diaphragm_ > Polygonal) return false;
        value = Variant::FromText(kDiaphragmNames[diaphragm_]);
        return true;
    case kProjection:
        if (projection_ > Parallel) return false;
        value = Variant::FromText(kProjectionNames[projection_]);
        return true;
    case kAutoFocus: value = Variant::FromBoolean(autoFocus_); return true;
    case kDofLock: value = Variant::FromBoolean(dofLock_); return true;
    case kCurrentView: value = Variant::FromBoolean(currentView_); return true;
    case kLocked: value = Variant::FromBoolean(locked_); return true;
    case kRollLock: value = Variant::FromBoolean(rollLock_); return true;
    case kUpwards: {
        std::ostringstream text;
        text << up_[0] << ' ' << up_[1] << ' ' << up_[2];
        value = Variant::FromText(text.str().c_str());
        return true;
    }
    case kRegion: value = Variant::FromString(region_); return true;
    case kRenderRegion: value = Variant::FromBoolean(renderRegionEnabled_); return true;
    case kInterfaceAppearance:
        value = Variant::FromString(interfaceAppearance_ ? interfaceAppearance_->GetLabelConst() : String());
        return true;
    case kNearClipping: value = Variant::FromBoolean(nearClipping_); return true;
    case kFarClipping: value = Variant::FromBoolean(farClipping_); return true;
    case kNearClipDistance:
    case kNearDistance: value = Variant::FromReal(nearClipDistance_); return true;
    case kFarClipDistance:
    case kFarDistance: value = Variant::FromReal(farClipDistance_); return true;
    case kViewArea: value = Variant::FromReal(filmHeight_); return true;
    case kShutterTime: value = Variant::FromReal(ShutterTime()); return true;
    case kSectionCount: value = Variant::FromInteger(int32_t(sections_.Count())); return true;
    case kRenderWidth: value = Variant::FromInteger(RenderWidth()); return true;
    case kRenderHeight: value = Variant::FromInteger(RenderHeight()); return true;
    case kFocalLength:
    case kFarPlane: return false;
    default:
        if (name.StartsWith(kSectionPrefix)) {
            return GetSectionParameter(name, value);
        }
        return false;
    }
}

void StandardCamera::UpdateShiftFlag()
{
    shiftActive_ = projection_ == Perspective && shiftX_ * shiftX_ + shiftY_ * shiftY_ > 0.0f;
}

bool StandardCamera::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    switch (FindParameter(name)) {
    case kFocalLengthMm:
        focalLength_ = RealOf(value) * 0.001f;
        UpdateApertureRadius();
        return true;
    case kFilmHeightMm:
        filmHeight_ = RealOf(value) * 0.001f;
        filmWidth_ = filmHeight_ * float(resolutionWidth_) / float(resolutionHeight_);
        UpdateApertureRadius();
        return true;
    case kShiftXMm:
        shiftX_ = RealOf(value) * 0.001f;
        UpdateShiftFlag();
        return true;
    case kShiftYMm:
        shiftY_ = RealOf(value) * 0.001f;
        UpdateShiftFlag();
        return true;
    case kResolution: {
        unsigned width, height;
        if (std::sscanf(value.GetString().GetText(), "%ux%u", &width, &height) != 2) {
            return false;
        }
        SetImageSize(int32_t(width), int32_t(height));
        return true;
    }
    case kFrame: SetFrame(value.GetTransform()); return true;
    case kFocusDistance:
        focusDistance_ = RealOf(value);
        UpdateApertureRadius();
        return true;
    case kShutterSpeed: shutterSpeed_ = RealOf(value); return true;
    case kFNumber: {
        float number = 0.0f;
        if (value.GetTypeCode() == uint32_t(VariantKind::String)) {
            const String& text = value.GetString();
            if (!text.EqualsExact("Pinhole") && !text.EqualsExact("Infinite")) {
                std::istringstream in(text.GetText());
                if (!(in >> number)) {
                    return false;
                }
            }
        } else {
            value.GetReal(number);
        }
        fNumber_ = number;
        UpdateApertureRadius();
        return true;
    }
    case kDepthOfField:
        if (IsBoolean(value)) {
            dofLock_ = BooleanOf(value);
        } else {
            depthOfField_ = Clamp(RealOf(value), 0.0f, 1.0f);
        }
        UpdateApertureRadius();
        return true;
    case kBlades: {
        const uint32_t blades = uint32_t(IntegerOf(value));
        bladeCount_ = blades < 3 ? 3 : (blades > 32768 ? 32768 : blades);
        return true;
    }
    case kDiaphragm: {
        if (value.GetTypeCode() != uint32_t(VariantKind::String)) return false;
        const String& text = value.GetString();
        for (uint32_t i = 0; i < 2; ++i) {
            if (text.EqualsExact(kDiaphragmNames[i])) {
                diaphragm_ = i;
                return true;
            }
        }
        return false;
    }
    case kProjection: {
        if (value.GetTypeCode() == uint32_t(VariantKind::Integer)) {
            const int32_t code = IntegerOf(value);
            projection_ = code > 3 ? uint32_t(Parallel) : uint32_t(code);
        } else if (value.GetTypeCode() == uint32_t(VariantKind::String)) {
            const String& text = value.GetString();
            if (text.EqualsExact("Perspective") || text.EqualsExact("Planar")) {
                projection_ = Perspective;
            } else if (text.EqualsExact("Cylindrical")) {
                projection_ = Cylindrical;
            } else if (text.EqualsExact("Spherical")) {
                projection_ = Spherical;
            } else if (text.EqualsExact("Parallel")) {
                projection_ = Parallel;
            } else if (text.EqualsExact("Non-Parallel")) {
                if (projection_ == Parallel) projection_ = Perspective;
            } else {
                return false;
            }
        } else {
            return false;
        }
        UpdateShiftFlag();
        return true;
    }
    case kAutoFocus: autoFocus_ = BooleanOf(value); return true;
    case kDofLock:
        dofLock_ = BooleanOf(value);
        UpdateApertureRadius();
        return true;
    case kCurrentView: currentView_ = BooleanOf(value); return true;
    case kLocked: locked_ = BooleanOf(value); return true;
    case kRollLock: rollLock_ = BooleanOf(value); return true;
    case kUpwards: {
        if (value.GetTypeCode() != uint32_t(VariantKind::String)) return false;
        std::istringstream in(value.GetString().GetText());
        in >> up_[0] >> up_[1] >> up_[2];
        return true;
    }
    case kRegion:
        if (value.GetTypeCode() != uint32_t(VariantKind::String)) return false;
        region_.Assign(value.GetString());
        return true;
    case kRenderRegion: renderRegionEnabled_ = BooleanOf(value); return true;
    case kInterfaceAppearance: return SetInterfaceAppearance(value, stack);
    case kNearClipping: nearClipping_ = BooleanOf(value); return true;
    case kFarClipping: farClipping_ = BooleanOf(value); return true;
    case kNearClipDistance: nearClipDistance_ = RealOf(value); return true;
    case kFarClipDistance: farClipDistance_ = RealOf(value); return true;
    case kViewArea: {
        const float area = RealOf(value);
        filmHeight_ = area;
        focalLength_ = area;
        filmWidth_ = area * float(resolutionWidth_) / float(resolutionHeight_);
        UpdateApertureRadius();
        return true;
    }
    case kFocalLength:
        filmHeight_ = 0.025f;
        focalLength_ = RealOf(value) * 0.025f;
        filmWidth_ = 0.025f * float(resolutionWidth_) / float(resolutionHeight_);
        UpdateApertureRadius();
        return true;
    case kShutterTime: SetShutterTime(RealOf(value)); return true;
    case kFarPlane:
        depthOfField_ = Clamp(RealOf(value) / focusDistance_, 0.0f, 1.0f);
        UpdateApertureRadius();
        return true;
    case kNearDistance:
        if (IsBoolean(value)) {
            nearClipping_ = BooleanOf(value);
        } else {
            nearClipDistance_ = RealOf(value);
        }
        return true;
    case kFarDistance:
        if (IsBoolean(value)) {
            farClipping_ = BooleanOf(value);
        } else {
            farClipDistance_ = RealOf(value);
        }
        return true;
    case kSectionCount: return SetSectionCount(value);
    case kRenderWidth:
    case kRenderHeight: return false;
    default:
        if (name.StartsWith(kSectionPrefix)) {
            return SetSectionParameter(name, value);
        }
        return false;
    }
}

String StandardCamera::GetParameterHelp(const String& name, ObjectStack*)
{
    switch (FindParameter(name)) {
    case kFocalLengthMm:
        return String("The focal length of the camera in mm. The greater it is, the smaller the view field of the "
                      "camera.");
    case kFilmHeightMm:
        return String("The height of the film in mm. Note that the width of the film is set indirectly based on "
                      "camera resolution.");
    case kShiftXMm: return String("The lens shift in mm along horizontal axis.");
    case kShiftYMm: return String("The lens shift in mm along vertical axis.");
    case kFNumber:
        return String("The f-number corresponds to focal length / lens diameter ratio. The higher this value, the "
                      "sharper the image.");
    case kResolution:
        return String("The resolution of the generated image in the format PxL (P: pixels, L: lines).");
    case kFrame:
        return String("The position and orientation of the camera. Note that z-axis points from the camera "
                      "towards the view.");
    case kFocusDistance: return String("The distance along the z-axis where the target of the camera lies.");
    case kShutterSpeed: return String("The inverse of the exposure time, counted in frames/sec.");
    case kBlades: return String("The order of the polygonal lens (usually 5 or 6).");
    case kDiaphragm: return String("The generic shape of the lens.");
    case kProjection: return String("Describes the kind of lens projection on the film");
    case kDepthOfField: return String("Describes the relative space that stays sharp in the image.");
    case kAutoFocus:
        return String("if true, the camera will focus on the object at the center, before rendering is started.");
    default: return String();
    }
}

StringArray StandardCamera::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    switch (FindParameter(name)) {
    case kResolution: return GetResolutionPresets();
    case kProjection:
        for (const char* text : kProjectionNames) options.Append(String(text));
        break;
    case kDiaphragm:
        for (const char* text : kDiaphragmNames) options.Append(String(text));
        break;
    case kFNumber:
        options.Append(String("Pinhole"));
        for (float number : {1.0f, 1.4f, 2.0f, 2.8f, 4.0f, 5.6f, 8.0f, 16.0f, 22.0f}) {
            String text;
            options.Append(text.AppendReal(number));
        }
        break;
    default: break;
    }
    return options;
}

bool StandardCamera::GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                       ObjectStack*)
{
    switch (FindParameter(name)) {
    case kShiftXMm:
    case kShiftYMm:
        minimum = -10000.0f;
        maximum = 10000.0f;
        step = 0.1f;
        return true;
    case kFocusDistance:
        minimum = 0.0f;
        maximum = 100000.0f;
        step = 0.01f;
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Property-editor groups

namespace {

const char* const kUiGroupNames[4] = {"Film", "Lens", "Depth of Field", "Z-Clipping"};
constexpr uint32_t kUiGroupSizes[4] = {3, 6, 4, 2};
constexpr uint32_t kUiSecondFlags = 8192;
// Added to an entry's first flag word while its setting does not apply.
constexpr uint32_t kUiInactive = 4;

}  // namespace

uint32_t StandardCamera::GetUiGroupCount() const { return 4; }

String StandardCamera::GetUiGroupName(uint32_t group) const
{
    return group < 4 ? String(kUiGroupNames[group]) : String();
}

uint32_t StandardCamera::GetUiGroupSize(uint32_t group) const { return group < 4 ? kUiGroupSizes[group] : 0; }

Object::UiItemFlags StandardCamera::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const uint32_t notPerspective = projection_ != Perspective ? kUiInactive : 0;
    uint32_t first = 1;
    switch (group * 8 + entry) {
    case 0 * 8 + 0: first = 33; break;
    case 0 * 8 + 2: first = 1 + notPerspective; break;
    case 1 * 8 + 2:
    case 1 * 8 + 3: first = 1 + notPerspective; break;
    case 1 * 8 + 5: first = diaphragm_ != Polygonal ? 1 + kUiInactive : 1; break;
    case 2 * 8 + 0: first = dofLock_ ? 33 + kUiInactive : 33; break;
    case 2 * 8 + 1: first = 193; break;
    case 2 * 8 + 2: first = dofLock_ ? 233 : 233 + kUiInactive; break;
    case 3 * 8 + 0: first = nearClipping_ ? 9 : 9 + kUiInactive; break;
    case 3 * 8 + 1: first = farClipping_ ? 9 : 9 + kUiInactive; break;
    default: break;
    }
    if (group >= 4 || entry >= 8) {
        first = 1;
    }
    return UiItemFlags{first, kUiSecondFlags};
}

String StandardCamera::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group >= 4 || entry >= kUiGroupSizes[group]) {
        return String();
    }
    static const char* const kItems[4][6] = {
        {"Resolution", "Film Height (mm)", "Focal Length (mm)"},
        {"Projection", "Shutter Speed", "Shift X (mm)", "Shift Y (mm)", "Diaphragm", "Blades"},
        {"f-number", "Focus Distance", "Depth of Field", "Auto-Focus"},
        {"Near Distance", "Far Distance"},
    };
    if (group == 0 && entry == 1 && projection_ == Parallel) {
        return String("View Area");
    }
    return String(kItems[group][entry]);
}

}  // namespace mireo
