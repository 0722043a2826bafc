#pragma once
// One undoable edit of the viewport, the scene tree or the Properties tab,
// and the undo and redo lists that hold them. What a record carries depends
// on its kind (1 to 18); the viewport applies it.

#include <cstdint>

#include "scene/CoordinateSettings.h"
#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "core/object/ViewportItem.h"

namespace mireo {

class SceneBackup;

// An object and the value it held.
struct RefPair {
    ObjectRef object;
    ObjectRef value;
};
using RefPairArray = Array<RefPair>;

class EditRecord {
public:
    // The kind that carries a scene backup.
    static constexpr uint32_t kSceneBackupKind = 18;

    // Kind 0, every text, list and reference empty, the identity frame.
    EditRecord();
    // Borrowed texts and lists are shared; owned ones copied to exactly
    // their count.
    EditRecord(const EditRecord& source);
    EditRecord(EditRecord&& source) noexcept;
    // Lists take the source's elements in use: in place when borrowed or
    // already of that capacity, otherwise into storage of exactly that count.
    EditRecord& operator=(const EditRecord& source) { return Assign(source); }
    EditRecord& operator=(EditRecord&& source) noexcept;
    ~EditRecord();

    EditRecord& Assign(const EditRecord& source);
    // Makes this a kind-18 record whose new backup is captured from the
    // scene with the flags (SceneBackup::Capture).
    void InitSceneBackup(ObjectRef& scene, uint32_t flags);

    String text;
    uint32_t kind = 0;
    Ref<ViewportItem> item;
    ObjectRef object;
    Ref<SceneBackup> backup;
    RefPairArray pairs;
    ObjectRefArray targets;
    ObjectRefArray objects;
    ObjectRefArray lights;
    IntArray indices;
    CoordinateSettings settings;
    ObjectRefArray objects2;
    CoordinateSettings settings2;
    Frame frame = Frame::Identity;
    Array<Frame> frames;
    String stateText;
    int32_t stateValue = 0;
    uint8_t pivotMode = 0;
};

using EditRecordArray = Array<EditRecord>;

// Appends the record to the undo list (a full list doubles) and empties the
// redo list; the redo records stay in its storage until their slots are
// assigned again.
inline void PushEdit(EditRecordArray& undoList, EditRecordArray& redoList, const EditRecord& record)
{
    undoList.Append(record, -1);
    redoList.SetCount(0);
}

}  // namespace mireo
