#include "scene/MediumTransmittance.h"

#include "core/object/Appearance.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/KindBase.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/Shape.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"

namespace mireo {

namespace {

bool BoundsMedium(const IntersectionRecord& hit)
{
    return hit.entry != nullptr && (OrDefault<Model>(hit.entry->model).GetFlags() & Model::kClosedVolume) != 0;
}

double SquaredDistance(const double a[3], const double b[3])
{
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += (b[k] - a[k]) * (b[k] - a[k]);
    return sum;
}

// Insertion sort by distance from the point; ties keep their order.
void SortByDistance(IntersectionArray& hits, const double from[3])
{
    for (uint32_t i = 1; i < hits.Count(); ++i) {
        const double key = SquaredDistance(from, hits[i].position);
        uint32_t j = i;
        while (j > 0 && SquaredDistance(from, hits[j - 1].position) > key) --j;
        if (j != i) {
            const IntersectionRecord moved = hits[i];
            for (uint32_t k = i; k > j; --k) hits[k] = hits[k - 1];
            hits[j] = moved;
        }
    }
}

// One piece from a record to a point; true when its medium attenuated.
bool PieceTransmittance(const IntersectionRecord& from, const double to[3], RayState& state, Spectrum& out)
{
    const MediumAndOwner m = MediumToward(from, to);
    return m.medium != nullptr && m.medium->Transmittance(from.position, to, state, out, m.owner);
}

// The pieces between consecutive hits (and on to the target when given),
// after the first piece; the stack walked and restored around them.
bool WalkPieces(const IntersectionRecord& origin, const double* target, RayState& state, Spectrum& out,
                IntersectionArray& hits, MediumStack& stack, MediumStack& backup)
{
    SortByDistance(hits, origin.position);
    stack.CopyInto(backup);
    stack.AssignHitMedia(origin, hits);
    bool attenuated = PieceTransmittance(origin, hits[0].position, state, out);
    if (!attenuated) {
        out.Fill(1.0f);
    }
    Spectrum piece(out.basis);
    const uint32_t n = hits.Count();
    for (uint32_t j = 1; j <= n; ++j) {
        const double* end = j < n ? hits[j].position : target;
        if (end == nullptr) {
            break;
        }
        if (PieceTransmittance(hits[j - 1], end, state, piece)) {
            out *= piece;
            attenuated = true;
        }
    }
    stack.Exchange(backup);
    return attenuated;
}

bool AnyBoundary(const IntersectionArray& hits)
{
    for (const IntersectionRecord& hit : hits) {
        if (BoundsMedium(hit)) return true;
    }
    return false;
}

const MediumObject* OverrideOf(const Environment& environment)
{
    const ObjectRef& medium = environment.mediumOverride;
    return medium && medium->GetKind() == KindMedium ? &static_cast<const MediumObject&>(*medium) : nullptr;
}

bool SampleEvent(const MediumObject& medium, const GatheredModelEntry* owner, const RaySegment& segment,
                 RayState& state, Spectrum& weight, IntersectionRecord& event)
{
    double point[3];
    if (!medium.SampleDistance(segment, state, point, weight, owner)) {
        return false;
    }
    // The caller keeps the event's tagged appearance, owner and flag words.
    const uint32_t words[2] = {event.flagWords[0], event.flagWords[1]};
    const uintptr_t appearance = event.surroundingAppearance;
    const void* appearanceOwner = event.surroundingOwner;
    event = IntersectionRecord();
    event.flagWords[0] = words[0], event.flagWords[1] = words[1];
    event.surroundingAppearance = appearance;
    event.surroundingOwner = appearanceOwner;
    event.media[0] = &medium;
    event.media[1] = owner;
    event.subFaceIndex = -1;
    event.objectIndex = 0xFFFFFFFFu;
    event.primitiveId = 0xFFFFFFFFu;
    for (int k = 0; k < 3; ++k) event.position[k] = point[k];
    event.shape = &SharedDefaultShape();
    return true;
}

}  // namespace

MediumAndOwner MediumToward(const IntersectionRecord& record, const double point[3])
{
    return MediumOnSide(record, point, true);
}

bool TransmittanceAlongHitsToPoint(const IntersectionRecord& origin, const IntersectionRecord& target,
                                   RayState& state, Spectrum& out, IntersectionArray& hits, MediumStack& stack,
                                   MediumStack& backup)
{
    if (!AnyBoundary(hits)) {
        return PieceTransmittance(origin, target.position, state, out);
    }
    return WalkPieces(origin, target.position, state, out, hits, stack, backup);
}

bool TransmittanceAlongHits(const IntersectionRecord& origin, RayState& state, Spectrum& out,
                            IntersectionArray& hits, MediumStack& stack, MediumStack& backup)
{
    if (!AnyBoundary(hits)) {
        return false;
    }
    return WalkPieces(origin, nullptr, state, out, hits, stack, backup);
}

bool SampleMediumEventTo(const IntersectionRecord& origin, const IntersectionRecord& target,
                         const Environment& environment, RayState& state, Spectrum& weight,
                         IntersectionRecord& event)
{
    MediumAndOwner m{OverrideOf(environment), nullptr};
    if (m.medium == nullptr) {
        m = MediumToward(origin, target.position);
    }
    if (m.medium == nullptr) {
        return false;
    }
    RaySegment segment;
    for (int k = 0; k < 3; ++k) {
        segment.origin[k] = origin.position[k];
        segment.end[k] = target.position[k];
        segment.further[k] = target.position[k] - origin.position[k];
    }
    return SampleEvent(*m.medium, m.owner, segment, state, weight, event);
}

bool SampleMediumEventAlong(const GlobalSettings& settings, const RaySegment& ray, const Environment& environment,
                            RayState& state, Spectrum& weight, IntersectionRecord& event)
{
    const MediumObject* medium = OverrideOf(environment);
    if (medium == nullptr) {
        medium = MediumOfAppearance(OrDefault<Appearance>(settings.mediumAppearance));
    }
    if (medium == nullptr) {
        return false;
    }
    return SampleEvent(*medium, nullptr, ray, state, weight, event);
}

float ArrivalPdf(const IntersectionRecord& a, const IntersectionRecord& b, RayState& state)
{
    const MediumAndOwner m = MediumToward(a, b.position);
    if (m.medium == nullptr) {
        return 1.0f;
    }
    RaySegment segment;
    for (int k = 0; k < 3; ++k) {
        segment.origin[k] = b.position[k];
        segment.end[k] = a.position[k];
        segment.further[k] = a.position[k] - b.position[k];
    }
    if (a.media[0] != nullptr) {
        return m.medium->DistancePdf(segment, state, m.owner);
    }
    return 1.0f - m.medium->InteractionProbability(segment, state, m.owner);
}

}  // namespace mireo
