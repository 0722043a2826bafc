#include "shading/LayeredBSDF.h"

#include <cmath>
#include <new>
#include <typeinfo>

#include "core/foundation/Spectrum.h"
#include "core/object/SpectralFunction.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

bool HasBsdf(const BSDF* bsdf) { return bsdf != nullptr && typeid(*bsdf) != typeid(BSDF); }

float Mean(const Spectrum& s)
{
    float sum = 0.0f;
    for (float v : s.values) sum += v;
    return 0.125f * sum;
}

// Points the state's per-hit record at a layer's region for one call and
// puts the caller's pointer back when it ends.
class HitRecordScope {
public:
    HitRecordScope(RayState& state, uint32_t offset) : state_(state), saved_(state.hitRecord)
    {
        if (saved_ != nullptr) state_.hitRecord = saved_ + offset;
    }
    ~HitRecordScope() { state_.hitRecord = saved_; }
    HitRecordScope(const HitRecordScope&) = delete;
    HitRecordScope& operator=(const HitRecordScope&) = delete;

private:
    RayState& state_;
    uint8_t* saved_;
};

}  // namespace

LayeredBSDF::~LayeredBSDF()
{
    while (!weightEvaluators.empty()) weightEvaluators.pop_back();
    while (!layerBsdfs.empty()) layerBsdfs.pop_back();
}

const BSDF* LayeredBSDF::Layer(size_t index) const
{
    if (index >= layerBsdfs.size()) return nullptr;
    const BSDF* bsdf = layerBsdfs[index].Get();
    return HasBsdf(bsdf) ? bsdf : nullptr;
}

uint32_t LayeredBSDF::LayerOffset(size_t index) const
{
    uint32_t offset = 0;
    for (size_t k = 0; k < index && k < layerBsdfs.size(); ++k) {
        if (const BSDF* layer = Layer(k)) offset += layer->hitRecordSize;
    }
    return offset;
}

void LayeredBSDF::WeightColor(size_t index, const float wo[3], const ShadingPoint& point, Spectrum& out) const
{
    out.SetZero();
    if (index >= weightEvaluators.size()) return;
    const TextureEvaluator* evaluator = weightEvaluators[index].Get();
    if (evaluator == nullptr || typeid(*evaluator) == typeid(TextureEvaluator)) return;
    evaluator->EvaluateColor(wo, point, out, TextureEvaluator::kUsageLayerWeight);
}

float LayeredBSDF::MeanWeight(size_t index, const float wo[3], const ShadingPoint& point, const Spectrum& like) const
{
    Spectrum color(like.basis);
    WeightColor(index, wo, point, color);
    return Mean(color);
}

template <typename LayerCall>
bool LayeredBSDF::WeightedSum(const float wo[3], const ShadingPoint& point, RayState* state, Spectrum& out,
                              uint32_t& result, LayerCall call) const
{
    result = 0;
    bool any = false;
    const size_t weights = weightEvaluators.size();
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        const BSDF* layer = Layer(i);
        if (layer == nullptr) continue;
        Spectrum value(out.basis);
        uint32_t bits = 0;
        if (state != nullptr) {
            HitRecordScope scope(*state, LayerOffset(i));
            bits = call(*layer, value);
        } else {
            bits = call(*layer, value);
        }
        if (bits == 0) continue;
        if (i < weights) {
            Spectrum color(out.basis);
            WeightColor(i, wo, point, color);
            value *= color;
        }
        // Drops zero, negative and undefined contributions with their bits.
        if (!(Mean(value) > 0.0f)) continue;
        if (!any) {
            out = value;
            result = bits;
            any = true;
        } else {
            out += value;
            result |= bits;
        }
    }
    return any;
}

uint32_t LayeredBSDF::EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3],
                                           Spectrum& out, uint32_t mask) const
{
    uint32_t result = 0;
    WeightedSum(wo, point, nullptr, out, result, [&](const BSDF& layer, Spectrum& value) {
        return layer.EvaluateWithoutState(wo, point, wi, value, mask);
    });
    return result;
}

uint32_t LayeredBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                               Spectrum& out, uint32_t mask) const
{
    uint32_t result = 0;
    WeightedSum(wo, point, &state, out, result, [&](const BSDF& layer, Spectrum& value) {
        return layer.Evaluate(wo, point, state, wi, value, mask);
    });
    return result;
}

bool LayeredBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                    uint32_t mask) const
{
    uint32_t result = 0;
    return WeightedSum(wo, point, &state, out, result, [&](const BSDF& layer, Spectrum& value) {
        return layer.GetComponentColor(wo, point, state, value, mask) ? 1u : 0u;
    });
}

bool LayeredBSDF::CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const
{
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        const BSDF* layer = Layer(i);
        if (layer != nullptr && layer->CanScatter(wo, point, wi, mask)) return true;
    }
    return false;
}

bool LayeredBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const
{
    const size_t layers = layerBsdfs.size();
    const size_t weights = weightEvaluators.size();
    float total = float(layers);
    if (weights > 0) {
        total = 0.0f;
        for (size_t j = 0; j < weights; ++j) total += MeanWeight(j, wo, point, weight);
        if (!(total > 0.0f)) return false;
    }
    if (state.sampler == nullptr) return false;
    const float u = state.sampler->NextValue();

    size_t chosen = layers;
    float probability = 0.0f;
    Spectrum factor(weight.basis);
    if (weights > 0) {
        const float target = u * total;
        float sum = 0.0f;
        bool found = false;
        for (size_t j = 0; j < weights; ++j) {
            Spectrum color(weight.basis);
            WeightColor(j, wo, point, color);
            const float mean = Mean(color);
            sum += mean;
            if (sum > target && mean > 0.0f) {
                chosen = j;
                probability = mean / total;
                factor = color;
                factor *= total / mean;
                found = true;
                break;
            }
        }
        if (!found) return false;
    } else {
        const float scaled = u * float(layers);
        chosen = scaled >= 0.0f ? size_t(scaled) : layers;
        probability = layers > 0 ? 1.0f / float(layers) : 0.0f;
        factor.Fill(float(layers));
    }
    if (chosen >= layers) return false;

    const BSDF* layer = Layer(chosen);
    float ownPdf = 0.0f;
    float ownReverse = 0.0f;
    {
        HitRecordScope scope(state, LayerOffset(chosen));
        if (layer == nullptr) {
            state.lobeProbability = 0.0f;
            return false;
        }
        if (!layer->Sample(wo, point, state, wi, weight)) return false;
    }
    weight *= factor;
    ownPdf = state.pdf;
    ownReverse = state.reversePdf;
    state.pdf *= probability;
    if (state.wantReverseDensity == 0 && state.wantMixtureDensity == 0) return true;
    if ((state.sampledComponent & (kSpecularReflection | kSpecularTransmission)) != 0) {
        state.reversePdf *= probability;
        return true;
    }
    const uint8_t discrete = state.sampledComponent == kPassThrough ? 1 : 0;
    const uint32_t sampled = state.sampledComponent;
    float pdf = 0.0f;
    float reverse = 0.0f;
    const size_t selectable = weights > 0 ? weights : layers;
    for (size_t k = 0; k < selectable; ++k) {
        const float p = weights > 0 ? MeanWeight(k, wo, point, weight) / total : 1.0f / float(layers);
        if (k == chosen) {
            pdf += p * ownPdf;
            reverse += p * ownReverse;
            continue;
        }
        const BSDF* other = Layer(k);
        if (other == nullptr || !(p > 0.0f)) continue;
        // Restore the sampled component each time: it decides the discrete share.
        HitRecordScope otherScope(state, LayerOffset(k));
        state.sampledComponent = sampled;
        pdf += p * other->Pdf(wo, point, state, wi, discrete);
        state.sampledComponent = sampled;
        reverse += p * other->Pdf(wi, point, state, wo, discrete);
    }
    state.sampledComponent = sampled;
    state.pdf = pdf;
    state.reversePdf = reverse;
    return true;
}

bool LayeredBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                  Spectrum& out) const
{
    const float density = Pdf(wo, point, state, wi, 0);
    if (!(density > 0.0f)) return false;
    const uint32_t component = Evaluate(wo, point, state, wi, out, state.componentMask);
    state.sampledComponent = component;
    if (component == 0) return false;
    state.pdf = density;
    if (state.wantSelectionProbability != 0) state.lobeProbability = GetSelectionProbability(wo, point, state);
    if (state.wantReverseDensity != 0) state.reversePdf = Pdf(wi, point, state, wo, 0);
    return true;
}

bool LayeredBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                  Spectrum& weight) const
{
    const size_t layers = layerBsdfs.size();
    if (layers == 0) {
        state.sampleIndex = -1;
        return false;
    }
    const uint32_t index = uint32_t(state.sampleIndex);
    const uint32_t count = uint32_t(layers);
    const uint32_t layerIndex = index % count;
    bool result = false;
    if (layerIndex < weightEvaluators.size() && !(MeanWeight(layerIndex, wo, point, weight) > 0.0f)) {
        state.sampleIndex = -1;
    } else {
        state.sampleIndex = int32_t(index / count);
        HitRecordScope scope(state, LayerOffset(layerIndex));
        const BSDF* layer = Layer(layerIndex);
        if (layer == nullptr) {
            state.sampleIndex = -1;
            state.usedSampleCount = 1;
            state.lobeProbability = 0.0f;
        } else {
            result = layer->SampleComponent(wo, point, state, wi, weight);
        }
        if (result && layerIndex < weightEvaluators.size()) {
            Spectrum color(weight.basis);
            WeightColor(layerIndex, wo, point, color);
            weight *= color;
        }
    }
    if (state.sampleIndex != -1) {
        state.sampleIndex = int32_t(layerIndex + count * uint32_t(state.sampleIndex));
    } else if (layerIndex + 1 < count) {
        state.sampleIndex = int32_t(layerIndex + 1);
    }
    return result;
}

template <typename LayerCall>
float LayeredBSDF::Mixture(const float wo[3], const ShadingPoint& point, RayState& state, LayerCall call) const
{
    const size_t layers = layerBsdfs.size();
    if (layers == 0) return 0.0f;
    const size_t weights = weightEvaluators.size();
    const Spectrum like;
    if (weights == 0) {
        float sum = 0.0f;
        for (size_t k = 0; k < layers; ++k) {
            const BSDF* layer = Layer(k);
            if (layer == nullptr) continue;
            HitRecordScope scope(state, LayerOffset(k));
            sum += call(*layer);
        }
        return sum / float(layers);
    }
    constexpr size_t kKept = 12;
    float kept[kKept];
    float total = 0.0f;
    for (size_t k = 0; k < weights; ++k) {
        const float mean = MeanWeight(k, wo, point, like);
        if (k < kKept) kept[k] = mean;
        total += mean;
    }
    if (!(total > 0.0f)) return 0.0f;
    float sum = 0.0f;
    for (size_t k = 0; k < weights; ++k) {
        const float mean = k < kKept ? kept[k] : MeanWeight(k, wo, point, like);
        const BSDF* layer = Layer(k);
        if (!(mean > 0.0f) || layer == nullptr) continue;
        HitRecordScope scope(state, LayerOffset(k));
        sum += mean * call(*layer);
    }
    return sum / total;
}

float LayeredBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                       uint8_t includeDiscrete) const
{
    return Mixture(wo, point, state,
                   [&](const BSDF& layer) { return layer.Pdf(wo, point, state, wi, includeDiscrete); });
}

float LayeredBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    return Mixture(wo, point, state,
                   [&](const BSDF& layer) { return layer.GetSelectionProbability(wo, point, state); });
}

uint32_t LayeredBSDF::GetFlags(uint32_t request) const
{
    uint32_t flags = 0;
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        if (const BSDF* layer = Layer(i)) flags |= layer->GetFlags(request);
    }
    return flags;
}

uint32_t LayeredBSDF::GetHitRecordSize() const
{
    uint32_t size = 0;
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        if (const BSDF* layer = Layer(i)) size += layer->GetHitRecordSize();
    }
    return size;
}

void LayeredBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    out.Release();
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        const BSDF* layer = Layer(i);
        if (layer == nullptr) continue;
        layer->GetTexture(out, code);
        if (out) return;
    }
}

bool LayeredBSDF::HasConstantColor() const
{
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        const BSDF* layer = Layer(i);
        if (layer != nullptr && !layer->HasConstantColor()) return false;
    }
    return true;
}

void LayeredBSDF::PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        const BSDF* layer = Layer(i);
        if (layer == nullptr) continue;
        HitRecordScope scope(state, LayerOffset(i));
        layer->PrepareHit(wo, point, state);
    }
}

bool LayeredBSDF::GetIOR(float& value, Ref<SpectralFunction>& curve) const
{
    for (size_t i = 0; i < layerBsdfs.size(); ++i) {
        const BSDF* layer = Layer(i);
        if (layer != nullptr && layer->GetIOR(value, curve)) return true;
    }
    return false;
}

void LayeredBSDF::FillEmptyLayers()
{
    for (Ref<BSDF>& entry : layerBsdfs) {
        if (!entry) entry.InitNew(new (std::nothrow) BSDF());
    }
}

bool LayeredBSDF::SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument)
{
    FillEmptyLayers();
    bool any = false;
    for (Ref<BSDF>& entry : layerBsdfs) {
        if (entry && entry->SetLayerValue(value, out, argument)) any = true;
    }
    return any;
}

uint32_t LayeredBSDF::UpdateFlags(uint32_t request)
{
    FillEmptyLayers();
    uint32_t flags = kFlagsComputed;
    for (Ref<BSDF>& entry : layerBsdfs) {
        if (!entry) continue;
        if (typeid(*entry) == typeid(BSDF)) {
            entry->componentFlags = entry->GetFlags(request) | kFlagsComputed;
        } else {
            entry->UpdateFlags(request);
        }
        flags |= entry->componentFlags;
    }
    componentFlags = flags;
    return flags;
}

uint16_t LayeredBSDF::UpdateHitRecordSize()
{
    FillEmptyLayers();
    uint32_t size = 0;
    for (Ref<BSDF>& entry : layerBsdfs) {
        if (!entry) continue;
        if (typeid(*entry) == typeid(BSDF)) {
            entry->hitRecordSize = uint16_t(entry->GetHitRecordSize() & 0xFFFF);
        } else {
            entry->UpdateHitRecordSize();
        }
        size += entry->hitRecordSize;
    }
    hitRecordSize = uint16_t(size & 0xFFFF);
    return hitRecordSize;
}

}  // namespace mireo
