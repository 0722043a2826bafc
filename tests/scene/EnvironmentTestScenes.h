#pragma once
// Small scenes for the environment tests: models placing meshes, spheres
// and planes, packages of instances, emitting appearances.

#include <initializer_list>

#include "core/object/IntersectionRecord.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Model.h"
#include "core/object/ModelPackage.h"
#include "core/object/ObjectRef.h"
#include "core/object/Plane.h"
#include "core/object/PositionModifier.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Sphere.h"
#include "scene/TriangularMesh.h"

namespace mireo {

inline Model& AsModel(const ObjectRef& reference) { return static_cast<Model&>(*reference); }
inline Light& AsLight(const ObjectRef& reference) { return static_cast<Light&>(*reference); }

inline ObjectRef NewModel(Object* surface)
{
    ObjectRef model;
    model.InitNew(new Model());
    if (surface != nullptr) {
        AsModel(model).SurfaceSlot().InitNew(surface);
    }
    return model;
}

// A mesh of the given vertices and index triples.
inline TriangularMesh* NewMesh(std::initializer_list<Point3D> vertices, std::initializer_list<uint32_t> indices)
{
    auto* mesh = new TriangularMesh();
    for (const Point3D& p : vertices) mesh->vertexList.Append(p);
    for (uint32_t i : indices) mesh->indexList.Append(i);
    return mesh;
}

// The square [x0, x0 + 1] x [0, 1] in the plane z = height, normal +z.
inline ObjectRef QuadModel(float height, float x0 = 0.0f)
{
    return NewModel(NewMesh({{x0, 0, height}, {x0 + 1, 0, height}, {x0 + 1, 1, height}, {x0, 1, height}},
                            {0u, 1u, 2u, 0u, 2u, 3u}));
}

inline ObjectRef SphereModel(float radius, float cx, float cy, float cz)
{
    auto* sphere = new Sphere();
    sphere->radius = radius;
    ObjectRef model = NewModel(sphere);
    Frame frame = Frame::Identity;
    frame.origin[0] = cx, frame.origin[1] = cy, frame.origin[2] = cz;
    AsModel(model).SetFrame(frame);
    return model;
}

inline ObjectRef PlaneModel()
{
    ObjectRef model;
    model.InitNew(new Model());
    MakePlane(AsModel(model).SurfaceSlot());
    return model;
}

inline ObjectRef PackageOf(const ObjectRef& target, std::initializer_list<Frame> frames)
{
    ObjectRef package;
    package.InitNew(new ModelPackage());
    auto& p = static_cast<ModelPackage&>(*package);
    p.SetPackagedModel(target);
    for (const Frame& f : frames) p.InstanceTransforms().Append(f);
    return package;
}

inline Frame Moved(float x, float y, float z)
{
    Frame frame = Frame::Identity;
    frame.origin[0] = x, frame.origin[1] = y, frame.origin[2] = z;
    return frame;
}

// Gives the model an appearance whose render emittance emits (passive when asked).
// An emitter that gives light, and an emittance around it.
class GlowingEmitter : public Emitter {
public:
    bool IsBlack() const override { return false; }
};
class GlowingEmittance : public Emittance {
public:
    const Emitter* GetEmitterConst() const override { return &glow; }
    Emitter* GetEmitter() override { return &glow; }
    mutable GlowingEmitter glow;
};

inline void MakeEmitting(const ObjectRef& model, bool passive = false)
{
    ObjectRef& slot = AsModel(model).AppearanceSlot();
    slot.InitNew(new Appearance());
    auto& appearance = static_cast<Appearance&>(*slot);
    appearance.renderEmittance.InitNew(new GlowingEmittance());
    if (passive) {
        appearance.SetName(String("Passive Emitter"));
    }
}

// A motion sliding along x by the time.
class Slide : public PositionModifier {
public:
    bool IsEmpty() const override { return false; }
    Frame& FrameAtTime(Frame& out, float time) const override
    {
        out = Frame::Identity;
        out.origin[0] = time;
        return out;
    }
};

// A clip map that cuts every hit away.
class ClipEverything : public AcceptanceModifier {
public:
    using AcceptanceModifier::AcceptHit;
    bool AcceptsAllHits() const override { return false; }
    bool AcceptHit(const ShadingPoint&) const override { return false; }
};

inline void ClipAway(const ObjectRef& model)
{
    ObjectRef& slot = AsModel(model).AppearanceSlot();
    if (!slot) {
        slot.InitNew(new Appearance());
    }
    static_cast<Appearance&>(*slot).renderAcceptanceModifier.InitNew(new ClipEverything());
}

inline void SetFlag(const ObjectRef& model, uint32_t bit, bool on)
{
    Model& m = AsModel(model);
    m.SetFlags(on ? (m.GetFlags() | bit) : (m.GetFlags() & ~bit));
}

inline RaySegment Segment(double ox, double oy, double oz, double ex, double ey, double ez, bool unbounded = false)
{
    RaySegment ray;
    const double o[3] = {ox, oy, oz}, e[3] = {ex, ey, ez};
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = o[k];
        ray.end[k] = e[k];
        ray.further[k] = e[k] - o[k];
    }
    ray.unbounded = unbounded ? 1 : 0;
    return ray;
}

}  // namespace mireo
