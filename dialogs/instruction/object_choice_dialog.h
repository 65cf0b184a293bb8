#pragma once
// The one-list dialogs of a Call or Reset sentence: which object the sentence names (a
// placeholder list whose entries carry the object's command id) and whether the link to it
// shows. The sentence kind supplies the list's entries and the read and write.
#include <memory>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"
#include "dialogs/instruction/placeholder_combo.h"
#include "scene/objects/object_array.h"

class CsoObject;
class CsoObjectArray;

// Command ids of the object lists: this base plus the object's index in the system's array.
inline constexpr int32_t kCdgObjectCommandBase = 0x8000;

// Names added by the model's fillers go into a combo box, with their item data.
class CdgComboSink final : public CsoComboSink {
 public:
  explicit CdgComboSink(wxComboBox& list) : m_list(list) {}
  int32_t AddString(const CxxTString& text) override;
  int32_t GetCount() const override;
  void SetItemData(int32_t index, int32_t data) override;

 private:
  wxComboBox& m_list;
};

// A placeholder list of objects of the system, in the order of its object array.
class CdgObjectChoiceCombo : public CdgPlaceholderCombo {
 public:
  using Filter = bool (*)(CsoObject* object, void* userData);
  CdgObjectChoiceCombo(wxWindow* dialog, int id, const CxxTString& placeholder);
  // The placeholder, then every object `filter` passes, names with a capital letter.
  void FillObjects(const CsoObjectArray* objects, Filter filter, void* userData);
  // Selects the entry of `object`, the placeholder when it has none.
  void SelectObject(const CsoObjectArray* objects, const CsoObject* object);
  // The chosen object; null for the placeholder.
  CsoObject* ChosenObject(const CsoObjectArray* objects) const;
};

class CdgIObjectChoice : public CdgIBase {
 public:
  static constexpr int kIdShowLink = 1802;
  static constexpr int kIdList = 1803;

 protected:
  CdgIObjectChoice();
  // The object array of the edited module's system; null without one.
  static const CsoObjectArray* SystemObjects();

  void Load() override;
  bool DoDataExchangeEx(bool save) override;
  void AfterLoad() override;
  void WriteValues() override;

  // What the sentence kind adds.
  virtual void ReadChoice(CsoObject*& object, bool& showLink) = 0;
  virtual void WriteChoice(CsoObject* object, bool showLink) = 0;
  virtual std::unique_ptr<CdgObjectChoiceCombo> MakeList() = 0;
  // The object if the sentence may name it, else null.
  virtual CsoObject* Accept(CsoObject* object) const = 0;

 private:
  void OnShowLink();
  void OnChoice();

  CsoObject* m_object = nullptr;
  bool m_showLink = true;
  std::unique_ptr<CdgObjectChoiceCombo> m_list;
};
