#pragma once
// "Triangular Mesh": the surface that holds an indexed triangle mesh. It is
// its own render-time shape: the lists live in the TriangleMeshShape part,
// so the shape queries work on the mesh data directly,
// and GetShape hands out that part. References count on the Surface part;
// the shape part's count word stays 0. The mesh adds the face subsets
// ("Selection List %u") and bounding-box caches for the whole mesh and for
// each selection list.

#include <cstdint>

#include "core/foundation/Mutex.h"
#include "core/object/Surface.h"
#include "core/object/MeshLists.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {

class TriangularMesh : public Surface, public TriangleMeshShape {
public:
    static constexpr const char* kClassName = "Triangular Mesh";
    static constexpr const char* kRevision = "$Revision: 1662 $";

    // Module functions: factory (count word 0; the keeper takes the first
    // reference), name and revision texts, and the kernel setter that keeps
    // the kernel for warnings and installs the mesh build lock hook.
    static Object* Create();
    static const char* NameText() { return kClassName; }
    static const char* RevisionText() { return kRevision; }
    static bool SetKernel(Object* kernel);
    // The kernel given to SetKernel, or null.
    static Object* GetKernel();
    // The process-wide recursive lock around the lazy edge builds, and the
    // function SetKernel installs into MeshLockHook: locks on true.
    static Mutex& MeshBuildLock();
    static void LockMeshBuild(int enter);

    TriangularMesh() = default;
    // Deep copy by the Clone rule: lists at exactly their counts (borrowed
    // ones stay borrowed), no edge tree, a new base attachment when the
    // source has one; the revision counter starts at 0.
    TriangularMesh(const TriangularMesh& other);
    TriangularMesh& operator=(const TriangularMesh&) = delete;
    ~TriangularMesh() override;

    // Makes this mesh a copy of the source by the list assignment rule; the
    // revision rises by one, the edge tree is dropped.
    void Assign(const TriangularMesh& source);
    // Makes this mesh equal to a new empty one (no lists, no label, the
    // identity pivot) while it keeps its identity and references.
    void ResetFromEmpty();

    String GetClassName() const override;
    String GetRevision() const override;
    // No vertices or no indices (overrides both bases).
    bool IsEmpty() const override;
    void Clone(ObjectRef& out) const override;

    // Surface operations.
    const Shape& GetShape() const override;
    Shape& GetShape() override;
    // F = index count / 3 (overrides both bases).
    uint32_t FaceCount() const override;
    // Bounds of selection list `selection`; an index at or above the number
    // of lists gives the whole mesh. Cached per list.
    bool GetSelectionBoundingBox(float minimum[3], float maximum[3], uint32_t selection) const override;
    // Bounds of the whole mesh, cached; false (and the empty box written)
    // when there are no vertices. The shape part's GetBounds computes anew.
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override;
    // Nearest triangle hit by testing every face: (u, v, face, mode 1).
    bool IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const override;
    uint32_t IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const override;
    bool Occluded(const RaySegment& ray) const override;
    using TriangleMeshShape::Occluded;
    // F as a real.
    float PrimitiveCountEstimate() const override;
    // Bakes the frame into vertices, normals and tangents; rebuilds a built
    // edge table; empties the bounding-box caches. Always true.
    bool ApplyTransform(const Frame& transform) override;
    // Refines `levels` times (scheme 0 planar, 1 Charles-Loop), carrying
    // normals, map channels and selection lists; false for another scheme,
    // for indices past the vertex list and for a level whose lists would
    // not fit in 32-bit counts.
    bool Subdivide(uint32_t scheme, uint32_t levels) override;
    // The mesh operations of the shape part.
    bool FlipNormals() override;
    bool CorrectNormals() override;
    bool WeldVertices(float tolerance, float mergeAngle, float blendAngle) override;
    // IsSameSurfacePatch of the shape part.
    bool IsSameFace(uint32_t a, uint32_t b) const override;
    bool AcceptsShadingDirection(uint32_t face, const float direction[3], bool belowGeometric) const override;
    bool IsConvexFace(uint32_t face, bool outward) const override;
    float GetSafeOffset(uint32_t face, const float point[3], const float normal[3]) const override;
    const Array<Point2DList>& GetMapChannelsConst() const override { return mapChannels; }
    Array<Point2DList>& GetMapChannels() override { return mapChannels; }
    const Array<IndexList>& GetSelectionListsConst() const override { return selectionLists; }
    Array<IndexList>& GetSelectionLists() override { return selectionLists; }

    // cornerNormals := normals present, their count differs from the vertex
    // count and equals the index count. Writers that replace the vertex,
    // normal or index list call it afterwards.
    void UpdateNormalLayout();
    // Empties the whole-mesh box and releases the per-list boxes.
    void InvalidateBounds();
    // Empties entry `index` of the per-list boxes when it exists.
    void InvalidateSelectionBounds(uint32_t index);

    // Parameters: the lists travel as address values (DataPointer; its
    // const flag asks for a copy, a clear flag for an exchange of contents),
    // then the checks of that list run. Messages: "Subdivide [scheme
    // [levels]]", "Flip Normals", "Correct Normals", "Correct Normal
    // Mismatch", "Weld Vertices [tolerance [merge [blend]]]", "Invalidate
    // Bounding Box" and "./Smoothing/Flat|Smooth|Smooth <angle>".
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    int32_t GetParameterType(const String& name, ObjectStack* stack) override;
    // "./Channel/...": the channel numbers "0" up to the count - 1.
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    // Checks every list and repairs what it finds, one warning line per kind
    // of problem in the kernel's log; true when everything passed.
    bool Validate();
    // The single checks: ill-defined vertices; zero or ill-defined normals
    // (the others are normalised); a normal count that fits no layout;
    // indices past the vertex list;
    // map channel `channel` (all when kAllLists); selection list `list`.
    bool CheckVertices();
    bool CheckNormals();
    bool CheckNormalCount();
    bool CheckIndices();
    bool CheckMapChannels(uint32_t channel);
    bool CheckSelectionLists(uint32_t list);
    static constexpr uint32_t kAllLists = 0xFFFFFFFFu;
    // Checks 3 (when there are faces), 4, 5 and 6 on all lists: run after a
    // vertex or index list is replaced, so that no list is left pointing
    // past another whatever the order of the sets.
    bool CheckDependentLists();
    // Empties the tangents and mirror bits and clears the default mirror.
    void DropTangentData();
    // One line in the kernel's log (nowhere without a kernel).
    static void WriteWarning(const char* text);
    // Whether every list fits the others (indices below V, normals,
    // tangents and channels of count 0, V or I, selections below F); the
    // editing operations refuse a mesh that fails, with a warning.
    bool ListsConsistent() const;
    bool GuardOperation() const;

    // "Selection List %u": face numbers of each subset.
    Array<IndexList> selectionLists;
    // Caches: empty (invalid) until computed.
    mutable MeshBox bounds = MeshBox::Empty();
    mutable Array<MeshBox> selectionBounds;

private:
    const Point3D& Corner(uint32_t face, uint32_t k) const { return vertexList[indexList[3 * face + k]]; }
    // Per corner when so laid out or when the normal count is not the
    // vertex count; per vertex otherwise.
    const Point3D& CornerNormal(uint32_t face, uint32_t k) const
    {
        const uint32_t position = 3 * face + k;
        const bool perCorner = cornerNormals != 0 || normalList.Count() != vertexList.Count();
        return normalList[perCorner ? position : indexList[position]];
    }
    // Whether CornerNormal has a normal for every corner: one per index
    // entry when it reads per corner.
    bool CornerNormalsReadable() const
    {
        const uint32_t n = normalList.Count();
        const bool perCorner = cornerNormals != 0 || n != vertexList.Count();
        return n != 0 && (!perCorner || n == indexList.Count());
    }
    // The nearest face the line meets within its limits, as (u, v, face,
    // mode 1); a later face at the same distance replaces an earlier one.
    bool NearestFace(const ShapeRay& line, SurfaceParameters& at) const;
};

}  // namespace mireo
