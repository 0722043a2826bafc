#include "scene/EditRecord.h"

#include <utility>

#include "scene/SceneBackup.h"

namespace mireo {

EditRecord::EditRecord() = default;

EditRecord::EditRecord(const EditRecord& source) = default;

EditRecord::EditRecord(EditRecord&& source) noexcept = default;

EditRecord& EditRecord::operator=(EditRecord&& source) noexcept = default;

EditRecord::~EditRecord() = default;

EditRecord& EditRecord::Assign(const EditRecord& source)
{
    if (this == &source) {
        return *this;
    }
    text = source.text;
    kind = source.kind;
    item = source.item;
    object = source.object;
    backup = source.backup;
    pairs.CopyLiveFrom(source.pairs);
    targets.CopyLiveFrom(source.targets);
    objects.CopyLiveFrom(source.objects);
    lights.CopyLiveFrom(source.lights);
    indices.CopyLiveFrom(source.indices);
    settings = source.settings;
    objects2.CopyLiveFrom(source.objects2);
    settings2 = source.settings2;
    frame = source.frame;
    frames.CopyLiveFrom(source.frames);
    stateText = source.stateText;
    stateValue = source.stateValue;
    pivotMode = source.pivotMode;
    return *this;
}

void EditRecord::InitSceneBackup(ObjectRef& scene, uint32_t flags)
{
    *this = EditRecord();
    kind = kSceneBackupKind;
    backup = MakeRef<SceneBackup>();
    backup->Capture(scene, flags);
}

}  // namespace mireo
