#pragma once
// The media button of the picture and sound dialogs: a button showing one media item, which
// it holds one use of and gets from its media manager (file dialog, file), with companion
// buttons of the same dialog enabled by whether it holds an item. CaaMediaSlot is all of it
// but the window, so that it runs without one; CaaMediaButton puts it in a dialog.
#include <cstdint>

#include "base/text/tstring.h"
#include "uikit/button/button_window.h"
#include "uikit/media/media_draw.h"

class CaaMedia;
class CaaMediaManager;
class CxxFileSpec;

class CaaMediaSlot {
 public:
  static constexpr int kCompanionCount = 5;

  CaaMediaSlot() = default;
  CaaMediaSlot(const CaaMediaSlot&) = delete;
  CaaMediaSlot& operator=(const CaaMediaSlot&) = delete;
  // Lets go of the item as ClearMedia does, without updating anything.
  virtual ~CaaMediaSlot();

  // Sets the manager, then the item as SetMedia does.
  void Init(CaaMediaManager* manager, CaaMedia* media);
  // The new item gains its use before the old one, if any, loses its use and goes back to
  // the manager; then the companions are updated.
  void SetMedia(CaaMedia* media);
  // Lets go of the item and updates; ReleaseMedia does not update.
  void ClearMedia();
  void ReleaseMedia();
  CaaMedia* GetMedia() const { return m_media; }
  CaaMediaManager* GetManager() const { return m_manager; }

  // A new item from the file replaces the current one. True also when nothing was loaded,
  // which leaves the button as it was; false after a failure that threw.
  bool LoadFile(const CxxFileSpec& spec);
  // A new item from the open dialog (at the browse folder) replaces the current one; false,
  // changing nothing, when the dialog is cancelled or the file gives no item.
  bool Browse();
  // Saves the item through the save dialog; false without an item or when not saved.
  bool SaveAs();

  void SetFrameFractions(float left, float top, float right, float bottom);
  void SetAllowed(bool pictures, bool sounds);
  bool PicturesAllowed() const { return m_pictures; }
  bool SoundsAllowed() const { return m_sounds; }
  // The folder or file the open dialog starts at; empty for the dialog's own choice.
  void SetBrowseFolder(const CxxTString& folder) { m_browseFolder = folder; }

  // The ids of the companions: [0] the button itself, [1] always enabled, [2] to [4]
  // enabled with an item; -1 for none.
  const int32_t* GetCompanions() const { return m_companions; }
  // Which of the companions are to be enabled now.
  bool CompanionEnabled(int index) const;

  // How the item is drawn; the owner sets it before the button shows.
  CaaMediaButtonLook look;
  // Draws the button's whole picture from the record.
  void Draw(const DRAWITEMSTRUCT& item) const;

  // Repaints and enables the companions; nothing without a window.
  virtual void UpdateCompanions() {}

 protected:
  // The window the dialogs open over; null without one.
  virtual void* DialogParent() const { return nullptr; }
  void SetCompanions(const int32_t ids[kCompanionCount]);

 private:
  void Replace(CaaMedia* media, bool update);

  CaaMedia* m_media = nullptr;
  CaaMediaManager* m_manager = nullptr;
  int32_t m_companions[kCompanionCount] = {-1, -1, -1, -1, -1};
  bool m_pictures = true;
  bool m_sounds = true;
  CxxTString m_browseFolder;
};

class CaaMediaButton : public CaaButtonWindow, public CaaMediaSlot {
 public:
  CaaMediaButton() = default;
  // The slot's, not the window's.
  using CaaMediaSlot::Init;

  // Takes the place of the dialog's control ids[0] and keeps the companions' ids; false
  // when the dialog has no such control.
  bool Attach(wxWindow* parent, const int32_t ids[kCompanionCount]);
  // Gives a picture item's button the picture's natural size at the screen's resolution;
  // the button stays where it is.
  void SizeToPicture();
  void UpdateCompanions() override;

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override { Draw(item); }
  void* DialogParent() const override { return GetParent(); }
};
