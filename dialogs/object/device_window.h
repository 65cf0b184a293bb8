#pragma once
// The property window of every device without a window of its own. One template serves all
// kinds: the window shows the rows of the device's kind and the run mode (name, socket,
// state, speed and direction, value, threshold, sign text, port value and format) and
// shrinks to them. In Design mode it edits the device's settings; in the run modes the same
// rows show the live values, and some set them (switch states, motor speed and direction,
// port values, the level slider).
#include <cstdint>
#include <memory>

#include "base/text/tstring.h"
#include "dialogs/object/socket_menu.h"
#include "dialogs/object/value_window.h"

class CcdPortChoice;
class CwacBitmapButton;

class CdgDevice final : public CdgValueWindow {
 public:
  static constexpr unsigned kTemplate = 608;
  static constexpr int kIdStateLabel = 1497;
  static constexpr int kIdState = 1498;
  static constexpr int kIdLevelCombo = 1507;
  static constexpr int kIdLevelText = 1509;
  static constexpr int kIdDirection = 1505;
  static constexpr int kIdTextLabel = 1514;
  static constexpr int kIdSignText = 1515;
  static constexpr int kIdSignTextShown = 1516;
  static constexpr int kIdPortLabel = 1520;
  static constexpr int kIdPortPrefix = 1530;
  static constexpr int kIdPortValue = 1521;
  static constexpr int kIdPortSpin = 1523;
  static constexpr int kIdPortText = 1525;
  static constexpr int kIdFormatLabel = 1536;
  static constexpr int kIdFormat = 1534;

  CdgDevice(CsoObject* object, CWrenDoc* document);
  ~CdgDevice() override;

  bool Open() override { return Create(kTemplate); }
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;
  bool ValueEditable() const override;
  bool SetsDecimalPlaces() const override { return true; }

 private:
  // Which rows show for the device and the run mode.
  void Arrange();
  int32_t Type() const;
  bool IsLevelInput() const;
  bool IsValueDevice() const;
  bool IsPort() const;
  bool HasStateButton() const;

  void OnSignText();
  void OnStateButton();
  void OnLevelChoice();
  void OnDirection();
  void OnPortValue();
  void OnFormat();
  void OnSocketMenu(wxContextMenuEvent& event);
  void OnSocketChoice(int32_t id);
  // The state, speed and direction of a motor or buggy as one value.
  void ApplyDrive();

  CxxTString m_signText;
  int32_t m_state = 0;
  int32_t m_level = 0;
  int32_t m_sense = 0;
  CsdDeviceValue m_portValue;
  CucValueEdit* m_portEdit = nullptr;
  CwacBitmapButton* m_directionButton = nullptr;
  std::unique_ptr<CcdPortChoice> m_portChoice;
  CcmSocket m_socketMenu;
};
