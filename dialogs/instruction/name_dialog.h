#pragma once
// "Name": renames an entity in Design mode, as the user types. Captions, pictures and
// plain objects keep no title here.
#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

class CdgIName final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 623;
  static constexpr int kIdName = 1719;

  // Opens the dialog for the entity of the visual; null when it could not.
  static CdgIName* Edit(CsvRoot* visual);

 protected:
  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void OnOK() override;

 private:
  CdgIName();
  void Apply();

  CxxTString m_name;
};
