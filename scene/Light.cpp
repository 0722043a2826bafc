#include "scene/Light.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/ParameterPath.h"
#include "core/object/PositionModifier.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

// P orthonormalised about Z when it scales or shears.
void KeepRigid(Frame& f)
{
    if (f.mode >= FrameMode::Orthogonal) {
        f.Orthonormalize(2);
    }
}

Light& ChildInSlot(ObjectRef& slot)
{
    if (!slot || slot->GetKind() != KindLight) {
        slot.ResetNew(new Light());
    }
    return static_cast<Light&>(*slot);
}

}  // namespace

Light* Light::ConstructWithEmittance(const ObjectRef& emittance, const Frame& frame, bool enabled, bool noShadow,
                                     bool softShadow)
{
    auto* light = new (std::nothrow) Light();
    if (light == nullptr) {
        return nullptr;
    }
    light->emittance = emittance;
    light->frame = frame;
    light->enabled = enabled ? 1 : 0;
    light->shadow = noShadow ? 0 : 1;
    light->softShadow = softShadow ? 1 : 0;
    return light;
}

void Light::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) Light(*this);
    if (copy == nullptr) {
        return;
    }
    copy->SetRevisionCounter(GetRevisionCounter());
    copy->emittance.Release();
    if (emittance) {
        emittance->Clone(copy->emittance);
    }
    copy->motion.Release();
    if (motion) {
        motion->Clone(copy->motion);
    }
    ObjectRefArray children;
    for (const ObjectRef& child : childLights) {
        ObjectRef cloned;
        if (child) {
            child->Clone(cloned);
        }
        children.Append(cloned);
    }
    copy->childLights = children;
    out.InitNew(copy);
}

const ObjectRef* Light::GetChildSlotConst(uint32_t index) const
{
    return const_cast<Light*>(this)->GetChildSlot(index);
}

ObjectRef* Light::GetChildSlot(uint32_t index)
{
    if (index == 0) {
        return &emittance;
    }
    if (index == 1) {
        return &motion;
    }
    return index - 2 < childLights.Count() ? &childLights[index - 2] : nullptr;
}

ObjectRef* Light::SetChildByName(const String& name, const ObjectRef& reference, ObjectKind kind)
{
    const ObjectKind actual = reference ? reference->GetKind() : KindObject;
    if (actual == KindEmittance) {
        emittance = reference;
        return &emittance;
    }
    if (actual == KindPositionModifier) {
        motion = reference;
        return &motion;
    }
    if (actual == KindLight) {
        childLights.Append(reference);
        return &childLights[childLights.Count() - 1];
    }
    unsigned type = 0;
    if (name.StartsWith("./#") && std::sscanf(name.GetText() + 3, "%u", &type) == 1) {
        SetChildByEmitterType(type, PathRest(name), reference, kind);
    }
    return nullptr;
}

void Light::Transform(const Frame& t, bool recursive)
{
    Frame p;
    t.Compose(p, frame);
    const float zLength = std::sqrt(Frame::Dot(p.axisZ, p.axisZ));
    const Frame before = p;
    KeepRigid(p);
    frame = p;
    if (t.mode > FrameMode::Orthonormal) {
        if (motion && motion->GetKind() == KindPositionModifier) {
            Frame residue;
            frame.Inverted().Compose(residue, before);
            static_cast<PositionModifier&>(*motion).ApplyTransform(residue);
        }
        focusDistance *= zLength;
    }
    if (!recursive) {
        return;
    }
    for (ObjectRef& slot : childLights) {
        ChildInSlot(slot).Transform(t, true);
    }
}

void Light::ApplyToDescendants(const Frame& delta)
{
    for (ObjectRef& slot : childLights) {
        Light& child = ChildInSlot(slot);
        Frame moved;
        delta.Compose(moved, child.frame);
        KeepRigid(moved);
        child.frame = moved;
        child.ApplyToDescendants(delta);
    }
}

bool Light::GetBoundingBox(float lo[3], float hi[3], const Frame* parent, int32_t depth) const
{
    if (childLights.Count() == 0) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        float p[3];
        if (parent != nullptr && parent->mode != FrameMode::Identity) {
            Frame placed;
            parent->Compose(placed, frame);
            placed.TransformPoint(p, zero);
        } else {
            frame.TransformPoint(p, zero);
        }
        for (int k = 0; k < 3; ++k) {
            lo[k] = hi[k] = p[k];
        }
        return true;
    }
    if (depth == 0) {
        return false;
    }
    bool any = false;
    for (const ObjectRef& slot : childLights) {
        float clo[3], chi[3];
        if (!OrDefault<Light>(slot).GetBoundingBox(clo, chi, parent, depth - 1)) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            lo[k] = any ? std::fmin(lo[k], clo[k]) : clo[k];
            hi[k] = any ? std::fmax(hi[k], chi[k]) : chi[k];
        }
        any = true;
    }
    return any;
}

Object& Light::EnsureEmittance()
{
    if (!emittance) {
        emittance.InitNew(new Emittance());
    }
    return *emittance;
}

bool Light::ScalePower(float factor)
{
    Object& target = EnsureEmittance();
    Variant value;
    if (!target.GetParameter("Power", value, nullptr) || value.GetKind() != VariantKind::Real) {
        return false;
    }
    float power = 0.0f;
    value.GetReal(power);
    return target.SetParameter("Power", Variant::FromReal(power * factor), nullptr);
}

uint32_t Light::SetLayer(uint32_t value)
{
    layer = (layer & ~31u) | (value & 31u);
    for (ObjectRef& slot : childLights) {
        ChildInSlot(slot).SetLayer(value);
    }
    LayersChangedFlag = 1;
    return value & 31u;
}

uint32_t Light::GetEmitterType() const
{
    if (!emittance || emittance->GetKind() != KindEmittance) {
        return 0;
    }
    const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
    return emitter != nullptr ? emitter->GetEmitterType() : 0;
}

bool Light::SetChildByEmitterType(uint32_t type, const String& rest, const ObjectRef& reference, ObjectKind kind)
{
    bool any = false;
    if (GetEmitterType() == type && type != 0) {
        any |= emittance->SetChildByName(rest, reference, kind) != nullptr;
    }
    for (ObjectRef& slot : childLights) {
        any |= ChildInSlot(slot).SetChildByEmitterType(type, rest, reference, kind);
    }
    return any;
}

uint32_t FindLightIndexByName(const String& name, const ObjectRefArray& lights)
{
    for (uint32_t i = 0; i < lights.Count(); ++i) {
        if (lights[i] && lights[i]->HasName(name)) {
            return i;
        }
    }
    return Light::kNoIndex;
}

}  // namespace mireo
