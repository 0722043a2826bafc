#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "scene/EditRecord.h"
#include "scene/SceneBackup.h"
#include "scene/StandardCamera.h"
#include "scene/Display.h"
#include "tests/scene/SceneTestBoxes.h"

namespace mireo {
namespace {

// A scene of three models a, b, c, a light and a camera.
struct BackupScene {
    BackupScene()
    {
        for (const char* label : {"a", "b", "c"}) {
            s.models.Append(CubeModel(label, 0, 0, 0));
        }
        s.lights.Append(MakeNamed<Light>("lamp"));
        s.cameras.Append(MakeNamed<StandardCamera>("view"));
        s.activeModel = s.models[0];
    }
    std::string Models() const
    {
        std::string names;
        for (const ObjectRef& model : s.models) {
            names += Text(model->GetLabelConst());
        }
        return names;
    }

    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
};

TEST(SceneBackup, RestoreBringsBackTheSameModelsInTheirOrder)
{
    BackupScene b;
    const ObjectRef deleted = b.s.models[0];
    SceneBackup backup;
    backup.Capture(b.scene, SceneBackup::BackupModels);
    b.s.RemoveModelAt(0);  // the active model: its reference is cleared
    b.s.models.Append(MakeNamed<Model>("new"));
    EXPECT_EQ(b.Models(), "bcnew");
    backup.Restore(b.scene);
    EXPECT_EQ(b.Models(), "abc");
    EXPECT_EQ(b.s.models[0], deleted);
    EXPECT_NE(b.s.activeModel, deleted);  // the active reference stays as the edit left it
    // Restoring again changes nothing.
    backup.Restore(b.scene);
    EXPECT_EQ(b.Models(), "abc");
}

TEST(SceneBackup, CaptureWithoutCollectionFlagsMakesNoSceneCopy)
{
    BackupScene b;
    for (uint32_t flags : {0u, 128u | 256u}) {
        SceneBackup backup;
        backup.Capture(b.scene, flags);
        EXPECT_FALSE(backup.GetSceneCopy());
        backup.AddObject(b.s.lights[0]);
        AsLight(b.s.lights[0]).radius = 5.0f;
        b.s.models.Append(MakeNamed<Model>("d"));
        backup.Restore(b.scene);
        EXPECT_EQ(b.Models(), "abcd");
        EXPECT_FLOAT_EQ(AsLight(b.s.lights[0]).radius, 0.2f);
        b.s.RemoveModelAt(3);
    }
}

TEST(SceneBackup, RestoreCopiesClonesIntoTheLiveObjects)
{
    BackupScene b;
    SceneBackup backup;
    backup.Capture(b.scene, SceneBackup::BackupLights | SceneBackup::BackupGlobalSettings);
    Model& model = AsModel(b.s.models[1]);
    Light& light = AsLight(b.s.lights[0]);
    auto& camera = static_cast<StandardCamera&>(*b.s.cameras[0]);
    ObjectRef material = MakeNamed<Object>("material");
    const ObjectRef oldSurface = model.SurfaceSlot();
    backup.AddObjects(b.s.models);
    backup.AddObject(b.s.lights[0]);
    backup.AddObject(b.s.cameras[0]);
    backup.AddObject(material);
    backup.AddObject(ObjectRef());
    ASSERT_EQ(backup.GetKeptObjects().Count(), 7u);
    EXPECT_FALSE(backup.GetClones()[5]);  // a plain object has no clone

    // The edit.
    const uint32_t revision = model.GetRevisionCounter();
    Frame moved = Frame::Identity;
    moved.origin[0] = 9;
    model.SetFrame(moved);
    model.SetName("renamed");
    light.frame = moved;
    light.enabled = 0;
    camera.SetFrame(moved);
    const int32_t width = camera.ResolutionWidth();
    camera.SetImageSize(width + 10, camera.ResolutionHeight());
    material->SetName("changed");
    ObjectRef oldSettings = b.s.globalSettings;
    b.s.globalSettings.ResetNew(new GlobalSettings());

    backup.Restore(b.scene);
    EXPECT_EQ(b.s.models[1].Get(), &model);  // in place
    EXPECT_EQ(Text(model.GetLabelConst()), "b");
    EXPECT_FLOAT_EQ(model.GetFrame().origin[0], 0.0f);
    EXPECT_EQ(model.GetRevisionCounter(), revision + 1);
    // The model refers to the surface duplicate made when it was handed over.
    EXPECT_NE(model.SurfaceSlot(), oldSurface);
    EXPECT_EQ(model.SurfaceSlot(), AsModel(backup.GetClones()[1]).SurfaceSlot());
    EXPECT_FLOAT_EQ(light.frame.origin[0], 0.0f);
    EXPECT_EQ(light.enabled, 1);
    EXPECT_FLOAT_EQ(camera.GetFrame().origin[0], 0.0f);
    EXPECT_EQ(camera.ResolutionWidth(), width + 10);  // not a camera-base member
    EXPECT_EQ(Text(material->GetLabelConst()), "changed");
    EXPECT_EQ(b.s.globalSettings, oldSettings);
}

// A kept display is cloned with its settings and an undo puts them back
// into the same object.
TEST(SceneBackup, UndoRestoresAnEditedDisplay)
{
    BackupScene b;
    ObjectRef display;
    display.InitNew(new Display());
    auto& live = static_cast<Display&>(*display);
    live.gamma = 1.8f;
    live.iso = 400.0f;
    SceneBackup backup;
    backup.Capture(b.scene, 0);
    backup.AddObject(display);
    ASSERT_TRUE(backup.GetClones()[0]);
    EXPECT_EQ(backup.GetClones()[0]->GetKind(), KindDisplay);

    live.gamma = 1.0f;
    live.iso = 100.0f;
    backup.Restore(b.scene);
    EXPECT_EQ(static_cast<Display*>(backup.GetKeptObjects()[0].Get()), &live);
    EXPECT_FLOAT_EQ(live.gamma, 1.8f);
    EXPECT_FLOAT_EQ(live.iso, 400.0f);
}

TEST(SceneBackup, AnObjectHandedOverTwiceTakesItsLaterState)
{
    BackupScene b;
    SceneBackup backup;
    backup.Capture(b.scene, 0);
    Light& light = AsLight(b.s.lights[0]);
    backup.AddObject(b.s.lights[0]);
    light.radius = 2.0f;
    backup.AddObject(b.s.lights[0]);
    light.radius = 3.0f;
    backup.Restore(b.scene);
    EXPECT_FLOAT_EQ(light.radius, 2.0f);
}

// A studio edit undone and redone through the undo and redo lists.
TEST(SceneBackup, UndoAndRedoOfAnEditThroughEditRecords)
{
    BackupScene b;
    const ObjectRef removed = b.s.models[2];
    Model& kept = AsModel(b.s.models[0]);
    EditRecordArray undoList;
    EditRecordArray redoList;
    {
        EditRecord record;
        record.InitSceneBackup(b.scene, SceneBackup::BackupModels);
        EXPECT_EQ(record.kind, 18u);
        record.backup->AddObject(b.s.models[0]);
        PushEdit(undoList, redoList, record);
    }
    // The edit: delete c, move a.
    b.s.RemoveModelAt(2);
    Frame moved = Frame::Identity;
    moved.origin[2] = 4;
    kept.SetFrame(moved);

    // One step from one list to the other, as the viewport does it.
    auto step = [&](EditRecordArray& from, EditRecordArray& to) {
        ASSERT_NE(from.Count(), 0u);
        EditRecord& newest = from[from.Count() - 1];
        EditRecord counterpart;
        counterpart.kind = EditRecord::kSceneBackupKind;
        counterpart.backup = MakeRef<SceneBackup>();
        newest.backup->CaptureCounterpart(*counterpart.backup, b.scene);
        to.Append(counterpart);
        newest.backup->Restore(b.scene);
        from.SetCount(from.Count() - 1);
    };
    step(undoList, redoList);
    EXPECT_EQ(b.Models(), "abc");
    EXPECT_EQ(b.s.models[2], removed);
    EXPECT_FLOAT_EQ(kept.GetFrame().origin[2], 0.0f);
    step(redoList, undoList);
    EXPECT_EQ(b.Models(), "ab");
    EXPECT_FLOAT_EQ(kept.GetFrame().origin[2], 4.0f);
    step(undoList, redoList);
    EXPECT_EQ(b.Models(), "abc");
    EXPECT_FLOAT_EQ(kept.GetFrame().origin[2], 0.0f);
}

TEST(SceneBackup, AssignSharesTheCapture)
{
    BackupScene b;
    SceneBackup backup;
    backup.Capture(b.scene, SceneBackup::BackupModels);
    backup.AddObject(b.s.lights[0]);
    SceneBackup copy;
    copy = backup;
    EXPECT_EQ(copy.GetFlags(), 1u);
    EXPECT_EQ(copy.GetSceneCopy(), backup.GetSceneCopy());
    EXPECT_EQ(copy.GetClones()[0], backup.GetClones()[0]);
    // Restoring into an empty slot makes a scene there.
    ObjectRef empty;
    copy.Restore(empty);
    ASSERT_TRUE(empty);
    EXPECT_EQ(AsScene(empty).models.Count(), 3u);
}

TextureProjectionArray* OneProjection(float offset)
{
    auto* projections = new TextureProjectionArray();
    projections->Append(TextureProjection());
    (*projections)[0].offset[0] = offset;
    return projections;
}

TEST(ModelCopyAssign, ProjectionsAndPreview)
{
    Model live;
    Model source;
    live.SetProjections(OneProjection(1.0f));
    ASSERT_TRUE(live.MakePreview(3, 2));
    ASSERT_TRUE(source.MakePreview(2, 3));
    uint8_t* buffer = *live.PreviewSlot();
    (*source.PreviewSlot())[8] = 77;
    live.CopyAssign(source);
    EXPECT_EQ(live.GetProjections(), nullptr);
    EXPECT_EQ(*live.PreviewSlot(), buffer);  // same area: reused
    uint32_t size[2];
    std::memcpy(size, buffer, sizeof size);
    EXPECT_EQ(size[0], 2u);
    EXPECT_EQ(size[1], 3u);
    EXPECT_EQ(buffer[8], 77);

    Model plain;
    source.SetProjections(OneProjection(5.0f));
    live.CopyAssign(plain);
    EXPECT_EQ(*live.PreviewSlot(), nullptr);
    live.CopyAssign(source);
    ASSERT_NE(live.GetProjections(), nullptr);
    EXPECT_NE(live.GetProjections(), source.GetProjections());
    EXPECT_FLOAT_EQ((*live.GetProjections())[0].offset[0], 5.0f);
    ASSERT_NE(*live.PreviewSlot(), nullptr);
    EXPECT_NE(*live.PreviewSlot(), *source.PreviewSlot());
}

}  // namespace
}  // namespace mireo
