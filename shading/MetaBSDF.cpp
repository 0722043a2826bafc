#include "shading/MetaBSDF.h"

#include <algorithm>
#include <cstring>

#include "core/object/ShadingPoint.h"
#include "core/object/SpectralCurve.h"
#include "core/object/SpectralFunction.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

TextureProjectionArray* CopyProjections(const TextureProjectionArray* source)
{
    return source != nullptr ? new TextureProjectionArray(*source) : nullptr;
}

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kScatterComponents = 0x101e;

float ReadFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t ReadWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteFloat(uint8_t* at, float value) { std::memcpy(at, &value, sizeof value); }
void WriteWord(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

// The block header: K, the lower-layers flag, then per layer offset and weight.
float OverallAt(const uint8_t* block) { return ReadFloat(block); }
bool LowerActive(const uint8_t* block) { return block[4] != 0; }
uint32_t PartOffset(const uint8_t* block, uint32_t i) { return ReadWord(block + kHeaderSize + 8 * i); }
float WeightAt(const uint8_t* block, uint32_t i) { return ReadFloat(block + kHeaderSize + 8 * i + 4); }

float Sum(const Spectrum& s)
{
    float total = 0.0f;
    for (float v : s.values) total += v;
    return total;
}

// Bytes a layer's block takes.
uint32_t LayerBlockSize(const BSDF& layer)
{
    const uint32_t own = layer.GetHitRecordSize();
    return own > layer.hitRecordSize ? own : layer.hitRecordSize;
}

float LayerIndex(const MetaLayerRecord& record)
{
    return record.layer ? record.layer->GetIndexOfRefraction() : SharedFallbackBsdf().GetIndexOfRefraction();
}

}  // namespace

MetaLayerRecord::MetaLayerRecord(const MetaLayerRecord& other)
    : layer(other.layer), weightMap(other.weightMap), weight(other.weight),
      projections(CopyProjections(other.projections))
{
}

MetaLayerRecord& MetaLayerRecord::operator=(const MetaLayerRecord& other)
{
    if (this != &other) {
        TextureProjectionArray* copy = CopyProjections(other.projections);
        DestroyProjections();
        projections = copy;
        layer = other.layer;
        weightMap = other.weightMap;
        weight = other.weight;
    }
    return *this;
}

MetaLayerRecord::~MetaLayerRecord()
{
    DestroyProjections();
}

void MetaLayerRecord::DestroyProjections()
{
    delete projections;
    projections = nullptr;
}

float MetaBSDF::GetIndexOfRefraction() const
{
    const uint32_t count = layers.Count();
    if (firstActiveLayer >= count) {
        return 0.0f;
    }
    if (count - firstActiveLayer == 1) {
        return LayerIndex(layers[firstActiveLayer]);
    }
    float sum = 0.0f;
    float total = 0.0f;
    for (uint32_t i = firstActiveLayer; i < count; ++i) {
        const MetaLayerRecord& record = layers[i];
        float w = record.weight;
        if (record.weightMap) {
            w *= record.weightMap->GetAverageScalar();
        }
        sum += LayerIndex(record) * w;
        total += w;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

// The weights at a hit.
struct MetaBSDF::Weights {
    float overall = 1.0f;
    bool lowerActive = false;
    Array<float> layer;
};

// One call into layer i: the shading point with the layer's projection list
// (UV cache cleared) and the state's block pointing at the layer's part;
// the state's block is put back afterwards.
class MetaBSDF::LayerCall {
public:
    LayerCall(const MetaBSDF& meta, uint32_t i, const ShadingPoint& point, RayState& state, const uint8_t* block)
        : state_(state), saved_(state.hitRecord), point_(point)
    {
        if (const TextureProjectionArray* own = meta.layers[i].projections) {
            point_.projections = own;
        }
        point_.uvFrame = 0;
        state.hitRecord = block != nullptr ? const_cast<uint8_t*>(block) + PartOffset(block, i) : nullptr;
    }
    ~LayerCall() { state_.hitRecord = saved_; }
    LayerCall(const LayerCall&) = delete;
    LayerCall& operator=(const LayerCall&) = delete;

    const ShadingPoint& Point() const { return point_; }

private:
    RayState& state_;
    uint8_t* saved_;
    ShadingPoint point_;
};

const BSDF& MetaBSDF::LayerBsdf(uint32_t i) const
{
    const Ref<BSDF>& layer = layers[i].layer;
    return layer ? *layer : SharedFallbackBsdf();
}

uint32_t MetaBSDF::CoatingCount() const { return std::min(firstActiveLayer, layers.Count()); }

uint32_t MetaBSDF::BlockSize() const
{
    uint64_t size = kHeaderSize + 8ull * layers.Count();
    for (uint32_t i = 0; i < layers.Count(); ++i) size += LayerBlockSize(LayerBsdf(i));
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(size);
}

void MetaBSDF::ComputeWeights(const float wo[3], const ShadingPoint& point, Weights& out) const
{
    const uint32_t n = layers.Count();
    const uint32_t coatings = CoatingCount();
    const uint32_t stacks = std::min(stackCount, n - coatings);
    out.overall = overallWeight ? overallWeight->EvaluateScalar(wo, point, kOverallWeightUsage) : 1.0f;
    out.layer.SetCount(0);
    out.layer.Reserve(n);
    auto scalar = [&](uint32_t i) {
        const MetaLayerRecord& record = layers[i];
        if (!record.weightMap) {
            return record.weight;
        }
        ShadingPoint layerPoint(point);
        if (record.projections != nullptr) {
            layerPoint.projections = record.projections;
        }
        layerPoint.uvFrame = 0;
        return record.weight * record.weightMap->EvaluateScalar(wo, layerPoint, kLayerWeightUsage);
    };
    for (uint32_t i = 0; i < coatings; ++i) out.layer.Append(scalar(i), 1);
    float left = 1.0f;
    for (uint32_t i = coatings; i < coatings + stacks; ++i) {
        const float v = scalar(i);
        out.layer.Append(left * v, 1);
        left = v < 1.0f ? left * (1.0f - v) : 0.0f;
    }
    float total = 0.0f;
    for (uint32_t i = coatings + stacks; i < n; ++i) {
        const float c = scalar(i);
        out.layer.Append(c, 1);
        total += c;
    }
    if (total > 0.0f) {
        for (uint32_t i = coatings + stacks; i < n && i < out.layer.Count(); ++i) out.layer[i] *= left / total;
    }
    out.lowerActive = left < 1.0f || total > 0.0f;
}

void MetaBSDF::PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint32_t size = BlockSize();
    if (size > kMaxBlockSize) {
        return;
    }
    uint8_t* block = state.hitRecord;
    if (block == nullptr) {
        if (state.scratch.Capacity() < size) {
            state.scratch.Destroy();
            if (!state.scratch.Reserve(size)) {
                return;
            }
        }
        state.scratch.SetCount(size);
        block = state.scratch.Items();
    }
    Weights weights;
    ComputeWeights(wo, point, weights);
    const uint32_t n = layers.Count();
    WriteFloat(block, weights.overall);
    std::memset(block + 4, 0, 4);
    block[4] = weights.lowerActive ? 1 : 0;
    uint8_t* const saved = state.hitRecord;
    uint32_t offset = kHeaderSize + 8 * n;
    for (uint32_t i = 0; i < n; ++i) {
        WriteWord(block + kHeaderSize + 8 * i, offset);
        WriteFloat(block + kHeaderSize + 8 * i + 4, i < weights.layer.Count() ? weights.layer[i] : 0.0f);
        const BSDF& layer = LayerBsdf(i);
        {
            LayerCall call(*this, i, point, state, block);
            layer.PrepareHit(wo, call.Point(), state);
        }
        offset += LayerBlockSize(layer);
    }
    state.hitRecord = saved;
}

uint8_t* MetaBSDF::TakeBlock(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint32_t size = BlockSize();
    if (size > kMaxBlockSize) {
        return nullptr;
    }
    if (state.hitRecord != nullptr) {
        return state.hitRecord;
    }
    PrepareHit(wo, point, state);
    return state.scratch.Count() >= size ? state.scratch.Items() : nullptr;
}

float MetaBSDF::Reflectance(uint32_t i, const float w[3], const ShadingPoint& point, RayState& state,
                            const uint8_t* block) const
{
    LayerCall call(*this, i, point, state, block);
    return LayerBsdf(i).GetAlbedo(w, call.Point(), state);
}

uint32_t MetaBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                            Spectrum& out, uint32_t mask) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr) {
        return 0;
    }
    const float overall = OverallAt(block);
    uint32_t result = 0;
    if ((mask & kPassThrough) != 0 && overall < 1.0f) {
        out.Fill(1.0f - overall);
        result = kPassThrough;
    }
    const uint32_t n = layers.Count();
    const uint32_t coatings = CoatingCount();
    float e = overall;
    Spectrum filter(1.0f, out.basis);
    bool filtered = false;
    for (uint32_t i = 0; i < n; ++i) {
        // A clear surface, or coatings that let nothing through, leave
        // nothing for the layers below.
        if ((i == coatings && !LowerActive(block)) || !(e > 0.0f)) {
            break;
        }
        const BSDF& layer = LayerBsdf(i);
        const float w = WeightAt(block, i);
        LayerCall call(*this, i, point, state, block);
        if (w > 0.0f) {
            Spectrum value(out.basis);
            const uint32_t h = layer.Evaluate(wo, call.Point(), state, wi, value, mask);
            if (h != 0) {
                if (filtered) value *= filter;
                value *= e * w;
                if (result == 0) {
                    out = value;
                } else {
                    out += value;
                }
                result |= h;
            }
        }
        if (i < coatings) {
            const float l = std::min(1.0f - w * layer.GetAlbedo(wo, call.Point(), state),
                                     1.0f - w * layer.GetAlbedo(wi, call.Point(), state));
            if ((layer.componentFlags & kCoatingAbsorption) != 0) {
                filtered = true;
                layer.ApplyCoatingAbsorption(wo, call.Point(), state, wi, filter, w);
            }
            e *= l;
            if (!(l > 0.0f)) {
                break;
            }
        }
    }
    return result;
}

bool MetaBSDF::CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const
{
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        ShadingPoint layerPoint(point);
        if (layers[i].projections != nullptr) layerPoint.projections = layers[i].projections;
        layerPoint.uvFrame = 0;
        if (LayerBsdf(i).CanScatter(wo, layerPoint, wi, mask)) {
            return true;
        }
    }
    return false;
}

bool MetaBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                 uint32_t mask) const
{
    const uint32_t n = layers.Count();
    if (n == 0) {
        return false;
    }
    const uint8_t* block = state.hitRecord;
    Weights weights;
    if (block == nullptr) {
        ComputeWeights(wo, point, weights);
        if (BlockSize() > kMaxBlockSize) return false;
    } else if (BlockSize() > kMaxBlockSize) {
        return false;
    }
    const uint32_t coatings = CoatingCount();
    const bool singleLower = n - coatings == 1;
    float e = block != nullptr ? OverallAt(block) : weights.overall;
    const float against[3] = {-wo[0], -wo[1], -wo[2]};
    Spectrum filter(1.0f, out.basis);
    bool filtered = false;
    bool result = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (i == coatings) {
            const bool lower = block != nullptr ? LowerActive(block) : (singleLower || weights.lowerActive);
            if (!lower) {
                return false;
            }
        }
        const BSDF& layer = LayerBsdf(i);
        float w = block != nullptr ? WeightAt(block, i) : weights.layer[i];
        if (block == nullptr && singleLower && i == coatings) w = 1.0f;
        LayerCall call(*this, i, point, state, block);
        Spectrum value(out.basis);
        if (layer.GetComponentColor(wo, call.Point(), state, value, mask)) {
            if (filtered) value *= filter;
            value *= e * w;
            if (result) {
                out += value;
            } else {
                out = value;
            }
            result = true;
        }
        if (i < coatings) {
            const float a = 1.0f - w * layer.GetAlbedo(wo, call.Point(), state);
            if ((layer.componentFlags & kCoatingAbsorption) != 0) {
                filtered = true;
                layer.ApplyCoatingAbsorption(wo, call.Point(), state, against, filter, w);
            }
            e *= a;
            if (!(a > 0.0f)) {
                return result;
            }
        }
    }
    return result;
}

bool MetaBSDF::EvaluateLayersWithPdf(const float wo[3], const ShadingPoint& point, RayState& state,
                                     const float wi[3], Spectrum& out, int64_t excluded, const uint8_t* block) const
{
    const uint32_t n = layers.Count();
    const uint32_t coatings = CoatingCount();
    const float lowerShare = n > coatings ? 1.0f / float(n - coatings) : 0.0f;
    float e = 1.0f, forward = 1.0f, backward = 1.0f;
    float pdfSum = 0.0f, reverseSum = 0.0f, lobeSum = 0.0f, roughnessSum = 0.0f;
    uint32_t components = 0;
    bool any = false;
    out.SetZero();
    Spectrum filter(1.0f, out.basis);
    bool filtered = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (i == coatings && !LowerActive(block)) {
            break;
        }
        const BSDF& layer = LayerBsdf(i);
        const float w = WeightAt(block, i);
        LayerCall call(*this, i, point, state, block);
        float h = lowerShare, d = lowerShare;
        if (i < coatings) {
            h = w * layer.GetAlbedo(wo, call.Point(), state);
            d = w * layer.GetAlbedo(wi, call.Point(), state);
        }
        if (int64_t(i) != excluded) {
            Spectrum value(out.basis);
            state.lobeProbability = 0.0f;
            const bool ok = layer.EvaluateWithPdf(wo, call.Point(), state, wi, value);
            lobeSum += forward * h * state.lobeProbability;
            if (ok) {
                if (filtered) value *= filter;
                out.AddScaled(value, e * w);
                components |= state.sampledComponent;
                pdfSum += forward * h * state.pdf;
                reverseSum += backward * d * state.reversePdf;
                roughnessSum += e * w * Sum(value) * state.sampledRoughness;
                any = true;
            }
        }
        if (i < coatings) {
            const float l = std::min(1.0f - h, 1.0f - d);
            if (!(l > 0.0f)) {
                break;
            }
            if ((layer.componentFlags & kCoatingAbsorption) != 0) {
                filtered = true;
                layer.ApplyCoatingAbsorption(wo, call.Point(), state, wi, filter, w);
            }
            e *= l;
            forward *= 1.0f - h;
            backward *= 1.0f - d;
        }
    }
    state.lobeProbability = lobeSum;
    const float total = Sum(out);
    if (!any || (excluded < 0 && !(total > 0.0f))) {
        return false;
    }
    state.pdf = pdfSum;
    state.reversePdf = reverseSum;
    state.sampledComponent = components;
    state.sampledRoughness = total > 0.0f ? roughnessSum / total : roughnessSum;
    return true;
}

bool MetaBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                               Spectrum& out) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr || !EvaluateLayersWithPdf(wo, point, state, wi, out, -1, block)) {
        return false;
    }
    const float overall = OverallAt(block);
    if (overall < 1.0f) {
        out *= overall;
        if ((state.componentMask & kPassThrough) != 0) {
            state.pdf *= overall;
            state.reversePdf *= overall;
            state.lobeProbability = 1.0f - overall + overall * state.lobeProbability;
        }
    }
    return true;
}

float MetaBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                    uint8_t includeDiscrete) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr) {
        return 0.0f;
    }
    const float overall = OverallAt(block);
    const float passThrough = includeDiscrete != 0 && state.sampledComponent == kPassThrough ? 1.0f - overall : 0.0f;
    const uint32_t n = layers.Count();
    const uint32_t coatings = CoatingCount();
    const float lowerShare = n > coatings ? 1.0f / float(n - coatings) : 0.0f;
    float g = 1.0f, sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        LayerCall call(*this, i, point, state, block);
        const BSDF& layer = LayerBsdf(i);
        const float f = i < coatings ? WeightAt(block, i) * layer.GetAlbedo(wo, call.Point(), state) : lowerShare;
        sum += g * f * layer.Pdf(wo, call.Point(), state, wi, includeDiscrete);
        if (i < coatings) g *= 1.0f - f;
    }
    return passThrough + sum * ((state.componentMask & kPassThrough) != 0 ? overall : 1.0f);
}

bool MetaBSDF::SampleChosen(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                            Spectrum& weight, uint32_t chosen, float probability, float reverseSelection, float xi,
                            bool scaleDensities, const uint8_t* block) const
{
    const uint32_t n = layers.Count();
    const uint32_t coatings = CoatingCount();
    const BSDF& layer = LayerBsdf(chosen);
    state.sampler->replay.PushFront(xi);
    {
        LayerCall call(*this, chosen, point, state, block);
        if (!layer.Sample(wo, call.Point(), state, wi, weight)) {
            return false;
        }
    }
    // Through the coatings above the chosen layer, from the lowest up.
    Spectrum filter(1.0f, weight.basis);
    bool filtered = false;
    float passage = 1.0f, reverse = 1.0f;
    for (uint32_t j = std::min(chosen, coatings); j-- > 0;) {
        const BSDF& coating = LayerBsdf(j);
        const float w = WeightAt(block, j);
        LayerCall call(*this, j, point, state, block);
        const float out = w * coating.GetAlbedo(wo, call.Point(), state);
        const float in = w * coating.GetAlbedo(wi, call.Point(), state);
        if ((coating.componentFlags & kCoatingAbsorption) != 0) {
            filtered = true;
            coating.ApplyCoatingAbsorption(wo, call.Point(), state, wi, filter, w);
        }
        passage *= std::min(1.0f - out, 1.0f - in);
        reverse *= 1.0f - in;
    }
    if (filtered) weight *= filter;
    const float chosenWeight = WeightAt(block, chosen);
    if (scaleDensities) {
        weight *= passage * chosenWeight / probability;
        state.pdf *= probability;
        state.lobeProbability *= probability;
    } else {
        weight *= passage * chosenWeight;
    }
    if (state.wantReverseDensity != 0 || state.wantSelectionProbability != 0 || state.wantMixtureDensity != 0) {
        reverse *= reverseSelection;
        if (chosen < coatings) {
            LayerCall call(*this, chosen, point, state, block);
            reverse *= chosenWeight * layer.GetAlbedo(wi, call.Point(), state);
        }
        if (!scaleDensities) reverse = 1.0f;
        if (n == 1) {
            state.reversePdf *= reverse;
        } else if ((state.sampledComponent & kScatterComponents) != 0) {
            const uint32_t component = state.sampledComponent;
            const float pdf = state.pdf, reversePdf = state.reversePdf, lobe = state.lobeProbability;
            const float roughness = state.sampledRoughness;
            Spectrum others(weight.basis);
            if (EvaluateLayersWithPdf(wo, point, state, wi, others, chosen, block)) {
                const float chosenSum = Sum(weight) * pdf, othersSum = Sum(others);
                if (chosenSum + othersSum > 0.0f) {
                    state.sampledRoughness =
                        (roughness * chosenSum + state.sampledRoughness * othersSum) / (chosenSum + othersSum);
                } else {
                    state.sampledRoughness = roughness;
                }
                const float total = pdf + state.pdf;
                for (int b = 0; b < Spectrum::kBands; ++b) {
                    weight.values[b] = total > 0.0f ? (weight.values[b] * pdf + others.values[b]) / total : 0.0f;
                }
                state.sampledComponent |= component;
                state.pdf = total;
                state.reversePdf += reverse * reversePdf;
                state.lobeProbability += lobe;
            } else {
                state.sampledComponent = component;
                state.pdf = pdf;
                state.sampledRoughness = roughness;
                state.reversePdf = reverse * reversePdf;
                state.lobeProbability += lobe;
            }
        } else {
            state.reversePdf *= reverse;
        }
    }
    return true;
}

bool MetaBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                      Spectrum& weight) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr || state.sampler == nullptr) {
        state.lobeProbability = 0.0f;
        return false;
    }
    const float overall = OverallAt(block);
    float xi = state.sampler->NextValue();
    const bool passThrough = (state.componentMask & kPassThrough) != 0 && overall < 1.0f;
    if (passThrough) {
        const float t = 1.0f - overall;
        if (xi < t || !(overall > 0.0f)) {
            for (int i = 0; i < 3; ++i) wi[i] = -wo[i];
            weight.Fill(1.0f);
            state.sampledComponent = kPassThrough;
            state.pdf = state.lobeProbability = state.reversePdf = t;
            state.sampledRoughness = 0.0f;
            return true;
        }
        xi = (xi - t) / (1.0f - t);
    }
    const uint32_t n = layers.Count();
    const uint32_t coatings = CoatingCount();
    const uint32_t lower = n - coatings;
    float g = 1.0f, probability = 0.0f, reverseSelection = 1.0f;
    int64_t chosen = -1;
    for (uint32_t i = 0; i < coatings; ++i) {
        const float e = WeightAt(block, i) * Reflectance(i, wo, point, state, block);
        if (xi < e || e >= 1.0f) {
            chosen = i;
            probability = g * e;
            xi = e > 0.0f ? std::min(xi / e, 1.0f) : 0.0f;
            break;
        }
        xi = (xi - e) / (1.0f - e);
        g *= 1.0f - e;
    }
    if (chosen < 0) {
        if (lower == 0 || !LowerActive(block)) {
            state.lobeProbability = 0.0f;
            return false;
        }
        if (lower == 1) {
            chosen = coatings;
            probability = g;
        } else {
            const float scaled = xi * float(lower);
            const uint32_t index = std::min(uint32_t(scaled), lower - 1);
            chosen = coatings + index;
            probability = g / float(lower);
            xi = scaled - float(index);
            reverseSelection = 1.0f / float(lower);
        }
    }
    if (!(probability > 0.0f) ||
        !SampleChosen(wo, point, state, wi, weight, uint32_t(chosen), probability, reverseSelection, xi, true, block)) {
        return false;
    }
    if (overall < 1.0f) {
        if ((state.componentMask & kPassThrough) != 0) {
            state.pdf *= overall;
            state.reversePdf *= overall;
            state.lobeProbability = 1.0f - overall + overall * state.lobeProbability;
        } else {
            weight *= overall;
        }
    }
    return true;
}

bool MetaBSDF::SampleGroup(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                           Spectrum& weight, int32_t group) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr || state.sampler == nullptr || group < 0) {
        return false;
    }
    (void)state.sampler->NextValue();
    const float overall = OverallAt(block);
    if (group == 0) {
        if (!(1.0f - overall > 0.0f)) {
            return false;
        }
        for (int i = 0; i < 3; ++i) wi[i] = -wo[i];
        weight.Fill(1.0f - overall);
        state.sampledComponent = kPassThrough;
        state.pdf = state.lobeProbability = state.reversePdf = 1.0f;
        state.sampledRoughness = 0.0f;
        return true;
    }
    const uint32_t target = uint32_t(group - 1);
    if (target >= layers.Count() || (target >= CoatingCount() && !LowerActive(block))) {
        return false;
    }
    if (!SampleChosen(wo, point, state, wi, weight, target, 1.0f, 1.0f, 0.0f, false, block)) {
        return false;
    }
    if (overall < 1.0f) weight *= overall;
    return true;
}

float MetaBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint32_t n = layers.Count();
    if (n == 0 || BlockSize() > kMaxBlockSize) {
        return 0.0f;
    }
    // Layers read their own part of a prepared block, or prepare their own.
    const uint8_t* block = state.hitRecord;
    const uint32_t coatings = CoatingCount();
    const float lowerShare = n > coatings ? 1.0f / float(n - coatings) : 0.0f;
    float g = 1.0f, sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        LayerCall call(*this, i, point, state, block);
        const BSDF& layer = LayerBsdf(i);
        float p = lowerShare;
        if (i < coatings) {
            const MetaLayerRecord& record = layers[i];
            p = record.weight;
            if (record.weightMap) p *= record.weightMap->EvaluateScalar(wo, call.Point(), kLayerWeightUsage);
            p *= layer.GetAlbedo(wo, call.Point(), state);
        }
        sum += g * p * layer.GetSelectionProbability(wo, call.Point(), state);
        if (i < coatings) g *= 1.0f - p;
    }
    return sum;
}

float MetaBSDF::GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr) {
        return 0.0f;
    }
    const uint32_t coatings = CoatingCount();
    float e = OverallAt(block), weighted = 0.0f, total = 0.0f;
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        if (i == coatings && !LowerActive(block)) break;
        const BSDF& layer = LayerBsdf(i);
        const float w = WeightAt(block, i);
        LayerCall call(*this, i, point, state, block);
        if (w > 0.0f) {
            weighted += e * w * layer.GetRoughness(wo, call.Point(), state);
            total += e * w;
        }
        if (i < coatings) {
            const float a = 1.0f - w * layer.GetAlbedo(wo, call.Point(), state);
            e *= a;
            if (!(a > 0.0f)) break;
        }
    }
    return total > 0.0f ? weighted / total : 0.0f;
}

float MetaBSDF::GetMaxRoughness(uint32_t request) const
{
    float bound = 0.0f;
    for (uint32_t i = 0; i < layers.Count(); ++i) bound = std::max(bound, LayerBsdf(i).GetMaxRoughness(request));
    return bound;
}

int32_t MetaBSDF::NextComponentGroup(uint32_t& mask, int32_t previous) const
{
    int32_t start = previous;
    if ((mask & kPassThrough) != 0 && previous == -1) {
        if (overallWeight) {
            mask = kPassThrough;
            return 0;
        }
        start = 0;
    } else if (previous == -1) {
        start = 0;
    }
    for (uint32_t i = uint32_t(start < 0 ? 0 : start); i < layers.Count(); ++i) {
        const uint32_t shared = mask & LayerBsdf(i).componentFlags;
        if (shared != 0) {
            mask = shared;
            return int32_t(i + 1);
        }
    }
    return -1;
}

void MetaBSDF::CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const
{
    if ((mask & componentFlags & kPassThrough) != 0 && overallWeight) {
        BsdfComponentEntry entry;
        entry.component = kPassThrough;
        entry.tag = tag;
        state.components.Append(entry);
    }
    uint8_t* const block = state.hitRecord;
    if (block == nullptr || BlockSize() > kMaxBlockSize) {
        return;
    }
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        state.hitRecord = block + PartOffset(block, i);
        LayerBsdf(i).CollectComponents(state, mask, tag + i + 1);
    }
    state.hitRecord = block;
}

uint32_t MetaBSDF::GetFlags(uint32_t request) const
{
    uint32_t flags = overallWeight && !overallWeight->IsZero() ? (kPassThrough | kAlphaMapped) : 0u;
    uint32_t combined = 0;
    bool allSmooth = true;
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        const uint32_t f = LayerBsdf(i).GetFlags(request);
        combined |= f;
        if ((f & (kGlossyReflection | kGlossyTransmission)) != 0 && (f & kSmoothGlossy) == 0) allSmooth = false;
    }
    flags |= combined & ~(kSmoothGlossy | kFlagsComputed);
    if (allSmooth) flags |= combined & kSmoothGlossy;
    return flags;
}

uint32_t MetaBSDF::UpdateFlags(uint32_t request)
{
    uint32_t flags = overallWeight ? (kPassThrough | kAlphaMapped) : 0u;
    uint32_t combined = 0;
    bool allSmooth = true;
    for (MetaLayerRecord& record : layers) {
        if (!record.layer) record.layer = MakeRef<BSDF>();
        const uint32_t f = record.layer->UpdateFlags(request);
        combined |= f;
        if ((f & (kGlossyReflection | kGlossyTransmission)) != 0 && (f & kSmoothGlossy) == 0) allSmooth = false;
    }
    flags |= combined & ~kSmoothGlossy;
    if (allSmooth) flags |= combined & kSmoothGlossy;
    componentFlags = flags | kFlagsComputed;
    return componentFlags;
}

uint16_t MetaBSDF::UpdateHitRecordSize()
{
    for (MetaLayerRecord& record : layers) {
        if (!record.layer) record.layer = MakeRef<BSDF>();
        record.layer->UpdateHitRecordSize();
    }
    const uint32_t size = BlockSize();
    // A larger list scatters nothing rather than overrun the block.
    hitRecordSize = size > kMaxBlockSize ? 0 : uint16_t(size);
    return hitRecordSize;
}

void MetaBSDF::UpdateIOR()
{
    for (MetaLayerRecord& record : layers) {
        if (!record.layer) record.layer = MakeRef<BSDF>();
        record.layer->UpdateIOR();
    }
    float value = 1.0f;
    Ref<SpectralFunction> curve;
    indexOfRefraction = GetIOR(value, curve) ? value : 1.0f;
}

namespace {

// The weighted mean over the layers below the coatings of a value each
// layer may also give as a curve: one such layer answers alone; several
// are weighted by weight x the weight map's mean, and when any gave a curve
// the out curve samples the weighted mean at 81 wavelengths over 380-780 nm
// (the layers without one counting with their constant value).
template <class Query>
bool WeightedLowerValue(const Array<MetaLayerRecord>& layers, uint32_t coatings, float& value,
                        Ref<SpectralFunction>& curve, Query query)
{
    const uint32_t n = layers.Count();
    if (coatings >= n) {
        return false;
    }
    if (n - coatings == 1) {
        return query(layers[coatings], value, curve);
    }
    constexpr uint32_t kSamples = 81;
    float accumulated[kSamples] = {};
    float constant = 0.0f;
    bool anyCurve = false;
    float sum = 0.0f, total = 0.0f;
    for (uint32_t i = coatings; i < n; ++i) {
        const MetaLayerRecord& record = layers[i];
        float layerValue = 0.0f;
        Ref<SpectralFunction> layerCurve;
        if (!query(record, layerValue, layerCurve)) continue;
        float v = record.weight;
        if (record.weightMap) v *= record.weightMap->GetAverageScalar();
        if (layerCurve) {
            anyCurve = true;
            for (uint32_t k = 0; k < kSamples; ++k) {
                accumulated[k] += v * layerCurve->ValueAt(380.0f + 5.0f * float(k));
            }
        } else {
            constant += v * layerValue;
        }
        sum += layerValue * v;
        total += v;
    }
    if (!(total > 0.0f)) {
        return false;
    }
    value = sum / total;
    if (anyCurve) {
        float samples[kSamples];
        for (uint32_t k = 0; k < kSamples; ++k) samples[k] = (accumulated[k] + constant) / total;
        auto* existing = dynamic_cast<SpectralCurve*>(curve.Get());
        if (existing == nullptr) {
            curve = MakeRef<SpectralCurve>(380.0f, 780.0f);
            existing = static_cast<SpectralCurve*>(curve.Get());
        }
        if (existing != nullptr) {
            existing->SetRange(380.0f, 780.0f);
            existing->SetSamples(samples, kSamples);
            existing->UpdateLuminance();
        }
    }
    return true;
}

}  // namespace

bool MetaBSDF::GetIOR(float& value, Ref<SpectralFunction>& curve) const
{
    return WeightedLowerValue(layers, CoatingCount(), value, curve,
                              [](const MetaLayerRecord& record, float& out, Ref<SpectralFunction>& layerCurve) {
                                  const BSDF& layer = record.layer ? *record.layer : SharedFallbackBsdf();
                                  return layer.GetIOR(out, layerCurve);
                              });
}

bool MetaBSDF::GetExtinction(float& value, Ref<SpectralFunction>& curve) const
{
    return WeightedLowerValue(layers, CoatingCount(), value, curve,
                              [](const MetaLayerRecord& record, float& out, Ref<SpectralFunction>& layerCurve) {
                                  const BSDF& layer = record.layer ? *record.layer : SharedFallbackBsdf();
                                  return layer.GetExtinction(out, layerCurve);
                              });
}

void MetaBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    out.Release();
    for (uint32_t i = 0; i < layers.Count() && !out; ++i) LayerBsdf(i).GetTexture(out, code);
}

void MetaBSDF::ReleaseTexture(uint32_t code)
{
    if (code == kOverallWeightCode) overallWeight.Release();
    for (MetaLayerRecord& record : layers) {
        if (!record.layer) record.layer = MakeRef<BSDF>();
        record.layer->ReleaseTexture(code);
    }
}

bool MetaBSDF::SetTexture(uint32_t code, const Ref<TextureEvaluator>& texture)
{
    if (code != kOverallWeightCode) {
        return false;
    }
    overallWeight = texture;
    return true;
}

bool MetaBSDF::HasConstantColor() const
{
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        if (!LayerBsdf(i).HasConstantColor()) return false;
    }
    return true;
}

bool MetaBSDF::NeedsInteriorMedium() const
{
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        if (LayerBsdf(i).NeedsInteriorMedium()) return true;
    }
    return false;
}

void MetaBSDF::UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr) return;
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        LayerCall call(*this, i, point, state, block);
        LayerBsdf(i).UpdateRoughness(wo, call.Point(), state);
    }
}

void MetaBSDF::LayoutHitRecord(RayState& state) const
{
    uint8_t* const block = state.hitRecord;
    if (block == nullptr || BlockSize() > kMaxBlockSize) return;
    uint32_t offset = kHeaderSize + 8 * layers.Count();
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        WriteWord(block + kHeaderSize + 8 * i, offset);
        state.hitRecord = block + offset;
        LayerBsdf(i).LayoutHitRecord(state);
        offset += LayerBlockSize(LayerBsdf(i));
    }
    state.hitRecord = block;
}

void MetaBSDF::AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                           Array<BsdfLobe>& lobes) const
{
    const uint8_t* block = TakeBlock(wo, point, state);
    if (block == nullptr) return;
    const uint32_t coatings = CoatingCount();
    const float against[3] = {-wo[0], -wo[1], -wo[2]};
    float e = OverallAt(block);
    Spectrum filter(1.0f, state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable);
    bool filtered = false;
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        if (i == coatings && !LowerActive(block)) break;
        const BSDF& layer = LayerBsdf(i);
        const float w = WeightAt(block, i);
        LayerCall call(*this, i, point, state, block);
        const uint32_t before = lobes.Count();
        layer.AppendLobes(wo, call.Point(), state, lobes);
        const float scale = e * w * (filtered ? filter.Average() : 1.0f);
        for (uint32_t k = before; k < lobes.Count(); ++k) lobes[k].weight *= scale;
        if (i < coatings) {
            const float a = 1.0f - w * layer.GetAlbedo(wo, call.Point(), state);
            if ((layer.componentFlags & kCoatingAbsorption) != 0) {
                filtered = true;
                layer.ApplyCoatingAbsorption(wo, call.Point(), state, against, filter, w);
            }
            e *= a;
            if (!(a > 0.0f)) break;
        }
    }
}

}  // namespace mireo

