#pragma once
// The options part of a system: the document's own option set, which its objects and
// views use and which is archived, and a copy of the application's defaults taken when
// the part is initialised or loaded.
#include <cstdint>

#include "shell/options/option_data.h"
#include "shell/system/root.h"

class CxxArchive;

// The preferences dialog on an option set; the dialogs install it. It answers false when
// cancelled and tells whether the user ticked "Save as default".
using CcdPreferencesEditor = bool (*)(CcdOptionData& data, bool& saveAsDefault);
// Not owned; null removes it. Answers the one installed before.
CcdPreferencesEditor CcdSetPreferencesEditor(CcdPreferencesEditor editor);

class CcdOption final : public CcdRoot {
 public:
  CcdOption() = default;
  CcdOption(const CcdOption& other) : CcdRoot() { CopyFrom(other); }
  CcdOption& operator=(const CcdOption& other) {
    CopyFrom(other);
    return *this;
  }

  void Serialize(CxxArchive& archive) override;
  void Init() override;
  void CopyFrom(const CcdOption& other);

  // 0 when cancelled, else 1.
  int32_t EditPreferences();
  void SetRadio(int32_t group, int32_t sender, bool asDefault);
  // The application's set becomes this part's default set.
  void PublishDefaults();

  CcdOptionData& GetData() { return m_document; }
  const CcdOptionData& GetData() const { return m_document; }
  CcdOptionData& GetDefaults() { return m_default; }
  const CcdOptionData& GetDefaults() const { return m_default; }

 private:
  CcdOptionData m_document;
  CcdOptionData m_default;
};
