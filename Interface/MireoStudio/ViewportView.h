#pragma once
// One view of the viewport; the main view owns the scene root item.

#include "Interface/MireoStudio/SceneRootItem.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"

namespace mireo {

class ViewportView : public PlainRefCounted {
public:
    // The root item, created when missing.
    SceneRootItem& EnsureRootItem()
    {
        if (!rootItem) {
            rootItem.InitNew(new SceneRootItem());
        }
        return *rootItem;
    }

    Ref<SceneRootItem> rootItem;
};

}  // namespace mireo
