#pragma once
// "Animation Camera": a camera carried along a timed path through key
// cameras, its nodes (its children). Setting "Time" or "Normalized Time"
// places the current camera, a clone of the first node's camera, on the
// path; every camera query is then answered by that current camera.
// Initialize measures the path by the nodes' speeds and fixes the node
// times so that the last node falls on "Duration".

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Camera.h"
#include "scene/CameraNode.h"
#include "scene/CameraPose.h"

namespace mireo {

class AnimationCamera : public Camera {
public:
    enum Interpolation : int32_t { None = 0, Linear = 1, Spline = 2 };
    // One (first, last) entry of the frame selection; kNoFrame marks a
    // missing number.
    struct FrameRange {
        uint32_t first;
        uint32_t last;
    };
    static constexpr uint32_t kNoFrame = 0xFFFFFFFFu;

    AnimationCamera() = default;
    ~AnimationCamera() override;

    static Object* Create();
    static const char* NameText();
    static const char* RevisionText();

    String GetClassName() const override;
    String GetRevision() const override;
    bool Initialize() override;
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // Appends a node holding the camera; the name is not used.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& camera, ObjectKind kind) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Camera interface, answered by the current camera.
    int32_t ImageWidth() const override;
    int32_t ImageHeight() const override;
    void SetImageSize(int32_t width, int32_t height) override;
    bool GetSupersampling(int32_t& x, int32_t& y) const override;
    void SetSupersampling(int32_t x, int32_t y) override;
    RaySegment& GenerateRay(RaySegment& out, float x, float y, const Frame& cameraFrame) const override;
    RaySegment& GenerateLensRay(RaySegment& out, float* x, float* y, const Frame& cameraFrame, Sampler* sampler,
                                float* lensPoint) const override;
    float ProjectToImage(const float point[3], const Frame& cameraFrame) const override;
    float DefocusRadius(const float point[3], const Frame& cameraFrame) const override;
    int32_t LensSampleCount() const override;
    RaySegment& GenerateStratifiedLensRay(RaySegment& out, uint32_t k, float column, float row,
                                          const Frame& cameraFrame, Sampler* sampler) const override;
    void LensPoint(float out[3], const Frame& cameraFrame, Sampler* sampler) const override;
    float FocusDistance() const override;
    bool GetFilmSize(float& width, float& height, float& focalLength) const override;
    float FNumber() const override;
    float PixelSize() const override;
    float NearSharpDistance() const override;
    float FarSharpDistance() const override;
    float ShutterTime() const override;
    float GetTime() const override;
    bool HasLens() const override;
    bool AutoFocus() const override;
    bool ProjectPoint(const float point[3], const Frame& cameraFrame) const override;
    bool ProjectPointThroughLens(const float point[3], const Frame& cameraFrame, float lensPoint[3],
                                 float out[2]) const override;
    bool ProjectPointWithFrame(const float point[3], const Frame& cameraFrame, float out[2]) const override;
    float PointDepth(const float point[3], const Frame& cameraFrame) const override;
    const Frame& GetFrame() const override;
    void SetFrame(const Frame& frame) override;
    // Moves every node camera; the current camera follows at the next time.
    void ApplyTransform(const Frame& t) override;
    void SetFocusDistance(float distance) override;
    void SetFilmSize(float width, float height, float focalLength) override;
    void SetShutterTime(float seconds) override;

    // Path. Builds the node poses and the spline tangents.
    bool PrepareSpline();
    // The spline pose on the segment from node k to node k + 1.
    void SplinePoseAt(CameraPose& out, uint32_t k, float u) const;
    // Advances pose along segment k from u to u + step; the cost of the step.
    float StepCost(CameraPose& start, CameraPose& pose, uint32_t k, float u, float step) const;
    // Places the camera in the slot on the path at time t; false without
    // nodes.
    bool EvaluateAt(float t, ObjectRef& slot) const;

    uint32_t GetNodeCount() const { return nodes_.Count(); }
    const CameraNode& GetNode(uint32_t index) const { return nodes_[index]; }
    const ObjectRef& GetCurrentCameraSlot() const { return currentCamera_; }
    float GetCostPerSecond() const { return costPerSecond_; }
    bool IsClosedPath() const { return closed_; }
    bool IsSplinePrepared() const { return nodes_.Count() != 0 && poseTangents_.Count() == nodes_.Count(); }
    const Array<CameraPose>& GetPoseTangents() const { return poseTangents_; }

private:
    AnimationCamera(const AnimationCamera& other) = default;

    // The camera of a slot, a plain camera made there first when empty.
    static Camera& EnsureCamera(ObjectRef& slot);
    // The current camera, or the shared default camera.
    const Camera& Current() const;
    bool SetTime(float t);
    void ClearPath();
    bool ParseFrameSelection(const String& text);
    String FormatFrameSelection() const;

    Array<CameraNode> nodes_;
    Array<FrameRange> frameSelection_;
    ObjectRef currentCamera_;
    float duration_ = 30.0f;
    int32_t rate_ = 24;
    float time_ = 0.0f;
    float costPerSecond_ = 0.0f;
    Array<CameraPose> nodePoses_;
    Array<CameraPose> poseTangents_;
    // Per node: tangent of the translation speed, then of the rotation speed.
    Array<float> speedTangents_;
    int32_t interpolation_ = Spline;
    bool closed_ = false;
};

}  // namespace mireo
