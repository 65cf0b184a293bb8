// The application's commands: File, Help and the clipboard, and the routing of every
// command id the main frame receives.
#include <wx/clipbrd.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/logic/doc_commands.h"
#include "app/logic/print_choice.h"
#include "app/shell/main_frame.h"
#include "app/shell/main_menu.h"
#include "app/shell/online_support.h"
#include "app/shell/wren_app.h"
#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "drawing/text/text_layout.h"
#include "editing/create/create_commands.h"
#include "editing/tools/tool.h"
#include "media/items/media.h"
#include "platform/folders.h"
#include "platform/text_codec.h"
#include "shell/document/thumb.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "uikit/app/clipboard.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/help_window.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/about_box.h"
#include "uikit/dialog/home_help.h"
#include "uikit/print/printing.h"

namespace {

constexpr uint32_t kBrowserFailedId = 40;   // "Could not open browser"
constexpr uint32_t kUntitledId = 61443;     // "Untitled"
constexpr uint32_t kOpenTitleId = 61440;    // "Open"
constexpr uint32_t kAskToSaveId = 46102;    // "Save changes to %s?"

constexpr int32_t kCmdFileNew = 57600;
constexpr int32_t kCmdFileOpen = 57601;
constexpr int32_t kCmdFileSave = 57603;
constexpr int32_t kCmdFileSaveAs = 57604;
constexpr int32_t kCmdAppExit = 57665;
constexpr int32_t kCmdOnlineSupport = 32963;
constexpr int32_t kCmdAppAbout = 57664;
constexpr int32_t kCmdCopyScript = 33062;
constexpr int32_t kCmdHome = 33029;
constexpr int32_t kCmdHelpFinder = 57667;
constexpr int32_t kCmdContextHelp = 57669;
constexpr int32_t kCmdHelp = 57670;
constexpr int32_t kCmdDefaultHelp = 57671;
// The same id is defined in wren_app.cpp, where ShowStartWindows posts it to the main frame as a
// menu event after a plain start. The two values must stay equal, or the start page no longer
// opens by itself.
constexpr int32_t kCmdStartPage = 33086;
constexpr int32_t kCmdChooseInterface = 32771;
// LoadSettings in wren_app.cpp creates the folder of this same id, so the chooser's documents
// folder and the one made at start-up agree only while both constants do.
constexpr uint32_t kDocumentsSubFolderId = 200;  // "Pelmora Zoket files"
constexpr int32_t kProgramIconId = 2;

std::u16string Message(uint32_t id) { return CaaFromWx(CaaMessageText(id)); }

// The folder part of a path: up to its last "/", ":" or "\".
std::u16string FolderOf(const std::u16string& path) {
  // The separator itself is dropped: "/a/b/c.wqs" gives "/a/b", and a bare "c.wqs" gives an empty
  // string.
  const size_t cut = path.find_last_of(u"/:\\");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

// Clears the open-as-new flag on every way out.
struct OpenAsNewScope {
  // The destructor writes 0, not the value found on entry, so these scopes must not be nested: the
  // end of an inner one would clear the flag for the outer one too.
  explicit OpenAsNewScope(int& flag) : m_flag(flag) { m_flag = 1; }
  ~OpenAsNewScope() { m_flag = 0; }
  // A reference to the application's own flag, so code inside the scope may still change the
  // value, as ShowNewOpenHome does, and the end of the scope clears it all the same.
  int& m_flag;
};

}  // namespace

std::u16string CWrenApp::GetDocTitle() const {
  if (!m_doc || m_doc->GetTitle().empty()) return Message(kUntitledId);
  return m_doc->GetTitle();
}

namespace {

// The application's own commands, each always there to choose unless it has a rule.
struct AppCommandRow {
  int32_t id;
  // Plain function pointers keep the table constexpr. The lambdas in it therefore capture nothing
  // and reach the application only through the argument.
  void (*run)(CWrenApp& app);
  // Null means that the command can always be chosen; OnUpdateCommand tests for null before
  // calling it.
  bool (*enabled)(CWrenApp& app);
};

// New asks about unsaved changes in its row because OnFileNew replaces the document without
// asking. Open has no such check here, since OnFileOpen asks for itself once a file is chosen.
constexpr AppCommandRow kAppCommands[] = {
    {kCmdFileNew, [](CWrenApp& a) { if (a.SaveModified()) a.OnFileNew(); }, nullptr},
    {kCmdFileOpen, [](CWrenApp& a) { a.OnFileOpen(); }, nullptr},
    {kCmdFileSave, [](CWrenApp& a) { a.OnFileSave(); }, nullptr},
    {kCmdFileSaveAs, [](CWrenApp& a) { a.OnFileSaveAs(); }, nullptr},
    {kCmdAppExit, [](CWrenApp& a) { if (a.GetMainFrame()) a.GetMainFrame()->Close(); }, nullptr},
    {kCmdOnlineSupport, [](CWrenApp& a) { a.OnOnlineSupport(); }, nullptr},
    {kCmdAppAbout, [](CWrenApp& a) { a.OnAppAbout(); }, nullptr},
    {kCmdHome, [](CWrenApp& a) { a.OnHome(); }, nullptr},
    {kCmdHelpFinder, [](CWrenApp&) { CaaHelpWindow::ShowTopic(u"contents.htm"); }, nullptr},
    {kCmdDefaultHelp, [](CWrenApp&) { CaaHelpWindow::ShowTopic(u"contents.htm"); }, nullptr},
    {kCmdHelp, [](CWrenApp& a) { CaaHelpWindow::ShowTopic(a.GetHelpTopic()); }, nullptr},
    {kCmdContextHelp, [](CWrenApp& a) { CaaHelpWindow::ShowTopic(a.GetHelpTopic()); }, nullptr},
    {kCmdStartPage, [](CWrenApp& a) { a.OnStartPage(); }, nullptr},
    {kCmdCopyScript, [](CWrenApp& a) { a.CopyTextToClipboard(a.GetScriptText()); }, nullptr},
    {kCmdFilePrintSetup, [](CWrenApp& a) { CaaPrintSetup(a.GetMainFrame()); }, nullptr},
    // The board object's interface choice, which has nothing to choose while its link is open.
    {kCmdChooseInterface, [](CWrenApp&) { AppFaceChooseInterface(); },
     [](CWrenApp&) { return AppFaceCanChooseInterface(); }},
};

// Null tells the callers that the id is not the application's own; OnCommand then offers it to the
// document.
const AppCommandRow* FindAppCommand(int32_t id) {
  for (const AppCommandRow& row : kAppCommands)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

// Recent-file slots come first, then the application's table, then the document. True means that
// the id was recognised here, not that the action succeeded: a New cancelled at the save question
// still returns true.
bool CWrenApp::OnCommand(int32_t id) {
  if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
    // The id's offset is the list index: 57618 - 57616 opens the third item, index 2.
    OnFileRecent(id - kCmdRecentFirst);
    return true;
  }
  if (const AppCommandRow* row = FindAppCommand(id)) {
    row->run(*this);
    return true;
  }
  return m_doc && CWrenDocExecute(*m_doc, id);
}

// Unlike OnCommand, this asks the document first and turns to the recent files and the table only
// when the document does not know the id.
bool CWrenApp::OnUpdateCommand(int32_t id, CWrenCommandState& state) {
  if (m_doc && CWrenDocUpdate(*m_doc, id, state)) {
    // A create command is checked while the placing tool carries an object of its code.
    if (const int32_t code = CcdDocumentCreateCode(id)) {
      // The cast gives null when the current tool is of another kind or there is none, and the
      // command is then shown unchecked.
      auto* place = dynamic_cast<CcvToolBarCreate*>(CcvTool::Current);
      state.check = place && place->GetCode() == code ? 1 : 0;
    }
    return true;
  }
  // Starts again from the defaults, so that nothing already in the caller's state carries over
  // into the application's own commands.
  state = CWrenCommandState{};
  if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
    // The empty list's placeholder is there to be seen, not chosen.
    state.enabled = id - kCmdRecentFirst < static_cast<int32_t>(m_recent.Items().size());
    return true;
  }
  const AppCommandRow* row = FindAppCommand(id);
  if (!row) return false;
  state.enabled = !row->enabled || row->enabled(*this);
  return true;
}

// Loads the template like any document and then strips it of its identity. Unsaved changes are not
// asked about, so a caller that may have some must call SaveModified first.
void CWrenApp::OnFileNew() {
  OpenAsNewScope asNew(m_openAsNew);
  const std::string found = PlatFindNoCase(PlatProgramDir(), "new.wqs");
  // An exception ends the command quietly, and the scope above still clears the flag. InitInstance
  // checks afterwards that the document has a system, so a failed first New ends the start-up
  // there.
  try {
    if (!found.empty()) {
      const std::u16string path = AaSystemPath(found);
      if (!OpenDocumentFile(path)) return;
    } else {
      // Without the template New still gives a new document: an empty one.
      if (!m_doc->OnNewDocument()) return;
      // With an empty path, a later OnFileSave makes the same DoSave call as OnFileSaveAs.
      m_doc->SetPathName(u"", false);
    }
    if (CcdOption* options = m_doc->GetOptionPart()) options->Init();
    m_doc->OnStop();
    m_doc->SetModeDesign();
    // Replaces the template's own name, which OpenDocumentFile has just put in the window title.
    // The window follows on the next idle pass, where OnIdleEvent sets the title again.
    m_doc->SetTitle(Message(kUntitledId));
    // Comes last, so that no change recorded by the steps above makes an untouched new document
    // ask to be saved.
    m_doc->SetModified(false);
  } catch (...) {
  }
}

// Does not ask about unsaved changes; callers settle that with SaveModified beforehand. The window
// title is touched only after a successful read.
bool CWrenApp::OpenDocumentFile(const std::u16string& path) {
  if (!m_doc->OpenDocumentFile(path)) return false;
  if (m_frame) {
    const std::u16string title = GetDocTitle();
    m_frame->SetTitleWithDoc(&title);
  }
  return true;
}

void CWrenApp::OnFileOpen() {
  std::u16string path;
  if (!PromptFileName(GetDocumentsFolder(), path, kOpenTitleId, true, m_doc->GetFileFilter(),
                      u"wqs"))
    return;
  if (path.empty()) return;
  // At most 259 UTF-16 units of the folder are kept; a longer path is cut there.
  const std::u16string folder = FolderOf(path).substr(0, 259);
  // Remembered before the save question, so the next prompt starts in this folder even if the user
  // cancels now.
  SetDocumentsFolder(&folder);
  // Asked only once a file is chosen, so leaving the file prompt never raises the question.
  if (!SaveModified()) return;
  // A document that cannot be read leaves the open one as it was.
  OpenDocumentFile(path);
}

void CWrenApp::OpenDroppedFile(const std::u16string& path) {
  if (SaveModified()) OpenDocumentFile(path);
}

void CWrenApp::OnFileRecent(int32_t index) {
  const auto& items = m_recent.Items();
  if (index < 0 || index >= static_cast<int32_t>(items.size())) return;
  // A copy, because SaveModified can save the document, and saving can add to the recent list that
  // `items` refers to.
  const std::u16string path = items[index];
  if (!SaveModified()) return;
  if (!OpenDocumentFile(path)) {
    m_recent.Remove(index);
    if (m_frame) m_frame->ShowRecentFiles(m_recent);
  }
}

// ShowDocTitle returns true in every case, so the result is that of DoSave, and the title is
// refreshed only after a successful save. SaveModified relies on this to keep the document when a
// save fails.
bool CWrenApp::OnFileSave() { return m_doc->DoSave(m_doc->GetPathName(), true) && ShowDocTitle(); }

bool CWrenApp::OnFileSaveAs() { return m_doc->DoSave(u"", true) && ShowDocTitle(); }

bool CWrenApp::ShowDocTitle() {
  if (!m_frame) return true;
  const std::u16string title = GetDocTitle();
  m_frame->SetTitleWithDoc(&title);
  return true;
}

bool CWrenApp::SaveModified() {
  if (!m_doc || !m_doc->IsModified()) return true;
  wxString text = CaaMessageText(kAskToSaveId);
  text.Replace("%s", CaaToWx(GetDocTitle()));
  switch (DoMessageBox(CaaFromWx(text), u"", MB_YESNOCANCEL | MB_ICONEXCLAMATION, 0)) {
    // Yes lets the caller go on only if the save succeeded; otherwise the changes would be lost
    // with the document.
    case IDYES: return OnFileSave();
    case IDNO: return true;
    // Cancel, like every result other than Yes and No, keeps the document open.
    default: return false;
  }
}

void CWrenApp::OnOnlineSupport() {
  const std::string page =
      CWrenSupportPage(PlatProgramDir(), wxStandardPaths::Get().GetExecutablePath().utf8_string());
  // The page is empty when none was found, and CWrenOpenInBrowser refuses an empty page, so one
  // message covers both a missing page and an opener that will not start.
  if (!CWrenOpenInBrowser(page)) DoMessageBox(Message(kBrowserFailedId), u"", MB_OK | MB_ICONEXCLAMATION, 0);
}

void CWrenApp::OnAppAbout() {
  CxdAbout about(m_frame);
  about.DoModal();
}

void CWrenApp::ShowSplash(wxWindow* parent) { CxdSplash::ShowSplash(parent); }

HDC CWrenApp::CreateDefaultPrinterDC() { return CaaCreateDefaultPrinterDC(); }

std::u16string CWrenApp::GetScriptText() const {
  CscSystem* system = m_doc ? m_doc->GetSystem() : nullptr;
  if (!system) return u"";
  // What the Program Script window shows: each module's name, then its sentences.
  CdwTextProgram& program = CdwTextModel();
  std::u16string text;
  const int32_t modules = program.GetModuleCount(system);
  for (int32_t m = 0; m < modules; ++m) {
    // Every name and sentence already ends its line, so this adds one blank line between modules.
    // Module A with sentence s, followed by module B, gives "A\n\ts\n\nB\n".
    if (m > 0) text += u"\n";
    text += program.GetModuleName(system, m).Std() + u"\n";
    const int32_t sentences = program.GetSentenceCount(system, m);
    for (int32_t s = 0; s < sentences; ++s)
      text += u"\t" + program.GetSentenceText(system, m, s).Std() + u"\n";
  }
  return text;
}

bool CWrenApp::CopyTextToClipboard(const std::u16string& text) {
  return CaaCopyTextToClipboard(text);
}

// The chooser ------------------------------------------------------------------------

void CWrenApp::AddSampleFolders() {
  // The list is filled once; later calls find it filled and leave it alone, so the callers need
  // not keep track.
  if (!m_sampleFolders.folders.empty()) return;
  struct Row {
    int32_t kind;
    const char16_t* path;
    uint32_t caption;
  };
  static constexpr Row kRows[] = {{5, u"Samples\\Tutorials", 1750},
                                  {5, u"Samples\\Exercises", 1805},
                                  {5, u"Samples\\Experiments", 1807},
                                  {3, u"New", 1736},
                                  {5, u"Samples\\Examples", 1752}};
  for (const Row& row : kRows)
    CaaDirDlgNew::AddFolderPath(m_sampleFolders, row.kind, row.path,
                                Message(row.caption).c_str(), nullptr, true);
}

void CWrenApp::SetOnlineFolder(CaaOnlineDownloader* loader,
                               const CxxTString (&settings)[CaaDirDlgNew::kOnlineSettingCount]) {
  // Must come before the online folder is added: AddSampleFolders does nothing on a list that is
  // not empty, so the samples would otherwise never be added.
  AddSampleFolders();
  m_onlineLoader = loader;
  for (int i = 0; i < CaaDirDlgNew::kOnlineSettingCount; ++i) m_onlineSettings[i] = settings[i];
  auto& folders = m_sampleFolders.folders;
  // Takes out the online folder of an earlier call, so that repeated calls leave one at most. With
  // a null loader the work ends after this.
  folders.erase(
      std::remove_if(folders.begin(), folders.end(),
                     [](const CaaDirFolder& f) { return f.kind == CaaDirDlgNew::kOnlineKind; }),
      folders.end());
  if (!loader) return;
  CaaDirDlgNew::AddFolder(m_sampleFolders, CaaDirDlgNew::kOnlineKind, CxxFileSpec(),
                          settings[CaaDirDlgNew::kOnlineCaption].c_str(), nullptr, false);
}

void CWrenApp::OnHome() {
  AddSampleFolders();
  // Tab 1 leaves the remembered tab and folder as they are, so the chooser reopens where it was
  // last left.
  ShowNewOpenHome(0, 1, u"");
}

void CWrenApp::OnStartPage() {
  if (!ShowHomePage(0)) return;
  AddSampleFolders();
  ShowNewOpenHome(0, 1, u"");
}

bool CWrenApp::ShowHomePage(int mode) {
  CaaHomeHelp page(m_frame);
  page.m_showSplash = mode;
  page.m_captionWord = 0;
  page.m_helpTopic = CxxTString(u"::/html/welcome.htm ");
  // A picture that cannot be read is left out: its button stays a plain one.
  auto load = [](const char16_t* path) {
    // The paths are relative and are made absolute before the picture is read.
    CxxFileSpec spec;
    spec.SetPath(path);
    spec.MakeAbsolute();
    return CaaMedia::NewFromFile(spec, true, false);
  };
  page.m_welcome = load(u"system\\welcome.png");
  page.m_home = load(u"system\\home.png");
  page.m_smallHome = load(u"system\\home2.png");
  page.m_helpPicture = load(u"system\\help.png");
  page.m_back = load(u"system\\back.png");
  page.m_background = PALETTERGB(255, 255, 255);
  // Any other way of closing the page gives false, and OnStartPage then shows no chooser.
  return page.DoModal() == CaaHomeHelp::kHomeId;
}

bool CWrenApp::ShowNewOpenHome(int flag, int tab, const std::u16string& folder) {
  if (tab != 1) {
    m_chooserTab = tab;
    m_chooserFolder = folder;
  }
  // The files "old.txt" names stay out of the listings.
  CxxFileSpecVector old;
  // Without this file the list stays empty and nothing is held back.
  if (std::FILE* file = std::fopen(PlatFindNoCase(PlatProgramDir(), "old.txt").c_str(), "r")) {
    char line[2048];
    while (std::fgets(line, sizeof line, file)) {
      std::string name(line);
      // Only the text before the first comma or line end counts: "a.wqs,note" gives "a.wqs". A
      // line that starts with a comma, like a blank one, gives an empty name and is passed over.
      name = name.substr(0, name.find_first_of(",\r\n"));
      if (name.empty()) continue;
      CxxFileSpec spec;
      // Names relative to the program folder, as text with either separator.
      spec.SetPath(PlatUtf8ToUtf16(name).c_str());
      spec.MakeAbsolute();
      if (spec.FileExists() && !spec.DirectoryExists()) old.push_back(spec);
    }
    std::fclose(file);
  }
  // Points at a local list, so it must be set back to null before this method returns;
  // m_sampleFolders outlives the call.
  m_sampleFolders.skip = &old;

  CaaDirDlgNew chooser(m_frame);
  chooser.m_showSplash = flag ? 1 : 0;
  chooser.m_loader = [](const std::u16string& path, CaaMedia*& picture, int, bool& complete) {
    bool userChosen = false;
    // The thumbnail is read within this call, so there is nothing left to wait for, whether or not
    // a picture was found.
    complete = true;
    return CcdThumb::ReadFileThumbnail(path, picture, userChosen);
  };
  chooser.m_documentsFolder.SetInDocuments(kDocumentsSubFolderId);
  chooser.m_showAtStart = m_optionData.m_startupNew;
  chooser.m_createFolder = m_optionData.m_createMyDocs;
  chooser.m_currentKind = m_chooserTab;
  chooser.m_currentName = CxxTString(m_chooserFolder);
  chooser.m_captionWord = 2;
  chooser.m_defaultIconId = kProgramIconId;
  chooser.m_folderList = &m_sampleFolders;
  chooser.m_onlineLoader = m_onlineLoader;
  for (int i = 0; i < CaaDirDlgNew::kOnlineSettingCount; ++i)
    chooser.m_onlineSettings[i] = m_onlineSettings[i];
  const int result = chooser.DoModal();
  m_sampleFolders.skip = nullptr;
  // Any other ending drops what the user changed in the chooser, its two start-up choices
  // included.
  if (result != IDOK && result != CaaDirDlgNew::kBrowse) return false;
  // ShowStartWindows reads this at the next plain start to choose between the start page and the
  // splash; SaveSettings writes it out at exit.
  m_optionData.m_startupNew = chooser.m_showAtStart;
  m_optionData.m_createMyDocs = chooser.m_createFolder;
  m_chooserTab = chooser.m_currentKind;
  m_chooserFolder = chooser.m_currentName.Std();
  if (result == CaaDirDlgNew::kBrowse) {
    // No SaveModified here, because OnFileOpen asks once a file has been picked.
    OnFileOpen();
  } else if (chooser.m_chosenPath.empty()) {
    if (SaveModified()) OnFileNew();
  } else if (SaveModified()) {
    try {
      OpenAsNewScope asNew(m_openAsNew);
      // Must follow the scope, which has just set the flag to 1: the chooser's answer decides
      // whether the file opens as a new document or as itself.
      m_openAsNew = chooser.m_openAsUntitled;
      OpenDocumentFile(chooser.m_chosenPath);
    } catch (...) {
    }
  }
  return true;
}

std::u16string CWrenApp::GetHelpTopic() const {
  CscSystem* system = m_doc ? m_doc->GetSystem() : nullptr;
  if (!system) return u"contents.htm";
  // Designing, the page of the view on the screen; otherwise the page of the run mode.
  static constexpr const char16_t* kModes[] = {u"design.htm", u"run.htm", u"check.htm",
                                               u"control.htm"};
  static constexpr const char16_t* kViews[] = {u"system.htm", u"scene.htm", u"connections.htm"};
  const int32_t mode = system->GetRunMode();
  const int32_t view = system->GetViewMode();
  // In design mode view 1 gives "scene.htm". A view outside 0 to 2 falls through to the page of
  // the mode.
  if (mode == CscSystem::kDesign && view >= 0 && view < 3) return kViews[view];
  // The run mode's number is the index into kModes, so the table must keep the order of the modes:
  // 2 gives "check.htm", while 4 or a negative value gives the contents page.
  return mode >= 0 && mode < 4 ? kModes[mode] : u"contents.htm";
}
