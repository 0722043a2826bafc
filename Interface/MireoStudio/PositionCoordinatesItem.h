#pragma once
// The viewport's coordinate panel: the fifteen fields of the edited item's
// centre, minimum, maximum, scale and rotation. Its pending edit is the
// edited item's transform.

#include "Interface/MireoStudio/CoordinateField.h"
#include "Interface/MireoStudio/ViewportController.h"
#include "scene/EditRecord.h"
#include "core/object/ViewportItem.h"

namespace mireo {

class PositionCoordinatesItem : public ViewportItem {
public:
    static constexpr uint32_t kFieldCount = 15;

    // A kind-1 record: the edited item, its transform and the pivot mode;
    // false without an edited item.
    bool RecordEdit(EditRecord& record) override
    {
        if (!target) {
            return false;
        }
        record.kind = 1;
        record.item = target;
        target->GetTransform(record.frame);
        record.pivotMode = ViewportController::pivotMode;
        return true;
    }

    Ref<ViewportItem> target;
    CoordinateField fields[kFieldCount];
};

}  // namespace mireo
