// The 32-bit form of a value in device and condition records, chosen by the class of the
// device the value belongs to.
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "link/byte_routines.h"
#include "link/image/image_compiler.h"
#include "link/image/image_layout.h"
#include "scene/objects/scene_object.h"
#include "scene/values/device_value.h"

// The mark is an ordinary finite float a little below FLT_MAX (about 3.4028e38), so a number
// clamped to FLT_MAX still differs from it.
static_assert(std::bit_cast<float>(kCmbImageNoFloat) > 3.3999e38f &&
              std::bit_cast<float>(kCmbImageNoFloat) < 3.4001e38f);

uint32_t CmbImageFloatBits(double number) {
  if (CsdIsNoValue(number) || std::isnan(number)) return kCmbImageNoFloat;
  // Beyond the single range the nearest single is taken, not an overflow.
  if (number > FLT_MAX) number = FLT_MAX;
  // Infinities end here too, as the largest finite single of their sign.
  if (number < -FLT_MAX) number = -FLT_MAX;
  return std::bit_cast<uint32_t>(static_cast<float>(number));
}

uint32_t CmbImageIntBits(double number) {
  if (CsdIsNoValue(number) || std::isnan(number)) return kCmbImageNoInt;
  // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  const double t = std::trunc(number);
  // The lowest i32 is the no-value mark, so a number stops one above it.
  if (t <= -2147483647.0) return static_cast<uint32_t>(-2147483647);
  if (t >= 2147483647.0) return 2147483647u;
  // The two bounds above keep this cast within range; outside it the conversion would be
  // undefined.
  return static_cast<uint32_t>(static_cast<int32_t>(t));
}

namespace {

// A value without a number yields CsdNoValue, which the two encoders above turn into their marks.
double NumberOf(const CsdDeviceValue& value) {
  double number = CsdNoValue;
  if (!value.GetNumber(number)) return CsdNoValue;
  return number;
}

// Maps 0 to 1800 onto the range, rounding halves up: raw 900 with range 180 gives 90, and raw 450
// with range 200 and offset -100 gives floor(-49.5) = -50.
int32_t Scaled(double raw, double range, double offset) {
  return static_cast<int32_t>(std::floor(raw * range / 1800.0 + 0.5 + offset));
}

}  // namespace

void CmbImageCompiler::EncodeValue(const CsdDeviceValue& value, const CsoObject* device,
                                   uint8_t* out) {
  uint32_t bits = 0;
  // A null device gets -1 for type and kind, so nothing is read through it.
  const int32_t type = device ? device->GetObjectType() : -1;
  const int32_t kind = device ? device->GetKind() : -1;
  switch (type) {
    case CsoTypeLevel:
    case CsoTypeAcceleration:
    case CsoTypeResult:
    case CsoTypeSetter:
    case CsoTypeRadioTX:
    case CsoTypeRadioRX:
      bits = CmbImageFloatBits(NumberOf(value));
      break;
    case CsoTypeMotor:
    case CsoTypeBuggy:
      bits = static_cast<uint32_t>(value.GetScaledPercent());
      break;
    case CsoTypeOutPort:
    case CsoTypeInPort:
      bits = value.GetBits();
      break;
    case CsoTypeTimer:
    case CsoTypeCounter:
      bits = CmbImageIntBits(NumberOf(value));
      break;
    case CsoTypeMemory:
    case CsoTypeSwitch:
    case CsoTypeGate:
    case CsoTypeFlag:
    case CsoTypeSign:
    case CsoTypeLEDs:
    case CsoTypeGesture:
      // For these classes the number in the value is ignored.
      bits = 1;
      break;
    default:
      // These devices are told apart by kind; a kind not listed here keeps 0.
      if (kind == CsdKindPositionServo)
        bits = static_cast<uint32_t>(Scaled(value.GetScaled1800(), 180.0, 0.0));
      else if (kind == CsdKindRotationServo)
        bits = static_cast<uint32_t>(Scaled(value.GetScaled1800(), 200.0, -100.0));
      else if (kind == CsdKindPiezoSounder)
        bits = 1;
      break;
  }
  CmbPutU32(out, bits);
}
