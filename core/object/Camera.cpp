#include "core/object/Camera.h"

#include <cfloat>
#include <cmath>

#include "core/object/PositionModifier.h"
#include "core/object/ValueModifier.h"

namespace mireo {

namespace {

// The rotation of SwapYZ: (x, y, z) -> (x, -z, y).
constexpr Frame kSwapYZ{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                        FrameMode::Orthonormal};

bool IsScaling(const Frame& frame)
{
    return frame.mode == FrameMode::Orthogonal || frame.mode == FrameMode::General;
}

}  // namespace

Camera::~Camera() = default;

ObjectKind Camera::GetKind() const { return KindCamera; }

void Camera::GetRenderRectangle(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    const int32_t w = ImageWidth();
    const int32_t h = ImageHeight();
    x0 = w < 0 ? w : 0;
    y0 = h < 0 ? h : 0;
    x1 = w > 0 ? w : 0;
    y1 = h > 0 ? h : 0;
}

void Camera::SetRenderRegion(int32_t, int32_t, int32_t, int32_t) {}
void Camera::SetRenderRegionEnabled(bool) {}

int32_t Camera::RenderWidth() const
{
    int32_t x0, y0, x1, y1;
    GetRenderRectangle(x0, y0, x1, y1);
    return x1 - x0;
}

int32_t Camera::RenderHeight() const
{
    int32_t x0, y0, x1, y1;
    GetRenderRectangle(x0, y0, x1, y1);
    return y1 - y0;
}

int32_t Camera::ResolutionWidth() const { return 0; }
int32_t Camera::ResolutionHeight() const { return 0; }
int32_t Camera::ImageWidth() const { return 0; }
int32_t Camera::ImageHeight() const { return 0; }
void Camera::SetImageSize(int32_t, int32_t) {}

bool Camera::GetSupersampling(int32_t& x, int32_t& y) const
{
    x = 1;
    y = 1;
    return true;
}

void Camera::SetSupersampling(int32_t, int32_t) {}

RaySegment& Camera::GenerateRay(RaySegment& out, float, float, const Frame&) const
{
    out = RaySegment{{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, 0, 0};
    return out;
}

RaySegment& Camera::GenerateLensRay(RaySegment& out, float* x, float* y, const Frame& cameraFrame, Sampler*,
                                    float* lensPoint) const
{
    // A pinhole has its only lens point at the camera position.
    if (lensPoint != nullptr) {
        lensPoint[0] = cameraFrame.origin[0];
        lensPoint[1] = cameraFrame.origin[1];
        lensPoint[2] = cameraFrame.origin[2];
    }
    return GenerateRay(out, *x, *y, cameraFrame);
}

RaySegment& Camera::GenerateRayAtTime(RaySegment& out, float, float x, float y, const Frame& cameraFrame) const
{
    return GenerateRay(out, x, y, cameraFrame);
}

float Camera::ProjectToImage(const float*, const Frame&) const { return 0.0f; }
float Camera::DefocusRadius(const float*, const Frame&) const { return 0.0f; }
int32_t Camera::LensSampleCount() const { return 1; }

RaySegment& Camera::GenerateStratifiedLensRay(RaySegment& out, uint32_t, float column, float row,
                                              const Frame& cameraFrame, Sampler*) const
{
    return GenerateRay(out, column, row, cameraFrame);
}

void Camera::LensPoint(float out[3], const Frame& cameraFrame, Sampler*) const
{
    out[0] = cameraFrame.origin[0];
    out[1] = cameraFrame.origin[1];
    out[2] = cameraFrame.origin[2];
}

float Camera::FocusDistance() const { return 1.0f; }
float Camera::DepthOfField() const { return 0.1f; }
bool Camera::GetFilmSize(float&, float&, float&) const { return false; }
bool Camera::GetShift(float&, float&) const { return false; }
float Camera::FNumber() const { return 1.0f; }
float Camera::PixelSize() const { return 0.0f; }

float Camera::NearSharpDistanceAtTime(float) const { return NearSharpDistance(); }
float Camera::NearSharpDistance() const { return 0.0f; }
float Camera::FarSharpDistanceAtTime(float) const { return FarSharpDistance(); }
float Camera::FarSharpDistance() const { return FLT_MAX; }
float Camera::ShutterTime() const { return 0.0f; }
float Camera::GetTime() const { return 0.0f; }
bool Camera::HasLens() const { return true; }
bool Camera::AutoFocus() const { return false; }

bool Camera::ProjectPoint(const float*, const Frame&) const { return false; }

bool Camera::ProjectPointThroughLens(const float point[3], const Frame& cameraFrame, float*, float out[2]) const
{
    return ProjectPointWithFrame(point, cameraFrame, out);
}

bool Camera::ProjectPointWithFrame(const float*, const Frame&, float*) const { return false; }
bool Camera::ProjectPointInSection(const float*, const Frame&, float*) const { return false; }
float Camera::PointDepth(const float*, const Frame&) const { return 0.0f; }

const Frame& Camera::GetFrame() const { return frame_; }

void Camera::SetFrame(const Frame& frame)
{
    frame_ = frame;
    if (IsScaling(frame_)) {
        frame_.Orthonormalize(2);
    }
}

void Camera::ApplyTransform(const Frame& t)
{
    Frame composed;
    t.Compose(composed, GetFrame());
    SetFrame(composed);
    if (IsScaling(t)) {
        if (motion_) {
            // The part of the transform that the rigid frame could not hold.
            Frame inverse;
            Frame rest;
            GetFrame().Inverse(inverse).Compose(rest, composed);
            static_cast<PositionModifier*>(motion_.Get())->ApplyTransform(rest);
        }
        const float scale = std::sqrt(Frame::Dot(composed.axisZ, composed.axisZ));
        SetFocusDistance(FocusDistance() * scale);
        if (focusDistanceModifier_) {
            static_cast<ValueModifier*>(focusDistanceModifier_.Get())->Scale(scale);
        }
    }
    if (targetMotion_) {
        static_cast<PositionModifier*>(targetMotion_.Get())->ApplyTransform(t);
    }
}

void Camera::SwapYZ() { ApplyTransform(kSwapYZ); }

void Camera::SetFocusDistance(float) {}
void Camera::SetDepthOfField(float) {}
void Camera::SetAutoFocus(bool) {}
void Camera::SetFilmSize(float, float, float) {}
void Camera::SetShutterTime(float) {}

void Camera::UpdateMotion(float time)
{
    if (focusDistanceModifier_ || targetMotion_) {
        float distance = FocusDistance();
        if (focusDistanceModifier_) {
            distance = static_cast<ValueModifier*>(focusDistanceModifier_.Get())->ModifyValue(time, distance);
        } else {
            float local[3];
            OrDefault<PositionModifier>(motion_).PositionAtTime(local, time);
            float position[3];
            frame_.TransformPoint(position, local);
            float target[3];
            static_cast<PositionModifier*>(targetMotion_.Get())->PositionAtTime(target, time);
            const float d[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
            distance = std::sqrt(Frame::Dot(d, d));
        }
        SetFocusDistance(distance);
    }
    if (depthOfFieldModifier_) {
        SetDepthOfField(static_cast<ValueModifier*>(depthOfFieldModifier_.Get())->ModifyValue(time, DepthOfField()));
    }
}

bool Camera::IsNearClipEnabled() const { return false; }
bool Camera::IsFarClipEnabled() const { return false; }
float Camera::NearClipDistance() const { return 1.0f; }
float Camera::FarClipDistance() const { return 1000.0f; }
const CameraSectionArray* Camera::GetSections() const { return nullptr; }

void Camera::GetFrameAtTime(Frame& out, float time) const
{
    out = GetFrame();
    if (motion_) {
        static_cast<const PositionModifier*>(motion_.Get())->PlaceAtTime(out, Frame(out), time, 2);
    }
    if (!targetMotion_) {
        return;
    }
    float target[3];
    static_cast<const PositionModifier*>(targetMotion_.Get())->PositionAtTime(target, time);
    float d[3] = {target[0] - out.origin[0], target[1] - out.origin[1], target[2] - out.origin[2]};
    Frame::Normalize(d);
    if (rollLock_) {
        // Roll locked: the second axis is the up vector made perpendicular
        // to the viewing direction.
        const float du = Frame::Dot(d, up_);
        float u[3] = {d[0] * du - up_[0], d[1] * du - up_[1], d[2] * du - up_[2]};
        Frame::Normalize(u);
        Frame::Cross(out.axisX, u, d);
        for (int i = 0; i < 3; ++i) {
            out.axisY[i] = u[i];
            out.axisZ[i] = d[i];
        }
    } else {
        const float ad = Frame::Dot(out.axisY, d);
        float a[3] = {out.axisY[0] - d[0] * ad, out.axisY[1] - d[1] * ad, out.axisY[2] - d[2] * ad};
        Frame::Normalize(a);
        Frame::Cross(out.axisX, a, d);
        for (int i = 0; i < 3; ++i) {
            out.axisY[i] = a[i];
            out.axisZ[i] = d[i];
        }
    }
    out.mode = FrameMode::Orthonormal;
}

}  // namespace mireo
