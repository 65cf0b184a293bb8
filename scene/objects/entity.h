#pragma once
// A scene object with a name: every device and every module. Holds the name given by its
// kind, the user's title, the board pin it is wired to, and the count of entities sharing
// its base name, with the display name that tells such namesakes apart.
#include <cstdint>

#include "base/text/tstring.h"
#include "scene/objects/scene_object.h"

class CaaMedia;

class CsoEntity : public CsoObject {
 public:
  ~CsoEntity() override;

  void Serialize(CxxArchive& archive) override;
  void Initialise(const CsoCreateInfo& info) override;
  void Detach() override;
  bool UsesMedia(const CaaMedia* item) const override;
  void ForgetMedia(CaaMedia* item) override;
  CxxTString GetLabelText() const override { return GetDisplayName(); }
  CxxTString GetName() const override { return GetDisplayName(); }
  CxxTString GetBaseName() const override;
  bool IsSameCategory(const CsoObject* other) const override;

  virtual void AssignEntity(const CsoEntity& other);
  virtual CxxTString GetSubjectName() const { return GetBaseName(); }
  virtual CxxTString GetDisplayName() const;

  void SetName(const CxxTString& name);
  void SetTitle(const CxxTString& title);
  void SetPin(int32_t number, const CxxTString& text, int32_t flag);
  void UpdateDisplayName();
  // Run on every entity E of the system after entity `changed` went from base name
  // oldName to newName (either may be null); true when E's texts change.
  bool UpdateNamesakes(CsoEntity* changed, const CxxTString* oldName, const CxxTString* newName);
  static void FormatWithPin(CxxTString& out, const CxxTString& base, const CxxTString& pinText,
                            int32_t pinStyle);
  // 0: the base name alone; 1: "name pin"; 2: "name at pin".
  int32_t PinStyle() const;

  const CxxTString& GetKindName() const { return m_name; }
  const CxxTString& GetTitle() const { return m_title; }
  const CxxTString& GetPinText() const { return m_pinText; }
  const CxxTString& GetStoredDisplayName() const { return m_displayName; }
  int32_t GetPinNumber() const { return m_pinNumber; }
  int32_t GetPinFlag() const { return m_pinFlag; }
  int32_t GetNamesakes() const { return m_namesakes; }
  void SetNamesakes(int32_t count) { m_namesakes = count; }
  CaaMedia* GetPicture() const { return m_picture; }
  void SetPicture(CaaMedia* picture) { m_picture = picture; }
  CsoEntity& operator=(const CsoEntity& other) {
    if (this != &other) AssignEntity(other);
    return *this;
  }

 private:
  void StoreNameOrTitle(CxxTString& field, const CxxTString& text);

  CxxTString m_name;
  CxxTString m_title;
  int32_t m_namesakes = 0;
  CxxTString m_displayName;
  int32_t m_pinNumber = -1;
  CxxTString m_pinText;
  int32_t m_pinFlag = 0;
  CaaMedia* m_picture = nullptr;
};
