/*
 * Both prompts fill a CaaFilePrompt and pass it to CaaRunFilePrompt, which asks the installed hook
 * or, without one, shows a wxFileDialog, and leaves the chosen path in the prompt. The path is
 * then cut to the file spec's size and stored there. The hook sits in one static slot, so it
 * answers for every caller until it is replaced.
 */
#include "uikit/app/file_prompts.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "base/files/file_filter.h"
#include "base/files/file_spec.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_text.h"

namespace {

CaaFilePromptHook& Hook() {
  static CaaFilePromptHook hook;
  return hook;
}

// Message ids of the framework's prompt titles.
constexpr uint32_t kOpenFileTitleId = 0xF000;  // "Open"
constexpr uint32_t kSaveFileTitleId = 0xF001;  // "Save As"

}  // namespace

CaaFilePromptHook CaaSetFilePromptHook(CaaFilePromptHook hook) {
  CaaFilePromptHook before = std::move(Hook());
  Hook() = std::move(hook);
  return before;
}

bool CaaRunFilePrompt(CaaFilePrompt& prompt, wxWindow* owner) {
  CaaApp* app = CaaApp::Get();
  if (app) app->OnBeginModal();
  bool ok = false;
  if (Hook()) {
    ok = Hook()(prompt);
  } else {
    long style = prompt.open ? wxFD_OPEN : wxFD_SAVE;
    if (prompt.mustExist) style |= wxFD_FILE_MUST_EXIST;
    if (prompt.overwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
    const wxFileName name(CaaPathToWx(prompt.file));
    // A proposed name with a folder opens there, as the common dialog does.
    wxString folder;
    // The proposed name's own folder wins if it exists; next comes prompt.folder, if that exists.
    // Otherwise the folder stays empty and the dialog picks where to open.
    if (name.HasVolume() || !name.GetPath().empty()) {
      if (name.DirExists()) folder = name.GetPath();
    }
    if (folder.empty() && !prompt.folder.empty() &&
        wxFileName::DirExists(CaaPathToWx(prompt.folder)))
      folder = CaaPathToWx(prompt.folder);
    wxFileDialog dialog(owner ? owner : (app ? app->GetMainWnd() : nullptr),
                        CaaToWx(prompt.title), folder, name.GetFullName(),
                        CaaToWx(XcFilterToWildcard(prompt.filter)), style);
    dialog.SetFilterIndex(prompt.filterIndex);
    ok = dialog.ShowModal() == wxID_OK;
    if (ok) {
      wxFileName chosen(dialog.GetPath());
      // GTK does not add the default extension of the filter; the common dialog does.
      if (!prompt.open && !chosen.HasExt() && !prompt.defaultExtension.empty())
        chosen.SetExt(CaaToWx(prompt.defaultExtension));
      prompt.file = CaaPathFromWx(chosen.GetFullPath());
    }
  }
  if (app) app->OnEndModal();
  // The proposed name may still be in the prompt after Cancel. It is cleared because the callers
  // copy the path into their file spec whatever the answer was. OK with an empty path counts as
  // Cancel.
  if (!ok) prompt.file.clear();
  return ok && !prompt.file.empty();
}

std::u16string CaaDefaultExtensionOf(const std::u16string& filter) {
  std::u16string name;
  // The extension is added to an empty name, so the name becomes the extension with its dot;
  // dropping the first character turns ".wav" into "wav".
  if (!XcAddDefaultExt(filter, name, 0)) return {};
  return name.substr(1);
}

bool CaaPromptOpenFile(CxxFileSpec& out, const std::u16string& filter, wxWindow* owner,
                       const char16_t* initialFolder) {
  CaaFilePrompt prompt;
  prompt.open = true;
  prompt.title = CaaFromWx(CaaMessageText(kOpenFileTitleId));
  prompt.filter = filter;
  prompt.folder = initialFolder ? initialFolder : u"";
  prompt.mustExist = true;
  const bool ok = CaaRunFilePrompt(prompt, owner);
  // One character of the spec's size is kept for the terminator.
  out.SetPath(prompt.file.substr(0, CxxFileSpec::kPathSize - 1).c_str());
  return ok;
}

bool CaaPromptSaveFile(CxxFileSpec& out, const std::u16string& filter, wxWindow* owner) {
  CaaFilePrompt prompt;
  prompt.open = false;
  prompt.title = CaaFromWx(CaaMessageText(kSaveFileTitleId));
  prompt.filter = filter;
  prompt.defaultExtension = CaaDefaultExtensionOf(filter);
  prompt.overwritePrompt = true;
  const bool ok = CaaRunFilePrompt(prompt, owner);
  out.SetPath(prompt.file.substr(0, CxxFileSpec::kPathSize - 1).c_str());
  return ok;
}
