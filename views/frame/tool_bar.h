#pragma once
// The program's tool bars: a bar of image buttons laid out in code from a command table,
// with images in three states chosen by the "LargeToolBars" option, tool tips and status
// texts from the command texts, enabled and checked states from the frame's update-UI
// handlers, and drag-out buttons: pressing a button and dragging off it sends its drag
// command instead of its own. The main tool bar spreads its groups over the frame's width,
// differently by run mode and view mode.
#include <wx/bitmap.h>
#include <wx/control.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "uikit/bars/tool_images.h"
#include "views/frame/tool_layout.h"

class wxFrame;

class CWrenBar : public wxControl, public CaaToolBarControl {
 public:
  explicit CWrenBar(int32_t largeToolBars);
  ~CWrenBar() override;

  // Command table.
  virtual int32_t GetCommandCount() const { return 0; }
  virtual int32_t GetCommand(int32_t index) const { return index; }
  virtual int32_t IndexOfCommand(int32_t command) const;
  virtual bool CreateBar(wxWindow* parent) { return false; }
  virtual bool ShouldShow() const;
  virtual void UpdateShow();
  virtual void ShowBar(bool show);
  virtual void SetButton(size_t position, int32_t index);
  virtual bool LayoutButtons() { return false; }
  virtual bool LoadImages() { return false; }
  virtual int32_t GetDragCommand(int32_t command) const { return 0; }

  // The bar window under the parent (not shown until ShowBar).
  bool CreateBarWindow(wxWindow* parent, int id);
  // Destroys the window so the bar can be created again at another size; nonzero when there
  // was one.
  int DestroyAndReset();
  bool LayoutList(std::span<const CvwListEntry> list, bool centred);

  // What the bar shows.
  const std::vector<CvwBarEntry>& GetEntries() const { return m_entries; }
  // The button of a command, its rectangle in the bar (empty when absent).
  wxRect GetButtonRect(int32_t command) const;
  bool IsButtonEnabled(int32_t command) const;
  bool IsButtonChecked(int32_t command) const;
  // The button and image sizes; by the "LargeToolBars" option unless a bar has its own.
  virtual const CvwBarSizes& GetSizes() const { return CvwBarSizesFor(m_largeToolBars); }
  // A bar docked at a side runs its buttons down rather than across.
  void SetVertical(bool vertical) { m_vertical = vertical; }
  bool IsVertical() const { return m_vertical; }
  int32_t GetLargeToolBars() const { return m_largeToolBars; }
  void SetLargeToolBars(int32_t value) { m_largeToolBars = value; }
  int32_t GetArmedDragCommand() const { return m_dragCommand; }
  // Asks the frame's update-UI handlers for every button's state; repaints on a change.
  void UpdateButtonStates();
  // Run on every idle pass before the button states.
  virtual void OnIdleLayout() {}
  // Whether the frame is in print preview (set by the frame).
  static void SetPrintPreviewTest(std::function<bool()> test);

  wxSize DoGetBestSize() const override;

  // The control's side of the image set: the lists it draws its buttons from, one a state.
  wxImageList* SetStateImageList(int state, wxImageList* list) override;
  // What a button with an image number shows in a state: the state's own list where the bar
  // has one, else the normal image, greyed for a disabled button. Invalid when none.
  wxBitmap GetStateImage(int state, int32_t image) const;
  // The image number of a command's button, -1 when the bar has no such button.
  int32_t GetButtonImage(int32_t command) const;
  const CaaToolImages& GetToolImages() const { return m_toolImages; }

 protected:
  // The image sets' calling order: everything given back and cleared, then the bar fills
  // its states, then every ready state is installed.
  CaaToolImages& BeginImages();
  void EndImages();
  // The image number of the button at a place among the buttons with a table index; the
  // table index unless a bar numbers its images otherwise.
  virtual int32_t ImageOf(int32_t ordinal, int32_t index) const { return index; }
  void SetEntries(std::vector<CvwBarEntry> entries);
  // Where commands go: the owner, else the parent.
  wxWindow* CommandTarget() const;

 private:
  struct Button {
    int32_t index = -1;
    int32_t image = -1;
    int32_t command = 0;
    wxRect rect;
    bool enabled = true;
    bool checked = false;
  };
  int HitButton(wxPoint point) const;
  void SendCommand(int32_t command);
  void ShowPrompt(int button);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnIdle(wxIdleEvent& event);

  int32_t m_largeToolBars;
  bool m_vertical = false;
  CaaToolImages m_toolImages;
  std::array<wxImageList*, kAaStateCount> m_lists{};
  std::vector<CvwBarEntry> m_entries;
  std::vector<Button> m_buttons;
  int32_t m_dragCommand = 0;
  wxPoint m_pressPoint;
  int m_pressed = -1;
  int m_hot = -1;
};

// The main tool bar.
class CBarTool final : public CWrenBar {
 public:
  using ModeSource = std::function<void(int32_t& runMode, int32_t& viewMode)>;

  CBarTool(int32_t largeToolBars, ModeSource modes);

  int32_t GetCommandCount() const override;
  int32_t GetCommand(int32_t index) const override;
  bool CreateBar(wxWindow* parent) override;
  bool LayoutButtons() override;
  bool LoadImages() override;
  int32_t GetDragCommand(int32_t command) const override;

 private:
  // A run-mode or view-mode change lays the bar out again, whoever made it.
  void OnIdleLayout() override;
  void OnParentSize(wxSizeEvent& event);
  ModeSource m_modes;
  int32_t m_laidRun = -1;
  int32_t m_laidView = -1;
  wxBitmap m_strip;  // the images as last loaded, for the sizes below
  const CvwBarSizes* m_stripSizes = nullptr;
};

// Builds the main tool bar in the frame for the option size; `modes` answers the active
// system's run mode and view mode (0 and 0 without one). The frame places it above its
// client area; it lays itself out again whenever the frame's width changes and whenever it
// is shown (UpdateShow after a mode change). Null when the bar could not be created.
CBarTool* CvwBuildMainToolBar(wxFrame* frame, int32_t largeToolBars, CBarTool::ModeSource modes);

// The screen row just below the frame's shown main tool bar, or `top` when that is lower:
// windows placed at the frame's top right stay clear of the buttons at the bar's right end.
int CvwBelowMainToolBar(const wxWindow* frame, int top);

// The command's prompt text: the status-line part and the tool tip after "\n"; from the
// installed source when it knows the command (the frame's, whose document words Undo and
// Redo with their causes), else from the message table.
void CvwCommandTexts(int32_t command, wxString& status, wxString& tip);
using CvwCommandTextSource = std::function<bool(int32_t command, wxString& text)>;
void CvwSetCommandTextSource(CvwCommandTextSource source);
