#pragma once
// What the devices ask of the interface board object (the selected board face) and of
// the packed 5 x 5 image routines the devices share with the link. The application
// installs the real implementation; with nothing installed the face has no wordings of
// its own and sends nothing.
#include <cstdint>

#include "base/routines/display_pixels.h"

class CsdDevice;
class CxxTString;

class CsoBoardServices {
 public:
  virtual ~CsoBoardServices() = default;

  // CcdFace::GetTestPhrase: the board's wording of test n of the device, or null.
  virtual const char16_t* GetTestPhrase(const CsdDevice* device, int32_t n) { return nullptr; }
  // CcdFace radio sends.
  virtual void RadioSendNumber(int32_t value) {}
  virtual void RadioSendValueText(const CxxTString& name, int32_t value) {}
  virtual void RadioSendStringText(const CxxTString& text) {}
};

CsoBoardServices& CsoBoard();
CsoBoardServices* CsoSetBoardServices(CsoBoardServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsoBoardInstalled();

