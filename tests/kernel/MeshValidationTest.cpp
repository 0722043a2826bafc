#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "scene/TriangularMesh.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    LogStream& WriteUnsigned(uint32_t value) override
    {
        lines += std::to_string(value);
        return *this;
    }
    std::string lines;
};

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A mesh whose warnings land in a recording log.
class MeshValidationTest : public testing::Test {
protected:
    MeshValidationTest() : log(MakeRef<RecordingLog>()), kernel(Ref<ModuleRegistry>(), log)
    {
        TriangularMesh::SetKernel(&kernel);
    }
    ~MeshValidationTest() override { TriangularMesh::SetKernel(nullptr); }

    // Every shape query that reads the lists, so ASan sees a bad read.
    void Exercise()
    {
        float box[2][3];
        mesh.GetBounds(box[0], box[1]);
        for (uint32_t f = 0; f < mesh.FaceCount(); ++f) {
            const SurfaceParameters at{0.25f, 0.25f, f, 1};
            float out[3], uv[2];
            mesh.Position(out, at);
            mesh.Normal(out, at);
            for (uint32_t c = 0; c < mesh.mapChannels.Count(); ++c) mesh.GetUV(uv, at, c, nullptr);
        }
        Frame hit;
        mesh.Intersect(MakeRay({0.2f, 0.2f, 5}, {0.2f, 0.2f, -5}), hit);
    }

    Ref<RecordingLog> log;
    Kernel kernel;
    TriangularMesh mesh;
};

TEST_F(MeshValidationTest, GoodMeshPassesSilently)
{
    MakeCube(mesh);
    Fill(mesh.normalList, {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    EXPECT_TRUE(mesh.Validate());
    EXPECT_EQ(log->lines, "");
    ExpectVector(mesh.normalList[0], {0, 0, 1});
}

TEST_F(MeshValidationTest, IllDefinedVerticesBecomeZero)
{
    SetMesh(mesh, {{1, kNan, 2}, {kInf, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    EXPECT_FALSE(mesh.Validate());
    EXPECT_EQ(mesh.vertexList[0], (Point3D{1, 0, 2}));
    EXPECT_EQ(mesh.vertexList[1], (Point3D{0, 0, 0}));
    EXPECT_EQ(log->lines, "Warning: Ill defined vertices have been detected.\n");
}

TEST_F(MeshValidationTest, ZeroAndIllDefinedNormals)
{
    MakeQuad(mesh);
    Fill(mesh.normalList, {{0, 0, 0}, {3, 0, 4}, {kNan, 0, 0}, {0, 2, 0}});
    EXPECT_FALSE(mesh.Validate());
    EXPECT_EQ(mesh.normalList[0], (Point3D{0, 0, 1}));
    ExpectVector(mesh.normalList[1], {0.6f, 0, 0.8f});
    EXPECT_EQ(mesh.normalList[2], (Point3D{0, 0, 1}));
    EXPECT_EQ(mesh.normalList[3], (Point3D{0, 1, 0}));
    EXPECT_EQ(log->lines, "Warning: zero or ill defined normal vectors have been detected.\n");
}

TEST_F(MeshValidationTest, ShortNormalListIsDropped)
{
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0u, 1u, 2u, 0u, 2u, 3u});
    Fill(mesh.normalList, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    mesh.UpdateNormalLayout();
    EXPECT_FALSE(mesh.Validate());
    EXPECT_EQ(mesh.normalList.Count(), 0u);
    EXPECT_EQ(log->lines, "Warning: normal list size is truncated (normals: 5, vertices: 4, indices: 6).\n");
    Exercise();
}

TEST_F(MeshValidationTest, IndexPastTheVerticesEmptiesIndicesAndSelections)
{
    MakeQuad(mesh);
    Fill(mesh.indexList, {0u, 1u, 2u, 0u, 2u, 4u});
    mesh.selectionLists.SetCount(0);
    mesh.selectionLists.Append(IndexList());
    Fill(mesh.selectionLists[0], {0u, 1u});
    EXPECT_FALSE(mesh.Validate());
    EXPECT_EQ(mesh.indexList.Count(), 0u);
    EXPECT_EQ(mesh.selectionLists[0].Count(), 0u);
    EXPECT_EQ(log->lines,
              "Warning: index list is corrupted (some triangles point to out-of-range vertices).\n"
              "Warning: ill defined selection faces have been detected - truncating list.\n");
    Exercise();
}

TEST_F(MeshValidationTest, IndexCountNotAMultipleOfThree)
{
    MakeQuad(mesh);
    Fill(mesh.indexList, {0u, 1u, 2u, 0u, 2u});
    EXPECT_TRUE(mesh.Validate());
    EXPECT_EQ(mesh.FaceCount(), 1u);
    Exercise();
}

TEST_F(MeshValidationTest, MapChannelsByCount)
{
    MakeQuad(mesh);  // V = 4, I = 6
    mesh.mapChannels.SetCount(0);
    for (int k = 0; k < 4; ++k) mesh.mapChannels.Append(Point2DList());
    Fill(mesh.mapChannels[1], {{0, 0}, {1, 0}, {1, kNan}, {0, 1}});
    Fill(mesh.mapChannels[2], {{0, 0}, {1, 0}, {1, 1}});
    Fill(mesh.mapChannels[3], {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}});
    EXPECT_FALSE(mesh.Validate());
    EXPECT_EQ(mesh.mapChannels[0].Count(), 0u);
    EXPECT_EQ(mesh.mapChannels[1][2], (Point2D{1, 0}));
    EXPECT_EQ(mesh.mapChannels[2].Count(), 0u);
    EXPECT_EQ(mesh.mapChannels[3].Count(), 6u);
    EXPECT_EQ(log->lines,
              "Warning: ill defined uv map coordinates have been detected.\n"
              "Warning: uv list size is truncated (uvs: 3, vertices: 4, indices: 6).\n");
    Exercise();
}

TEST_F(MeshValidationTest, SelectionEntriesPastTheFacesAreRemoved)
{
    MakeCube(mesh);
    Fill(mesh.indexList, {0u, 2u, 3u, 0u, 3u, 1u, 4u, 5u, 7u, 4u, 7u, 6u, 0u, 1u, 5u, 0u, 5u, 4u,
                          2u, 6u, 7u, 2u, 7u, 3u});  // F = 8
    mesh.selectionLists.SetCount(0);
    mesh.selectionLists.Append(IndexList());
    Fill(mesh.selectionLists[0], {0u, 9u, 1u, 7u});
    EXPECT_FALSE(mesh.CheckSelectionLists(TriangularMesh::kAllLists));
    ASSERT_EQ(mesh.selectionLists[0].Count(), 3u);
    EXPECT_EQ(mesh.selectionLists[0][0], 0u);
    EXPECT_EQ(mesh.selectionLists[0][1], 7u);
    EXPECT_EQ(mesh.selectionLists[0][2], 1u);
    EXPECT_TRUE(mesh.CheckSelectionLists(5));
}

TEST_F(MeshValidationTest, EmptyMeshPasses)
{
    EXPECT_TRUE(mesh.Validate());
    Exercise();
    Fill(mesh.normalList, {{0, 0, 1}});
    EXPECT_FALSE(mesh.Validate());  // normals without vertices or indices
    EXPECT_EQ(mesh.normalList.Count(), 0u);
}

// Every message and every query of the mesh, so that ASan sees any read or
// write past a list after the sets of a case.
void RunEveryOperation(TriangularMesh& mesh)
{
    const auto queries = [&mesh] {
        float box[2][3];
        mesh.GetBoundingBox(box[0], box[1]);
        mesh.GetSelectionBoundingBox(box[0], box[1], 0);
        RaySegment ray;
        ray.origin[0] = ray.end[0] = 0.2, ray.origin[1] = ray.end[1] = 0.2, ray.origin[2] = 5, ray.end[2] = -5;
        Frame hit;
        SurfaceParameters at{};
        Array<Frame> hits;
        Array<SurfaceParameters> all;
        if (mesh.IntersectUV(ray, hit, at)) mesh.GetFrame(hit, at);
        mesh.IntersectAllUV(ray, hits, all);
        mesh.Occluded(ray);
        for (uint32_t f = 0; f < mesh.FaceCount(); ++f) {
            const SurfaceParameters inside{0.25f, 0.25f, f, 1};
            float out[3], uv[2], corners[3][3];
            mesh.Position(out, inside);
            mesh.Normal(out, inside);
            mesh.GetFrame(hit, inside);
            mesh.GetFaceNormals(f, corners);
            mesh.GetFaceTangents(f, corners);
            mesh.IsConvexFace(f, true);
            mesh.AcceptsShadingDirection(f, out, false);
            for (uint32_t c = 0; c < mesh.mapChannels.Count(); ++c) mesh.GetUV(uv, inside, c, nullptr);
        }
        Variant value;
        for (const String& name : mesh.GetParameterNames(nullptr)) mesh.GetParameter(name, value, nullptr);
    };
    queries();
    for (const String& name : mesh.GetMessageNames(nullptr)) mesh.Message(name, nullptr);
    for (const char* text : {"./Smoothing/Smooth", "./Smoothing/Smooth 30", "Weld Vertices 0.5", "Correct Normals",
                             "Subdivide Charles-Loop", "./Smoothing/Flat"}) {
        mesh.Message(String(text), nullptr);
    }
    queries();
}

Variant ListValue(TriangularMesh& mesh, const char* name)
{
    Variant value;
    EXPECT_TRUE(mesh.GetParameter(String(name), value, nullptr));
    return value;
}

// Lists set in any order never leave one pointing past another: what no
// longer fits is dropped with its warning, a list of another type is
// refused, and every operation afterwards stays inside the lists.
TEST_F(MeshValidationTest, ListsStayInRangeWhateverTheOrderOfSets)
{
    struct Step {
        const char* name;
        std::vector<float> items;  // three per point, two per uv, one per index
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        bool lastResult;
        const char* warning;
    };
    const Case cases[] = {
        {"vertices shrink under the indices",
         {{"Vertex List", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"Index List", {0, 1, 2}}, {"Vertex List", {0, 0, 0, 1, 0, 0}}},
         false, "Warning: index list is corrupted (some triangles point to out-of-range vertices).\n"},
        {"normals of the old vertices",
         {{"Vertex List", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
          {"Index List", {0, 1, 2, 0, 2, 3}},
          {"Normal List", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
          {"Vertex List", {0, 0, 0, 1, 0, 0, 1, 1, 0}}},
         false,
         "Warning: normal list size is truncated (normals: 4, vertices: 3, indices: 6).\n"
         "Warning: index list is corrupted (some triangles point to out-of-range vertices).\n"},
        {"per-vertex channel of the old vertices",
         {{"Vertex List", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
          {"Index List", {0, 1, 2, 0, 2, 3}},
          {"Map Channel 0", {0, 0, 1, 0, 1, 1, 0, 1}},
          {"Vertex List", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1}}},
         false, "Warning: uv list size is truncated (uvs: 4, vertices: 5, indices: 6).\n"},
        {"selection of faces the new indices lack",
         {{"Vertex List", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
          {"Index List", {0, 1, 2, 0, 2, 3}},
          {"Selection List 0", {0, 1}},
          {"Index List", {0, 1, 2}}},
         false, "Warning: ill defined selection faces have been detected - truncating list.\n"},
        {"normals that fit neither vertices nor corners",
         {{"Vertex List", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"Index List", {0, 1, 2}}, {"Normal List", {0, 0, 1, 0, 0, 1}}},
         false, "Warning: normal list size is truncated (normals: 2, vertices: 3, indices: 3).\n"},
        {"normals before their per-corner indices",
         {{"Vertex List", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
          {"Normal List", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
          {"Index List", {0, 1, 2, 0, 2, 3}}},
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TriangularMesh fresh;
        log->lines.clear();
        bool result = true;
        for (const Step& step : c.steps) {
            const String name(step.name);
            const int32_t type = fresh.GetParameterType(name, nullptr);
            Point3DList points;
            Point2DList uvs;
            IndexList indices;
            const std::vector<float>& items = step.items;
            if (type == 2001) {
                for (size_t k = 0; k + 2 < items.size(); k += 3) points.Append(Point3D{items[k], items[k + 1], items[k + 2]});
                result = fresh.SetParameter(name, Variant::FromList(&points, 2001, true), nullptr);
            } else if (type == 2000) {
                for (size_t k = 0; k + 1 < items.size(); k += 2) uvs.Append(Point2D{items[k], items[k + 1]});
                result = fresh.SetParameter(name, Variant::FromList(&uvs, 2000, true), nullptr);
            } else {
                for (float item : items) indices.Append(static_cast<uint32_t>(item));
                result = fresh.SetParameter(name, Variant::FromList(&indices, uint32_t(type), true), nullptr);
            }
        }
        EXPECT_EQ(result, c.lastResult);
        EXPECT_EQ(log->lines, c.warning);
        EXPECT_TRUE(fresh.ListsConsistent());
        RunEveryOperation(fresh);
    }
}

TEST_F(MeshValidationTest, ListOfAnotherTypeIsRefused)
{
    MakeQuad(mesh);
    const Variant cases[] = {ListValue(mesh, "Index List"), Variant::FromDataPointer(&mesh.indexList, true),
                             Variant::FromList(&mesh.indexList, 2003, false)};
    for (const char* name : {"Vertex List", "Normal List", "Map Channel", "Map Channel 2", "Selection List 1"}) {
        for (const Variant& value : cases) {
            SCOPED_TRACE(name);
            log->lines.clear();
            EXPECT_FALSE(mesh.SetParameter(String(name), value, nullptr));
            EXPECT_EQ(log->lines, "Warning: a list of another type has been refused.\n");
        }
    }
    EXPECT_FALSE(mesh.SetParameter(String("Index List"), ListValue(mesh, "Vertex List"), nullptr));
    EXPECT_EQ(mesh.vertexList.Count(), 4u);
    EXPECT_EQ(mesh.indexList.Count(), 6u);
    EXPECT_EQ(mesh.mapChannels.Count(), 0u);
    EXPECT_EQ(mesh.selectionLists.Count(), 0u);
    // A list read from another mesh is of the right type and is copied.
    TriangularMesh other;
    EXPECT_TRUE(other.SetParameter(String("Vertex List"), ListValue(mesh, "Vertex List"), nullptr));
    EXPECT_TRUE(other.SetParameter(String("Index List"), ListValue(mesh, "Index List"), nullptr));
    EXPECT_EQ(other.FaceCount(), 2u);
}

// Lists edited behind the parameters' back: every editing message refuses
// the mesh with a warning instead of reading past a list.
TEST_F(MeshValidationTest, OperationsRefuseListsThatDoNotFit)
{
    MakeQuad(mesh);
    mesh.vertexList.SetCount(2);
    for (const char* text : {"./Smoothing/Smooth", "./Smoothing/Smooth 30", "Correct Normals", "Flip Normals",
                             "Correct Normal Mismatch", "Weld Vertices", "Subdivide"}) {
        SCOPED_TRACE(text);
        log->lines.clear();
        EXPECT_FALSE(mesh.Message(String(text), nullptr));
        EXPECT_EQ(log->lines, "Warning: the mesh lists do not fit each other - operation skipped.\n");
    }
    EXPECT_EQ(mesh.indexList.Count(), 6u);
}

TEST(MeshValidationNoKernelTest, RepairsWithoutALog)
{
    TriangularMesh::SetKernel(nullptr);
    TriangularMesh mesh;
    SetMesh(mesh, {{kNan, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 3u});
    EXPECT_FALSE(mesh.Validate());
    EXPECT_EQ(mesh.vertexList[0].x, 0.0f);
    EXPECT_EQ(mesh.indexList.Count(), 0u);
}

}  // namespace
}  // namespace mireo
