#include "scene/Environment.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "scene/EnvironmentServices.h"
#include "core/object/Emittance.h"
#include "core/object/Model.h"
#include "core/object/PlaneShape.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"
#include "core/object/Emitter.h"
#include "scene/Light.h"

namespace mireo {

namespace {

const Model& ModelOf(const ObjectRef& slot)
{
    return OrDefault<Model>(slot);
}

Model* MutableModelOf(const ObjectRef& slot)
{
    return static_cast<Model*>(slot.Get());
}

bool ModelEnabled(const Model& model)
{
    return (model.GetFlags() & Environment::kEnabled) != 0;
}

bool InLayers(const Model& model, uint32_t mask)
{
    return ((1u << ((model.GetFlags() >> 24) & 15u)) & mask) != 0;
}

const Shape& ShapeOf(const Model& model)
{
    return OrDefault<Surface>(model.SurfaceSlot()).GetShape();
}

bool HasGeometry(const Model& model)
{
    return !ShapeOf(model).IsEmpty();
}

const Appearance& AppearanceOf(const Model& model)
{
    return OrDefault<Appearance>(model.AppearanceSlot());
}

// The appearance's render emittance when its emitter gives light; else null.
const ObjectRef* EmittingEmittance(const Model& model)
{
    const ObjectRef& emittance = AppearanceOf(model).renderEmittance;
    if (!emittance || emittance->GetKind() != KindEmittance) {
        return nullptr;
    }
    const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
    if (emitter == nullptr || emitter->IsBlack()) {
        return nullptr;
    }
    return &emittance;
}

bool Emits(const Model& model)
{
    return EmittingEmittance(model) != nullptr && HasGeometry(model);
}

bool IsPassive(const Model& model)
{
    return EnvironmentServices::passiveEmitterQuery != nullptr &&
           EnvironmentServices::passiveEmitterQuery(AppearanceOf(model));
}

Frame* NewFrames(uint32_t count)
{
    if (count == 0) {
        return nullptr;
    }
    return static_cast<Frame*>(std::malloc(sizeof(Frame) * count));
}

}  // namespace

InstanceTransformSet InstanceTransformSet::Create(const ObjectRef& packageSlot, const ObjectRef& targetSlot)
{
    InstanceTransformSet set;
    set.package = MutableModelOf(packageSlot);
    set.target = MutableModelOf(targetSlot);
    set.count = set.package != nullptr ? set.package->GetInstanceCount() : 0;
    set.frames = NewFrames(set.count);
    if (set.frames == nullptr) {
        set.count = 0;
    }
    return set;
}

void InstanceTransformSet::MoveFrom(InstanceTransformSet& source)
{
    *this = source;
    source.frames = nullptr;
    source.count = 0;
}

void InstanceTransformSet::Swap(InstanceTransformSet& other)
{
    std::swap(*this, other);
}

void InstanceTransformSet::FreeFrames()
{
    std::free(frames);
    frames = nullptr;
    count = 0;
    package = nullptr;
    target = nullptr;
}

Environment::~Environment()
{
    // Last declared first.
    for (uint32_t i = generatedLights.Count(); i-- > 0;) {
        generatedLights[i].Release();
    }
    FreeTransformSets();
}

bool Environment::Shutdown()
{
    if (!initialised) {
        return false;
    }
    if ((modeFlags & kReleaseOnDrop) != 0) {
        ReleaseReferences();
    }
    initialised = false;
    return true;
}

bool Environment::SetChangeFlags(uint32_t mask)
{
    modeFlags = mask;
    return true;
}

uint32_t Environment::GetChangeFlags() const
{
    return gatheredModels.Count() == 0 ? modeFlags | kRebuildBits : modeFlags;
}

void Environment::FreeTransformSets()
{
    for (uint32_t i = instanceTransformSets.Count(); i-- > 0;) {
        instanceTransformSets[i].FreeFrames();
    }
    instanceTransformSets.Destroy();
}

void Environment::ReleaseReferences()
{
    gatheredModels.Destroy();
    lights.Destroy();
    sourceModels.Destroy();
    primitiveOffsets.Destroy();
    FreeTransformSets();
    emitterAreaFactors.Destroy();
    for (uint32_t i = generatedLights.Count(); i-- > 0;) {
        generatedLights[i].Release();
    }
    generatedLights.Destroy();
    emitterCount = 0;
    passiveEmitterCount = 0;
    ready = false;
    buildOption = 1;
}

bool Environment::SetCacheLocked(bool locked)
{
    (void)locked;
    return false;
}

bool Environment::SetControl(const Ref<PlainRefCounted>& job)
{
    (void)job;
    return false;
}

bool Environment::Build(const ObjectRefArray& models, const ObjectRefArray* lightSlots, bool convertEmitters,
                        uint8_t option, bool displacement, bool areaFactors, uint32_t layerMask)
{
    if (initialised) {
        return false;
    }
    buildOption = option;
    lights.Destroy();
    for (uint32_t i = generatedLights.Count(); i-- > 0;) {
        generatedLights[i].Release();
    }
    generatedLights.Destroy();

    FillEnvironmentFromModels(models, convertEmitters, areaFactors, layerMask);

    primitiveOffsets.Destroy();
    const uint32_t n = gatheredModels.Count();
    if (n != 0 && primitiveOffsets.Reserve(n)) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < n; ++i) {
            primitiveOffsets[i] = sum;
            sum += OrDefault<Surface>(ModelOf(gatheredModels[i].model).SurfaceSlot()).FaceCount();
        }
        primitiveOffsets.SetCount(n);
    }
    if (lightSlots != nullptr) {
        for (const ObjectRef& slot : *lightSlots) {
            CollectObject(slot, layerMask);
        }
    }
    displacementEnabled = displacement;
    motionEnabled = true;
    displacedFlagMask = displacement ? 0x40000u : 0u;
    initialised = true;
    return true;
}

void Environment::FillEnvironmentFromModels(const ObjectRefArray& models, bool convertEmitters, bool areaFactors,
                                            uint32_t layerMask)
{
    const uint32_t n = CountModelOccurrences(models, layerMask);
    gatheredModels.Destroy();
    sourceModels.Destroy();
    if (n != 0) {
        gatheredModels.Reserve(n);
        sourceModels.Reserve(n);
    }
    const ObjectRef none;
    GatherModels(models, convertEmitters, layerMask, none, none);
    emitterCount = PartitionEmittingModels(passiveEmitterCount);
    if (!areaFactors) {
        emitterAreaFactors.Destroy();
    } else {
        ComputeAreaFactors();
    }
}

uint32_t Environment::CountModelOccurrences(const ObjectRefArray& models, uint32_t layerMask) const
{
    uint32_t total = 0;
    for (const ObjectRef& slot : models) {
        const Model& model = ModelOf(slot);
        if (!ModelEnabled(model)) {
            continue;
        }
        if (model.IsPackage()) {
            if (!InLayers(model, layerMask)) {
                continue;
            }
            const ObjectRef* targetSlot = model.GetPackagedModel();
            const Model& target = targetSlot != nullptr ? ModelOf(*targetSlot) : SharedDefaultModel();
            if (!ModelEnabled(target)) {
                continue;
            }
            const uint32_t k = model.GetInstanceCount();
            if (HasGeometry(target)) {
                total += k;
            }
            if (target.ChildModels().Count() != 0) {
                total += k * CountModelOccurrences(target.ChildModels(), 0xFFFFFFFFu);
            }
            continue;
        }
        if (InLayers(model, layerMask) && HasGeometry(model)) {
            total += 1;
        }
        if (model.ChildModels().Count() != 0) {
            total += CountModelOccurrences(model.ChildModels(), layerMask);
        }
    }
    return total;
}

void Environment::AddGeneratedLight(const ObjectRef& emittance, const Frame& frame)
{
    Light* light = new (std::nothrow) Light();
    if (light == nullptr) {
        return;
    }
    light->emittance = emittance;
    light->frame = frame;
    light->enabled = 1;
    light->shadow = 0;
    light->softShadow = 0;
    ObjectRef held;
    held.InitNew(light);
    if (generatedLights.Append(held)) {
        lights.Append(light);
    }
}

// The k occurrences of a model inside a package: entries on the package's
// instance frames, or on frames composed with the model's own frame.
void Environment::AppendOccurrences(const ObjectRef& modelSlot, const ObjectRef& packageSlot,
                                    const ObjectRef& sourceSlot)
{
    Model* package = MutableModelOf(packageSlot);
    const Model& model = ModelOf(modelSlot);
    Model* source = MutableModelOf(sourceSlot);
    const uint32_t k = package->GetInstanceCount();
    if (model.GetFrame().HasIdentityNumbers()) {
        for (uint32_t i = 0; i < k; ++i) {
            gatheredModels.Append(GatheredModelEntry{modelSlot, package->GetInstanceTransform(i)});
            sourceModels.Append(source);
        }
        return;
    }
    InstanceTransformSet set = InstanceTransformSet::Create(packageSlot, modelSlot);
    for (uint32_t i = 0; i < set.count; ++i) {
        package->GetInstanceTransform(i)->Compose(set.frames[i], model.GetFrame());
        gatheredModels.Append(GatheredModelEntry{modelSlot, &set.frames[i]});
        sourceModels.Append(source);
    }
    InstanceTransformSet owned;
    owned.MoveFrom(set);
    if (!instanceTransformSets.Append(owned)) {
        // Without a place to keep them the entries cannot point at the frames.
        gatheredModels.SetCount(gatheredModels.Count() - owned.count);
        sourceModels.SetCount(sourceModels.Count() - owned.count);
        owned.FreeFrames();
    }
}

void Environment::GatherModels(const ObjectRefArray& models, bool convertEmitters, uint32_t layerMask,
                               const ObjectRef& top, const ObjectRef& package)
{
    for (const ObjectRef& slot : models) {
        const Model& model = ModelOf(slot);
        if (!ModelEnabled(model)) {
            continue;
        }
        const ObjectRef& topSlot = top ? top : slot;
        if (model.IsPackage()) {
            const uint32_t k = model.GetInstanceCount();
            const ObjectRef* targetSlot = model.GetPackagedModel();
            if (k == 0 || !InLayers(model, layerMask) || targetSlot == nullptr || !*targetSlot) {
                continue;
            }
            const Model& target = ModelOf(*targetSlot);
            if (!ModelEnabled(target)) {
                continue;
            }
            Model* packageModel = MutableModelOf(slot);
            if (HasGeometry(target)) {
                AppendOccurrences(*targetSlot, slot, slot);
            } else if (convertEmitters) {
                if (const ObjectRef* emittance = EmittingEmittance(target)) {
                    for (uint32_t i = 0; i < k; ++i) {
                        Frame frame;
                        packageModel->GetInstanceTransform(i)->Compose(frame, target.GetFrame());
                        AddGeneratedLight(*emittance, frame);
                    }
                }
            }
            if (target.ChildModels().Count() != 0) {
                const ObjectRef& childTop = top ? top : *targetSlot;
                GatherModels(target.ChildModels(), convertEmitters, 0xFFFFFFFFu, childTop, slot);
            }
            continue;
        }
        if (InLayers(model, layerMask)) {
            if (!HasGeometry(model)) {
                const ObjectRef* emittance = convertEmitters ? EmittingEmittance(model) : nullptr;
                if (emittance != nullptr && package) {
                    Model* packageModel = MutableModelOf(package);
                    for (uint32_t i = 0, k = packageModel->GetInstanceCount(); i < k; ++i) {
                        Frame frame;
                        packageModel->GetInstanceTransform(i)->Compose(frame, model.GetFrame());
                        AddGeneratedLight(*emittance, frame);
                    }
                } else if (emittance != nullptr) {
                    AddGeneratedLight(*emittance, model.GetFrame());
                }
            } else if (package) {
                AppendOccurrences(slot, package, package);
            } else {
                gatheredModels.Append(GatheredModelEntry{slot, &model.GetFrame()});
                sourceModels.Append(MutableModelOf(topSlot));
            }
        }
        if (model.ChildModels().Count() != 0) {
            GatherModels(model.ChildModels(), convertEmitters, layerMask, topSlot, package);
        }
    }
}

void Environment::SwapEntries(uint32_t a, uint32_t b)
{
    if (a == b) {
        return;
    }
    std::swap(gatheredModels[a], gatheredModels[b]);
    if (a < sourceModels.Count() && b < sourceModels.Count()) {
        std::swap(sourceModels[a], sourceModels[b]);
    }
}

uint32_t Environment::PartitionEmittingModels(uint32_t& passiveCount)
{
    const uint32_t n = gatheredModels.Count();
    uint32_t j = 0;
    uint32_t p = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const Model& model = ModelOf(gatheredModels[k].model);
        if (!Emits(model)) {
            continue;
        }
        SwapEntries(k, j);
        ++j;
        if (IsPassive(model)) {
            ++p;
        }
    }
    // Passive emitters to the end of the emitting range, keeping the order
    // of the active ones at the front.
    if (p > 0 && j > 0) {
        uint32_t l = 0;
        for (uint32_t swaps = 0; swaps < p; ++swaps) {
            while (l < j && !(IsPassive(ModelOf(gatheredModels[l].model)) &&
                              HasGeometry(ModelOf(gatheredModels[l].model)))) {
                ++l;
            }
            const uint32_t slot = j - 1 - swaps;
            if (l >= j || l >= slot) {
                break;
            }
            SwapEntries(l, slot);
        }
    }
    passiveCount = p;
    return j;
}

void Environment::ComputeAreaFactors()
{
    emitterAreaFactors.Destroy();
    const uint32_t m = gatheredModels.Count() < emitterCount ? gatheredModels.Count() : emitterCount;
    if (m == 0 || !emitterAreaFactors.Reserve(m)) {
        return;
    }
    for (uint32_t i = 0; i < m; ++i) {
        float factor = 1.0f;
        const GatheredModelEntry& entry = gatheredModels[i];
        const Model& model = ModelOf(entry.model);
        const ObjectRef* emittance = EmittingEmittance(model);
        if (emittance != nullptr && HasGeometry(model)) {
            const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
            const float area = surface.Area(entry.frame != nullptr ? *entry.frame : Frame::Identity);
            const auto& source = static_cast<const Emittance&>(**emittance);
            factor = EnvironmentServices::areaFactorQuery != nullptr
                         ? EnvironmentServices::areaFactorQuery(source, area)
                         : source.GetAreaFactor(area);
        }
        emitterAreaFactors[i] = factor;
    }
    emitterAreaFactors.SetCount(m);
}

void Environment::SortEmittingModels(bool areaFactors)
{
    emitterCount = PartitionEmittingModels(passiveEmitterCount);
    if (!areaFactors) {
        emitterAreaFactors.Destroy();
        return;
    }
    ComputeAreaFactors();
}

void Environment::CollectObject(const ObjectRef& lightSlot, uint32_t layerMask)
{
    const Light& light = OrDefault<Light>(lightSlot);
    if (light.childLights.Count() == 0) {
        if (light.enabled != 0 && light.emittance && ((1u << (light.layer & 31u)) & layerMask) != 0) {
            lights.Append(const_cast<Light*>(&light));
        }
        return;
    }
    if (light.enabled == 0) {
        return;
    }
    for (const ObjectRef& child : light.childLights) {
        CollectObject(child, layerMask);
    }
}

void Environment::CollectObjects(const ObjectRefArray* lightSlots, uint32_t layerMask)
{
    if (lightSlots == nullptr) {
        return;
    }
    for (const ObjectRef& slot : *lightSlots) {
        CollectObject(slot, layerMask);
    }
}

void Environment::ResetCollectedObjects(const ObjectRefArray* lightSlots, uint32_t layerMask)
{
    // The generated lights stay at the front.
    const uint32_t g = generatedLights.Count();
    if (lights.Capacity() < g && !lights.IsBorrowed()) {
        lights.Destroy();
        lights.Reserve(g);
    }
    for (uint32_t i = 0; i < g && i < lights.Capacity(); ++i) {
        lights[i] = static_cast<Light*>(generatedLights[i].Get());
    }
    lights.SetCount(g);
    for (uint32_t i = lights.Count(); i < lights.Capacity(); ++i) {
        lights[i] = nullptr;
    }
    CollectObjects(lightSlots, layerMask);
}

void Environment::PrepareModelTransforms(float time)
{
    uint32_t c = 0;
    for (const GatheredModelEntry& entry : gatheredModels) {
        c += ModelOf(entry.model).MotionSlot() ? 1u : 0u;
    }
    if (c == 0) {
        motionEnabled = false;
        return;
    }
    motionEnabled = true;
    InstanceTransformSet set;
    set.frames = NewFrames(c);
    if (set.frames == nullptr) {
        return;
    }
    set.count = c;
    uint32_t next = 0;
    for (GatheredModelEntry& entry : gatheredModels) {
        const Model& model = ModelOf(entry.model);
        if (!model.MotionSlot()) {
            continue;
        }
        const auto& motion = OrDefault<PositionModifier>(model.MotionSlot());
        const Frame& surfaceFrame = OrDefault<Surface>(model.SurfaceSlot()).frame;
        Frame moved;
        motion.FrameInFrame(moved, surfaceFrame, time);
        const Frame& placement = entry.frame != nullptr ? *entry.frame : Frame::Identity;
        Frame& out = set.frames[next++];
        if (moved.mode == FrameMode::Identity) {
            out = placement;
        } else if (placement.mode == FrameMode::Identity) {
            out = moved;
        } else {
            placement.Compose(out, moved);
        }
        entry.frame = &out;
    }
    if (!instanceTransformSets.Append(set)) {
        // The entries already point into the frames: keep them alive.
        std::free(set.frames);
        for (GatheredModelEntry& entry : gatheredModels) {
            entry.frame = &ModelOf(entry.model).GetFrame();
        }
        return;
    }
    motionEnabled = false;
}

float Environment::GetPlaneHeight(uint32_t index) const
{
    if (index >= gatheredModels.Count()) {
        return 0.0f;
    }
    const GatheredModelEntry& entry = gatheredModels[index];
    const Shape& shape = ShapeOf(ModelOf(entry.model));
    if (shape.GetShapeType() != 1) {
        return 0.0f;
    }
    const float* p = static_cast<const PlaneShape&>(shape).centre;
    const Frame& frame = entry.frame != nullptr ? *entry.frame : Frame::Identity;
    return frame.axisX[2] * p[0] + frame.axisY[2] * p[1] + frame.axisZ[2] * p[2] + frame.origin[2];
}

uint32_t Environment::PrepareLightEmitters()
{
    for (uint32_t i = 0; i < lights.Count();) {
        Light* light = lights[i];
        if (light == nullptr) {
            lights.RemoveAt(i, 1);
            continue;
        }
        if (!light->emittance) {
            light->emittance.InitNew(new (std::nothrow) Emittance());
        }
        if (!light->emittance || light->emittance->GetKind() != KindEmittance) {
            lights.RemoveAt(i, 1);
            continue;
        }
        auto& emittance = static_cast<Emittance&>(*light->emittance);
        emittance.PrepareEmitter(-1.0f);
        const Emitter* emitter = emittance.GetEmitterConst();
        if (emitter == nullptr || emitter->IsBlack()) {
            lights.RemoveAt(i, 1);
            continue;
        }
        ++i;
    }
    return lights.Count();
}

}  // namespace mireo
