/*
 * Holds one value as a set of kind bits with a field for each kind, and converts it to and from
 * numbers, texts and archive records. The bits say which fields count. Some setters add a bit and
 * others replace the whole set, and GetNumber and FormatText choose by the exact combination. A
 * reference points to an object the value does not own and is resolved one level deep, while LED
 * content is owned and is cloned or deleted with the value. Comparisons and arithmetic take their
 * operands as numbers, with CsdNoValue for a missing one.
 */
#include "scene/values/device_value.h"

#include <cmath>

#include "scene/devices/device.h"
#include "scene/objects/scene_archive.h"
#include "scene/objects/scene_object.h"
#include "scene/values/led_pattern.h"
#include "scene/values/value_texts.h"

namespace {

// The position in each table is the stored number. FormatStateTriple indexes the tables and
// SetStateTripleFromText searches them, so reordering would change what stored values mean.
constexpr const char16_t* kStateWords[] = {u"0", u"1", u"?"};
constexpr const char16_t* kDirectionWords[] = {u"?", u"0", u">", u"<"};

// Gives null both for a null object and for one that is not a device, so callers need a single
// check.
const CsdDevice* AsDevice(const CsoObject* object) {
  return object && object->IsDevice() ? dynamic_cast<const CsdDevice*>(object) : nullptr;
}

bool IsPort(const CsdDevice* device) {
  return device &&
         (device->GetObjectType() == CsoTypeOutPort || device->GetObjectType() == CsoTypeInPort);
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A leading decimal integer after blanks, as "%d" reads it.
bool ReadLeadingInt(const std::u16string& s, size_t& i, int64_t& value) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  size_t digits = 0;
  value = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    // Digits past 2^40 are consumed but no longer added, so the sum cannot overflow 64 bits. It is
    // then far beyond the 32-bit range already, and Saturate clamps it the same way.
    if (value < (int64_t{1} << 40)) value = value * 10 + (s[i] - u'0');
    ++i, ++digits;
  }
  if (negative) value = -value;
  // A sign without digits is a failure, although the position has moved past it.
  return digits > 0;
}

int32_t Saturate(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

int32_t WordIndex(const CxxTString& word, const char16_t* const* words, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (word == words[i]) return i;
  return -1;
}

// Gives d unchanged when the object is no device. Otherwise the device's reading is scaled so that
// maximum maps to top, rounded and held within 0 to top: with a top of 100 and a maximum of 1000,
// a reading of 250 gives 25. A maximum of 0 leaves the reading unscaled.
int32_t ScaleTo(int32_t d, const CsoObject* object, double maximum, double top) {
  const CsdDevice* device = AsDevice(object);
  if (!device) return d;
  CsdDeviceValue v;
  device->GetReferenceValue(v);
  double x = 0.0;
  // A device without a numeric reading counts as 0 instead of passing the large negative
  // CsdNoValue into the scaling.
  if (!v.GetNumber(x) || CsdIsNoValue(x)) x = 0.0;
  if (maximum != 0.0) x = x * top / maximum;
  const double r = std::floor(x + 0.5);
  // Written as a negation so that a NaN ends here too; converting one to an integer would be
  // undefined.
  if (!(r >= 0.0)) return 0;
  return r > top ? static_cast<int32_t>(top) : static_cast<int32_t>(r);
}

}  // namespace

CsdDeviceValue::CsdDeviceValue(double number) : m_kinds(CsdValueNumber), m_number(number) {}

CsdDeviceValue::CsdDeviceValue(int32_t state, const CxxTString& text)
    : m_kinds(CsdValueText | CsdValueState), m_text(text), m_state(state) {}

CsdDeviceValue::CsdDeviceValue(int32_t state, int32_t firstInt, int32_t secondInt)
    : m_kinds(CsdValueState | CsdValueSecondInt | CsdValueFirstInt),
      m_state(state),
      m_firstInt(firstInt),
      m_secondInt(secondInt) {}

CsdDeviceValue CsdDeviceValue::FromState(int32_t state) {
  CsdDeviceValue v;
  v.m_kinds = CsdValueState;
  v.m_state = state;
  return v;
}

CsdDeviceValue::~CsdDeviceValue() {
  ReleaseLEDs();
}

// Clears the pointer and its kind bit together, since readers rely on the two agreeing.
void CsdDeviceValue::ReleaseLEDs() {
  delete m_leds;
  m_leds = nullptr;
  m_kinds &= ~uint32_t{CsdValueLEDs};
}

void CsdDeviceValue::Copy(const CsdDeviceValue& other) {
  // Copying onto itself would delete the LED content below and then clone from the deleted object.
  if (&other == this) return;
  m_kinds = other.m_kinds;
  m_number = other.m_number;
  m_text = other.m_text;
  m_state = other.m_state;
  m_firstInt = other.m_firstInt;
  m_secondInt = other.m_secondInt;
  m_base = other.m_base;
  m_bits = other.m_bits;
  m_reference = other.m_reference;
  delete m_leds;
  // The content is cloned because each value deletes its own. The reference above is copied as a
  // bare pointer, so both values then name the same object.
  m_leds = other.m_leds ? new CsdDeviceValueLEDs(*other.m_leds) : nullptr;
  // Marks the clone as held by a value; Serialize relies on this mark to notice a content that
  // already has a holder.
  if (m_leds) m_leds->Claim();
  m_boolean = other.m_boolean;
}

// The kind sets must match first; after that a field counts when its bit is set, with one wider
// check for numbers and texts further down.
bool CsdDeviceValue::IsDifferent(const CsdDeviceValue& o) const {
  if (m_kinds != o.m_kinds) return true;
  const uint32_t k = m_kinds;
  if ((k & CsdValueNumber) && m_number != o.m_number) return true;
  if ((k & CsdValueText) && !(m_text == o.m_text)) return true;
  if ((k & CsdValueState) && m_state != o.m_state) return true;
  if ((k & CsdValueFirstInt) && m_firstInt != o.m_firstInt) return true;
  if ((k & CsdValueSecondInt) && m_secondInt != o.m_secondInt) return true;
  if ((k & CsdValueBase) && m_base != o.m_base) return true;
  if ((k & CsdValueBits) && m_bits != o.m_bits) return true;
  if ((k & CsdValueReference) && m_reference != o.m_reference) return true;
  if (k & CsdValueLEDs) {
    // A set bit without content on either side counts as different, even when both sides lack it.
    if (!m_leds || !o.m_leds) return true;
    if (m_leds->IsDifferent(*o.m_leds)) return true;
  }
  // For a number or a text these three fields count even where their bits are clear.
  // SetNumberAndText stores a state without setting its bit, and this is where such a state makes
  // two values differ.
  if (k & (CsdValueNumber | CsdValueText)) {
    if (m_state != o.m_state || m_number != o.m_number || !(m_text == o.m_text)) return true;
  }
  if ((k & CsdValueBool) && m_boolean != o.m_boolean) return true;
  return false;
}

// Replaces the whole set of kinds, while SetText, SetState and the other single-field setters add
// to it. Setting a text on a number therefore gives both kinds, a combination for which GetNumber
// finds no number.
void CsdDeviceValue::SetNumber(double number) {
  ReleaseLEDs();
  m_kinds = CsdValueNumber;
  m_number = number;
}

void CsdDeviceValue::SetText(const char16_t* text) {
  m_kinds |= CsdValueText;
  m_text = text ? text : u"";
}

void CsdDeviceValue::SetNumberAndText(int32_t state, double number, const char16_t* text) {
  ReleaseLEDs();
  m_kinds = CsdValueNumber | CsdValueText;
  // The state is stored without its kind bit, so it is neither formatted nor archived, but
  // IsDifferent still sees it.
  m_state = state;
  m_number = number;
  m_text = text ? text : u"";
}

void CsdDeviceValue::SetBool(bool value) {
  m_kinds |= CsdValueBool;
  m_boolean = value;
}

void CsdDeviceValue::SetState(int32_t state) {
  m_kinds |= CsdValueState;
  m_state = state;
}

void CsdDeviceValue::SetFirstInt(int32_t value) {
  m_kinds |= CsdValueFirstInt;
  m_firstInt = value;
}

void CsdDeviceValue::SetSecondInt(int32_t value) {
  m_kinds |= CsdValueSecondInt;
  m_secondInt = value;
}

void CsdDeviceValue::SetBase(int32_t base) {
  m_kinds |= CsdValueBase;
  m_base = base;
}

void CsdDeviceValue::SetBits(uint32_t bits) {
  m_kinds |= CsdValueBits;
  m_bits = bits;
}

// The pointer is borrowed. ForgetObject has to be called before the object goes away, or it would
// dangle.
void CsdDeviceValue::SetReference(CsoObject* object) {
  m_kinds |= CsdValueReference;
  m_reference = object;
}

// Takes ownership of the content and deletes the previous one; null just drops it.
void CsdDeviceValue::SetLEDs(CsdDeviceValueLEDs* content) {
  // Handing back the content already held must not delete it, so just the kind bit is brought into
  // line.
  if (content == m_leds) {
    m_kinds = content ? (m_kinds | CsdValueLEDs) : (m_kinds & ~uint32_t{CsdValueLEDs});
    return;
  }
  delete m_leds;
  m_leds = content;
  if (content) content->Claim();
  if (content)
    m_kinds |= CsdValueLEDs;
  else
    m_kinds &= ~uint32_t{CsdValueLEDs};
}

void CsdDeviceValue::SetLEDsState(int32_t state, const CsdDeviceValueLEDs* source) {
  m_kinds = CsdValueState | CsdValueLEDs;
  m_state = state;
  // The copy is made before SetLEDs deletes the old content, so the source may be this value's own
  // content. With a null source, SetLEDs takes the LED bit away again.
  SetLEDs(source ? new CsdDeviceValueLEDs(*source) : nullptr);
}

// Drops the kinds and the LED content. The plain fields keep their old contents, which are
// meaningless without their bits.
void CsdDeviceValue::Clear() {
  m_kinds = 0;
  ReleaseLEDs();
}

// All three kinds are set whatever the other value holds: a missing reference becomes null and a
// missing text becomes empty.
void CsdDeviceValue::SetReferenceState(int32_t state, const CsdDeviceValue& other) {
  ReleaseLEDs();
  m_kinds = CsdValueReference | CsdValueText | CsdValueState;
  m_state = state;
  m_reference = (other.m_kinds & CsdValueReference) ? other.m_reference : nullptr;
  m_text = (other.m_kinds & CsdValueText) ? other.m_text : CxxTString();
}

// Packs two texts into one field, cut to 12 and 19 characters and joined by a bar. GetTextParts
// splits at the bar, so the first part must not contain one: "a|b" with "c" would come back as "a"
// and "b".
void CsdDeviceValue::SetReferenceTextParts(CsoObject* object, const CxxTString& part1,
                                           const CxxTString& part2) {
  ReleaseLEDs();
  m_kinds = CsdValueReference | CsdValueText;
  m_reference = object;
  m_text = CxxTString(part1.Std().substr(0, 12)) + CxxTString(u"|") +
           CxxTString(part2.Std().substr(0, 19));
}

void CsdDeviceValue::GetTextParts(CsoObject*& object, CxxTString& part1, CxxTString& part2) const {
  // The outputs are set before the early return, so a value without text gives empty parts and no
  // leftovers from the caller.
  object = (m_kinds & CsdValueReference) ? m_reference : nullptr;
  part1.Clear();
  part2.Clear();
  if (!(m_kinds & CsdValueText)) return;
  m_text.GetField(part1, u'|', 0);
  m_text.GetField(part2, u'|', 1);
  // Cut again here because the text may have come from SetText or an archive, which set no such
  // lengths.
  part1 = CxxTString(part1.Std().substr(0, 12));
  part2 = CxxTString(part2.Std().substr(0, 19));
}

bool CsdDeviceValue::GetNumber(double& number) const {
  // The cases are exact combinations of bits, not single bits, so any set not listed ends in
  // CsdNoValue. A text with a state is read by its text, and the combination of state and two
  // integers by its second integer: 1, 2, 75 gives 75.
  switch (m_kinds) {
    case CsdValueNumber:
      number = m_number;
      return true;
    case CsdValueText:
    case CsdValueText | CsdValueState:
      if (m_text.ToDouble(number)) return true;
      break;
    case CsdValueState:
      number = m_state;
      return true;
    case CsdValueSecondInt:
    case CsdValueState | CsdValueSecondInt | CsdValueFirstInt:
      number = m_secondInt;
      return true;
    case CsdValueBits:
    case CsdValueBits | CsdValueBase | CsdValueReference:
      number = static_cast<double>(m_bits);
      return true;
    case CsdValueBool:
      number = m_boolean ? 1.0 : 0.0;
      return true;
    case CsdValueReference:
      if (const CsdDevice* device = AsDevice(m_reference)) {
        CsdDeviceValue v;
        device->GetReferenceValue(v);
        // No chains: a reference that resolves to another reference has no value.
        if (!(v.m_kinds & CsdValueReference)) return v.GetNumber(number);
      }
      break;
    default:
      break;
  }
  // Failure writes the mark as well as returning false, so no stale number stays in the caller's
  // variable.
  number = CsdNoValue;
  return false;
}

bool CsdDeviceValue::UsesObject(const CsoObject* object) const {
  // Without this check a null argument would match the empty reference of a value that refers to
  // nothing.
  if (!object) return false;
  if (m_reference == object) return true;
  return m_leds && m_leds->UsesObject(object);
}

void CsdDeviceValue::ForgetObject(const CsoObject* object) {
  CsoObject::ForgetPointer(m_reference, object);
  if (m_leds) m_leds->ForgetObject(object);
}

bool CsdDeviceValue::RemapObjects(const CsoObjectArray& oldObjects,
                                  const CsoObjectArray& newObjects) {
  bool changed = CsoRemapObject(&m_reference, oldObjects, newObjects);
  // The |= evaluates its right side every time, so the LED content is remapped even when the
  // reference has already changed.
  if (m_leds) changed |= m_leds->RemapObjects(oldObjects, newObjects);
  return changed;
}

// Compares two values as numbers. An empty side, a reference that cannot be resolved and a side
// without a number each make the answer false for every operator.
bool CsdDeviceValue::CompareWith(const CsdDeviceValue& other, Compare how) const {
  if (m_kinds == 0 || other.m_kinds == 0) return false;
  // A bare reference stands for the value of its device, resolved once.
  auto resolve = [](const CsdDeviceValue& v, CsdDeviceValue& resolved) -> const CsdDeviceValue* {
    if (v.m_kinds != CsdValueReference) return &v;
    const CsdDevice* device = AsDevice(v.m_reference);
    if (!device) return nullptr;
    device->GetReferenceValue(resolved);
    if (resolved.m_kinds == CsdValueReference) return nullptr;
    return &resolved;
  };
  // These hold the resolved values and must live as long as the pointers below, which may point
  // into them.
  CsdDeviceValue leftStore, rightStore;
  const CsdDeviceValue* left = resolve(*this, leftStore);
  const CsdDeviceValue* right = resolve(other, rightStore);
  if (!left || !right) return false;
  double a = CsdNoValue, b = CsdNoValue;
  if (left->m_kinds == CsdValueNumber)
    a = left->m_number;
  else if (!left->GetNumber(a))
    return false;
  if (!right->GetNumber(b)) return false;
  // This covers NotEqual as well, so IsNotEqualTo is not the negation of IsEqualTo: against a
  // missing value both are false.
  if (CsdIsNoValue(a) || CsdIsNoValue(b)) return false;
  switch (how) {
    case Compare::GreaterOrEqual:
      return a >= b;
    case Compare::Greater:
      return a > b;
    case Compare::Less:
      return a < b;
    case Compare::Equal:
      return a == b;
    case Compare::NotEqual:
      return a != b;
  }
  return false;
}

bool CsdDeviceValue::IsGreaterOrEqual(const CsdDeviceValue& o) const {
  return CompareWith(o, Compare::GreaterOrEqual);
}
bool CsdDeviceValue::IsGreaterThan(const CsdDeviceValue& o) const {
  return CompareWith(o, Compare::Greater);
}
bool CsdDeviceValue::IsLessThan(const CsdDeviceValue& o) const {
  return CompareWith(o, Compare::Less);
}
bool CsdDeviceValue::IsEqualTo(const CsdDeviceValue& o) const {
  return CompareWith(o, Compare::Equal);
}
bool CsdDeviceValue::IsNotEqualTo(const CsdDeviceValue& o) const {
  return CompareWith(o, Compare::NotEqual);
}

namespace {

double NumberOf(const CsdDeviceValue& v) {
  double x = CsdNoValue;
  if (!v.GetNumber(x)) return CsdNoValue;
  return x;
}

// The operations add the number to what the result holds.
void Store(CsdDeviceValue& result, double x) {
  // Earlier kinds of the result stay set. Pass an empty result to get a plain number: one that
  // already holds a text becomes number and text, which GetNumber does not resolve.
  result.SetKinds(result.GetKinds() | CsdValueNumber);
  result.SetNumberField(x);
}

template <typename F>
void Binary(const CsdDeviceValue& a, const CsdDeviceValue& b, CsdDeviceValue& result, F f) {
  // Both operands are read before the result is written, so the result may be the same object as
  // either of them.
  const double x = NumberOf(a), y = NumberOf(b);
  // A missing operand makes the result missing: 2 plus no value is no value, and f never sees the
  // mark as a number.
  Store(result, CsdIsNoValue(x) || CsdIsNoValue(y) ? CsdNoValue : f(x, y));
}

template <typename F>
void Unary(const CsdDeviceValue& b, CsdDeviceValue& result, F f) {
  const double y = NumberOf(b);
  Store(result, CsdIsNoValue(y) ? CsdNoValue : f(y));
}

}  // namespace

// Abs, Floor and Round work on the second operand and ignore this value; the others combine the
// two. An unknown operator empties the result instead of leaving the old one.
void CsdDeviceValue::ApplyOperator(CsdDeviceValue& result, const CsdDeviceValue& second,
                                   int32_t op) const {
  switch (op) {
    case CsdOpAdd:
      Add(result, second);
      break;
    case CsdOpSubtract:
      Subtract(result, second);
      break;
    case CsdOpMultiply:
      Multiply(result, second);
      break;
    case CsdOpDivide:
      Divide(result, second);
      break;
    case CsdOpAbs:
      Abs(result, second);
      break;
    case CsdOpMin:
      Min(result, second);
      break;
    case CsdOpMax:
      Max(result, second);
      break;
    case CsdOpMod:
      Mod(result, second);
      break;
    case CsdOpFloor:
      Floor(result, second);
      break;
    case CsdOpRound:
      Round(result, second);
      break;
    default:
      result.Clear();
      break;
  }
}

void CsdDeviceValue::Add(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Binary(*this, b, r, [](double x, double y) { return x + y; });
}
void CsdDeviceValue::Subtract(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Binary(*this, b, r, [](double x, double y) { return x - y; });
}
void CsdDeviceValue::Multiply(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Binary(*this, b, r, [](double x, double y) { return x * y; });
}
// A zero divisor gives no value rather than infinity, so later comparisons with the result are
// false.
void CsdDeviceValue::Divide(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Binary(*this, b, r, [](double x, double y) { return y == 0.0 ? CsdNoValue : x / y; });
}
void CsdDeviceValue::Abs(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Unary(b, r, [](double y) { return std::fabs(y); });
}
void CsdDeviceValue::Min(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Binary(*this, b, r, [](double x, double y) { return x < y ? x : y; });
}
void CsdDeviceValue::Max(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Binary(*this, b, r, [](double x, double y) { return x > y ? x : y; });
}
// The remainder takes the sign of the left operand, as fmod does: -7 by 3 gives -1, not 2.
void CsdDeviceValue::Mod(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  // A remainder by zero has no value, as a division by zero has none.
  Binary(*this, b, r, [](double x, double y) { return y == 0.0 ? CsdNoValue : std::fmod(x, y); });
}
void CsdDeviceValue::Floor(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Unary(b, r, [](double y) { return std::floor(y); });
}
// Halves go up, towards plus infinity: 2.5 becomes 3 and -2.5 becomes -2.
void CsdDeviceValue::Round(CsdDeviceValue& r, const CsdDeviceValue& b) const {
  Unary(b, r, [](double y) { return std::floor(y + 0.5); });
}

int32_t CsdDeviceValue::GetScaledPercent() const {
  // Three fields work together here whatever the kind bits say: the reference names the device to
  // read, the number is its maximum, and the second integer is the result when there is no device.
  return CsdScaleToPercent(m_secondInt, m_reference, m_number);
}

int32_t CsdDeviceValue::GetScaled1800() const {
  return CsdScaleTo1800(m_secondInt, m_reference, m_number);
}

int32_t CsdScaleToPercent(int32_t d, const CsoObject* object, double maximum) {
  return ScaleTo(d, object, maximum, 100.0);
}

int32_t CsdScaleTo1800(int32_t d, const CsoObject* object, double maximum) {
  return ScaleTo(d, object, maximum, 1800.0);
}

// Maps the raw range 0 to 1800 to what the user sees: 0 to 180 for a position servo and -100 to
// 100 for other kinds. The middle, 900, gives 90 or 0.
double CsdValueScale::ToDisplay(int32_t kind, double raw) {
  if (CsdIsNoValue(raw)) return raw;
  if (kind == CsdKindPositionServo) return std::floor(raw * 180.0 / 1800.0 + 0.5);
  return std::floor(raw * 200.0 / 1800.0 + 0.5 - 100.0);
}

int32_t CsdValueScale::FromDisplay(int32_t kind, int32_t display) {
  // Widened to 64 bits because a large 32-bit entry times 1800 would overflow; Saturate brings the
  // result back into range.
  const int64_t n = display;
  if (kind == CsdKindPositionServo) return Saturate(n * 1800 / 180);
  // The inverse of ToDisplay: -100 gives 0, 0 gives 900 and 100 gives 1800.
  return Saturate((n * 1800 + 180000) / 200);
}

void CsdDeviceValue::FormatText(CxxTString& out, const CsdDevice* device) const {
  // As in GetNumber, the exact combination decides. A bare reference matches no case and gives an
  // empty text.
  switch (m_kinds) {
    case CsdValueNumber:
      FormatNumberText(out, device);
      return;
    case CsdValueText:
    case CsdValueText | CsdValueState:
      out = m_text;
      return;
    case CsdValueState:
      FormatState(out);
      return;
    case CsdValueSecondInt:
      FormatSecondInt(out, device);
      return;
    case CsdValueState | CsdValueSecondInt | CsdValueFirstInt:
      FormatStateTriple(out);
      return;
    case CsdValueBits | CsdValueBase | CsdValueReference:
      FormatPortText(out, device, true, true);
      return;
    case CsdValueBool:
      FormatBool(out);
      return;
    default:
      out.Clear();
      return;
  }
}

void CsdDeviceValue::FormatNumberText(CxxTString& out, const CsdDevice* device) const {
  CsdFormatNumber(out, m_number, device);
}

void CsdDeviceValue::FormatTimeValue(CxxTString& out, const CsdDevice* device) const {
  // Without a device the places are -1, which means as many decimals as the time needs.
  CsdFormatValueText(device ? device->GetDecimalPlaces() : -1, out, m_number, false);
}

void CsdDeviceValue::FormatState(CxxTString& out) const {
  out = (m_state >= 0 && m_state <= 2) ? kStateWords[m_state] : u"?";
}

void CsdDeviceValue::FormatSecondInt(CxxTString& out, const CsdDevice* device) const {
  // The servo stores raw units, so a position servo at 900 is shown as 90.
  if (device && device->GetObjectType() == CsoTypeServo) {
    const double shown = CsdValueScale::ToDisplay(device->GetKind(), m_secondInt);
    out.Format(u"%d", static_cast<int32_t>(shown));
    return;
  }
  out.Format(u"%d", m_secondInt);
}

// State 1, direction 2 and speed 50 give "1,>,50". An unknown state or direction shows as "?", and
// a speed outside 0 to 100 shows as 100.
void CsdDeviceValue::FormatStateTriple(CxxTString& out) const {
  const char16_t* state = (m_state >= 0 && m_state <= 2) ? kStateWords[m_state] : u"?";
  const char16_t* direction =
      (m_firstInt >= 0 && m_firstInt <= 3) ? kDirectionWords[m_firstInt] : u"?";
  const int32_t speed = (m_secondInt >= 0 && m_secondInt <= 100) ? m_secondInt : 100;
  out.Format(u"%s,%s,%d", state, direction, speed);
}

void CsdDeviceValue::FormatPortText(CxxTString& out, const CsdDevice* device,
                                    bool withReferenceName, bool withPrefix) const {
  // A port's own base wins over the one stored in the value, so changing the port changes how its
  // values read.
  const int32_t base = IsPort(device) ? device->GetPortBase() : m_base;
  if (withReferenceName && m_reference) {
    out = m_reference->GetName();
    return;
  }
  // Binary text is at least as wide as the number of links and grows for larger values: 5 on four
  // links gives "0101", and without a device "101".
  if (base == 2) {
    int32_t links = device ? device->GetLinkCount() : 0;
    if (links < 0) links = 0;
    if (links > 32) links = 32;
    const uint64_t limit = uint64_t{1} << links;
    // Needs 64 bits: for 0xFFFFFFFF the loop stops at 2^32, where a 32-bit variable would wrap to
    // 0 and never end.
    uint64_t f = 1;
    while (f <= m_bits) f <<= 1;
    if (f < limit) f = limit;
    // f is one place above the top digit by now, so it steps back. With value 0 and no links it is
    // still 1 and stays, which prints a single "0".
    if (f > 1) f >>= 1;
    out = withPrefix ? u"%" : u"";
    for (; f >= 1; f >>= 1) out += (m_bits & f) ? u'1' : u'0';
    return;
  }
  if (base == 16) {
    out.Format(withPrefix ? u"&%X" : u"%X", m_bits);
    return;
  }
  out.Format(u"%u", m_bits);
}

void CsdDeviceValue::FormatBool(CxxTString& out) const {
  out = m_boolean ? u"true" : u"false";
}

bool CsdDeviceValue::SetNumberFromText(const CxxTString& text) {
  // The number kind is set before the outcome is known, so after a refused text the value still
  // counts as a number and the return value has to be checked.
  m_kinds |= CsdValueNumber;
  return CsdParseNumber(text, m_number);
}

bool CsdDeviceValue::SetTimeFromText(const CxxTString& text) {
  m_kinds |= CsdValueNumber;
  return CsdParseTimeText(m_number, text);
}

bool CsdDeviceValue::SetFromText(const CxxTString& text, CsdDevice* device) {
  // A device decides by its own rules. Without one, a text that is a number as a whole becomes a
  // number, anything else is kept as text, and nothing is refused.
  if (device) return device->TextToValue(*this, text);
  double x = 0.0;
  if (CsdParseNumber(text, x)) {
    SetNumber(x);
    return true;
  }
  SetText(text);
  return true;
}

bool CsdDeviceValue::SetStateFromText(const CxxTString& text) {
  m_kinds |= CsdValueState;
  m_state = 2;
  if (text == u"0") m_state = 0;
  if (text == u"1") m_state = 1;
  return true;
}

bool CsdDeviceValue::SetServoFromText(const CxxTString& text, const CsdDevice* device) {
  m_kinds |= CsdValueSecondInt;
  // The fields get defined values before the first return, so a refused text leaves 0 and not an
  // earlier position.
  m_state = 2;
  m_firstInt = 0;
  m_secondInt = 0;
  size_t i = 0;
  int64_t n = 0;
  if (!ReadLeadingInt(text.Std(), i, n)) return false;
  const int32_t value = Saturate(n);
  // The entry is in displayed units for a servo: "90" on a position servo is stored as 900. Text
  // after the leading integer is ignored.
  m_secondInt = (device && device->GetObjectType() == CsoTypeServo)
                    ? CsdValueScale::FromDisplay(device->GetKind(), value)
                    : value;
  return true;
}

bool CsdDeviceValue::SetBitsFromText(const CxxTString& text, const CsdDevice* device) {
  m_kinds |= CsdValueBits;
  m_bits = 0;
  const int32_t base = IsPort(device) ? device->GetPortBase() : m_base;
  const std::u16string& s = text.Std();
  size_t i = 0;
  // Skips to the first binary digit, which also passes over the "%" that FormatPortText writes:
  // "%0101" gives 5. A text without a 0 or 1 is refused.
  if (base == 2) {
    while (i < s.size() && s[i] != u'0' && s[i] != u'1') ++i;
    if (i == s.size()) return false;
    for (; i < s.size() && (s[i] == u'0' || s[i] == u'1'); ++i)
      m_bits = (m_bits << 1) | static_cast<uint32_t>(s[i] - u'0');
    return true;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (base == 16) {
    // The prefix is optional, and "0x" alone fails because no digit follows it.
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) i += 2;
    size_t digits = 0;
    // Stops at the first character that is no hex digit, so "1Fz" gives 31 and still succeeds.
    for (; i < s.size(); ++i, ++digits) {
      const char16_t c = s[i];
      uint32_t d;
      if (c >= u'0' && c <= u'9')
        d = c - u'0';
      else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
      else
        break;
      m_bits = (m_bits << 4) | d;
    }
    return digits > 0;
  }
  size_t digits = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits)
    m_bits = m_bits * 10 + static_cast<uint32_t>(s[i] - u'0');
  return digits > 0;
}

// Reads what FormatStateTriple writes: "1,>,50" gives state 1, direction 2 and speed 50. A missing
// field or a speed without digits is refused, leaving the defaults set here.
bool CsdDeviceValue::SetStateTripleFromText(const CxxTString& text) {
  m_kinds |= CsdValueState | CsdValueSecondInt | CsdValueFirstInt;
  m_state = 2;
  m_firstInt = 0;
  m_secondInt = 0;
  CxxTString state, direction, speed;
  if (!text.SplitField(state, u',', 0) || !text.SplitField(direction, u',', 1) ||
      !text.SplitField(speed, u',', 2))
    return false;
  state.TrimLeft();
  state.TrimRight();
  direction.TrimLeft();
  direction.TrimRight();
  size_t i = 0;
  int64_t n = 0;
  if (state.IsEmpty() || direction.IsEmpty() || !ReadLeadingInt(speed.Std(), i, n)) return false;
  const int32_t s = WordIndex(state, kStateWords, 3);
  const int32_t d = WordIndex(direction, kDirectionWords, 4);
  // An unknown word is no failure: the state falls back to 2 and the direction to 0, both shown as
  // "?".
  m_state = s < 0 ? 2 : s;
  m_firstInt = d < 0 ? 0 : d;
  m_secondInt = Saturate(n);
  return true;
}

void CsdDeviceValue::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    // The kinds go first because they tell the reader which fields follow. The order below must
    // match the reading branch exactly.
    CsoPutU16(archive, static_cast<uint16_t>(m_kinds));
    if (m_kinds & CsdValueNumber) CsoPutDouble(archive, m_number);
    if (m_kinds & CsdValueText) m_text.Write(archive);
    if (m_kinds & CsdValueState) CsoPutI32(archive, m_state);
    // Kept in 16 bits and read back unsigned, so just 0 to 65535 survives; -1 would return as
    // 65535.
    if (m_kinds & CsdValueFirstInt) CsoPutU16(archive, static_cast<uint16_t>(m_firstInt));
    if (m_kinds & CsdValueSecondInt) CsoPutI32(archive, m_secondInt);
    if (m_kinds & CsdValueBase) CsoPutI32(archive, m_base);
    if (m_kinds & CsdValueBits) CsoPutU32(archive, m_bits);
    if (m_kinds & CsdValueReference) CsoWriteObject(archive, m_reference);
    // Unlike the fields above, the LED content and the boolean are written whatever the kinds say,
    // and the reader takes them by schema alone.
    CsoWriteObject(archive, m_leds);
    CsoPutU8(archive, m_boolean ? 1 : 0);
    return;
  }

  const uint32_t schema = CsoArchiveSchema(archive);
  // The old content must go before the pointer is overwritten below, or it would leak. For schemas
  // before 124 this also leaves the pointer null.
  ReleaseLEDs();
  m_kinds = CsoGetU16(archive);
  if (m_kinds & CsdValueNumber) m_number = CsoGetDouble(archive);
  if (m_kinds & CsdValueText) m_text.Read(archive);
  if (m_kinds & CsdValueState) m_state = CsoGetI32(archive);
  if (m_kinds & CsdValueFirstInt) m_firstInt = CsoGetU16(archive);
  if (m_kinds & CsdValueSecondInt) m_secondInt = CsoGetI32(archive);
  if (schema >= 116) {
    if (m_kinds & CsdValueBase) m_base = CsoGetI32(archive);
    if (m_kinds & CsdValueBits) m_bits = CsoGetU32(archive);
    if (m_kinds & CsdValueReference) m_reference = CsoReadObject<CsoObject>(archive);
  } else {
    // Schemas before 116 have no base, bits or reference. In 115 the second integer doubles as the
    // bits, so a stored 5 is also read as bits 5; earlier schemas get 0.
    m_base = 10;
    m_bits =
        (schema == 115 && (m_kinds & CsdValueSecondInt)) ? static_cast<uint32_t>(m_secondInt) : 0;
    m_reference = nullptr;
    if (m_kinds & CsdValueSecondInt) m_kinds |= CsdValueBase | CsdValueBits;
  }
  if (schema >= 124) {
    CsdDeviceValueLEDs* content = CsoReadObject<CsdDeviceValueLEDs>(archive);
    // A content held by another value already (a back-reference in a damaged file)
    // would be deleted twice.
    if (content && !content->Claim()) {
      archive.Fail(kArchiveEmptyObject);
      // The content stays with its first holder and is not kept here, and the archive is marked as
      // failed.
      content = nullptr;
    }
    m_leds = content;
  }
  // The LED bit follows the pointer and not the stored kinds, so the two agree even when the
  // record had the bit without a content.
  m_kinds = m_leds ? (m_kinds | CsdValueLEDs) : (m_kinds & ~uint32_t{CsdValueLEDs});
  m_boolean = schema >= 129 ? CsoGetU8(archive) != 0 : false;
}
