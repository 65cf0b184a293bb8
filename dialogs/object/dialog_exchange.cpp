/*
 * Moves values between a dialog's controls and program variables, one control per call, in the
 * direction that save gives. The text functions pair a scene conversion with ExchangeThrough,
 * which reaches the control through DDX_TString; that in turn writes through
 * CdgSetItemTextIfChanged, so text already in place is left alone. Combo items, whether from a
 * string table or a choice list, are all appended through CdgAddComboItem. A constant table at the
 * end gives the picture of a motor's or buggy's direction and the direction that follows it.
 * Nothing is remembered between calls.
 */
#include "dialogs/object/dialog_exchange.h"

#include <wx/window.h>

#include <algorithm>

#include "base/text/msg.h"
#include "editing/choice/number_lists.h"
#include "editing/choice/test_lists.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "scene/devices/ports.h"
#include "scene/objects/scene_object.h"
#include "scene/objects/value_exchange.h"
#include "scene/values/device_value.h"
#include "scene/values/value_texts.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/item_place.h"
#include "uikit/dialog/window_text.h"

namespace {

// What a text control gives: at most 1023 characters.
constexpr size_t kMaxText = 1023;
// Texts up to this long are compared before they are written.
constexpr size_t kComparedText = 128;

// The cut is made on UTF-16 units after the whole text has been fetched, so a text of 1030 units
// loses its last 7.
CxxTString ControlText(wxWindow* control) {
  std::u16string text = CaaFromWx(CaaGetWindowText(control));
  if (text.size() > kMaxText) text.resize(kMaxText);
  return CxxTString(text.c_str());
}

// A conversion of the scene (toText, text, value) run in the exchange's direction.
template <typename T, typename Convert>
bool ExchangeThrough(bool save, wxWindow* dialog, int id, T& value, Convert convert) {
  // The answer of the conversion is dropped in both directions, so a text that cannot be converted
  // does not stop the exchange; what the value then holds is up to the conversion. If the control
  // is not found, a save converts an empty text.
  CxxTString text;
  if (save) {
    DDX_TString(true, dialog, id, text);
    convert(false, text, value);
    return true;
  }
  // The value goes in by reference here too, so a conversion may normalise the caller's variable
  // while loading, as DDX_StateText does.
  convert(true, text, value);
  return DDX_TString(false, dialog, id, text);
}

}  // namespace

// A null control is accepted and ignored, which lets callers pass the result of CaaFindItem
// straight in.
void CdgSetItemTextIfChanged(wxWindow* control, const CxxTString& text) {
  if (!control) return;
  const std::u16string present = CaaFromWx(CaaGetWindowText(control));
  const std::u16string wanted = text.Std();
  // The present text as a 128-character buffer holds it: at most 127 characters.
  if (wanted.size() <= kComparedText && present.size() < kComparedText && present == wanted)
    return;
  // Reached when the texts differ or are too long to compare: 127 equal characters are left alone,
  // while 128 are written again on each call.
  CaaSetWindowText(control, CaaToWx(wanted));
}

// Answers true in every case. When the control is not found the text keeps what it held, so one
// exchange can serve templates that lack some of the rows.
bool DDX_TString(bool save, wxWindow* dialog, int id, CxxTString& text) {
  wxWindow* control = CaaFindItem(dialog, id);
  if (!control) return true;
  if (save)
    text = ControlText(control);
  else
    CdgSetItemTextIfChanged(control, text);
  return true;
}

bool DDX_TStringRead(bool, wxWindow* dialog, int id, CxxTString& text) {
  return DDX_TString(true, dialog, id, text);
}

bool DDX_ByteText(bool save, wxWindow* dialog, int id, uint8_t& value) {
  return ExchangeThrough(save, dialog, id, value, [](bool toText, CxxTString& text, uint8_t& v) {
    // Read as an unsigned long: a negative number wraps round to beyond 255, so it is 255.
    const std::u16string& s = text.Std();
    // Skips leading blanks to find the sign, since a minus may follow them. On a load the text is
    // still empty, so no sign is found and the conversion below does the work.
    size_t i = s.find_first_not_of(u" \t");
    bool negative = !toText && i != std::u16string::npos && s[i] == u'-';
    bool nonZero = false;
    // Without a minus the scan starts at the end of the text and so does not run at all. For " -5"
    // it starts behind the minus, meets the 5 and the value becomes 255; for "-0" it finds zeros
    // alone and the text goes on to the ordinary conversion.
    for (size_t j = negative ? i + 1 : s.size(); j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j)
      nonZero |= s[j] != u'0';
    if (negative && nonZero) {
      v = 255;
      return true;
    }
    return CsoExchangeByte(toText, text, v);
  });
}

bool DDX_IntText(bool save, wxWindow* dialog, int id, int32_t& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeInt);
}

bool DDX_UIntText(bool save, wxWindow* dialog, int id, uint32_t& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeUInt);
}

bool DDX_LongText(bool save, wxWindow* dialog, int id, int32_t& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeLong);
}

bool DDX_ULongText(bool save, wxWindow* dialog, int id, uint32_t& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeULong);
}

bool DDX_DoubleText(bool save, wxWindow* dialog, int id, double& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeDouble);
}

bool DDX_FloatText(bool save, wxWindow* dialog, int id, float& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeFloat);
}

bool DDX_TimeText(bool save, wxWindow* dialog, int id, double& ms) {
  return ExchangeThrough(save, dialog, id, ms, CsoExchangeTime);
}

bool DDX_NumberText(bool save, wxWindow* dialog, int id, double& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeNumber);
}

bool DDX_ThousandthsText(bool save, wxWindow* dialog, int id, double& value) {
  return ExchangeThrough(save, dialog, id, value, CsoExchangeThousandths);
}

// Loading and saving use two different converters, and the exchange answers true whatever they
// made of the text.
bool DDX_Milliseconds(bool save, wxWindow* dialog, int id, uint32_t& ms) {
  return ExchangeThrough(save, dialog, id, ms, [](bool toText, CxxTString& text, uint32_t& v) {
    if (toText)
      CsdFormatInteger(v, text, -1);
    else
      CsdTextToMilliseconds(v, text);
    return true;
  });
}

bool DDX_StateText(bool save, wxWindow* dialog, int id, int32_t& state) {
  return ExchangeThrough(save, dialog, id, state, [](bool toText, CxxTString& text, int32_t& v) {
    if (toText) {
      // Written back through the reference, so a caller's state of 7 is 2 after a load, the same
      // as a save of the "?" would give.
      if (v != 0 && v != 1) v = 2;
      text = v == 0 ? u"0" : v == 1 ? u"1" : u"?";
    } else {
      // The comparison is exact: an empty text, or a 1 with a blank beside it, reads as 2.
      v = text == u"0" ? 0 : text == u"1" ? 1 : 2;
    }
    return true;
  });
}

bool DDX_NumberBasePrefix(bool save, wxWindow* dialog, int id, int32_t& base) {
  // Shared by both directions, so that a load and a later save agree on the base a prefix stands
  // for.
  auto read = [](const CxxTString& text) { return text == u"&" ? 16 : text == u"%" ? 2 : 10; };
  CxxTString text;
  if (save) {
    DDX_TString(true, dialog, id, text);
    base = read(text);
    return true;
  }
  text = base == 2 ? u"%" : base == 16 ? u"&" : u"";
  DDX_TString(false, dialog, id, text);
  // Reads back what was just written, which normalises the caller's base: 8 shows as an empty
  // prefix and becomes 10.
  base = read(text);
  return true;
}

bool DDX_Percent(bool save, wxWindow* dialog, int id, int32_t& percent) {
  DDX_IntText(save, dialog, id, percent);
  // Applied to a save alone, so 150 typed is stored as 100, while a stored 150 would be shown as
  // it is.
  if (save) percent = std::clamp(percent, 0, 100);
  return true;
}

bool DDX_ValueText(bool save, wxWindow* dialog, int id, CsdDeviceValue& value,
                   CsdDevice* device) {
  CxxTString text;
  // The present text is read even for a load, because the conversion is given it and can keep it
  // when it already means the value. Reading it after the conversion would overwrite the new text.
  DDX_TString(true, dialog, id, text);
  // Unlike the exchanges built on ExchangeThrough, this passes on the conversion's answer, and
  // CdgGroup::SaveValueFrom relies on it to turn down a text.
  if (save) return CsoExchangeValue(false, text, value, device);
  CsoExchangeValue(true, text, value, device);
  return DDX_TString(false, dialog, id, text);
}

bool DDX_DeviceValueText(bool save, wxWindow* dialog, int id, CsdDeviceValue& value,
                         CsdDevice* device) {
  if (save) return DDX_ValueText(true, dialog, id, value, device);
  CxxTString present;
  DDX_TString(true, dialog, id, present);
  // The present text is converted into a separate value, so the caller's value is not touched by
  // the comparison. A text that fails to convert is treated as out of date and written anew.
  CsdDeviceValue shown;
  if (CsoExchangeValue(false, present, shown, device) && !shown.IsDifferent(value)) return true;
  return DDX_ValueText(false, dialog, id, value, device);
}

bool DDX_PortNumberBase(bool save, wxWindow* dialog, int id, CsoObject* object) {
  auto* port = dynamic_cast<CsdPortDevice*>(object);
  const bool isPort = port && object &&
                      (object->GetObjectType() == CsoTypeOutPort ||
                       object->GetObjectType() == CsoTypeInPort);
  // Anything but a port still takes part with base 10: a load gives it an empty prefix, and a save
  // reads the control but changes no object.
  int32_t base = isPort ? port->GetNumberBase() : 10;
  DDX_NumberBasePrefix(save, dialog, id, base);
  // An unchanged base ends here, which spares the walk over the modules.
  if (!save || !isPort || base == port->GetNumberBase()) return true;
  // The port must hold the new base before the modules refresh, since their texts are rebuilt for
  // this port. A port without an owner keeps the new base but has no modules to refresh.
  port->SetNumberBase(base);
  if (CscSystem* system = object->GetOwner()) {
    const CsoObjectArray& objects = system->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (auto* module = dynamic_cast<CsmModule*>(objects.GetAt(i)))
        module->RefreshTextsFor(object, 2);
  }
  return true;
}

void CdgFillComboFromStringTable(wxWindow* dialog, int id, const CdgStringItem* items) {
  // The end mark is the string id, not the data, so an item may carry -1 as its data. A null table
  // adds nothing.
  for (const CdgStringItem* item = items; item && item->stringId != -1; ++item) {
    CxxTString text;
    text.LoadString(static_cast<uint32_t>(item->stringId));
    CdgAddComboItem(dialog, id, item->data, text);
  }
}

void CdgResetComboFromStringTable(wxWindow* dialog, int id, const CdgStringItem* items) {
  CaaDialog::ComboReset(dialog, id);
  CdgFillComboFromStringTable(dialog, id, items);
}

void CdgAddComboItem(wxWindow* dialog, int id, int32_t data, const CxxTString& text) {
  CaaDialog::ComboAddStringData(dialog, id, CaaToWx(text.Std()), data);
}

// Answers how many items this call appended, which is less than the combo holds if it was not
// emptied before.
int32_t CdgFillComboFromList(wxWindow* dialog, int id, const CcdChoiceList& list) {
  for (const CcdChoiceItem& item : list) CdgAddComboItem(dialog, id, item.value, item.text);
  return static_cast<int32_t>(list.size());
}

void CdgFillComboForObject(wxWindow* dialog, int id, const CsoObject* object,
                           const CsdDeviceValue& operand, const CsdDeviceValue& lessOperand,
                           const CsdDeviceValue& equalOperand, int32_t wording) {
  CcdChoiceList list;
  FlowMenuForObject(list, object, operand, lessOperand, equalOperand, wording);
  CdgFillComboFromList(dialog, id, list);
}

void CdgFillComboForLine(wxWindow* dialog, int id, const CsmCondition* condition, bool edgesOnly,
                         int32_t wording) {
  CcdChoiceList list;
  FlowMenuForLine(list, condition, edgesOnly, wording);
  CdgFillComboFromList(dialog, id, list);
}

// The value is handed to the list builder along with the list. CdgOutputs relies on this when a
// level is not among the items: it refills with that level and selects again.
void CdgFillNumberCombo99(wxWindow* dialog, int id, int32_t value) {
  CcdChoiceList list;
  FlowNumberChoices99(list, value);
  CdgFillComboFromList(dialog, id, list);
}

void CdgFillNumberCombo179(wxWindow* dialog, int id, int32_t value) {
  CcdChoiceList list;
  FlowNumberChoices179(list, value);
  CdgFillComboFromList(dialog, id, list);
}

void CdgFillSignedNumberCombo(wxWindow* dialog, int id, int32_t value) {
  CcdChoiceList list;
  FlowSignedNumberChoices(list, value);
  CdgFillComboFromList(dialog, id, list);
}

namespace {

// The pictures of each direction: motor, then buggy.
struct SenseRow {
  int32_t sense;
  int32_t motorBitmap;
  int32_t buggyBitmap;
  // A motor goes from forwards to backwards and from every other row to forwards. A buggy steps
  // through all eight directions, from forwards down the table to reverse left and round again.
  int32_t nextMotor;
  int32_t nextBuggy;
};
// Senses 0 and 1 share the forwards pictures but not its successor: the first click on them sets
// forwards, and the next one moves on to backwards.
constexpr SenseRow kSenses[] = {
    {0, 611, 614, kSenseForwards, kSenseForwards},
    {1, 611, 614, kSenseForwards, kSenseForwards},
    {kSenseForwards, 611, 614, kSenseBackwards, kSenseBackwards},
    {kSenseBackwards, 612, 615, kSenseForwards, kSenseSpinRight},
    {kSenseSpinRight, 611, 616, kSenseForwards, kSenseSpinLeft},
    {kSenseSpinLeft, 611, 618, kSenseForwards, kSenseSteerRight},
    {kSenseSteerRight, 611, 619, kSenseForwards, kSenseSteerLeft},
    {kSenseSteerLeft, 611, 620, kSenseForwards, kSenseReverseRight},
    {kSenseReverseRight, 611, 617, kSenseForwards, kSenseReverseLeft},
    {kSenseReverseLeft, 611, 621, kSenseForwards, kSenseForwards},
};

// Answers null for a sense outside the table, so callers have to test the row before using it.
const SenseRow* SenseOf(int32_t sense) {
  for (const SenseRow& row : kSenses)
    if (row.sense == sense) return &row;
  return nullptr;
}

// A null object gets -1, so callers can compare types without testing the pointer first.
int32_t TypeOf(const CsoObject* object) {
  return object ? object->GetObjectType() : -1;
}

}  // namespace

// 611 is the fallback for an unknown sense, for a null object and for an object that is neither
// motor nor buggy.
int32_t CdgSenseBitmapId(int32_t sense, const CsoObject* object) {
  const SenseRow* row = SenseOf(sense);
  if (TypeOf(object) == CsoTypeMotor) return row ? row->motorBitmap : 611;
  if (TypeOf(object) == CsoTypeBuggy && row) return row->buggyBitmap;
  return 611;
}

// An unknown sense leads to forwards, so a click brings the device back into the cycle.
int32_t CdgNextSense(int32_t sense, const CsoObject* object) {
  const SenseRow* row = SenseOf(sense);
  if (TypeOf(object) == CsoTypeMotor) return row ? row->nextMotor : kSenseForwards;
  if (TypeOf(object) == CsoTypeBuggy && row) return row->nextBuggy;
  return kSenseForwards;
}
