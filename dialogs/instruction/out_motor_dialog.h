#pragma once
// "Output - Motor": the speed of a motor or buggy, or the brightness of a dimmable LED, that
// a Switch or Pulse sentence sets, or the device that controls it up to a maximum value, and
// the direction: a motor's button toggles forwards and backwards, a buggy's opens the
// direction pictures.
#include <cstdint>

#include "dialogs/instruction/output_level_dialog.h"
#include "dialogs/object/sense_menu.h"
#include "uikit/dialog/control_group.h"

class CdgIOutMotor final : public CdgIOutLevel {
 public:
  static constexpr unsigned kTemplate = 648;
  static constexpr int kIdHeader = 1978;
  static constexpr int kIdExpand = 1979;
  static constexpr int kIdDirectionLabel = 1922;
  static constexpr int kIdDirection = 1923;
  static constexpr int kIdUnused = 1921;

  static CdgIOutMotor* Edit(CsvRoot* visual);

  bool IsExpanded() const { return m_expanded; }
  // The direction button's picture now.
  int32_t GetDirectionBitmap() const { return m_directionBitmap; }

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;

 private:
  CdgIOutMotor();
  bool IsLed() const;
  bool IsBuggy() const;
  // A direction other than forwards and the plain turns, or a board that drives the device:
  // the direction row shows for a motor, and a buggy's menu offers all eight.
  bool NeedsFullSet() const;
  void FillControlChoice();
  void LayOut();
  void ShowDirection();

  void OnExpand();
  void OnControlChosen();
  void OnDirection();
  void OnSenseChosen(int32_t id);

  bool m_expanded = false;
  int32_t m_directionBitmap = 0;
  CaaGroup m_headerGroup;
  CaaGroup m_controlGroup;
  CaaGroup m_valueGroup;
  CaaGroup m_directionGroup;
  CcmSense m_senseMenu;
};
