#pragma once
// "LEDs": what an output action shows on the 5 x 5 LED display. A still image, an animation
// of up to 23 frames, a scrolling message, a graph of up to three inputs or one image of an
// array picked by an input; below a header that unfolds them, the brightness (fixed or
// following another object), fade and speed. Only the rows of the display type show. The
// dialog edits a copy of the action's content, writes all of it on every change and reads
// it back.
#include <cstdint>
#include <vector>

#include "dialogs/instruction/instruction_base.h"
#include "scene/values/led_pattern.h"
#include "uikit/button/button_window.h"
#include "uikit/dialog/control_group.h"

class CaaEdit;
class CdgILEDs;
class CsmLineOutput;
class CsmModule;
class CsoObject;

// The frame a step of the frame spin moves to: forwards or back, wrapping over the 23
// frames of an animation or an image array and over the one image otherwise.
int32_t CdgLedsStepFrame(int32_t frame, int32_t mode, bool forwards);
// The pattern the editor shows and changes: frame `frame` of an animation or an image
// array, else the image.
uint32_t& CdgLedsPatternOf(CsdDeviceValueLEDs& content, int32_t frame);
// "n of m": the frame and the number of frames the mode shows with it.
CxxTString CdgLedsCountText(const CsdDeviceValueLEDs& content, int32_t frame);
// Clear, Invert and Repeat on the shown pattern; the bits above the 25 LEDs stay.
void CdgLedsClear(CsdDeviceValueLEDs& content, int32_t frame);
void CdgLedsInvert(CsdDeviceValueLEDs& content, int32_t frame);
// The frame takes the pattern of the one before it (the last frame before the first).
void CdgLedsRepeat(CsdDeviceValueLEDs& content, int32_t frame);

// A trackbar over the range of the object that drives a number: the device's minimum and
// maximum (0 to 100 without a device) in `steps` positions.
struct CdgLedsRange {
  double minimum = 0;
  double maximum = 100;
  int32_t steps = 100;
  // Position 0 .. steps of a number, clamped.
  int32_t Position(double x) const;
  // The number of a position, inside the range.
  double Value(int32_t position) const;
};
// `extra` is added to the steps (the trace rows reach one further than the brightness).
CdgLedsRange CdgLedsRangeOf(const CsoObject* object, int32_t extra);

// The 5 x 5 pattern editor: paints the dialog's current pattern through the drawing layer;
// a click toggles the LED under the point where the button was let go, repaints, and goes
// on to the dialog.
class CdgILEDsPatternButton final : public CaaButtonWindow {
 public:
  explicit CdgILEDsPatternButton(CdgILEDs& owner) : m_owner(owner) {}
  bool SubclassItem(int id, wxWindow* parent);
  // Toggles the LED at the client point; false (nothing changed) outside the grid.
  bool ToggleAt(const wxPoint& point);

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  void Click() override;

 private:
  CdgILEDs& m_owner;
  wxPoint m_released{-1, -1};
};

class CdgILEDs final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 641;
  // Posted to itself: the message list's edit field shows the bare message.
  static constexpr int kCmdUpdateMessageText = 33104;  // ID_dgILEDs_MessageUpdateMessageComboText

  static constexpr int kIdDisplayLabel = 1805;
  static constexpr int kIdDisplay = 1734;
  static constexpr int kIdNameLabel = 1812;
  static constexpr int kIdName = 1813;
  static constexpr int kIdFrameLabel = 1823;
  static constexpr int kIdFrameCount = 1824;
  static constexpr int kIdFrameSpin = 1865;
  static constexpr int kIdRepeat = 1828;
  static constexpr int kIdClear = 1825;
  static constexpr int kIdInvert = 1826;
  static constexpr int kIdPattern = 1811;
  static constexpr int kIdIndexLabel = 1827;
  static constexpr int kIdIndex = 1737;
  static constexpr int kIdMessage = 1736;
  static constexpr int kIdGraphLabel = 1834;
  static constexpr int kIdGraph = 1738;
  static constexpr int kIdBrightnessLabel = 1806;
  static constexpr int kIdBrightness = 1735;
  static constexpr int kIdLevel = 1789;
  static constexpr int kIdMaximumLabel = 1807;
  static constexpr int kIdMaximum = 1808;
  static constexpr int kIdMaximumSlider = 1790;
  static constexpr int kIdFadeLabel = 1821;
  static constexpr int kIdFade = 1742;
  static constexpr int kIdSpeedLabel = 1809;
  static constexpr int kIdSpeed = 1810;
  static constexpr int kIdSpeedUnit = 1873;
  static constexpr int kIdSpeedSlider = 1791;
  static constexpr int kIdHeader = 1978;
  static constexpr int kIdExpand = 1979;
  static constexpr int kIdFirstLine = 1868;  // the separator lines 1868..1872

  // The controls of trace row 0, 1 and 2.
  struct TraceIds {
    int label, source, maximumLabel, maximum, slider, valueLabel, value, spin;
  };
  static constexpr TraceIds kTraceIds[3] = {
      {1837, 1739, 1848, 1849, 1792, 1835, 1836, 1833},
      {1850, 1740, 1851, 1852, 1793, 1856, 1857, 1858},
      {1853, 1741, 1854, 1855, 1794, 1859, 1860, 1861},
  };

  static CdgILEDs* Edit(CsvRoot* visual);

  // What the pattern editor shows and toggles.
  uint32_t& CurrentPattern() { return CdgLedsPatternOf(m_leds, m_frame); }
  int32_t CurrentFrame() const { return m_frame; }
  bool IsExpanded() const { return m_expanded; }

  // Enter neither closes nor applies.
  void OnOK() override {}

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;
  void WriteValues() override { Save(); }

 private:
  CdgILEDs();
  struct TraceRow {
    CaaGroup source;
    CaaGroup maximum;
    CaaGroup value;
  };

  CsmModule* Module() const;
  CsmLineOutput* Action() const;
  void ReadBack();
  // The whole content to the action, then read back.
  void Save();
  void Saved() {
    Save();
    SetChanged();
  }

  void FillDisplayTypes();
  void FillBrightness();
  void FillFades();
  void FillIndex();
  void FillMessages();
  void FillGraphTypes();
  void FillTraceRow(int b);
  void ShowBrightnessMaximum();
  void ShowTraceMaximum(int b);
  void SetSliderRange(int id, const CdgLedsRange& range, double value);
  void ShowCount();
  void LayOut();
  // The rows the brightness and the graph add to the shown rows.
  void PlaceBrightness(std::vector<CaaGroup*>& rows);
  void PlaceTraces(std::vector<CaaGroup*>& rows);

  void OnDisplayMode();
  void OnName();
  void OnExpand();
  void OnBrightnessDropDown();
  void OnBrightnessChosen();
  void OnLevel();
  void OnMaximumText();
  void OnMaximumSlider();
  void OnMessageChosen();
  void OnMessageTyped();
  void OnMessageDropDown();
  void OnUpdateMessageText();
  void OnFade();
  void OnFrameStep(bool forwards);
  void OnClear();
  void OnInvert();
  void OnRepeat();
  void OnPatternEdited();
  void OnIndex();
  void OnSpeedText();
  void OnSpeedSlider();
  void OnGraphType();
  void OnTraceSource(int b);
  void OnTraceMaximumText(int b);
  void OnTraceSlider(int b);
  void OnTraceValueText(int b);
  void OnTraceValueStep(int b, int step);
  bool Quiet() const { return IsLoading(); }

  CsdDeviceValueLEDs m_leds;
  int32_t m_frame = 0;
  bool m_expanded = false;

  CdgILEDsPatternButton* m_pattern = nullptr;
  CaaEdit* m_nameEdit = nullptr;
  CaaEdit* m_maximumEdit = nullptr;
  CaaEdit* m_speedEdit = nullptr;
  CaaEdit* m_traceMaximumEdits[3] = {};
  CaaEdit* m_traceValueEdits[3] = {};

  CaaGroup m_displayRow;
  CaaGroup m_nameRow;
  CaaGroup m_frameBlock;
  CaaGroup m_navigationRow;
  CaaGroup m_editingRow;
  CaaGroup m_indexRow;
  CaaGroup m_messageRow;
  CaaGroup m_graphRow;
  TraceRow m_traces[3];
  CaaGroup m_lines[5];
  CaaGroup m_brightnessRow;
  CaaGroup m_levelRow;
  CaaGroup m_maximumRow;
  CaaGroup m_fadeRow;
  CaaGroup m_speedRow;
  CaaGroup m_header;
};
