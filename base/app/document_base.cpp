#include "base/app/document_base.h"

#include <algorithm>
#include <filesystem>

#include "base/app/ui_services.h"
#include "base/routines/native_path.h"
#include "base/text/msg.h"
#include "base/text/tstring.h"

namespace {

// The longest folder the documents folder keeps.
constexpr size_t kMaxFolder = 259;

template <class T>
bool Listed(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A sender names itself by whichever of its addresses it has at hand: the interface's or
// the whole object's.
template <class T>
bool IsSender(const T* item, const void* sender) {
  return sender && (item == sender || dynamic_cast<const void*>(item) == sender);
}

std::u16string FolderOf(const std::u16string& path) {
  const size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

}  // namespace

CxDocument::~CxDocument() { DetachAllDialogs(); }

void CxDocument::AddView(CxDocumentView* view) {
  if (view && !Listed(m_views, view)) m_views.push_back(view);
}

void CxDocument::RemoveView(CxDocumentView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CxDocument::AttachDialog(CxDocumentDialog* dialog) {
  if (!dialog) return;
  if (!Listed(m_dialogs, dialog)) m_dialogs.push_back(dialog);
  dialog->SetOwnerDocument(this);
  OnDialogsChanged();
}

void CxDocument::DetachDialog(CxDocumentDialog* dialog) {
  if (!dialog) return;
  m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
  dialog->SetOwnerDocument(nullptr);
  OnDialogsChanged();
}

void CxDocument::DetachAllDialogs() {
  while (!m_dialogs.empty()) {
    CxDocumentDialog* dialog = m_dialogs.front();
    m_dialogs.erase(m_dialogs.begin());
    dialog->SetOwnerDocument(nullptr);
  }
}

void CxDocument::CloseAllDialogs() {
  while (!m_dialogs.empty()) {
    CxDocumentDialog* dialog = m_dialogs.front();
    dialog->DestroyDialogWindow();
    // A dialog that stayed listed would keep this loop going for ever.
    if (!m_dialogs.empty() && m_dialogs.front() == dialog) DetachDialog(dialog);
  }
}

void CxDocument::UpdateDialogs(const void* sender, int32_t hint, void* hintObject) {
  const std::vector<CxDocumentDialog*> dialogs = m_dialogs;
  for (CxDocumentDialog* dialog : dialogs)
    if (!IsSender(dialog, sender) && Listed(m_dialogs, dialog))
      dialog->OnDocumentUpdate(sender, hint, hintObject);
}

void CxDocument::UpdateAllViewsAndDialogs(const void* sender, int32_t hint, void* hintObject) {
  // A view may take itself (or another) out while it is told.
  const std::vector<CxDocumentView*> views = m_views;
  for (CxDocumentView* view : views)
    if (!IsSender(view, sender) && Listed(m_views, view))
      view->OnViewUpdate(sender, hint, hintObject);
  UpdateDialogs(sender, hint, hintObject);
}

bool CxDocument::DoSave(std::u16string_view pathName, bool replace) {
  std::u16string name(pathName);
  if (name.empty()) {
    name = GetPathName();
    if (replace && name.empty()) name = CxDocumentProposedName(GetTitle(), GetDefaultExtension());
    CxxUiServices& ui = CxxUi();
    std::u16string extension = GetDefaultExtension();
    if (!extension.empty() && extension.front() == u'.') extension.erase(0, 1);
    if (!ui.PromptFileName(ui.GetDocumentsFolder(), name,
                           replace ? kSaveTitleId : kSaveCopyTitleId, false, GetFileFilter(),
                           extension))
      return false;
    if (!name.empty()) {
      const std::u16string folder = FolderOf(name).substr(0, kMaxFolder);
      ui.SetDocumentsFolder(&folder);
    }
  }
  if (name.empty()) return false;
  if (CxIsReadOnlyFile(name)) {
    CxxTString text;
    CxxTStringLoadString(text, kReadOnlyId);
    std::u16string message = text.Std();
    const size_t at = message.find(u"%1");
    if (at != std::u16string::npos) message.replace(at, 2, name);
    CxxUi().DoMessageBox(message, u"", MB_OK | MB_ICONEXCLAMATION, kReadOnlyId);
    return false;
  }
  CxxUi().BeginWaitCursor();
  const bool saved = OnSaveDocument(name);
  CxxUi().EndWaitCursor();
  // A failed save leaves any file of that name as it was: the document writes a whole new
  // file before it replaces the old one, so there is nothing half-written to remove.
  if (!saved) return false;
  if (replace) SetPathName(name, true);
  return true;
}

std::u16string CxDocumentProposedName(std::u16string_view title, std::u16string_view extension) {
  std::u16string name(title.substr(0, title.find_first_of(u"#%;/\\")));
  const size_t point = name.find_last_of(u'.');
  if (point != std::u16string::npos && name.size() - point - 1 == 3) name.resize(point);
  name += extension;
  return name;
}

bool CxIsReadOnlyFile(const std::u16string& path) {
  // The owner's write permission stands for the read-only attribute: a file its owner has
  // marked unwritable is refused even where this user could write it anyway.
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(AaNativePath(path), error);
  if (error || !fs::is_regular_file(status)) return false;
  return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}
