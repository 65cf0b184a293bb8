#pragma once
// A font shared by use count: made from the desktop's menu font or from a window's font
// (bold, at a point size, scaled, or the largest at which given texts fit a rectangle), and
// let go when its last holder releases it.
#include <wx/font.h>

#include <cstdint>

#include "platform/gdi/gdi_types.h"

class wxWindow;

class CaaSharedFont {
 public:
  CaaSharedFont() = default;
  CaaSharedFont(const CaaSharedFont&) = delete;
  CaaSharedFont& operator=(const CaaSharedFont&) = delete;
  virtual ~CaaSharedFont() = default;

  void AddRef() { ++m_useCount; }
  // The count after the release; at 0 the font goes, and the answer is then 1.
  int Release();
  void DeleteFont();

  // Each creation replaces the held font; true when it made one.
  bool CreateFromLogFont(const LOGFONTW& font);
  bool CreateMenuFont();
  bool CreateMenuFontBold();
  bool CreateFromWindow(wxWindow* window);
  bool CreateFromWindowBold(wxWindow* window);
  bool CreateFromWindowPoints(wxWindow* window, bool bold, int tenthsOfPoint);
  bool CreateFromWindowScaled(wxWindow* window, bool bold, float factor);
  // The largest font of the window's at which the texts fit `target`, each measured on one
  // line; `height` receives its height in pixels.
  bool CreateFittingFont(wxWindow* window, bool bold, const wxRect& target, const wxString* main,
                         const wxString* second, const wxString* third, int* height);

  const wxFont& GetFont() const { return m_font; }
  bool HasFont() const { return m_ownsFont; }
  bool IsInitialised() const { return m_initialised; }
  int GetUseCount() const { return m_useCount; }

 private:
  bool Take(const wxFont& font);
  bool TakeRecord(const LOGFONTW& record);

  wxFont m_font;
  int m_useCount = 0;
  bool m_initialised = false;
  bool m_ownsFont = false;
};
