#include "app/gui/LibraryFolderTabArt.h"

#include <wx/brush.h>
#include <wx/image.h>
#include <wx/pen.h>

namespace mireo {

namespace {

constexpr int kGlyphSize = 16;

// Two bars two pixels thick, rows and columns 4 to 11, crossing at the centre.
bool InPlus(int x, int y)
{
    const bool bar = x >= 4 && x <= 11;
    const bool across = y >= 7 && y <= 8;
    const bool down = y >= 4 && y <= 11;
    const bool column = x >= 7 && x <= 8;
    return (bar && across) || (down && column);
}

}  // namespace

const wxBitmap& LibraryFolderTabArt::PlusGlyph()
{
    static const wxBitmap glyph = [] {
        wxImage image(kGlyphSize, kGlyphSize);
        for (int y = 0; y < kGlyphSize; ++y) {
            for (int x = 0; x < kGlyphSize; ++x) {
                const unsigned char value = InPlus(x, y) ? 0 : 255;
                image.SetRGB(x, y, value, value, value);
            }
        }
        // Everything but the plus is transparent.
        image.SetMaskColour(255, 255, 255);
        return wxBitmap(image);
    }();
    return glyph;
}

wxRect LibraryFolderTabArt::GlyphRect(const wxRect& rectangle, const wxSize& glyph, int orientation)
{
    // Centred in the rectangle (top plus half the height), wherever it lies.
    const int y = rectangle.y + rectangle.height / 2 - glyph.y / 2;
    const int x = orientation == kOrientationLeft ? rectangle.x : rectangle.x + rectangle.width - glyph.x;
    return wxRect(x, y, glyph.x, glyph.y);
}

wxRect LibraryFolderTabArt::DrawAddButton(wxDC& dc, const wxRect& rectangle, int state, int orientation)
{
    const wxBitmap& glyph = PlusGlyph();
    const wxRect place = GlyphRect(rectangle, glyph.GetSize(), orientation);
    if (state == kStateHover || state == kStatePressed) {
        const int shift = state == kStatePressed ? 1 : 0;
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(place.x + shift, place.y + shift, 15, 15);
        dc.DrawBitmap(glyph, place.x + shift, place.y + shift, true);
    } else {
        dc.DrawBitmap(glyph, place.x, place.y, true);
    }
    return place;
}

}  // namespace mireo
