/*
 * Wraps a wxFileDialog and, when its native widget is a GTK file chooser, follows that chooser's
 * filter. A change of type arrives through the notify::filter signal at OnTypeChange, which
 * rewrites the name in a save dialog. DoModal shows the dialog again until a name is accepted or
 * the user cancels, and sets m_path only on acceptance. Entry numbers are used for both m_filter
 * and the chooser's list, so the two must keep the same order.
 */
#include "uikit/dialog/file_dialog.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "base/app/ui_services.h"
#include "base/files/file_filter.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"

namespace {

// Null when the dialog has no native widget or it is not a GTK chooser; the callers then do
// without the live change of extension.
GtkFileChooser* ChooserOf(wxFileDialog& dialog) {
  GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle());
  return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}

// The index of the chooser's current filter in its list; -1 when none is chosen.
int ChosenFilter(GtkFileChooser* chooser) {
  // The list returned by GTK is the caller's to free, but the filters in it stay the chooser's, so
  // only the list is released.
  GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  int index = current ? g_slist_index(filters, current) : -1;
  g_slist_free(filters);
  return index;
}

void OnFilterNotify(GObject*, GParamSpec*, gpointer self) {
  static_cast<CxdFile*>(self)->OnTypeChange();
}

long StyleOf(bool open, unsigned flags) {
  long style = open ? wxFD_OPEN : wxFD_SAVE;
  if (flags & CxdFile::kOverwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
  if (open && (flags & CxdFile::kFileMustExist)) style |= wxFD_FILE_MUST_EXIST;
  if (open && (flags & CxdFile::kAllowMultiSelect)) style |= wxFD_MULTIPLE;
  return style;
}

}  // namespace

CxdFile::CxdFile(bool open, const char16_t* defExt, const char16_t* fileName, unsigned flags,
                 const char16_t* filter, wxWindow* parent)
    : m_open(open), m_filter(filter ? filter : u""), m_defExt(defExt ? defExt : u"") {
  const wxFileName name(CaaPathToWx(fileName ? fileName : u""));
  wxString folder;
  // A proposed folder is used only if it exists; otherwise the dialog gets an empty folder and
  // still keeps the file name. An existing "/tmp" with "/tmp/a.png" gives folder "/tmp" and name
  // "a.png".
  if (!name.GetPath().empty() && name.DirExists()) folder = name.GetPath();
  if (!parent) {
    CaaApp* app = CaaApp::Get();
    parent = app ? app->GetMainWnd() : nullptr;
  }
  m_dialog = std::make_unique<wxFileDialog>(parent, wxFileSelectorPromptStr, folder,
                                            name.GetFullName(),
                                            CaaToWx(XcFilterToWildcard(m_filter)),
                                            StyleOf(open, flags));
  if (GtkFileChooser* chooser = ChooserOf(*m_dialog))
    g_signal_connect(chooser, "notify::filter", G_CALLBACK(OnFilterNotify), this);
}

// The handler holds a plain pointer to this object, so it is disconnected here, before the member
// m_dialog is destroyed.
CxdFile::~CxdFile() {
  if (GtkFileChooser* chooser = ChooserOf(*m_dialog))
    g_signal_handlers_disconnect_by_data(chooser, this);
}

// `n` counts from 0, so entry 0 answers 1. On failure the dialog's selected type stays as it was.
int CxdFile::SetFilterIndex(int n) {
  auto ext = XcFilterPattern(m_filter, n, 2);
  if (!ext) {
    m_defExt.clear();
    return 0;
  }
  m_defExt = std::u16string(*ext);
  m_dialog->SetFilterIndex(n);
  return n + 1;
}

void CxdFile::OnTypeChange() {
  if (m_open) return;
  GtkFileChooser* chooser = ChooserOf(*m_dialog);
  if (!chooser) return;
  const int index = ChosenFilter(chooser);
  if (index < 0) return;
  gchar* current = gtk_file_chooser_get_current_name(chooser);
  if (!current) return;
  std::u16string name = CaaFromWx(wxString::FromUTF8(current));
  g_free(current);
  const std::u16string before = name;
  XcReplaceExtByFilter(name, m_filter, index);
  // The name is written back only if it changed, which leaves the user's text field alone
  // otherwise.
  if (name != before) gtk_file_chooser_set_current_name(chooser, CaaToWx(name).utf8_str());
}

int CxdFile::DoModal() {
  CaaApp* app = CaaApp::Get();
  if (app) app->OnBeginModal(m_dialog.get());
  int result = IDCANCEL;
  // Each refused name shows the dialog once more; Cancel in any round leaves the loop with
  // IDCANCEL and m_path untouched. The begin and end modal calls enclose all the rounds as one
  // pair.
  while (m_dialog->ShowModal() == wxID_OK) {
    std::u16string path = CaaPathFromWx(m_dialog->GetPath());
    int index = m_dialog->GetFilterIndex();
    if (!m_open && !XcCheckSaveName(m_filter, path, index)) {
      wxString text = CaaMessageText(kBadExtensionId);
      text.Replace("%1", wxFileName(m_dialog->GetPath()).GetFullName());
      CxxUi().DoMessageBox(CaaFromWx(text), u"", MB_OK | MB_ICONEXCLAMATION, 0);
      // The dialog comes back with the name as it was typed.
      m_dialog->SetPath(CaaPathToWx(path));
      continue;
    }
    if (index >= 0) m_dialog->SetFilterIndex(index);
    m_path = path;
    result = IDOK;
    break;
  }
  if (app) app->OnEndModal(m_dialog.get());
  return result;
}
