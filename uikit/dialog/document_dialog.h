#pragma once
// The base of the dialogs that edit the model: attached to a document as a modeless
// companion it receives the document's update hints, and it can exchange the data of a
// single control.
#include "base/app/document_base.h"
#include "uikit/dialog/dialog_base.h"

class CxDialog : public CaaDialog, public CxDocumentDialog {
 public:
  CxDialog();
  // Loads the XRC template `templateName` (a number for numbered templates).
  CxDialog(wxWindow* parent, const wxString& templateName);
  CxDialog(wxWindow* parent, unsigned templateId);
  // Detaches from the owner document.
  ~CxDialog() override;

  // CxDocumentDialog.
  void SetOwnerDocument(CxDocument* document) override { ownerDocument = document; }
  // Nothing in the base.
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override {}
  // A modal dialog ends as Cancel; a modeless one is destroyed. Either way it detaches.
  void DestroyDialogWindow() override;

  CxDocument* GetOwnerDocument() const { return ownerDocument; }

  // The data of control `itemId` alone, controls to members (save) or back; the result of
  // the whole exchange. DoDataExchangeEx reads exchangeItemId to know which control.
  bool SaveDataFor(int itemId);
  bool UpdateDataFor(int itemId);

 protected:
  // -1: every control.
  int exchangeItemId = -1;
  CxDocument* ownerDocument = nullptr;
  void DetachFromDocument();
};
