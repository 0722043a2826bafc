#pragma once
// Base of the camera modules and the default camera: a pinhole with a fixed,
// inert answer to every query. Its motion, target motion and the animations
// of focus distance and depth of field are held by reference; the base
// setters ignore their values.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "shading/RaySegment.h"

namespace mireo {

class PositionModifier;
class ValueModifier;

class Camera : public Object {
public:
    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

    ObjectKind GetKind() const override;

    // Image and render region.
    virtual void GetRenderRectangle(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    virtual void SetRenderRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    virtual void SetRenderRegionEnabled(bool enabled);
    virtual int32_t RenderWidth() const;
    virtual int32_t RenderHeight() const;
    virtual int32_t ResolutionWidth() const;
    virtual int32_t ResolutionHeight() const;
    virtual int32_t ImageWidth() const;
    virtual int32_t ImageHeight() const;
    virtual void SetImageSize(int32_t width, int32_t height);
    virtual bool GetSupersampling(int32_t& x, int32_t& y) const;
    virtual void SetSupersampling(int32_t x, int32_t y);

    // Rays and lens.
    virtual RaySegment& GenerateRay(RaySegment& out, float x, float y, const Frame& cameraFrame) const;
    // lensPoint, when given, receives the lens point the ray starts from.
    virtual RaySegment& GenerateLensRay(RaySegment& out, const float* x, const float* y, const Frame& cameraFrame,
                                        const float* lensSample, float* lensPoint) const;
    virtual float ProjectToImage(const float point[3], const Frame& cameraFrame) const;
    virtual float DefocusRadius(float distance) const;
    virtual int32_t LensSampleCount() const;
    virtual RaySegment& GenerateRayAtTime(RaySegment& out, float time, float x, float y,
                                          const Frame& cameraFrame) const;
    virtual void LensPoint(float out[3], const Frame& cameraFrame) const;

    // Optics.
    virtual float FocusDistance() const;
    virtual float DepthOfField() const;
    virtual bool GetFilmSize(float& width, float& height) const;
    virtual bool GetShift(float& x, float& y) const;
    virtual float FNumber() const;
    virtual float PixelSize() const;
    virtual float NearSharpDistanceAtTime(float time, float first, float second) const;
    virtual float NearSharpDistance(float first, float second) const;
    virtual float FarSharpDistanceAtTime(float time, float first, float second) const;
    virtual float FarSharpDistance(float first, float second) const;
    virtual float ShutterTime() const;
    virtual float ShutterOffset() const;
    virtual bool HasLens() const;
    virtual bool AutoFocus() const;

    // Projection of world points.
    virtual bool ProjectPoint(const float point[3], const Frame& cameraFrame) const;
    virtual bool ProjectPointThroughLens(const float point[3], const Frame& cameraFrame, const float lensPoint[3],
                                         float out[2]) const;
    virtual bool ProjectPointWithFrame(const float point[3], const Frame& cameraFrame, float out[2]) const;
    virtual bool ProjectPointInSection(const float point[3], const Frame& cameraFrame, float out[2]) const;
    virtual float PointDepth(const float point[3], const Frame& cameraFrame) const;

    // Placement. The camera keeps rigid frames only.
    virtual const Frame& GetFrame() const;
    virtual void SetFrame(const Frame& frame);
    // Moves the camera by t; a scaling t also rescales its motion and focus.
    virtual void ApplyTransform(const Frame& t);
    // (x, y, z) -> (x, -z, y).
    virtual void SwapYZ();

    // Setters of the camera modules.
    virtual void SetFocusDistance(float distance);
    virtual void SetDepthOfField(float depth);
    virtual void SetAutoFocus(bool enabled);
    virtual void SetFilmSize(float width, float height);
    virtual void SetShutterSpeed(float speed);
    // Recomputes focus distance and depth of field at the time from their
    // modifiers, or the focus from the target motion.
    virtual void UpdateMotion(float time);

    // Clipping and sections.
    virtual bool IsNearClipEnabled() const;
    virtual bool IsFarClipEnabled() const;
    virtual float NearClipDistance() const;
    virtual float FarClipDistance() const;
    virtual uint32_t SectionCount() const;

    // Reference slots: "Position Modifier", "Target Position Modifier",
    // "Focus Distance" and "Depth of Field" modifiers, interface appearance.
    ObjectRef& MotionSlot() { return motion_; }
    ObjectRef& TargetMotionSlot() { return targetMotion_; }
    ObjectRef& FocusDistanceModifierSlot() { return focusDistanceModifier_; }
    ObjectRef& DepthOfFieldModifierSlot() { return depthOfFieldModifier_; }
    ObjectRef& InterfaceAppearanceSlot() { return interfaceAppearance_; }
    const ObjectRef& MotionSlot() const { return motion_; }
    const ObjectRef& TargetMotionSlot() const { return targetMotion_; }
    const ObjectRef& FocusDistanceModifierSlot() const { return focusDistanceModifier_; }
    const ObjectRef& DepthOfFieldModifierSlot() const { return depthOfFieldModifier_; }

    const float* UpVector() const { return up_; }

protected:
    Frame frame_ = Frame::Identity;
    uint8_t viewFlags_[5] = {0, 1, 0, 0, 0};
    float up_[3] = {0.0f, 0.0f, 1.0f};
    // Released last declared first: interface appearance, depth of field,
    // focus distance, target motion, motion.
    ObjectRef motion_;
    ObjectRef targetMotion_;
    ObjectRef focusDistanceModifier_;
    ObjectRef depthOfFieldModifier_;
    ObjectRef interfaceAppearance_;
};

inline Camera& SharedDefaultCamera()
{
    return SharedDefaultSlot<Camera, DefaultRank::SharedDefaultCamera>::Get();
}

template <>
struct SharedDefaultOf<Camera> {
    static Camera& Get() { return SharedDefaultCamera(); }
};

}  // namespace mireo
