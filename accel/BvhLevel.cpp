#include "accel/BvhLevel.h"

#include "accel/BvhLevelBuild.h"
#include "accel/FaceIndexProxy.h"
#include "core/object/Shape.h"

namespace mireo {

namespace {

constexpr uint32_t kFaceIndexProxyType = 24;

// Whether sub-level k shows the shape (and the face-list object, when one
// is given).
bool SharesShape(const AcceleratorScene& level, const Shape& shape, const UIntArray* faces)
{
    const Shape& own = level.inner ? *level.inner : static_cast<const Shape&>(level);
    if (own.GetShapeType() == kFaceIndexProxyType) {
        const auto& proxy = static_cast<const FaceIndexProxy&>(own);
        const UIntArray* list = level.faceSubsetSource != nullptr ? level.faceSubsetSource : proxy.IndexMap();
        return &proxy.Wrapped() == &shape && list == faces;
    }
    return &own == &shape && faces == nullptr;
}

}  // namespace

uint32_t BvhLevel::AddObject(const Ref<Shape>& shapeReference, const Frame* frame, uint32_t modelIndex,
                             uint32_t firstPrimitive, const UIntArray* faces, const PositionModifier* motion,
                             const Model* movingModel, const Point2DList* mapChannel,
                             const DisplacementSettings* displacementRecord, bool bake, uint32_t threads,
                             const uint8_t* abort, bool defer)
{
    const Shape& shape = shapeReference ? *shapeReference : SharedFallbackShape();
    const uint32_t faceCount = faces != nullptr ? faces->Count() : shape.FaceCount();
    if (faceCount == 0) {
        return 0;
    }
    int64_t match = -1;
    for (uint32_t k = 0; k < subLevels.Count(); ++k) {
        if (!subLevels[k]) {
            subLevels[k].ResetNew(new BvhLevel());
        }
        if (SharesShape(*subLevels[k], shape, faces)) {
            match = k;
            break;
        }
    }
    if (!objects.Append(LevelObject())) {
        return 0;
    }
    LevelObject& object = objects[objects.Count() - 1];
    if (match >= 0) {
        object.subLevel = subLevels[uint32_t(match)];
        object.subLevelIndex = uint32_t(match);
    } else {
        const uint32_t index = subLevels.Count();
        Ref<AcceleratorScene> level;
        if (faces != nullptr) {
            level.ResetNew(new BvhLevel(shapeReference, *faces));
        } else {
            level.ResetNew(new BvhLevel());
            level->inner = shapeReference;
        }
        if (!subLevels.Append(level)) {
            objects.SetCount(objects.Count() - 1);
            return 0;
        }
        object.subLevel = level;
        object.subLevelIndex = index;
        if (displacementRecord != nullptr) {
            const uint32_t channelCount = mapChannel != nullptr ? mapChannel->Count() : 0;
            level->unbaked.textureCoordinates =
                mapChannel != nullptr && channelCount != 0 ? &mapChannel->Items()[0].u : nullptr;
            level->unbaked.cornerTextureCoordinates =
                channelCount != shape.VertexCount() && channelCount == 3 * shape.FaceCount() ? 1 : 0;
            level->displacement = *displacementRecord;
        }
        if (!defer) {
            BuildLevel(*level, bake, threads, abort);
            float minimum[3], maximum[3];
            if (!level->GetBounds(minimum, maximum)) {
                object.subLevel = nullptr;
                objects.SetCount(objects.Count() - 1);
                subLevels[index] = nullptr;
                subLevels.SetCount(index);
                return 0xFFFFFFFFu;
            }
        }
    }
    object.frame = frame;
    object.firstPrimitive = firstPrimitive;
    object.modelIndex = modelIndex;
    object.motion = motion;
    object.movingModel = movingModel;
    object.cacheSlot = motion != nullptr ? int32_t(movingObjectCount++) : -1;
    return objects.Count() - 1;
}

}  // namespace mireo
