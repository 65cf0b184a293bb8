#pragma once
// "Repeat": how often the sentences that follow a Repeat sentence repeat: until exit, until
// its Until condition is met, or a count of times.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"

// The text of repeat entry n: "until exit." (0), "until the 'Until' condition is met." (1),
// "once." (2), "twice." (3), "%d times." for n - 1 up to 20 (4 to 21); empty beyond.
CxxTString CdgRepeatEntryText(int32_t entry);
inline constexpr int32_t kCdgRepeatEntryCount = 22;

class CdgIRepeat final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 630;
  static constexpr int kIdRepeat = 1737;

  static CdgIRepeat* Edit(CsvRoot* visual);

 protected:
  void Load() override;

 private:
  CdgIRepeat();
  void OnRepeat();

  // The Until pair's operator, handed back so that an AND or OR pair keeps its kind.
  int32_t m_operator = 0;
  int32_t m_entry = 0;
};
