#include "views/frame/tool_bar.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>

#include "uikit/app/area_tip.h"
#include "uikit/menu/popup_menu.h"
#include "views/frame/status_bar.h"
#include "views/frame/theme_images.h"

namespace {

std::function<bool()>& PrintPreviewTest() {
  static std::function<bool()> test;
  return test;
}

CvwCommandTextSource& TextSource() {
  static CvwCommandTextSource source;
  return source;
}

}  // namespace

void CvwSetCommandTextSource(CvwCommandTextSource source) { TextSource() = std::move(source); }

void CvwCommandTexts(int32_t command, wxString& status, wxString& tip) {
  wxString text;
  if (!TextSource() || !TextSource()(command, text)) text = CvwText(static_cast<unsigned>(command));
  status = text.BeforeFirst('\n');
  tip = text.Contains("\n") ? text.AfterFirst('\n') : wxString();
}

// --- CWrenBar ------------------------------------------------------------------------------

CWrenBar::CWrenBar(int32_t largeToolBars) : m_largeToolBars(largeToolBars) {}

CWrenBar::~CWrenBar() {
  m_toolImages.DetachAll(*this);
}

void CWrenBar::SetPrintPreviewTest(std::function<bool()> test) {
  PrintPreviewTest() = std::move(test);
}

int32_t CWrenBar::IndexOfCommand(int32_t command) const {
  const int32_t count = GetCommandCount();
  if (count == 0) return command;
  for (int32_t i = 0; i < count; ++i)
    if (GetCommand(i) == command) return i;
  return -1;
}

bool CWrenBar::CreateBarWindow(wxWindow* parent, int id) {
  if (GetHandle()) return true;
  if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE))
    return false;
  Hide();
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CWrenBar::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CWrenBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CWrenBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CWrenBar::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CWrenBar::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &CWrenBar::OnLeave, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CWrenBar::OnCaptureLost, this);
  Bind(wxEVT_IDLE, &CWrenBar::OnIdle, this);
  return true;
}

int CWrenBar::DestroyAndReset() {
  if (!GetHandle()) return 0;
  m_toolImages.DetachAll(*this);
  m_toolImages.ClearAll();
  m_entries.clear();
  m_buttons.clear();
  m_dragCommand = 0;
  m_pressed = m_hot = -1;
  Destroy();
  return 1;
}

bool CWrenBar::ShouldShow() const {
  return GetHandle() && !(PrintPreviewTest() && PrintPreviewTest()());
}

void CWrenBar::UpdateShow() {
  if (GetHandle()) ShowBar(ShouldShow());
}

void CWrenBar::ShowBar(bool show) {
  if (!GetHandle()) return;
  if (show) {
    LoadImages();
    LayoutButtons();
  }
  Show(show);
  if (GetParent()) GetParent()->Layout();
}

void CWrenBar::SetButton(size_t position, int32_t index) {
  if (position >= m_entries.size()) return;
  m_entries[position] = CvwBarEntry{index, GetSizes().buttonW};
}

void CWrenBar::SetEntries(std::vector<CvwBarEntry> entries) {
  m_entries = std::move(entries);
  m_buttons.clear();
  const CvwBarSizes& sizes = GetSizes();
  int at = 0;
  for (const CvwBarEntry& e : m_entries) {
    if (e.index >= 0) {
      Button b;
      b.index = e.index;
      b.image = ImageOf(static_cast<int32_t>(m_buttons.size()), e.index);
      b.command = GetCommand(e.index);
      b.rect = m_vertical ? wxRect(0, at, sizes.buttonW, sizes.buttonH)
                          : wxRect(at, 0, sizes.buttonW, sizes.buttonH);
      m_buttons.push_back(b);
    }
    // Down a vertical bar a button takes its height.
    at += m_vertical && e.index >= 0 ? sizes.buttonH : e.width;
  }
  // The buttons moved: the one under the pointer is found again on its next move, and the
  // prompt of the one it was over goes.
  if (m_hot >= 0) ShowPrompt(-1);
  m_pressed = m_hot = -1;
  InvalidateBestSize();
  SetMinSize(m_vertical ? wxSize(sizes.buttonW + 2, -1) : wxSize(-1, sizes.buttonH + 2));
  UpdateButtonStates();
  Refresh(false);
}

bool CWrenBar::LayoutList(std::span<const CvwListEntry> list, bool centred) {
  SetEntries(CvwLayoutList(list, centred, GetClientSize().x, GetSizes().buttonW));
  return true;
}

wxSize CWrenBar::DoGetBestSize() const {
  const CvwBarSizes& sizes = GetSizes();
  int length = 0;
  for (const CvwBarEntry& e : m_entries)
    length += m_vertical && e.index >= 0 ? sizes.buttonH : e.width;
  return m_vertical ? wxSize(sizes.buttonW + 2, length) : wxSize(length, sizes.buttonH + 2);
}

wxRect CWrenBar::GetButtonRect(int32_t command) const {
  for (const Button& b : m_buttons)
    if (b.command == command) return b.rect;
  return wxRect();
}

bool CWrenBar::IsButtonEnabled(int32_t command) const {
  for (const Button& b : m_buttons)
    if (b.command == command) return b.enabled;
  return false;
}

bool CWrenBar::IsButtonChecked(int32_t command) const {
  for (const Button& b : m_buttons)
    if (b.command == command) return b.checked;
  return false;
}

int32_t CWrenBar::GetButtonImage(int32_t command) const {
  for (const Button& b : m_buttons)
    if (b.command == command) return b.image;
  return -1;
}

wxImageList* CWrenBar::SetStateImageList(int state, wxImageList* list) {
  if (state < 0 || state >= kAaStateCount) return nullptr;
  wxImageList* previous = m_lists[static_cast<size_t>(state)];
  m_lists[static_cast<size_t>(state)] = list;
  if (previous != list && GetHandle() && !IsBeingDeleted()) Refresh(false);
  return previous;
}

wxBitmap CWrenBar::GetStateImage(int state, int32_t image) const {
  if (state < 0 || state >= kAaStateCount || image < 0) return wxBitmap();
  auto from = [image](const wxImageList* list) {
    return list && image < list->GetImageCount() ? list->GetBitmap(image) : wxBitmap();
  };
  if (wxBitmap own = from(m_lists[static_cast<size_t>(state)]); own.IsOk()) return own;
  // Without a list of its own a state is drawn from the normal image, in the bar's own way:
  // grey and faded when disabled (fading alone leaves a red still red); a hot button shows
  // its image on the highlight.
  const wxBitmap normal = from(m_lists[kAaStateNormal]);
  if (state == kAaStateDisabled && normal.IsOk())
    return wxBitmap(normal.ConvertToImage().ConvertToGreyscale().ConvertToDisabled());
  return normal;
}

CaaToolImages& CWrenBar::BeginImages() {
  m_toolImages.DetachAll(*this);
  m_toolImages.ClearAll();
  return m_toolImages;
}

void CWrenBar::EndImages() {
  m_toolImages.AttachAll(*this);
  Refresh(false);
}

wxWindow* CWrenBar::CommandTarget() const {
  return GetParent();
}

void CWrenBar::UpdateButtonStates() {
  wxWindow* target = CommandTarget();
  // Nothing the buttons show can change while a popup menu is open, and the answers would
  // be the menu's: the buttons keep what they showed when it opened.
  if (!target || CaaPopupMenu::IsTracking()) return;
  bool changed = false;
  for (Button& b : m_buttons) {
    wxUpdateUIEvent event(b.command);
    event.SetEventObject(const_cast<CWrenBar*>(this));
    // A button that nothing answers for has no handler, and is greyed.
    bool enabled = false, checked = false;
    if (target->GetEventHandler()->ProcessEvent(event)) {
      enabled = !event.GetSetEnabled() || event.GetEnabled();
      if (event.GetSetChecked()) checked = event.GetChecked();
    }
    if (enabled != b.enabled || checked != b.checked) {
      b.enabled = enabled;
      b.checked = checked;
      changed = true;
    }
  }
  if (changed) Refresh(false);
}

int CWrenBar::HitButton(wxPoint point) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].rect.Contains(point)) return static_cast<int>(i);
  return -1;
}

void CWrenBar::SendCommand(int32_t command) {
  wxWindow* target = CommandTarget();
  if (!target || command == 0) return;
  wxCommandEvent event(wxEVT_MENU, command);
  event.SetEventObject(this);
  target->GetEventHandler()->ProcessEvent(event);
}

void CWrenBar::ShowPrompt(int button) {
  wxString status, tip;
  if (button >= 0) CvwCommandTexts(m_buttons[static_cast<size_t>(button)].command, status, tip);
  // The tip shows under the button the pointer is on, not at the bar's left end.
  if (button >= 0 && !tip.empty())
    CaaSetAreaTip(this, m_buttons[static_cast<size_t>(button)].rect, tip);
  else
    CaaClearAreaTip(this);
  // The status line shows the button's prompt while the pointer is over it.
  if (auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this)))
    if (wxStatusBar* bar = frame->GetStatusBar()) bar->SetStatusText(status, 0);
}

void CWrenBar::OnLeftDown(wxMouseEvent& event) {
  const int hit = HitButton(event.GetPosition());
  m_dragCommand = 0;
  // A tip due to show would open over the menu or window the button opens and take its
  // first click: a press ends the button's tip until the pointer comes to it again.
  CaaClearAreaTip(this);
  if (hit >= 0) {
    m_dragCommand = GetDragCommand(m_buttons[static_cast<size_t>(hit)].command);
    m_pressPoint = event.GetPosition();
    if (m_buttons[static_cast<size_t>(hit)].enabled) {
      m_pressed = hit;
      if (!HasCapture()) CaptureMouse();
      Refresh(false);
    }
  }
}

void CWrenBar::OnMotion(wxMouseEvent& event) {
  const wxPoint p = event.GetPosition();
  if (m_dragCommand) {
    const int dx = wxSystemSettings::GetMetric(wxSYS_DRAG_X, this);
    const int dy = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this);
    if (std::abs(p.x - m_pressPoint.x) > std::max(dx, 1) ||
        std::abs(p.y - m_pressPoint.y) > std::max(dy, 1)) {
      // Dragged off: the press is cancelled and the drag command goes instead of the button's.
      const int32_t command = m_dragCommand;
      m_dragCommand = 0;
      m_pressed = -1;
      if (HasCapture()) ReleaseMouse();
      Refresh(false);
      SendCommand(command);
      return;
    }
  }
  const int hit = HitButton(p);
  if (hit != m_hot) {
    m_hot = hit;
    ShowPrompt(hit);
    Refresh(false);
  }
}

void CWrenBar::OnLeftUp(wxMouseEvent& event) {
  m_dragCommand = 0;
  const int pressed = m_pressed;
  m_pressed = -1;
  if (HasCapture()) ReleaseMouse();
  Refresh(false);
  if (pressed >= 0 && HitButton(event.GetPosition()) == pressed &&
      m_buttons[static_cast<size_t>(pressed)].enabled)
    SendCommand(m_buttons[static_cast<size_t>(pressed)].command);
}

void CWrenBar::OnLeave(wxMouseEvent&) {
  if (m_hot >= 0) {
    m_hot = -1;
    ShowPrompt(-1);
    Refresh(false);
  }
}

void CWrenBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_pressed = -1;
  m_dragCommand = 0;
  Refresh(false);
}

void CWrenBar::OnIdle(wxIdleEvent& event) {
  if (IsShown()) OnIdleLayout();
  // A command that held a modal window or a popup while the pointer moved off leaves the bar
  // without its leaving, and the button's prompt would stay on the status line.
  if (m_hot >= 0) {
    const wxPoint screen = wxGetMousePosition();
    if (wxFindWindowAtPoint(screen) != this || HitButton(ScreenToClient(screen)) != m_hot) {
      m_hot = -1;
      ShowPrompt(-1);
      Refresh(false);
    }
  }
  UpdateButtonStates();
  event.Skip();
}

void CWrenBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetBackground(wxBrush(face));
  dc.Clear();
  const CvwBarSizes& sizes = GetSizes();
  // The narrow separator of a wide gap is an etched line.
  int at = 0;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  for (const CvwBarEntry& e : m_entries) {
    if (e.index < 0 && e.width == 2) {
      if (m_vertical)
        dc.DrawLine(3, at, sizes.buttonW - 3, at);
      else
        dc.DrawLine(at, 3, at, sizes.buttonH - 3);
    }
    at += m_vertical && e.index >= 0 ? sizes.buttonH : e.width;
  }
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const Button& b = m_buttons[i];
    const bool down = static_cast<int>(i) == m_pressed || b.checked;
    const bool hot = static_cast<int>(i) == m_hot && b.enabled;
    if (down || hot) {
      dc.SetPen(wxPen(highlight));
      dc.SetBrush(wxBrush(down ? highlight.ChangeLightness(150) : highlight.ChangeLightness(180)));
      dc.DrawRoundedRectangle(wxRect(b.rect).Deflate(1), 3);
    }
    const wxBitmap shown =
        GetStateImage(!b.enabled ? kAaStateDisabled : hot ? kAaStateHot : kAaStateNormal, b.image);
    if (!shown.IsOk()) continue;
    const int ix = b.rect.x + (b.rect.width - shown.GetWidth()) / 2 + (down ? 1 : 0);
    const int iy = b.rect.y + (b.rect.height - shown.GetHeight()) / 2 + (down ? 1 : 0);
    dc.DrawBitmap(shown, ix, iy, true);
  }
}

// --- CBarTool ------------------------------------------------------------------------------

CBarTool::CBarTool(int32_t largeToolBars, ModeSource modes)
    : CWrenBar(largeToolBars), m_modes(std::move(modes)) {}

int32_t CBarTool::GetCommandCount() const {
  return static_cast<int32_t>(CvwMainToolCommands().size());
}

int32_t CBarTool::GetCommand(int32_t index) const {
  return CvwMainToolCommand(index);
}

int32_t CBarTool::GetDragCommand(int32_t command) const {
  // The Caption button places a caption by dragging.
  return command == 33022 ? 33023 : 0;
}

bool CBarTool::CreateBar(wxWindow* parent) {
  if (!CreateBarWindow(parent, wxID_ANY)) return false;
  SetName("CBarTool");
  parent->Bind(wxEVT_SIZE, &CBarTool::OnParentSize, this);
  return LoadImages() && LayoutButtons();
}

void CBarTool::OnParentSize(wxSizeEvent& event) {
  if (IsShown()) LayoutButtons();
  event.Skip();
}

void CBarTool::OnIdleLayout() {
  int32_t runMode = 0, viewMode = 0;
  if (m_modes) m_modes(runMode, viewMode);
  if (runMode != m_laidRun || viewMode != m_laidView) LayoutButtons();
}

bool CBarTool::LayoutButtons() {
  int32_t runMode = 0, viewMode = 0;
  if (m_modes) m_modes(runMode, viewMode);
  m_laidRun = runMode;
  m_laidView = viewMode;
  const int32_t width = GetParent() ? GetParent()->GetClientSize().x : GetClientSize().x;
  SetEntries(CvwLayoutMainToolBar(runMode, viewMode, width, GetSizes().buttonW));
  return true;
}

bool CBarTool::LoadImages() {
  const CvwBarSizes& sizes = GetSizes();
  // The bar is shown again at every change of mode; its strip, with the theme's icons put in,
  // changes only with the size.
  if (m_stripSizes != &sizes || !m_strip.IsOk()) {
    wxImage strip = CaaLoadBitmapResource(sizes.mainBitmap);
    // Without the program's strip the theme's standard actions still show.
    if (!strip.IsOk()) {
      strip.Create(static_cast<int>(CvwMainToolCommands().size()) * sizes.imageW, sizes.imageH);
      strip.SetRGB(wxRect(0, 0, strip.GetWidth(), strip.GetHeight()), (sizes.mainKey >> 16) & 0xFF,
                   (sizes.mainKey >> 8) & 0xFF, sizes.mainKey & 0xFF);
    }
    CvwPutThemeIcons(strip, sizes.imageW, sizes.mainKey, CvwDesktopThemeArt);
    m_strip = wxBitmap(strip);
    m_stripSizes = &sizes;
  }
  CaaToolImages& images = BeginImages();
  images.SetStateBitmap(kAaStateNormal, sizes.imageW, kAaListColour32, m_strip, sizes.mainKey);
  EndImages();
  return images.IsReady(kAaStateNormal);
}

CBarTool* CvwBuildMainToolBar(wxFrame* frame, int32_t largeToolBars, CBarTool::ModeSource modes) {
  auto* bar = new CBarTool(largeToolBars, std::move(modes));
  if (!bar->CreateBar(frame)) {
    delete bar;
    return nullptr;
  }
  return bar;
}

int CvwBelowMainToolBar(const wxWindow* frame, int top) {
  if (!frame) return top;
  for (wxWindow* child : frame->GetChildren())
    if (auto* bar = dynamic_cast<CBarTool*>(child); bar && bar->IsShown())
      top = std::max(top, bar->GetScreenRect().GetBottom() + 1);
  return top;
}
