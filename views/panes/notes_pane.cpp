/*
 * Shows the system's notes one at a time in a pane cut to the picture's outline. The system's
 * notes part holds the layout (shown, count, index); the pane reads it, changes a copy and hands
 * it back through Init, then redraws. A drag moves or resizes the pane, and a click without a drag
 * turns the note. Dragging the pane far enough out of the parent folds it into a tab, which a
 * timer hides. While m_collapsed is set, Refresh does nothing, so ShowNotes or a document hint
 * from 8 to 12 has to clear it.
 */
#include "views/panes/notes_pane.h"

#include <cairo.h>
#include <wx/image.h>

#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/options/option_data.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "uikit/bars/tool_images.h"

namespace {

constexpr COLORREF kTabColour = 0x02E0E0E0;   // PALETTERGB(224, 224, 224)
constexpr COLORREF kBackColour = 0x02B8B8B8;  // PALETTERGB(184, 184, 184)
constexpr uint32_t kTabTextId = 63103;        // "Click ? to open the notes"
constexpr uint32_t kToolStripId = 632;        // the 32 x 32 tool images
constexpr int kHelpImage = 7;
constexpr int kHelpImageSide = 32;
constexpr int kPicturePaneId = 0xE903;

// The Help button's picture, the strip's key colour see-through.
cairo_surface_t* HelpImageSurface() {
  // Built at the first call and kept for the life of the program. A strip that fails to load, or
  // is narrower than 8 images (256 pixels), leaves null for good, and the tab is drawn without the
  // image.
  static cairo_surface_t* surface = [] () -> cairo_surface_t* {
    const wxImage strip = CaaLoadBitmapResource(kToolStripId);
    if (!strip.IsOk() || strip.GetWidth() < (kHelpImage + 1) * kHelpImageSide) return nullptr;
    const wxImage image =
        strip.GetSubImage(wxRect(kHelpImage * kHelpImageSide, 0, kHelpImageSide, kHelpImageSide));
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHelpImageSide, kHelpImageSide);
    // Cairo needs a flush before its pixels are written directly and mark_dirty after, or it may
    // draw from an older state.
    cairo_surface_flush(out);
    unsigned char* bits = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < kHelpImageSide; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
      for (int x = 0; x < kHelpImageSide; ++x) {
        const unsigned char r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        const bool key = r == 252 && g == 65 && b == 252;
        const unsigned char a = key ? 0 : image.HasAlpha() ? image.GetAlpha(x, y) : 255;
        // Premultiplied, as cairo keeps it.
        row[x] = uint32_t(a) << 24 | uint32_t(r * a / 255) << 16 | uint32_t(g * a / 255) << 8 |
                 uint32_t(b * a / 255);
      }
    }
    cairo_surface_mark_dirty(out);
    return out;
  }();
  return surface;
}

}  // namespace

CcvNotes::CcvNotes(wxWindow* parent, CWrenDoc& document)
    : CcvView(parent, kPaneId, 0), m_document(document) {
  SetName("CcvNotes");
  Hide();
  m_document.AddListener(this);
  Bind(wxEVT_LEFT_DOWN, &CcvNotes::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click; without this binding fast paging
  // would lose it.
  Bind(wxEVT_LEFT_DCLICK, &CcvNotes::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CcvNotes::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CcvNotes::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CcvNotes::OnCaptureLost, this);
  Bind(wxEVT_SIZE, &CcvNotes::OnPaneSize, this);
  Bind(wxEVT_TIMER, &CcvNotes::OnTimer, this);
}

CcvNotes::~CcvNotes() {
  m_tabTimer.Stop(this);
  if (HasCapture()) ReleaseMouse();
  m_document.RemoveListener(this);
}

CcdNotesLayout CcvNotes::ReadLayout() const {
  CcdNotesLayout layout;
  if (CscSystem* system = GetSystem()) system->GetNotes().Update(layout);
  return layout;
}

CaaMedia* CcvNotes::CurrentNote() const {
  CscSystem* system = GetSystem();
  return system ? system->GetNotes().GetCurrentItem() : nullptr;
}

SIZE CcvNotes::NoteSize(float scale) const {
  if (!GetSystem()) return SIZE{kDefaultWidth, kDefaultHeight};
  const CcdNotesLayout layout = ReadLayout();
  return SIZE{static_cast<int32_t>(layout.width * scale), static_cast<int32_t>(layout.height * scale)};
}

bool CcvNotes::ShowNotes() {
  // The tab asks for a click on ? to open the notes: while it shows, that click opens them
  // rather than finding the pane already shown.
  if (m_collapsed && IsShown()) {
    m_tabTimer.Stop(this);
    Hide();
  }
  // Cleared before Refresh below, which returns at once on a folded pane.
  m_collapsed = false;
  CscSystem* system = GetSystem();
  if (IsShown() || !system) return false;
  CcdNotesLayout layout = ReadLayout();
  if (layout.count < 1) return false;
  layout.shown = 1;
  // Refresh reads the layout back from the system, so shown has to be stored first.
  system->GetNotes().Init(layout);
  PlaceDefault();
  Refresh();
  return true;
}

void CcvNotes::PlaceDefault() {
  m_paneScale = 1.0f;
  const bool system = GetSystem() != nullptr;
  const CcdNotesLayout layout = ReadLayout();
  const SIZE size = NoteSize(m_paneScale);
  const bool right = system && layout.rightHalf != 0;
  // Without a system the pane goes to the lower left at its default size.
  const bool lower = !system || layout.lowerHalf != 0;
  const SIZE parent = ParentSize();
  RECT r{};
  wxWindow* picture = nullptr;
  for (wxWindow* child : GetParent()->GetChildren())
    if (auto* pane = dynamic_cast<CcvView*>(child); pane && pane->GetPaneId() == kPicturePaneId && pane->IsShown())
      picture = pane;
  if (picture) {
    // Beside the floating picture, bottom edges in line.
    const wxRect beside = picture->GetRect();
    // wxRect's right and bottom are the last pixels inside: a picture at 10 with width 200 ends at
    // 209, so the notes start at 210.
    r.left = beside.GetRight() + 1;
    r.bottom = beside.GetBottom() + 1;
  } else {
    r.left = right ? parent.cx - size.cx - kEdgeGap : kNearGap;
    r.bottom = (lower ? parent.cy - size.cy - kEdgeGap : kNearGap) + size.cy;
  }
  r.right = r.left + size.cx;
  r.top = r.bottom - size.cy;
  m_placedRect = r;
  SetSize(CcvWxRect(r));
}

RECT CcvNotes::KeepInside() {
  if (m_placedRect.right <= m_placedRect.left || m_placedRect.bottom <= m_placedRect.top) {
    PlaceDefault();
    return m_placedRect;
  }
  const RECT r = CcvKeepPaneInside(m_placedRect, NoteSize(m_paneScale), ParentSize(), kEdgeGap);
  // A resize raises a size event and cuts the region again, so an unchanged rectangle is left
  // alone.
  if (!CcvSameRect(CcvRectOf(GetRect()), r)) SetSize(CcvWxRect(r));
  m_placedRect = r;
  return r;
}

void CcvNotes::Refresh() {
  if (m_collapsed) return;
  const CcdNotesLayout layout = ReadLayout();
  CscSystem* system = GetSystem();
  const bool show = layout.shown != 0 && layout.count > 0 && system && system->GetViewMode() != 2;
  if (show == IsShown()) {
    if (show) KeepInside();
  } else {
    m_collapsed = false;
    if (show) KeepInside();
    Show(show);
    if (show) {
      Raise();
      Repaint();
      KeepInside();
    }
  }
  if (show && (!m_shape.Region() || layout.index != m_lastLayout.index)) {
    Repaint();
    UpdateRegion();
    Repaint();
  }
  m_lastLayout = layout;
}

void CcvNotes::UpdateRegion() {
  m_shape.CutTo(*this, !m_collapsed ? CurrentNote() : nullptr);
}

CcvPaneZone CcvNotes::HitZones(POINT point) const {
  if (m_collapsed) return CcvPaneZone{};
  return CcvHitPane(*this, CurrentNote(), m_shape.Region(), point);
}

void CcvNotes::OnLeftDown(wxMouseEvent& event) {
  if (m_collapsed) return;
  if (!HasCapture()) CaptureMouse();
  const POINT point{event.GetX(), event.GetY()};
  m_drag.Press(*this, HitZones(point), m_paneScale);
}

void CcvNotes::OnMotion(wxMouseEvent& event) {
  const POINT point{event.GetX(), event.GetY()};
  m_drag.Track(*this);
  if (!HasCapture()) {
    CcvSetPaneCursor(*this, HitZones(point));
    return;
  }
  if (!m_drag.Begun()) return;
  const SIZE parent = ParentSize();
  const RECT now = CcvRectOf(GetRect());
  const CcdNotesLayout layout = ReadLayout();
  bool changed = false;
  // The zone of the press decides for the whole drag between resizing and moving. The resize takes
  // the unscaled note size, because CcvResizePane multiplies by the scale itself; the move needs
  // the scaled size from NoteSize.
  if (m_drag.press.nearEdge) {
    const CcvPaneResize resize = m_drag.Resized(SIZE{layout.width, layout.height}, parent);
    if (!CcvSameRect(resize.rect, now) && CcvPaneSizeFits(resize.rect, parent)) {
      m_paneScale = resize.scale;
      SetSize(CcvWxRect(resize.rect));
      m_placedRect = resize.rect;
      Update();
      changed = true;
    }
  } else {
    const RECT r = m_drag.Moved(NoteSize(m_paneScale));
    if (!CcvSameRect(r, now)) {
      SetSize(CcvWxRect(r));
      m_placedRect = r;
      changed = true;
    }
  }
  if (changed && !CcvPaneCentreInside(CcvRectOf(GetRect()), parent)) {
    Collapse();
    return;
  }
  CcvSetPaneCursor(*this, m_drag.press);
}

void CcvNotes::OnLeftUp(wxMouseEvent& event) {
  m_releasePoint = POINT{event.GetX(), event.GetY()};
  if (!HasCapture()) return;
  if (m_drag.dragging) {
    m_drag.dragging = false;
  } else if (CscSystem* system = GetSystem()) {
    CcdNotesLayout layout = ReadLayout();
    const int32_t count = layout.count;
    const bool next = m_releasePoint.x > GetClientSize().x / 2;
    // Adding count before the step keeps the left operand of % from going negative: with 5 notes,
    // index 0 and a click on the left half give (0 + 5 - 1) % 5 = 4, and index 4 on the right half
    // gives 0.
    layout.index = count > 0 ? (layout.index + count + (next ? 1 : -1)) % count : 0;
    // Init comes before UpdateRegion, which cuts to the note that is current by then. Storing the
    // layout afterwards keeps the next Refresh from cutting again.
    system->GetNotes().Init(layout);
    Repaint();
    UpdateRegion();
    Repaint();
    m_lastLayout = ReadLayout();
  }
  ReleaseMouse();
}

void CcvNotes::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // wxWidgets requires a window that captures the mouse to handle this event. The pane stays where
  // the drag had taken it.
  m_drag.dragging = false;
}

void CcvNotes::Collapse() {
  // Set first: the size event, the outline and the painting below take the pane for the tab from
  // here on. PlaceDefault also sets the scale back to 1.
  m_collapsed = true;
  if (HasCapture()) ReleaseMouse();
  m_drag.dragging = false;
  Hide();
  PlaceDefault();
  KeepInside();
  Show();
  Raise();
  KeepInside();
  Repaint();
  UpdateRegion();
  Repaint();
  Update();
  GetParent()->Update();
  m_tabTimer.Start(this, kTabMs);
}

void CcvNotes::HideTab() {
  m_tabTimer.Stop(this);
  // The flag stays set on the hidden pane, and with shown stored as 0 the notes stay away until
  // ShowNotes or a new document.
  m_collapsed = true;
  if (CscSystem* system = GetSystem()) {
    CcdNotesLayout layout = ReadLayout();
    layout.shown = 0;
    system->GetNotes().Init(layout);
  }
  Hide();
  m_lastLayout.shown = 0;
}

void CcvNotes::OnTimer(wxTimerEvent&) {
  HideTab();
}

void CcvNotes::OnPaneSize(wxSizeEvent& event) {
  event.Skip();
  Repaint();
  // The region is made for one size of the window, so each size change needs a new one.
  UpdateRegion();
  Repaint();
}

void CcvNotes::OnInitialUpdate() {
  SetScrollExtent(0, 0);
  Repaint();
  PlaceDefault();
  Refresh();
}

void CcvNotes::OnDocumentUpdate(const void*, int32_t hint, CsoObject*) {
  if (hint >= 8 && hint <= 12) {
    // A new document starts with its notes as they were saved, not folded.
    m_collapsed = false;
    PlaceDefault();
    Refresh();
  } else if (hint == 5 || hint == 6 || hint == 13 || (hint >= 32 && hint <= 34)) {
    Refresh();
  }
}

void CcvNotes::DrawTab(HDC dc, const RECT& client) {
  CaaDC out(dc);
  out.FillRect(client, kTabColour);
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  const int32_t half = height / 2;
  RECT upper{client.left + width / 5, client.top + half / 5, client.right - width / 5,
             client.top + half - half / 5};
  const CcdOptionData* app = AppGetOptionData();
  CscSystem* system = GetSystem();
  const CxxFontSpec* spec = system ? &system->GetOption().GetData().m_captionFont
                            : app ? &app->m_captionFont
                                  : nullptr;
  HFONT font = nullptr;
  if (spec) {
    LOGFONTW logical = spec->Font;
    // Adding 360, half of 720, rounds to the nearest: a size of 120 gives 11880 / 720 = 16. The
    // minus sign makes GDI take it as the character height rather than the cell height.
    logical.lfHeight = -((spec->Size * 96 + 360) / 720);
    logical.lfWidth = 0;
    font = CreateFontIndirectW(&logical);
  }
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0x00000000);
  CxxTString text;
  text.LoadString(kTabTextId);
  DrawTextW(dc, text.c_str(), -1, &upper, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (font) {
    // GDI does not delete a font still selected into a device context, so the earlier one goes
    // back first.
    SelectObject(dc, previous);
    DeleteObject(font);
  }
  if (cairo_surface_t* image = HelpImageSurface()) {
    const int32_t lowerHeight = height - half;
    // Half of the 32-pixel side centres the image. In a tab 200 high the lower half starts at 100
    // and the image at 120.
    const double x = client.left + width / 2 - 16, y = client.top + half + lowerHeight / 5;
    if (cairo_t* cr = GdiBeginCairo(dc)) {
      cairo_set_source_surface(cr, image, x, y);
      cairo_paint(cr);
      GdiEndCairo(dc);
    }
  }
}

void CcvNotes::OnDraw(HDC dc, const RECT&) {
  m_shape.ApplyPending(*this);
  const wxSize size = GetClientSize();
  const RECT client{0, 0, size.x, size.y};
  if (m_collapsed) {
    DrawTab(dc, client);
    return;
  }
  if (!GetSystem()) return;
  CcvDrawPanePicture(dc, client, kBackColour, CurrentNote());
}
