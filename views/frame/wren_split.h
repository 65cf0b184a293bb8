#pragma once
// The main window's client area: a splitter of two rows, the program lines pane above and
// the container of the System, Scene and Connections views below. The frame creates it with
// CreatePanes, routes menu and tool bar commands to the active view through RouteEvent, and
// reaches the view mode and the zoom of the shown view here.
#include <wx/splitter.h>

#include <functional>

class CcvRoot;
class CWrenDoc;
class CWrenView;

class CWrenSplit final : public wxSplitterWindow {
 public:
  // The lines pane of row 0 (a plain pane until one is installed).
  using LinesPaneFactory = std::function<wxWindow*(wxWindow* parent, CWrenDoc& document)>;
  static void SetLinesPaneFactory(LinesPaneFactory factory);
  static bool HasLinesPaneFactory();

  // Creates the splitter in the frame with both rows; null when a pane could not be made.
  static CWrenSplit* CreatePanes(wxWindow* frame, CWrenDoc& document);

  CWrenView* GetContainer() const { return m_container; }
  wxWindow* GetLinesPane() const { return m_lines; }
  CWrenDoc& GetDocument() const { return m_document; }

  // The system's view mode (0 System, 1 Scene, 2 Connections): sets it and tells the views
  // (hints 33, 32, 34); without a system nothing happens. GetViewMode answers 0 then.
  void SetViewMode(int mode);
  int GetViewMode() const;

  // The shown (and active) view of the view mode; null without a system.
  CcvRoot* GetModeView() const;
  // Zoom of the shown view; each does nothing without one.
  void ZoomIn();
  void ZoomOut();
  void ZoomFit();
  void SetZoom(double zoom);
  double GetZoom() const;

  // When the lower row needs less than its height and the upper row is lower than the
  // height its pane asks for, the upper row takes the spare, up to that height; true when
  // the rows changed.
  bool FitUpperRow(int neededLowerHeight);

  // A menu or update-UI event offered to the shown view first; true when it handled it.
  bool RouteEvent(wxEvent& event);

 private:
  CWrenSplit(wxWindow* frame, CWrenDoc& document);

  CWrenDoc& m_document;
  CWrenView* m_container = nullptr;
  wxWindow* m_lines = nullptr;
};
