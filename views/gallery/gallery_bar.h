#pragma once
// The gallery window's bar: three buttons that choose the page the gallery shows (Sensors,
// Devices, Objects). A gallery opened for one kind of object shows no bar.
#include "views/frame/tool_bar.h"

class CcfGallery;

class CcbGallery final : public CWrenBar {
 public:
  explicit CcbGallery(CcfGallery& frame);

  int32_t GetCommandCount() const override { return 3; }
  int32_t GetCommand(int32_t index) const override;
  bool CreateBar(wxWindow* parent) override;
  bool ShouldShow() const override;
  bool LayoutButtons() override;
  bool LoadImages() override;
  // Nothing is dragged out of the gallery bar.
  int32_t GetDragCommand(int32_t command) const override { return 0; }
  // 47 x 21 buttons with 40 x 15 images, whatever the tool bar size option says.
  const CvwBarSizes& GetSizes() const override;

 private:
  CcfGallery& m_frame;
};
