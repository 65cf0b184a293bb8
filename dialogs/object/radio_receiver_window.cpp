/*
 * Edits a radio receiver in a modeless property window and picks the sender's pattern in a modal
 * dialog with a clickable grid. A handler of the window writes the change into the receiver, marks
 * receiver and window as changed and, for the mode and the filters, reloads the controls from the
 * receiver. The pattern dialog works on its own copy, which reaches the receiver only when the
 * dialog is accepted. In a simulated run the window also passes a typed message to the system as
 * the receiver's value.
 */
#include "dialogs/object/radio_receiver_window.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "dialogs/object/property_rows.h"
#include "drawing/draw/radio_pattern.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/radio.h"
#include "shell/system/system.h"
#include "uikit/edit/char_filter.h"
#include "uikit/app/wx_text.h"
#include "uikit/edit/filtered_edit.h"

namespace {

// Writes a state only where it differs. A radio button is only ever switched on, since checking
// one clears the others of its group.
void Check(wxWindow& window, int id, bool on) {
  wxWindow* item = window.FindWindow(id);
  if (auto* box = dynamic_cast<wxCheckBox*>(item)) {
    if (box->GetValue() != on) box->SetValue(on);
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(item)) {
    if (on && !radio->GetValue()) radio->SetValue(true);
  }
}

}  // namespace

// --- The receiver's pattern button ---------------------------------------------------------------

void CdgIMRadioRXPatternFace::DrawFace(CwactDraw& draw, std::u16string_view) const {
  const RECT& face = draw.contentRect;
  const COLORREF colour = draw.disabled ? PALETTERGB(128, 128, 128) : PALETTERGB(0, 0, 0);
  const std::u16string word = CsdRadioGroupToWord(CsdRadioPatternToGroup(pattern)).Std();
  const int side = face.bottom - face.top;
  RECT square{face.left + 1, face.top, face.left + 1 + side, face.bottom};
  RECT text{square.right + 2, face.top, face.right - 1, face.bottom};
  RECT measured = text;
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // DT_CALCRECT draws nothing and shrinks the copy to the word's size; the text rectangle itself
  // keeps its place.
  DrawTextW(draw.dc, word.c_str(), static_cast<int>(word.size()), &measured, format | DT_CALCRECT);
  // Square and word together stand in the middle.
  const int shift = (face.right - measured.right - 1) / 2;
  for (RECT* r : {&square, &text}) {
    r->left += shift;
    r->right += shift;
  }
  CdwDrawRadioPattern(draw.dc, square, pattern, colour);
  SetBkMode(draw.dc, TRANSPARENT);
  const COLORREF old = SetTextColor(draw.dc, colour);
  DrawTextW(draw.dc, word.c_str(), static_cast<int>(word.size()), &text, format);
  SetTextColor(draw.dc, old);
}

void CdgIMRadioRXPatternButton::SetPattern(uint32_t pattern) {
  face.pattern = pattern;
  Invalidate();
}

// --- "Sender" --------------------------------------------------------------------------------------

bool CdgIMRadioSenderPatternButton::Attach(CdgIMRadioSender* dialog, int id) {
  m_dialog = dialog;
  if (!TakeItemPlace(id, dialog)) return false;
  // Click gets no mouse position, so the release point is kept here for it. Skip lets the button
  // go on handling the release.
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    m_lastUp = event.GetPosition();
    event.Skip();
  });
  return true;
}

namespace {

// Drawing and hit testing both take the grid from this rectangle, so a click lands on the cell
// seen there. A client area of 116 by 116 gives 8, 8, 108, 108.
RECT GridRect(const wxSize& client) {
  return RECT{8, 8, client.x - 8, client.y - 8};
}

}  // namespace

void CdgIMRadioSenderPatternButton::DrawItem(const DRAWITEMSTRUCT& item) {
  if (!m_dialog) return;
  // Whatever the pattern drawing selects into the device context is undone by the restore.
  const int saved = SaveDC(item.hDC);
  const wxSize client = GetClientSize();
  CdwDrawRadioPatternEditor(item.hDC, GridRect(client), m_dialog->GetPattern());
  RestoreDC(item.hDC, saved);
}

void CdgIMRadioSenderPatternButton::Click() {
  if (!m_dialog) return;
  const CdwRadioGrid grid = CdwRadioGridIn(GridRect(GetClientSize()));
  int column = 0, row = 0;
  // A click outside the cells leaves the pattern as it is. The transfer at the end brings the word
  // beside the grid in line with the pattern.
  if (CdwRadioCellAt(grid, POINT{m_lastUp.x, m_lastUp.y}, column, row))
    m_dialog->SetPattern(CdwRadioPatternClick(m_dialog->GetPattern(), column, row));
  Invalidate();
  m_dialog->TransferDataToWindow();
}

CdgIMRadioSender::CdgIMRadioSender() {
  CdgLoadObjectTemplates();
  LoadTemplate(nullptr, wxString::Format("%u", kTemplate));
}

bool CdgIMRadioSender::OnInitDialog() {
  // The toolkit initialises a dialog again as it shows it; an existing grid means the set-up is
  // done.
  if (m_grid) return true;
  m_grid = new CdgIMRadioSenderPatternButton;
  const wxWindow* item = FindWindow(kIdGrid);
  // Read before Attach, while the template's own control still holds the place; the grid then
  // takes over its minimum size.
  const wxSize size = item ? item->GetMinSize() : wxDefaultSize;
  if (m_grid->Attach(this, kIdGrid))
    m_grid->SetMinSize(size);
  else
    delete std::exchange(m_grid, nullptr);
  CaaDialog::OnInitDialog();
  // Fitted before it is moved to the mouse, so that it is placed at its final size.
  CdgFitToShown(*this);
  MoveToCursor();
  return true;
}

bool CdgIMRadioSender::DoDataExchange(bool save) {
  // There is nothing to read back: each click has already changed the pattern, and the word is
  // only derived from it.
  if (save) return true;
  CxxTString word = CsdRadioGroupToWord(CsdRadioPatternToGroup(m_pattern));
  DDX_TString(false, this, kIdWord, word);
  return true;
}

// --- The receiver's window ---------------------------------------------------------------------

CdgIMRadioRX::CdgIMRadioRX(CsoObject* object, CWrenDoc* document) : CdgPObject(object, document) {
  // The handlers are bound on the window by id, so they also serve the controls that OnInitDialog
  // puts in place of the template's.
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTitle(); }, kCdgIdNameEdit);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMode(false); }, kIdNumber);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMode(true); }, kIdText);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSenderFilter(); }, kIdSenderFilter);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLabelFilter(); }, kIdLabelFilter);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSender(); }, kIdSender);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLabel(); }, kIdLabel);
}

bool CdgIMRadioRX::Open() {
  CdgLoadObjectTemplates();
  return Create(kTemplate);
}

// Null without an object or when the object is no radio receiver, so callers test the result.
CsdMRadioRX* CdgIMRadioRX::Receiver() const { return dynamic_cast<CsdMRadioRX*>(GetObject()); }

bool CdgIMRadioRX::OnInitDialog() {
  // The controls are replaced once; a later initialisation goes straight to the base.
  if (IsInitialised()) return CdgPObject::OnInitDialog();
  CsdMRadioRX* receiver = Receiver();
  CdgSetKindCaption(*this, receiver);
  m_pattern = new CdgIMRadioRXPatternButton;
  const wxWindow* item = FindWindow(kIdSender);
  const wxSize size = item ? item->GetMinSize() : wxDefaultSize;
  if (m_pattern->SubclassItem(kIdSender, this)) {
    m_pattern->SetMinSize(size);
    if (receiver) m_pattern->SetPattern(receiver->GroupPattern());
  } else {
    delete std::exchange(m_pattern, nullptr);
  }
  auto* label = new CaaEdit();
  const wxWindow* plain = FindWindow(kIdLabel);
  const wxSize labelSize = plain ? plain->GetBestSize() : wxDefaultSize;
  // No pointer to the edit is kept; later code finds it by its id. One that could not take the
  // place is deleted here.
  if (label->SubclassItem(kIdLabel, this)) {
    label->SetAcceptMask(CaaCharLetter | CaaCharDigit);
    label->SetMinSize(labelSize);
  } else {
    delete label;
  }
  // The base loads the controls and moves the window to the mouse, so replacing, arranging and
  // fitting come before it.
  Arrange();
  return CdgPObject::OnInitDialog();
}

// Shows the rows that fit the mode and enables them by run mode alone. A reload has to follow,
// because the exchange then greys the label controls more finely.
void CdgIMRadioRX::Arrange() {
  CsdMRadioRX* receiver = Receiver();
  const int32_t mode = CdgRunModeOf(receiver);
  CdgArrangeNameRow(*this, receiver != nullptr, mode);
  if (receiver) {
    const bool numbers = !receiver->IsTextMode();
    for (int id : {kIdNumber, kIdText, kIdSenderFilter, kIdSender}) CdgShowItem(*this, id, true);
    CdgShowItem(*this, XRCID("filters_label"), true);
    // The label filter belongs to number mode only; in text mode both of its controls are hidden.
    CdgShowItem(*this, kIdLabelFilter, numbers);
    CdgShowItem(*this, kIdLabel, numbers);
    for (int id : {kIdNumber, kIdText, kIdSenderFilter, kIdSender, kIdLabelFilter, kIdLabel})
      CdgEnableItem(*this, id, mode == 0);
    if (auto* edit = wxDynamicCast(FindWindow(kIdLabel), wxTextCtrl)) edit->SetEditable(mode == 0);
    // A simulated run has no radio to hear: the message comes from here.
    const CscSystem* system = receiver->GetOwner();
    const bool simulating = system && system->IsSimulating();
    CdgShowItem(*this, kIdReceiveLabel, simulating);
    CdgShowItem(*this, kIdReceive, simulating);
  }
  CdgFitToShown(*this);
}

bool CdgIMRadioRX::DoDataExchange(bool save) {
  CsdMRadioRX* receiver = Receiver();
  if (!receiver) return true;
  // Saving fills only m_title and m_label. The mode and filter handlers write to the receiver
  // themselves, so their buttons are not read here.
  if (save) {
    CdgExchangeTitle(true, *this, m_title);
    DDX_TString(true, this, kIdLabel, m_label);
    if (m_label.GetLength() > 255) m_label = CxxTString(m_label.Std().substr(0, 255));
    return true;
  }
  const int32_t mode = CdgRunModeOf(receiver);
  const bool numbers = !receiver->IsTextMode();
  m_title = receiver->GetTitle();
  m_label = receiver->GetValueName();
  CdgExchangeTitle(false, *this, m_title);
  DDX_TString(false, this, kIdLabel, m_label);
  CdgEnableItem(*this, kIdSender, receiver->IsOwnGroupOnly());
  CdgEnableItem(*this, kIdLabelFilter, mode == 0 && numbers);
  // The label can be typed only in Design mode, in number mode and with its filter ticked; with
  // the filter off it is shown but grey.
  CdgEnableItem(*this, kIdLabel, mode == 0 && numbers && receiver->IsNamedValuesOnly());
  Check(*this, numbers ? kIdNumber : kIdText, true);
  Check(*this, kIdSenderFilter, receiver->IsOwnGroupOnly());
  Check(*this, kIdLabelFilter, receiver->IsNamedValuesOnly());
  if (m_pattern) m_pattern->SetPattern(receiver->GroupPattern());
  return true;
}

void CdgIMRadioRX::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  // Arranged before the base runs: for these hints the base reloads all controls, which settles
  // the enabling that Arrange left coarse. A hidden window is skipped, since the base destroys it.
  if (IsShown() && CdgHintRearranges(hint)) Arrange();
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgIMRadioRX::OnTitle() {
  // The transfer runs the exchange in its saving direction, which puts the typed name into
  // m_title.
  if (CdgRunModeOf(GetObject()) != 0 || !TransferDataFromWindow()) return;
  CdgApplyTitle(*this, GetObject(), m_title);
}

void CdgIMRadioRX::OnMode(bool text) {
  CsdMRadioRX* receiver = Receiver();
  if (!receiver || CdgRunModeOf(receiver) != 0) return;
  if (receiver->IsTextMode() == text) return;
  receiver->SetTextMode(text);
  // Arrange comes first to show or hide the label row, and the reload then sets its enabling from
  // the new mode.
  Arrange();
  receiver->SetChanged();
  Reload(kReloadAll);
  SetChanged();
}

void CdgIMRadioRX::OnSenderFilter() {
  CsdMRadioRX* receiver = Receiver();
  if (!receiver || CdgRunModeOf(receiver) != 0) return;
  // Toggled from the receiver's own state, not read from the box; the reload then sets the tick to
  // match and enables or greys the sender button.
  receiver->SetOwnGroupOnly(!receiver->IsOwnGroupOnly());
  receiver->SetChanged();
  Reload(kReloadAll);
  SetChanged();
}

void CdgIMRadioRX::OnLabelFilter() {
  CsdMRadioRX* receiver = Receiver();
  if (!receiver || CdgRunModeOf(receiver) != 0) return;
  // The reload also enables the label edit when the filter goes on and greys it when it goes off.
  receiver->SetNamedValuesOnly(!receiver->IsNamedValuesOnly());
  receiver->SetChanged();
  Reload(kReloadAll);
  SetChanged();
}

void CdgIMRadioRX::OnLabel() {
  CsdMRadioRX* receiver = Receiver();
  if (!receiver || CdgRunModeOf(receiver) != 0 || !TransferDataFromWindow()) return;
  if (m_label.GetLength() > kLabelChars) {
    m_label = CxxTString(m_label.Std().substr(0, kLabelChars));
    if (auto* edit = wxDynamicCast(FindWindow(kIdLabel), wxTextCtrl)) {
      long from = 0, to = 0;
      edit->GetSelection(&from, &to);
      // ChangeValue sends no text event, so this handler is not entered again. It loses the caret,
      // which is why the selection is read before and put back after, held within the shortened
      // text.
      edit->ChangeValue(CaaToWx(m_label.Std()));
      edit->SetSelection(std::min<long>(from, kLabelChars), std::min<long>(to, kLabelChars));
      edit->ShowPosition(edit->GetInsertionPoint());
    }
  }
  // The load's own writing of the label is no change.
  if (receiver->GetValueName() == m_label) return;
  receiver->SetValueName(m_label);
  receiver->SetChanged();
  SetChanged();
}

void CdgIMRadioRX::OnSender() {
  CsdMRadioRX* receiver = Receiver();
  if (!receiver) return;
  // The modal dialog takes the activation. With the flag still set this window would hide itself,
  // and the next update hint would destroy it.
  m_hideOnDeactivate = false;
  CdgIMRadioSender sender;
  sender.SetPattern(receiver->GroupPattern());
  if (sender.DoModal() == 1) {
    // Stored as a group, then read back for the button, so the button shows the pattern the
    // receiver itself reports. Any result but 1 leaves the receiver untouched.
    receiver->SetGroupFromPattern(sender.GetPattern());
    receiver->SetChanged();
    SetChanged();
    if (m_pattern) m_pattern->SetPattern(receiver->GroupPattern());
  }
  m_hideOnDeactivate = true;
}

void CdgIMRadioRX::OnOK() {
  // Enter arrives here through the base's key hook and leaves the window open; it sends the
  // message only while the message field has the focus.
  if (wxWindow* message = FindWindow(kIdReceive); message && FindFocus() == message) OnReceive();
}

void CdgIMRadioRX::OnReceive() {
  CsdMRadioRX* receiver = Receiver();
  CscSystem* system = receiver ? receiver->GetOwner() : nullptr;
  if (!system || !system->IsSimulating()) return;
  CsdDeviceValue value;
  // Text that gives no value for this receiver ends here, and the system's value stays as it was.
  if (!DDX_ValueText(true, this, kIdReceive, value, receiver)) return;
  system->SetObjectValue(receiver, value);
  SetChanged();
}
