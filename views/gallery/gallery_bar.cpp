/*
 * Supplies the gallery window's bar with its three commands, its one strip of images and its fixed
 * sizes, and builds on CWrenBar for the rest. CreateBar makes the window, then the images, then
 * the buttons, and stops at the first step that fails.
 */
#include "views/gallery/gallery_bar.h"

#include <array>

#include "views/gallery/gallery_frame.h"

namespace {

// Button k shows image k of the bar's strip and page k of the gallery.
constexpr std::array<int32_t, 3> kButtons{
    33033,  // Sensors
    33034,  // Devices
    33035,  // Objects
};

// Bitmap 8 is a plain tool-bar bitmap on the button-face grey.
constexpr uint32_t kGalleryBitmap = 8;
constexpr uint32_t kGalleryKey = 0xC0C0C0;
constexpr CvwBarSizes kGallerySizes{0, 47, 21, 40, 15, kGalleryBitmap, kGalleryBitmap,
                                    kGalleryKey, kGalleryKey, true};

}  // namespace

CcbGallery::CcbGallery(CcfGallery& frame) : CWrenBar(0), m_frame(frame) {}

// An index outside 0-2 gives 0, which is none of the bar's commands.
int32_t CcbGallery::GetCommand(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(kButtons.size())
             ? kButtons[static_cast<size_t>(index)]
             : 0;
}

const CvwBarSizes& CcbGallery::GetSizes() const {
  return kGallerySizes;
}

bool CcbGallery::CreateBar(wxWindow* parent) {
  if (!CreateBarWindow(parent, wxID_ANY)) return false;
  SetName("CcbGallery");
  return LoadImages() && LayoutButtons();
}

bool CcbGallery::ShouldShow() const {
  return GetHandle() && !m_frame.IsSingleKind();
}

bool CcbGallery::LayoutButtons() {
  std::vector<CvwListEntry> list;
  for (size_t k = 0; k < kButtons.size(); ++k) list.push_back({true, static_cast<int32_t>(k)});
  // The entry -1 ends the list, whatever its shown flag.
  list.push_back({false, -1});
  return LayoutList(list, false);
}

bool CcbGallery::LoadImages() {
  CaaToolImages& images = BeginImages();
  images.LoadState(kAaStateNormal, kGallerySizes.imageW, kAaListColour32, kGalleryBitmap,
                   kGalleryKey);
  EndImages();
  // Only the normal state is loaded, so it alone decides the result.
  return images.IsReady(kAaStateNormal);
}
