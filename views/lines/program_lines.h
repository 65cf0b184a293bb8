#pragma once
// The program lines pane above the views, and the view of the "Program Script" window with
// its frame.
#include <wx/frame.h>

#include <utility>

#include "views/lines/line_text_view.h"

class CsmModule;

// Three text lines high: the current sentence of every module, or every sentence of the
// selected module with its current one highlighted; a click selects a sentence or switches
// to and from the listing of every module.
class CcvLines final : public CcvText {
 public:
  CcvLines(wxWindow* parent, CWrenDoc& document);

  SIZE GetTextExtent() override;
  void LayoutScreen(CdwText& text) override;
  bool IsSingleModuleShown() const;
  void ToggleExpanded();
  bool IsExpanded() const { return m_expanded != 0; }
  void OnButtonDown(POINT point);
  int32_t GetLineHeight() { return std::max<int32_t>(GetTextDC().metrics.tmHeight, 1); }
  // Three text lines and the window's border: the splitter gives the upper row this height,
  // again whenever the text's line height changes (the first document measures it).
  void OnInitialUpdate() override;
  void OnUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  void OnSizeChanged(bool refit) override;
  void OnDraw(HDC dc, const RECT& deviceClip) override;

 private:
  void SelectHitLine();
  void FitRow();
  // Scrolls the highlighted entry (the current sentence, from `top` to `bottom` of the
  // layout) into the three lines, when it moved since the last time or when `always`; a
  // scroll of the user's stays otherwise.
  void FollowHighlight(int32_t top, int32_t bottom, bool always);
  // The selected module and its current sentence while the pane lists it; null otherwise.
  std::pair<const CsmModule*, int32_t> ShownCurrentSentence() const;
  wxSize DoGetBestClientSize() const override;
  int32_t m_expanded = 0;
  int32_t m_idealHeight = 0;
  std::pair<const CsmModule*, int32_t> m_followedSentence{nullptr, -1};
  int32_t m_followedTop = -1;
  int32_t m_followedBottom = -1;
};

// The whole program as headed, indented text with a hover mark; a click makes the
// sentence under the mouse the module's current one.
class CcvScript final : public CcvText {
 public:
  CcvScript(wxWindow* parent, CWrenDoc& document);
  void LayoutScreen(CdwText& text) override { text.LayoutScriptView(); }
  void LayoutPrint(CdwText& text) override { text.PrintScriptPages(); }
  void OnHover(POINT point);
  void OnButtonDown(POINT point);
};

// The "Program Script" window: a popup frame owned by the main window, placed at its top
// right corner.
class CcfFrame final : public wxFrame {
 public:
  CcfFrame(wxWindow* owner, CWrenDoc& document);
  // Resize: the full-screen client size; align: its top right corner on the owner's.
  void Place(bool resize, bool align);
  CcvScript* GetView() const { return m_view; }

 private:
  CcvScript* m_view = nullptr;
};

// Makes the lines pane the splitter's upper row; call once at start-up, before the main
// window builds its client area.
void CcvInstallLinesPane();
