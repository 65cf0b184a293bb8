#pragma once
// What the devices ask of the interface board object (the selected board face) and of
// the micro:bit link's routines on packed 5 x 5 images. The application installs the
// real implementation; with nothing installed the face has no wordings of its own and
// sends nothing, and the image routines work on the packed bits directly.
#include <cstdint>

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

// Bit x + 5y of a packed image, least significant bit first in each byte (4 bytes).
bool CmbDisplayGetPixel(const uint8_t* image, int32_t x, int32_t y);
void CmbDisplaySetPixel(uint8_t* image, int32_t x, int32_t y, bool on);
// ORs one packed image into another.
void CmbDisplayOr(uint8_t* target, const uint8_t* source);
