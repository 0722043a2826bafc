#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "core/object/Variant.h"
#include "scene/TriangularMesh.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

std::string Names(const StringArray& names)
{
    std::string text;
    for (const String& name : names) text += std::string(name.Data()) + ";";
    return text;
}

// The address value of a list, of the list type its parameter takes.
template <typename T>
Variant Address(Array<T>& list, bool copy, uint32_t listType = 0)
{
    if (listType == 0) listType = std::is_same_v<T, Point3D> ? 2001 : std::is_same_v<T, Point2D> ? 2000 : 2002;
    return Variant::FromList(&list, listType, copy);
}

TEST(MeshParametersTest, ListedNamesFollowTheChannels)
{
    TriangularMesh mesh;
    EXPECT_EQ(Names(mesh.GetParameterNames(nullptr)), "Vertex List;Normal List;Index List;Smoothing Angle;Pivot;");
    mesh.mapChannels.Append(Point2DList());
    EXPECT_EQ(Names(mesh.GetParameterNames(nullptr)),
              "Vertex List;Normal List;Index List;Map Channel;Smoothing Angle;Pivot;");
    mesh.mapChannels.Append(Point2DList());
    mesh.selectionLists.Append(IndexList());
    EXPECT_EQ(Names(mesh.GetParameterNames(nullptr)),
              "Vertex List;Normal List;Index List;Map Channel 0;Map Channel 1;Selection List 0;Smoothing Angle;"
              "Pivot;");
    EXPECT_EQ(mesh.GetParameterType("Map Channels", nullptr), 2);
    EXPECT_EQ(mesh.GetParameterType("Selection Lists", nullptr), 2);
    EXPECT_EQ(mesh.GetParameterType("Map Channel 7", nullptr), 2000);
    EXPECT_EQ(mesh.GetParameterType("Selection List 3", nullptr), 2011);
    EXPECT_EQ(mesh.GetParameterType("Pivot", nullptr), 1001);
    EXPECT_EQ(mesh.GetParameterType("Nothing", nullptr), 0);
}

TEST(MeshParametersTest, ListsByCopyAndByExchange)
{
    TriangularMesh mesh;
    Point3DList vertices;
    Fill(vertices, {{0, 0, 0}, {2, 0, 0}, {2, 4, std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_FALSE(mesh.SetParameter("Vertex List", Address(vertices, true), nullptr));  // repaired NaN
    EXPECT_EQ(vertices.Count(), 3u);
    EXPECT_EQ(mesh.vertexList[2], (Point3D{2, 4, 0}));
    ExpectVector(ToPoint3D(mesh.frame.origin), {1, 2, 0});
    TriangleIndexList indices;
    Fill(indices, {0u, 1u, 2u});
    EXPECT_TRUE(mesh.SetParameter("Index List", Address(indices, false), nullptr));
    EXPECT_EQ(indices.Count(), 0u);  // exchanged with the empty list
    EXPECT_EQ(mesh.FaceCount(), 1u);
    Variant value;
    ASSERT_TRUE(mesh.GetParameter("Vertex List", value, nullptr));
    EXPECT_EQ(value.GetDataPointer(), &mesh.vertexList);
    ASSERT_TRUE(mesh.GetParameter("Faces", value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 1);
    EXPECT_FALSE(mesh.SetParameter("Vertex List", Variant::FromReal(1), nullptr));
    EXPECT_EQ(mesh.vertexList.Count(), 3u);
    // No vertices: the indices that pointed at them go as well.
    EXPECT_FALSE(mesh.SetParameter("Vertex List", Variant::FromDataPointer(nullptr, true), nullptr));
    EXPECT_EQ(mesh.vertexList.Count(), 0u);
    EXPECT_EQ(mesh.indexList.Count(), 0u);
    EXPECT_FALSE(mesh.SetParameter("Faces", Variant::FromInteger(3), nullptr));
}

TEST(MeshParametersTest, NormalsChannelsAndSelections)
{
    TriangularMesh mesh;
    MakeQuad(mesh);
    Point3DList normals;
    Fill(normals, {{0, 0, 0}, {3, 0, 4}, {0, 0, 1}, {0, 0, 1}});
    EXPECT_FALSE(mesh.SetParameter("Normal List", Address(normals, true), nullptr));
    EXPECT_EQ(mesh.normalList[0], (Point3D{0, 0, 1}));
    EXPECT_EQ(mesh.smoothingAngle, -1.0f);
    Point2DList uv;
    Fill(uv, {{0, 0}, {1, 0}, {1, 1}});
    mesh.mapChannels.Append(Point2DList());
    mesh.mapChannels.Append(Point2DList());
    EXPECT_FALSE(mesh.SetParameter("Map Channel 5", Address(uv, true), nullptr));  // 3 entries: emptied
    EXPECT_EQ(mesh.mapChannels.Count(), 6u);
    EXPECT_EQ(mesh.mapChannels[5].Count(), 0u);
    Fill(mesh.mapChannels[1], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The mesh's own channel handed back survives the release of the others.
    EXPECT_TRUE(mesh.SetParameter("Map Channel", Address(mesh.mapChannels[1], false), nullptr));
    ASSERT_EQ(mesh.mapChannels.Count(), 1u);
    EXPECT_EQ(mesh.mapChannels[0].Count(), 4u);
    EXPECT_TRUE(mesh.SetParameter("Map Channel 3", Address(mesh.mapChannels[0], true), nullptr));
    EXPECT_EQ(mesh.mapChannels[3].Count(), 4u);
    mesh.SetParameter("Map Channels", Variant::FromInteger(1), nullptr);
    Variant value;
    EXPECT_TRUE(mesh.GetParameter("Map Channel 0", value, nullptr));
    EXPECT_FALSE(mesh.GetParameter("Map Channel 1", value, nullptr));
    IndexList selection;
    Fill(selection, {0u, 9u, 1u});
    EXPECT_FALSE(mesh.SetParameter("Selection List 1", Address(selection, true, 2011), nullptr));
    ASSERT_EQ(mesh.selectionLists.Count(), 2u);
    EXPECT_EQ(mesh.selectionLists[1].Count(), 2u);
    ASSERT_TRUE(mesh.GetParameter("Faces 9", value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 0);
    EXPECT_FALSE(mesh.SetParameter("Map Channel 4294967295", Address(uv, true), nullptr));
    EXPECT_TRUE(mesh.SetParameter("Smoothing Angle", Variant::FromString(String("abc")), nullptr));
    EXPECT_EQ(mesh.smoothingAngle, 0.0f);
}

TEST(MeshParametersTest, Messages)
{
    TriangularMesh mesh;
    MakeCube(mesh);
    EXPECT_FALSE(mesh.Message(String("Subdivide Loop"), nullptr));
    EXPECT_FALSE(mesh.Message(String("Subdivide 2"), nullptr));
    EXPECT_EQ(mesh.FaceCount(), 12u);
    EXPECT_TRUE(mesh.Message(String("Subdivide"), nullptr));
    EXPECT_EQ(mesh.FaceCount(), 48u);
    EXPECT_TRUE(mesh.Message(String("Subdivide CharlesLoop 2"), nullptr));
    EXPECT_EQ(mesh.FaceCount(), 48u * 16u);
    EXPECT_FALSE(mesh.Message(String("flip normals"), nullptr));
    EXPECT_FALSE(mesh.Message(String("Flip Normals "), nullptr));
    EXPECT_TRUE(mesh.Message(String("./Smoothing/Smooth 45"), nullptr));
    EXPECT_FALSE(mesh.Message(String("./Smoothing/Smooth abc"), nullptr));
    EXPECT_FALSE(mesh.Message(String("./Smoothing/flat"), nullptr));
    EXPECT_TRUE(mesh.Message(String("./Smoothing/Flat"), nullptr));
    EXPECT_EQ(mesh.normalList.Count(), 0u);
    EXPECT_TRUE(mesh.Message(String("Invalidate Bounding Box"), nullptr));
    EXPECT_FALSE(mesh.bounds.IsValid());
    EXPECT_EQ(Names(mesh.GetMessageNames(nullptr)),
              "Subdivide;Flip Normals;Correct Normals;Correct Normal Mismatch;Weld Vertices;Invalidate Bounding Box;");
}

}  // namespace
}  // namespace mireo
