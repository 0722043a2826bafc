#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kernel/Kernel.h"
#include "kernel/LogStream.h"
#include "kernel/ModuleRegistry.h"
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
            for (uint32_t c = 0; c < mesh.mapChannels.Count(); ++c) mesh.TextureCoordinates(uv, at, c, nullptr);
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
