#include <gtest/gtest.h>

#include "app/gui/LibraryFolderTabArt.h"

namespace mireo {
namespace {

TEST(LibraryFolderTabArtTest, GlyphPlace)
{
    const wxSize glyph(16, 16);
    struct Case {
        wxRect rectangle;
        int orientation;
        wxPoint place;
    };
    const Case cases[] = {
        {wxRect(0, 0, 100, 30), LibraryFolderTabArt::kOrientationLeft, wxPoint(0, 7)},
        {wxRect(0, 0, 100, 30), 0, wxPoint(84, 7)},
        // A row lower down keeps the glyph centred in it.
        {wxRect(10, 40, 50, 20), 0, wxPoint(44, 42)},
    };
    for (const Case& c : cases) {
        const wxRect place = LibraryFolderTabArt::GlyphRect(c.rectangle, glyph, c.orientation);
        EXPECT_EQ(place.GetPosition(), c.place);
        EXPECT_EQ(place.GetSize(), glyph);
    }
}

}  // namespace
}  // namespace mireo
