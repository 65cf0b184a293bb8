#include "uikit/app/file_prompts.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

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
    wxString folder;
    if (!prompt.folder.empty() && wxFileName::DirExists(CaaPathToWx(prompt.folder)))
      folder = CaaPathToWx(prompt.folder);
    wxString name = CaaPathToWx(prompt.file);
    wxFileDialog dialog(owner ? owner : (app ? app->GetMainWnd() : nullptr),
                        CaaToWx(prompt.title), folder, wxFileName(name).GetFullName(),
                        CaaToWx(prompt.filter), style);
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
  if (!ok) prompt.file.clear();
  return ok && !prompt.file.empty();
}

std::u16string CaaDefaultExtensionOf(const std::u16string& filter) {
  const size_t first = filter.find(u'|');
  if (first == std::u16string::npos) return {};
  size_t end = filter.find(u'|', first + 1);
  if (end == std::u16string::npos) end = filter.size();
  const std::u16string pattern = filter.substr(first + 1, end - first - 1);
  return pattern.size() > 2 ? pattern.substr(2) : std::u16string();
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
