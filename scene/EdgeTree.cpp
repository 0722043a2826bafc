#include "scene/EdgeTree.h"

#include "scene/PolygonIntersectsCube.h"

namespace mireo {

// The element lists of the levels being built, stacked in one array: a
// child's list is appended after its parent's and dropped once built.
struct EdgeTree::BuildState {
    const Shape& shape;
    uint32_t kind;
    uint32_t leafSize;
    UIntArray stack;
};

void EdgeTree::Clear()
{
    innerNodes.Clear();
    leafLists.Clear();
    root = NodeReference{};
}

bool EdgeTree::ElementOverlapsBox(uint32_t count, const float points[][3], const float minimum[3],
                                  const float maximum[3])
{
    if (count == 0) return false;
    if (count > 100) return true;
    // Into the box's unit-cube coordinates.
    float local[100][3];
    for (uint32_t k = 0; k < count; ++k) {
        for (int i = 0; i < 3; ++i) {
            const float centre = (minimum[i] + maximum[i]) * 0.5f;
            const float extent = maximum[i] - minimum[i];
            local[k][i] = (points[k][i] - centre) / extent;
        }
    }
    if (count == 1) {
        for (int i = 0; i < 3; ++i) {
            if (!(local[0][i] >= -0.5f && local[0][i] <= 0.5f)) return false;
        }
        return true;
    }
    if (count == 2) return SegmentIntersectsCube(local[0], local[1]);
    const CubeTrivialResult trivial = PolygonCubeTrivialTest(count, local);
    if (trivial != CubeTrivialResult::Unknown) return trivial == CubeTrivialResult::Overlap;
    float normal[3];
    const float e1[3] = {local[1][0] - local[0][0], local[1][1] - local[0][1], local[1][2] - local[0][2]};
    const float e2[3] = {local[2][0] - local[0][0], local[2][1] - local[0][1], local[2][2] - local[0][2]};
    Frame::Cross(normal, e1, e2);
    return PolygonIntersectsCube(count, local, normal);
}

void EdgeTree::Build(const Shape& shape, uint32_t kind, uint32_t count, const float minimum[3],
                     const float maximum[3], uint32_t leafSize, uint32_t depth)
{
    Clear();
    BuildState state{shape, kind, leafSize, UIntArray()};
    if (!state.stack.Reserve(count < 64 ? 64 : 2 * count)) return;
    state.stack.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) state.stack[i] = i;
    float low[3] = {minimum[0], minimum[1], minimum[2]};
    float high[3] = {maximum[0], maximum[1], maximum[2]};
    root = BuildNode(state, 0, count, low, high, depth);
}

EdgeTree::NodeReference EdgeTree::BuildNode(BuildState& state, uint32_t first, uint32_t count, float minimum[3],
                                            float maximum[3], uint32_t depth)
{
    if (count <= state.leafSize || depth == 0) {
        UIntArray* list = leafLists.Allocate();
        if (list == nullptr) return NodeReference{};
        if (count != 0 && list->Reserve(count)) {
            list->SetCount(count);
            for (uint32_t i = 0; i < count; ++i) (*list)[i] = state.stack[first + i];
        }
        return NodeReference{list, 0xFFFFFFFFu};
    }
    InnerNode* node = innerNodes.Allocate();
    if (node == nullptr) return NodeReference{};
    const float dx = maximum[0] - minimum[0], dy = maximum[1] - minimum[1], dz = maximum[2] - minimum[2];
    int axis;
    if (dx * dx >= dy * dy && dx * dx >= dz * dz) {
        axis = 0;
    } else if (dz * dz <= dy * dy) {
        axis = 1;
    } else {
        axis = 2;
    }
    const float split = (minimum[axis] + maximum[axis]) * 0.5f;
    node->axis = uint16_t(axis);
    node->split = split;
    for (int side = 0; side < 2; ++side) {
        float low[3] = {minimum[0], minimum[1], minimum[2]};
        float high[3] = {maximum[0], maximum[1], maximum[2]};
        (side == 0 ? high : low)[axis] = split;
        // Tested against a slightly larger box, so that rounding in the
        // unit-cube mapping cannot drop an element lying on the split plane.
        float testLow[3], testHigh[3];
        for (int i = 0; i < 3; ++i) {
            const float margin = (high[i] - low[i]) * 1e-5f;
            testLow[i] = low[i] - margin;
            testHigh[i] = high[i] + margin;
        }
        // The child's list goes on top of the stack.
        const uint32_t childFirst = state.stack.Count();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t element = state.stack[first + i];
            float points[3][3];
            const uint32_t n = state.shape.GetElementPoints(element, state.kind, points);
            if (ElementOverlapsBox(n, points, testLow, testHigh)) state.stack.Append(element);
        }
        const uint32_t childCount = state.stack.Count() - childFirst;
        const NodeReference child = BuildNode(state, childFirst, childCount, low, high, depth - 1);
        state.stack.SetCount(childFirst);
        (side == 0 ? node->lower : node->upper) = child;
    }
    return NodeReference{node, 0};
}

uint32_t EdgeTree::VisitNode(const NodeReference& node, const float point[3], float& limit2, ElementVisitor visitor,
                             void* context)
{
    if (node.IsLeaf()) {
        const UIntArray* list = static_cast<const UIntArray*>(node.pointer);
        uint32_t counted = 0;
        if (list != nullptr) {
            for (uint32_t element : *list) counted += visitor(element, limit2, context) ? 1 : 0;
        }
        return counted;
    }
    const InnerNode& inner = *static_cast<const InnerNode*>(node.pointer);
    const float offset = point[inner.axis] - inner.split;
    const bool below = inner.split > point[inner.axis];
    uint32_t counted = VisitNode(below ? inner.lower : inner.upper, point, limit2, visitor, context);
    if (limit2 > offset * offset) {
        counted += VisitNode(below ? inner.upper : inner.lower, point, limit2, visitor, context);
    }
    return counted;
}

uint32_t EdgeTree::Visit(const float point[3], float& limit2, ElementVisitor visitor, void* context) const
{
    return VisitNode(root, point, limit2, visitor, context);
}

}  // namespace mireo
