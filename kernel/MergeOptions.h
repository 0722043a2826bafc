#pragma once
// The seven choices of a merge, in their fixed order, with the values of the
// "Merge Options" dialog.

#include <cstdint>

namespace mireo {

struct MergeOptions {
    // Models, lights and cameras.
    enum ListChoice : int32_t {
        KeepCurrent = 0,        // "Keep Current - Throw Away New"
        ReplaceWithNew = 1,     // "Replace With New - Throw Away Current"
        AddNew = 2,             // "Merge - Add New To Current"
        CollisionKeep = 3,      // "Merge - Name Collision: Keep"
        CollisionReplace = 4,   // "Merge - Name Collision: Replace"
        CollisionReplaceA = 5,  // Replace Mesh (models), Replace Position (lights, cameras)
        CollisionReplaceB = 6,  // Replace Material, Replace Emitter, Replace Lens
    };
    // Materials and surfaces: 2 shares equal namesakes, 3 keeps the current
    // namesake, 4 takes the new one; any other value leaves them alone.
    enum ProxyChoice : int32_t { ShareEqual = 2, KeepNamesake = 3, ReplaceNamesake = 4 };

    int32_t models = 0;
    int32_t lights = 0;
    int32_t cameras = 0;
    // Render settings and environment: 0 keep current, 1 take the new.
    int32_t renderSettings = 0;
    int32_t environment = 0;
    int32_t materials = 0;
    int32_t surfaces = 0;
};

}  // namespace mireo
