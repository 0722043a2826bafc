#pragma once
// "Standard Camera": the camera through which a scene is rendered. A film,
// a thin lens with focus distance, f-number, depth of field and diaphragm,
// a shutter, four projections, an output resolution with supersampling, a
// render region, near and far Z-clipping and a list of section frames.
// Film and lens lengths are stored in metres (the parameters show mm).
//
// The ray and projection operations only read the camera and use the frame
// they are given; render workers call them concurrently, each with its own
// sampler.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Camera.h"
#include "scene/CameraSection.h"

namespace mireo {

class StandardCamera : public Camera {
public:
    enum Projection : uint32_t { Perspective = 0, Cylindrical = 1, Spherical = 2, Parallel = 3 };
    enum Diaphragm : uint32_t { Circular = 0, Polygonal = 1 };

    // The defaults of the module factory; count word 0.
    StandardCamera();
    ~StandardCamera() override;

    // Module class: factory (count word 0, null without memory), name and
    // revision.
    static Object* Create();
    static const char* GetModuleName();
    static const char* GetModuleRevision();

    String GetClassName() const override;
    String GetRevision() const override;
    void Clone(ObjectRef& out) const override;

    // Children: the four modifier slots of the camera.
    uint32_t GetChildCount() const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    // "Remove All Sections" and "./Section #<n>/Remove".
    bool Message(const String& text, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Render region: whole image, a pixel rectangle "(x0,y0)-(x1,y1)" or a
    // grid part "Part (c,r):(C,R)", in resolution pixels.
    void GetRenderRectangle(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const override;
    void SetRenderRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void SetRenderRegionEnabled(bool enabled) override;

    // Resolution and supersampling; the image is the resolution times the
    // supersampling factors.
    int32_t ResolutionWidth() const override;
    int32_t ResolutionHeight() const override;
    int32_t ImageWidth() const override;
    int32_t ImageHeight() const override;
    void SetImageSize(int32_t width, int32_t height) override;
    bool GetSupersampling(int32_t& x, int32_t& y) const override;
    void SetSupersampling(int32_t x, int32_t y) override;

    // Primary rays.
    RaySegment& GenerateRay(RaySegment& out, float x, float y, const Frame& cameraFrame) const override;
    RaySegment& GenerateLensRay(RaySegment& out, float* x, float* y, const Frame& cameraFrame, Sampler* sampler,
                                float* lensPoint) const override;
    float ProjectToImage(const float point[3], const Frame& cameraFrame) const override;
    float DefocusRadius(const float point[3], const Frame& cameraFrame) const override;
    int32_t LensSampleCount() const override;
    RaySegment& GenerateStratifiedLensRay(RaySegment& out, uint32_t k, float column, float row,
                                          const Frame& cameraFrame, Sampler* sampler) const override;
    void LensPoint(float out[3], const Frame& cameraFrame, Sampler* sampler) const override;
    // The ray from the lens point of samples (a, b) to the point in focus
    // seen through (x, y).
    RaySegment& GenerateFocusedLensRay(RaySegment& out, float x, float y, float a, float b,
                                       const Frame& cameraFrame, float* lensPoint) const;

    // Focus, depth of field and exposure.
    float FocusDistance() const override;
    float DepthOfField() const override;
    bool GetFilmSize(float& width, float& height, float& focalLength) const override;
    bool GetShift(float& x, float& y) const override;
    // The stored f-number, or under the DOF lock the one that keeps the
    // depth of field.
    float FNumber() const override;
    float PixelSize() const override;
    float NearSharpDistanceAtTime(float time) const override;
    float NearSharpDistance() const override;
    float FarSharpDistanceAtTime(float time) const override;
    float FarSharpDistance() const override;
    float ShutterTime() const override;
    bool HasLens() const override;
    bool AutoFocus() const override;
    void SetFocusDistance(float distance) override;
    void SetDepthOfField(float depth) override;
    void SetAutoFocus(bool enabled) override;
    void SetFilmSize(float width, float height, float focalLength) override;
    void SetShutterTime(float seconds) override;
    // The focus distance at a time: from the focus-distance modifier, else
    // the distance from the moving eye to the moving target, else stored.
    float FocusDistanceAtTime(float time) const;
    void UpdateApertureRadius();

    // Projection of world points and depth.
    bool ProjectPoint(const float point[3], const Frame& cameraFrame) const override;
    bool ProjectPointThroughLens(const float point[3], const Frame& cameraFrame, float lensPoint[3],
                                 float out[2]) const override;
    bool ProjectPointWithFrame(const float point[3], const Frame& cameraFrame, float out[2]) const override;
    bool ProjectPointInSection(const float point[3], const Frame& cameraFrame, float out[2]) const override;
    float PointDepth(const float point[3], const Frame& cameraFrame) const override;

    bool IsNearClipEnabled() const override;
    bool IsFarClipEnabled() const override;
    float NearClipDistance() const override;
    float FarClipDistance() const override;
    const CameraSectionArray* GetSections() const override;

    // Direct access for the serializers that read the fields.
    uint32_t GetProjection() const { return projection_; }
    bool HasCentreOfProjection() const override { return projection_ != Parallel; }
    uint32_t GetDiaphragm() const { return diaphragm_; }
    uint32_t GetBladeCount() const { return bladeCount_; }
    float GetStoredFNumber() const { return fNumber_; }
    float GetApertureRadius() const { return apertureRadius_; }
    float GetShutterSpeed() const { return shutterSpeed_; }
    bool IsDofLocked() const { return dofLock_; }
    bool IsShiftActive() const { return shiftActive_; }
    bool IsRenderRegionEnabled() const { return renderRegionEnabled_; }
    const String& GetRegion() const { return region_; }
    uint32_t GetLensGridSize() const { return lensGridSize_; }

private:
    StandardCamera(const StandardCamera& other);

    // The pinhole ray through (x, y): origin and unnormalised direction;
    // false for an unknown projection.
    bool PinholeRay(float x, float y, const Frame& frame, float o[3], float d[3]) const;
    // A point in the frame's coordinates, by the frame's mode.
    static void ToLocal(float out[3], const float point[3], const Frame& frame);
    bool IsClipped(float depth) const;
    bool ProjectLocal(const float local[3], float out[2]) const;
    void LensPointFromSamples(float out[3], float a, float b, const Frame& frame) const;
    void UpdateShiftFlag();
    bool SetSectionParameter(const String& name, const Variant& value);
    bool GetSectionParameter(const String& name, Variant& value) const;
    bool SetInterfaceAppearance(const Variant& value, ObjectStack* stack);
    bool SetSectionCount(const Variant& value);

    float filmWidth_ = 0.032f;
    float filmHeight_ = 0.024f;
    float focalLength_ = 0.024f;
    float shiftX_ = 0.0f;
    float shiftY_ = 0.0f;
    float focusDistance_ = 1.0f;
    float fNumber_ = 0.0f;
    float depthOfField_ = 0.2f;
    float apertureRadius_ = 0.0f;
    float shutterSpeed_ = 250.0f;
    uint32_t bladeCount_ = 6;
    uint32_t imageWidth_ = 640;
    uint32_t imageHeight_ = 480;
    uint32_t resolutionWidth_ = 640;
    uint32_t resolutionHeight_ = 480;
    uint32_t projection_ = Perspective;
    uint32_t diaphragm_ = Circular;
    bool autoFocus_ = true;
    bool dofLock_ = false;
    bool shiftActive_ = false;
    bool renderRegionEnabled_ = false;
    String region_;
    bool nearClipping_ = false;
    bool farClipping_ = false;
    float nearClipDistance_ = 1.0f;
    float farClipDistance_ = 1000.0f;
    CameraSectionArray sections_;
    uint32_t lensGridSize_ = 3;
};

}  // namespace mireo
