// The tracer core of "Unbiased Engine (MR1)": one batch of paths, their
// evaluation and how each path's results reach the film.

#include <array>
#include <cmath>
#include <memory>

#include "core/foundation/RadicalInverse.h"
#include "core/foundation/WavelengthSample.h"
#include "core/object/Appearance.h"
#include "core/object/Camera.h"
#include "core/object/Film.h"
#include "core/object/HitShadingPoint.h"
#include "core/object/Model.h"
#include "core/object/FilmColorSpace.h"
#include "engines/HaltonSampler.h"
#include "engines/HitShading.h"
#include "engines/UnbiasedEngineMR1.h"

namespace mireo {

namespace {

bool PassesFloor(const float xyz[3])
{
    return xyz[1] > UnbiasedEngineMR1::kLuminanceFloor && std::isfinite(xyz[1]);
}

// Grows an array of path arrays to at least count entries (contents not
// kept) and sets the count; false when the storage cannot be made.
template <class T>
bool GrowTo(Array<T>& array, uint32_t count)
{
    if (array.Capacity() < count && !array.Reserve(count)) {
        return false;
    }
    array.SetCount(count);
    return array.Count() == count;
}

// Segment flag bits that keep an escaped path's alpha at 1.
constexpr uint32_t kOpaqueEscapeEvents = 0x102e;
// The segment's sample went straight on through the interaction.
constexpr uint32_t kStraightOn = 0x80;

}  // namespace

void UnbiasedEngineMR1::PixelOf(float x, float y, int32_t& row, int32_t& column) const
{
    // Truncated towards zero; negative, too large and NaN positions fail
    // the size test.
    const bool rowInside = y > -1.0f && y < float(imageHeight) && int64_t(y) < int64_t(imageHeight);
    const bool columnInside = x > -1.0f && x < float(imageWidth) && int64_t(x) < int64_t(imageWidth);
    row = rowInside ? int32_t(y) : int32_t(imageHeight) - 1;
    column = columnInside ? int32_t(x) : int32_t(imageWidth) - 1;
}

void UnbiasedEngineMR1::WriteSpectrum(float x, float y, int32_t row, int32_t column, const Spectrum& radiance,
                                      uint32_t code)
{
    float xyz[3];
    radiance.ToXYZ(xyz);
    if (PassesFloor(xyz)) {
        AddFilmSample(x, y, row, column, xyz, code);
    }
}

uint32_t UnbiasedEngineMR1::LightChannelCode(const IntersectionArray& lightHits,
                                             const PathSegmentArray& lightSegments) const
{
    if (lightSegments.IsEmpty() || lightHits.IsEmpty()) {
        return 0;
    }
    const LightSet& lights = context.GetLightSet();
    const uint32_t entry = lightHits[0].objectIndex;
    if (entry >= lights.entries.Count() || lights.entries[entry].channel < 0) {
        return 0;
    }
    return ChannelCode(kLightChannelList, uint32_t(lights.entries[entry].channel));
}

void UnbiasedEngineMR1::TracePathBatch(Film& target, uint32_t count)
{
    // 1. Working arrays: a batch never writes through an array that could
    // not be made.
    if (count == 0 || !GrowTo(hitArray, count) || !GrowTo(segmentArray, count) || !GrowTo(lightHitArray, count) ||
        !GrowTo(lightSegmentArray, count) || !GrowTo(indexArray, count) || !GrowTo(spectrumArray, count)) {
        return;
    }
    if (!context.sampler) {
        context.InstallDefaultSampler();
    }
    Sampler& sampler = *context.sampler;
    auto* halton = dynamic_cast<HaltonSampler*>(&sampler);

    // 2.-5. Per-batch draws from the generator: time, wavelengths, band.
    sampler.SetDimension(0xFFFFFFFFu);
    if (context.motionBlur != 0 && context.shutterInterval > 0.0f) {
        const float u = sampler.NextValue();
        context.rayTime = context.sceneTime + u * context.shutterInterval;
        context.pathState.time = context.lightState.time = context.rayTime;
    }
    SampleWavelengths(context.bandTable, sampler, true);
    int32_t band = int32_t(8.0f * sampler.NextValue());
    if (band > 7) band = 7;
    if (band < 0) band = 0;
    context.pathState.wavelength = context.lightState.wavelength = context.bandTable.wavelength[band];
    context.pathState.bandIndex = context.lightState.bandIndex = band;
    context.lightQuery.wavelength = context.bandTable.wavelength[band];
    context.lightQuery.band = band;
    context.bandWeight = 0.125f;

    // 6. Trace the eye and light subpath of every path.
    for (uint32_t i = 0; i < count; ++i) {
        sampler.NextSample();
        indexArray[i] = halton != nullptr ? halton->sampleIndex : i;
        sampler.SetDimension(0);
        float x = 0.0f, y = 0.0f;
        context.TraceEyeRay(x, y, hitArray[i], segmentArray[i]);
        sampler.AdvanceDimension();
        context.StartLightPath(lightHitArray[i], lightSegmentArray[i]);
    }
    sampler.SetDimension(0xFFFFFFFFu);

    // 8. Evaluation.
    auto position = [this](uint32_t i, float& x, float& y) {
        const PathSegmentArray& segments = segmentArray[i];
        x = segments.Count() >= 2 ? segments[1].ImageX() : 0.0f;
        y = segments.Count() >= 2 ? segments[1].ImageY() : 0.0f;
    };
    auto channels = [this, &target](uint32_t i, float x, float y) {
        if (channelsFlag == 0) {
            return;
        }
        ChannelValues values;
        GatherChannelValues(values, x, y, segmentArray[i], hitArray[i]);
        if (filmLock != nullptr) {
            AddChannelSamplesShared(target, values);
        } else {
            AddChannelSamples(target, values);
        }
    };
    auto writeDeferred = [this](float x, float y, int32_t row, int32_t column) {
        for (const RelightContribution& splat : deferredSplats) {
            if (splat.channel >= 0) {
                AddFilmSample(x, y, row, column, splat.xyz, ChannelCode(kLightChannelList, uint32_t(splat.channel)));
            }
        }
    };

    const UIntArray& groups = Module().repaintIds;
    if (repaintActive != 0 && !groups.IsEmpty()) {
        for (uint32_t i = 0; i < count; ++i) {
            float x, y;
            int32_t row, column;
            position(i, x, y);
            PixelOf(x, y, row, column);
            Spectrum radiance(0.0f, &context.bandTable);
            if (relight != 0) {
                currentChannel = LightChannelCode(lightHitArray[i], lightSegmentArray[i]);
                deferredSplats.SetCount(0);
                radiance = context.EvaluatePathRepaintRelight(hitArray[i], segmentArray[i], lightHitArray[i],
                                                              lightSegmentArray[i], groups, repaintSpectra,
                                                              deferredSplats, int32_t(indexArray[i]));
                WriteSpectrum(x, y, row, column, radiance, currentChannel);
                writeDeferred(x, y, row, column);
            } else {
                currentChannel = 0;
                radiance = context.EvaluatePathRepaint(hitArray[i], segmentArray[i], lightHitArray[i],
                                                       lightSegmentArray[i], groups, repaintSpectra,
                                                       int32_t(indexArray[i]));
                WriteSpectrum(x, y, row, column, radiance, 0);
            }
            for (uint32_t j = 0; j < groups.Count() && j < repaintSpectra.Count(); ++j) {
                WriteSpectrum(x, y, row, column, repaintSpectra[j], ChannelCode(kOutputChannelList, j));
            }
            // Each group's "~" map (texture coordinates and strength as a
            // colour, the film shows RGB unchanged) and its weight channel.
            context.ComputeRepaintCoordinates(hitArray[i], segmentArray[i], lightHitArray[i], lightSegmentArray[i],
                                              groups, repaintPoints, repaintWeights);
            const uint32_t n = groups.Count();
            const uint32_t k = uint32_t(target.outputChannels.size());
            for (uint32_t j = 0; j < n && j < repaintPoints.Count() && j < repaintWeights.Count(); ++j) {
                const float w = repaintWeights[j];
                if (!(w > 0.0f)) {
                    continue;
                }
                const float point[3] = {repaintPoints[j].u, repaintPoints[j].v, repaintPoints[j].weight};
                float xyz[3];
                RgbToXyz(point, xyz);
                if (std::isfinite(xyz[1]) && k >= n) {
                    AddFilmSample(x, y, row, column, xyz, ChannelCode(kOutputChannelList, n + j));
                    const float weight[3] = {w, w, w};
                    AddFilmSample(x, y, row, column, weight, ChannelCode(kOutputChannelList, k - n + j));
                }
            }
            channels(i, x, y);
        }
        return;
    }
    if (relight != 0) {
        for (uint32_t i = 0; i < count; ++i) {
            float x, y;
            int32_t row, column;
            position(i, x, y);
            PixelOf(x, y, row, column);
            currentChannel = LightChannelCode(lightHitArray[i], lightSegmentArray[i]);
            deferredSplats.SetCount(0);
            spectrumArray[i] = context.EvaluatePathRelight(hitArray[i], segmentArray[i], lightHitArray[i],
                                                           lightSegmentArray[i], deferredSplats, int32_t(indexArray[i]));
            WriteSpectrum(x, y, row, column, spectrumArray[i], currentChannel);
            writeDeferred(x, y, row, column);
            channels(i, x, y);
        }
        return;
    }
    // The joined evaluation of the whole batch is not available: every
    // path is evaluated on its own, whatever "Joined Evaluation" says.
    for (uint32_t i = 0; i < count; ++i) {
        spectrumArray[i] = context.EvaluatePath(hitArray[i], segmentArray[i], lightHitArray[i], lightSegmentArray[i],
                                                int32_t(indexArray[i]));
    }
    for (uint32_t i = 0; i < count; ++i) {
        float x, y;
        int32_t row, column;
        position(i, x, y);
        PixelOf(x, y, row, column);
        WriteSpectrum(x, y, row, column, spectrumArray[i], 0);
        channels(i, x, y);
    }
}

void UnbiasedEngineMR1::GatherChannelValues(ChannelValues& out, float x, float y, const PathSegmentArray& segments,
                                            const IntersectionArray& hits)
{
    out = ChannelValues();
    out.x = x;
    out.y = y;
    uint32_t i = 1;
    while (i + 1 < segments.Count() && (segments[i + 1].event & kStraightOn) != 0) {
        ++i;
    }
    const Model* model = i < hits.Count() ? HitModel(hits[i]) : nullptr;
    if (model != nullptr) {
        const IntersectionRecord& hit = hits[i];
        for (int k = 0; k < 3; ++k) {
            out.normal[k] = hit.shadingNormal[k];
            out.position[k] = float(hit.position[k]);
        }
        if (uvChannel != 0) {
            const ShadingPoint point = ShadingPointOf(hit);
            const TextureProjection coordinates;
            float uv[2] = {0.0f, 0.0f};
            point.GetTextureUV(uv, coordinates, 2, nullptr);
            out.u = uv[0];
            out.v = uv[1];
        }
        if (depthChannel != 0 && context.camera != nullptr) {
            const float p[3] = {out.position[0], out.position[1], out.position[2]};
            const float depth = context.camera->PointDepth(p, context.camera->GetFrame());
            out.depth = depth != 0.0f ? 1.0f / depth : 0.0f;
        }
        out.objectId = int32_t(hit.objectIndex);
        out.materialId = int32_t(OrDefault<Appearance>(model->AppearanceSlot()).proxyIndex);
        out.mask = int32_t(model->GetMaskChannel());
    }
    if (alphaChannel != 0 && segments.Count() > hits.Count() && !segments.IsEmpty()) {
        const PathSegment& last = segments[segments.Count() - 1];
        if ((last.pathEvents & kOpaqueEscapeEvents) == 0) {
            float sum = 0.0f;
            for (float value : last.throughput.values) {
                sum += value;
            }
            const float mean = sum * 0.125f;
            if (std::isfinite(mean)) {
                out.alpha = 1.0f - mean;
            }
        }
    }
}

void UnbiasedEngineMR1::AddOutputSample(Film& target, uint32_t index, float x, float y, int32_t row,
                                        int32_t column, const float xyz[3])
{
    if (index >= target.outputChannels.size() || row < 0 || column < 0) {
        return;
    }
    FilmChannel& channel = target.outputChannels[index];
    if (uint64_t(row) >= channel.PixelHeight() || uint64_t(column) >= channel.PixelWidth()) {
        return;
    }
    if (filmLock == nullptr) {
        channel.AddFilteredSample(xyz, uint32_t(row), uint32_t(column), x, y, 2, filterLimit);
        return;
    }
    if (!pendingUpdates) {
        pendingUpdates = std::make_unique<SplatBatch>();
    }
    if (channel.AddFilteredSampleShared(xyz, uint32_t(row), uint32_t(column), x, y, 2, filterLimit,
                                        *pendingUpdates)) {
        FlushFilmUpdates();
    }
}

void UnbiasedEngineMR1::AddChannelSamples(Film& target, const ChannelValues& values)
{
    int32_t row, column;
    PixelOf(values.x, values.y, row, column);
    uint32_t e = 2 * Module().repaintIds.Count();
    // The auxiliary channels take the Gauss filter whatever "Filtering" says.
    auto write = [&](const float xyz[3]) {
        AddOutputSample(target, e, values.x, values.y, row, column, xyz);
        ++e;
    };
    float xyz[3];
    if (normalChannel != 0) {
        const float rgb[3] = {(values.normal[0] + 1.0f) * 0.5f, (values.normal[1] + 1.0f) * 0.5f,
                              (values.normal[2] + 1.0f) * 0.5f};
        RgbToXyz(rgb, xyz);
        write(xyz);
    }
    if (positionChannel != 0) {
        RgbToXyz(values.position, xyz);
        write(xyz);
    }
    if (uvChannel != 0) {
        const float uv[3] = {values.u, values.v, 0.0f};
        write(uv);
    }
    if (depthChannel != 0) {
        const float d[3] = {values.depth, values.depth, values.depth};
        write(d);
    }
    if (alphaChannel != 0) {
        const float a[3] = {values.alpha, values.alpha, values.alpha};
        write(a);
    }
    if (objectIdChannel != 0) {
        const std::array<float, 3> rgb = RadicalInverse235(uint32_t(values.objectId));
        RgbToXyz(rgb.data(), xyz);
        write(xyz);
    }
    if (materialIdChannel != 0) {
        const std::array<float, 3> rgb = RadicalInverse235(uint32_t(values.materialId));
        RgbToXyz(rgb.data(), xyz);
        write(xyz);
    }
    if (maskChannel != 0 && values.mask >= 1 && uint32_t(values.mask) <= maskCount) {
        const float one[3] = {1.0f, 1.0f, 1.0f};
        AddOutputSample(target, e + uint32_t(values.mask) - 1, values.x, values.y, row, column, one);
    }
}

void UnbiasedEngineMR1::AddChannelSamplesShared(Film& target, const ChannelValues& values)
{
    // The writes go through the pending updates whenever a film lock is
    // set; the channel walk is the same.
    AddChannelSamples(target, values);
}

}  // namespace mireo
