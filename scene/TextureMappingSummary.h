#pragma once
// The mapping values shared by the bitmap textures of the selected models:
// the first texture merged sets them, later ones only mark the fields in
// which they differ.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

struct TextureMappingSummary {
    // Bitmap texture projection codes; 1 is the UV projection.
    uint32_t projection = 1;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float spatialScaleX = 1.0f;
    float spatialScaleY = 1.0f;
    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;
    // Degrees.
    float rotation = 0.0f;
    String bitmapName;
    // Set where a later texture differs.
    enum DifferField { OffsetX, OffsetY, SpatialScaleX, SpatialScaleY, UvScaleX, UvScaleY, Rotation, Projection,
                       BitmapName, DifferFieldCount };
    bool differs[DifferFieldCount] = {};

    // Prepares a new gathering: no texture merged, the identity UV mapping,
    // no name, no field differing.
    void Reset(uint32_t& mergedCount)
    {
        mergedCount = 0;
        projection = 1;
        offsetX = offsetY = 0.0f;
        spatialScaleX = spatialScaleY = uvScaleX = uvScaleY = 1.0f;
        bitmapName = String();
        for (bool& flag : differs) {
            flag = false;
        }
    }
};

}  // namespace mireo
