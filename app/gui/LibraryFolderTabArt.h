#pragma once
// The "add folder" button of the library browser's tabs: a plus glyph at the
// start or end of the tab row, drawn on a white square while hovered or
// pressed (shifted by a pixel while pressed).

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace mireo {

class LibraryFolderTabArt {
public:
    // The library browser's own button (the toolkit's first custom button).
    static constexpr int kAddButtonId = 201;
    // Button states of the docking library's tab art.
    static constexpr int kStateHover = 2;
    static constexpr int kStatePressed = 4;
    // Orientation of a button at the start of the tab row.
    static constexpr int kOrientationLeft = 16;

    // Where the glyph goes in rectangle: vertically centred, at the left edge
    // for orientation left, else at the right edge.
    static wxRect GlyphRect(const wxRect& rectangle, const wxSize& glyph, int orientation);
    // Draws the button; answers the glyph's unshifted rectangle.
    static wxRect DrawAddButton(wxDC& dc, const wxRect& rectangle, int state, int orientation);
    // The 16 x 16 plus glyph, built once and kept for the program's lifetime.
    static const wxBitmap& PlusGlyph();
};

}  // namespace mireo
