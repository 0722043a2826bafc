#include "core/object/KdTreeGeometry.h"

#include <cstdlib>

namespace mireo {

void KdTreeRecord::Adopt(void* block, uint32_t word)
{
    Destroy();
    first = word;
    tagged = block != nullptr ? uint64_t(reinterpret_cast<uintptr_t>(block)) | 3 : kEmpty;
}

void KdTreeRecord::Destroy()
{
    if (OwnsBlock()) {
        std::free(Block());
    }
    first = 0;
    tagged = kEmpty;
}

KdTreeGeometry::~KdTreeGeometry()
{
    for (KdTreeRecord& record : records) {
        record.Destroy();
    }
}

bool KdTreeGeometry::GetBounds(float minimum[3], float maximum[3]) const
{
    if (builtCount == 0) {
        return ComputeUnbuiltBounds(minimum, maximum);
    }
    for (int i = 0; i < 3; ++i) {
        minimum[i] = storedMinimum[i];
        maximum[i] = storedMaximum[i];
    }
    return true;
}

const Shape& KdTreeGeometry::EmptyGeometry() const
{
    return SharedEmptyKdTreeGeometry();
}

}  // namespace mireo
