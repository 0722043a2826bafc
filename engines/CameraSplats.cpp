// Light tracing to the camera: a light vertex projected through the lens
// point onto the render region, connected to the lens, scaled by the camera
// importance and splatted to the engine or the film.

#include <cmath>

#include "core/object/Camera.h"
#include "core/object/FilmChannel.h"
#include "core/object/Model.h"
#include "core/object/RayTracer.h"
#include "engines/HitShading.h"
#include "engines/TracingContext.h"

namespace mireo {

namespace {

constexpr uint32_t kModelVisible = 0x2u;

}  // namespace

bool TracingContext::ConnectToCamera(bool caustic, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                     uint32_t i, IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                     Spectrum& out, float position[2], uint32_t pixel[2])
{
    if (eyeHits.Count() == 0 || eyeSegments.Count() == 0 || i == 0 || i >= lightHits.Count() ||
        i >= lightSegments.Count()) {
        return false;
    }
    IntersectionRecord& lens = eyeHits[0];
    const Camera& eye = camera != nullptr ? *camera : SharedDefaultCamera();
    // The lens point of the camera vertex is kept in its segment's direction.
    float lensPoint[3] = {eyeSegments[0].direction[0], eyeSegments[0].direction[1], eyeSegments[0].direction[2]};
    const IntersectionRecord& vertex = lightHits[i];
    const float point[3] = {float(vertex.position[0]), float(vertex.position[1]), float(vertex.position[2])};
    float image[2] = {0.0f, 0.0f};
    if (!eye.ProjectPointThroughLens(point, lens.worldFrame, lensPoint, image)) {
        return false;
    }
    const uint32_t column = uint32_t(int32_t(image[0]) - regionLeft);
    const uint32_t row = uint32_t(int32_t(image[1]) - regionTop);
    if (!(row < uint32_t(regionBottom - regionTop) && column < uint32_t(regionRight - regionLeft))) {
        return false;
    }
    const Model* model = HitModel(vertex);
    if (model != nullptr && (model->GetFlags() & kModelVisible) == 0) {
        return false;
    }

    double saved[3];
    for (int k = 0; k < 3; ++k) {
        saved[k] = lens.position[k];
        lens.position[k] = double(lensPoint[k]);
    }
    const bool connected =
        caustic ? EvaluateCameraConnection(0, eyeHits, eyeSegments, i, lightHits, lightSegments, out, nullptr)
                : ConnectVertices(0, eyeHits, eyeSegments, i, lightHits, lightSegments, out, nullptr);
    for (int k = 0; k < 3; ++k) lens.position[k] = saved[k];
    if (!connected) {
        return false;
    }

    double g = 1.0;
    if (perspectiveCamera != 0) {
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = vertex.position[k] - lens.position[k];
            squared += d * d;
        }
        g = squared > 0.0 ? 1.0 / squared : 0.0;
    }
    const float importance = eye.ProjectToImage(point, lens.worldFrame);
    out *= float(double(splatScale) * double(regionAreaRatio) * g * double(importance));
    position[0] = image[0] - float(regionLeft);
    position[1] = image[1] - float(regionTop);
    pixel[0] = column;
    pixel[1] = row;
    return true;
}

bool TracingContext::ConnectLightVertexToCamera(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                                                IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                                Spectrum& out, float position[2], uint32_t pixel[2])
{
    return ConnectToCamera(false, eyeHits, eyeSegments, i, lightHits, lightSegments, out, position, pixel);
}

bool TracingContext::ConnectCausticVertexToCamera(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                                  uint32_t i, IntersectionArray& lightHits,
                                                  PathSegmentArray& lightSegments, Spectrum& out, float position[2],
                                                  uint32_t pixel[2])
{
    return ConnectToCamera(true, eyeHits, eyeSegments, i, lightHits, lightSegments, out, position, pixel);
}

void TracingContext::Splat(const float position[2], const uint32_t pixel[2], const Spectrum& value)
{
    if (splatEngine != nullptr) {
        splatEngine->AddSplat(position[0], position[1], int32_t(pixel[1]), int32_t(pixel[0]), value);
    } else if (splatFilm != nullptr) {
        float xyz[3];
        value.ToXYZ(xyz);
        splatFilm->AddSample(pixel[1], pixel[0], xyz);
    }
}

bool TracingContext::SplatLightVertexToCamera(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, uint32_t i,
                                              IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                              Spectrum& scratch)
{
    float position[2];
    uint32_t pixel[2];
    if (!ConnectLightVertexToCamera(eyeHits, eyeSegments, i, lightHits, lightSegments, scratch, position, pixel)) {
        return false;
    }
    Splat(position, pixel, scratch);
    return true;
}

}  // namespace mireo
