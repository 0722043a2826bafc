#pragma once
// The viewport controller: owns the main view and the pivot mode that the
// "Pivot Mode Key" toggles.

#include <cstdint>

#include "Interface/MireoStudio/ViewportView.h"
#include "core/object/Ref.h"

namespace mireo {

class ViewportController {
public:
    // The main window's controller (reached through its viewport canvas);
    // null while there is no main window.
    static inline ViewportController* mainController = nullptr;
    // The pivot mode edits record and pass back with restored transforms.
    static inline uint8_t pivotMode = 0;

    // The main view, created when missing.
    ViewportView& EnsureMainView()
    {
        if (!mainView) {
            mainView.InitNew(new ViewportView());
        }
        return *mainView;
    }

    Ref<ViewportView> mainView;
};

}  // namespace mireo
