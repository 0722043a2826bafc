#include "scene/AnimationCamera.h"

#include <cctype>
#include <cmath>
#include <new>

#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "scene/NodeNumber.h"

namespace mireo {

namespace {

const char* const kInterpolationNames[3] = {"None", "Linear", "Spline"};
const char* const kNodeFields[3] = {"Time", "Translation", "Rotation"};
const char* const kNodePrefix = "./Node";
constexpr float kFiveDegrees = 0.08726646f;

// Node index and field (0 time, 1 translation, 2 rotation) of a node
// parameter name; false when either cannot be read or the index is out of
// range.
bool ReadNodeName(const String& name, uint32_t count, uint32_t& index, int& field)
{
    uint32_t n;
    if (!ReadNumberAfter(name, 6, n) || n >= count) {
        return false;
    }
    const String rest = PathRest(name);
    for (int i = 0; i < 3; ++i) {
        if (rest.EqualsExact(kNodeFields[i])) {
            index = n;
            field = i;
            return true;
        }
    }
    return false;
}

bool IsReal(const Variant& value) { return value.GetKind() == VariantKind::Real; }

}  // namespace

AnimationCamera::~AnimationCamera() = default;

Object* AnimationCamera::Create() { return new (std::nothrow) AnimationCamera(); }
const char* AnimationCamera::NameText() { return "Animation Camera"; }
const char* AnimationCamera::RevisionText() { return "$Revision: 948 $"; }
String AnimationCamera::GetClassName() const { return String(NameText()); }
String AnimationCamera::GetRevision() const { return String(RevisionText()); }

Camera& AnimationCamera::EnsureCamera(ObjectRef& slot)
{
    if (slot.IsEmpty()) {
        slot.InitNew(new Camera());
    }
    return static_cast<Camera&>(*slot);
}

const Camera& AnimationCamera::Current() const
{
    const Object* current = currentCamera_.Get();
    return current ? static_cast<const Camera&>(*current) : SharedDefaultCamera();
}

void AnimationCamera::Clone(ObjectRef& out) const
{
    AnimationCamera* copy = new AnimationCamera(*this);
    ObjectRef holder;
    holder.InitNew(copy);
    for (CameraNode& node : copy->nodes_) {
        ObjectRef cloned;
        EnsureCamera(node.camera).Clone(cloned);
        node.camera = cloned;
    }
    out = holder;
}

// ---------------------------------------------------------------------------
// Nodes

uint32_t AnimationCamera::GetChildCount() const { return nodes_.Count(); }

const ObjectRef* AnimationCamera::GetChildSlotConst(uint32_t index) const
{
    return index < nodes_.Count() ? &nodes_[index].camera : nullptr;
}

ObjectRef* AnimationCamera::GetChildSlot(uint32_t index)
{
    return index < nodes_.Count() ? &nodes_[index].camera : nullptr;
}

ObjectRef* AnimationCamera::SetChildByName(const String&, const ObjectRef& camera, ObjectKind)
{
    if (camera.IsEmpty() || camera->GetKind() != KindCamera) {
        return nullptr;
    }
    const uint32_t count = nodes_.Count();
    float time = 0.0f;
    if (count != 0) {
        CameraNode& last = nodes_[count - 1];
        time = last.time + 1.0f;
        if (time < 0.0f) {
            // Spaced by how far the new camera turns and moves from the last.
            const CameraPose a = CameraPose::FromFrame(EnsureCamera(last.camera).GetFrame());
            const CameraPose b = CameraPose::FromFrame(static_cast<const Camera&>(*camera).GetFrame());
            float turn = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float d = std::fabs(CameraPose::AngleDifference(a.Angle(i), b.Angle(i)));
                turn = d > turn ? d : turn;
            }
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            const float angleSteps = turn / kFiveDegrees;
            const float distanceSteps = 4.0f * std::sqrt(dx * dx + dy * dy + dz * dz);
            const float k = angleSteps > distanceSteps ? angleSteps : distanceSteps;
            const uint32_t steps = k >= 4294967040.0f ? 0xFFFFFF00u : (k > 0.0f ? uint32_t(k) : 0u);
            time = last.time + float(steps) * 0.033333335f;
        }
    }
    CameraNode node;
    node.camera = camera;
    node.time = time;
    if (!nodes_.Append(node, int32_t(count))) {
        return nullptr;
    }
    if (nodes_.Count() == 1) {
        ObjectRef cloned;
        camera->Clone(cloned);
        currentCamera_ = cloned;
    }
    return &nodes_[nodes_.Count() - 1].camera;
}

// ---------------------------------------------------------------------------
// Parameters

StringArray AnimationCamera::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Reserve(6 + 3 * nodes_.Count());
    for (const char* name : {"Normalized Time", "Time", "Duration", "Rate", "Interpolation", "Frame Selection"}) {
        names.Append(String(name));
    }
    for (uint32_t i = 0; i < nodes_.Count(); ++i) {
        for (const char* field : kNodeFields) {
            String name(kNodePrefix);
            name.AppendUnsigned(i).AppendText("/").AppendText(field);
            names.Append(name);
        }
    }
    return names;
}

bool AnimationCamera::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name.StartsWith(kNodePrefix)) {
        uint32_t index;
        int field;
        if (!ReadNodeName(name, nodes_.Count(), index, field)) {
            return false;
        }
        const CameraNode& node = nodes_[index];
        value = Variant::FromReal(field == 0 ? node.time : (field == 1 ? node.translationSpeed : node.rotationSpeed));
        return true;
    }
    if (name.EqualsExact("Normalized Time")) {
        const float last = nodes_.Count() != 0 ? nodes_[nodes_.Count() - 1].time : 0.0f;
        value = Variant::FromReal(last != 0.0f ? time_ / last : 0.0f);
    } else if (name.EqualsExact("Time")) {
        value = Variant::FromReal(time_);
    } else if (name.EqualsExact("Duration")) {
        value = Variant::FromReal(duration_);
    } else if (name.EqualsExact("Rate")) {
        value = Variant::FromInteger(rate_);
    } else if (name.EqualsExact("Interpolation")) {
        if (interpolation_ < None || interpolation_ > Spline) return false;
        value = Variant::FromText(kInterpolationNames[interpolation_]);
    } else if (name.EqualsExact("Frame Selection")) {
        value = Variant::FromString(FormatFrameSelection());
    } else {
        return !currentCamera_.IsEmpty() && currentCamera_->GetParameter(name, value, stack);
    }
    return true;
}

bool AnimationCamera::SetTime(float t)
{
    if (!EvaluateAt(t, currentCamera_)) {
        return false;
    }
    time_ = t;
    frame_ = EnsureCamera(currentCamera_).GetFrame();
    return true;
}

bool AnimationCamera::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name.StartsWith(kNodePrefix)) {
        uint32_t index;
        int field;
        if (!ReadNodeName(name, nodes_.Count(), index, field)) {
            return false;
        }
        float real = 0.0f;
        value.GetReal(real);
        CameraNode& node = nodes_[index];
        (field == 0 ? node.time : (field == 1 ? node.translationSpeed : node.rotationSpeed)) = real;
        return true;
    }
    if (name.EqualsExact("Normalized Time") || name.EqualsExact("Time")) {
        if (!IsReal(value) || nodes_.Count() == 0) {
            return false;
        }
        const float t = value.RealValue();
        return SetTime(name.EqualsExact("Time") ? t : t * nodes_[nodes_.Count() - 1].time);
    }
    if (name.EqualsExact("Duration")) {
        float real = 0.0f;
        value.GetReal(real);
        duration_ = real;
        return true;
    }
    if (name.EqualsExact("Rate")) {
        int32_t integer = 0;
        value.GetInteger(integer);
        rate_ = integer;
        return true;
    }
    if (name.EqualsExact("Interpolation") && value.GetKind() == VariantKind::String) {
        for (int32_t i = 0; i < 3; ++i) {
            if (value.GetString().EqualsExact(kInterpolationNames[i])) {
                interpolation_ = i;
                return true;
            }
        }
        return false;
    }
    if (name.EqualsExact("Frame Selection") && value.GetKind() == VariantKind::String) {
        return ParseFrameSelection(value.GetString());
    }
    // Settings of the cameras themselves reach every node camera and the
    // current camera.
    if (nodes_.Count() == 0 && currentCamera_.IsEmpty()) {
        return false;
    }
    bool accepted = true;
    for (CameraNode& node : nodes_) {
        accepted = EnsureCamera(node.camera).SetParameter(name, value, stack) && accepted;
    }
    if (!currentCamera_.IsEmpty()) {
        accepted = currentCamera_->SetParameter(name, value, stack) && accepted;
    }
    return accepted;
}

String AnimationCamera::GetParameterHelp(const String& name, ObjectStack*)
{
    if (name.StartsWith(kNodePrefix)) {
        return String("The time, translational and rotational speed parameters of the camera at given node.");
    }
    static const char* const kHelp[][2] = {
        {"Normalized Time", "The time is given in the range [0,1] for easy control over the frames generation."},
        {"Time", "The current time which controls the camera position and characteristics."},
        {"Duration",
         "The total duration of the animation in seconds used to normalize automatic time calculation when "
         "interpolation is used."},
        {"Rate",
         "The rate of the animation in frames per second defines the total renders to be made when interpolation "
         "is used."},
        {"Interpolation",
         "The type of interpolation - Linear and Spline interpolation correspond to linear and cubic interpolation "
         "correspondingly. When there is no interpolation, only the renders at the node cameras are produced "
         "(useful for batch rendering)."},
        {"Frame Selection",
         "Enter the frames to be rendered such as '3-8,15,17-20'. If left empty, all frames will be rendered."},
    };
    for (const auto& entry : kHelp) {
        if (name.EqualsExact(entry[0])) {
            return String(entry[1]);
        }
    }
    return String();
}

StringArray AnimationCamera::GetParameterOptions(const String& name, ObjectStack* stack)
{
    if (nodes_.Count() == 0) {
        return StringArray();
    }
    return Object::ObjectInSlot(nodes_[0].camera).GetParameterOptions(name, stack);
}

uint32_t AnimationCamera::GetUiGroupCount() const
{
    return nodes_.Count() != 0 ? Object::ObjectInSlot(nodes_[0].camera).GetUiGroupCount() : 0;
}

String AnimationCamera::GetUiGroupName(uint32_t group) const
{
    return nodes_.Count() != 0 ? Object::ObjectInSlot(nodes_[0].camera).GetUiGroupName(group) : String();
}

uint32_t AnimationCamera::GetUiGroupSize(uint32_t group) const
{
    return nodes_.Count() != 0 ? Object::ObjectInSlot(nodes_[0].camera).GetUiGroupSize(group) : 0;
}

Object::UiItemFlags AnimationCamera::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    return nodes_.Count() != 0 ? Object::ObjectInSlot(nodes_[0].camera).GetUiItemFlags(group, entry)
                               : UiItemFlags{};
}

String AnimationCamera::GetUiItemName(uint32_t group, uint32_t entry) const
{
    return nodes_.Count() != 0 ? Object::ObjectInSlot(nodes_[0].camera).GetUiItemName(group, entry) : String();
}

// ---------------------------------------------------------------------------
// Frame selection: "3-8,15,17-20"

bool AnimationCamera::ParseFrameSelection(const String& text)
{
    frameSelection_.Destroy();
    const char* p = text.GetText();
    auto skipBlanks = [&p] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    auto readNumber = [&p] {
        uint64_t n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            n = n * 10 + uint64_t(*p++ - '0');
            if (n > 0xFFFFFFFEu) n = 0xFFFFFFFEu;  // kNoFrame stays a marker
        }
        return uint32_t(n);
    };
    for (;;) {
        skipBlanks();
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            return true;  // end of text, or no further entry
        }
        FrameRange range{readNumber(), kNoFrame};
        skipBlanks();
        if (*p == '-') {
            ++p;
            skipBlanks();
            if (std::isdigit(static_cast<unsigned char>(*p))) {
                range.last = readNumber();
                skipBlanks();
                if (*p != '\0') ++p;  // the separator, not checked
            }
        } else if (*p == ',') {
            ++p;
        } else if (*p != '\0') {
            return false;
        }
        if (!frameSelection_.Append(range)) {
            return false;
        }
    }
}

String AnimationCamera::FormatFrameSelection() const
{
    String text;
    for (uint32_t i = 0; i < frameSelection_.Count(); ++i) {
        const FrameRange& range = frameSelection_[i];
        if (i != 0) text.AppendText(",");
        if (range.first != kNoFrame) text.AppendUnsigned(range.first);
        if (range.first != kNoFrame && range.last != kNoFrame) text.AppendText("-");
        if (range.last != kNoFrame) text.AppendUnsigned(range.last);
    }
    return text;
}

// ---------------------------------------------------------------------------
// Camera interface: the current camera answers.

int32_t AnimationCamera::ImageWidth() const { return Current().ImageWidth(); }
int32_t AnimationCamera::ImageHeight() const { return Current().ImageHeight(); }

void AnimationCamera::SetImageSize(int32_t width, int32_t height)
{
    EnsureCamera(currentCamera_).SetImageSize(width, height);
    for (CameraNode& node : nodes_) {
        EnsureCamera(node.camera).SetImageSize(width, height);
    }
}

bool AnimationCamera::GetSupersampling(int32_t& x, int32_t& y) const { return Current().GetSupersampling(x, y); }

void AnimationCamera::SetSupersampling(int32_t x, int32_t y)
{
    EnsureCamera(currentCamera_).SetSupersampling(x, y);
    for (CameraNode& node : nodes_) {
        EnsureCamera(node.camera).SetSupersampling(x, y);
    }
}

RaySegment& AnimationCamera::GenerateRay(RaySegment& out, float x, float y, const Frame& cameraFrame) const
{
    return Current().GenerateRay(out, x, y, cameraFrame);
}

RaySegment& AnimationCamera::GenerateLensRay(RaySegment& out, float* x, float* y, const Frame& cameraFrame,
                                             Sampler* sampler, float* lensPoint) const
{
    return Current().GenerateLensRay(out, x, y, cameraFrame, sampler, lensPoint);
}

float AnimationCamera::ProjectToImage(const float point[3], const Frame& cameraFrame) const
{
    return Current().ProjectToImage(point, cameraFrame);
}

float AnimationCamera::DefocusRadius(const float point[3], const Frame& cameraFrame) const
{
    return Current().DefocusRadius(point, cameraFrame);
}

int32_t AnimationCamera::LensSampleCount() const { return Current().LensSampleCount(); }

RaySegment& AnimationCamera::GenerateStratifiedLensRay(RaySegment& out, uint32_t k, float column, float row,
                                                       const Frame& cameraFrame, Sampler* sampler) const
{
    return Current().GenerateStratifiedLensRay(out, k, column, row, cameraFrame, sampler);
}

void AnimationCamera::LensPoint(float out[3], const Frame& cameraFrame, Sampler* sampler) const
{
    Current().LensPoint(out, cameraFrame, sampler);
}

float AnimationCamera::FocusDistance() const { return Current().FocusDistance(); }

bool AnimationCamera::GetFilmSize(float& width, float& height, float& focalLength) const
{
    return Current().GetFilmSize(width, height, focalLength);
}

float AnimationCamera::FNumber() const { return Current().FNumber(); }
float AnimationCamera::PixelSize() const { return Current().PixelSize(); }
float AnimationCamera::NearSharpDistance() const { return Current().NearSharpDistance(); }
float AnimationCamera::FarSharpDistance() const { return Current().FarSharpDistance(); }
float AnimationCamera::ShutterTime() const { return Current().ShutterTime(); }
float AnimationCamera::GetTime() const { return time_; }
bool AnimationCamera::HasLens() const { return Current().HasLens(); }
bool AnimationCamera::AutoFocus() const { return Current().AutoFocus(); }

bool AnimationCamera::ProjectPoint(const float point[3], const Frame& cameraFrame) const
{
    return Current().ProjectPoint(point, cameraFrame);
}

bool AnimationCamera::ProjectPointThroughLens(const float point[3], const Frame& cameraFrame, float lensPoint[3],
                                              float out[2]) const
{
    return Current().ProjectPointThroughLens(point, cameraFrame, lensPoint, out);
}

bool AnimationCamera::ProjectPointWithFrame(const float point[3], const Frame& cameraFrame, float out[2]) const
{
    return Current().ProjectPointWithFrame(point, cameraFrame, out);
}

float AnimationCamera::PointDepth(const float point[3], const Frame& cameraFrame) const
{
    return Current().PointDepth(point, cameraFrame);
}

const Frame& AnimationCamera::GetFrame() const { return Current().GetFrame(); }

void AnimationCamera::SetFrame(const Frame& frame) { EnsureCamera(currentCamera_).SetFrame(frame); }

void AnimationCamera::ApplyTransform(const Frame& t)
{
    for (uint32_t i = 0; i < nodes_.Count(); ++i) {
        Camera& camera = EnsureCamera(nodes_[i].camera);
        // A camera held by several nodes (a closed path) moves once.
        bool seen = false;
        for (uint32_t j = 0; j < i && !seen; ++j) {
            seen = nodes_[j].camera.Get() == &camera;
        }
        if (!seen) {
            camera.ApplyTransform(t);
        }
    }
}

void AnimationCamera::SetFocusDistance(float distance) { EnsureCamera(currentCamera_).SetFocusDistance(distance); }

void AnimationCamera::SetFilmSize(float width, float height, float focalLength)
{
    EnsureCamera(currentCamera_).SetFilmSize(width, height, focalLength);
}

void AnimationCamera::SetShutterTime(float seconds) { EnsureCamera(currentCamera_).SetShutterTime(seconds); }

}  // namespace mireo
