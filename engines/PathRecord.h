#pragma once
// The state of one path of a Metropolis chain: its target importance,
// image position and colour, the splats it makes, and its eye and light
// subpaths. Every item is plain data.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/IntersectionRecord.h"
#include "engines/PathSegment.h"
#include "engines/RelightContribution.h"

namespace mireo {

struct PathSplat {
    float x = 0.0f, y = 0.0f;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
};
struct PathChannelSplat {
    float x = 0.0f, y = 0.0f;
    uint32_t channel = 0;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
};
struct RepaintColour {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
};
struct RepaintCoordinate {
    float weight = 0.0f;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
};

// The scalars of a path record, copied as one block.
struct PathScalars {
    float importance = 0.0f;
    float x = 0.0f, y = 0.0f;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    uint32_t channel = 0;
    float time = 0.0f;
    bool largeStep = false;
};

// Makes the target hold copies of the source's slots (its capacity, or the
// length of a view): in place when the target is borrowed (as many as fit)
// or already that size, else in new storage. The count is the caller's.
inline IntersectionArray& AssignItems(IntersectionArray& target, const IntersectionArray& source)
{
    target.AssignStorage(source);
    return target;
}
inline PathSegmentArray& AssignItems(PathSegmentArray& target, const PathSegmentArray& source)
{
    target.AssignStorage(source);
    return target;
}

class PathRecord {
public:
    PathRecord() = default;
    PathRecord(const PathRecord& source) { Assign(*this, source); }
    PathRecord& operator=(const PathRecord& source)
    {
        Assign(*this, source);
        return *this;
    }

    // The scalars, then each array's live items (an empty source array
    // frees the target's storage).
    static void Assign(PathRecord& target, const PathRecord& source);
    // Exchanges everything; storages are exchanged, items only where an
    // array is borrowed on either side.
    static void Swap(PathRecord& a, PathRecord& b);

    PathScalars scalars;
    Array<PathSplat> splats;
    Array<RelightContribution> lightSplats;
    Array<PathChannelSplat> channelSplats;
    Array<RepaintColour> repaintColours;
    Array<RepaintCoordinate> repaintCoordinates;
    IntersectionArray eyeHits;
    IntersectionArray lightHits;
    PathSegmentArray eyeSegments;
    PathSegmentArray lightSegments;
};

}  // namespace mireo
