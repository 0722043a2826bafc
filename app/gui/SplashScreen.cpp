#include "app/gui/SplashScreen.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/font.h>

#include "kernel/KernelStartup.h"

namespace mireo {

wxBEGIN_EVENT_TABLE(SplashScreen, wxDialog)
    EVT_ERASE_BACKGROUND(SplashScreen::OnEraseBackground)
    EVT_PAINT(SplashScreen::OnPaint)
wxEND_EVENT_TABLE()

wxSize SplashScreen::WindowSize(const wxBitmap& image)
{
    const int width = image.IsOk() ? image.GetWidth() : 0;
    const int height = image.IsOk() ? image.GetHeight() : 0;
    return wxSize(width > 300 ? width : 300, height > 100 ? height : 100);
}

SplashScreen::SplashScreen(const wxBitmap& image)
    : wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, WindowSize(image), wxBORDER_NONE | wxFRAME_SHAPED,
               "dialog"),
      image_(image)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void SplashScreen::SetStatus(const wxString& text)
{
    if (&text != &status_) {
        status_ = text;
    }
    Refresh(true);
    Update();
    wxYield();
}

void SplashScreen::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (image_.IsOk()) {
        dc.DrawBitmap(image_, 0, 0, false);
    }
    const int height = GetClientSize().GetHeight();
    dc.SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma"));
    dc.SetTextForeground(wxColour(250, 250, 250));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(wxString::FromUTF8(KernelStartup::GetLibraryVersion().GetText()), 24, height - 70);
    dc.DrawText(wxString::FromUTF8(KernelStartup::GetCopyrightText()), 24, height - 45);
    dc.DrawText(status_, 24, height - 20);
}

}  // namespace mireo
