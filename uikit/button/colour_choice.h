#pragma once
// The desktop's colour dialog, run inside the application's modal protocol for a colour
// button: it opens on the button's colour and answers whether it ended with OK.
#include <wx/window.h>

#include "platform/gdi/gdi_types.h"

// On OK `colour` becomes the chosen colour; otherwise it is left as it was.
bool CaaChooseColour(wxWindow* owner, COLORREF& colour);

// A colour button's clicks run the dialog on its face (a colour and a chosen flag): the
// flag says how the dialog ended, and OK repaints the button in the new colour.
template <class Button, class Face>
void CaaChooseButtonColour(Button& button, Face& face) {
  face.chosen = CaaChooseColour(&button, face.colour);
  if (face.chosen) button.Invalidate(false);
}

// Data exchange of a colour button of the dialog (a Button with GetColor and SetColor):
// saving reads the button's colour, loading sets it. Nothing when the dialog has no such
// button.
template <class Button>
void CaaExchangeButtonColour(bool save, wxWindow* dialog, int id, COLORREF& colour) {
  auto* button = dialog ? dynamic_cast<Button*>(dialog->FindWindow(id)) : nullptr;
  if (!button) return;
  if (save)
    colour = button->GetColor();
  else
    button->SetColor(colour);
}
