// The scene's parameters: active elements, animation and output settings,
// render settings, ground plane and layer mask.

#include <cstdio>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/ParameterPath.h"
#include "core/object/Plane.h"
#include "core/object/Surface.h"
#include "core/object/Variant.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneReferences.h"
#include "core/object/Shape.h"

namespace mireo {

namespace {

constexpr const char* kRenderFramesChoices[] = {"Current", "All", "Selected"};
constexpr const char* kNetworkChoices[] = {"Frame", "Bucket|Pixel"};
constexpr const char* kPrepassChoices[] = {"4/1", "3/1", "2/1", "1/1", "1/2", "1/3", "1/4", "1/5", "1/10", "1/20"};
constexpr const char* kParameterNames[] = {
    "./Proxies/Surface/Active",
    "./Proxies/Appearance/Active",
    "./Proxies/Model/Active",
    "./Models/Active",
    "./Lights/Active",
    "./Cameras/Active",
    "./Animation/Time",
    "./Animation/End Frame",
    "./Animation/Current Frame",
    "./Animation/Frame Rate",
    "./Animation/Render Frames",
    "./Animation/Selected Frames",
    "./Animation/Network Cooperation",
    "./Animation/Output/Filename",
    "./Animation/Output/Alpha Channel",
    "./Animation/Walkthrough/Enable",
    "./Animation/Walkthrough/Prepass Level",
    "./Animation/Sky/Enable",
    "./Animation/Clock Start",
    "./Animation/Clock End",
    "Layer Mask",
};

template <uint32_t N>
int32_t ChoiceIndex(const char* const (&choices)[N], const String& text)
{
    for (uint32_t i = 0; i < N; ++i) {
        if (text == choices[i]) {
            return int32_t(i);
        }
    }
    return -1;
}

template <uint32_t N>
StringArray ChoiceList(const char* const (&choices)[N])
{
    StringArray list;
    for (const char* choice : choices) {
        list.Append(String(choice));
    }
    return list;
}

// The active reference of the collection an "/Active" path names, or null.
ObjectRef* ActiveSlot(Scene& scene, const String& path, bool allowInstances, uint32_t* which)
{
    const String first = PathFirstSegment(path);
    if (first == "Proxies" || (allowInstances && first == "Instances")) {
        const String kind = PathFirstSegment(PathRest(path));
        if (kind == "Surface") {
            *which = 0;
            return &scene.activeSurfaceProxy;
        }
        if (kind == "Appearance") {
            *which = 1;
            return &scene.activeAppearanceProxy;
        }
        if (kind == "Model") {
            *which = 2;
            return &scene.activeModelProxy;
        }
        return nullptr;
    }
    if (first == "Models") {
        *which = 3;
        return &scene.activeModel;
    }
    if (first == "Lights") {
        *which = 5;
        return &scene.activeLight;
    }
    if (first == "Cameras") {
        *which = 4;
        return &scene.activeCamera;
    }
    return nullptr;
}

void MakeDefaultElement(uint32_t which, ObjectRef& out)
{
    switch (which) {
    case 0: out.InitNew(new Surface()); break;
    case 1: out.InitNew(new Appearance()); break;
    case 2:
    case 3: out.InitNew(new Model()); break;
    case 4: out.InitNew(new Camera()); break;
    default: out.InitNew(new Light()); break;
    }
}

ObjectRef FindByName(const ObjectRefArray& list, const String& name)
{
    for (const ObjectRef& slot : list) {
        if (Object::ObjectInSlot(slot).HasName(name)) {
            return slot;
        }
    }
    return ObjectRef();
}

void FormatClock(const uint32_t clock[3], Variant& value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", clock[0], clock[1], clock[2]);
    value = Variant::FromString(String(text));
}

bool GetAnimation(Scene& scene, const String& r, Variant& value)
{
    if (r == "Time") {
        value = Variant::FromReal(scene.time);
    } else if (r == "End Frame") {
        value = Variant::FromInteger(int32_t(scene.endFrame));
    } else if (r == "Current Frame") {
        value = Variant::FromInteger(int32_t(scene.currentFrame));
    } else if (r == "Frame Rate") {
        value = Variant::FromInteger(int32_t(scene.frameRate));
    } else if (r == "Render Frames") {
        if (scene.renderFrames > 2) {
            return false;
        }
        value = Variant::FromString(String(kRenderFramesChoices[scene.renderFrames]));
    } else if (r == "Selected Frames") {
        value = Variant::FromString(scene.selectedFrames.ToText());
    } else if (r == "Network Cooperation") {
        if (scene.networkCooperation > 1) {
            return false;
        }
        value = Variant::FromString(String(kNetworkChoices[scene.networkCooperation]));
    } else if (r == "./Output/Filename") {
        value = Variant::FromFile(scene.outputFilename);
    } else if (r == "./Output/Alpha Channel") {
        value = Variant::FromBoolean(scene.outputAlphaChannel != 0);
    } else if (r == "./Walkthrough/Enable") {
        value = Variant::FromBoolean(scene.walkthroughEnable != 0);
    } else if (r == "./Sky/Enable") {
        value = Variant::FromBoolean(scene.skyEnable != 0);
    } else if (r == "./Walkthrough/Prepass Level") {
        const uint32_t packed = scene.walkthroughPrepassLevel;
        if (packed == 0) {
            value = Variant::FromString(String("None"));
        } else {
            char text[24];
            std::snprintf(text, sizeof text, "%u/%u", packed >> 16, packed & 0xFFFFu);
            value = Variant::FromString(String(text));
        }
    } else if (r == "Clock Start") {
        FormatClock(scene.clockStart, value);
    } else if (r == "Clock End") {
        FormatClock(scene.clockEnd, value);
    } else {
        return false;
    }
    return true;
}

uint32_t PrepassLevelFrom(const Variant& value)
{
    if (value.GetKind() == VariantKind::String) {
        unsigned numerator = 0;
        unsigned denominator = 0;
        if (std::sscanf(value.GetString().GetText(), "%u/%u", &numerator, &denominator) != 2 || numerator == 0) {
            return 0;
        }
        return (uint32_t(numerator) << 16) | uint32_t(denominator);
    }
    int32_t level = 0;
    value.GetInteger(level);
    const uint32_t g = uint32_t(level);
    if (g == 0xFFFFFFFFu) {
        return 0;
    }
    return g <= 0xFFFFu ? (g + 1) | 0x10000u : g;
}

bool SetAnimation(Scene& scene, const String& r, const Variant& value)
{
    const bool isString = value.GetKind() == VariantKind::String;
    if (r == "Time") {
        float real = 0.0f;
        value.GetReal(real);
        scene.time = real;
    } else if (r == "End Frame" || r == "Current Frame" || r == "Frame Rate") {
        int32_t integer = 0;
        value.GetInteger(integer);
        uint32_t& member = r == "End Frame" ? scene.endFrame : r == "Current Frame" ? scene.currentFrame : scene.frameRate;
        member = uint32_t(integer);
    } else if (r == "Render Frames" || r == "Network Cooperation") {
        const bool frames = r == "Render Frames";
        if (!isString) {
            // Only Render Frames refuses another type.
            return !frames;
        }
        const int32_t code = frames ? ChoiceIndex(kRenderFramesChoices, value.GetString())
                                    : ChoiceIndex(kNetworkChoices, value.GetString());
        if (code < 0) {
            return false;
        }
        (frames ? scene.renderFrames : scene.networkCooperation) = uint32_t(code);
    } else if (r == "Selected Frames") {
        return isString && scene.selectedFrames.Parse(value.GetString().GetText());
    } else if (r == "./Output/Filename") {
        if (value.GetKind() == VariantKind::String) {
            scene.outputFilename = value.GetString();
        } else if (value.GetKind() == VariantKind::File) {
            scene.outputFilename = value.GetFileName();
        } else {
            return false;
        }
    } else if (r == "./Output/Alpha Channel" || r == "./Walkthrough/Enable" || r == "./Sky/Enable") {
        bool flag = false;
        value.GetBoolean(flag);
        uint8_t& member = r == "./Output/Alpha Channel" ? scene.outputAlphaChannel
                          : r == "./Walkthrough/Enable" ? scene.walkthroughEnable
                                                        : scene.skyEnable;
        member = flag ? 1 : 0;
    } else if (r == "./Walkthrough/Prepass Level") {
        scene.walkthroughPrepassLevel = PrepassLevelFrom(value);
    } else if (r == "Clock Start" || r == "Clock End") {
        if (!isString) {
            return false;
        }
        uint32_t* clock = r == "Clock Start" ? scene.clockStart : scene.clockEnd;
        unsigned fields[3] = {clock[0], clock[1], clock[2]};
        // Fields that do not read keep their values.
        std::sscanf(value.GetString().GetText(), "%u:%u:%u", &fields[0], &fields[1], &fields[2]);
        for (int i = 0; i < 3; ++i) {
            clock[i] = fields[i];
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

ObjectRef Scene::FindSurfaceProxyByName(const String& name) const
{
    return FindByName(surfaceProxies, name);
}

ObjectRef Scene::FindAppearanceProxyByName(const String& name) const
{
    return FindByName(appearanceProxies, name);
}

ObjectRef Scene::FindModelProxyByName(const String& name) const
{
    return FindByName(modelProxies, name);
}

ObjectRef Scene::FindCameraByName(const String& name) const
{
    return FindByName(cameras, name);
}

int32_t Scene::FindGroundPlane(bool fill)
{
    for (uint32_t i = 0; i < models.Count(); ++i) {
        if (!models[i]) {
            if (fill) {
                ModelInSlot(models[i]);
            }
            continue;
        }
        const ObjectRef& surface = static_cast<const Model&>(*models[i]).SurfaceSlot();
        if (surface && static_cast<const Surface&>(*surface).GetShape().GetShapeType() == 1) {
            return int32_t(i);
        }
    }
    return -1;
}

int32_t Scene::AddGroundPlane()
{
    ObjectRef model;
    model.InitNew(new Model());
    model->SetName(String("Ground Plane"));
    MakePlane(static_cast<Model&>(*model).SurfaceSlot());
    models.Append(model, int32_t(models.Count()));
    return int32_t(models.Count()) - 1;
}

StringArray SceneGetParameterNames(Scene& scene, ObjectStack* stack)
{
    StringArray names;
    for (const char* name : kParameterNames) {
        names.Append(String(name));
    }
    StringArray render = scene.renderSettings.GetParameterNames(stack);
    PrefixPathList(render, String("./Render/"));
    for (const String& name : render) {
        names.Append(name);
    }
    return names;
}

bool SceneGetParameter(Scene& scene, const String& path, Variant& value, ObjectStack* stack)
{
    if (IsRelativePath(path) && path.EndsWith("/Active")) {
        uint32_t which = 0;
        ObjectRef* active = ActiveSlot(scene, path, false, &which);
        if (active == nullptr) {
            return false;
        }
        if (!*active) {
            // A detached default element, not added to the collection.
            MakeDefaultElement(which, *active);
        }
        value = Variant::FromString((*active)->GetName());
        return true;
    }
    if (path.StartsWith("./Animation/")) {
        return GetAnimation(scene, PathRest(path), value);
    }
    if (path.StartsWith("./Render/")) {
        return scene.renderSettings.GetParameter(PathRest(path), value, stack);
    }
    if (path.StartsWith("./Ground Plane/")) {
        const String r = PathRest(path);
        int32_t index = scene.FindGroundPlane(false);
        if (r == "Index") {
            value = Variant::FromInteger(index);
        } else if (r == "Safe Index") {
            if (index < 0) {
                index = scene.AddGroundPlane();
            }
            value = Variant::FromInteger(index);
        } else if (r == "Level" && index >= 0) {
            value = Variant::FromReal(static_cast<const Model&>(*scene.models[uint32_t(index)]).GetFrame().origin[2]);
        } else {
            return false;
        }
        return true;
    }
    if (path == "Layer Mask") {
        value = Variant::FromInteger(scene.layerMask);
        return true;
    }
    if (path == "Scene") {
        value = Variant::FromDataPointer(static_cast<Object*>(&scene), false);
        return true;
    }
    return false;
}

bool SceneSetParameter(Scene& scene, const String& path, const Variant& value, ObjectStack* stack)
{
    if (IsRelativePath(path) && path.EndsWith("/Active") && value.GetKind() == VariantKind::String) {
        uint32_t which = 0;
        ObjectRef* active = ActiveSlot(scene, path, true, &which);
        if (active == nullptr) {
            return false;
        }
        const String& name = value.GetString();
        switch (which) {
        case 0: *active = scene.FindSurfaceProxyByName(name); break;
        case 1: *active = scene.FindAppearanceProxyByName(name); break;
        case 2: *active = scene.FindModelProxyByName(name); break;
        case 3: *active = FindByName(scene.models, name); break;
        case 4: *active = scene.FindCameraByName(name); break;
        default: *active = FindByName(scene.lights, name); break;
        }
        return true;
    }
    if (path.StartsWith("./Animation/")) {
        return SetAnimation(scene, PathRest(path), value);
    }
    if (path.StartsWith("./Render/")) {
        return scene.renderSettings.SetParameter(PathRest(path), value, stack);
    }
    if (path.StartsWith("./Ground Plane/")) {
        const String r = PathRest(path);
        const int32_t index = scene.FindGroundPlane(true);
        if (r == "Add") {
            if (index >= 0) {
                return false;
            }
            scene.AddGroundPlane();
            return true;
        }
        if (r == "Level" && index >= 0) {
            float level = 0.0f;
            value.GetReal(level);
            auto& model = static_cast<Model&>(*scene.models[uint32_t(index)]);
            Frame frame = model.GetFrame();
            frame.origin[2] = level;
            model.SetFrame(frame);
            return true;
        }
        return false;
    }
    if (path == "Layer Mask") {
        int32_t mask = 0;
        value.GetInteger(mask);
        scene.layerMask = mask;
        return true;
    }
    return false;
}

StringArray SceneGetParameterOptions(Scene& scene, const String& path, ObjectStack* stack)
{
    if (path.StartsWith("./Render/")) {
        return scene.renderSettings.GetParameterOptions(PathRest(path), stack);
    }
    if (path.StartsWith("./Animation/")) {
        const String r = PathRest(path);
        if (r == "Render Frames") {
            return ChoiceList(kRenderFramesChoices);
        }
        if (r == "Network Cooperation") {
            return ChoiceList(kNetworkChoices);
        }
        if (r == "./Walkthrough/Prepass Level") {
            return ChoiceList(kPrepassChoices);
        }
    }
    return StringArray();
}

}  // namespace mireo
