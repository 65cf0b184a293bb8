#pragma once
// The property windows of the analogue inputs the micro:bit measures itself: the
// accelerometer (the axis it measures), the tilt (pitch or roll) and the temperature (the
// micro:bit's own sensor or one on an input pin). One design: the shared name, value and
// threshold rows, and a choice of what is measured, offered in Design mode.
#include <cstdint>

#include "dialogs/object/value_window.h"

class CdgISensor : public CdgValueWindow {
 public:
  static constexpr int kIdChoiceBox = 1896;
  static constexpr int kIdFirstChoice = 1892;

  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

 protected:
  CdgISensor(CsoObject* object, CWrenDoc* document, unsigned templateId, int32_t choiceCount);

  bool Open() override { return Create(m_template); }
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;
  bool ValueEditable() const override { return RunMode() == 0 || Simulating(); }
  bool SliderMoves() const override { return RunMode() == 0 || Simulating(); }

  // The choice the device stands at (0 for the first radio button), and a new choice for
  // it, in Design mode.
  virtual int32_t CurrentChoice() const = 0;
  virtual void Choose(int32_t choice) = 0;
  virtual bool ShowsSocket() const { return false; }
  void Arrange();

 private:
  void OnChoice(int32_t choice);

  unsigned m_template;
  int32_t m_choiceCount;
};

class CdgIAccel final : public CdgISensor {
 public:
  CdgIAccel(CsoObject* object, CWrenDoc* document);
  CsdDevice* Device() const override;

 protected:
  int32_t CurrentChoice() const override;
  void Choose(int32_t choice) override;
};

class CdgITilt final : public CdgISensor {
 public:
  CdgITilt(CsoObject* object, CWrenDoc* document);
  CsdDevice* Device() const override;

 protected:
  int32_t CurrentChoice() const override;
  void Choose(int32_t choice) override;
};

class CdgITemp final : public CdgISensor {
 public:
  CdgITemp(CsoObject* object, CWrenDoc* document);
  CsdDevice* Device() const override;

 protected:
  int32_t CurrentChoice() const override;
  void Choose(int32_t choice) override;
  bool ShowsSocket() const override;
};
