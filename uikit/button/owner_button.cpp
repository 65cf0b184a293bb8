/*
 * Connects the self-drawing button window to its theme, its face and its clicks. A paint gathers
 * the item state, the owner's settings, the variant's face and the label, and passes them to one
 * shared paint routine. The setters change the face and then invalidate, so the next paint shows
 * the new content.
 */
#include "uikit/button/owner_button.h"

#include "uikit/app/wx_text.h"
#include "uikit/button/colour_choice.h"

CwactButton::~CwactButton() {
  CloseTheme();
}

bool CwactButton::SubclassItem(int id, wxWindow* parent) {
  if (!TakeItemPlace(id, parent)) return false;
  OpenTheme();
  // The theme is reopened before the repaint, so that the paint uses the new one; Skip lets other
  // handlers see the event too.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
    e.Skip();
    OpenTheme();
    Refresh(false);
  });
  return true;
}

int CwactButton::GetPartState() const {
  const UINT state = GetItemState();
  return CwactPartState(state & ODS_DISABLED, state & ODS_SELECTED, state & ODS_HOTLIGHT,
                        state & ODS_DEFAULT);
}

unsigned CwactButton::GetFrameState() const {
  const UINT state = GetItemState();
  return CwactFrameState(state & ODS_DISABLED, state & ODS_SELECTED);
}

void CwactButton::DrawItem(const DRAWITEMSTRUCT& item) {
  const CwactLook look{m_showFocus, m_frame, m_frameWhenHot};
  // GetFace is virtual, and that alone makes the variants look different.
  CwactPaintButton(m_draw, item, look, GetFace(), CaaFromWx(GetLabel()), this);
}

void CwactButtonBMPText::SetBitmap(const CxxBitmap* bitmap) {
  face.picture.Set(bitmap);
  Invalidate();
}

void CwactButtonICOText::SetIcon(HICON icon) {
  face.SetIcon(icon);
  Invalidate();
}

void CwactButtonIMG::SetImage(const CaaImageList* list, int index) {
  face.SetImage(list, index);
  Invalidate();
}

void CwactButtonMedia::SetMedia(CaaMedia* media) {
  face.media = media;
  Invalidate();
}

void CwactButtonIMGText::SetImage(const CaaImageList* list, int index) {
  face.SetImage(list, index);
  Invalidate();
}

void CwactButtonIMGIMG::SetImages(const CaaImageList* main, const CaaImageList* second,
                                  int mainIndex, int secondIndex) {
  face.SetImages(main, second, mainIndex, secondIndex);
  Invalidate();
}

bool CwactButtonColor::SubclassItem(int id, wxWindow* parent) {
  if (!CwactButton::SubclassItem(id, parent)) return false;
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    // Command events travel up from child windows, so a click that came from another window is
    // passed on untouched.
    if (event.GetEventObject() != this) return event.Skip();
    // OnClicked answers false, so the event is skipped and the parent gets the click after the
    // dialog has closed and the colour is set.
    if (!OnClicked()) event.Skip();
  });
  return true;
}

void CwactButtonColor::SetColor(COLORREF colour) {
  face.colour = colour;
  Invalidate(false);
}

bool CwactButtonColor::OnClicked() {
  CaaChooseButtonColour(*this, face);
  return false;
}

void DDX_CwactColor(bool save, wxWindow* dialog, int id, COLORREF& colour) {
  CaaExchangeButtonColour<CwactButtonColor>(save, dialog, id, colour);
}
