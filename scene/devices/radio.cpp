/*
 * Converts radio groups between numbers, bar patterns, words and mirrored groups, and runs the
 * receiving and sending radio devices. Both devices work in two steps: a value first lands in the
 * pending fields with the pending flag raised, and OnTick later moves it into the shown fields.
 * The receiver also times a hold on the run clock and then schedules its own switch to off. The
 * sender hands a value to the board inside Send itself, so the tick changes only what the scene
 * shows. Conditions on either device are judged through GetReferenceValue.
 */
#include "scene/devices/radio.h"

#include <cmath>
#include <limits>

#include "platform/mmtime.h"
#include "scene/devices/io_device_classes.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/board_services.h"
#include "scene/values/value_texts.h"

namespace {

constexpr int32_t kDigits = 5;

// For flags only: any nonzero value becomes 1 on the way out as well as on the way in.
void PassU8(CxxArchive& archive, uint8_t& field) {
  if (archive.IsStoring())
    CsoPutU8(archive, field ? 1 : 0);
  else
    field = CsoGetU8(archive) ? 1 : 0;
}

void PassI32(CxxArchive& archive, int32_t& field) {
  if (archive.IsStoring())
    CsoPutI32(archive, field);
  else
    field = CsoGetI32(archive);
}

void PassU32(CxxArchive& archive, uint32_t& field) {
  if (archive.IsStoring())
    CsoPutU32(archive, field);
  else
    field = CsoGetU32(archive);
}

void PassDouble(CxxArchive& archive, double& field) {
  if (archive.IsStoring())
    CsoPutDouble(archive, field);
  else
    field = CsoGetDouble(archive);
}

void PassText(CxxArchive& archive, CxxTString& text) {
  if (archive.IsStoring())
    text.Write(archive);
  else
    text.Read(archive);
}

// Five base-5 digits give 5^5 = 3125 groups, so CsdRadioNoGroup is the first number past the range
// and fails here, as negative numbers do.
bool IsValidGroup(int32_t group) {
  return group >= 0 && group < CsdRadioNoGroup;
}

// Digit x (0 the least significant) of a group.
int32_t Digit(int32_t group, int32_t x) {
  // Each division drops the lowest digit: for group 2930 and x = 2, 2930 becomes 586, then 117,
  // and 117 % 5 gives 2.
  for (int32_t i = 0; i < x; ++i) group /= 5;
  return group % 5;
}

// Byte 0 holds the lowest eight bits. The shifts fix this order whatever the byte order of the
// machine, and Pack must keep the same order for patterns to survive a round trip.
uint32_t Unpack(const uint8_t bytes[4]) {
  uint32_t pattern = 0;
  for (int32_t i = 0; i < 4; ++i) pattern |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return pattern;
}

void Pack(uint32_t pattern, uint8_t bytes[4]) {
  for (int32_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(pattern >> (8 * i));
}

// The nearest whole number a board can send; out-of-range numbers are held at the ends.
int32_t WholeNumber(double number) {
  // Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
  const double whole = std::floor(number + 0.5);
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
  // Both range checks must come before the cast, which is undefined for a double that does not
  // fit.
  if (!(whole > static_cast<double>(std::numeric_limits<int32_t>::min())))
    return std::numeric_limits<int32_t>::min();
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(whole);
}

// The device's reference value stands on the left and the operand on the right, so "greater" means
// that the device is greater. The member pointer lets the comparison methods of both devices share
// this one path.
bool Compare(const CsdDevice& device, const CsdDeviceValue& operand,
             bool (CsdDeviceValue::*how)(const CsdDeviceValue&) const) {
  CsdDeviceValue mine;
  device.GetReferenceValue(mine);
  return (mine.*how)(operand);
}

}  // namespace

// Group conversions

uint32_t CsdRadioGroupToPattern(int32_t group) {
  uint8_t image[4] = {};
  if (!IsValidGroup(group)) return 0;
  for (int32_t x = 0; x < kDigits; ++x) {
    const int32_t d = Digit(group, x);
    // Row 4 is the bottom, and digit d lights rows 4 - d to 4, so even digit 0 leaves one pixel.
    // Group 2930 has the digits 0, 1, 2, 3, 4 from column 0 on and draws a staircase of bars 1 to
    // 5 pixels high.
    for (int32_t y = 4 - d; y <= 4; ++y) CmbDisplaySetPixel(image, x, y, true);
  }
  return Unpack(image);
}

int32_t CsdRadioPatternToGroup(uint32_t pattern) {
  uint8_t image[4];
  // Only the 25 bits of the 5 x 5 display count; higher bits are dropped before both the
  // conversion and the test for empty.
  Pack(pattern & 0x1FFFFFF, image);
  if ((pattern & 0x1FFFFFF) == 0) return CsdRadioNoGroup;
  int32_t group = 0;
  // Column 0 is the least significant digit, so the columns are read from the last to the first
  // and each step multiplies by 5. The staircase with digits 4, 3, 2, 1, 0 in this order gives 4,
  // 23, 117, 586, 2930.
  for (int32_t x = kDigits - 1; x >= 0; --x) {
    int32_t digit = -1;
    // The topmost lit pixel alone sets the digit; gaps below it are not noticed, so different
    // patterns can give the same group.
    for (int32_t y = 0; y < 5; ++y) {
      if (CmbDisplayGetPixel(image, x, y)) {
        digit = 4 - y;
        break;
      }
    }
    if (digit < 0) return CsdRadioNoGroup;
    group = group * 5 + digit;
  }
  return group;
}

CxxTString CsdRadioGroupToWord(int32_t group) {
  static constexpr char16_t kConsonants[] = {u'z', u'v', u'g', u'p', u't'};
  static constexpr char16_t kVowels[] = {u'u', u'o', u'i', u'e', u'a'};
  CxxTString word;
  if (!IsValidGroup(group)) return word;
  // Letters follow the columns, least significant digit first: group 2930 becomes "zoget".
  for (int32_t x = 0; x < kDigits; ++x) {
    const int32_t d = Digit(group, x);
    word += (x % 2 == 0) ? kConsonants[d] : kVowels[d];
  }
  return word;
}

// Mirrors the bar pattern left to right by reading the digits in the opposite order: 2930 becomes
// 194 (125 + 50 + 15 + 4). Group 0 is refused along with invalid groups, while other symmetric
// groups return themselves.
int32_t CsdRadioGroupReverse(int32_t group) {
  if (!IsValidGroup(group) || group == 0) return CsdRadioNoGroup;
  int32_t reversed = 0;
  for (int32_t x = 0; x < kDigits; ++x) reversed = reversed * 5 + Digit(group, x);
  return reversed;
}

// CsdMRadioRX

void CsdMRadioRX::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  PassU8(archive, m_textMode);
  PassU8(archive, m_ownGroupOnly);
  PassU8(archive, m_namedValuesOnly);
  PassI32(archive, m_radioGroup);
  PassText(archive, m_valueName);
  PassText(archive, m_text);
  PassText(archive, m_pendingText);
  PassDouble(archive, m_number);
  PassDouble(archive, m_pendingNumber);
  PassI32(archive, m_decimalPlaces);
  PassI32(archive, m_state);
  PassI32(archive, m_pendingState);
  PassU32(archive, m_receptionTime);
}

CsoObject* CsdMRadioRX::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdMRadioRX, "CsvMRadioRX")

void CsdMRadioRX::OnRunStart() {
  SetText(CxxTString());
  SetNumber(CsdNoValue);
  m_state = 0;
  m_pendingState = 0;
  CsdDevice::OnRunStart();
}

void CsdMRadioRX::OnRunStop() {
  SetText(CxxTString());
  SetNumber(CsdNoValue);
  m_state = 0;
  m_pendingState = 0;
  CsdDevice::OnRunStop();
}

void CsdMRadioRX::OnTick() {
  // Which pending field is taken depends on the mode at this tick, not on the mode when the value
  // arrived.
  if (GetPending()) {
    if (m_textMode)
      SetText(m_pendingText);
    else
      SetNumber(m_pendingNumber);
    SetState(m_pendingState);
    SetPending(0);
  } else {
    UpdateDelay();
    // On the run clock, so that the hold stands still while the run is paused.
    if (m_state == 1 && AaTickDiff(m_receptionTime, RunClock()) > kHoldMs) {
      m_pendingState = 0;
      SetPending(1);
    }
  }
  CsdDevice::OnTick();
}

bool CsdMRadioRX::IsGreater(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsGreaterThan);
}
bool CsdMRadioRX::IsLess(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsLessThan);
}
bool CsdMRadioRX::IsEqual(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsEqualTo);
}
bool CsdMRadioRX::IsNotEqual(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsNotEqualTo);
}

uint32_t CsdMRadioRX::GetEntryChars(CsdEntryFormat& format) const {
  if (m_textMode) {
    format.allowedChars = u" ";
    format.style = 0x8003;
  } else {
    format.allowedChars = u"+-.";
    format.style = 0x8001;
  }
  return format.style;
}

// Text that does not parse restarts at 0 without adding the step; "12" with step 1 becomes 13.
void CsdMRadioRX::StepEntryText(CxxTString& text, int32_t step) const {
  double number = 0.0;
  if (CsdParseNumber(text, number))
    number += step;
  else
    number = 0.0;
  CsdFormatNumber(text, number, this);
}

void CsdMRadioRX::NumberToEntryText(CxxTString& text, double number) const {
  CsdFormatNumber(text, number, this);
}

double CsdMRadioRX::EntryTextToNumber(const CxxTString& text) const {
  double number = CsdNoValue;
  if (!CsdParseNumber(text, number)) return CsdNoValue;
  return number;
}

void CsdMRadioRX::GetValueTemplate(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueNumber);
}

void CsdMRadioRX::GetValue(CsdDeviceValue& value) const {
  if (m_textMode) {
    value.Clear();
    value.SetText(m_text);
  } else {
    value.SetNumber(m_number);
  }
}

// Acts like a reception: it restarts the hold and switches the receiver on at the tick, but picks
// the pending field by the current mode.
void CsdMRadioRX::SetValue(const CsdDeviceValue& value) {
  m_receptionTime = RunClock();
  if (m_textMode)
    m_pendingText = value.GetText();
  else
    m_pendingNumber = value.GetNumberField();
  m_pendingState = 1;
  SetPending(1);
}

void CsdMRadioRX::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  if (m_textMode)
    out = value.GetText();
  else
    value.FormatNumberText(out, this);
}

bool CsdMRadioRX::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  if (m_textMode) {
    value.Clear();
    value.SetText(text);
    return true;
  }
  return value.SetNumberFromText(text);
}

void CsdMRadioRX::GetValueText(CxxTString& out) const {
  if (m_textMode)
    out = m_text;
  else
    CsdFormatNumber(out, m_number, this);
}

// In text mode a comparison sees 1 while the receiver is on and 0 otherwise, never the text
// itself.
CsdDeviceValue& CsdMRadioRX::GetReferenceValue(CsdDeviceValue& value) const {
  if (m_textMode)
    value.SetNumber(IsOn() ? 1.0 : 0.0);
  else
    value.SetNumber(m_number);
  return value;
}

// Takes over the run state and pending values along with the settings. A field added to the class
// needs a line here and one in Serialize.
void CsdMRadioRX::CopyFrom(const CsdMRadioRX& other) {
  AssignDevice(other);
  CsdCopyVisualSettings(*this, other);
  m_textMode = other.m_textMode;
  m_ownGroupOnly = other.m_ownGroupOnly;
  m_namedValuesOnly = other.m_namedValuesOnly;
  m_radioGroup = other.m_radioGroup;
  m_valueName = other.m_valueName;
  m_text = other.m_text;
  m_pendingText = other.m_pendingText;
  m_number = other.m_number;
  m_pendingNumber = other.m_pendingNumber;
  m_decimalPlaces = other.m_decimalPlaces;
  m_state = other.m_state;
  m_pendingState = other.m_pendingState;
  m_receptionTime = other.m_receptionTime;
}

void CsdMRadioRX::SetNumber(double number) {
  if (number == m_number) return;
  m_number = number;
  SetChanged();
}

void CsdMRadioRX::SetText(const CxxTString& text) {
  if (text == m_text) return;
  m_text = text;
  SetChanged();
}

// Stores the value without looking at the mode, group or name settings. In text mode the receiver
// would still switch on, but the tick would take the pending text, not this number. Several
// receptions before one tick leave only the last.
void CsdMRadioRX::ReceiveNumber(double number) {
  m_receptionTime = RunClock();
  m_pendingNumber = number;
  m_pendingState = 1;
  SetPending(1);
}

void CsdMRadioRX::ReceiveText(const CxxTString& text) {
  m_receptionTime = RunClock();
  m_pendingState = 1;
  m_pendingText = text;
  SetPending(1);
}

void CsdMRadioRX::SetState(int32_t state) {
  CsdSetTwoState(*this, m_state, state);
}

// CsdMRadioTX

void CsdMRadioTX::Serialize(CxxArchive& archive) {
  CsdDevice::Serialize(archive);
  PassText(archive, m_text);
  PassText(archive, m_pendingText);
  PassDouble(archive, m_number);
  PassDouble(archive, m_pendingNumber);
  PassI32(archive, m_radioGroup);
  PassI32(archive, m_state);
  PassI32(archive, m_pendingState);
  PassU32(archive, m_sendTime);
}

CsoObject* CsdMRadioTX::Clone() const {
  return CsdCloneDevice(*this, CloneOwner(), CloneGroup(GetUnregistered()));
}

CSD_DEVICE_VISUALS(CsdMRadioTX, "CsvMRadioTX")

void CsdMRadioTX::OnRunStart() {
  m_state = 0;
  SetText(CxxTString());
  CsdDevice::OnRunStart();
}

void CsdMRadioTX::OnRunStop() {
  SetText(CxxTString());
  m_state = 0;
  CsdDevice::OnRunStop();
}

void CsdMRadioTX::OnTick() {
  // The pending flag stays set once a send happened, so the sender follows the last send.
  if (GetPending()) {
    // Repeating this on each tick is harmless for the text, since SetText returns early when
    // nothing differs.
    SetText(m_pendingText);
    SetState(m_pendingState);
  } else {
    UpdateDelay();
  }
  CsdDevice::OnTick();
}

bool CsdMRadioTX::IsGreater(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsGreaterThan);
}
bool CsdMRadioTX::IsLess(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsLessThan);
}
bool CsdMRadioTX::IsEqual(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsEqualTo);
}
bool CsdMRadioTX::IsNotEqual(const CsdDeviceValue& operand) const {
  return Compare(*this, operand, &CsdDeviceValue::IsNotEqualTo);
}

uint32_t CsdMRadioTX::GetEntryChars(CsdEntryFormat& format) const {
  format.allowedChars = u"+-. ";
  format.style = 0x8003;
  return 0x8003;
}

void CsdMRadioTX::GetValue(CsdDeviceValue& value) const {
  value.Clear();
  value.SetText(m_text);
}

void CsdMRadioTX::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  out = value.GetText();
}

bool CsdMRadioTX::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.Clear();
  value.SetText(text);
  return true;
}

// Send fills only the pending number, which OnTick does not move into m_number. Without a number
// from SetNumber, loading or copying, comparisons therefore see the on/off state as 1 or 0.
CsdDeviceValue& CsdMRadioTX::GetReferenceValue(CsdDeviceValue& value) const {
  if (CsdIsNoValue(m_number))
    value.SetNumber(IsOn() ? 1.0 : 0.0);
  else
    value.SetNumber(m_number);
  return value;
}

void CsdMRadioTX::CopyFrom(const CsdMRadioTX& other) {
  AssignDevice(other);
  CsdCopyVisualSettings(*this, other);
  m_text = other.m_text;
  m_pendingText = other.m_pendingText;
  m_number = other.m_number;
  m_pendingNumber = other.m_pendingNumber;
  m_radioGroup = other.m_radioGroup;
  m_state = other.m_state;
  m_pendingState = other.m_pendingState;
  m_sendTime = other.m_sendTime;
}

void CsdMRadioTX::SetNumber(double number) {
  if (number == m_number) return;
  m_number = number;
  SetChanged();
}

void CsdMRadioTX::Send(const CsdDeviceValue& value, bool suppressRepeats, uint32_t& lastSendTime,
                       CxxTString& lastSentText) {
  // Switching off sends nothing to the board and clears what is shown at the next tick. The
  // sentence's last time and text stay, so the same text can still count as a repeat right
  // afterwards.
  if (value.GetState() != 1) {
    m_pendingState = 0;
    m_pendingText.Clear();
    m_pendingNumber = CsdNoValue;
    SetPending(1);
    return;
  }
  CsoObject* object = nullptr;
  CxxTString name;
  CxxTString text;
  value.GetTextParts(object, name, text);
  bool haveNumber = false;
  double number = 0.0;
  // A linked device supplies its current value, and its number is formatted the way that device
  // shows it. Without a device, also when the object is null, the literal text is used and counts
  // as a number if it parses as one.
  if (const auto* source = dynamic_cast<const CsdDevice*>(object)) {
    CsdDeviceValue current;
    source->GetValue(current);
    source->ValueToText(text, current);
    double n = 0.0;
    if (current.GetNumber(n) && !CsdIsNoValue(n)) {
      CsdFormatNumber(text, n, source);
      number = n;
      haveNumber = true;
    }
  } else {
    double n = 0.0;
    if (text.ToDouble(n)) {
      number = n;
      haveNumber = true;
    }
  }
  // Serves both as the shown text and as the key for repeats. The bar is there even without a
  // name: "temp" and 7 give "temp|7", a bare 7 gives "|7".
  const CxxTString sent = name + CxxTString(u"|") + text;
  const uint32_t now = timeGetTime();
  // Returns before the time is updated, so the interval runs from the last real send: the same
  // text offered every 50 ms goes out at 0, 200 and 400 ms. A different text goes out at once.
  if (suppressRepeats && sent == lastSentText && AaTickDiff(lastSendTime, now) < kRepeatMs) return;
  lastSendTime = now;
  lastSentText = sent;
  m_sendTime = now;
  m_pendingState = 1;
  m_pendingText = sent;
  m_pendingNumber = haveNumber ? number : 0.0;
  SetPending(1);
  if (haveNumber) {
    // Only the board gets the rounded number: "temp" with the literal 21.6 shows "temp|21.6" but
    // sends 22.
    const int32_t whole = WholeNumber(number);
    if (!name.IsEmpty())
      CsoBoard().RadioSendValueText(name, whole);
    else
      CsoBoard().RadioSendNumber(whole);
  } else {
    // A text travels without its name, which then appears only in the shown text and the repeat
    // key.
    CsoBoard().RadioSendStringText(text);
  }
}

void CsdMRadioTX::SetText(const CxxTString& text) {
  if (text == m_text) return;
  m_text = text;
  SetChanged();
}

void CsdMRadioTX::SetState(int32_t state) {
  CsdSetTwoState(*this, m_state, state);
}

// Changes only what the next tick shows: nothing goes to the board, and the pending state keeps
// its earlier value.
void CsdMRadioTX::SetPendingText(const CxxTString& text) {
  m_pendingText = text;
  SetPending(1);
}

void CsdMRadioTX::SetPendingNumber(double number) {
  m_pendingNumber = number;
  SetPending(1);
}
