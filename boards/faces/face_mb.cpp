/*
 * Moves values between a scene and the micro:bit through the one shared CmbLink, and lays out the
 * paged connection diagram. Configure turns the connected devices into pin modes and feature bits;
 * after that, ReadInputs copies the board's state into pending values and WriteOutputs builds a
 * fresh state from the outputs and sends it. Small hooks such as SetupInputPin, DriveMotor and
 * SendFrame let a derived board change one step. For the diagram, PageOrder yields the sorted
 * devices, WalkPages deals them out three to a page, and the page queries and BuildDiagram are
 * visitors on that walk.
 */
#include "boards/faces/face_mb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/app/global.h"
#include "base/app/ui_services.h"
#include "base/routines/system_support.h"
#include "base/text/tstring.h"
#include "boards/board/connect_access.h"
#include "boards/board/scene_lists.h"
#include "boards/drivers/board_table.h"
#include "boards/drivers/driver_records.h"
#include "boards/faces/diagram.h"
#include "boards/faces/pages.h"
#include "link/byte_routines.h"
#include "link/frame.h"
#include "link/led_content.h"
#include "link/link.h"
#include "link/state_data.h"
#include "platform/text_codec.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"
#include "shell/parts/connect.h"

namespace {

constexpr const char16_t* kNoLink = u"Sorry! Could not link to the micro:bit.";

// The micro:bit's USB serial interface.
constexpr uint16_t kMicrobitVendor = 0x0D28;
constexpr uint16_t kMicrobitProduct = 0x0204;

// Device kinds the face tells apart.
enum : int32_t {
  kKindCompass = 64,
  kKindAcceleration = 65,
  kKindPitch = 66,
  kKindButton = 68,
  kKindTouch = 69,
  kKindPiezo = 72,
  kKindDimmableLED = 73,
  kKindTemperature = 75,
  kKindAngleServo = 76,
  kKindRotationServo = 77,
  kKindDistance = 90,
};

// Direction words as GetDrive reports them. Motors compare only with backwards, so any other word,
// 0 included, runs them forwards.
constexpr int32_t kDirectionForwards = 2;
constexpr int32_t kDirectionBackwards = 3;

// Radio frame payload limits.
constexpr int32_t kShortTextBytes = 17;
// Only the type byte precedes long text, while short text also has two sender bytes before it;
// both end at the same place, 1 + 19 = 3 + 17 = 20.
constexpr int32_t kLongTextBytes = 19;
// A name fills bytes 3 to 14 of its frame, directly before the four-byte value at 15.
constexpr int32_t kNameBytes = 12;

template <class T>
T* As(CsoObject* object) {
  return dynamic_cast<T*>(object);
}

// Higher bits are dropped, not clamped: 300 becomes 44.
uint8_t LowByte(int32_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}

// The state that counts for output: the pending one while a change is pending.
bool OutputOn(const CsdOutput& output) {
  // WriteOutputs picks a tune, tempo or display content by the same pending test, so the on state
  // and the content it sends belong together.
  return (output.GetPending() ? output.GetPendingState() : output.GetState()) == 1;
}

// What the board state reads of a display's content.
CmbLedContent LedContentOf(const CsdDeviceValueLEDs& content) {
  CmbLedContent leds;
  // The legacy message mode is folded into the current one, so code reading the result has a
  // single message mode to handle.
  leds.mode = content.m_mode == CsdLedsLegacyMessage ? CsdLedsMessage : content.m_mode;
  leds.graphType = content.m_graphType;
  // The display value's brightness level: its own, or its brightness source scaled to 0-10.
  leds.brightnessLevel = static_cast<uint8_t>(std::clamp(content.GraphLevel(), 0, 10));
  leds.fade = static_cast<uint32_t>(content.m_fade);
  leds.speed = static_cast<uint32_t>(content.m_speed);
  // Still images, graphs and image arrays show the pattern the step gathered.
  leds.image = content.m_shownPattern & CsdDeviceValueLEDs::kPatternMask;
  // Entry 0 holds the frame count and the frames follow from entry 1, hence the i + 1 below. The
  // loop copies every frame slot whatever the count is.
  leds.frames[0] = static_cast<uint32_t>(std::clamp(content.m_frameCount, 0, 23));
  for (int i = 0; i < CsdDeviceValueLEDs::kMaxFrames; ++i) leds.frames[i + 1] = content.m_frames[i];
  leds.text = content.ShownText().Std();
  return leds;
}

// A zero-ended text of at most `limit` bytes from a frame.
std::u16string FrameText(const uint8_t* bytes, size_t limit) {
  // The limit matters because a text that fills its field has no zero after it.
  size_t n = 0;
  while (n < limit && bytes[n] != 0) ++n;
  return PlatCp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), n));
}

// ANSI text of the string in a buffer of `size` bytes (the last one kept for the zero).
std::string AnsiText(const CxxTString& text, size_t size) {
  // Cut after the conversion, since the limit counts bytes of the encoded text. A size of 26
  // leaves 25 bytes; size must be at least 1, as size - 1 is unsigned.
  std::string ansi = PlatUtf16ToCp1252(text.Std());
  if (ansi.size() > size - 1) ansi.resize(size - 1);
  return ansi;
}

uint16_t RadioSender() {
  // Narrowed to 16 bits because the radio frames reserve two bytes for the sender.
  return static_cast<uint16_t>(CmbLink::Instance().StateImage().radioSender);
}

// The low three bits hold one number, so at most one of kinds 79 to 84 and 86 is on at a time,
// while the higher bits are tested independently. For g = 0x45 both 79 and 85 are on; 0x10 turns
// on 87 alone, 0x20 turns on 87 and 88, and 0x30 turns on 87, 88 and 89.
bool GestureOn(int32_t kind, uint32_t g) {
  switch (kind) {
    case 79:
      return (g & 7) == 5;
    case 80:
      return (g & 7) == 6;
    case 81:
      return (g & 7) == 1;
    case 82:
      return (g & 7) == 2;
    case 83:
      return (g & 7) == 3;
    case 84:
      return (g & 7) == 4;
    case 86:
      return (g & 7) == 7;
    case 85:
      return (g & 0x40) != 0;
    case 87:
      return (g & 0x30) != 0;
    case 88:
      return (g & 0x20) != 0;
    case 89:
      return (g & 0x30) == 0x30;
    default:
      return false;
  }
}

// Tells Configure which detection a gesture needs. Several kinds share a bit, which is harmless as
// the caller ORs them together, and an unknown kind adds nothing.
uint32_t GestureConfigBit(int32_t kind) {
  if ((kind >= 79 && kind <= 84) || kind == 86) return kCmbConfigOrientation;
  if (kind == 87) return kCmbConfig3g;
  if (kind == 88 || kind == 89) return kCmbConfig6g8g;
  if (kind == 85) return kCmbConfigShake;
  return 0;
}

// The layout of the micro:bit's connection diagram, in the view's units.
struct MBLayout {
  static constexpr double u = 96.0;
  double faceRight = 6 * u, faceBottom = 4 * u;
  double stripLeft = 6 * u - 5.396 * u, stripTop = 0, stripRight = 6 * u, stripHeight = 1.079 * u;
  double deviceLeft = 0.4 * u, deviceTop = 4 * u - 2.29 * u, deviceRight = 4.59 * u,
         deviceBottom = 4 * u - 0.07 * u;
  double columnWidth = 1.39 * u;

  double StripBottom() const { return stripTop + stripHeight; }
  double Gap() const { return stripLeft; }
  // Limited by both the gap beside the strip and the strip's height; with these sizes the gap
  // decides, 0.4 * 57.98 = 23.19.
  double ArrowWidth() const { return std::min(0.4 * Gap(), 0.4 * stripHeight); }
  // Slots 0 and 1 are packed from the left, at 38.4 and 171.84, while slot 2 is aligned to the
  // right edge at 307.2. Anything above 2 lands on slot 2.
  double ColumnLeft(int slot) const {
    if (slot <= 0) return deviceLeft;
    if (slot == 1) return deviceLeft + columnWidth;
    return deviceRight - columnWidth;
  }
};

LONG Round(double v) {
  // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
  return static_cast<LONG>(std::floor(v + 0.5));
}

RECT MakeRect(double l, double t, double r, double b) {
  return RECT{Round(l), Round(t), Round(r), Round(b)};
}

constexpr double kPinFx[23] = {0.0854, 0.2805, 0.5,    0.0244, 0.1488, 0.1707, 0.1939, 0.2171,
                               0.3463, 0.3695, 0.3902, 0.4146, 0.4354, 0.5646, 0.5854, 0.6098,
                               0.6317, 0.8049, 0.8293, 0.6585, 0.7805, 0.8537, 0.9756};

// Pins 0-22 lie on the strip's bottom edge; other pins have no point of their own.
bool PinPoint(const MBLayout& l, int32_t pin, POINT& at) {
  // On false the point is left as it was, so callers that ignore the result keep their own
  // starting value.
  if (pin < 0 || pin >= static_cast<int32_t>(std::size(kPinFx))) return false;
  at = POINT{Round(l.stripLeft + (l.stripRight - l.stripLeft) * kPinFx[pin]),
             Round(l.StripBottom())};
  return true;
}

// Fractions of a device column, used by GetDeviceLayout: the wire's x, then x and height of the
// first anchor, then x and height of the second. The heights are measured up from the column's
// bottom.
struct StyleRecord {
  double s[5];
};

StyleRecord StyleOf(int32_t style) {
  // Styles 2 and 4 move only the wire's end and keep the common anchors. From style 7 on
  // everything collapses to the column's left edge.
  StyleRecord r{{0.1914, 0.1429, 0.5541, 0.8571, 0.3288}};
  if (style == 2) r.s[0] = 0.5144;
  if (style == 4) r.s[0] = 0.8126;
  if (style >= 7) r = StyleRecord{{0, 0, 0, 0, 0}};
  return r;
}

// Both arrows are centred on the strip's height and stand 0.4 of the gap away from it. Rounded,
// the left one spans x 12 to 35 and the right one 599 to 622, both from y 29 to 75.
void ArrowRects(const MBLayout& l, RECT& left, RECT& right) {
  const double w = l.ArrowWidth();
  const double centre = l.stripTop + l.stripHeight / 2;
  const double rightEdge = l.stripLeft - 0.4 * l.Gap();
  left = MakeRect(rightEdge - w, centre - w, rightEdge, centre + w);
  const double start = l.stripRight + 0.4 * l.Gap();
  right = MakeRect(start, centre - w, start + w, centre + w);
}

}  // namespace

// The result doubles as the index of the plug picture, so it must follow the order of the list in
// LoadPictures. 11 lies just past that list and means no plug and no wire. The pin matters for two
// groups: kinds 11, 33, 39 and 40 give 7 on a motor port and 2 elsewhere, and kind 69 gives 0 on
// pins 0 to 2 and 6 elsewhere.
int32_t CmbFacePinStyle(int32_t kind, int32_t pin) {
  auto in = [kind](std::initializer_list<int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  if (in({3, 4, 5, 6, 23, 24, 25, 28, 30, 38, 51, 52, 53, 54, 63})) return 1;
  if (in({11, 33, 39, 40})) return (pin >= kCmbCodeFirstMotor && pin <= kCmbCodeLastMotor) ? 7 : 2;
  if (in({18, 19, 20, 21, 22, 31})) return 4;
  if (in({55, 73})) return 3;
  if (kind == 69) return (pin >= 0 && pin <= 2) ? 0 : 6;
  if (in({7, 8, 9, 10, 26, 27, 29, 32, 56, 57, 58, 60, 68, 70, 72})) return 0;
  if (in({71, 76, 77, 90, 93})) return 5;
  return 11;
}

CmbFaceMB::CmbFaceMB(int32_t boardId) : m_boardId(boardId) {}

bool CmbFaceMB::GetPinPoint(int32_t pin, POINT& at) {
  return PinPoint(MBLayout{}, pin, at);
}

CmbFaceMB::~CmbFaceMB() = default;

void CmbFaceMB::GetFaceInfo(CqtaFaceRecord& record) {
  // Reset first, so a name cut to kCqtaNameUnits - 1 units below still has a zero behind it.
  record = CqtaFaceRecord{};
  record.faceId = m_boardId;
  record.passed[0] = 3;
  record.passed[1] = 6;
  record.flags = 72;
  std::u16string name = PlatUtf8ToUtf16(CqtaBoards::NameOf(m_boardId));
  if (name.size() > kCqtaNameUnits - 1) name.resize(kCqtaNameUnits - 1);
  std::copy(name.begin(), name.end(), record.name);
}

bool CmbFaceMB::SetPort(const CqtuPortRecord& record) {
  return CmbFaceBase::SetPort(record);
}

void CmbFaceMB::Close() {
  CmbLink::Instance().Close();
}

int32_t CmbFaceMB::Open() {
  // Connect can therefore be called on an open face without the port being applied again.
  if (GetOpenState() == kCmbFaceOpen) return kCmbOpenOk;
  AaWaitCursor wait;
  wait.Begin(0);
  GetPort().ApplySerialPort(kMicrobitVendor, kMicrobitProduct);
  int32_t result = kCmbOpenOk;
  // Success is read from the link afterwards, as ApplySerialPort's outcome is not used here. On
  // failure Disconnect closes the link and resets the open state, and the result 5 sends Connect
  // on to RetryOpen.
  if (CmbLink::Instance().IsOpen()) {
    SetOpenState(kCmbFaceOpen);
  } else {
    Disconnect();
    result = kCmbOpenFailed;
  }
  // Ended before the message box, so the wait cursor is not left showing while the user has to
  // answer.
  wait.End();
  // The retry that follows gives up without a word, so say here why the run does not start.
  if (result != kCmbOpenOk) CxxUi().DoMessageBox(kNoLink, u"", kCxxErrorStyle, 0);
  return result;
}

bool CmbFaceMB::SupportsScene(CscSystem* system) {
  // Refuses only the combination of radio objects in the scene and a Bluetooth link; either one
  // alone is accepted.
  CmbSceneLists lists(system);
  return !(lists.HasRadioObjects() && CmbLink::Instance().IsBluetooth());
}

bool CmbFaceMB::Configure(CscSystem* system) {
  CmbSceneLists lists(system);
  CmbStateData state;
  CmbStateBody& body = state.body;
  state.ClearPinModes();
  // Features are gathered with OR and an interval is set only when a connected device needs that
  // sensor, so everything has to start from zero.
  body.features = 0;
  body.temperatureInterval = 0;
  body.accelInterval = 0;
  body.compassInterval = 0;

  for (CsoObject* flag : lists.flags)
    if (CmbIsConnected(flag))
      state.SetPinMode(CmbPinOf(flag), flag->GetKind() == kKindPiezo ? kCmbModeTune : kCmbModeFlag);

  for (CsoObject* object : lists.switches)
    if (auto* input = As<CsdSwitch>(object); input && CmbIsConnected(input))
      SetupInputPin(state, input);

  for (CsoObject* object : lists.levels) {
    auto* level = As<CsdLevel>(object);
    if (!level || !CmbIsConnected(level)) continue;
    const int32_t pin = level->GetPinNumber();
    // These range tests depend on the codes between the two named ends being consecutive;
    // inserting a code inside a range switches its sensor on as well.
    if (pin >= kCmbCodeMagX && pin <= kCmbCodeCompass) body.compassInterval = kCmbSensorInterval;
    if (pin == kCmbCodeTemperature) body.temperatureInterval = kCmbSensorInterval;
    if (pin >= kCmbCodeStrength && pin <= kCmbCodeRoll) body.accelInterval = kCmbSensorInterval;
    if (level->GetKind() == kKindDistance)
      SetupDistancePin(state, level);
    else
      state.SetPinMode(pin, kCmbModeLevel);
  }

  for (CsoObject* input : lists.inputs)
    if (input->GetObjectType() == CsoTypeAcceleration && CmbIsConnected(input))
      body.accelInterval = kCmbSensorInterval;

  for (CsoObject* object : lists.motors) {
    auto* motor = As<CsdDevice>(object);
    if (!motor || !CmbIsConnected(motor)) continue;
    // A dimmable LED skips SetupOutputPin, so boards that override motor setup do not catch it.
    // WriteOutputs makes the same split between SetCurve and DriveMotor.
    if (motor->GetKind() == kKindDimmableLED)
      state.SetPinMode(motor->GetPinNumber(), kCmbModeMotor);
    else
      SetupOutputPin(state, motor);
  }

  for (CsoObject* output : lists.outputs)
    if (output->GetObjectType() == CsoTypeServo && CmbIsConnected(output))
      state.SetPinMode(CmbPinOf(output), output->GetKind() == kKindAngleServo
                                             ? kCmbModeAngleServo
                                             : kCmbModeRotationServo);

  // Has to follow all the SetPinMode calls above, since it looks at the modes they have set.
  if (state.UsesDisplayPins()) body.features |= kCmbConfigDisplay;

  // Gestures are taken whether or not they count as connected; being in the scene is enough to
  // turn on their detection.
  for (CsoObject* object : lists.objects)
    if (object->GetObjectType() == CsoTypeGesture)
      body.features |= GestureConfigBit(object->GetKind());

  if (lists.HasRadioObjects()) {
    body.features |= kCmbConfigRadio;
    body.radioGroup = static_cast<uint32_t>(lists.radioGroup);
    body.radioSender = static_cast<uint32_t>(lists.radioSender);
  }

  SendConfig(state);
  return true;
}

bool CmbFaceMB::ReadInputs(CscSystem* system) {
  CmbStateData state;
  // Leaves before any pending value is touched, so the scene keeps its last inputs when the link
  // is closed.
  if (!GetState(state)) return false;
  CmbSceneLists lists(system);

  for (CsoObject* object : lists.switches)
    if (auto* input = As<CsdSwitch>(object); input && CmbIsConnected(input))
      input->SetPendingState(state.IsOn(input->GetPinNumber()) ? 1 : 0);

  for (CsoObject* object : lists.levels) {
    auto* level = As<CsdLevel>(object);
    if (!level || !CmbIsConnected(level)) continue;
    const double raw = state.Value(level->GetPinNumber());
    const int32_t kind = level->GetKind();
    // Compass, temperature and distance readings are passed on as they are. Other levels turn 0 to
    // 1023 into a percentage rounded to one decimal: raw 300 gives 293.26, rounded to 293, so
    // 29.3, and 1023 gives 100.
    if (kind == kKindCompass || kind == kKindTemperature || kind == kKindDistance)
      level->SetPendingLevel(raw);
    else
      level->SetPendingLevel(std::floor(raw * 1000.0 / 1023.0 + 0.5) / 10.0);
  }

  for (CsoObject* object : lists.inputs) {
    auto* input = As<CsdAcceleration>(object);
    if (!input || !CmbIsConnected(input)) continue;
    if (input->GetKind() == kKindAcceleration || input->GetKind() == kKindPitch)
      input->SetPendingLevel(state.Motion(input->GetAxis()));
  }

  for (CsoObject* object : lists.objects)
    if (auto* gesture = As<CsdGesture>(object);
        gesture && object->GetObjectType() == CsoTypeGesture)
      gesture->SetPendingState(GestureOn(gesture->GetKind(), state.body.gesture) ? 1 : 0);

  if (state.body.radioFlag) ReadRadio(lists.objects, state);
  return true;
}

// Decodes one frame and then offers it to each radio receiver in the scene. A long text takes two
// frames, and only the head names the sender, so the sender waits in m_pendingRadioSender until
// the body arrives, possibly in a later call. An unknown type reaches no receiver.
void CmbFaceMB::ReadRadio(const std::vector<CsoObject*>& objects, const CmbStateData& state) {
  const uint8_t* f = state.body.radioFrame;
  const uint8_t type = f[0];
  int32_t sender = 0;
  std::u16string text, name;
  double number = 0;
  switch (type) {
    case kCmbRadioText:
      sender = CmbGetU16(f + 1);
      text = FrameText(f + 3, kShortTextBytes);
      break;
    case kCmbRadioNameValue:
      sender = CmbGetU16(f + 1);
      name = FrameText(f + 3, kNameBytes);
      // The cast to a signed 32-bit value comes before the widening to double, so FF FF FF FF is
      // read as -1 and not as 4294967295.
      number = static_cast<int32_t>(CmbGetU32(f + 15));
      break;
    case kCmbRadioNumber:
      sender = CmbGetU16(f + 1);
      number = static_cast<int32_t>(CmbGetU32(f + 3));
      break;
    case kCmbRadioLongHead:
      sender = CmbGetU16(f + 1);
      m_pendingRadioSender = sender;
      break;
    case kCmbRadioLongBody:
      sender = m_pendingRadioSender;
      // Used up by one body. A second body without a new head gets sender -1, which a receiver
      // limited to its own group does not match unless its group is -1.
      m_pendingRadioSender = -1;
      text = FrameText(f + 1, kLongTextBytes);
      break;
    default:
      break;
  }

  for (CsoObject* object : objects) {
    auto* receiver = As<CsdMRadioRX>(object);
    if (!receiver || object->GetObjectType() != CsoTypeRadioRX) continue;
    if (receiver->IsOwnGroupOnly() && receiver->GetRadioGroup() != sender) continue;
    switch (type) {
      case kCmbRadioText:
      case kCmbRadioLongBody:
        if (receiver->IsTextMode()) receiver->ReceiveText(CxxTString(text));
        break;
      case kCmbRadioNumber:
        if (!receiver->IsTextMode()) receiver->ReceiveNumber(number);
        break;
      case kCmbRadioNameValue:
        // An empty value name accepts any name; otherwise it has to be equal, including case.
        if (!receiver->IsTextMode() &&
            (receiver->GetValueName().IsEmpty() || receiver->GetValueName().Std() == name))
          receiver->ReceiveNumber(number);
        break;
      default:
        break;
    }
  }
}

bool CmbFaceMB::WriteOutputs(CscSystem* system) {
  CmbSceneLists lists(system);
  CmbStateData state;

  for (CsoObject* object : lists.flags) {
    auto* flag = As<CsdOutput>(object);
    if (!flag || !CmbIsConnected(flag)) continue;
    const int32_t pin = flag->GetPinNumber();
    if (flag->GetPending()) state.MarkChanged(pin);
    const bool on = OutputOn(*flag);
    // The kind is tested as well as the type, so a tune object of another kind is driven as a
    // plain on/off output.
    if (auto* piezo = As<CsdPiezoTune>(object); piezo && piezo->GetKind() == kKindPiezo) {
      const CxxTString& tune = piezo->GetPending() ? piezo->GetPendingTune() : piezo->GetTune();
      const int32_t tempo = piezo->GetPending() ? piezo->GetPendingTempo() : piezo->GetTempo();
      state.SetPinText(pin, on, tune.Std(), LowByte(tempo));
    } else {
      state.SetDigital(pin, on);
    }
  }

  for (CsoObject* object : lists.motors) {
    auto* motor = As<CsdMotor>(object);
    if (!motor || !CmbIsConnected(motor)) continue;
    const int32_t pin = motor->GetPinNumber();
    if (motor->GetPending()) state.MarkChanged(pin);
    int32_t direction = 0, percent = 0;
    const bool on = motor->GetDrive(direction, percent) == 1;
    const bool backwards = direction == kDirectionBackwards;
    if (motor->GetKind() == kKindDimmableLED)
      state.SetCurve(pin, on, backwards, percent);
    else
      DriveMotor(state, motor, on, backwards, percent);
  }

  for (CsoObject* object : lists.outputs) {
    auto* servo = As<CsdServo>(object);
    if (!servo || object->GetObjectType() != CsoTypeServo || !CmbIsConnected(servo)) continue;
    const int32_t pin = servo->GetPinNumber();
    if (servo->GetPending()) state.MarkChanged(pin);
    int32_t direction = 0, d = 0;
    bool on = servo->GetDrive(direction, d) == 1;
    // "Hold position" is the forwards direction word: an idle servo keeps its pulse.
    if (!on && direction == kDirectionForwards) {
      // The pulse is kept on so the servo holds still. An angle servo holds at the d GetDrive
      // gave; a rotation servo gets the middle value instead, because any other pulse would keep
      // it turning.
      on = true;
      if (servo->GetKind() == kKindRotationServo) d = CsdServo::kMiddle;
    }
    // d runs from 0 at the low pulse to 1800 at the high one. With pulses 1000 and 2000, d = 900
    // gives 1500.
    const double low = servo->GetLowPulse(), high = servo->GetHighPulse();
    const int32_t width = static_cast<int32_t>(std::floor((high - low) * d / 1800.0 + low + 0.5));
    state.SetAnalog(pin, on, width);
  }

  state.ClearDisplay();
  // Declared outside the loop, so they carry over: once one display has taken settings or brought
  // different content, the displays after it mark their pins as changed too.
  bool settingsTaken = false, contentDiffers = false, contentSame = false;
  for (CsoObject* object : lists.outputs) {
    auto* display = As<CsdLEDs>(object);
    if (!display || object->GetObjectType() != CsoTypeLEDs || !CmbIsConnected(display)) continue;
    const int32_t pin = display->GetPinNumber();
    const bool pending = display->GetPending() != 0;
    const CsdDeviceValueLEDs& shown =
        pending ? display->GetPendingContent() : display->GetContent();
    const bool takeSettings = display->IsContentGiven();
    state.SetDisplayFromDevice(pin, OutputOn(*display), LedContentOf(shown), takeSettings);
    if (takeSettings) settingsTaken = true;
    if (pending) {
      // A pending change that leaves the content the same does not mark the pin by itself; it
      // raises the display settings bit below instead.
      if (display->GetContent().ContentDiffersForSource(display->GetPendingContent()))
        contentDiffers = true;
      else
        contentSame = true;
    }
    if (settingsTaken || contentDiffers) state.MarkChanged(pin);
    if (contentSame) state.body.sensorMask |= kCmbChangedDisplaySettings;
  }

  return SendOutputs(state);
}

// The frame holds the type in byte 0, the sender in bytes 1 and 2 and the value from byte 3, the
// layout ReadRadio takes apart.
bool CmbFaceMB::RadioSendNumber(int32_t value) {
  CmbFrame f(kCmbRadioNumber);
  CmbPutU16(&f.b[1], RadioSender());
  CmbPutU32(&f.b[3], static_cast<uint32_t>(value));
  return SendFrame(f);
}

bool CmbFaceMB::RadioSendValue(const char* name, int32_t length, int32_t value) {
  CmbFrame f(kCmbRadioNameValue);
  CmbPutU16(&f.b[1], RadioSender());
  // A negative length counts as 0 and a longer name is cut to 12 bytes, which keeps the copy clear
  // of the value at byte 15.
  const int32_t n = std::clamp(length, 0, kNameBytes);
  if (name && n) std::memcpy(&f.b[3], name, static_cast<size_t>(n));
  CmbPutU32(&f.b[15], static_cast<uint32_t>(value));
  return SendFrame(f);
}

bool CmbFaceMB::RadioSendValueText(const CxxTString& name, int32_t value) {
  const std::string ansi = AnsiText(name, 26);
  return RadioSendValue(ansi.c_str(), static_cast<int32_t>(ansi.size()), value);
}

bool CmbFaceMB::RadioSendString(const char* text, int32_t length) {
  // A null text is sent as an empty one, and so is a negative length.
  const int32_t n = text ? std::max(length, 0) : 0;
  if (n <= kShortTextBytes) {
    CmbFrame f(kCmbRadioText);
    CmbPutU16(&f.b[1], RadioSender());
    if (n) std::memcpy(&f.b[3], text, static_cast<size_t>(n));
    return SendFrame(f);
  }
  // From 18 bytes on, the text needs two frames: the head carries the sender and the body the
  // text. The body is sent only after the head went through, as it does not say whom it comes
  // from. Bytes after the 19th are dropped, so a 39-byte text arrives with 19.
  CmbFrame head(kCmbRadioLongHead);
  CmbPutU16(&head.b[1], RadioSender());
  if (!SendFrame(head)) return false;
  CmbFrame body(kCmbRadioLongBody);
  std::memcpy(&body.b[1], text, static_cast<size_t>(std::min(n, kLongTextBytes)));
  return SendFrame(body);
}

bool CmbFaceMB::RadioSendStringText(const CxxTString& text) {
  const std::string ansi = AnsiText(text, 40);
  return RadioSendString(ansi.c_str(), static_cast<int32_t>(ansi.size()));
}

bool CmbFaceMB::SendConfig(CmbStateData& state) {
  CmbLink::Instance().SetFaceConfig(state);
  return true;
}

void CmbFaceMB::SetupInputPin(CmbStateData& state, CsdSwitch* input) {
  const int32_t pin = input->GetPinNumber();
  // Buttons A and B are switched on through a feature bit and get no pin mode.
  if (pin == kCmbCodeButtonA || pin == kCmbCodeButtonB) {
    state.body.features |= kCmbConfigButtons;
    return;
  }
  const int32_t kind = input->GetKind();
  state.SetPinMode(pin,
                   (kind == kKindButton || kind == kKindTouch) ? kCmbModeButton : kCmbModeSwitch);
}

void CmbFaceMB::SetupOutputPin(CmbStateData& state, CsdDevice* device) {
  const int32_t pin = device->GetPinNumber();
  // A motor port is one code that stands for two real pins, so both need a mode; the second pin's
  // comes from MotorPinBMode.
  if (pin >= kCmbCodeFirstMotor && pin <= kCmbCodeLastMotor) {
    state.SetPinMode(CmbMotorPinA(pin), kCmbModeMotor);
    state.SetPinMode(CmbMotorPinB(pin), MotorPinBMode());
    return;
  }
  state.SetPinMode(pin, kCmbModeMotor);
}

void CmbFaceMB::DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                           int32_t percent) {
  state.SetMotor(motor->GetPinNumber(), on, backwards, percent);
}

void CmbFaceMB::SetupDistancePin(CmbStateData& state, CsdLevel* level) {
  state.SetPinMode(level->GetPinNumber(), kCmbModeDistance);
}

bool CmbFaceMB::GetState(CmbStateData& state) {
  // The state is fetched before the link is checked, so after a false result its contents should
  // not be used.
  CmbLink::Instance().GetState(state);
  return CmbLink::Instance().IsOpen();
}

bool CmbFaceMB::SendOutputs(CmbStateData& state) {
  // Asks the link again after sending, so a connection that closed during the send is reported as
  // a failure.
  return CmbLink::Instance().SendOutputs(state) && CmbLink::Instance().IsOpen();
}

bool CmbFaceMB::SendFrame(const CmbFrame& frame) {
  return CmbLink::Instance().SendFrame(frame) && CmbLink::Instance().IsOpen();
}

// ---- connection diagram ----

namespace {

// Item n of the part when the pages can show it: a counting device with its pin flag, on a
// pin of the board (0-18, or 47 and above below 10000); null otherwise.
CsoEntity* PagedItem(CcdConnect* connect, int32_t n) {
  auto* entity = dynamic_cast<CsoEntity*>(CmbConnect().ItemObject(connect, n));
  if (!entity || !CmbIsPagedDevice(entity) || !entity->GetPinFlag()) return nullptr;
  const int32_t pin = entity->GetPinNumber();
  const bool onBoard = (pin >= 0 && pin <= 18) || pin >= kCmbCodeNone;
  return onBoard && pin < 10000 ? entity : nullptr;
}

}  // namespace

CsoEntity* CmbFaceMB::FindNextDevice(CcdConnect* connect, int32_t firstPin) {
  CsoEntity* best = nullptr;
  const int32_t count = CmbConnect().ItemCount(connect);
  for (int32_t i = 0; i < count; ++i) {
    CsoEntity* entity = PagedItem(connect, i);
    // firstPin itself is included. The strict comparison below keeps the earliest item when two
    // share a pin; null means no device is left.
    if (!entity || entity->GetPinNumber() < firstPin) continue;
    if (!best || entity->GetPinNumber() < best->GetPinNumber()) best = entity;
  }
  return best;
}

std::vector<CsoEntity*> CmbFaceMB::PageDevices(CcdConnect* connect) {
  // FindNextDevice's order: by pin, the first item of a pin taking it.
  std::vector<CsoEntity*> devices;
  const int32_t count = CmbConnect().ItemCount(connect);
  for (int32_t i = 0; i < count; ++i)
    if (CsoEntity* entity = PagedItem(connect, i)) devices.push_back(entity);
  // The sort must be stable: unique keeps the first of each run, and that has to be the item that
  // came first in the part.
  std::stable_sort(devices.begin(), devices.end(), [](CsoEntity* a, CsoEntity* b) {
    return a->GetPinNumber() < b->GetPinNumber();
  });
  devices.erase(std::unique(devices.begin(), devices.end(),
                            [](CsoEntity* a, CsoEntity* b) {
                              return a->GetPinNumber() == b->GetPinNumber();
                            }),
                devices.end());
  // Filtered only after the duplicates are gone, so when a pin's first item has no visual the pin
  // drops out, even if a later item on it has one.
  std::erase_if(devices, [](CsoEntity* d) { return !d->GetConnectVisual(); });
  return devices;
}

const std::vector<CsoEntity*>& CmbFaceMB::PageOrder(CcdConnect* connect) {
  const uint64_t pass = CmbConnect().LayoutPass(connect);
  // Pass 0 turns the cache off and the order is rebuilt on each call. The returned reference names
  // the member itself, so when GetDeviceLayout causes a rebuild inside a walk, the walk goes on
  // over the refreshed contents.
  if (pass == 0 || m_pageOrder.part != connect || m_pageOrder.pass != pass) {
    m_pageOrder.devices = PageDevices(connect);
    m_pageOrder.part = connect;
    m_pageOrder.pass = pass;
  }
  return m_pageOrder.devices;
}

// Calls visit with page, slot and device in ascending order until it returns true. With three
// devices to a page, index 4 is page 1, slot 1. Pages fill without gaps, so visitors can stop once
// they are past their page.
template <class Visit>
void CmbFaceMB::WalkPages(CcdConnect* connect, Visit visit) {
  const std::vector<CsoEntity*>& devices = PageOrder(connect);
  for (size_t k = 0; k < devices.size(); ++k)
    if (visit(int32_t(k / 3), int32_t(k % 3), devices[k])) return;
}

int32_t CmbFaceMB::PageStartPin(CcdConnect* connect, int32_t page) {
  int32_t pin = -1;
  WalkPages(connect, [&](int32_t p, int32_t slot, CsoEntity* device) {
    // Earlier pages are skipped and a later one ends the walk; a negative page thus stops at the
    // first device and gives -1, as an empty page does.
    if (p != page) return p > page;
    pin = device->GetPinNumber();
    return true;
  });
  return pin;
}

int32_t CmbFaceMB::PageCount(CcdConnect* connect) {
  const int32_t n = CmbConnect().ItemCount(connect);
  // Page k is the first empty one, so k is the count. With 7 items all shown the bound is 9 / 3 =
  // 3: pages 1 and 2 have a start pin, page 3 has none, and the result is 3. Without items the
  // loop does not run and the count is still 1.
  for (int32_t k = 1; k <= (n + 2) / 3; ++k)
    if (PageStartPin(connect, k) == -1) return k;
  return 1;
}

int32_t CmbFaceMB::NextPage(CcdConnect* connect, int32_t page) {
  // Wraps to the first page after the last. With a single page the result equals the current page,
  // which is how BeginPinPagedDiagram knows to leave out the controls.
  return PageStartPin(connect, page + 1) != -1 ? page + 1 : 0;
}

int32_t CmbFaceMB::PreviousPage(CcdConnect* connect, int32_t page) {
  if (page - 1 >= 0) return page - 1;
  // Every page holds at least one item, so the item count bounds the search.
  const int32_t n = CmbConnect().ItemCount(connect);
  // Going back from page 0 wraps to the last page, the one before the first empty page.
  for (int32_t k = 1; k <= n + 1; ++k)
    if (PageStartPin(connect, k) == -1) return k - 1;
  return 0;
}

int32_t CmbFaceMB::FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) {
  // Not found is -1 and leaves slot unchanged, so the result has to be checked before slot is
  // used.
  int32_t found = -1;
  WalkPages(connect, [&](int32_t p, int32_t s, CsoEntity* device) {
    if (device->GetPinNumber() != pin) return false;
    found = p;
    slot = s;
    return true;
  });
  return found;
}

bool CmbFaceMB::IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) {
  const int32_t current = CmbConnect().CurrentPage(connect);
  bool on = false;
  WalkPages(connect, [&](int32_t p, int32_t, CsoEntity* device) {
    // Pages come in ascending order, so nothing after the current page can match.
    if (p > current) return true;
    if (p == current && device->GetConnectVisual() == visual) on = true;
    return on;
  });
  return on;
}

void CmbFaceMB::GetFacePictureRect(CcdConnect* connect, RECT& rect) {
  const MBLayout l;
  rect = MakeRect(l.stripLeft, l.stripTop, l.stripRight, l.StripBottom());
}

bool CmbFaceMB::GetLayoutBounds(CcdConnect* connect, RECT& rect) {
  const MBLayout l;
  RECT left, right;
  ArrowRects(l, left, right);
  rect = MakeRect(0, 0, l.faceRight, l.faceBottom);
  // The right arrow stands outside the face, whose right edge is 576, and widens the bounds to
  // 622. The left arrow already lies inside.
  rect.left = std::min(rect.left, right.left);
  rect.top = std::min(rect.top, right.top);
  rect.right = std::max(rect.right, right.right);
  rect.bottom = std::max(rect.bottom, right.bottom);
  return true;
}

void CmbFaceMB::GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                                    RECT& leftBand) {
  const MBLayout l;
  ArrowRects(l, leftArrow, rightArrow);
  leftBand = MakeRect(0, 0, l.ArrowWidth(), l.faceBottom);
}

void CmbFaceMB::GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) {
  // Reset first, so a device that is null or not on the current page comes back with shown at 0.
  layout = CmbDeviceLayout{};
  if (!device) return;
  // Only the current page's three slots can hold it.
  const int32_t current = CmbConnect().CurrentPage(connect);
  const std::vector<CsoEntity*>& devices = PageOrder(connect);
  int32_t slot = -1;
  for (int32_t s = 0; s < 3 && current >= 0; ++s) {
    // Page 1, slot 2 is index 5. The size check covers a last page with fewer than three devices.
    const size_t k = size_t(current) * 3 + size_t(s);
    if (k < devices.size() && devices[k] == device) slot = s;
  }
  if (slot < 0) return;

  const MBLayout l;
  const double left = l.ColumnLeft(slot), top = l.deviceTop;
  const double width = l.columnWidth, height = l.deviceBottom - l.deviceTop;
  layout.column = MakeRect(left, top, left + width, l.deviceBottom);
  const int32_t pin = device->GetPinNumber();
  // The result is ignored; a pin without a point on the strip keeps 0, 0 from the reset.
  PinPoint(l, pin, layout.pin);
  const int32_t style = CmbFacePinStyle(device->GetKind(), pin);
  layout.pinPicture = style;
  // Without a plug picture the anchors span a 96 by 48 box at the column's right edge, and the
  // wire stays at 0, 0.
  if (style == 11) {
    const double u = MBLayout::u;
    layout.anchor1 = POINT{Round(left + width - u), Round(top + u / 2)};
    layout.anchor2 = POINT{Round(left + width), Round(top + u)};
  } else {
    // Style 0 in slot 0 has a column starting at 38.4 that is 133.44 wide and 213.12 high, which
    // puts the wire at 64, 165 and the anchors at 57, 259 and 153, 307.
    const StyleRecord s = StyleOf(style);
    layout.wire = POINT{Round(left + width * s.s[0]), Round(top + 1)};
    layout.anchor1 = POINT{Round(left + width * s.s[1]), Round(top + height - height * s.s[2])};
    layout.anchor2 = POINT{Round(left + width * s.s[3]), Round(top + height - height * s.s[4])};
  }
  layout.shown = 1;
}

void CmbFaceMB::LoadPictures(CcdConnect* connect) {
  // A picture's position is the style number from CmbFacePinStyle. The null holds place 8 so that
  // the last two stay at 9 and 10.
  LoadBoardPictures(
      connect, u"boxmb",
      {u"boxmb_button", u"boxmb_switch", u"boxmb_motor", u"boxmb_led", u"boxmb_temp", u"boxmb_pot",
       u"boxmb_touch", u"boxmb_motor", nullptr, u"boxmbds_plug", u"boxmbds_plug2"});
}

void CmbFaceMB::LoadBoardPictures(CcdConnect* connect, const char16_t* face,
                                  std::initializer_list<const char16_t*> plugs) {
  CmbConnectAccess& access = CmbConnect();
  // The old pictures go first. The face rectangle is then set before the media manager is checked,
  // so the geometry is in place even when no pictures can be loaded.
  access.ReleasePictures(connect);
  CmbFaceLayout rect;
  rect.units = 96;
  rect.boxWidth = 96;
  rect.boxHeight = 48;
  GetFaceRect(rect);
  access.SetFaceRect(connect, rect);
  CaaMediaManager* manager = access.MediaManager(connect);
  if (!manager) return;
  access.SetFacePicture(connect, LoadBoxPicture(manager, CxxTString(face)));
  int32_t n = 0;
  for (const char16_t* plug : plugs) {
    if (plug) access.SetPinPicture(connect, n, LoadBoxPicture(manager, CxxTString(plug)));
    // Counted for null entries too, otherwise the pictures behind them would slip to another
    // style's number.
    ++n;
  }
}

CmbDiagram CmbFaceMB::BuildDiagram(CcdConnect* connect, bool showSelection) {
  const MBLayout l;
  CmbDiagram diagram;
  RECT left, right;
  ArrowRects(l, left, right);
  // The page text goes in the space above the right arrow, less a fifth at top and bottom: x 588
  // to 622, y 6 to 23.
  const double textLeft = (l.stripRight + right.left) / 2.0;
  const double textTop = l.stripTop, textBottom = right.top;
  const double shrink = (textBottom - textTop) / 5.0;
  BeginPinPagedDiagram(connect, diagram, MakeRect(0, 0, l.faceRight, l.faceBottom), left, right,
                       MakeRect(textLeft, textTop + shrink, right.right, textBottom - shrink));
  const int32_t current = CmbConnect().CurrentPage(connect);

  const double rise = 0.15 * l.stripHeight;
  // The pins of the devices shown on the other pages, in grey.
  WalkPages(connect, [&](int32_t page, int32_t, CsoEntity* device) {
    if (page == current) return false;
    if (CmbFacePinStyle(device->GetKind(), device->GetPinNumber()) == 11) return false;
    POINT at;
    if (!PinPoint(l, device->GetPinNumber(), at)) return false;
    // Starts at the strip's edge, y 104, and is two units shorter than the current page's stubs,
    // which start two units lower at 106; both end at y 90.
    diagram.AddLine({at, POINT{at.x, Round(at.y - (rise - 2))}}, RGB(128, 128, 128));
    return false;
  });

  WalkPages(connect, [&](int32_t page, int32_t, CsoEntity* device) {
    if (page > current) return true;
    if (page < current) return false;
    CmbDeviceLayout place;
    GetDeviceLayout(connect, device, place);
    // Added before the style check, so a device without a plug still shows its visual and only
    // lacks the wire and picture.
    diagram.AddVisual(device, place.column, showSelection);
    if (place.pinPicture == 11) return false;
    const POINT below{place.pin.x, place.pin.y + 2};
    diagram.AddLine({place.wire, below});
    diagram.AddLine({below, POINT{below.x, Round(below.y - rise)}});
    diagram.AddPicture(place.pinPicture, place.column);
    return false;
  });
  return diagram;
}

void CmbFaceMB::BeginPinPagedDiagram(CcdConnect* connect, CmbDiagram& diagram, const RECT& face,
                                     const RECT& leftArrow, const RECT& rightArrow,
                                     const RECT& text) {
  diagram.Add(CmbDiagramStep::UnitFrame);
  diagram.AddFacePicture(face);
  const int32_t current = CmbConnect().CurrentPage(connect);
  // Pages count from 0 inside, but the label shows them from 1.
  if (NextPage(connect, current) != current)
    diagram.AddPageControls(leftArrow, rightArrow, text, current + 1, PageCount(connect));
  diagram.Add(CmbDiagramStep::ClearMarks);
}

void CmbFaceMB::DrawConnectPage(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                                bool showSelection) {
  // The marked and plain variants below also end up here, so a board that overrides only
  // BuildDiagram changes all three drawings.
  CmbPainter().Paint(drawer, connect, BuildDiagram(connect, showSelection));
}

void CmbFaceMB::DrawConnectPageMarked(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                                      bool showSelection) {
  DrawConnectPage(connect, drawer, ignored, showSelection);
}

void CmbFaceMB::DrawConnectPagePlain(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored) {
  DrawConnectPage(connect, drawer, ignored, false);
}
