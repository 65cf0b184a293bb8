#pragma once
// The font dialog, opened centred on its parent with the font of a font record and giving
// the chosen font back as a record.
#include <wx/fontdlg.h>

#include "platform/gdi/gdi_types.h"

class CxdFont : public wxFontDialog {
 public:
  // The common dialog's flag for the underline and strike-out choices.
  static constexpr unsigned kEffects = 0x100;  // CF_EFFECTS

  // `initial` null: the toolkit's default font.
  CxdFont(const LOGFONTW* initial, unsigned flags, wxWindow* parent);

  // IDOK or IDCANCEL, inside the application's modal protocol.
  int DoModal();
  // The chosen font; the fields a font dialog does not choose keep the initial record's.
  LOGFONTW GetLogFont() const;
  // Its size in tenths of a point.
  int GetSize() const;

 private:
  LOGFONTW m_initial{};
};
