/*
 * Runs a dialog in which the user picks a document from folders shown as tabs, with the current
 * folder's documents as pictures in a grid. The first data exchange calls RefreshContents, which
 * picks the tab, fills m_items, starts the loading and builds the tabs; changing the tab refills
 * the items but keeps the tabs. The timer then loads pictures slice by slice and lays the grid out
 * again. The grid works on m_items itself, so a changed list needs a new layout. The answer is
 * left in m_chosenPath and m_openAsUntitled before EndModal.
 */
#include "uikit/dialog/dir_chooser.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "media/items/media_kind.h"
#include "media/picture/picture_ico.h"
#include "platform/folders.h"
#include "uikit/app/app_base.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/owner_button.h"
#include "uikit/dialog/dir_grid.h"

namespace {

constexpr int32_t kCmdHelpFinder = 57667;
constexpr int32_t kLoadSliceMs = 100;

enum Option { kShowBoxes, kOfferShowAtStart, kOfferCreateFolder, kMakeFolder, kNewItem,
              kShowBrowse, kShowNew, kShowHelp };

int Id(const char* name) { return XRCID(name); }

// An icon resource of the program folder (RES/Icons/<id>.ico), its largest image; null
// when there is none.
HICON LoadIconResource(int32_t id) {
  if (id <= 0) return nullptr;
  const std::string res = PlatFindNoCase(PlatProgramDir(), "RES");
  const std::string icons = res.empty() ? std::string() : PlatFindNoCase(res, "Icons");
  if (icons.empty()) return nullptr;
  std::ifstream file(PlatFindNoCase(icons, std::to_string(id) + ".ico"), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return bytes.empty() ? nullptr
                       : CaaCreateIconFromFileBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

CxxTString DisplayName(const CxxFileSpec& spec) {
  CxxFileSpec copy = spec;
  CxxTString name;
  copy.GetDisplayName(name);
  return name;
}

}  // namespace

// The folder list ---------------------------------------------------------------------

void CaaDirDlgNew::AddFolder(CaaDirFolderList& list, int32_t kind, const CxxFileSpec& folder,
                             const char16_t* caption, const char16_t* description, bool descend) {
  CaaDirFolder entry;
  entry.kind = kind;
  entry.folder = folder;
  entry.folder.RefreshDisplayName();
  entry.caption = caption ? CxxTString(caption) : DisplayName(folder);
  entry.description = description ? CxxTString(description) : CxxTString();
  entry.descend = descend ? 1 : 0;
  // Taken as present at first; RefreshContents later checks the disk for folders of kind 2 only.
  entry.available = 1;
  list.folders.push_back(entry);
}

void CaaDirDlgNew::AddFolderPath(CaaDirFolderList& list, int32_t kind, const std::u16string& path,
                                 const char16_t* caption, const char16_t* description,
                                 bool descend) {
  // A path longer than kPathSize - 1 characters is cut, and a kind 2 path is left as given instead
  // of being made absolute.
  CxxFileSpec spec;
  spec.SetPath(path.substr(0, CxxFileSpec::kPathSize - 1).c_str());
  if (kind != 2) spec.MakeAbsolute();
  AddFolder(list, kind, spec, caption, description, descend);
}

// `own` only answers whether the folder itself holds documents. If so, the folder comes first and
// does not descend, since its subfolders get entries of their own. They follow by display name: a
// folder with files and subfolders B and A gives folder, A, B.
void CaaDirDlgNew::AddFolderTree(CaaDirFolderList& list, int32_t kind, const CxxFileSpec& folder) {
  CaaDirObjV own;
  own.AddFolderEntries(folder, false, true, false, nullptr);
  const bool hasDocuments = !own.empty();
  own.Clear();
  CxxFileSpecVector subFolders;
  subFolders.AddFolderEx(folder, true, false, false);
  subFolders.SortByDisplayName();
  if (hasDocuments) AddFolder(list, kind, folder, nullptr, nullptr, false);
  for (const CxxFileSpec& sub : subFolders) AddFolder(list, kind, sub, nullptr, nullptr, true);
}

// Answers a position among the available folders, as GetAvailableFolder counts them. A match of
// kind and name comes before the first of the kind, and 0 is the answer when neither exists, even
// for an empty list, so the caller checks the range. With an unavailable folder, then X, then Y,
// finding Y gives 1.
int32_t CaaDirDlgNew::FindFolderIndex(const CaaDirFolderList& list, int32_t kind,
                                      const CxxTString& name) {
  int32_t position = 0, sameKind = -1, named = -1;
  for (const CaaDirFolder& folder : list.folders) {
    if (!folder.available) continue;
    if (folder.kind == kind) {
      if (named < 0 && DisplayName(folder.folder).CompareNoCase(name.c_str()) == 0) named = position;
      if (sameKind < 0) sameKind = position;
    }
    ++position;
  }
  if (named >= 0) return named;
  return sameKind >= 0 ? sameKind : 0;
}

const CaaDirFolder* CaaDirDlgNew::GetAvailableFolder(int32_t position) const {
  if (!m_folderList) return nullptr;
  // The position is counted down only at available folders: for 1 in a list of an unavailable
  // folder, X and Y, X lowers it to 0 and Y is returned. A negative position finds nothing.
  for (const CaaDirFolder& folder : m_folderList->folders)
    if (folder.available && position-- == 0) return &folder;
  return nullptr;
}

int32_t CaaDirDlgNew::GetAvailableCount() const {
  int32_t count = 0;
  if (m_folderList)
    for (const CaaDirFolder& folder : m_folderList->folders) count += folder.available;
  return count;
}

// The dialog --------------------------------------------------------------------------

CaaDirDlgNew::CaaDirDlgNew(wxWindow* parent) {
  CaaLoadUikitTemplates();
  // Without its template the dialog gets no handlers, and m_tabs and m_grid are not set here.
  if (!LoadTemplate(parent, "25117")) return;
  m_tabs = XRCCTRL(*this, "25121", wxNotebook);
  m_grid = new CaaDirCtrl(this, Id("25122"));
  // The template holds just a placeholder for the grid, which is made in code and put there.
  wxXmlResource::Get()->AttachUnknownControl("25122", m_grid, this);
  m_grid->SetItems(&m_items);
  Bind(wxEVT_TIMER, &CaaDirDlgNew::OnTimer, this, kTimerId);
  Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    e.Skip();
    // BuildTabs changes the pages itself, and events from that must not refill the items.
    if (!m_changingTabs) OnTabChanged();
  }, Id("25121"));
  Bind(wxEVT_BUTTON, &CaaDirDlgNew::OnGrid, this, m_grid->GetId());
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChoose(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndBlank(wxID_OK); }, Id("25134"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndBlank(wxID_OK); }, Id("25146"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndBlank(kBrowse); }, Id("25137"));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    TransferDataFromWindow();
    TransferDataToWindow();
    CaaApp* app = CaaApp::Get();
    if (wxWindow* main = app ? app->GetMainWnd() : nullptr) {
      wxCommandEvent help(wxEVT_MENU, CaaWxId(kCmdHelpFinder));
      wxPostEvent(main, help);
    }
  }, Id("25145"));
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCreateFolder(); }, Id("25136"));
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { m_grid->GetEventHandler()->ProcessEvent(e); });
}

CaaDirDlgNew::~CaaDirDlgNew() {
  // The timer stops before the items it works on go. Items may point to the default picture, and
  // that was made from the icon, so they are released in that order.
  m_timer.Stop();
  m_items.Clear();
  delete m_defaultPicture;
  CaaDestroyIcon(m_defaultIcon);
}

void CaaDirDlgNew::MakeImageButtons() {
  const int ids[3] = {kBrowse, kNew, kHelp};
  for (int i = 0; i < 3; ++i) {
    if (m_imageButtons[i]) continue;
    auto* button = new CwactButtonIMGText;
    // When the template item's place cannot be taken, the new button is dropped and its slot stays
    // empty.
    if (!button->SubclassItem(Id(std::to_string(ids[i]).c_str()), this)) {
      delete button;
      continue;
    }
    m_imageButtons[i] = button;
    if (CaaCreateImageListFromResource(m_buttonImages[i], m_buttonBitmaps[i], kButtonBitmaps[i], 1,
                                       kButtonImageKey, true))
      button->SetImage(&m_buttonImages[i], 0);
  }
}

bool CaaDirDlgNew::OnInitDialog() {
  MakeImageButtons();
  // Set before the base class runs, so the first data exchange fills the dialog.
  m_refreshNeeded = 1;
  CaaDialog::OnInitDialog();
  SetTitle(CaaDialogTitle("New Open Home", m_captionWord, CaaToWx(m_captionOverride.Std())));
  CaaApp* app = CaaApp::Get();
  // Over the main window, once the window manager has placed the dialog.
  if (wxWindow* main = app ? app->GetMainWnd() : nullptr) {
    SetSize(main->GetScreenRect());
    CallAfter([this, main] { SetSize(main->GetScreenRect()); });
  }
  if (m_showSplash && app) app->ShowSplash(this);
  if (GetAvailableCount() == 0) {
    // With nothing to choose from, the dialog ends as blank. The click is posted because EndModal
    // needs the modal loop to be running.
    wxCommandEvent blank(wxEVT_BUTTON, Id("25134"));
    wxPostEvent(this, blank);
  }
  m_timer.Start(kTimerMs);
  return true;
}

bool CaaDirDlgNew::DoDataExchangeEx(bool save) {
  if (m_refreshNeeded) RefreshContents();
  auto* showAtStart = XRCCTRL(*this, "25135", wxCheckBox);
  auto* createFolder = XRCCTRL(*this, "25136", wxCheckBox);
  if (save) {
    if (m_tabs && m_tabs->GetSelection() != wxNOT_FOUND) m_currentTab = m_tabs->GetSelection();
    // The OK button below depends on this saved value, which is why the handlers save first and
    // then show.
    m_savedSelection = m_items.m_selected;
    if (showAtStart) m_showAtStart = showAtStart->GetValue() ? 1 : 0;
    if (createFolder) m_createFolder = createFolder->GetValue() ? 1 : 0;
    return true;
  }
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(m_savedSelection >= 0);
  const bool offerStart = m_options[kShowBoxes] && m_options[kOfferShowAtStart];
  const bool offerFolder = m_options[kShowBoxes] && m_options[kOfferCreateFolder];
  if (showAtStart) showAtStart->Show(offerStart), showAtStart->Enable(offerStart);
  if (createFolder) createFolder->Show(offerFolder), createFolder->Enable(offerFolder);
  if (wxWindow* b = FindWindow(Id("25137"))) b->Show(m_options[kShowBrowse] != 0);
  if (wxWindow* b = FindWindow(Id("25146"))) b->Show(m_options[kShowNew] != 0);
  if (wxWindow* b = FindWindow(Id("25145"))) b->Show(m_options[kShowHelp] != 0);
  if (auto* text = XRCCTRL(*this, "25138", wxStaticText)) {
    SetWindowTextIfChanged(text, CaaToWx(m_description.Std()));
    text->Show(!m_description.IsEmpty());
  }
  if (showAtStart) showAtStart->SetValue(m_showAtStart != 0);
  if (createFolder) createFolder->SetValue(m_createFolder != 0);
  Layout();
  return true;
}

void CaaDirDlgNew::RefreshContents() {
  // Cleared first, so a data exchange met on the way does not start a second refresh.
  m_refreshNeeded = 0;
  wxBusyCursor wait;
  m_documentsFolder.RefreshDisplayName();
  LoadDefaultPicture();
  if (m_folderList)
    for (CaaDirFolder& folder : m_folderList->folders)
      if (folder.kind == 2) folder.available = folder.folder.DirectoryExists() ? 1 : 0;
  // Counted after the disk check, since tabs are numbered by the available folders.
  const int32_t count = GetAvailableCount();
  m_currentTab = FindFolderIndex(m_folderList ? *m_folderList : CaaDirFolderList{}, m_currentKind,
                                 m_currentName);
  // Without folders `count` is 0 and the tab stays 0, for which GetAvailableFolder answers null.
  if (m_currentTab >= count) m_currentTab = std::max(0, count - 1);
  FillItems();
  StartLoading();
  SelectFirst();
  BuildTabs();
  RelayoutGrid();
}

void CaaDirDlgNew::FillItems() {
  m_items.Clear();
  const bool hadDescription = !m_description.IsEmpty();
  if (const CaaDirFolder* folder = GetAvailableFolder(m_currentTab)) {
    // Kept so that a later refresh finds the same tab although folders before it came or went.
    m_currentKind = folder->kind;
    m_currentName = DisplayName(folder->folder);
    m_description = folder->description;
  }
  if (IsOnlineTab()) m_currentName = m_onlineSettings[kOnlineCaption];
  if (m_options[kNewItem]) m_items.AddNewItem();
  if (IsOnlineTab())
    FillOnline();
  else if (const CaaDirFolder* folder = GetAvailableFolder(m_currentTab))
    m_items.AddFolderEntries(folder->folder, false, true, folder->descend != 0,
                             m_folderList ? m_folderList->skip : nullptr);
  m_items.SortByName();
  if (hadDescription != !m_description.IsEmpty()) Layout();
}

void CaaDirDlgNew::SelectFirst() {
  // The old mark is taken off by its index before the index changes. Callers do this after the
  // first loading slice, which may delete items.
  m_items.SetSelected(m_items.m_selected, false);
  m_items.m_selected = m_items.empty() ? -1 : 0;
  m_items.SetSelected(m_items.m_selected, true);
  m_savedSelection = m_items.m_selected;
}

void CaaDirDlgNew::BuildTabs() {
  if (!m_tabs) return;
  m_changingTabs = true;
  const int32_t count = GetAvailableCount();
  // Pages are reused: going from 3 folders to 2 renames pages 0 and 1 and deletes page 2.
  for (int32_t i = 0; i < count; ++i) {
    const CaaDirFolder* folder = GetAvailableFolder(i);
    const wxString caption = CaaToWx(
        (folder->kind == kOnlineKind ? m_onlineSettings[kOnlineCaption] : folder->caption).Std());
    if (i < static_cast<int32_t>(m_tabs->GetPageCount())) {
      m_tabs->SetPageText(i, caption);
    } else {
      // The page is an empty panel because the one grid serves all tabs.
      m_tabs->AddPage(new wxPanel(m_tabs, wxID_ANY, wxDefaultPosition, wxSize(0, 0)), caption);
    }
  }
  while (static_cast<int32_t>(m_tabs->GetPageCount()) > count)
    m_tabs->DeletePage(m_tabs->GetPageCount() - 1);
  if (m_currentTab >= 0 && m_currentTab < count) m_tabs->ChangeSelection(m_currentTab);
  m_changingTabs = false;
}

void CaaDirDlgNew::RelayoutGrid() {
  if (!m_grid) return;
  m_grid->EnsureScrollBar();
  m_grid->MeasureItems();
  m_grid->Relayout();
  m_grid->ScrollToItem(0);
  m_grid->StartBlink();
  m_grid->Refresh(false);
}

void CaaDirDlgNew::OnTabChanged() {
  wxBusyCursor wait;
  // Puts the notebook's new page into m_currentTab, which FillItems reads.
  TransferDataFromWindow();
  FillItems();
  StartLoading();
  SelectFirst();
  RelayoutGrid();
  m_grid->Update();
  TransferDataToWindow();
}

// Pictures ----------------------------------------------------------------------------

// The icon is read once: a later refresh finds it made, and the items keep pointing at the
// one picture. Without the icon the items show no picture until their own is read.
void CaaDirDlgNew::LoadDefaultPicture() {
  if (m_defaultPicture) return;
  m_defaultIcon = LoadIconResource(m_defaultIconId);
  if (!m_defaultIcon) return;
  auto* picture = new CaaMedia;
  if (!picture->SetKind(kCaaKindICO) || !picture->GetFormat() ||
      !picture->GetFormat()->AttachIcon(m_defaultIcon)) {
    delete picture;
    CaaDestroyIcon(m_defaultIcon);
    m_defaultIcon = nullptr;
    return;
  }
  m_defaultPicture = picture;
}

void CaaDirDlgNew::StartLoading() {
  for (CaaDirObj* item : m_items) {
    item->SetPicture(m_defaultPicture, false);
    // The default picture together with this flag marks an item as still waiting; both loading
    // routines test the pair.
    item->m_needsPicture = 1;
  }
  m_loading = 1;
  LoadSomePictures();
}

bool CaaDirDlgNew::CheckLoading() {
  if (!m_loader || !m_loading) return false;
  // Any waiting item keeps the loading on. After the last one m_loading is cleared, so the sort
  // that follows runs at most once for each loading.
  for (CaaDirObj* item : m_items)
    if (item->m_picture == m_defaultPicture && item->m_needsPicture) return true;
  m_loading = 0;
  bool incomplete = false;
  for (CaaDirObj* item : m_items) incomplete = incomplete || !item->m_complete;
  if (incomplete) {
    m_items.SortByState();
    if (m_grid) m_grid->Refresh(false);
  }
  return false;
}

bool CaaDirDlgNew::LoadSomePictures() {
  if (!m_loading || !m_loader) return false;
  const auto start = std::chrono::steady_clock::now();
  const bool online = IsOnlineTab();
  bool changed = false, deleted = false;
  // A reference to the slot, so a deleted item can be nulled in place; taking it out here would
  // upset the loop.
  for (CaaDirObj*& item : m_items) {
    if (!item || item->m_picture != m_defaultPicture || !item->m_needsPicture) continue;
    if (item->m_file.m_local.IsEmpty()) continue;
    // An online document gets its picture once its copy has arrived.
    if (online && !item->m_file.IsLocal()) continue;
    // Cleared before the try, so an item whose loader yields no picture is not tried again at each
    // tick.
    item->m_needsPicture = 0;
    CaaMedia* picture = nullptr;
    bool complete = true;
    // False drops the item from the list; true without a picture keeps it with the default one.
    if (m_loader(item->m_file.m_local.Path(), picture, 0, complete)) {
      if (picture) {
        item->SetPicture(picture, true);
        item->m_complete = complete ? 1 : 0;
        changed = true;
      }
    } else {
      const bool wasSelected = item->m_selected != 0;
      delete item;
      item = nullptr;
      deleted = true;
      if (wasSelected) m_items.m_selected = -1;
    }
    // Tested after an item has been tried, so even slow pictures make progress. At 40 ms each, the
    // call stops after the third, at 120.
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kLoadSliceMs)) break;
  }
  if (deleted) {
    m_items.RemoveNulls();
    if (m_items.m_selected < 0 || m_items.m_selected >= static_cast<int32_t>(m_items.size())) {
      m_items.m_selected = -1;
      for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->m_selected) m_items.m_selected = static_cast<int32_t>(i);
    }
    changed = true;
  }
  CheckLoading();
  return changed;
}

void CaaDirDlgNew::OnTimer(wxTimerEvent&) {
  // The download's progress window turns the event loop; the items must stay as they are.
  if (m_downloading) return;
  CheckOnlineIndex();
  // Unlike RelayoutGrid, this path does not scroll to item 0, so arriving pictures do not send the
  // user back to the top.
  if (!LoadSomePictures() || !m_grid) return;
  m_grid->MeasureItems();
  m_grid->Relayout();
  m_grid->Refresh(false);
}

// Choosing ----------------------------------------------------------------------------

void CaaDirDlgNew::OnChoose() {
  wxBusyCursor wait;
  TransferDataFromWindow();
  TransferDataToWindow();
  if (m_items.m_selected < 0 || m_items.m_selected >= static_cast<int32_t>(m_items.size())) return;
  const CaaDirObj* item = m_items[m_items.m_selected];
  if (IsOnlineTab() && !item->m_file.m_local.IsEmpty()) {
    // A copy, so the path read after the download does not hang on the item.
    const CaaOnlineFile entry = item->m_file;
    if (!EnsureChosenLocal(entry)) return;
    m_chosenPath = entry.m_local.Path();
    m_openAsUntitled = 1;
    EndModal(wxID_OK);
    return;
  }
  m_chosenPath = item->m_file.m_local.Path();
  const CaaDirFolder* folder = GetAvailableFolder(m_currentTab);
  // Documents of kind 2 open as themselves, those of other kinds as untitled; an item without a
  // path never counts as untitled.
  m_openAsUntitled = folder && folder->kind != 2 && !m_chosenPath.empty() ? 1 : 0;
  EndModal(wxID_OK);
}

void CaaDirDlgNew::OnGrid(wxCommandEvent& event) {
  if (event.GetInt() == CaaDirCtrl::kDoubleClicked) {
    OnChoose();
    return;
  }
  TransferDataFromWindow();
  TransferDataToWindow();
}

void CaaDirDlgNew::EndBlank(int answer) {
  // The tab and the check boxes are saved even though no document is chosen. The empty path tells
  // the caller so, and `answer` sets browsing apart from a blank start.
  TransferDataFromWindow();
  TransferDataToWindow();
  m_chosenPath.clear();
  m_openAsUntitled = 0;
  EndModal(answer);
}

void CaaDirDlgNew::OnCreateFolder() {
  TransferDataFromWindow();
  if (m_options[kMakeFolder] && m_createFolder && !m_documentsFolder.IsEmpty() &&
      !m_documentsFolder.DirectoryExists()) {
    std::error_code error;
    // The error code keeps a file system failure from throwing. The refresh checks the disk again,
    // so a kind 2 folder that could not be made just stays unavailable.
    std::filesystem::create_directories(AaNativePath(m_documentsFolder.Path()), error);
    m_refreshNeeded = 1;
  }
  TransferDataToWindow();
}
