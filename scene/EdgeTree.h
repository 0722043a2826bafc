#pragma once
// Kd-tree over the elements of a shape (the edges of a mesh) for nearest
// searches. Inner nodes split their box at the midpoint of its longest
// axis; an element that overlaps both halves goes to both. Nodes and leaf
// lists come from block pools freed as a whole.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/BlockPool.h"
#include "core/object/Shape.h"

namespace mireo {

class EdgeTree {
public:
    static constexpr uint32_t kLeafSize = 20;
    static constexpr uint32_t kMaximumDepth = 16;

    // Tag bit 0 marks a leaf, whose pointer is its element list (null for
    // the empty leaf); an inner reference points to an InnerNode.
    struct NodeReference {
        void* pointer = nullptr;
        uint32_t tag = 0xFFFFFFFFu;
        bool IsLeaf() const { return (tag & 1u) != 0; }
    };
    struct InnerNode {
        NodeReference lower;  // coordinates below the split
        NodeReference upper;
        uint16_t axis = 0;
        float split = 0.0f;
    };

    EdgeTree() = default;
    EdgeTree(const EdgeTree&) = delete;
    EdgeTree& operator=(const EdgeTree&) = delete;

    // Frees the pools; the root goes back to the empty leaf.
    void Clear();
    bool IsEmpty() const { return root.pointer == nullptr; }
    const NodeReference& Root() const { return root; }

    // Builds over the elements 0 .. count - 1 of the given kind of the
    // shape, inside the box, with at most leafSize elements per leaf unless
    // the depth runs out.
    void Build(const Shape& shape, uint32_t kind, uint32_t count, const float minimum[3], const float maximum[3],
               uint32_t leafSize = kLeafSize, uint32_t depth = kMaximumDepth);
    // Calls the visitor for the elements of the leaves near point, the near
    // side first, the far side while limit2 > (point - split)^2. Answers how
    // many visits returned true; an element may be visited more than once.
    uint32_t Visit(const float point[3], float& limit2, ElementVisitor visitor, void* context) const;

    // Whether an element with these points overlaps the box: one point
    // inside, a segment, or a polygon (more than 100 points always do).
    static bool ElementOverlapsBox(uint32_t count, const float points[][3], const float minimum[3],
                                   const float maximum[3]);

private:
    struct BuildState;
    NodeReference BuildNode(BuildState& state, uint32_t first, uint32_t count, float minimum[3], float maximum[3],
                            uint32_t depth);
    static uint32_t VisitNode(const NodeReference& node, const float point[3], float& limit2, ElementVisitor visitor,
                              void* context);

    NodeReference root;
    BlockPool<InnerNode, 64> innerNodes;
    BlockPool<UIntArray, 64> leafLists;
};

}  // namespace mireo
