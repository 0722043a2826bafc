#pragma once
// The coordinate panel's undo step and vector reading, shared by the
// viewport's coordinate panel and the Properties tab.

#include <cstdint>

namespace mireo {

class PositionCoordinatesItem;
class Variant;

// Records the transform of the item's edited item on the main view's undo
// list (emptying the redo list) before a scale or rotation edit. 1 when a
// record was pushed or, during a spin gesture, nothing was to be recorded;
// 0 when the item declined or there is no main viewport controller.
int32_t RecordCoordinateEdit(PositionCoordinatesItem& item);

// Three floats from a vector value (null payload: zeros) or from a text of
// three numbers; anything else gives (0, 0, 0).
void ReadVector3Value(float out[3], const Variant& value);

}  // namespace mireo
