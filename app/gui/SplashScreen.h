#pragma once
// The borderless start-up window: the splash image and one status line
// naming the step under way. Each status change repaints at once and lets
// the toolkit process pending events once (the start-up runs without the
// event loop).

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/string.h>

namespace mireo {

class SplashScreen : public wxDialog {
public:
    explicit SplashScreen(const wxBitmap& image);

    // At least 300 x 100, else the image's size.
    static wxSize WindowSize(const wxBitmap& image);

    void SetStatus(const wxString& text);
    const wxString& GetStatus() const { return status_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}

    wxBitmap image_;
    wxString status_;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace mireo
