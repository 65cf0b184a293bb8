#pragma once
// What the output dialogs of motors, buggies, dimmable LEDs and servos share: the level of
// one output action of the current sentence, typed as a number or set on a slider, or left
// to a controlling device whose reading up to a maximum value sets it; every change goes to
// the sentence at once.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

class CaaEdit;
class CsmLineOutput;
class CsoObject;

// The value at slider position `position` of 0..positions over min..max, and the position
// of a value (nearest, kept to 0..positions; 0 when the span is empty).
double CdgSliderValue(int position, int positions, double min, double max);
int CdgSliderPosition(double value, int positions, double min, double max);

// How a dialog shows the stored level: the largest level, the slider's positions, the
// slider's span without a controlling device, and the shown value of a level and back.
struct CdgLevelScale {
  int32_t levelMax;
  int positions;
  double spanMin;
  double spanMax;
  int32_t (*shown)(int32_t level);
  double (*levelOf)(double shown);
};

class CdgIOutLevel : public CdgIBase {
 public:
  static constexpr int kIdDriverLabel = 1918;
  static constexpr int kIdControl = 1917;
  static constexpr int kIdValueLabel = 1919;
  static constexpr int kIdValue = 1920;
  static constexpr int kIdSlider = 1789;

  int32_t GetLevel() const { return m_level; }
  int32_t GetSense() const { return m_sense; }
  CsoObject* GetControl() const { return m_control; }
  double GetMaximum() const { return m_maximum; }
  const CxxTString& GetLevelText() const { return m_levelText; }

 protected:
  CdgIOutLevel(const CdgLevelScale& scale, int32_t senseMin, int32_t senseMax);

  // The output action's level, direction, controlling device and maximum, kept within their
  // ranges; the title names the output; the value edit takes digits only.
  void LoadOutput();
  // The level, direction and controlling device into the sentence, the maximum into the
  // action's number.
  void SaveOutput();
  // The maximum with the controlling device's decimal places (one without a device).
  void BuildMaximumText();
  // The maximum text with a controlling device, else the level text, into the edit.
  void ShowValueText();
  // The control list's entry of the controlling device, and the slider at the value.
  void SelectControlEntry();
  void PlaceSlider();
  // The controlling device of control list entry `index` (entry 0: none).
  CsoObject* ControlAt(int index) const;
  CsoObject* Target() const { return m_target; }

  // The fields into the controls, the handlers quiet meanwhile; and that with the change on
  // record.
  void Exchange();
  void Changed();

  CsmLineOutput* m_action = nullptr;
  CsoObject* m_target = nullptr;
  CsoObject* m_control = nullptr;
  int32_t m_level = 0;
  int32_t m_sense = 2;
  double m_maximum = 0;
  CxxTString m_levelText;
  CxxTString m_maximumText;
  // The dialog writes into the value edit itself.
  bool m_updating = false;

 private:
  void SliderSpan(double& min, double& max) const;
  // A typed number is the maximum with a controlling device, else the level.
  void OnValueTyped();
  // The slider's value is the maximum with a controlling device, else the level.
  void OnSlider();

  CdgLevelScale m_scale;
  int32_t m_senseMin;
  int32_t m_senseMax;
  CaaEdit* m_valueEdit = nullptr;
};
