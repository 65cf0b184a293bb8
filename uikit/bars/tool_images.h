#pragma once
// The image store of a tool bar: for each of three button states (normal, disabled, hot) a
// bitmap and the image list cut from it, handed to the tool-bar control, which gives back
// the list it had before so that the store can put it back. The bar chooses the bitmap and
// the sizes; this class does the image-list work. A class-level service builds one strip out
// of a numbered series of single-button bitmaps.
//
// Bitmap resources are the PNG files of the program folder's RES/Bitmaps, named by their
// number ("634.png") or their name ("B_1.png"), found ignoring case.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Image list flags, as the tool bars pass them.
inline constexpr uint32_t kAaListMask = 0x0001;      // masked by a key colour
inline constexpr uint32_t kAaListColour32 = 0x0020;  // 32-bit colour

// The button states, which are also the kinds of image list a tool-bar control keeps.
inline constexpr int kAaStateNormal = 0;
inline constexpr int kAaStateDisabled = 1;
inline constexpr int kAaStateHot = 2;
inline constexpr int kAaStateCount = 3;

// What a tool-bar control offers an image store: one list per state, replaced by the given
// one (null for none) and the previous one answered. The control owns none of the lists.
class CaaToolBarControl {
 public:
  virtual wxImageList* SetStateImageList(int state, wxImageList* list) = 0;

 protected:
  ~CaaToolBarControl() = default;
};

// A bitmap resource of the program folder by number or by name; invalid when missing.
wxImage CaaLoadBitmapResource(uint32_t id);
wxImage CaaLoadBitmapResource(const std::string& name);

// Makes every pixel of the key colour (0x00RRGGBB) transparent, giving the image an alpha
// channel when it has none.
void CaaKeyToAlpha(wxImage& image, uint32_t key);

class CaaToolImages {
 public:
  CaaToolImages() = default;
  CaaToolImages(const CaaToolImages&) = delete;
  CaaToolImages& operator=(const CaaToolImages&) = delete;
  // Deletes the lists and bitmaps but tells no tool bar: an owner whose tool bar outlives
  // the set detaches first.
  ~CaaToolImages() = default;

  void ClearState(int state);
  void ClearAll();
  // Each clears the entry first; success shows only in IsReady.
  void LoadState(int state, int imageWidth, uint32_t listFlags, uint32_t bitmapId, uint32_t key);
  void SetStateBitmap(int state, int imageWidth, uint32_t listFlags, const wxBitmap& bitmap,
                      uint32_t key);
  void LoadStateStrip(int state, uint32_t listFlags, int imageCount, const std::string& baseName,
                      uint32_t key);
  // A strip of `imageCount` images from the bitmaps <baseName>_1, _2 ...: image k comes from
  // number k + 1, a missing number leaves its slot black and the search goes on to 999. The
  // strip has the first bitmap's size per image and no alpha; invalid when <baseName>_1 is
  // missing. `bits`, when given, receives the strip's pixels.
  static wxImage BuildStripBitmap(unsigned char** bits, int imageCount,
                                  const std::string& baseName);

  // Installs a ready state's list in the control and remembers the control's previous list,
  // which it answers; does nothing for a state that is not ready.
  wxImageList* AttachToToolbar(int state, CaaToolBarControl& control);
  void AttachAll(CaaToolBarControl& control);
  // Puts back the list the control had before this state was attached, none when it had
  // none, so the control never keeps a list the set will delete; sends nothing for a state
  // that is not attached.
  void DetachFromToolbar(int state, CaaToolBarControl& control);
  void DetachAll(CaaToolBarControl& control);

  bool IsReady(int state) const;
  const wxBitmap& GetBitmap(int state) const;
  wxImageList* GetImageList(int state) const;
  // The flags the state's list was made with (the mask always among them), 0 without one.
  uint32_t GetListFlags(int state) const;
  // The control's list from before the attach (null when it had none or nothing is
  // attached), and whether the state's list is installed in a control.
  wxImageList* GetRemembered(int state) const;
  bool IsAttached(int state) const;

 private:
  struct Entry {
    wxBitmap bitmap;
    std::unique_ptr<wxImageList> list;
    uint32_t flags = 0;
    bool ready = false;
    wxImageList* previous = nullptr;
    bool attached = false;
  };
  Entry* EntryOf(int state);
  const Entry* EntryOf(int state) const;
  void BuildList(Entry& entry, int imageWidth, uint32_t listFlags, uint32_t key);

  std::array<Entry, kAaStateCount> m_entries;
};
