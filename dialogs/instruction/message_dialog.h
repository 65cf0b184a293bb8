#pragma once
// "Message": the text a Message sentence shows; the viewer section below.
#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

class CdgIMessage final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 627;
  static constexpr int kIdText = 1355;

  static CdgIMessage* Edit(CsvRoot* visual);

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void WriteValues() override;

 private:
  CdgIMessage();
  void OnText();

  CxxTString m_text;
};
