#include "scene/RawModeller.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/Camera.h"
#include "core/object/ObjectStack.h"
#include "core/object/Plane.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "scene/TriangularMesh.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    std::string lines;
};

// Little-endian file bytes.
struct Bytes {
    std::string data;
    Bytes& Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) data.push_back(char(value >> (8 * i)));
        return *this;
    }
    Bytes& Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return Word(bits);
    }
    Bytes& Double(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return Word(uint32_t(bits)).Word(uint32_t(bits >> 32));
    }
    Bytes& Floats(std::initializer_list<float> values)
    {
        for (float v : values) Float(v);
        return *this;
    }
};

TriangularMesh& AsMesh(const ObjectRef& reference) { return static_cast<TriangularMesh&>(*reference); }

class RawModellerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        previousLog = GlobalLogStream;
        GlobalLogStream = log;
        RawModeller::SetKernel(nullptr);
    }
    void TearDown() override
    {
        GlobalLogStream = previousLog;
        TempFolderTest::TearDown();
    }

    bool LoadInto(const std::string& name, ObjectRef& target)
    {
        ObjectStack stack;
        return modeller.Load(String(At(name).c_str()), target, nullptr, stack);
    }
    bool SaveFrom(const std::string& name, ObjectRef& object)
    {
        ObjectStack stack;
        return modeller.Save(String(At(name).c_str()), object, nullptr, stack);
    }

    Ref<RecordingLog> log = MakeRef<RecordingLog>();
    Ref<LogStream> previousLog;
    RawModeller modeller;
};

// Two triangles over four vertices with per-corner normals, a per-vertex
// and a per-corner map channel and two selection lists.
ObjectRef TwoTriangles()
{
    ObjectRef reference;
    reference.InitNew(TriangularMesh::Create());
    TriangularMesh& mesh = AsMesh(reference);
    for (Point3D p : {Point3D{0, 0, 0}, Point3D{1, 0, 0}, Point3D{1, 1, 0}, Point3D{0, 1, 0.5f}}) {
        mesh.vertexList.Append(p);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indexList.Append(i);
    for (int i = 0; i < 6; ++i) mesh.normalList.Append({0, 0.6f, 0.8f});
    mesh.mapChannels.Grow(2);
    for (uint32_t i = 0; i < 4; ++i) mesh.mapChannels[0].Append({float(i), 0.5f});
    for (uint32_t i = 0; i < 6; ++i) mesh.mapChannels[1].Append({0.25f, float(i)});
    mesh.selectionLists.Grow(2);
    mesh.selectionLists[0].Append(1);
    mesh.selectionLists[1].Append(0);
    mesh.selectionLists[1].Append(1);
    mesh.SetName(String("Body"));
    mesh.UpdateNormalLayout();
    return reference;
}

TEST_F(RawModellerTest, MeshRoundTripsThroughTheFile)
{
    ObjectRef source = TwoTriangles();
    ASSERT_TRUE(SaveFrom("a.mesh.mireo", source));
    ObjectRef loaded;
    ASSERT_TRUE(LoadInto("a.mesh.mireo", loaded));
    const TriangularMesh& a = AsMesh(source);
    const TriangularMesh& b = AsMesh(loaded);
    EXPECT_TRUE(b.GetClassName() == "Triangular Mesh");
    ASSERT_EQ(b.vertexList.Count(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(b.vertexList[i], a.vertexList[i]);
    ASSERT_EQ(b.indexList.Count(), 6u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(b.indexList[i], a.indexList[i]);
    ASSERT_EQ(b.normalList.Count(), 6u);
    EXPECT_NEAR(b.normalList[5].y, 0.6f, 1e-6f);
    EXPECT_EQ(b.cornerNormals, 1);
    EXPECT_EQ(b.smoothingAngle, -1.0f);
    ASSERT_EQ(b.mapChannels.Count(), 2u);
    for (uint32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(b.mapChannels[c].Count(), a.mapChannels[c].Count());
        for (uint32_t i = 0; i < a.mapChannels[c].Count(); ++i) EXPECT_EQ(b.mapChannels[c][i], a.mapChannels[c][i]);
    }
    ASSERT_EQ(b.selectionLists.Count(), 2u);
    EXPECT_EQ(b.selectionLists[0].Count(), 1u);
    EXPECT_EQ(b.selectionLists[1][1], 1u);
    // Label and pivot are not part of the file.
    EXPECT_TRUE(b.GetLabelConst().IsEmpty());
    EXPECT_TRUE(log->lines.empty()) << log->lines;
}

TEST_F(RawModellerTest, EmptyMeshIsTwentyFourBytes)
{
    ObjectRef empty;
    empty.InitNew(TriangularMesh::Create());
    ASSERT_TRUE(SaveFrom("e.mesh.mireo", empty));
    EXPECT_EQ(Read("e.mesh.mireo"), Bytes().Word(0x4D524D03).Word(0).Word(0).Word(0).Word(0).Word(0).data);
    ObjectRef loaded;
    ASSERT_TRUE(LoadInto("e.mesh.mireo", loaded));
    EXPECT_TRUE(AsMesh(loaded).IsEmpty());
    EXPECT_EQ(AsMesh(loaded).smoothingAngle, 0.0f);
}

TEST_F(RawModellerTest, TrailingIndicesAreNotWritten)
{
    ObjectRef source = TwoTriangles();
    AsMesh(source).indexList.Append(3);
    ASSERT_TRUE(SaveFrom("t.mesh.mireo", source));
    const std::string bytes = Read("t.mesh.mireo");
    // tag, V, 4 vertices, N, 6 normals, then T.
    uint32_t triangles = 0;
    std::memcpy(&triangles, bytes.data() + 4 + 4 + 48 + 4 + 72, 4);
    EXPECT_EQ(triangles, 2u);
}

TEST_F(RawModellerTest, EveryVersionReadsItsSections)
{
    const Bytes triangle = Bytes().Word(3).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const Bytes triangleDoubles = Bytes()
                                      .Word(3)
                                      .Double(0.1)
                                      .Double(-2.5)
                                      .Double(1e300)
                                      .Double(1)
                                      .Double(0)
                                      .Double(0)
                                      .Double(0)
                                      .Double(1)
                                      .Double(0);
    const Bytes faces = Bytes().Word(0).Word(1).Word(0).Word(1).Word(2);  // no normals, one face
    const std::string uv = Bytes().Word(3).Floats({0, 0, 1, 0, 0, 1}).data;
    struct Case {
        const char* name;
        std::string file;
        uint32_t channels;
        uint32_t selections;
    };
    const Case cases[] = {
        {"v1 no uv", Bytes().Word(0x4D524D01).data + triangle.data + faces.data + Bytes().Word(0).data, 0, 0},
        {"v1 uv", Bytes().Word(0x4D524D01).data + triangle.data + faces.data + uv, 1, 0},
        {"v2", Bytes().Word(0x4D524D02).data + triangle.data + faces.data + Bytes().Word(2).data + uv + uv, 2, 0},
        {"v3 no selections",
         Bytes().Word(0x4D524D03).data + triangle.data + faces.data + Bytes().Word(0).Word(0).data, 0, 0},
        {"v3", Bytes().Word(0x4D524D03).data + triangle.data + faces.data + Bytes().Word(1).data + uv +
                   Bytes().Word(2).Word(1).Word(0).Word(1).Word(0).data,
         1, 2},
        {"v20", Bytes().Word(0x4D524D20).data + triangleDoubles.data + faces.data + Bytes().Word(0).data, 0, 0},
        {"v21", Bytes().Word(0x4D524D21).data + triangleDoubles.data + faces.data +
                    Bytes().Word(0).Word(1).Word(1).Word(0).data,
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("v.mesh.mireo", c.file);
        ObjectRef loaded;
        loaded.InitNew(TriangularMesh::Create());
        // Lists a version does not carry are left alone: a stale selection
        // list stays only where the file has none.
        AsMesh(loaded).selectionLists.Grow(3);
        ASSERT_TRUE(LoadInto("v.mesh.mireo", loaded));
        const TriangularMesh& mesh = AsMesh(loaded);
        EXPECT_EQ(mesh.vertexList.Count(), 3u);
        EXPECT_EQ(mesh.indexList.Count(), 3u);
        EXPECT_EQ(mesh.mapChannels.Count(), c.channels);
        const bool hasSelections = c.file[0] == 0x03 || c.file[0] == 0x21;
        EXPECT_EQ(mesh.selectionLists.Count(), hasSelections ? c.selections : 3u);
        EXPECT_EQ(mesh.smoothingAngle, 0.0f);
    }
    // The double vertices: rounded to the nearest f32, the overflow repaired to 0.
    Write("d.mesh.mireo", cases[5].file);
    ObjectRef doubles;
    ASSERT_TRUE(LoadInto("d.mesh.mireo", doubles));
    const TriangularMesh& last = AsMesh(doubles);
    EXPECT_EQ(last.vertexList[0].x, 0.1f);
    EXPECT_EQ(last.vertexList[0].y, -2.5f);
    EXPECT_EQ(last.vertexList[0].z, 0.0f);
}

TEST_F(RawModellerTest, NormalLayoutFollowsTheCounts)
{
    // Three vertices, three indices: equal counts read per vertex.
    const std::string head = Bytes().Word(0x4D524D03).Word(3).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).data;
    const std::string tail = Bytes().Word(1).Word(0).Word(1).Word(2).Word(0).Word(0).data;
    Write("n.mesh.mireo", head + Bytes().Word(3).Floats({0, 0, 2, 0, 0, 1, 0, 0, 1}).data + tail);
    ObjectRef loaded;
    ASSERT_TRUE(LoadInto("n.mesh.mireo", loaded));
    EXPECT_EQ(AsMesh(loaded).cornerNormals, 0);
    EXPECT_EQ(AsMesh(loaded).normalList[0].z, 1.0f);  // renormalised
    EXPECT_EQ(AsMesh(loaded).smoothingAngle, -1.0f);
}

TEST_F(RawModellerTest, DamagedFilesAreReportedWithoutHarm)
{
    const std::string good = [&] {
        ObjectRef source = TwoTriangles();
        SaveFrom("good.mesh.mireo", source);
        return Read("good.mesh.mireo");
    }();
    struct Case {
        const char* name;
        std::string file;
        bool versionError;
    };
    std::vector<Case> cases = {
        {"empty file", "", true},
        {"short tag", good.substr(0, 3), true},
        {"version 4", Bytes().Word(0x4D524D04).data + good.substr(4), true},
        {"version 0x22", Bytes().Word(0x4D524D22).data + good.substr(4), true},
        {"other magic", Bytes().Word(0x4E524D03).data + good.substr(4), true},
        {"huge vertex count", Bytes().Word(0x4D524D03).Word(0xFFFFFFFFu).data, false},
        {"huge triangle count", Bytes().Word(0x4D524D03).Word(0).Word(0).Word(0x60000000u).data, false},
        {"huge channel count", Bytes().Word(0x4D524D03).Word(0).Word(0).Word(0).Word(0xFFFFFFF0u).data, false},
        {"huge selection count",
         Bytes().Word(0x4D524D03).Word(0).Word(0).Word(0).Word(0).Word(0x7FFFFFFFu).data, false},
    };
    // Cut inside every section after the tag.
    for (size_t cut : {size_t(4), size_t(7), size_t(30), size_t(60), size_t(130), size_t(150), size_t(200),
                       good.size() - 1}) {
        cases.push_back({"cut", good.substr(0, cut), false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.file.size()));
        log->lines.clear();
        Write("bad.mesh.mireo", c.file);
        ObjectRef target = TwoTriangles();
        const bool loaded = LoadInto("bad.mesh.mireo", target);
        const std::string path = At("bad.mesh.mireo");
        if (c.versionError) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(log->lines, "Incorrect version while opening " + path + "\n");
            EXPECT_EQ(AsMesh(target).vertexList.Count(), 4u);  // untouched
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(log->lines, "Error reading file " + path + "\n");
            const TriangularMesh& mesh = AsMesh(target);
            EXPECT_EQ(mesh.vertexList.Count() + mesh.indexList.Count() + mesh.normalList.Count(), 0u);
            EXPECT_EQ(mesh.mapChannels.Count() + mesh.selectionLists.Count(), 0u);
            EXPECT_TRUE(mesh.GetLabelConst().IsEmpty());
        }
        String stage("x");
        EXPECT_EQ(modeller.GetProgress(&stage), 0.0f);
        EXPECT_TRUE(stage.IsEmpty());
    }
}

TEST_F(RawModellerTest, TargetsAndRefusals)
{
    ObjectRef source = TwoTriangles();
    ASSERT_TRUE(SaveFrom("m.mesh.mireo", source));

    // Another surface is replaced by a new mesh; a non-surface is refused.
    ObjectRef plane;
    plane.InitNew(new Plane());
    ASSERT_TRUE(LoadInto("m.mesh.mireo", plane));
    EXPECT_TRUE(plane->GetClassName() == "Triangular Mesh");
    EXPECT_EQ(AsMesh(plane).FaceCount(), 2u);
    ObjectRef camera;
    camera.InitNew(new Camera());
    Object* before = camera.Get();
    EXPECT_FALSE(LoadInto("m.mesh.mireo", camera));
    EXPECT_EQ(camera.Get(), before);
    EXPECT_TRUE(log->lines.empty());

    // A missing file.
    ObjectRef fresh;
    EXPECT_FALSE(LoadInto("missing.mesh.mireo", fresh));
    EXPECT_EQ(log->lines, "Can not open file " + At("missing.mesh.mireo") + "\n");
    log->lines.clear();

    // Saving anything but a Triangular Mesh writes nothing.
    for (ObjectRef* other : {&camera, &fresh}) {
        ObjectRef object;
        if (other == &fresh) object.InitNew(new Plane());
        else object = *other;
        EXPECT_FALSE(SaveFrom("o.mesh.mireo", object));
        EXPECT_EQ(log->lines, "Saving raw data of object is unsupported\n");
        EXPECT_FALSE(FileExists(At("o.mesh.mireo").c_str()));
        log->lines.clear();
    }
    EXPECT_FALSE(SaveFrom("no/such/folder/x.mesh.mireo", source));
    EXPECT_EQ(log->lines, "Can not create file " + At("no/such/folder/x.mesh.mireo") + "\n");
    if (FileExists("/dev/full")) {
        log->lines.clear();
        ObjectStack stack;
        EXPECT_FALSE(modeller.Save(String("/dev/full"), source, nullptr, stack));
        EXPECT_EQ(log->lines, "Error writing to file /dev/full\n");
    }
}

TEST_F(RawModellerTest, ZeroCountsKeepTheTargetsLists)
{
    // Vertices only: the old faces stay while they fit the new vertices.
    Write("v.mesh.mireo",
          Bytes().Word(0x4D524D03).Word(4).Floats({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}).Word(0).Word(0).Word(0).Word(0).data);
    ObjectRef target = TwoTriangles();
    ASSERT_TRUE(LoadInto("v.mesh.mireo", target));
    EXPECT_EQ(AsMesh(target).indexList.Count(), 6u);
    EXPECT_EQ(AsMesh(target).vertexList[0].z, 1.0f);
    EXPECT_EQ(AsMesh(target).mapChannels.Count(), 0u);
}

TEST(RawModellerNames, AcceptsOnlyMeshFiles)
{
    RawModeller modeller;
    const std::pair<const char*, bool> cases[] = {
        {"a.mesh.mireo", true},   {"/x/B.MESH.MIREO", true}, {".mesh.mireo", true},
        {"mesh.mireo", false},    {"a.mesh.mireo.bak", false}, {"a.scn.mireo", false},
        {"a.mesh_mireo", false},  {"", false},
    };
    for (const auto& [path, accepted] : cases) {
        EXPECT_EQ(modeller.AcceptsFile(String(path)), accepted) << path;
        EXPECT_EQ(modeller.AcceptsFileForSave(String(path)), accepted) << path;
    }
    ASSERT_EQ(modeller.Extensions().Count(), 1u);
    EXPECT_TRUE(modeller.Extensions()[0] == "mesh.mireo");
    EXPECT_TRUE(modeller.SaveExtensions()[0] == "mesh.mireo");
    EXPECT_TRUE(modeller.GetClassName() == "Mireo Raw Modeller");
    EXPECT_TRUE(modeller.GetRevision() == "$Revision: 1051 $");
    EXPECT_TRUE(modeller.GetLabelConst() == "Mireo Raw Modeller");
    EXPECT_EQ(modeller.GetKind(), KindModeller);
    EXPECT_EQ(modeller.GetFileKind(String("a.mesh.mireo")), KindScene);
    String className, label;
    int32_t kind = 0;
    EXPECT_FALSE(modeller.ReadHeaderOnly(String("a.mesh.mireo"), className, label, kind, nullptr));
}

}  // namespace
}  // namespace mireo
