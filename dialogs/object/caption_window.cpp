/*
 * Keeps a caption and its property window in step, and runs the modal editor of the seventeen
 * condition phrases. In the caption window a control's event reads all the controls into the
 * members through DoDataExchange, and the handler then sets its own value in the caption and marks
 * the change. Loading goes the other way, with m_initialised holding the handlers back. The phrase
 * dialog edits copies, which reach the caller only when DoModal returns 1.
 */
#include "dialogs/object/caption_window.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "dialogs/object/object_templates.h"
#include "scene/objects/caption.h"

CdgCaption::CdgCaption(CsoObject* object, CWrenDoc* document) : CdgPObject(object, document) {
  CdgLoadObjectTemplates();
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); }, kIdText);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoSize(); }, kIdAutoSize);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCentre(); }, kIdCentre);
}

CsoCaption* CdgCaption::Caption() const { return dynamic_cast<CsoCaption*>(GetObject()); }

bool CdgCaption::OnInitDialog() {
  const bool enable = Caption() != nullptr;
  for (int id : {kIdText, kIdAutoSize, kIdCentre})
    if (wxWindow* item = FindWindow(id)) item->Enable(enable);
  CdgPObject::OnInitDialog();
  m_initialised = true;
  return true;
}

bool CdgCaption::DoDataExchange(bool save) {
  CsoCaption* caption = Caption();
  if (!save && caption) {
    m_autoSize = caption->GetAutoSize() != 0;
    m_centre = caption->GetCentre() != 0;
    m_text = caption->GetText();
  }
  if (auto* box = wxDynamicCast(FindWindow(kIdAutoSize), wxCheckBox)) {
    if (save) m_autoSize = box->GetValue(); else box->SetValue(m_autoSize);
  }
  if (auto* box = wxDynamicCast(FindWindow(kIdCentre), wxCheckBox)) {
    if (save) m_centre = box->GetValue(); else box->SetValue(m_centre);
  }
  // Filling the edit can raise the same text event as typing; with the flag down, OnText does not
  // write the loaded text back and mark a change.
  if (!save) m_initialised = false;
  const bool done = DDX_Text(save, this, kIdText, m_text);
  if (!save) m_initialised = true;
  return done;
}

void CdgCaption::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (!IsOpen() || IsBeingDeleted() || IsShown()) return;
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgCaption::OnText() {
  CsoCaption* caption = Caption();
  if (!m_initialised || !caption) return;
  // A multi-line entry knows no length limit of its own: what goes beyond is taken back.
  auto* edit = wxDynamicCast(FindWindow(kIdText), wxTextCtrl);
  if (edit && edit->GetLastPosition() > kMaxText) {
    // A caret at 4100 goes to 4096, one at 10 stays there. ChangeValue sends no text event, so the
    // cut does not call this handler again.
    const long caret = std::min<long>(edit->GetInsertionPoint(), kMaxText);
    edit->ChangeValue(edit->GetValue().Left(kMaxText));
    edit->SetInsertionPoint(caret);
    wxBell();
  }
  if (!TransferDataFromWindow()) return;
  caption->SetText(m_text);
  caption->SetChanged();
  SetChanged();
}

void CdgCaption::OnAutoSize() {
  CsoCaption* caption = Caption();
  if (!m_initialised || !caption || !TransferDataFromWindow()) return;
  caption->SetAutoSize(m_autoSize ? 1 : 0);
  caption->SetChanged();
  SetChanged();
}

void CdgCaption::OnCentre() {
  CsoCaption* caption = Caption();
  if (!m_initialised || !caption || !TransferDataFromWindow()) return;
  caption->SetCentre(m_centre ? 1 : 0);
  caption->SetChanged();
  SetChanged();
}

CdgCText::CdgCText(wxWindow* parent) {
  CdgLoadObjectTemplates();
  LoadTemplate(parent, wxString::Format("%u", kTemplate));
}

bool CdgCText::DoDataExchange(bool save) {
  // A zero id marks a phrase without an edit; it passes through Run unchanged.
  for (int n = 0; n < 17; ++n)
    if (kPhraseEdits[n]) DDX_Text(save, this, kPhraseEdits[n], m_phrases[n]);
  return true;
}

bool CdgCText::Run(CxxTString (&phrases)[17]) {
  for (int n = 0; n < 17; ++n) m_phrases[n] = phrases[n];
  if (DoModal() != 1) return false;
  for (int n = 0; n < 17; ++n) phrases[n] = m_phrases[n];
  return true;
}
