#include "uikit/dialog/document_dialog.h"

#include "uikit/dialog/saved_text.h"

CxDialog::CxDialog() = default;

CxDialog::CxDialog(wxWindow* parent, const wxString& templateName)
    : CaaDialog(parent, templateName) {}

CxDialog::CxDialog(wxWindow* parent, unsigned templateId)
    : CxDialog(parent, wxString::Format("%u", templateId)) {}

// The toolkit sends a window's destroy event only from its own destructor, after this one,
// so the dialog detaches here and when its window is closed through the document.
CxDialog::~CxDialog() {
  DetachFromDocument();
  XcDiscardAllSavedTexts(this);
}

void CxDialog::DetachFromDocument() {
  if (CxDocument* document = ownerDocument) document->DetachDialog(this);
  ownerDocument = nullptr;
}

void CxDialog::DestroyDialogWindow() {
  DetachFromDocument();
  if (IsModal()) {
    EndModal(wxID_CANCEL);
    return;
  }
  Destroy();
}

bool CxDialog::SaveDataFor(int itemId) {
  exchangeItemId = itemId;
  const bool done = TransferDataFromWindow();
  exchangeItemId = -1;
  return done;
}

bool CxDialog::UpdateDataFor(int itemId) {
  exchangeItemId = itemId;
  const bool done = TransferDataToWindow();
  exchangeItemId = -1;
  return done;
}
