#include "views/frame/tool_bar.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include <algorithm>

#include "platform/folders.h"
#include "views/frame/status_bar.h"

namespace {

std::function<bool()>& PrintPreviewTest() {
  static std::function<bool()> test;
  return test;
}

// Standard actions that the desktop's icon theme draws, until the bar's own strips exist.
struct ThemeIcon {
  int32_t command;
  const char* art;
};
constexpr ThemeIcon kThemeIcons[] = {
    {57600, "document-new"},        {33029, "go-home"},
    {57603, "document-save"},       {57637, "edit-paste"},
    {57607, "document-print"},      {51167, "help-browser"},
    {32952, "zoom-out"},            {32953, "zoom-fit-best"},
    {32951, "zoom-in"},             {32935, "media-playback-stop"},
    {32937, "media-playback-pause"}, {32938, "media-playback-start"},
    {57643, "edit-undo"},           {57644, "edit-redo"},
    {57632, "edit-delete"},         {33050, "edit-copy"},
};

// The program folder's file, found ignoring case; empty when absent.
wxString FindProgramFile(const wxString& relative) {
  wxString folder = wxString::FromUTF8(PlatProgramDir());
  wxArrayString parts = wxSplit(relative, '/');
  for (size_t i = 0; i < parts.size(); ++i) {
    wxDir dir(folder);
    if (!dir.IsOpened()) return wxString();
    wxString name;
    bool found = false;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
      if (name.CmpNoCase(parts[i]) == 0) {
        found = true;
        break;
      }
    if (!found) return wxString();
    folder = folder + "/" + name;
  }
  return folder;
}

// The bitmap strip of an id cut into images of a width, the key colour transparent.
std::vector<wxBitmap> LoadStrip(uint32_t id, int imageW, uint32_t key) {
  std::vector<wxBitmap> out;
  const wxString path = FindProgramFile(wxString::Format("RES/Bitmaps/%u.png", id));
  if (path.empty()) return out;
  wxImage strip(path, wxBITMAP_TYPE_PNG);
  if (!strip.IsOk() || imageW <= 0) return out;
  if (key) strip.SetMaskColour((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF);
  for (int x = 0; x + imageW <= strip.GetWidth(); x += imageW)
    out.emplace_back(strip.GetSubImage(wxRect(x, 0, imageW, strip.GetHeight())));
  return out;
}

}  // namespace

std::vector<wxBitmap> CvwLoadStrip(uint32_t id, int imageW, uint32_t key) {
  return LoadStrip(id, imageW, key);
}

void CvwCommandTexts(int32_t command, wxString& status, wxString& tip) {
  const wxString text = CvwText(static_cast<unsigned>(command));
  status = text.BeforeFirst('\n');
  tip = text.Contains("\n") ? text.AfterFirst('\n') : wxString();
}

// --- CWrenBar ------------------------------------------------------------------------------

CWrenBar::CWrenBar(int32_t largeToolBars) : m_largeToolBars(largeToolBars) {}

CWrenBar::~CWrenBar() = default;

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
  m_images.clear();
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
      b.command = GetCommand(e.index);
      b.rect = m_vertical ? wxRect(0, at, sizes.buttonW, sizes.buttonH)
                          : wxRect(at, 0, sizes.buttonW, sizes.buttonH);
      m_buttons.push_back(b);
    }
    // Down a vertical bar a button takes its height.
    at += m_vertical && e.index >= 0 ? sizes.buttonH : e.width;
  }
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

wxWindow* CWrenBar::CommandTarget() const {
  return GetParent();
}

void CWrenBar::UpdateButtonStates() {
  wxWindow* target = CommandTarget();
  if (!target) return;
  bool changed = false;
  for (Button& b : m_buttons) {
    wxUpdateUIEvent event(b.command);
    event.SetEventObject(const_cast<CWrenBar*>(this));
    bool enabled = true, checked = false;
    if (target->GetEventHandler()->ProcessEvent(event)) {
      if (event.GetSetEnabled()) enabled = event.GetEnabled();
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
  if (button >= 0 && !tip.empty())
    SetToolTip(tip);
  else
    UnsetToolTip();
  // The status line shows the button's prompt while the pointer is over it.
  if (auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this)))
    if (wxStatusBar* bar = frame->GetStatusBar()) bar->SetStatusText(status, 0);
}

void CWrenBar::OnLeftDown(wxMouseEvent& event) {
  const int hit = HitButton(event.GetPosition());
  m_dragCommand = 0;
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
    if (b.index < 0 || b.index >= static_cast<int32_t>(m_images.size())) continue;
    const wxBitmap& image = m_images[static_cast<size_t>(b.index)];
    if (!image.IsOk()) continue;
    const wxBitmap shown = b.enabled ? image : image.ConvertToDisabled();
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
  std::vector<wxBitmap> images =
      LoadStrip(sizes.mainBitmap, sizes.imageW, sizes.plainToolBar ? 0xC0C0C0 : sizes.mainKey);
  images.resize(CvwMainToolCommands().size());
  for (const ThemeIcon& icon : kThemeIcons) {
    for (const CvwToolCommand& c : CvwMainToolCommands()) {
      if (c.command != icon.command || images[static_cast<size_t>(c.index)].IsOk()) continue;
      images[static_cast<size_t>(c.index)] = wxArtProvider::GetBitmap(
          icon.art, wxART_TOOLBAR, wxSize(sizes.imageW, sizes.imageH));
    }
  }
  SetImages(std::move(images));
  return true;
}

CBarTool* CvwBuildMainToolBar(wxFrame* frame, int32_t largeToolBars, CBarTool::ModeSource modes) {
  auto* bar = new CBarTool(largeToolBars, std::move(modes));
  if (!bar->CreateBar(frame)) {
    delete bar;
    return nullptr;
  }
  return bar;
}
