#include "core/object/Model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/object/ModelPackage.h"
#include "core/object/Surface.h"

namespace mireo {
namespace {

// An object that writes its name to a log when it is destroyed.
class Tracked : public Object {
public:
    Tracked(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
    ~Tracked() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    const char* name_;
};

ObjectRef NewTracked(std::vector<std::string>* log, const char* name)
{
    ObjectRef reference;
    reference.InitNew(new Tracked(log, name));
    return reference;
}

ObjectRef NewModel()
{
    ObjectRef reference;
    reference.InitNew(new Model());
    return reference;
}

Model& AsModel(const ObjectRef& reference) { return *static_cast<Model*>(reference.Get()); }

Frame Translation(float x, float y, float z)
{
    Frame frame = Frame::Identity;
    frame.origin[0] = x;
    frame.origin[1] = y;
    frame.origin[2] = z;
    return frame;
}

void ExpectFrameNear(const Frame& actual, const Frame& expected)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.axisX[i], expected.axisX[i], 1e-5f);
        EXPECT_NEAR(actual.axisY[i], expected.axisY[i], 1e-5f);
        EXPECT_NEAR(actual.axisZ[i], expected.axisZ[i], 1e-5f);
        EXPECT_NEAR(actual.origin[i], expected.origin[i], 1e-5f);
    }
}

TEST(ModelTest, NewModelDefaults)
{
    Model model;
    EXPECT_EQ(model.GetKind(), 15);
    EXPECT_TRUE(model.GetClassName() == "Model");
    EXPECT_EQ(model.GetFlags(), 0x2003Fu);
    EXPECT_EQ(model.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_TRUE(model.IsEnabled());
    EXPECT_EQ(model.GetLayer(), 0u);
    EXPECT_TRUE(model.SetEnabled(false));
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_EQ(model.GetFlags(), 0x2003Eu);
    EXPECT_TRUE(model.SetEnabled(true));
    EXPECT_EQ(model.GetFlags(), 0x2003Fu);

    // Not a package.
    EXPECT_FALSE(model.IsPackage());
    EXPECT_EQ(model.GetPackagedModel(), nullptr);
    EXPECT_FALSE(model.SetPackagedModel(NewModel()));
    ObjectRefArray subModels = model.GetSubModels();
    EXPECT_EQ(subModels.CapacityWord(), 0u);
    EXPECT_EQ(subModels.Items(), nullptr);
    EXPECT_EQ(subModels.Count(), 0u);
    EXPECT_EQ(model.GetInstanceCount(), 0u);
    EXPECT_EQ(model.GetInstanceTransform(0), nullptr);
    EXPECT_EQ(model.IndexOfInstanceTransform(&model), 0xFFFFFFFFu);

    Model& shared = SharedDefaultModel();
    EXPECT_EQ(shared.GetFlags(), 0x2003Fu);
    EXPECT_EQ(shared.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_EQ(shared.GetCountWord(), 0u);
}

TEST(ModelTest, LinksAreTheAppearancesThenTheProjectionCameras)
{
    Model model;
    EXPECT_EQ(model.GetLinkCount(), 2u);
    auto* projections = new TextureProjectionArray();
    for (int i = 0; i < 3; ++i) projections->Append(TextureProjection());
    model.SetProjections(projections);
    EXPECT_EQ(model.GetLinkCount(), 5u);
    const char* names[] = {"Appearance", "Interface Appearance", "./Projection #0/Camera", "./Projection #1/Camera",
                           "./Projection #2/Camera", ""};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(model.GetLinkName(i) == names[i]) << i;
    }
    EXPECT_EQ(model.GetLinkSlot(0), &model.AppearanceSlot());
    EXPECT_EQ(model.GetLinkSlot(1), &model.InterfaceAppearanceSlot());
}

TEST(ModelTest, NewProjectionRecordValues)
{
    const TextureProjection& record = SharedDefaultProjectionList()[0];
    EXPECT_EQ(SharedDefaultProjectionList().Count(), 1u);
    EXPECT_EQ(record.GetProjectionCode(), 0);
    EXPECT_FALSE(record.IsChanged());
    EXPECT_EQ(record.offset[0], 0.0f);
    EXPECT_EQ(record.spatialScale[2], 1.0f);
    EXPECT_EQ(record.uvScale[1], 1.0f);
    EXPECT_EQ(record.rotationCos, 1.0f);
    EXPECT_TRUE(record.camera.IsEmpty());
    EXPECT_EQ(record.projectionFrame.mode, FrameMode::Orthonormal);
    EXPECT_EQ(record.projectionFrame.axisY[1], 1.0f);
}

TEST(ModelTest, CopySharesReferencesAndCopiesOwnedMembers)
{
    std::vector<std::string> log;
    Model source;
    source.SetName("Tree");
    source.SetMaskIndex(3);
    source.SetLightBufferIndex(4);
    source.SetFrame(Translation(1, 2, 3));
    source.SurfaceSlot() = NewTracked(&log, "surface");
    source.AppearanceSlot() = NewTracked(&log, "appearance");
    source.MotionSlot() = NewTracked(&log, "motion");
    source.ChildModels().Append(NewModel());
    source.ChildModels().Append(ObjectRef());
    ObjectRef camera = NewTracked(&log, "camera");
    auto* projections = new TextureProjectionArray();
    projections->Append(TextureProjection());
    (*projections)[0].SetCamera(camera.Get());
    (*projections)[0].rotation = 0.5f;
    source.SetProjections(projections);
    ASSERT_TRUE(source.MakePreview(2, 1));
    (*source.PreviewSlot())[8] = 77;
    {
        Model copy(source);
        EXPECT_EQ(copy.GetCountWord(), 0u);
        EXPECT_TRUE(copy.GetName() == "Tree");
        EXPECT_EQ(copy.GetMaskIndex(), 3);
        EXPECT_EQ(copy.GetLightBufferIndex(), 4);
        EXPECT_EQ(copy.GetFrame().origin[2], 3.0f);
        EXPECT_EQ(copy.SurfaceSlot().Get(), source.SurfaceSlot().Get());
        EXPECT_EQ(source.SurfaceSlot()->GetCountWord(), 10u);
        EXPECT_EQ(source.MotionSlot()->GetCountWord(), 10u);
        ASSERT_EQ(copy.ChildModels().Count(), 2u);
        EXPECT_EQ(copy.ChildModels()[0].Get(), source.ChildModels()[0].Get());
        EXPECT_TRUE(copy.ChildModels()[1].IsEmpty());
        ASSERT_NE(copy.GetProjections(), nullptr);
        EXPECT_NE(copy.GetProjections(), source.GetProjections());
        EXPECT_FALSE(copy.GetProjections()->IsBorrowed());
        EXPECT_EQ(copy.GetProjections()->Capacity(), 1u);
        EXPECT_EQ((*copy.GetProjections())[0].rotation, 0.5f);
        EXPECT_EQ(camera->GetCountWord(), 14u);  // ours, the source's and the copy's record
        uint8_t* preview = *copy.PreviewSlot();
        ASSERT_NE(preview, nullptr);
        EXPECT_NE(preview, *source.PreviewSlot());
        EXPECT_EQ(preview[8], 77);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(camera->GetCountWord(), 10u);
    EXPECT_EQ(source.SurfaceSlot()->GetCountWord(), 6u);
}

TEST(ModelTest, CopySharesABorrowedProjectionList)
{
    TextureProjection records[2];
    Model source;
    auto* view = new TextureProjectionArray(TextureProjectionArray::View(records, 2));
    source.SetProjections(view);
    Model copy(source);
    ASSERT_NE(copy.GetProjections(), nullptr);
    EXPECT_TRUE(copy.GetProjections()->IsBorrowed());
    EXPECT_EQ(copy.GetProjections()->Items(), records);
    EXPECT_EQ(copy.GetProjections()->Count(), 2u);
    EXPECT_EQ(copy.GetLinkCount(), 4u);
}

TEST(ModelTest, PreviewOfZeroAreaIsNotCopied)
{
    const uint32_t sizes[][2] = {{0, 5}, {5, 0}, {0, 0}};
    for (const auto& size : sizes) {
        Model source;
        ASSERT_TRUE(source.MakePreview(size[0], size[1]));
        Model copy(source);
        EXPECT_EQ(*copy.PreviewSlot(), nullptr) << size[0] << " x " << size[1];
    }
}

TEST(ModelTest, DestructionReleasesMembersInOrder)
{
    std::vector<std::string> log;
    {
        ObjectRef model = NewModel();
        Model& m = AsModel(model);
        m.SurfaceSlot() = NewTracked(&log, "surface");
        m.AppearanceSlot() = NewTracked(&log, "appearance");
        m.InterfaceAppearanceSlot() = NewTracked(&log, "interface appearance");
        m.MotionSlot() = NewTracked(&log, "motion");
        m.ChildModels().Append(NewTracked(&log, "child"));
        auto* projections = new TextureProjectionArray();
        projections->Append(TextureProjection());
        ObjectRef camera = NewTracked(&log, "camera");
        (*projections)[0].SetCamera(camera.Get());
        m.SetProjections(projections);
        camera.Release();
        ASSERT_TRUE(m.MakePreview(4, 4));
    }
    const std::vector<std::string> expected = {"child",  "motion", "camera", "interface appearance", "appearance",
                                               "surface"};
    EXPECT_EQ(log, expected);
}

TEST(ModelTest, TransformByWithoutChildrenChangesOnlyTheFrame)
{
    Model model;
    model.SetFrame(Translation(1, 0, 0));
    EXPECT_EQ(model.TransformBy(Translation(0, 2, 0), true), 1);
    ExpectFrameNear(model.GetFrame(), Translation(1, 2, 0));
    EXPECT_EQ(model.GetChildCount(), 2u);  // the surface and motion slots

    // A mode-0 transform leaves the Frame unchanged.
    Frame zero{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, FrameMode::Identity};
    model.TransformBy(zero, false);
    ExpectFrameNear(model.GetFrame(), Translation(1, 2, 0));
    const Frame scale{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}, FrameMode::Orthogonal};
    EXPECT_EQ(model.TransformBy(scale, false), 2);
    ExpectFrameNear(model.GetFrame(), Frame{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 4, 0}, FrameMode::Orthogonal});
}

TEST(ModelTest, TransformByMovesDescendantsWithTheModel)
{
    Model model;
    model.SetFrame(Translation(1, 0, 0));
    ObjectRef child = NewModel();
    AsModel(child).SetFrame(Translation(1, 5, 0));
    ObjectRef grandchild = NewModel();
    AsModel(grandchild).SetFrame(Translation(1, 5, 7));
    AsModel(child).ChildModels().Append(grandchild);
    model.ChildModels().Append(child);
    model.ChildModels().Append(ObjectRef());

    const Frame scale{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}, FrameMode::Orthogonal};
    model.TransformBy(scale, true);
    ExpectFrameNear(model.GetFrame(), Frame{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 0}, FrameMode::Orthogonal});
    ExpectFrameNear(AsModel(child).GetFrame(),
                    Frame{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 10, 0}, FrameMode::Orthogonal});
    ExpectFrameNear(AsModel(grandchild).GetFrame(),
                    Frame{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 10, 14}, FrameMode::Orthogonal});
    // The empty slot got a default model, moved along.
    ASSERT_FALSE(model.ChildModels()[1].IsEmpty());
    EXPECT_EQ(model.ChildModels()[1]->GetCountWord(), 6u);
    EXPECT_EQ(model.ChildModels()[1]->GetKind(), 15);

    // Without the switch the children stay.
    model.TransformBy(Translation(0, 0, 1), false);
    EXPECT_NEAR(AsModel(child).GetFrame().origin[2], 0.0f, 1e-6f);
}

TEST(ModelTest, SetLayerReachesEveryModelBelow)
{
    struct Case {
        uint32_t value;
        uint32_t layer;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {15, 15}, {18, 2}, {0xFFFFFFFFu, 15}};
    for (const Case& c : cases) {
        Model model;
        model.SetFlags(0xF0F0F0F0u);
        ObjectRef child = NewModel();
        AsModel(child).ChildModels().Append(ObjectRef());
        model.ChildModels().Append(child);
        Model::layersChanged = 0;
        model.SetLayer(c.value);
        EXPECT_EQ(Model::layersChanged, 1);
        EXPECT_EQ(model.GetLayer(), c.layer) << c.value;
        EXPECT_EQ(model.GetFlags() & ~Model::kLayerMask, 0xF0F0F0F0u & ~Model::kLayerMask);
        EXPECT_EQ(AsModel(child).GetLayer(), c.layer);
        const ObjectRef& filled = AsModel(child).ChildModels()[0];
        ASSERT_FALSE(filled.IsEmpty());
        EXPECT_EQ(filled->GetCountWord(), 6u);
        EXPECT_EQ(AsModel(filled).GetLayer(), c.layer);
        EXPECT_EQ(AsModel(filled).GetFlags() & ~Model::kLayerMask, Model::kNewFlags);
    }
}

// A surface with a fixed box in its own coordinates.
class BoxSurface : public Surface {
public:
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override
    {
        for (int i = 0; i < 3; ++i) {
            minimum[i] = -1.0f;
            maximum[i] = 1.0f;
        }
        maximum[2] = 3.0f;
        return true;
    }
};

TEST(ModelTest, BoundsOfTheSurfaceUnderTheFrame)
{
    Model model;
    float minimum[3], maximum[3];
    EXPECT_FALSE(model.GetBounds(minimum, maximum));

    model.SurfaceSlot().InitNew(new BoxSurface());
    const Frame scale{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}, FrameMode::Orthogonal};
    model.SetFrame(scale);
    ASSERT_TRUE(model.GetBounds(minimum, maximum));
    EXPECT_EQ(minimum[0], 8.0f);
    EXPECT_EQ(maximum[0], 12.0f);
    EXPECT_EQ(minimum[2], -1.0f);
    EXPECT_EQ(maximum[2], 3.0f);

    const Frame parent = Translation(0, 0, 100);
    ASSERT_TRUE(model.GetBoundingBox(minimum, maximum, &parent, -1));
    EXPECT_EQ(minimum[2], 99.0f);
    EXPECT_EQ(maximum[2], 103.0f);
}

ObjectRef NewPackage(const char* label, const char* packagedLabel)
{
    ObjectRef package;
    package.InitNew(new ModelPackage());
    if (label != nullptr) package->SetName(label);
    if (packagedLabel != nullptr) {
        ObjectRef packaged = NewModel();
        packaged->SetName(packagedLabel);
        AsModel(package).SetPackagedModel(packaged);
    }
    return package;
}

TEST(ModelPackageTest, Names)
{
    struct Case {
        const char* label;
        const char* packaged;
        const char* name;
    };
    const Case cases[] = {
        {"Tree", "Oak", "Tree (Oak)"},
        {nullptr, nullptr, "Model Package ()"},
        {"", "Oak", "Model Package (Oak)"},
        {"Tree", nullptr, "Tree ()"},
    };
    for (const Case& c : cases) {
        ObjectRef package = NewPackage(c.label, c.packaged);
        EXPECT_TRUE(package->GetName() == c.name) << package->GetName().GetText();
        EXPECT_TRUE(package->GetClassName() == "Model Package");
    }
}

TEST(ModelPackageTest, NameOfABorrowedLabelLeavesTheLabelAlone)
{
    char text[] = "Tree";
    ObjectRef package = NewPackage(nullptr, "Oak");
    package->GetLabel() = String::Borrow(text);
    EXPECT_TRUE(package->GetName() == "Tree (Oak)");
    EXPECT_STREQ(text, "Tree");
}

TEST(ModelPackageTest, PackagedModelAndSubModels)
{
    ObjectRef package = NewPackage(nullptr, nullptr);
    Model& p = AsModel(package);
    EXPECT_TRUE(p.IsPackage());
    ASSERT_NE(p.GetPackagedModel(), nullptr);
    EXPECT_TRUE(p.GetPackagedModel()->IsEmpty());

    ObjectRef model = NewModel();
    EXPECT_TRUE(p.SetPackagedModel(model));
    EXPECT_EQ(model->GetCountWord(), 10u);
    // Setting the model it holds keeps it alive.
    EXPECT_TRUE(p.SetPackagedModel(*p.GetPackagedModel()));
    EXPECT_EQ(model->GetCountWord(), 10u);

    ObjectRefArray subModels = p.GetSubModels();
    EXPECT_EQ(subModels.CapacityWord(), 3u);
    EXPECT_EQ(subModels.Count(), 1u);
    EXPECT_EQ(subModels.Items(), p.GetPackagedModel());
    EXPECT_EQ(model->GetCountWord(), 10u);

    EXPECT_TRUE(p.SetPackagedModel(ObjectRef()));
    EXPECT_EQ(model->GetCountWord(), 6u);
}

TEST(ModelPackageTest, InstanceTransforms)
{
    ModelPackage package;
    FrameArray& instances = package.InstanceTransforms();
    instances.Append(Translation(1, 0, 0));
    instances.Append(Translation(2, 0, 0));
    instances.Append(Translation(3, 0, 0));
    EXPECT_EQ(package.GetInstanceCount(), 3u);
    ASSERT_NE(package.GetInstanceTransform(1), nullptr);
    EXPECT_EQ(package.GetInstanceTransform(1)->origin[0], 2.0f);
    EXPECT_EQ(package.GetInstanceTransform(3), nullptr);
    package.SetInstanceTransform(2, Translation(9, 9, 9));
    EXPECT_EQ(instances[2].origin[1], 9.0f);
    package.SetInstanceTransform(3, Translation(8, 8, 8));  // beyond the count: ignored

    const Frame* first = instances.Items();
    struct Case {
        const void* address;
        uint32_t index;
    };
    const Case cases[] = {
        {first, 0},
        {&first[1].origin[2], 1},
        {&first[2].mode, 2},
        {first + 3, 0xFFFFFFFFu},
        {reinterpret_cast<const char*>(first) - 1, 0xFFFFFFFFu},
        {nullptr, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(package.IndexOfInstanceTransform(c.address), c.index);
    }
}

TEST(ModelPackageTest, CloneCopiesThePackage)
{
    ObjectRef package = NewPackage("Tree", "Oak");
    ModelPackage& source = static_cast<ModelPackage&>(AsModel(package));
    source.InstanceTransforms().Append(Translation(1, 2, 3));
    source.InstanceTransforms().Append(Translation(4, 5, 6));
    ObjectRef clone;
    source.Clone(clone);
    ASSERT_FALSE(clone.IsEmpty());
    EXPECT_EQ(clone->GetCountWord(), 6u);
    auto& copy = static_cast<ModelPackage&>(AsModel(clone));
    EXPECT_TRUE(copy.GetName() == "Tree (Oak)");
    EXPECT_EQ(copy.GetPackagedModel()->Get(), source.GetPackagedModel()->Get());
    EXPECT_EQ((*source.GetPackagedModel())->GetCountWord(), 10u);
    ASSERT_EQ(copy.GetInstanceCount(), 2u);
    EXPECT_NE(copy.InstanceTransforms().Items(), source.InstanceTransforms().Items());
    EXPECT_EQ(copy.InstanceTransforms().Capacity(), 2u);
    EXPECT_EQ(copy.GetInstanceTransform(1)->origin[2], 6.0f);

    // A borrowed list is shared.
    Frame frames[3];
    source.InstanceTransforms() = FrameArray::View(frames, 3);
    source.Clone(clone);
    auto& shared = static_cast<ModelPackage&>(AsModel(clone));
    EXPECT_TRUE(shared.InstanceTransforms().IsBorrowed());
    EXPECT_EQ(shared.InstanceTransforms().Items(), frames);
    EXPECT_EQ(shared.GetInstanceCount(), 3u);

    // A plain model clones as a model.
    ObjectRef model = NewModel();
    model->Clone(clone);
    EXPECT_EQ(clone->GetCountWord(), 6u);
    EXPECT_FALSE(AsModel(clone).IsPackage());
}

}  // namespace
}  // namespace mireo
