#pragma once
// Helpers of the COLIMO project export (Kernel::ExportColimo).

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class Kernel;

// What the project's texture line gives of a bitmap texture's mapping.
struct ColimoTextureMapping {
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;
    // Degrees.
    float rotation = 0.0f;
};

// The source with every character of "\n\\/:*?\"<>|" replaced; the output
// has the source's length.
String& SanitizeFileName(const String& source, String& out, char replacement);

// Searches the object in the slot (materials first, depth-first) for a
// texture child under "./Diffuse/" that has an evaluator. For a listed
// bitmap gives its file (copied into the textures folder when copy is set)
// and its mapping; for a uniform texture its colour. False when none.
bool FindDiffuseTexture(Kernel& kernel, const ObjectRef& slot, const String& texturesFolder, String& textureFile,
                        ColimoTextureMapping& mapping, float colour[3], bool copy);

}  // namespace mireo
