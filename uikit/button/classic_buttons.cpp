/*
 * Implements the bitmap, image list and drop-down buttons and the two-picture static control. Each
 * first takes a dialog control's place; the loaders fill its bitmaps and ask for a repaint, and
 * the paint picks a picture from the item state and from which pictures exist. Drawing with the
 * application palette can be put off: when realising it changes entries, the palette is restored
 * and nothing is drawn in that pass.
 */
#include "uikit/button/classic_buttons.h"

#include <wx/dcclient.h>
#include <wx/dcgraph.h>

#include "platform/gdi/gdi.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/bitmap_resource.h"
#include "uikit/button/button_primitives.h"
#include "uikit/button/colour_choice.h"

namespace {

// Which of four pictures exist.
void Existing(const CxxBitmap (&bitmaps)[kCwacStateCount], bool (&exists)[kCwacStateCount]) {
  for (int i = 0; i < kCwacStateCount; ++i) exists[i] = bitmaps[i].GetSafeHandle() != nullptr;
}

// Copies the picture to the rectangle at the rectangle's size; false (nothing drawn) when
// realising the palette changed entries and the paint must wait for a repaint.
bool CopyPicture(HDC dc, const RECT& rect, HBITMAP bitmap) {
  HPALETTE previous;
  // The previous palette is put back on both ways out, so the context leaves as it came.
  if (CaaRealizeAppPalette(dc, previous) != 0) {
    CaaRestoreAppPalette(dc, previous);
    return false;
  }
  HDC source = CreateCompatibleDC(dc);
  if (source) {
    HGDIOBJ old = SelectObject(source, bitmap);
    // The copy is one to one, without scaling: a 40 by 20 rectangle takes the top left 40 by 20
    // pixels of a larger picture.
    BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0,
           SRCCOPY);
    // The bitmap belongs to the caller, so it is deselected before the temporary context goes.
    SelectObject(source, old);
    DeleteDC(source);
  }
  CaaRestoreAppPalette(dc, previous);
  return true;
}

}  // namespace

// --- CwacBitmapButton --------------------------------------------------------------------

bool CwacBitmapButton::AutoLoadItem(int id, wxWindow* parent) {
  // A parent means the window is already in place; its pictures are then kept and nothing is
  // loaded again.
  if (GetParent()) return true;
  if (!TakeItemPlace(id, parent)) return false;
  const std::u16string caption = CaaFromWx(GetLabel());
  for (CxxBitmap& bitmap : m_bitmaps) bitmap.DeleteObject();
  // With the caption "OK" the names are "OKU", "OKD", "OKF" and "OKX". Only the first is required.
  // If it is missing the answer is false, though the window has already replaced the control and
  // keeps its size.
  if (!LoadBitmapByName(m_bitmaps[kCwacNormal], caption + u"U")) return false;
  LoadBitmapByName(m_bitmaps[kCwacSelected], caption + u"D");
  LoadBitmapByName(m_bitmaps[kCwacFocus], caption + u"F");
  LoadBitmapByName(m_bitmaps[kCwacDisabled], caption + u"X");
  const SIZE size = CaaBitmapSize(m_bitmaps[kCwacNormal].GetSafeHandle());
  SetSize(wxSize(size.cx, size.cy));
  return true;
}

bool CwacBitmapButton::SubclassWithBitmap(wxWindow* parent, int id, uint32_t bitmapId) {
  if (GetParent()) return true;
  if (!TakeItemPlace(id, parent)) return false;
  // The result is not needed: a failed load leaves the pictures as they were, and the return value
  // tells whether a normal one exists.
  LoadStateBitmap(bitmapId, true);
  return m_bitmaps[kCwacNormal].GetSafeHandle() != nullptr;
}

bool CwacBitmapButton::SubclassWithBitmaps(wxWindow* parent, int id, uint32_t normal,
                                           uint32_t selected, uint32_t focus, uint32_t disabled) {
  if (GetParent()) return true;
  if (!TakeItemPlace(id, parent)) return false;
  return LoadBitmaps(normal, selected, focus, disabled);
}

bool CwacBitmapButton::LoadBitmaps(uint32_t normal, uint32_t selected, uint32_t focus,
                                   uint32_t disabled) {
  // All four go first, so that a picture of an earlier set cannot stay beside the new ones.
  for (CxxBitmap& bitmap : m_bitmaps) bitmap.DeleteObject();
  if (!LoadBitmapById(m_bitmaps[kCwacNormal], normal)) return false;
  bool all = true;
  const uint32_t others[] = {selected, focus, disabled};
  // The others go to slots 1 to 3, so the state constants must keep the order selected, focus,
  // disabled. The load stands before `&& all` so that one failure does not keep the later pictures
  // from loading.
  for (int i = 0; i < 3; ++i)
    if (others[i] != 0) all = LoadBitmapById(m_bitmaps[i + 1], others[i]) && all;
  return all;
}

bool CwacBitmapButton::LoadBitmapById(CxxBitmap& bitmap, uint32_t id) const {
  // Loading into a temporary keeps the caller's bitmap when the load fails; on success the handle
  // moves over.
  CxxBitmap loaded;
  if (!CaaLoadBitmapById(loaded, id, m_mappedLoading)) return false;
  return CaaMoveGdiObject(loaded, bitmap);
}

bool CwacBitmapButton::LoadBitmapByName(CxxBitmap& bitmap, const std::u16string& name) const {
  CxxBitmap loaded;
  if (!CaaLoadBitmapByName(loaded, name, m_mappedLoading)) return false;
  return CaaMoveGdiObject(loaded, bitmap);
}

bool CwacBitmapButton::LoadStateBitmap(uint32_t id, bool repaint) {
  CxxBitmap source;
  // MakeStateBitmaps deletes the old pictures, so it runs only once the new source has loaded.
  return LoadBitmapById(source, id) && MakeStateBitmaps(source, repaint);
}

bool CwacBitmapButton::LoadStateBitmapByName(const std::u16string& name, bool repaint) {
  CxxBitmap source;
  return LoadBitmapByName(source, name) && MakeStateBitmaps(source, repaint);
}

bool CwacBitmapButton::MakeStateBitmaps(const CxxBitmap& source, bool repaint) {
  // `source` must not be one of m_bitmaps, or it would be deleted here before it is used.
  for (CxxBitmap& bitmap : m_bitmaps) bitmap.DeleteObject();
  // The pictures are made for the button's size at this moment; a later resize does not remake
  // them.
  const wxSize client = GetParent() ? GetClientSize() : GetSize();
  HBITMAP made[kCwacStateCount];
  CwacMakeStateBitmaps(m_look, SIZE{client.x, client.y}, source.GetSafeHandle(), made);
  // Attach hands each new bitmap to its member, which deletes it on the next load.
  for (int i = 0; i < kCwacStateCount; ++i) m_bitmaps[i].Attach(made[i]);
  if (repaint && GetHandle()) Invalidate(true);
  return true;
}

void CwacBitmapButton::DrawItem(const DRAWITEMSTRUCT& item) {
  bool exists[kCwacStateCount];
  Existing(m_bitmaps, exists);
  const int chosen = CwacChooseStateBitmap(item.itemState, exists);
  // A negative choice means no picture fits, and the button then shows just the background.
  if (chosen >= 0) DrawStateBitmap(item.hDC, item.rcItem, m_bitmaps[chosen]);
}

void CwacBitmapButton::DrawStateBitmap(HDC dc, const RECT& rect, const CxxBitmap& bitmap) {
  if (!bitmap.GetSafeHandle()) return;
  // The copy was put off because the palette changed, so another paint is asked for.
  if (!CopyPicture(dc, rect, bitmap.GetSafeHandle())) Invalidate(true);
}

// --- CwacBitmapStatic --------------------------------------------------------------------

bool CwacBitmapStatic::Attach(wxWindow* parent, int id, uint32_t first, uint32_t second) {
  if (GetParent()) return true;
  wxWindow* item = parent ? parent->FindWindow(id) : nullptr;
  if (!item || !CaaTakePlaceOf(*this, item, wxBORDER_NONE)) return false;
  Bind(wxEVT_PAINT, &CwacBitmapStatic::OnPaint, this);
  // Each successful load shows its picture, so the first is loaded last to end up visible. An id
  // of 0 borrows the other: 0 and 7 load 7 into both slots.
  LoadBitmapById(second ? second : first, 1);
  LoadBitmapById(first ? first : second, 0);
  return m_pictures[0].GetSafeHandle() != nullptr;
}

bool CwacBitmapStatic::LoadBitmapById(uint32_t id, int index) {
  if (index != 1) index = 0;
  // Unlike the bitmap button's loader this empties the slot first, so a failed load leaves it
  // without a picture and m_shown unchanged.
  m_pictures[index].DeleteObject();
  if (!CaaLoadBitmapById(m_pictures[index], id, m_mappedLoading)) return false;
  // ShowBitmap returns early when the index is already shown; -1 makes it repaint even when the
  // visible picture was replaced.
  m_shown = -1;
  ShowBitmap(index);
  return true;
}

bool CwacBitmapStatic::LoadBitmapByName(const std::u16string& name, int index) {
  if (index != 1) index = 0;
  m_pictures[index].DeleteObject();
  if (!CaaLoadBitmapByName(m_pictures[index], name, m_mappedLoading)) return false;
  m_shown = -1;
  ShowBitmap(index);
  return true;
}

void CwacBitmapStatic::ShowBitmap(int index) {
  if (index != 1) index = 0;
  if (m_shown == index) return;
  m_shown = index;
  if (GetHandle()) Refresh(false);
}

void CwacBitmapStatic::ToggleBitmap() {
  // Only 0 leads to 1, so a control that has shown nothing yet (-1) starts with picture 0.
  ShowBitmap(m_shown == 0 ? 1 : 0);
}

void CwacBitmapStatic::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  wxGCDC gc(paint);
  const wxSize size = GetClientSize();
  CaaPaintOwnerDrawn(gc, wxPoint(0, 0), size, GetParent()->GetBackgroundColour(), GetFont(),
                     [&](HDC dc) {
                       if (m_shown >= 0)
                         CxxBitmap::Draw(&m_pictures[m_shown], dc, RECT{0, 0, size.x, size.y});
                     });
}

// --- CwacImageListButton -----------------------------------------------------------------

bool CwacImageListButton::LoadImages(COLORREF normalMask, uint32_t normal, COLORREF selectedMask,
                                     uint32_t selected, COLORREF focusMask, uint32_t focus,
                                     COLORREF disabledMask, uint32_t disabled) {
  m_images.DeleteImageList();
  const uint32_t ids[kCwacStateCount] = {normal, selected, focus, disabled};
  const COLORREF masks[kCwacStateCount] = {normalMask, selectedMask, focusMask, disabledMask};
  // The normal picture is required. Without its id the result is false, yet the other bitmaps are
  // still loaded.
  bool ok = normal != 0;
  for (int i = 0; i < kCwacStateCount; ++i) {
    m_bitmaps[i].DeleteObject();
    if (ids[i] != 0) ok = CaaLoadBitmapById(m_bitmaps[i], ids[i], false) && ok;
    m_exists[i] = m_bitmaps[i].GetSafeHandle() != nullptr;
  }
  const SIZE size = CaaBitmapSize(m_bitmaps[kCwacNormal].GetSafeHandle());
  ok = ok && m_images.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, 4);
  // Only states with an id are added: ids 5, 6, 0, 8 add three images, and m_exists becomes {true,
  // true, false, true} for choosing among them. The loop stops at the first failure.
  for (int i = 0; ok && i < kCwacStateCount; ++i)
    if (ids[i] != 0) ok = m_images.AddMasked(m_bitmaps[i].GetSafeHandle(), masks[i]) >= 0;
  // The bitmaps and m_exists outlive the list, and DrawItem then copies a bitmap directly.
  if (!ok) m_images.DeleteImageList();
  Invalidate(true);
  return ok;
}

bool CwacImageListButton::LoadImagesFromHandle(COLORREF normalMask, HBITMAP bitmap,
                                               COLORREF selectedMask, bool useSelected,
                                               COLORREF focusMask, bool useFocus,
                                               COLORREF disabledMask, bool useDisabled) {
  // The button owns `bitmap` from this call on, even when it answers false, so the caller must not
  // delete it. It must not be a handle the button already holds, since those are deleted before it
  // is attached.
  m_images.DeleteImageList();
  for (CxxBitmap& held : m_bitmaps) held.DeleteObject();
  // The one handle is the normal bitmap's; the states that use it share it through the
  // list, which keeps copies, so it is deleted once, with the normal bitmap.
  m_bitmaps[kCwacNormal].Attach(bitmap);
  const bool uses[kCwacStateCount] = {true, useSelected, useFocus, useDisabled};
  const COLORREF masks[kCwacStateCount] = {normalMask, selectedMask, focusMask, disabledMask};
  const SIZE size = CaaBitmapSize(bitmap);
  bool ok = bitmap && m_images.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, 4);
  for (int i = 0; i < kCwacStateCount; ++i) {
    m_exists[i] = bitmap && uses[i];
    if (ok && uses[i]) ok = m_images.AddMasked(bitmap, masks[i]) >= 0;
  }
  if (!ok) m_images.DeleteImageList();
  Invalidate(true);
  return ok;
}

void CwacImageListButton::SetLatched(bool latched) {
  if (m_latched == latched) return;
  m_latched = latched;
  Invalidate(true);
}

void CwacImageListButton::DrawItem(const DRAWITEMSTRUCT& item) {
  if (!m_images.IsCreated()) {
    const int chosen = CwacChooseStateBitmap(item.itemState, m_exists);
    if (chosen >= 0) CopyPicture(item.hDC, item.rcItem, m_bitmaps[chosen].GetSafeHandle());
    return;
  }
  // The image is placed at the rectangle's top left corner; the rectangle's width and height play
  // no part.
  m_images.Draw(item.hDC, CwacChooseImage(item.itemState, m_latched, m_exists), item.rcItem.left,
                item.rcItem.top);
}

// --- CaaPopupButton and CaaColorButton ---------------------------------------------------

bool CaaPopupButton::SubclassItem(wxWindow* parent, int id) {
  if (GetParent()) return true;
  return TakeItemPlace(id, parent);
}

void CaaPopupButton::DrawItem(const DRAWITEMSTRUCT& item) {
  HPALETTE previous;
  if (CaaRealizeAppPalette(item.hDC, previous) != 0) {
    CaaRestoreAppPalette(item.hDC, previous);
    Invalidate(true);
    return;
  }
  // GetFace is virtual, so the colour button is painted by this same code with its swatch instead
  // of the plain caption.
  CaaPaintPopupButton(item, m_look, GetFace(), CaaFromWx(GetLabel()));
  CaaRestoreAppPalette(item.hDC, previous);
}

bool CaaColorButton::SubclassItem(wxWindow* parent, int id) {
  // The base call also answers true for a window already in place, so without this test a second
  // call would bind the handler again and open the dialog twice for each click.
  if (GetParent()) return true;
  if (!CaaPopupButton::SubclassItem(parent, id)) return false;
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (event.GetEventObject() == this) OnClicked();
    // Skipping lets the click travel on to the parent after the dialog has closed.
    event.Skip();
  });
  return true;
}

void CaaColorButton::SetColor(COLORREF colour) {
  // Only the colour changes; whether the user has chosen one stays as it was.
  m_face.colour = colour;
  Invalidate(false);
}

bool CaaColorButton::OnClicked() {
  // The dialog works on m_face directly. The false returned afterwards is ignored by the handler
  // bound in SubclassItem.
  CaaChooseButtonColour(*this, m_face);
  return false;
}

void DDX_CaaColor(bool save, wxWindow* dialog, int id, COLORREF& colour) {
  CaaExchangeButtonColour<CaaColorButton>(save, dialog, id, colour);
}
