/*
 * Lets the user edit a copy of the option record and hands it back only when the dialog ends with
 * OK. The constructor loads the template and binds the buttons, OnInitDialog swaps in the radio
 * group controls, and DoDataExchangeEx moves values between m_options and the window. The handlers
 * that change a font or the radio sender first save the window into m_options, then change the
 * record, then reload, so that edits not yet stored survive the reload.
 */
#include "dialogs/object/option_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cstdio>

#include "base/app/ui_services.h"
#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "dialogs/object/toolbars_dialog.h"
#include "drawing/draw/root_dc.h"
#include "shell/parts/option_part.h"
#include "uikit/dialog/font_dialog.h"
#include "uikit/dialog/item_place.h"
#include "uikit/edit/dialog_edit.h"
#include "uikit/edit/spin_control.h"

namespace {

// The tool bar sizes from which the two old ones on: offered only to a record that has one.
constexpr int kFirstOldToolBarSize = 4;

// Shown to nobody: the values keep what the record holds.
constexpr int kHiddenIds[] = {CdgOption::kIdComponents,      CdgOption::kIdWhileDelta,
                              CdgOption::kIdWhileDeltaLabel, CdgOption::kIdWhileDeltaUnit,
                              CdgOption::kIdSignalLanguageLabel, CdgOption::kIdSignalLanguage};

// A box the template lacks leaves the value as it is and still counts as success.
bool ExchangeCheck(bool save, wxWindow* dialog, int id, int32_t& value) {
  auto* box = dynamic_cast<wxCheckBox*>(CaaFindItem(dialog, id));
  if (!box) return true;
  if (save)
    value = box->GetValue() ? 1 : 0;
  else
    box->SetValue(value != 0);
  return true;
}

// The longest value, -2147483648, takes 11 characters and a terminator, so 16 are enough. Digits
// and the sign are ASCII, which lets each char widen directly to char16_t.
CxxTString Decimal(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return CxxTString(std::u16string(buffer, buffer + std::char_traits<char>::length(buffer)));
}

// Both data and saveAsDefault keep their old values when the template is missing or the dialog is
// cancelled.
bool EditPreferences(CcdOptionData& data, bool& saveAsDefault) {
  CdgOption dialog(nullptr);
  if (!dialog.IsLoaded()) return false;
  dialog.m_options = data;
  if (dialog.DoModal() != IDOK) return false;
  data = dialog.m_options;
  saveAsDefault = dialog.m_saveAsDefault != 0;
  return true;
}

}  // namespace

CdgOption::CdgOption(wxWindow* parent) {
  CdgLoadObjectTemplates();
  // Without a template no handler is bound, and EditPreferences gives up before DoModal.
  m_loaded = LoadTemplate(parent, wxString::Format("%u", kTemplate));
  if (!m_loaded) return;
  // The member pointer is resolved against m_options at the click, so the handler changes the
  // record the dialog holds then, including one assigned after construction.
  auto font = [this](int id, CxxFontSpec CcdOptionData::*spec) {
    Bind(wxEVT_BUTTON, [this, spec](wxCommandEvent&) { OnChangeFont(m_options.*spec); }, id);
  };
  font(kIdCaptionChange, &CcdOptionData::m_captionFont);
  font(kIdInstructionChange, &CcdOptionData::m_instructionFont);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefaultFont(m_options.m_captionFont, CdwInitFontArial8); },
       kIdCaptionDefault);
  Bind(wxEVT_BUTTON,
       [this](wxCommandEvent&) { OnDefaultFont(m_options.m_instructionFont, CdwInitFontArial12); },
       kIdInstructionDefault);
  // OnRadioGroupSpin subtracts its delta, so the up arrow's -1 raises the group by one.
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnRadioGroupSpin(-1); }, kIdRadioGroupSpin);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnRadioGroupSpin(1); }, kIdRadioGroupSpin);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnRadioSender(); }, kIdRadioSender);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnComponents(); }, kIdComponents);
}

CdgOption::~CdgOption() = default;

bool CdgOption::OnInitDialog() {
  // The group changes by its spin alone, so that it stays a number the radio knows.
  m_groupEdit = new CxEdit();
  if (m_groupEdit->SubclassItem(kIdRadioGroup, this))
    m_groupEdit->SetEditable(false);
  else
    delete m_groupEdit, m_groupEdit = nullptr;
  m_groupSpin = new CxSpinControl();
  if (!m_groupSpin->SubclassItem(kIdRadioGroupSpin, this)) delete m_groupSpin, m_groupSpin = nullptr;
  // The stand-ins took the template controls' sizes before the toolkit had measured them;
  // let them ask for their own height.
  for (wxWindow* item : {static_cast<wxWindow*>(m_groupEdit), static_cast<wxWindow*>(m_groupSpin)})
    if (item) item->SetMinSize(wxSize(item == m_groupEdit ? item->GetMinSize().x : -1, -1));
  Fit();
  // The buttons' heights settle only once the dialog is on the screen.
  CallAfter([this] {
    for (wxWindow* child : GetChildren()) child->InvalidateBestSize();
    Layout();
    Fit();
  });
  return CaaDialog::OnInitDialog();
}

// On load the record is first turned into texts and indexes, and then the controls are filled. The
// font texts, the radio group and the radio sender are never read back into the record here, since
// their own handlers change m_options directly.
bool CdgOption::DoDataExchangeEx(bool save) {
  if (!save) {
    for (int id : kHiddenIds)
      if (wxWindow* item = CaaFindItem(this, id)) item->Hide();
    m_options.m_captionFont.GetDescription(m_captionFontText);
    m_options.m_instructionFont.GetDescription(m_instructionFontText);
    // The list knows two colours: black is index 0, and whatever else the record holds shows as
    // white, index 1.
    m_linkColour = m_options.m_sceneLinkColour == kLinkBlack ? 0 : 1;
    m_signalLanguage =
        m_options.m_signalLanguage == 1 || m_options.m_signalLanguage == 2 ? m_options.m_signalLanguage : 0;
  }
  DDX_TString(save, this, kIdCaptionFont, m_captionFontText);
  DDX_TString(save, this, kIdInstructionFont, m_instructionFontText);
  DDX_ComboIndex(save, this, kIdLinkColour, m_linkColour);
  ExchangeCheck(save, this, kIdSaveAsDefault, m_saveAsDefault);
  DDX_ComboIndex(save, this, kIdSignalLanguage, m_signalLanguage);
  ExchangeCheck(save, this, kIdConstruction, m_options.m_construction);
  uint32_t delay = static_cast<uint32_t>(std::max(m_options.m_whileDelta, 0));
  DDX_Milliseconds(save, this, kIdWhileDelta, delay);
  // The field is unsigned and the record signed, so the delay is capped before the cast.
  if (save) m_options.m_whileDelta = static_cast<int32_t>(std::min<uint32_t>(delay, CcdOptionData::kMaxWhileDelta));
  DDX_ComboIndex(save, this, kIdDecimalPlaces, m_options.m_decimalPlaces);
  // A record with size 2 sees entries 0 to 3, while one with size 4 keeps the whole list. Deleting
  // from the end leaves the remaining indexes equal to their sizes.
  if (!save && m_options.m_toolBarSize < kFirstOldToolBarSize)
    while (ComboGetCount(this, kIdToolBarSize) > kFirstOldToolBarSize)
      ComboDeleteString(this, kIdToolBarSize, ComboGetCount(this, kIdToolBarSize) - 1);
  int toolBarSize = m_options.m_toolBarSize;
  DDX_ComboIndex(save, this, kIdToolBarSize, toolBarSize);
  // A list without a selection gives a negative index, which must not replace the stored size.
  if (toolBarSize >= 0) m_options.m_toolBarSize = toolBarSize;
  ExchangeCheck(save, this, kIdSystemTooltips, m_options.m_systemTooltips);
  m_options.m_sceneLinkColour = m_linkColour == 1 ? kLinkWhite : kLinkBlack;
  if (m_signalLanguage >= 0) m_options.m_signalLanguage = m_signalLanguage;
  if (!save) {
    if (m_groupEdit) CdgSetItemTextIfChanged(m_groupEdit, Decimal(m_options.m_radioGroup));
    ExchangeCheck(false, this, kIdRadioSender, m_options.m_radioSender);
  }
  return true;
}

// The picker works on a copy of the LOGFONT whose height is worked out from spec.Size, so
// cancelling leaves the spec as it was. On OK both Font and Size are stored, because the next call
// derives the height from Size again.
void CdgOption::OnChangeFont(CxxFontSpec& spec) {
  if (!TransferDataFromWindow()) return;
  LOGFONTW font = spec.Font;
  int32_t width = 0;
  CdwFontHeightFromTenths(nullptr, font.lfHeight, width, spec.Size);
  CxdFont dialog(&font, 0, this);
  if (dialog.DoModal() == IDOK) {
    spec.Font = dialog.GetLogFont();
    spec.Size = dialog.GetSize();
  }
  TransferDataToWindow();
}

void CdgOption::OnDefaultFont(CxxFontSpec& spec, void (*setDefault)(CxxFontSpec&)) {
  if (!TransferDataFromWindow()) return;
  setDefault(spec);
  TransferDataToWindow();
}

void CdgOption::OnRadioGroupSpin(int delta) {
  // With group 5, a delta of -1 gives 6. At 0 a delta of 1 is clamped back to 0, and the unchanged
  // value returns before the text is touched.
  const int32_t group = std::clamp(m_options.m_radioGroup - delta, 0, CcdOptionData::kMaxRadioGroup);
  if (group == m_options.m_radioGroup) return;
  m_options.m_radioGroup = group;
  if (m_groupEdit) CdgSetItemTextIfChanged(m_groupEdit, Decimal(group));
}

void CdgOption::OnRadioSender() {
  // The box's own state is the record's flag turned over; the reload shows it.
  if (!TransferDataFromWindow()) return;
  m_options.m_radioSender = m_options.m_radioSender ? 0 : 1;
  TransferDataToWindow();
}

void CdgOption::OnComponents() {
  CdgToolbars dialog(this);
  if (!dialog.IsLoaded()) return;
  // The nested dialog gets its own copy, so cancelling it changes nothing here.
  dialog.m_options = m_options;
  if (dialog.DoModal() == IDOK) m_options = dialog.m_options;
}

void CdgOptionInstallEditor() { CcdSetPreferencesEditor(EditPreferences); }
