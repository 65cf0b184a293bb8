#pragma once
// The base of a document that windows edit: it tells its views and its attached modeless
// dialogs of every update, in that order, skipping the one that sent it, and it saves under
// a name it asks for when it has none. The windows themselves live above this library, so
// views and dialogs reach it through the two small interfaces below.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CxDocument;

// A view of a document.
class CxDocumentView {
 public:
  virtual ~CxDocumentView() = default;
  virtual void OnViewUpdate(const void* sender, int32_t hint, void* hintObject) = 0;
};

// A modeless dialog attached to a document.
class CxDocumentDialog {
 public:
  virtual ~CxDocumentDialog() = default;
  // Set by the document when it attaches or detaches the dialog.
  virtual void SetOwnerDocument(CxDocument* document) = 0;
  virtual void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) = 0;
  // Closes the dialog's window; the dialog detaches itself as it goes.
  virtual void DestroyDialogWindow() = 0;
};

class CxDocument {
 public:
  // Message ids: the two save prompts' titles and the read-only refusal ("%1" the name).
  static constexpr uint32_t kSaveTitleId = 61441;
  static constexpr uint32_t kSaveCopyTitleId = 61444;
  static constexpr uint32_t kReadOnlyId = 61732;

  CxDocument() = default;
  CxDocument(const CxDocument&) = delete;
  CxDocument& operator=(const CxDocument&) = delete;
  // Dialogs still attached forget this document.
  virtual ~CxDocument();

  // Views, in the order added; a view is listed once.
  void AddView(CxDocumentView* view);
  void RemoveView(CxDocumentView* view);
  const std::vector<CxDocumentView*>& GetViews() const { return m_views; }
  template <class T>
  T* FindView() const {
    for (CxDocumentView* view : m_views)
      if (T* found = dynamic_cast<T*>(view)) return found;
    return nullptr;
  }

  // Dialogs, in attachment order; the list does not own them.
  void AttachDialog(CxDocumentDialog* dialog);
  // Clears the dialog's owner and calls OnDialogsChanged even when it was not listed.
  void DetachDialog(CxDocumentDialog* dialog);
  // Empties the list, clearing every owner, without OnDialogsChanged.
  void DetachAllDialogs();
  // Closes the first listed dialog until none is left.
  void CloseAllDialogs();
  const std::vector<CxDocumentDialog*>& GetDialogs() const { return m_dialogs; }
  template <class T>
  T* FindDialog() const {
    for (CxDocumentDialog* dialog : m_dialogs)
      if (T* found = dynamic_cast<T*>(dialog)) return found;
    return nullptr;
  }
  virtual void OnDialogsChanged() {}

  // Every attached dialog but the sender. A dialog may detach itself or others meanwhile.
  void UpdateDialogs(const void* sender, int32_t hint, void* hintObject);
  // Every view but the sender, then UpdateDialogs.
  void UpdateAllViewsAndDialogs(const void* sender, int32_t hint, void* hintObject);

  // Saves under `pathName`; empty: under the document's path, asked for first when there is
  // none or when `pathName` is empty and the document is saved as something (`replace`
  // false: a copy, whose name does not become the document's). False on Cancel, for a
  // read-only file (refused with a message) and when the save fails.
  bool DoSave(std::u16string_view pathName, bool replace);

  // What the document itself supplies.
  virtual const std::u16string& GetPathName() const = 0;
  virtual const std::u16string& GetTitle() const = 0;
  virtual bool OnSaveDocument(const std::u16string& path) = 0;
  virtual void SetPathName(const std::u16string& path, bool addToRecent) = 0;
  // The document type's extension with its point (".wqs"), and its prompt filter.
  virtual std::u16string GetDefaultExtension() const { return {}; }
  virtual std::u16string GetFileFilter() const { return {}; }

 private:
  std::vector<CxDocumentView*> m_views;
  std::vector<CxDocumentDialog*> m_dialogs;
};

// The name a document without a file proposes for saving: its title cut at the first of
// "#%;/\" (a blank stays), without a three-character extension, then `extension`.
std::u16string CxDocumentProposedName(std::u16string_view title, std::u16string_view extension);
// True when a file `path` (system form) exists and is marked read-only.
bool CxIsReadOnlyFile(const std::u16string& path);
