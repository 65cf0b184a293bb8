/*
 * Turns two slider positions into a pulse's ON time and ON:OFF ratio and derives the texts shown
 * beside them. Load takes the values from the edit controller and maps them to positions in two
 * fixed tables; a slider move maps the position back to table values, and Write hands them to the
 * controller, marks the change and refreshes the texts. The free functions hold the table lookups,
 * the arithmetic and the formatting and know nothing of the dialog.
 */
#include "dialogs/instruction/pulse_dialog.h"

#include <wx/sizer.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "dialogs/instruction/instruction_templates.h"
#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/control_group.h"

namespace {

struct OnTime {
  uint32_t ms;
  int32_t stringId;
};
constexpr OnTime kOnTimes[] = {{200, 58},  {250, 59},  {500, 60},  {1000, 61}, {2000, 62},
                               {3000, 63}, {4000, 64}, {5000, 65}, {0, -1}};
constexpr int kOnTimeCount = 8;

// The two loops give 10 + 9 = 19 pairs, exactly the array's size. 1:1 comes from the first loop
// alone, which is why the second starts at 2. Changing either bound means changing the array size
// in step, here and in the header.
std::array<std::pair<int32_t, int32_t>, 19> MakeRatios() {
  std::array<std::pair<int32_t, int32_t>, 19> ratios{};
  size_t n = 0;
  for (int32_t off = 1; off <= 10; ++off) ratios[n++] = {1, off};
  for (int32_t on = 2; on <= 10; ++on) ratios[n++] = {on, 1};
  std::stable_sort(ratios.begin(), ratios.end(), [](const auto& a, const auto& b) {
    return static_cast<float>(a.first) / a.second > static_cast<float>(b.first) / b.second;
  });
  return ratios;
}

wxString Decimal(int32_t n) { return wxString::Format("%d", n); }

}  // namespace

const std::array<std::pair<int32_t, int32_t>, 19>& CdgPulseRatios() {
  static const auto ratios = MakeRatios();
  return ratios;
}

int CdgNearestPulseRatio(int32_t on, int32_t off) {
  // An OFF part of 0 stands for an endless ratio. 1e30f is so large that subtracting a table value
  // does not change it as a float, so all distances are equal and position 0, 10:1, wins.
  const float wanted = off != 0 ? static_cast<float>(on) / static_cast<float>(off) : 1e30f;
  int best = 0;
  float bestDistance = 0;
  const auto& ratios = CdgPulseRatios();
  for (int i = 0; i < static_cast<int>(ratios.size()); ++i) {
    const float value = static_cast<float>(ratios[i].first) / static_cast<float>(ratios[i].second);
    const float distance = std::fabs(value - wanted);
    // The strict comparison keeps the earlier of two equally near ratios: 3:2 is 1.5, 0.5 away
    // from both 2:1 (position 8) and 1:1 (position 9), so 8 is returned.
    if (i == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int CdgPulseOnTimePosition(uint32_t onMs) {
  // Stops before the table's closing {0, -1} row, so an ON time of 0 gives -1 rather than a
  // position past the slider's range.
  for (int i = 0; i < kOnTimeCount; ++i)
    if (kOnTimes[i].ms == onMs) return i;
  return -1;
}

uint32_t CdgPulseOffTime(uint32_t onMs, int32_t onPart, int32_t offPart) {
  if (onPart == 0) return 50000;
  // The product is formed in 64 bits before dividing, so it cannot overflow, and the fraction is
  // dropped: 1000 ms at 3:1 gives 1000 / 3 = 333 ms.
  return static_cast<uint32_t>(static_cast<int64_t>(offPart) * onMs / onPart);
}

CxxTString CdgPulseOffTimeText(uint32_t offMs) {
  if (offMs == 1000) {
    CxxTString text;
    text.LoadString(61);
    return text;
  }
  // Picks the fewest decimals that lose nothing: 3000 gives "3", 2500 "2.5", 250 "0.25" and 333
  // "0.333".
  const int places = offMs % 1000 == 0 ? 0 : offMs % 100 == 0 ? 1 : offMs % 10 == 0 ? 2 : 3;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", places, offMs / 1000.0);
  std::u16string text;
  for (const char* c = buffer; *c; ++c) {
    if (*c == '.')
      text += CxxTString::GetDecimalSeparator();
    else
      text += static_cast<char16_t>(*c);
  }
  text += u" seconds";
  return CxxTString(text);
}

CxxTString CdgPulseTotalTimeText(const CxxTString& thousandths) {
  double ms = 0;
  // The range test comes before the cast, as a negative value or one above the largest uint32_t
  // has no counterpart there; such a text is shown unconverted. "10000" passes and becomes "10
  // seconds".
  if (!thousandths.ToDoubleLocale(ms) || ms < 0 || ms > 4294967295.0) {
    CxxTString text = thousandths;
    text += u" seconds";
    return text;
  }
  return CdgPulseOffTimeText(static_cast<uint32_t>(std::lround(ms)));
}

CdgIPulse::CdgIPulse() {
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnOnSlider(); }, kIdOnSlider);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnRatioSlider(); }, kIdRatioSlider);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddPulses(); }, kIdAddPulses);
}

CdgIPulse* CdgIPulse::Edit(CsvRoot* visual) {
  CdgLoadInstructionTemplates();
  auto* dialog = new CdgIPulse();
  if (!dialog->Create(kTemplate, visual)) {
    dialog->Destroy();
    return nullptr;
  }
  return dialog;
}

void CdgIPulse::Load() {
  CcdEditController::Instance().GetPulseData(m_onTime, m_ratioOn, m_ratioOff, m_totalText,
                                             m_pulsesText);
  // A time that is not in the table, such as 750, gives -1. m_onTime still keeps the 750, so the
  // OFF time is computed from it and moving the ratio slider writes it back unchanged.
  m_onPosition = CdgPulseOnTimePosition(m_onTime);
  m_ratioPosition = CdgNearestPulseRatio(m_ratioOn, m_ratioOff);
  // The ratio is snapped to the listed one at once, so the numbers shown agree with the slider.
  // The controller receives the snapped pair with the next Write, not here.
  std::tie(m_ratioOn, m_ratioOff) = CdgPulseRatios()[static_cast<size_t>(m_ratioPosition)];
  if (auto* slider = wxDynamicCast(FindWindow(kIdOnSlider), wxSlider))
    slider->SetRange(0, kOnTimeCount - 1);
  if (auto* slider = wxDynamicCast(FindWindow(kIdRatioSlider), wxSlider))
    slider->SetRange(0, static_cast<int>(CdgPulseRatios().size()) - 1);
  ShowTexts();
}

void CdgIPulse::AfterLoad() { FitToShownControls(); }

void CdgIPulse::ShowTexts() {
  if (auto* slider = wxDynamicCast(FindWindow(kIdOnSlider), wxSlider))
    slider->SetValue(std::max(m_onPosition, 0));
  CxxTString onText;
  const int position = m_onPosition;
  if (position >= 0) onText.LoadString(static_cast<uint32_t>(kOnTimes[position].stringId));
  CaaGroup::SetItemText(FindWindow(kIdOnText), CaaToWx(onText.Std()));
  if (auto* slider = wxDynamicCast(FindWindow(kIdRatioSlider), wxSlider))
    slider->SetValue(m_ratioPosition);
  CaaGroup::SetItemText(FindWindow(kIdRatioOn), Decimal(m_ratioOn));
  CaaGroup::SetItemText(FindWindow(kIdRatioOff), Decimal(m_ratioOff));
  const CxxTString off = CdgPulseOffTimeText(CdgPulseOffTime(m_onTime, m_ratioOn, m_ratioOff));
  CaaGroup::SetItemText(FindWindow(kIdOffText), CaaToWx(off.Std()));
  CaaGroup::SetItemText(FindWindow(kIdTotal), CaaToWx(CdgPulseTotalTimeText(m_totalText).Std()));
  CaaGroup::SetItemText(FindWindow(kIdPulses), CaaToWx(m_pulsesText.Std()));
  Layout();
}

void CdgIPulse::Write() {
  CcdEditController::Instance().SetPulseData(m_onTime, m_ratioOn, m_ratioOff, m_totalText,
                                             m_pulsesText);
  SetChanged();
  ShowTexts();
}

void CdgIPulse::OnOnSlider() {
  auto* slider = wxDynamicCast(FindWindow(kIdOnSlider), wxSlider);
  if (m_loading || !slider) return;
  // The clamp keeps the index inside the eight real rows whatever the slider reports.
  m_onPosition = std::clamp(slider->GetValue(), 0, kOnTimeCount - 1);
  m_onTime = kOnTimes[m_onPosition].ms;
  Write();
}

void CdgIPulse::OnRatioSlider() {
  auto* slider = wxDynamicCast(FindWindow(kIdRatioSlider), wxSlider);
  if (m_loading || !slider) return;
  m_ratioPosition = std::clamp(slider->GetValue(), 0, static_cast<int>(CdgPulseRatios().size()) - 1);
  std::tie(m_ratioOn, m_ratioOff) = CdgPulseRatios()[static_cast<size_t>(m_ratioPosition)];
  Write();
}

void CdgIPulse::OnAddPulses() {
  Hide();
  CcdEditController::Instance().AddObjectToSecondCondition();
}
