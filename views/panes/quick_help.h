#pragma once
// The quick-help window: the help pictures of the current mode one below the other, from
// the folder "HelpSystem", "HelpScene", "HelpRun" or "HelpControl" beside the program, in a
// tool window at the main window's right edge that can change only its height.
#include <wx/frame.h>

#include "media/items/media_manager.h"
#include "shell/document/document.h"
#include "views/base/view.h"

class CcvQuickHelp final : public CcvView, public CWrenDocListener {
 public:
  // Not a pane of the main window's container: an id of its own, clear of those.
  static constexpr int kPaneId = 0xE910;
  static constexpr int32_t kEmptyWidth = 240;
  static constexpr int32_t kEmptyHeight = 160;
  // Between one page and the next, with a line 2 pixels above the next page.
  static constexpr int32_t kPageGap = 5;

  CcvQuickHelp(wxWindow* parent, CWrenDoc& document);
  ~CcvQuickHelp() override;

  // The folder of the system's run mode and view mode.
  static const char16_t* HelpFolderFor(int32_t runMode, int32_t viewMode);
  void LoadHelpPages();
  void UpdateScrollSizes();
  // Every page's height plus the gap, below one another; 240 x 160 without pages.
  virtual SIZE GetContentSize() const;
  virtual void DrawPages(HDC dc);

  void OnInitialUpdate();
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  void OnDraw(HDC dc, const RECT& deviceClip) override;
  void OnSizeChanged(bool refit) override;

  const CaaMediaArray& GetHelpPages() const { return m_helpPages; }

 private:
  // The size of one page and its gap, from the first page.
  SIZE LineSize() const;
  void Reload();

  CWrenDoc& m_document;
  CaaMediaArray m_helpPages;
};

class CcfQuickHelp final : public wxFrame {
 public:
  CcfQuickHelp(wxWindow* owner, CWrenDoc& document);
  // Resize: as big as the pages, no taller than the main window less two scroll bars;
  // align: the top right corner a scroll bar's width inside the main window's.
  void PlaceBeside(bool resize, bool align);
  CcvQuickHelp* GetView() const { return m_view; }

 private:
  // The width the pages need: the window's own borders plus the content.
  int LockedWidth() const;
  void LockWidth();

  CcvQuickHelp* m_view = nullptr;
};
