#pragma once
// "Memory": which event of its recorded sensor a Memory sentence records; the viewer section
// below.
#include <memory>

#include "dialogs/instruction/counter_dialog.h"
#include "dialogs/instruction/instruction_base.h"

// The events a Memory may record: placeholder "condition?", then the controller's events.
class CdgIMemoryEventComboBox final : public CdgIConditionEventComboBox {
 public:
  using CdgIConditionEventComboBox::CdgIConditionEventComboBox;
};

class CdgIMemory final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 636;
  static constexpr int kIdLabel = 1728;
  static constexpr int kIdEvent = 1353;

  static CdgIMemory* Edit(CsvRoot* visual);

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void WriteValues() override;

 private:
  CdgIMemory();
  void ReadValues();
  void SelectEvent();
  void OnEvent();

  int32_t m_eventTest = 0;
  std::unique_ptr<CdgIMemoryEventComboBox> m_eventList;
};
