#pragma once
// The root of the main view's item tree. It holds the undo and redo lists
// of the view's edits.

#include "scene/EditRecord.h"
#include "core/object/ViewportItem.h"

namespace mireo {

class SceneRootItem : public ViewportItem {
public:
    // Records the item's pending edit (ViewportItem::RecordEdit) on the undo
    // list and empties the redo list; false, with both lists unchanged,
    // when the item has nothing to record.
    bool RecordItemEdit(ViewportItem& item)
    {
        EditRecord record;
        if (!item.RecordEdit(record)) {
            return false;
        }
        PushEdit(undoList, redoList, record);
        return true;
    }

    EditRecordArray undoList;
    EditRecordArray redoList;
};

}  // namespace mireo
