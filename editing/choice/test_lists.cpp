/*
 * Offers the tests a user can pick for a condition or a scene object. Both entry points first
 * choose a constant table from the object's type and kind, then Fill turns each row into an item,
 * worded from the string table or as a full phrase, and MarkEvents rewrites the texts of timed
 * tests. Items are appended behind whatever the list already holds. An item's value is the test
 * code, which also selects the operand shown in a phrase.
 */
#include "editing/choice/test_lists.h"

#include <span>

#include "base/text/msg.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "scene/devices/level_inputs.h"
#include "scene/kinds/device_kind_table.h"
#include "scene/values/device_value.h"

namespace {

// {test code, text of the high/low form, text of the on/off form}.
struct TestRow {
  int32_t test;
  uint32_t high;
  uint32_t on;
};

// The ids run on from 59400 without gaps, so their order is tied to the string table: kGreater is
// 59408 and kEventFormat 59430. Inserting a name in the middle would shift every id after it.
enum : uint32_t {
  kIsHigh = 59400, kIsLow, kGoesHigh, kGoesLow,
  kIsOn, kIsOff, kGoesOn, kGoesOff,
  kGreater, kLess, kEqual, kNotEqual, kShake, kBecomesEqual,
  kForwards, kBackwards, kSpeedGreater, kSpeedLess, kAngleGreater, kAngleLess,
  kSpinsRight, kSpinsLeft, kSteersRight, kSteersLeft, kReversesRight, kReversesLeft,
  kIsTrue, kIsFalse, kBecomesTrue, kBecomesFalse,
  kEventFormat,
};

#define KV_BASIC {1, kIsHigh, kIsOn}, {2, kIsLow, kIsOff}, {3, kGoesHigh, kGoesOn}, {4, kGoesLow, kGoesOff}
#define KV_COMPARE {7, kGreater, kGreater}, {8, kLess, kLess}, {9, kEqual, kEqual}, {18, kNotEqual, kNotEqual}

// Fill copies rows in order, so the row order of each table is the order of the offered tests.
constexpr TestRow TestsBasic[] = {KV_BASIC};
constexpr TestRow TestsEdges[] = {{3, kGoesHigh, kGoesOn}, {4, kGoesLow, kGoesOff}};
constexpr TestRow TestsEdgesEqual[] = {
    {3, kGoesHigh, kGoesOn}, {4, kGoesLow, kGoesOff}, {20, kBecomesEqual, kBecomesEqual}};
constexpr TestRow TestsCompare[] = {KV_BASIC, KV_COMPARE};
constexpr TestRow TestsShake[] = {KV_BASIC, {19, kShake, kShake}, KV_COMPARE};
constexpr TestRow TestsMotor[] = {KV_BASIC,
                                  {10, kForwards, kForwards},
                                  {11, kBackwards, kBackwards},
                                  {7, kSpeedGreater, kSpeedGreater},
                                  {8, kSpeedLess, kSpeedLess},
                                  {9, kEqual, kEqual},
                                  {18, kNotEqual, kNotEqual}};
constexpr TestRow TestsServo[] = {KV_BASIC,
                                  {7, kAngleGreater, kAngleGreater},
                                  {8, kAngleLess, kAngleLess},
                                  {9, kEqual, kEqual},
                                  {18, kNotEqual, kNotEqual}};
constexpr TestRow TestsBuggy[] = {KV_BASIC,
                                  {7, kSpeedGreater, kSpeedGreater},
                                  {8, kSpeedLess, kSpeedLess},
                                  {9, kEqual, kEqual},
                                  {18, kNotEqual, kNotEqual},
                                  {10, kForwards, kForwards},
                                  {11, kBackwards, kBackwards},
                                  {12, kSpinsRight, kSpinsRight},
                                  {13, kSpinsLeft, kSpinsLeft},
                                  {14, kSteersRight, kSteersRight},
                                  {15, kSteersLeft, kSteersLeft},
                                  {16, kReversesRight, kReversesRight},
                                  {17, kReversesLeft, kReversesLeft}};
constexpr TestRow TestsPort[] = {KV_BASIC, KV_COMPARE};
constexpr TestRow TestsValue[] = {{1, kIsHigh, kIsHigh}, {2, kIsLow, kIsLow},
                                  {3, kGoesHigh, kGoesHigh}, {4, kGoesLow, kGoesLow}, KV_COMPARE};
constexpr TestRow TestsBoolean[] = {{1, kIsTrue, kIsTrue},           {2, kIsFalse, kIsFalse},
                                    {3, kBecomesTrue, kBecomesTrue}, {4, kBecomesFalse, kBecomesFalse},
                                    {9, kEqual, kEqual},             {18, kNotEqual, kNotEqual}};
constexpr TestRow TestsBooleanEdges[] = {
    {3, kBecomesTrue, kBecomesTrue}, {4, kBecomesFalse, kBecomesFalse}, {20, kBecomesEqual, kBecomesEqual}};

#undef KV_BASIC
#undef KV_COMPARE

// Default kinds of a phrase without a device.
constexpr int32_t kSensorKind = 28;
constexpr int32_t kGateKind = 42;
constexpr int32_t kVariableKind = 74;

// `defaultKind` matters only to phrases built without a device; the string-table wordings ignore
// it.
struct Choice {
  std::span<const TestRow> table;
  int32_t defaultKind = kSensorKind;
};

// Holds references, so the three values must outlive the Fill call that uses them.
struct Operands {
  const CsdDeviceValue& plain;
  const CsdDeviceValue& less;
  const CsdDeviceValue& equal;
  // Test 8 takes the "less" operand, tests 9, 18 and 20 the "equal" one, and the rest, such as 7,
  // the plain one.
  const CsdDeviceValue& For(int32_t test) const {
    if (test == 8) return less;
    if (test == 9 || test == 18 || test == 20) return equal;
    return plain;
  }
};

// No object counts as switch-like, so wording 1 without a device gives the on/off texts.
bool OnOffWording(const CsoObject* device) {
  if (!device) return true;
  int32_t type = device->GetObjectType();
  return device->IsScreenInput() || type == CsoTypeSwitch || device->IsOutputDevice() ||
         type == CsoTypeBuggy || type == CsoTypeGesture || type == CsoTypeRadioTX ||
         type == CsoTypeRadioRX;
}

// A device describes the test itself. Without one the phrase is assembled from the default kind:
// its name followed by "?" stands in for the subject, and the pin phrase comes from the kind too.
void PhraseText(CxxTString& out, const CsdDevice* device, int32_t test, const CsdDeviceValue& v,
                int32_t kind) {
  if (device) {
    device->DescribeTest(out, test, v, true);
    return;
  }
  CxxTString subject(CsdKindTable::KindName(kind));
  subject += u"?";
  CxxTString pin;
  CsdDevice::DefaultPinPhrase(pin, kind);
  CxxTString value;
  // An operand that refers to an object shows that object's name in brackets, or "(?)" for the
  // four types listed. A reference that is neither one of these nor an entity leaves the value
  // text empty.
  if (CsoObject* ref = v.GetReference()) {
    int32_t type = ref->GetObjectType();
    if (type == CsoTypeObject || type == CsoTypePlain || type == CsoTypeImage ||
        type == CsoTypeCaption)
      value = u"(?)";
    else if (auto* entity = dynamic_cast<const CsoEntity*>(ref))
      value = CxxTString(u"(") + entity->GetDisplayName() + CxxTString(u")");
  } else {
    v.FormatText(value, nullptr);
  }
  CsdDevice::ExpandPhrase(out, CsdDevice::DefaultPhraseOrBase(test, kind), subject, subject, pin,
                          value, true);
}

// Appends one item per row; an empty table adds nothing.
void Fill(CcdChoiceList& list, const Choice& choice, const CsoObject* object, int32_t wording,
          const Operands& operands) {
  // Null both for no object and for an object that is not a CsdDevice. In the second case phrases
  // fall back to the default kind, while OnOffWording still judges the object itself.
  const auto* device = dynamic_cast<const CsdDevice*>(object);
  bool onOff = wording == 1 && OnOffWording(object);
  for (const TestRow& row : choice.table) {
    CcdChoiceItem item;
    item.value = row.test;
    if (wording == 2)
      PhraseText(item.text, device, row.test, operands.For(row.test), choice.defaultKind);
    else
      CxxTStringLoadString(item.text, onOff ? row.on : row.high);
    list.push_back(std::move(item));
  }
}

// Starts at `from` so that items present before this call are not wrapped in the event format
// again.
void MarkEvents(CcdChoiceList& list, size_t from) {
  CxxTString format;
  CxxTStringLoadString(format, kEventFormat);
  for (size_t i = from; i < list.size(); ++i) {
    if (!CsmConditionDevice::IsTimedTest(list[i].value)) continue;
    // Formatted into a separate string because the item's present text is the argument.
    CxxTString marked;
    marked.Format(format.c_str(), list[i].text.c_str());
    list[i].text = marked;
  }
}

// The cast also turns null and other classes into "no"; of the acceleration devices, only axes 0
// to 3 qualify.
bool OffersShake(const CsoObject* object) {
  const auto* acceleration = dynamic_cast<const CsdAcceleration*>(object);
  return acceleration && acceleration->GetAxis() >= 0 && acceleration->GetAxis() <= 3;
}

// The input dispatch; an empty table means nothing is offered.
Choice InputChoice(const CsoObject* d, bool edgesOnly) {
  int32_t type = d ? d->GetObjectType() : -1;
  // The null check stands first because the kind calls after it dereference `d`.
  if (!d || type == CsoTypeSwitch || d->GetKind() == 94 || d->GetKind() == 78 ||
      type == CsoTypeGesture)
    return {edgesOnly ? std::span<const TestRow>(TestsEdges) : TestsBasic};
  // Comes before the level-input check: an object that passes both would otherwise get a list
  // without test 19.
  if (OffersShake(d)) return {TestsShake};
  if (d->IsLevelInput() || type == CsoTypeRadioTX || type == CsoTypeRadioRX)
    return {edgesOnly ? std::span<const TestRow>(TestsEdgesEqual) : TestsCompare};
  if (type == CsoTypeGate)
    return {edgesOnly ? std::span<const TestRow>(TestsEdges) : TestsBasic, kGateKind};
  if (type == CsoTypeInPort)
    return edgesOnly ? Choice{TestsEdgesEqual, kGateKind} : Choice{TestsPort, kSensorKind};
  // Any other input still offers the two edges when only edges are wanted, but nothing in the full
  // form.
  return {edgesOnly ? std::span<const TestRow>(TestsEdges) : std::span<const TestRow>()};
}

// The class returned by ClassifySetters picks the wording: 1 gives true/false tests, 4 the four
// basic ones, and everything else the value comparisons. With edges only, 4 and the rest share one
// table.
Choice SetterChoice(const CsoObject* setter, bool edgesOnly) {
  int32_t classified = CsmModule::ClassifySetters(setter);
  if (classified == 1)
    return {edgesOnly ? std::span<const TestRow>(TestsBooleanEdges) : TestsBoolean, kVariableKind};
  if (classified == 4)
    return {edgesOnly ? std::span<const TestRow>(TestsEdgesEqual) : TestsBasic, kVariableKind};
  return {edgesOnly ? std::span<const TestRow>(TestsEdgesEqual) : TestsValue, kVariableKind};
}

Choice OutputChoice(const CsoObject* d) {
  if (!d) return {TestsBasic};
  if (d->GetObjectType() == CsoTypeOutPort) return {TestsPort};
  if (d->GetKind() == 76) return {TestsServo};
  // A motor of kind 73 is left out here and falls through to the basic tests at the end.
  if (d->GetKind() == 77 || (d->GetObjectType() == CsoTypeMotor && d->GetKind() != 73))
    return {TestsMotor};
  if (d->GetObjectType() == CsoTypeBuggy) return {TestsBuggy};
  return {TestsBasic};
}

}  // namespace

void FlowMenuForLine(CcdChoiceList& list, const CsmCondition* condition, bool edgesOnly,
                     int32_t wording) {
  // With no condition, or a kind not handled below, the list is left as it was and not cleared.
  if (!condition) return;
  CsdDeviceValue operand;
  condition->GetOperandValue(operand);
  const CsoObject* device = condition->GetDevice();
  Choice choice;
  switch (condition->GetKind()) {
    case CsmKindInput:
      choice = InputChoice(device, edgesOnly);
      break;
    case CsmKindOutput:
      choice = edgesOnly ? Choice{TestsEdges} : OutputChoice(device);
      break;
    case CsmKindValue:
      if (device && device->GetObjectType() == CsoTypeSetter)
        choice = SetterChoice(device, edgesOnly);
      else
        choice = {edgesOnly ? std::span<const TestRow>(TestsEdgesEqual) : TestsValue};
      break;
    default:
      return;
  }
  // Taken before Fill, so it is the index of the first new item.
  size_t from = list.size();
  // A condition has a single operand, so each test shows the same value.
  Fill(list, choice, device, wording, Operands{operand, operand, operand});
  // When only edges are offered, their texts stay without the event format.
  if (!edgesOnly) MarkEvents(list, from);
}

// Order matters in this chain. Buggies, ports and the radio transmitter are settled by type before
// the general output and value questions are asked. The transmitter gets just the basic tests
// here, although InputChoice would give it the comparisons. An object that fits no branch adds
// nothing.
void FlowMenuForObject(CcdChoiceList& list, const CsoObject* object, const CsdDeviceValue& operand,
                       const CsdDeviceValue& lessOperand, const CsdDeviceValue& equalOperand,
                       int32_t wording) {
  if (!object) return;
  int32_t type = object->GetObjectType();
  Choice choice;
  if (type == CsoTypeBuggy)
    choice = {TestsBuggy};
  else if (type == CsoTypeOutPort || type == CsoTypeInPort)
    choice = {TestsPort};
  else if (type == CsoTypeSwitch || type == CsoTypeLevel || type == CsoTypeGate ||
           type == CsoTypeAcceleration || type == CsoTypeGesture || type == CsoTypeRadioRX ||
           object->GetKind() == 94 || object->GetKind() == 78)
    choice = InputChoice(object, false);
  else if (type == CsoTypeRadioTX)
    choice = {TestsBasic};
  else if (object->IsOutputDevice())
    choice = OutputChoice(object);
  else if (object->IsValueDevice())
    choice = type == CsoTypeSetter ? SetterChoice(object, false) : Choice{TestsValue};
  else
    return;
  size_t from = list.size();
  Fill(list, choice, object, wording, Operands{operand, lessOperand, equalOperand});
  MarkEvents(list, from);
}
