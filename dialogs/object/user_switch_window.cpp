/*
 * Runs the property window of a screen button or switch, where the device holds the truth and the
 * controls mirror it. Clicks on a style or a kind write straight to the device and then reload the
 * window, while the title goes through the data exchange. Edits are refused unless the run mode is
 * 0. The window loads two pictures per style once, at first initialisation, and owns them; its
 * picture buttons only borrow them.
 */
#include "dialogs/object/user_switch_window.h"

#include <wx/radiobut.h>

#include "base/files/file_spec.h"
#include "dialogs/object/object_templates.h"
#include "dialogs/object/property_rows.h"
#include "media/items/media.h"
#include "scene/devices/switch_inputs.h"
#include "shell/system/system.h"
#include "uikit/button/owner_button.h"

CdgIUserSwitch::CdgIUserSwitch(CsoObject* object, CWrenDoc* document)
    : CdgPObject(object, document) {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTitle(); }, kCdgIdNameEdit);
  // The index is captured by value, so each handler keeps its own style after the loop has moved
  // on.
  for (int32_t i = 0; i < kStyles; ++i)
    Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnStyle(i); }, kIdFirstStyle + i);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnKind(false); }, kIdButton);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnKind(true); }, kIdSwitch);
}

// The buttons let go of their pictures before these are deleted, or they would be left pointing at
// freed media.
CdgIUserSwitch::~CdgIUserSwitch() {
  for (CwactButtonMedia* button : m_buttons)
    if (button) button->SetMedia(nullptr);
  for (auto& pair : m_pictures)
    for (CaaMedia* picture : pair) delete picture;
}

bool CdgIUserSwitch::Open() {
  CdgLoadObjectTemplates();
  return Create(kTemplate);
}

CsdUserSwitch* CdgIUserSwitch::Device() const { return dynamic_cast<CsdUserSwitch*>(GetObject()); }

// Each number becomes a single character, so both must lie between 0 and 9: style 3 with j 1 gives
// "sUserButton31.svg".
CxxTString CdgIUserSwitch::PictureName(int32_t style, int32_t j) {
  return CxxTString(u"sUserButton" + std::u16string(1, u'0' + style) +
                    std::u16string(1, u'0' + j) + u".svg");
}

CaaMedia* CdgIUserSwitch::ShownPicture(int32_t style) const {
  if (style < 0 || style >= kStyles) return nullptr;
  return m_pictures[style][style == m_style ? 1 : 0];
}

bool CdgIUserSwitch::OnInitDialog() {
  // A repeated call must not run the loop below again, which would overwrite the loaded pictures
  // without deleting them and replace the buttons a second time.
  if (IsInitialised()) return CdgPObject::OnInitDialog();
  CsdUserSwitch* device = Device();
  CdgSetKindCaption(*this, device);
  m_style = device ? device->GetStyle() : 0;
  for (int32_t i = 0; i < kStyles; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      CxxFileSpec spec;
      spec.SetModuleFile(nullptr, u"RES", PictureName(i, j).c_str(), nullptr);
      m_pictures[i][j] = CaaMedia::NewFromFile(spec, true, false);
    }
    auto* button = new CwactButtonMedia;
    const wxWindow* item = FindWindow(kIdFirstStyle + i);
    // The template control's size is read before SubclassItem puts the picture button in its
    // place, and is then handed on to the new button.
    const wxSize size = item ? item->GetMinSize() : wxDefaultSize;
    if (button->SubclassItem(kIdFirstStyle + i, this)) {
      button->SetMinSize(size);
      button->SetMedia(ShownPicture(i));
      m_buttons[i] = button;
    } else {
      // No control was taken over, so the button is dropped and its entry stays null; that is why
      // the other loops test each entry.
      delete button;
    }
  }
  Arrange();
  return CdgPObject::OnInitDialog();
}

// Outside run mode 0 the style buttons disappear, while the two radio buttons stay visible but
// disabled, so the kind can still be read.
void CdgIUserSwitch::Arrange() {
  CsdUserSwitch* device = Device();
  const int32_t mode = CdgRunModeOf(device);
  CdgArrangeNameRow(*this, device != nullptr, mode);
  if (device) {
    for (int32_t i = 0; i < kStyles; ++i)
      if (wxWindow* button = FindWindow(kIdFirstStyle + i)) button->Show(mode == 0);
    for (int id : {kIdButton, kIdSwitch}) {
      wxWindow* radio = FindWindow(id);
      radio->Show();
      radio->Enable(mode == 0);
    }
  }
  CdgFitToShown(*this);
}

bool CdgIUserSwitch::DoDataExchange(bool save) {
  CsdUserSwitch* device = Device();
  if (!device) return true;
  // Only the title is taken from the controls; style and kind have already reached the device
  // through their own handlers.
  if (save) {
    CdgExchangeTitle(true, *this, m_title);
    return true;
  }
  const int32_t mode = CdgRunModeOf(device);
  m_title = device->GetTitle();
  m_style = device->GetStyle();
  CdgExchangeTitle(false, *this, m_title);
  for (int32_t i = 0; i < kStyles; ++i) {
    if (!m_buttons[i]) continue;
    // Only buttons whose picture differs are touched: going from style 2 to style 5 changes those
    // two and leaves the other six alone.
    if (m_buttons[i]->GetMedia() != ShownPicture(i)) m_buttons[i]->SetMedia(ShownPicture(i));
    m_buttons[i]->Enable(mode == 0);
  }
  const bool isSwitch = device->GetKind() == CsdKindScreenSwitch;
  // Only the radio button that should be on is set, as the toolkit turns off the other one in its
  // group.
  if (auto* radio = wxDynamicCast(FindWindow(isSwitch ? kIdSwitch : kIdButton), wxRadioButton))
    if (!radio->GetValue()) radio->SetValue(true);
  return true;
}

void CdgIUserSwitch::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (IsShown() && CdgHintRearranges(hint)) Arrange();
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgIUserSwitch::OnTitle() {
  if (CdgRunModeOf(GetObject()) != 0 || !TransferDataFromWindow()) return;
  CdgApplyTitle(*this, GetObject(), m_title);
}

void CdgIUserSwitch::OnStyle(int32_t style) {
  CsdUserSwitch* device = Device();
  if (!device || CdgRunModeOf(device) != 0) return;
  // ShownPicture depends on m_style, so it is set along with the device's style, before the
  // reload.
  m_style = style;
  device->SetStyle(style);
  device->SetChanged();
  SetChanged();
  Reload(kReloadAll);
}

void CdgIUserSwitch::OnKind(bool toSwitch) {
  CsdUserSwitch* device = Device();
  if (!device || CdgRunModeOf(device) != 0) return;
  // When the device does not take the change, nothing is reloaded and nothing is marked as
  // changed.
  if (!device->SetKind(toSwitch)) return;
  Reload(kReloadAll);
  SetChanged();
}
