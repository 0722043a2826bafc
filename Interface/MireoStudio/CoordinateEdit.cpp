#include "Interface/MireoStudio/CoordinateEdit.h"

#include <cstdio>

#include "Interface/MireoStudio/PositionCoordinatesItem.h"
#include "Interface/MireoStudio/SpinButton.h"
#include "Interface/MireoStudio/ViewportController.h"
#include "core/object/RgbColor.h"
#include "core/object/Variant.h"

namespace mireo {

int32_t RecordCoordinateEdit(PositionCoordinatesItem& item)
{
    // One spin gesture records its first step only.
    if (SpinButton::spinState != 0) {
        return 1;
    }
    ViewportController* controller = ViewportController::mainController;
    if (controller == nullptr) {
        return 0;
    }
    SceneRootItem& root = controller->EnsureMainView().EnsureRootItem();
    return root.RecordItemEdit(item) ? 1 : 0;
}

void ReadVector3Value(float out[3], const Variant& value)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (value.GetKind() == VariantKind::Vector) {
        const void* block = value.payload.pointer;
        if (block != nullptr) {
            const auto* v = static_cast<const RgbColor*>(block);
            out[0] = v->red;
            out[1] = v->green;
            out[2] = v->blue;
        }
        return;
    }
    if (value.GetKind() == VariantKind::String) {
        float v[3];
        if (std::sscanf(value.GetString().GetText(), "%f %f %f", &v[0], &v[1], &v[2]) == 3) {
            out[0] = v[0];
            out[1] = v[1];
            out[2] = v[2];
        }
    }
}

}  // namespace mireo
