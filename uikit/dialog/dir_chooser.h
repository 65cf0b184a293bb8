#pragma once
// The start window "Home": the documents of a list of folders, one folder per tab, as
// pictures with names in a grid. The user opens a document by choosing it (OK or a double
// click), starts a blank one with New, goes on to the file prompt with Browse, or opens the
// help; two boxes say whether the window shows at start-up and whether the program's
// folder is made in the user's documents folder. The documents' pictures are read one
// after another in time slices by the loader the application supplies.
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/files/file_spec.h"
#include "base/online/online_index.h"
#include "base/routines/bitmap.h"
#include "base/text/tstring.h"
#include "media/items/media_format.h"
#include "uikit/button/image_list.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/dir_items.h"

class CaaDirCtrl;
class CaaOnlineDownloader;
class CaaMedia;
class CwactButtonIMGText;
class wxNotebook;
class wxProgressDialog;

struct CaaDirFolder {
  // 2 a folder by full path; 3 the program's projects folder; 5 a sample folder; 6 an
  // online index (the dialog's online settings say which).
  int32_t kind = 2;
  CxxFileSpec folder;
  CxxTString caption;
  CxxTString description;
  uint8_t descend = 0;
  uint8_t available = 1;
};

struct CaaDirFolderList {
  // Files the listings leave out; not owned.
  const CxxFileSpecVector* skip = nullptr;
  std::vector<CaaDirFolder> folders;
};

class CaaDirDlgNew : public CaaDialog {
 public:
  // (path, picture out, reserved 0, complete out): true when the document's picture could
  // be read (the picture may stay null); false drops the document from the grid.
  using PictureLoader =
      std::function<bool(const std::u16string& path, CaaMedia*& picture, int reserved, bool& complete)>;
  static constexpr int kTimerId = 1;
  static constexpr int kTimerMs = 200;
  // Browse ends the dialog with this answer.
  static constexpr int kBrowse = 25137;
  static constexpr int kNew = 25146;
  static constexpr int kHelp = 25145;
  // The bitmaps of Browse, New and Help: one image each on this key colour.
  static constexpr uint32_t kButtonBitmaps[3] = {25142, 25143, 25144};
  static constexpr COLORREF kButtonImageKey = 0x00D8E9EC;  // RGB(236, 233, 216)
  static constexpr int32_t kOnlineKind = 6;
  // Which online setting is which.
  enum OnlineSetting {
    kOnlineAddress,
    kOnlineAlternative,
    kOnlineSubFolder,
    kOnlineFileName,
    kOnlineCaption,
    kOnlineSettingCount
  };

  explicit CaaDirDlgNew(wxWindow* parent);
  ~CaaDirDlgNew() override;

  // The folder list.
  static void AddFolder(CaaDirFolderList& list, int32_t kind, const CxxFileSpec& folder,
                        const char16_t* caption, const char16_t* description, bool descend);
  // Kinds other than 2 are made absolute against the program folder.
  static void AddFolderPath(CaaDirFolderList& list, int32_t kind, const std::u16string& path,
                            const char16_t* caption, const char16_t* description, bool descend);
  // The folder (when it holds documents itself) and then each sub-folder by name, with
  // its documents below it.
  static void AddFolderTree(CaaDirFolderList& list, int32_t kind, const CxxFileSpec& folder);
  // The position among the available folders of the folder of that kind and name, else
  // the first of that kind, else the first; 0 when none is available.
  static int32_t FindFolderIndex(const CaaDirFolderList& list, int32_t kind, const CxxTString& name);

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;

  // Set by the caller before DoModal.
  uint8_t m_showSplash = 0;
  // Show the boxes; offer "Show at start"; offer "Create folder"; make the folder when
  // ticked; "(New)" first in every tab; show Browse; show New; show Help.
  uint8_t m_options[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  CxxFileSpec m_documentsFolder;
  int32_t m_currentKind = 0;
  CxxTString m_currentName;
  CaaDirFolderList* m_folderList = nullptr;
  int32_t m_captionWord = 0;
  CxxTString m_captionOverride;
  PictureLoader m_loader;
  int m_showAtStart = 1;
  int m_createFolder = 1;
  // The icon resource shown for a document until its own picture is read; 0 for none.
  int32_t m_defaultIconId = 0;
  // The online folder: the index's address and its alternative, its cache sub-folder and
  // file name, and the tab's caption; and the loader that keeps it fresh. Without a
  // loader (the program's case: it knows no index) no online folder is listed.
  CxxTString m_onlineSettings[kOnlineSettingCount];
  CaaOnlineDownloader* m_onlineLoader = nullptr;
  // Set at program start: the first listing of an online folder downloads its index again
  // even though a copy is cached; the loader clears it once a download replaced the copy.
  static std::atomic<uint8_t> s_onlineRefresh;

  // Results.
  std::u16string m_chosenPath;
  uint8_t m_openAsUntitled = 1;

  // For tests and the caller.
  CaaDirObjV& GetItems() { return m_items; }
  CaaDirCtrl* GetGrid() const { return m_grid; }
  // Browse, New and Help, once the dialog has opened; null when one could not be made.
  CwactButtonIMGText* GetImageButton(int index) const { return m_imageButtons[index]; }
  int32_t GetCurrentTab() const { return m_currentTab; }
  bool IsLoading() const { return m_loading != 0; }
  // The available folder at a tab position, or null.
  const CaaDirFolder* GetAvailableFolder(int32_t position) const;
  int32_t GetAvailableCount() const;
  // A chosen online document is being downloaded (its progress window is up).
  bool IsDownloading() const { return m_downloading; }
  wxProgressDialog* GetProgressWindow() const { return m_progress; }
  // Tests watch the progress window here: it turns only the input events, so their own
  // timers stand still while it is up.
  using ProgressHook = std::function<void(wxProgressDialog&)>;
  static void SetProgressHook(ProgressHook hook);

 private:
  void RefreshContents();
  void LoadDefaultPicture();
  void FillItems();
  void SelectFirst();
  void BuildTabs();
  void RelayoutGrid();
  void StartLoading();
  bool CheckLoading();
  bool LoadSomePictures();
  void OnTimer(wxTimerEvent& event);
  void OnTabChanged();
  void OnChoose();
  void OnGrid(wxCommandEvent& event);
  void EndBlank(int answer);
  void OnCreateFolder();
  void MakeImageButtons();
  bool IsOnlineTab() const;
  void FillOnline();
  void CheckOnlineIndex();
  // The chosen entry's local copy, downloaded with a progress window when missing; false
  // (the reason shown, the cache as it was) when it cannot be had.
  bool EnsureChosenLocal(const CaaOnlineFile& entry);

  wxNotebook* m_tabs = nullptr;
  CaaDirCtrl* m_grid = nullptr;
  CaaDirObjV m_items;
  HICON m_defaultIcon = nullptr;
  CaaMedia* m_defaultPicture = nullptr;
  int32_t m_savedSelection = 0;
  int32_t m_currentTab = 1;
  CxxTString m_description;
  uint8_t m_refreshNeeded = 1;
  uint8_t m_loading = 0;
  bool m_changingTabs = false;
  bool m_downloading = false;
  wxProgressDialog* m_progress = nullptr;
  CaaOnlineIndex m_onlineIndex;
  wxTimer m_timer{this, kTimerId};
  // Browse, New and Help with the bitmap and image list each shows.
  CwactButtonIMGText* m_imageButtons[3] = {};
  CxxBitmap m_buttonBitmaps[3];
  CaaImageList m_buttonImages[3];
};
