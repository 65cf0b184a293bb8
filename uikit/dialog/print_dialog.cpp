/*
 * Ties a group of radio buttons to m_viewChoice, where a button's index in kChoiceButtons is its
 * choice number. OnInitDialog prepares the captions and the size, and DoDataExchangeEx carries the
 * choice between the buttons and the field in either direction.
 */
#include "uikit/dialog/print_dialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <iterator>

namespace {

// The radio buttons by choice number.
constexpr const char* kChoiceButtons[] = {"1557", "1559", "1560", "1558"};
constexpr int kScriptChoice = 3;

wxRadioButton* ChoiceButton(wxWindow* dialog, int choice) {
  return wxDynamicCast(dialog->FindWindow(XRCID(kChoiceButtons[choice])), wxRadioButton);
}

}  // namespace

CdgPrint::CdgPrint(wxWindow* parent) {
  CaaLoadUikitTemplates();
  LoadTemplate(parent, kCdgPrintTemplate);
}

bool CdgPrint::OnInitDialog() {
  if (m_preview) {
    if (wxWindow* title = FindWindow(XRCID("1660"))) SetTitle(title->GetLabel());
    if (wxWindow* text = FindWindow(XRCID("1661")))
      if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetLabel(text->GetLabel());
  }
  if (wxRadioButton* script = ChoiceButton(this, kScriptChoice)) script->Enable(m_scriptAllowed != 0);
  // Comes after the captions are set, since a new OK label can change the size the dialog needs.
  Fit();
  return CaaDialog::OnInitDialog();
}

bool CdgPrint::DoDataExchangeEx(bool save) {
  const int count = static_cast<int>(std::size(kChoiceButtons));
  if (save) {
    // Remains -1 when no button of the group is checked.
    m_viewChoice = -1;
    for (int i = 0; i < count; ++i)
      if (wxRadioButton* button = ChoiceButton(this, i); button && button->GetValue()) m_viewChoice = i;
  } else {
    // A choice outside the group (the -1 of a fresh dialog) leaves the group as it stands.
    if (m_viewChoice >= 0 && m_viewChoice < count)
      if (wxRadioButton* button = ChoiceButton(this, m_viewChoice)) button->SetValue(true);
  }
  // Runs for saving and loading alike, so a changed m_scriptAllowed takes effect at the next
  // exchange.
  if (wxRadioButton* script = ChoiceButton(this, kScriptChoice)) script->Enable(m_scriptAllowed != 0);
  return true;
}
