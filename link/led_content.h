#pragma once
// What the board state reads of a scene LED value (the scene's `CsdDeviceValueLEDs`). The
// link stands below the scene, so the face copies these fields across before an output pass.
#include <cstdint>
#include <string>

struct CmbLedContent {
  int32_t mode = 1;  // 1 Image, 2 Animation, 3 Message, 4 Graph, 6 Image Array
  int32_t graphType = 0;
  uint8_t brightnessLevel = 10;  // the value's `BrightnessLevel`, 0-10
  uint32_t fade = 0;
  uint32_t speed = 10;
  uint32_t image = 0;        // the current pattern word
  uint32_t frames[24] = {};  // lead word and 23 pattern words
  std::u16string text;
  std::u16string secondText;
  bool secondForm = false;
};
