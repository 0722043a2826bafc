#include "engines/PathRecord.h"

namespace mireo {

namespace {

template <class T>
void SwapArrays(Array<T>& a, Array<T>& b)
{
    const uint32_t countA = a.Count();
    const uint32_t countB = b.Count();
    a.SwapStorage(b);
    a.SetCount(countB);
    b.SetCount(countA);
}

}  // namespace

void PathRecord::Assign(PathRecord& target, const PathRecord& source)
{
    if (&target == &source) {
        return;
    }
    target.scalars = source.scalars;
    target.splats.CopyLiveFrom(source.splats);
    target.lightSplats.CopyLiveFrom(source.lightSplats);
    target.channelSplats.CopyLiveFrom(source.channelSplats);
    target.repaintColours.CopyLiveFrom(source.repaintColours);
    target.repaintCoordinates.CopyLiveFrom(source.repaintCoordinates);
    target.eyeHits.CopyLiveFrom(source.eyeHits);
    target.lightHits.CopyLiveFrom(source.lightHits);
    target.eyeSegments.CopyLiveFrom(source.eyeSegments);
    target.lightSegments.CopyLiveFrom(source.lightSegments);
}

void PathRecord::Swap(PathRecord& a, PathRecord& b)
{
    if (&a == &b) {
        return;
    }
    std::swap(a.scalars, b.scalars);
    SwapArrays(a.splats, b.splats);
    SwapArrays(a.lightSplats, b.lightSplats);
    SwapArrays(a.channelSplats, b.channelSplats);
    SwapArrays(a.repaintColours, b.repaintColours);
    SwapArrays(a.repaintCoordinates, b.repaintCoordinates);
    SwapArrays(a.eyeHits, b.eyeHits);
    SwapArrays(a.lightHits, b.lightHits);
    SwapArrays(a.eyeSegments, b.eyeSegments);
    SwapArrays(a.lightSegments, b.lightSegments);
}

}  // namespace mireo
