#pragma once
// Compiles the program of a system (the scene's devices and the modules with their
// sentences) into a program image in two passes over the system's object list: a
// counting pass that sizes every table and checks the limits, then a writing pass into
// one block of exactly that size. One walk serves both passes, so the records the
// writing pass fills are the ones the counting pass sized.
#include <cstdint>

#include "base/text/tstring.h"
#include "link/image/image_block.h"

class CsdDeviceValue;
class CsmCondition;
class CsmLineOutput;
class CsoObject;
class CsoObjectArray;

// What the compiler reads of a system besides its objects.
struct CmbImageSource {
  // The system's object list in its stored order (devices, modules and the rest).
  const CsoObjectArray* objects = nullptr;
  // The option "RadioGroup" (0-3124).
  int32_t radioGroup = 0;
  // The option "Send serial ID".
  bool sendSerialId = false;
  // The interface board id (53-61) of the application's board object.
  int32_t boardId = 53;
};

class CmbImageCompiler {
 public:
  // Builds the image and makes it the current image. On failure the current image is
  // left as it was, the reason ("program too large: too many devices", "Not enough
  // memory") goes to *error and to the application's error box. On success *text, when
  // given, receives the texts the image was built from (JoinedTexts).
  static bool Compile(const CmbImageSource& source, CxxTString* error = nullptr,
                      CxxTString* text = nullptr);
  // The sentence texts of every module, then the module names, then the device names, in
  // the order of the object list, joined by tab characters.
  static CxxTString JoinedTexts(const CsoObjectArray& objects);
  // Compile, then the caller takes the block over (release() gives a block to free with
  // free); none is current afterwards.
  static bool CompileForTransfer(CmbImagePtr& image, const CmbImageSource& source,
                                 CxxTString* error = nullptr);
  // The two passes alone: the block, or null with the reason in error.
  static CmbImagePtr Build(const CmbImageSource& source, CxxTString& error);

  static uint8_t DeviceTypeCode(const CsoObject* device, int32_t boardId);
  // The 32 bits of a value by the class of the device it belongs to.
  static void EncodeValue(const CsdDeviceValue& value, const CsoObject* device, uint8_t* out);
  // The 8-byte condition record.
  static void EncodeCondition(const CsmCondition& condition, uint8_t* out,
                              const CsoObjectArray& objects);
  // A device's number among the devices, a module's among the modules; 255 for none,
  // for an object that is neither and for one past 254.
  static uint8_t ObjectIndex(const CsoObjectArray& objects, const CsoObject* object);
  static bool IsTraceGraphOutput(const CsmLineOutput& action);
};

// Board ids whose motor and light-switch codes differ.
inline constexpr int32_t kCmbBoardRoboBit = 57;
inline constexpr int32_t kCmbBoardBuggy = 58;
inline constexpr int32_t kCmbBoardServoLite = 59;
inline constexpr int32_t kCmbBoardBuggy2 = 61;

// The 32 bits of an f32 number; no value (or no number at all) gives 3.4e38.
uint32_t CmbImageFloatBits(double number);
// A number truncated toward zero into an i32, held at the ends of the range; no value
// gives 0x80000000.
uint32_t CmbImageIntBits(double number);
