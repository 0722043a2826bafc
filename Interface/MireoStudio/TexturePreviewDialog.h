#pragma once
// The value-change handlers of the "Texture Preview" dialog ("Width (m)",
// "Height (m)", "High Resolution"), and the Texture Lab panel interface they
// refresh. A size change takes effect at once, in the settings and in the
// previews of the open Texture Lab; the resolution choice only in the
// setting (the Texture Lab rebuilds its preview when the dialog closes with
// OK). The handlers run on the interface thread.

#include "core/object/ObjectRef.h"
#include "core/object/PixelImage.h"

namespace mireo {

class Variant;

// What the handlers need of the Texture Lab; the Texture Lab installs its
// main panel while it exists.
class TextureLab {
public:
    virtual ~TextureLab() = default;

    // The main Texture Lab panel, or null while no panel exists.
    static TextureLab* Instance();
    static void SetInstance(TextureLab* panel);

    // Redraws the grid of small previews of the edited texture.
    virtual void RefreshPreviewGrid() = 0;
    // The edited texture's slot; empty when nothing is edited.
    virtual ObjectRef& EditedTexture() = 0;
    // Shows the image in the large preview control and asks for a repaint
    // with the background erased.
    virtual void ShowLargePreview(const RgbPixelBuffer& image) = 0;
};

class TexturePreviewDialog {
public:
    // The new value of "Width (m)" or "Height (m)" as a number (0 when it
    // does not read as one), stored and shown at once. Always true.
    static bool OnWidthChanged(const Variant& value);
    static bool OnHeightChanged(const Variant& value);
    // The new "High Resolution" choice as a truth value (false when it does
    // not read as one); nothing is refreshed. Always true.
    static bool OnHighResolutionChanged(const Variant& value);

    // Renders the previews of the open Texture Lab again at the current
    // sizes; a Texture Lab without an edited texture gets an empty one.
    static void RefreshPreviews();
};

}  // namespace mireo
