#include "shading/MetaBSDF.h"

namespace mireo {

namespace {

TextureProjectionArray* CopyProjections(const TextureProjectionArray* source)
{
    return source != nullptr ? new TextureProjectionArray(*source) : nullptr;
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

}  // namespace mireo
