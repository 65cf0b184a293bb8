#pragma once
// The Create tiles as a window: GTK menus cannot be owner-drawn, so the tiles are a
// transient popup of their own, one column of entries painted through the drawing layer,
// placed inside the screen's work area. A click on an entry closes the popup and hands the
// entry's position to the handler; Escape or a click outside closes it with no choice.
#include <wx/popupwin.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "editing/create/create_layout.h"

class CcdMedia;

class CcmCreatePopup final : public wxPopupTransientWindow {
 public:
  using Handler = std::function<void(int32_t position)>;

  CcmCreatePopup(wxWindow* parent, const CcmCreateLayout& layout, CcdMedia* media, Handler handler);
  ~CcmCreatePopup() override;

  // Opens the popup with its top-left corner at a screen point, moved so that it lies
  // wholly inside the work area of that point's display.
  void OpenAt(wxPoint screen);

  int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
  // The entry's rectangle in client coordinates.
  wxRect GetEntryRect(int32_t n) const;
  int32_t GetSelected() const { return m_selected; }
  int32_t GetTable() const { return m_layout.GetTable(); }
  const CcmScreenMetrics& GetMetrics() const { return m_metrics; }

  // Closes the popup without a choice.
  void Close() { DismissAndNotify(); }

  // The popup shown last and still open (tests choose their entry through it).
  static CcmCreatePopup* Shown();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnDismiss() override;
  void Choose(int32_t n);
  int32_t EntryAt(wxPoint client) const;
  void ReleaseOwnerKeys();

  CcmCreateLayout m_layout;
  CcdMedia* m_media;
  Handler m_handler;
  CcmScreenMetrics m_metrics;
  int32_t m_textHeight = 0;
  std::vector<wxRect> m_entries;
  int32_t m_selected = -1;
  bool m_chosen = false;
  wxWindow* m_owner = nullptr;
  // The focus of the popup: on the desktop a popup window gets the keys only through a
  // child that has the focus.
  wxWindow* m_keys = nullptr;
};

// Opens the tiles of the layout at a screen point over the program's top window, with the
// pictures of the layout's system's document; false when there is no window to own them.
bool CcmShowCreatePopup(const CcmCreateLayout& layout, wxPoint screen,
                        CcmCreatePopup::Handler handler);

// Screen metrics of the display that holds the point: its work area, resolution and the
// menu's check-mark and border sizes.
CcmScreenMetrics CcmScreenMetricsAt(wxPoint screen);
