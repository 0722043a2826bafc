#pragma once
// Base of the camera modules and the default camera: a pinhole with a fixed,
// inert answer to every query. Its motion, target motion and the animations
// of focus distance and depth of field are held by reference; the base
// setters ignore their values.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "core/object/RaySegment.h"

namespace mireo {

class PositionModifier;
class Sampler;
class ValueModifier;
class CameraSectionArray;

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

    // Rays and lens. Positions are pixels of the supersampled image; every
    // operation uses the given frame, never the stored one. A null sampler
    // draws from the process-wide generator.
    virtual RaySegment& GenerateRay(RaySegment& out, float x, float y, const Frame& cameraFrame) const;
    // The sampled ray of one pixel sample: x and y come in as the pixel
    // corner and go out jittered; lensPoint, when given, receives the lens
    // point the ray starts from.
    virtual RaySegment& GenerateLensRay(RaySegment& out, float* x, float* y, const Frame& cameraFrame,
                                        Sampler* sampler, float* lensPoint) const;
    // The density per steradian of the primary rays towards a world point.
    virtual float ProjectToImage(const float point[3], const Frame& cameraFrame) const;
    virtual float DefocusRadius(const float point[3], const Frame& cameraFrame) const;
    virtual int32_t LensSampleCount() const;
    // The ray through (x, y) at a time within the shutter; the base camera
    // does not move, so it is GenerateRay and the time plays no part.
    virtual RaySegment& GenerateRayAtTime(RaySegment& out, float time, float x, float y,
                                          const Frame& cameraFrame) const;
    // The ray through the pixel centre whose lens sample lies in lens cell k.
    virtual RaySegment& GenerateStratifiedLensRay(RaySegment& out, uint32_t k, float column, float row,
                                                  const Frame& cameraFrame, Sampler* sampler) const;
    // One random point of the lens in world space.
    virtual void LensPoint(float out[3], const Frame& cameraFrame, Sampler* sampler) const;

    // Optics.
    virtual float FocusDistance() const;
    virtual float DepthOfField() const;
    virtual bool GetFilmSize(float& width, float& height, float& focalLength) const;
    virtual bool GetShift(float& x, float& y) const;
    virtual float FNumber() const;
    virtual float PixelSize() const;
    virtual float NearSharpDistanceAtTime(float time) const;
    virtual float NearSharpDistance() const;
    virtual float FarSharpDistanceAtTime(float time) const;
    virtual float FarSharpDistance() const;
    // Exposure time in seconds.
    virtual float ShutterTime() const;
    virtual float GetTime() const;
    virtual bool HasLens() const;
    virtual bool AutoFocus() const;
    // False for a parallel projection (no inverse-square falloff towards
    // the camera).
    virtual bool HasCentreOfProjection() const { return true; }

    // Projection of world points. ProjectPoint tells whether a point is in
    // view; ProjectPointWithFrame also gives its image position and
    // ProjectPointInSection its position in units of the image size. Outputs
    // (may be null) are written only on success.
    virtual bool ProjectPoint(const float point[3], const Frame& cameraFrame) const;
    // Where the point lands seen through a lens point; a camera may move the
    // lens point (a parallel film point).
    virtual bool ProjectPointThroughLens(const float point[3], const Frame& cameraFrame, float lensPoint[3],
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
    virtual void SetFilmSize(float width, float height, float focalLength);
    // Exposure time in seconds.
    virtual void SetShutterTime(float seconds);
    // Recomputes focus distance and depth of field at the time from their
    // modifiers, or the focus from the target motion.
    virtual void UpdateMotion(float time);

    // Clipping and sections.
    virtual bool IsNearClipEnabled() const;
    virtual bool IsFarClipEnabled() const;
    virtual float NearClipDistance() const;
    virtual float FarClipDistance() const;
    // The camera's section frames, or null.
    virtual const CameraSectionArray* GetSections() const;

    // The frame at a time: the stored frame moved by the position modifier,
    // then aimed at the target position modifier when there is one.
    void GetFrameAtTime(Frame& out, float time) const;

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

    // The camera-base copy of the undo restore: the label, one more
    // revision, the frame, the flags, the up vector and the five references.
    // A derived camera's own members stay.
    void CopyBaseFrom(const Camera& source)
    {
        if (this == &source) {
            return;
        }
        Object::operator=(source);
        RaiseRevision();
        frame_ = source.frame_;
        currentView_ = source.currentView_;
        rollLock_ = source.rollLock_;
        locked_ = source.locked_;
        for (int k = 0; k < 3; ++k) {
            up_[k] = source.up_[k];
        }
        motion_ = source.motion_;
        targetMotion_ = source.targetMotion_;
        focusDistanceModifier_ = source.focusDistanceModifier_;
        depthOfFieldModifier_ = source.depthOfFieldModifier_;
        interfaceAppearance_ = source.interfaceAppearance_;
    }

    const float* UpVector() const { return up_; }
    bool IsCurrentView() const { return currentView_; }
    // "Current View": marks the scene's current-view camera.
    void SetCurrentView(bool value) { currentView_ = value; }
    bool IsRollLocked() const { return rollLock_; }
    bool IsViewLocked() const { return locked_; }

protected:
    Frame frame_ = Frame::Identity;
    bool currentView_ = false;
    bool rollLock_ = false;
    bool locked_ = false;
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
