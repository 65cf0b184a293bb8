/*
 * Edits the LED content of an output action through a working copy, m_leds. Load fills the copy
 * through ReadBack, gathers the controls into rows and fills them from it; LayOut then shows the
 * rows that the display type, graph type and chosen sources call for. Handlers put the user's
 * edits into m_leds and call Saved(), while Save writes the whole copy to the module and reads it
 * back. Handlers that write to a list, field or slider themselves raise m_loading meanwhile. The
 * free functions hold the rules for frames, patterns and slider positions, apart from the window.
 */
#include "dialogs/instruction/leds_dialog.h"

#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/routines/dialog_records.h"
#include "dialogs/object/dialog_exchange.h"
#include "drawing/draw/led_grid.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_object.h"
#include "scene/values/device_value.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_numbers.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"

namespace {

// A choice list's entry: its text and its item data.
struct CodeEntry {
  const char16_t* text;
  // Kept as the entry's item data, so the selection is found and read back by this code and does
  // not depend on the entry's place in the list.
  int32_t code;
};
// The sixth entry, no display type, shows only the display type row.
constexpr CodeEntry kDisplayTypes[] = {
    {u"Image", CsdLedsImage},     {u"Animation", CsdLedsAnimation},
    {u"Message", CsdLedsMessage}, {u"Graph", CsdLedsGraph},
    {u"Image Array", CsdLedsImageArray}, {u"", 0},
};
constexpr CodeEntry kFades[] = {{u"None", 0}, {u"IN", 1}, {u"OUT", 2}, {u"IN and OUT", 3}};
constexpr int32_t kGraphTypes[] = {CsdLedsPointGraph, CsdLedsBarGraph, CsdLedsTwoBars,
                                   CsdLedsThreeBars, CsdLedsTraceGraph};

// Which trace rows a graph type shows, each between separator lines.
struct GraphRows {
  int32_t graphType;
  int traces;
};
constexpr GraphRows kGraphRows[] = {
    {CsdLedsPointGraph, 2}, {CsdLedsBarGraph, 1},   {CsdLedsTwoBars, 2},
    {CsdLedsThreeBars, 3},  {CsdLedsTraceGraph, 1},
};

// The object types whose own maximum a trace starts at; other objects start at 5.
constexpr int32_t kOwnMaximumTypes[] = {1, 2, 3, 4, 14, 23, 25, 32};
constexpr int32_t kPiezoKind = 72;

// Only these two modes use the frame array; the others draw the single m_image word. Stepping and
// pattern access both ask here, so they agree on which storage is meant.
bool HasFrames(int32_t mode) { return mode == CsdLedsAnimation || mode == CsdLedsImageArray; }

CxxTString Text(const wxString& text) { return CxxTString(CaaFromWx(text)); }
wxString Wx(const CxxTString& text) { return CaaToWx(text.Std()); }

// Takes null and objects that are no device, and answers null for both, so callers need only one
// test before they fall back to their defaults.
const CsdDevice* DeviceOf(const CsoObject* object) {
  return object && object->IsDevice() ? dynamic_cast<const CsdDevice*>(object) : nullptr;
}

int32_t DecimalPlacesOf(const CsoObject* object) {
  const CsdDevice* device = DeviceOf(object);
  return device ? device->GetDecimalPlaces() : 1;
}

// The precision comes from the argument: 3.14159 with 2 places gives "3.14", and with 0 places
// "3".
CxxTString NumberText(double value, int32_t places) {
  CxxTString text;
  text.Format(u"%.*f", places, value);
  return text;
}

// Starting maximum of a trace when a source is chosen: the device's own maximum when its type is
// in the table or its kind is kPiezoKind, else 5. Null and objects that are no device also get 5.
double DefaultTraceMaximum(const CsoObject* object) {
  const CsdDevice* device = DeviceOf(object);
  if (!device) return 5.0;
  const int32_t type = object->GetObjectType();
  const bool own = std::find(std::begin(kOwnMaximumTypes), std::end(kOwnMaximumTypes), type) !=
                   std::end(kOwnMaximumTypes);
  return own || object->GetKind() == kPiezoKind ? device->GetMaximum() : 5.0;
}

using Filler = bool (CcdEditController::*)(CcdChoiceList*, CsoObject*&, int32_t&, bool) const;

// Uses the controller's fill function as a search: with no list and the last argument true, the
// object goes in and its index comes out. Answers -1 for a null object or one the function does
// not find.
int32_t IndexOfObject(Filler fill, CsoObject* object) {
  int32_t index = -1;
  if (!object || !(CcdEditController::Instance().*fill)(nullptr, object, index, true)) return -1;
  return index;
}

// The opposite search, from index to object. A negative index, such as that of a list with nothing
// selected, answers null without asking the controller.
CsoObject* ObjectAtIndex(Filler fill, int32_t index) {
  CsoObject* object = nullptr;
  if (index < 0 || !(CcdEditController::Instance().*fill)(nullptr, object, index, false))
    return nullptr;
  return object;
}

// The same function, given a list, collects the entries. The dialog turns list positions into
// objects with ObjectAtIndex, so entries must be added to a combo box in this order, and an extra
// one at the front has to be allowed for.
CcdChoiceList ChoicesOf(Filler fill) {
  CcdChoiceList list;
  CsoObject* object = nullptr;
  int32_t index = -1;
  (CcdEditController::Instance().*fill)(&list, object, index, false);
  return list;
}

// Null when the control is missing or is not a combo box; callers test for it.
wxComboBox* ComboOf(wxWindow* dialog, int id) {
  return wxDynamicCast(dialog->FindWindow(id), wxComboBox);
}

}  // namespace

// ---- the content's rules ----

int32_t CdgLedsStepFrame(int32_t frame, int32_t mode, bool forwards) {
  // Wraps at both ends. Adding the frame count before the second remainder keeps a step back from
  // frame 0 from going negative: (0 - 1) % n + n gives n - 1. Modes without frames count as one
  // frame, so the result is 0 there whatever came in.
  const int32_t frames = HasFrames(mode) ? CsdDeviceValueLEDs::kMaxFrames : 1;
  return ((frame + (forwards ? 1 : -1)) % frames + frames) % frames;
}

// Answers a reference into the content, so writing through it changes the content itself; it must
// not outlive that object. Without frames the index is ignored, and with them it is clamped into
// the array.
uint32_t& CdgLedsPatternOf(CsdDeviceValueLEDs& content, int32_t frame) {
  if (!HasFrames(content.m_mode)) return content.m_image;
  return content.m_frames[std::clamp(frame, 0, CsdDeviceValueLEDs::kMaxFrames - 1)];
}

CxxTString CdgLedsCountText(const CsdDeviceValueLEDs& content, int32_t frame) {
  // Frames count from 0 inside and from 1 on the screen: frame 0 of 4 reads "1 of 4".
  int32_t count = 1;
  content.FramePattern(frame, &count);
  CxxTString text;
  text.Format(u"%d of %d", frame + 1, count);
  return text;
}

// Clears only the bits under the mask; whatever else the word carries stays as it was.
void CdgLedsClear(CsdDeviceValueLEDs& content, int32_t frame) {
  CdgLedsPatternOf(content, frame) &= ~CsdDeviceValueLEDs::kPatternMask;
}

// Exclusive-or with the mask flips each LED bit and leaves the bits outside it alone, so inverting
// twice restores the pattern.
void CdgLedsInvert(CsdDeviceValueLEDs& content, int32_t frame) {
  CdgLedsPatternOf(content, frame) ^= CsdDeviceValueLEDs::kPatternMask;
}

void CdgLedsRepeat(CsdDeviceValueLEDs& content, int32_t frame) {
  // Frame 0 would take the last frame of the array, but the dialog enables the button only past
  // frame 0. In modes without frames both references lead to m_image, and the copy changes
  // nothing.
  const int32_t before = frame > 0 ? frame - 1 : CsdDeviceValueLEDs::kMaxFrames - 1;
  CdgLedsPatternOf(content, frame) = CdgLedsPatternOf(content, before);
}

// Maps a value to a slider position, rounded and kept within 0 and steps. With -10 to 50 in 60
// steps, 20 lands on 60 * 30 / 60 = 30, while 80 stops at 60 and -15 at 0. An empty range answers
// 0, which avoids dividing by zero.
int32_t CdgLedsRange::Position(double x) const {
  if (maximum == minimum) return 0;
  const double p = std::round(std::min<double>(steps, steps * (x - minimum) / (maximum - minimum)));
  return std::max(0, static_cast<int32_t>(p));
}

// The way back from Position: with -10 to 50 in 60 steps, position 30 gives -10 + 60 * 30 / 60 =
// 20. Without steps there is nothing to divide by, so the minimum is the answer. The limits are
// ordered before clamping because std::clamp needs the lower one first.
double CdgLedsRange::Value(int32_t position) const {
  if (steps <= 0) return minimum;
  const double x = minimum + (maximum - minimum) * position / steps;
  return std::clamp(x, std::min(minimum, maximum), std::max(minimum, maximum));
}

// Without a device the range keeps its default limits. The steps are the rounded span plus extra:
// 0 to 100 gives 100 steps with extra 0 and 101 with extra 1. A slider must be set and read with
// the same extra, or its positions mean different values; the brightness maximum uses 0 and the
// traces use 1.
CdgLedsRange CdgLedsRangeOf(const CsoObject* object, int32_t extra) {
  CdgLedsRange range;
  if (const CsdDevice* device = DeviceOf(object)) {
    range.minimum = device->GetMinimum();
    range.maximum = device->GetMaximum();
  }
  range.steps = static_cast<int32_t>(std::lround(range.maximum - range.minimum)) + extra;
  return range;
}

// ---- the pattern editor ----

bool CdgILEDsPatternButton::SubclassItem(int id, wxWindow* parent) {
  if (!TakeItemPlace(id, parent)) return false;
  // Before the button's own release handling, which makes the click.
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    m_released = e.GetPosition();
    e.Skip();
  });
  return true;
}

bool CdgILEDsPatternButton::ToggleAt(const wxPoint& point) {
  const wxSize size = GetClientSize();
  const CdwLedGrid grid = CdwLedEditorGrid(RECT{0, 0, size.x, size.y});
  int32_t column = 0, row = 0;
  // A point outside the LEDs changes nothing and answers false.
  if (!CdwLedAt(grid, point.x, point.y, column, row)) return false;
  // Bits run along a row of five columns and then on to the next row: column 2 of row 3 is bit 2 +
  // 5 * 3 = 17.
  m_owner.CurrentPattern() ^= 1u << (column + 5 * row);
  Refresh(false);
  return true;
}

void CdgILEDsPatternButton::DrawItem(const DRAWITEMSTRUCT& item) {
  CdwDrawLedEditor(item.hDC, item.rcItem, m_owner.CurrentPattern());
}

void CdgILEDsPatternButton::Click() {
  // The pattern changes before the base class handles the click, so a handler that the click
  // reaches finds the new pattern and has only to show and save it.
  ToggleAt(m_released);
  CaaButtonWindow::Click();
}

// ---- the dialog ----

CdgILEDs::CdgILEDs() {
  // The handlers are bound by id to the dialog before Create makes its controls. Command events
  // travel from a control up to its parent, so they arrive here also from controls that are
  // replaced later in Load.
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnDisplayMode(); }, kIdDisplay);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnName(); }, kIdName);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExpand(); }, kIdExpand);
  // Skipping lets the base class see the event as well. Handlers bound last run first, and without
  // the skip the base would not learn that a list is down and could take the lost activation for a
  // click elsewhere, hiding the dialog.
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) { OnBrightnessDropDown(); e.Skip(); },
       kIdBrightness);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnBrightnessChosen(); }, kIdBrightness);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnMaximumText(); }, kIdMaximum);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnMessageChosen(); }, kIdMessage);
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) { OnMessageDropDown(); e.Skip(); },
       kIdMessage);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnMessageTyped(); }, kIdMessage);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFade(); }, kIdFade);
  // The spin's upper arrow goes on to the next frame.
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnFrameStep(true); }, kIdFrameSpin);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnFrameStep(false); }, kIdFrameSpin);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, kIdClear);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRepeat(); }, kIdRepeat);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInvert(); }, kIdInvert);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPatternEdited(); }, kIdPattern);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnIndex(); }, kIdIndex);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSpeedText(); }, kIdSpeed);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnGraphType(); }, kIdGraph);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSpeedSlider(); }, kIdSpeedSlider);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnLevel(); }, kIdLevel);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnMaximumSlider(); }, kIdMaximumSlider);
  // The index is captured by value because the handlers outlive the loop.
  for (int b = 0; b < 3; ++b) {
    const TraceIds& ids = kTraceIds[b];
    Bind(wxEVT_COMBOBOX, [this, b](wxCommandEvent&) { OnTraceSource(b); }, ids.source);
    Bind(wxEVT_TEXT, [this, b](wxCommandEvent&) { OnTraceMaximumText(b); }, ids.maximum);
    Bind(wxEVT_TEXT, [this, b](wxCommandEvent&) { OnTraceValueText(b); }, ids.value);
    // The step is subtracted in OnTraceValueStep, so the upper arrow passes -1 to raise the value.
    Bind(wxEVT_SPIN_UP, [this, b](wxSpinEvent&) { OnTraceValueStep(b, -1); }, ids.spin);
    Bind(wxEVT_SPIN_DOWN, [this, b](wxSpinEvent&) { OnTraceValueStep(b, 1); }, ids.spin);
    Bind(wxEVT_SLIDER, [this, b](wxCommandEvent&) { OnTraceSlider(b); }, ids.slider);
  }
  // This command is posted by the dialog to itself, so that the message field is rewritten only
  // after the combo box has finished handling its own event.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnUpdateMessageText(); },
       CaaWxId(kCmdUpdateMessageText));
}

// Opens the modeless dialog on the visual. The result is null when the window could not be made;
// the dialog has then been destroyed already.
CdgILEDs* CdgILEDs::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgILEDs(), kTemplate, visual);
}

// The module and the action are asked of the edit controller at each use and not kept, so both can
// be null at any call.
CsmModule* CdgILEDs::Module() const { return CcdEditController::Instance().GetTargetModule(); }

CsmLineOutput* CdgILEDs::Action() const { return CcdEditController::Instance().GetOutputPart(); }

// Copies the action's LED content into m_leds, first creating it when the action has none. Without
// an action m_leds stays as it is. Load needs this before it fills any control, since those show
// m_leds.
void CdgILEDs::ReadBack() {
  CsmLineOutput* action = Action();
  if (action && !action->GetValue().GetLEDs()) action->InitLEDs();
  if (const CsdDeviceValueLEDs* content = action ? action->GetValue().GetLEDs() : nullptr)
    m_leds = *content;
}

// Writes every field, whichever one changed, so m_leds must be complete before the call. Without a
// module or an action nothing is written.
void CdgILEDs::Save() {
  CsmModule* module = Module();
  CsmLineOutput* action = Action();
  if (!module || !action) return;
  module->SetLEDsTiming(action, m_leds.m_brightness, m_leds.m_brightnessSource,
                        m_leds.m_brightnessMaximum);
  module->SetLEDsMode(action, m_leds.m_mode);
  module->SetLEDsVariant(action, m_leds.m_graphType);
  module->SetLEDsText(action, m_leds.m_name);
  module->SetLEDsMessageSource(action, m_leds.m_message, m_leds.m_messageSource);
  module->SetLEDsLevels(action, m_leds.m_brightness, m_leds.m_fade, m_leds.m_speed);
  module->SetLEDsWord(action, m_leds.m_image);
  // The pattern goes over as bytes: the frame count first, then every frame of the array,
  // including those beyond the count. Each word is stored low byte first whatever the machine's
  // own order: 0x01020304 becomes 04 03 02 01.
  uint8_t block[4 * (1 + CsdDeviceValueLEDs::kMaxFrames)];
  auto put = [&](int i, uint32_t word) {
    for (int k = 0; k < 4; ++k) block[4 * i + k] = static_cast<uint8_t>(word >> (8 * k));
  };
  put(0, static_cast<uint32_t>(m_leds.m_frameCount));
  for (int i = 0; i < CsdDeviceValueLEDs::kMaxFrames; ++i) put(1 + i, m_leds.m_frames[i]);
  module->SetLEDsPattern(action, block, sizeof block);
  for (int32_t n = 0; n < CsdDeviceValueLEDs::kTraces; ++n) {
    module->SetOutputLEDsDevice(action, m_leds.m_traceSources[n], n);
    module->SetLEDsChannelValue1(action, static_cast<float>(m_leds.m_traceMaximums[n]), n);
    module->SetLEDsChannelValue2(action, static_cast<float>(m_leds.m_traceValues[n]), n);
  }
  // Takes the content back as the model now holds it; the trace numbers, for one, were narrowed to
  // float on the way.
  ReadBack();
}

// Runs inside the base class's start-up with m_loading set. The content is read first, then
// controls are replaced, rows gathered, lists filled, and LayOut comes last because it picks the
// rows from the finished state.
void CdgILEDs::Load() {
  ReadBack();
  m_frame = 0;
  m_expanded = false;

  m_pattern = new CdgILEDsPatternButton(*this);
  // When the button cannot take the template control's place it is deleted and the pointer
  // cleared; ShowCount tests for that.
  if (!m_pattern->SubclassItem(kIdPattern, this)) {
    delete m_pattern;
    m_pattern = nullptr;
  }
  // Puts a filtering edit in the place of a template control. On failure the new edit is deleted
  // and the answer is null, so each caller sets its options only on an edit that is really there.
  auto subclass = [this](int id) -> CaaEdit* {
    auto* edit = new CaaEdit();
    if (edit->SubclassItem(id, this)) return edit;
    delete edit;
    return nullptr;
  };
  if ((m_nameEdit = subclass(kIdName))) {
    m_nameEdit->SetAcceptMask(CaaCharDigit | CaaCharLetter | CaaCharExtra);
    m_nameEdit->SetAcceptChars(CxxTString(u" "));
  }
  if ((m_maximumEdit = subclass(kIdMaximum))) m_maximumEdit->SetSignedRealMode();
  if ((m_speedEdit = subclass(kIdSpeed))) {
    m_speedEdit->SetAcceptMask(CaaCharDigit);
    m_speedEdit->hideCaretWhenReadOnly = true;
  }
  for (int b = 0; b < 3; ++b) {
    if ((m_traceMaximumEdits[b] = subclass(kTraceIds[b].maximum)))
      m_traceMaximumEdits[b]->SetSignedRealMode();
    if ((m_traceValueEdits[b] = subclass(kTraceIds[b].value)))
      m_traceValueEdits[b]->hideCaretWhenReadOnly = true;
  }

  m_displayRow.Init(this, kIdDisplayLabel, kIdDisplay);
  m_nameRow.Init(this, kIdNameLabel, kIdName);
  // The frame block spans the navigation row, which starts at the same label. Showing or hiding
  // one therefore touches controls of the other, and LayOut depends on the order in which it does
  // so.
  m_frameBlock.Init(this, kIdFrameLabel, kIdPattern);
  m_navigationRow.Init(this, kIdFrameLabel, kIdRepeat);
  m_editingRow.Init(this, kIdClear, kIdPattern);
  m_indexRow.Init(this, kIdIndexLabel, kIdIndex);
  m_messageRow.Init(this, kIdMessage, kIdMessage);
  m_graphRow.Init(this, kIdGraphLabel, kIdGraph);
  for (int b = 0; b < 3; ++b) {
    const TraceIds& ids = kTraceIds[b];
    m_traces[b].source.Init(this, ids.label, ids.source);
    m_traces[b].maximum.Init(this, ids.maximumLabel, ids.slider);
    m_traces[b].value.Init(this, ids.valueLabel, ids.spin);
    m_traces[b].value.GetItem(ids.valueLabel);
  }
  for (int i = 0; i < 5; ++i) m_lines[i].Init(this, kIdFirstLine + i, kIdFirstLine + i);
  m_brightnessRow.Init(this, kIdBrightnessLabel, kIdBrightness);
  m_levelRow.Init(this, kIdLevel, kIdLevel);
  m_maximumRow.Init(this, kIdMaximumLabel, kIdMaximumSlider);
  m_fadeRow.Init(this, kIdFadeLabel, kIdFade);
  m_speedRow.Init(this, kIdSpeedLabel, kIdSpeedSlider);
  m_header.Init(this, kIdHeader, kIdExpand);

  FillDisplayTypes();
  FillBrightness();
  FillFades();
  FillIndex();
  FillMessages();
  FillGraphTypes();
  for (int b = 0; b < 3; ++b) FillTraceRow(b);
  // The frame and value spins only step: they never reach an end of their range.
  if (auto* spin = wxDynamicCast(FindWindow(kIdFrameSpin), wxSpinButton)) {
    spin->SetRange(-1000000, 1000000);
    spin->SetValue(0);
  }
  if (auto* slider = wxDynamicCast(FindWindow(kIdSpeedSlider), wxSlider)) {
    slider->SetRange(1, 10);
    slider->SetValue(m_leds.m_speed);
  }
  if (auto* slider = wxDynamicCast(FindWindow(kIdLevel), wxSlider)) {
    slider->SetRange(1, 10);
    slider->SetValue(m_leds.m_brightness);
  }
  CxxTString speed;
  speed.Format(u"%d", m_leds.m_speed);
  CdgSetItemTextIfChanged(FindWindow(kIdSpeed), speed);
  CdgSetItemTextIfChanged(FindWindow(kIdName), m_leds.m_name);
  ShowCount();
  LayOut();
}

bool CdgILEDs::DoDataExchangeEx(bool save) {
  if (!save) {
    // Only the size is seen to here. The handlers put each edit into m_leds as it happens, so
    // nothing is left to collect from the controls when saving.
    FitToShownControls();
  }
  return true;
}

void CdgILEDs::AfterLoad() {
  FitToShownControls();
}

void CdgILEDs::FillDisplayTypes() {
  ComboReset(this, kIdDisplay);
  for (const CodeEntry& entry : kDisplayTypes)
    CdgAddComboItem(this, kIdDisplay, entry.code, CxxTString(entry.text));
  SelectComboByData(this, kIdDisplay, m_leds.m_mode);
}

// The list holds the objects in the controller's order and, last, the fixed level as a number. A
// null or unknown source has index -1 and so selects that last entry. OnBrightnessChosen relies on
// the same order.
void CdgILEDs::FillBrightness() {
  ComboReset(this, kIdBrightness);
  CdgFillComboFromList(this, kIdBrightness, ChoicesOf(&CcdEditController::FillObjectChoice4));
  CxxTString level;
  level.Format(u"%d", m_leds.m_brightness);
  CdgAddComboItem(this, kIdBrightness, -1, level);
  const int index = IndexOfObject(&CcdEditController::FillObjectChoice4, m_leds.m_brightnessSource);
  ComboSetCurSel(this, kIdBrightness, index >= 0 ? index : ComboGetCount(this, kIdBrightness) - 1);
  ShowBrightnessMaximum();
}

void CdgILEDs::ShowBrightnessMaximum() {
  const CsoObject* control = m_leds.m_brightnessSource;
  CdgSetItemTextIfChanged(FindWindow(kIdMaximum),
                          NumberText(m_leds.m_brightnessMaximum, DecimalPlacesOf(control)));
  // No extra step here; OnMaximumText and OnMaximumSlider use the same range.
  SetSliderRange(kIdMaximumSlider, CdgLedsRangeOf(control, 0), m_leds.m_brightnessMaximum);
}

// The high end is kept at least one above the low end, because a slider needs a range that is not
// empty. A device range of 0 to 0.4 rounds to 0 steps, which puts both ends at 0, and the slider
// then gets 0 to 1. The range is set before the value, so the value meets the new limits.
void CdgILEDs::SetSliderRange(int id, const CdgLedsRange& range, double value) {
  auto* slider = wxDynamicCast(FindWindow(id), wxSlider);
  if (!slider) return;
  const int low = range.Position(range.minimum), high = range.Position(range.maximum);
  slider->SetRange(low, std::max(low + 1, high));
  slider->SetValue(range.Position(value));
}

void CdgILEDs::FillFades() {
  ComboReset(this, kIdFade);
  for (const CodeEntry& entry : kFades)
    CdgAddComboItem(this, kIdFade, entry.code, CxxTString(entry.text));
  SelectComboByData(this, kIdFade, m_leds.m_fade);
}

// The index of an image array is kept in m_traceSources[0], the same field the first trace of a
// graph uses, so a choice made in one mode shows up in the other. Nothing is selected when there
// is no source.
void CdgILEDs::FillIndex() {
  ComboReset(this, kIdIndex);
  CdgFillComboFromList(this, kIdIndex, ChoicesOf(&CcdEditController::FillObjectChoice3));
  ComboSetCurSel(this, kIdIndex,
                 IndexOfObject(&CcdEditController::FillObjectChoice3, m_leds.m_traceSources[0]));
}

void CdgILEDs::FillMessages() {
  // Objects come first, in parentheses and in the controller's order; the typed text comes last,
  // in quotation marks. OnMessageChosen tells the two kinds apart by position, so nothing may be
  // added after the text entry.
  ComboReset(this, kIdMessage);
  for (const CcdChoiceItem& item : ChoicesOf(&CcdEditController::FillObjectChoice2))
    CdgAddComboItem(this, kIdMessage, item.value, u"(" + item.text + u")");
  CdgAddComboItem(this, kIdMessage, -1,
                  m_leds.m_message.IsEmpty() ? CxxTString() : u"\"" + m_leds.m_message + u"\"");
  const int index = IndexOfObject(&CcdEditController::FillObjectChoice2, m_leds.m_messageSource);
  ComboSetCurSel(this, kIdMessage, index >= 0 ? index : ComboGetCount(this, kIdMessage) - 1);
  wxPostEvent(this, wxCommandEvent(wxEVT_MENU, CaaWxId(kCmdUpdateMessageText)));
}

void CdgILEDs::FillGraphTypes() {
  ComboReset(this, kIdGraph);
  for (int32_t type : kGraphTypes)
    CdgAddComboItem(this, kIdGraph, type, CxxTString(XcDisplayTypeName(static_cast<uint32_t>(type))));
  SelectComboByData(this, kIdGraph, m_leds.m_graphType);
}

void CdgILEDs::FillTraceRow(int b) {
  const TraceIds& ids = kTraceIds[b];
  ComboReset(this, ids.source);
  CdgAddComboItem(this, ids.source, -1, CxxTString(u"(number)"));
  CdgFillComboFromList(this, ids.source, ChoicesOf(&CcdEditController::FillObjectChoice4));
  const int index = IndexOfObject(&CcdEditController::FillObjectChoice4, m_leds.m_traceSources[b]);
  // The "(number)" entry in front shifts the objects by one: the object with index 2 sits at
  // position 3. OnTraceSource takes the one off again.
  ComboSetCurSel(this, ids.source, m_leds.m_traceSources[b] ? index + 1 : 0);
  ShowTraceMaximum(b);
  CxxTString value;
  value.Format(u"%d", static_cast<int32_t>(m_leds.m_traceValues[b]));
  CdgSetItemTextIfChanged(FindWindow(ids.value), value);
  if (auto* spin = wxDynamicCast(FindWindow(ids.spin), wxSpinButton)) {
    spin->SetRange(-1000000, 1000000);
    spin->SetValue(0);
  }
}

void CdgILEDs::ShowTraceMaximum(int b) {
  const TraceIds& ids = kTraceIds[b];
  const CsoObject* source = m_leds.m_traceSources[b];
  CdgSetItemTextIfChanged(FindWindow(ids.maximum),
                          NumberText(m_leds.m_traceMaximums[b], DecimalPlacesOf(source)));
  SetSliderRange(ids.slider, CdgLedsRangeOf(source, 1), m_leds.m_traceMaximums[b]);
}

// Brings the counter, the Repeat button and the drawn pattern in line with m_frame and m_leds;
// call it after either changes. Repeat needs a frame before the present one, so it is off at frame
// 0.
void CdgILEDs::ShowCount() {
  CaaGroup::SetItemText(FindWindow(kIdFrameCount), Wx(CdgLedsCountText(m_leds, m_frame)));
  if (wxWindow* repeat = FindWindow(kIdRepeat)) repeat->Enable(m_frame > 0);
  if (m_pattern) m_pattern->Refresh(false);
}

// ---- layout ----

void CdgILEDs::LayOut() {
  // The former value is put back at the end instead of false, because Load calls this while
  // m_loading is already set and must find it still set afterwards.
  const bool was = std::exchange(m_loading, true);
  std::vector<CaaGroup*> rows{&m_displayRow};
  const int32_t mode = m_leds.m_mode;
  // A source object replaces the fixed level: its maximum row takes the place of the level slider,
  // and an image then offers no fade.
  const bool controlled = m_leds.m_brightnessSource != nullptr;
  // While the section is closed a single header row stands for it and names what opening it will
  // show.
  auto collapsed = [&](const char16_t* text) {
    rows.push_back(&m_header);
    CaaGroup::SetItemText(FindWindow(kIdHeader), Wx(CxxTString(text)));
  };
  auto speed = [&](const char16_t* unit) {
    rows.push_back(&m_speedRow);
    CaaGroup::SetItemText(FindWindow(kIdSpeedUnit), Wx(CxxTString(unit)));
  };
  switch (mode) {
    case CsdLedsImage:
      rows.insert(rows.end(), {&m_frameBlock, &m_nameRow});
      if (!m_expanded) {
        collapsed(controlled ? u"Brightness" : u"Brightness && Fade");
      } else {
        PlaceBrightness(rows);
        if (!controlled) rows.push_back(&m_fadeRow);
      }
      break;
    case CsdLedsAnimation:
      rows.insert(rows.end(), {&m_frameBlock, &m_nameRow});
      if (!m_expanded) {
        collapsed(u"Brightness && Speed");
      } else {
        PlaceBrightness(rows);
        speed(u"(frames/second)");
      }
      break;
    case CsdLedsMessage:
      rows.push_back(&m_messageRow);
      if (!m_expanded) {
        collapsed(u"Brightness && Speed");
      } else {
        PlaceBrightness(rows);
        speed(u"(pixels/second)");
      }
      break;
    case CsdLedsGraph:
      rows.push_back(&m_graphRow);
      PlaceTraces(rows);
      rows.push_back(&m_nameRow);
      if (!m_expanded)
        collapsed(u"Brightness");
      else
        PlaceBrightness(rows);
      break;
    case CsdLedsImageArray:
      rows.insert(rows.end(), {&m_indexRow, &m_frameBlock, &m_nameRow});
      if (!m_expanded)
        collapsed(u"Brightness");
      else
        PlaceBrightness(rows);
      break;
    default:
      break;
  }
  // The rows that go are hidden before the others show, so that the control with the focus
  // keeps it when its row stays.
  std::vector<CaaGroup*> all{&m_displayRow, &m_nameRow,       &m_frameBlock, &m_indexRow,
                             &m_messageRow, &m_graphRow,      &m_brightnessRow, &m_levelRow,
                             &m_maximumRow, &m_fadeRow,       &m_speedRow,   &m_header};
  // Together with the list above, this must name every row that can be shown: a row missing here
  // would stay on the screen after a change of mode.
  for (TraceRow& t : m_traces) all.insert(all.end(), {&t.source, &t.maximum, &t.value});
  for (CaaGroup& line : m_lines) all.push_back(&line);
  for (CaaGroup* row : all)
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) row->Show(false);
  for (CaaGroup* row : rows) row->Show(true);
  // This has to follow the showing of the rows. The frame block, shown just before, covers these
  // controls too and would bring them back. A single image has no frames to step through.
  if (mode == CsdLedsImage) m_navigationRow.Show(false);
  if (wxWindow* repeat = FindWindow(kIdRepeat)) repeat->Enable(m_frame > 0);
  Refresh();
  FitToShownControls();
  Update();
  m_loading = was;
}

void CdgILEDs::PlaceBrightness(std::vector<CaaGroup*>& rows) {
  rows.push_back(&m_brightnessRow);
  rows.push_back(m_leds.m_brightnessSource ? &m_maximumRow : &m_levelRow);
}

void CdgILEDs::PlaceTraces(std::vector<CaaGroup*>& rows) {
  int traces = 0;
  for (const GraphRows& g : kGraphRows)
    if (g.graphType == m_leds.m_graphType) traces = g.traces;
  if (traces == 0) return;
  rows.push_back(&m_lines[0]);
  for (int b = 0; b < traces; ++b) {
    const TraceIds& ids = kTraceIds[b];
    // The same three rows serve all graph types, so each label is set anew for the type.
    CaaGroup::SetItemText(
        FindWindow(ids.label),
        Wx(CxxTString(XcDisplayChannelName(static_cast<uint32_t>(m_leds.m_graphType), b))));
    rows.push_back(&m_traces[b].source);
    // A trace with a source object shows the maximum it is scaled to; one without shows its fixed
    // number.
    rows.push_back(m_leds.m_traceSources[b] ? &m_traces[b].maximum : &m_traces[b].value);
    rows.push_back(&m_lines[b + 1]);
  }
}

// ---- handlers ----

void CdgILEDs::OnDisplayMode() {
  if (Quiet() || !TransferDataFromWindow()) return;
  const int data = GetComboSelData(this, kIdDisplay);
  if (data < 0) return;
  m_leds.m_mode = data;
  // The section closes again, since what it holds depends on the mode.
  m_expanded = false;
  Saved();
  ShowCount();
  LayOut();
}

void CdgILEDs::OnName() {
  if (Quiet() || !TransferDataFromWindow()) return;
  GetItemText(this, kIdName, m_leds.m_name);
  Saved();
}

void CdgILEDs::OnExpand() {
  m_expanded = true;
  LayOut();
}

// Refreshes the last entry just before the list is seen, so it offers the present level. The
// selection is put back after the text is replaced.
void CdgILEDs::OnBrightnessDropDown() {
  if (Quiet()) return;
  wxComboBox* list = ComboOf(this, kIdBrightness);
  if (!list || list->GetCount() == 0) return;
  const bool was = std::exchange(m_loading, true);
  const int selection = list->GetSelection();
  CxxTString level;
  level.Format(u"%d", m_leds.m_brightness);
  list->SetString(list->GetCount() - 1, Wx(level));
  list->SetSelection(selection);
  m_loading = was;
}

void CdgILEDs::OnBrightnessChosen() {
  if (Quiet() || !TransferDataFromWindow()) return;
  const int selection = ComboGetCurSel(this, kIdBrightness);
  const int last = ComboGetCount(this, kIdBrightness) - 1;
  if (selection < 0) return;
  const bool was = std::exchange(m_loading, true);
  // The last entry is the fixed level, so choosing it drops the source. Every other position is
  // the object's index in the controller's list.
  if (selection == last) {
    m_leds.m_brightnessSource = nullptr;
    FillBrightness();
  } else {
    m_leds.m_brightnessSource = ObjectAtIndex(&CcdEditController::FillObjectChoice4, selection);
    ShowBrightnessMaximum();
  }
  m_loading = was;
  Saved();
  LayOut();
}

void CdgILEDs::OnLevel() {
  if (Quiet()) return;
  auto* slider = wxDynamicCast(FindWindow(kIdLevel), wxSlider);
  if (!slider) return;
  m_leds.m_brightness = std::clamp(slider->GetValue(), 0, 10);
  if (wxComboBox* list = ComboOf(this, kIdBrightness); list && list->GetCount() > 0) {
    const bool was = std::exchange(m_loading, true);
    const int selection = list->GetSelection();
    // The number entry at the end of the list follows the slider while it moves.
    list->SetString(list->GetCount() - 1, wxString::Format("%d", m_leds.m_brightness));
    list->SetSelection(selection);
    m_loading = was;
  }
  Saved();
}

void CdgILEDs::OnMaximumText() {
  if (Quiet()) return;
  CxxTString text;
  GetItemText(this, kIdMaximum, text);
  double number = 0;
  // Text that is no number yet, such as an empty field, leaves the stored maximum alone. The text
  // itself is never rewritten here, so the user can go on typing while the slider follows.
  if (!CaaReadNumber(text, number)) return;
  m_leds.m_brightnessMaximum = number;
  const bool was = std::exchange(m_loading, true);
  SetSliderRange(kIdMaximumSlider, CdgLedsRangeOf(m_leds.m_brightnessSource, 0), number);
  m_loading = was;
  Saved();
}

void CdgILEDs::OnMaximumSlider() {
  if (Quiet()) return;
  auto* slider = wxDynamicCast(FindWindow(kIdMaximumSlider), wxSlider);
  if (!slider) return;
  // The slider's position goes back to a value through the range it was set with; the text field
  // then shows it with the device's number of decimal places.
  m_leds.m_brightnessMaximum = CdgLedsRangeOf(m_leds.m_brightnessSource, 0).Value(slider->GetValue());
  const bool was = std::exchange(m_loading, true);
  CdgSetItemTextIfChanged(FindWindow(kIdMaximum),
                          NumberText(m_leds.m_brightnessMaximum,
                                     DecimalPlacesOf(m_leds.m_brightnessSource)));
  m_loading = was;
  Saved();
}

void CdgILEDs::OnMessageChosen() {
  if (Quiet() || !TransferDataFromWindow()) return;
  wxComboBox* list = ComboOf(this, kIdMessage);
  const int selection = ComboGetCurSel(this, kIdMessage);
  if (!list || selection < 0) return;
  // The last entry is the quoted text: its first line is taken, trimmed and freed from its
  // quotation marks, so "Hello" in quotes is stored as plain Hello. The length test keeps a lone
  // quotation mark from counting as both the opening and the closing one.
  if (selection == static_cast<int>(list->GetCount()) - 1) {
    CxxTString line;
    Text(list->GetString(static_cast<unsigned>(selection))).GetField(line, u'\n', 0);
    line.TrimLeft();
    line.TrimRight();
    const std::u16string& s = line.Std();
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') line = CxxTString(s.substr(1, s.size() - 2));
    m_leds.m_message = line;
    m_leds.m_messageSource = nullptr;
  } else {
    m_leds.m_messageSource = ObjectAtIndex(&CcdEditController::FillObjectChoice2, selection);
  }
  Saved();
  wxPostEvent(this, wxCommandEvent(wxEVT_MENU, CaaWxId(kCmdUpdateMessageText)));
}

void CdgILEDs::OnMessageTyped() {
  if (Quiet()) return;
  wxComboBox* list = ComboOf(this, kIdMessage);
  if (!list) return;
  // Choosing an entry puts its text in the field too: that is no typing.
  const int selection = list->GetSelection();
  if (selection != wxNOT_FOUND && list->GetString(static_cast<unsigned>(selection)) == list->GetValue())
    return;
  if (!TransferDataFromWindow()) return;
  m_leds.m_message = Text(list->GetValue());
  // Typed text takes the place of a chosen object.
  m_leds.m_messageSource = nullptr;
  Saved();
}

void CdgILEDs::OnMessageDropDown() {
  if (Quiet()) return;
  wxComboBox* list = ComboOf(this, kIdMessage);
  if (!list || list->GetCount() == 0) return;
  const bool was = std::exchange(m_loading, true);
  const int selection = list->GetSelection();
  // The text entry is replaced by one with the message as it stands now, which typing may have
  // changed since the list was filled.
  list->Delete(list->GetCount() - 1);
  CdgAddComboItem(this, kIdMessage, -1,
                  m_leds.m_message.IsEmpty() ? CxxTString() : u"\"" + m_leds.m_message + u"\"");
  // Deleting the selected entry loses the selection. Setting it again puts the quoted entry into
  // the field, so the posted command is needed to bring back the plain message.
  if (list->GetSelection() != selection) {
    list->SetSelection(selection);
    wxPostEvent(this, wxCommandEvent(wxEVT_MENU, CaaWxId(kCmdUpdateMessageText)));
  }
  m_loading = was;
}

void CdgILEDs::OnUpdateMessageText() {
  wxComboBox* list = ComboOf(this, kIdMessage);
  if (!list) return;
  const bool was = std::exchange(m_loading, true);
  // ChangeValue sends no text event, unlike typing. With a source object the field keeps the text
  // of the chosen entry.
  if (!m_leds.m_messageSource) list->ChangeValue(Wx(m_leds.m_message));
  list->SelectAll();
  m_loading = was;
}

void CdgILEDs::OnFade() {
  if (Quiet() || !TransferDataFromWindow()) return;
  const int data = GetComboSelData(this, kIdFade);
  if (data < 0) return;
  m_leds.m_fade = data;
  Saved();
}

void CdgILEDs::OnFrameStep(bool forwards) {
  if (Quiet()) return;
  // Only the direction of the spin matters; its own number is not read. The mode decides where the
  // count wraps.
  m_frame = CdgLedsStepFrame(m_frame, m_leds.m_mode, forwards);
  ShowCount();
  Saved();
}

void CdgILEDs::OnClear() {
  CdgLedsClear(m_leds, m_frame);
  ShowCount();
  Saved();
}

void CdgILEDs::OnInvert() {
  CdgLedsInvert(m_leds, m_frame);
  ShowCount();
  Saved();
}

void CdgILEDs::OnRepeat() {
  CdgLedsRepeat(m_leds, m_frame);
  ShowCount();
  Saved();
}

void CdgILEDs::OnPatternEdited() {
  ShowCount();
  Saved();
}

void CdgILEDs::OnIndex() {
  if (Quiet() || !TransferDataFromWindow()) return;
  m_leds.m_traceSources[0] =
      ObjectAtIndex(&CcdEditController::FillObjectChoice3, ComboGetCurSel(this, kIdIndex));
  Saved();
}

void CdgILEDs::OnSpeedText() {
  if (Quiet()) return;
  CxxTString text;
  GetItemText(this, kIdSpeed, text);
  int32_t speed = 0;
  for (char16_t c : text.Std()) {
    if (c < u'0' || c > u'9') break;
    // The cap keeps a long run of digits from overflowing: at 1000 the next step reaches at most
    // 10009 before it is cut back. Reading stops at the first character that is no digit, and an
    // empty field gives 0, which is not stored.
    speed = std::min(speed * 10 + (c - u'0'), 1000);
  }
  if (speed < 1 || speed > 9) return;
  m_leds.m_speed = speed;
  if (auto* slider = wxDynamicCast(FindWindow(kIdSpeedSlider), wxSlider)) {
    const bool was = std::exchange(m_loading, true);
    slider->SetValue(speed);
    m_loading = was;
  }
  Saved();
}

void CdgILEDs::OnSpeedSlider() {
  if (Quiet()) return;
  auto* slider = wxDynamicCast(FindWindow(kIdSpeedSlider), wxSlider);
  if (!slider) return;
  m_leds.m_speed = std::clamp(slider->GetValue(), 1, 10);
  CxxTString text;
  text.Format(u"%d", m_leds.m_speed);
  const bool was = std::exchange(m_loading, true);
  // The slider was moved by the user, so only the text has to follow; in OnSpeedText it is the
  // other way round.
  CdgSetItemTextIfChanged(FindWindow(kIdSpeed), text);
  m_loading = was;
  Saved();
}

void CdgILEDs::OnGraphType() {
  if (Quiet() || !TransferDataFromWindow()) return;
  const int data = GetComboSelData(this, kIdGraph);
  if (data < 0) return;
  m_leds.m_graphType = data;
  Saved();
  // The type decides how many trace rows show and what they are called. The sources and numbers of
  // the traces are kept, also for rows that are now hidden.
  LayOut();
}

void CdgILEDs::OnTraceSource(int b) {
  if (Quiet() || !TransferDataFromWindow()) return;
  const int selection = ComboGetCurSel(this, kTraceIds[b].source);
  if (selection < 0) return;
  if (selection == 0) {
    m_leds.m_traceSources[b] = nullptr;
  } else {
    CsoObject* object = ObjectAtIndex(&CcdEditController::FillObjectChoice4, selection - 1);
    m_leds.m_traceSources[b] = object;
    // A new source brings its own scale, so the old maximum is replaced before the row is shown
    // again. LayOut below then swaps the number row for the maximum row, or back when "(number)"
    // was chosen.
    m_leds.m_traceMaximums[b] = DefaultTraceMaximum(object);
    const bool was = std::exchange(m_loading, true);
    ShowTraceMaximum(b);
    m_loading = was;
  }
  Saved();
  LayOut();
}

void CdgILEDs::OnTraceMaximumText(int b) {
  if (Quiet()) return;
  CxxTString text;
  GetItemText(this, kTraceIds[b].maximum, text);
  double number = 0;
  if (!CaaReadNumber(text, number)) return;
  m_leds.m_traceMaximums[b] = number;
  const bool was = std::exchange(m_loading, true);
  // The extra step must match ShowTraceMaximum and OnTraceSlider. A number beyond the device's
  // limits is stored as typed, while the slider stops at its end.
  SetSliderRange(kTraceIds[b].slider, CdgLedsRangeOf(m_leds.m_traceSources[b], 1), number);
  m_loading = was;
  Saved();
}

void CdgILEDs::OnTraceSlider(int b) {
  if (Quiet()) return;
  auto* slider = wxDynamicCast(FindWindow(kTraceIds[b].slider), wxSlider);
  if (!slider) return;
  const CsoObject* source = m_leds.m_traceSources[b];
  m_leds.m_traceMaximums[b] = CdgLedsRangeOf(source, 1).Value(slider->GetValue());
  const bool was = std::exchange(m_loading, true);
  CdgSetItemTextIfChanged(FindWindow(kTraceIds[b].maximum),
                          NumberText(m_leds.m_traceMaximums[b], DecimalPlacesOf(source)));
  m_loading = was;
  Saved();
}

void CdgILEDs::OnTraceValueText(int b) {
  if (Quiet()) return;
  CxxTString text;
  GetItemText(this, kTraceIds[b].value, text);
  double number = 0;
  // A field that holds no readable number leaves the trace's value as it was.
  if (!CaaReadNumber(text, number)) return;
  m_leds.m_traceValues[b] = number;
  Saved();
}

void CdgILEDs::OnTraceValueStep(int b, int step) {
  if (Quiet()) return;
  const double was = m_leds.m_traceValues[b];
  // Stepping stays within 1 and 5: from 3 the upper arrow, step -1, gives 4, and from 5 it gives 5
  // again. The text is then rewritten only when the value moved.
  m_leds.m_traceValues[b] = std::clamp(was - step, 1.0, 5.0);
  if (m_leds.m_traceValues[b] != was) {
    CxxTString text;
    text.Format(u"%d", static_cast<int32_t>(m_leds.m_traceValues[b]));
    const bool quiet = std::exchange(m_loading, true);
    CdgSetItemTextIfChanged(FindWindow(kTraceIds[b].value), text);
    m_loading = quiet;
  }
  Saved();
}
