#pragma once
// The one record in which every value travels between devices, sentences, dialogs and
// the board link. Presence bits say which fields hold data, so one type carries a
// number, a text, an on/off state, a pair of integers, port bits, a boolean, a reference
// to another object (resolved only when read) or an LED display content.
#include <cstdint>

#include "base/persist/object.h"
#include "base/text/tstring.h"
#include "scene/values/no_value.h"

class CsdDevice;
class CsdDeviceValueLEDs;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

// Presence bits.
enum CsdValueKind : uint32_t {
  CsdValueEmpty = 0,
  CsdValueNumber = 1,
  CsdValueText = 2,
  CsdValueState = 4,
  CsdValueSecondInt = 8,
  CsdValueFirstInt = 16,
  CsdValueBase = 32,
  CsdValueBits = 64,
  CsdValueReference = 128,
  CsdValueLEDs = 256,
  CsdValueBool = 512,
};

// Operator codes of CsdDeviceValue::ApplyOperator.
enum CsdValueOperator : int32_t {
  CsdOpAdd = 0,
  CsdOpSubtract = 1,
  CsdOpMultiply = 2,
  CsdOpDivide = 3,
  CsdOpAbs = 4,
  CsdOpMin = 5,
  CsdOpMax = 6,
  CsdOpMod = 7,
  CsdOpFloor = 8,
  CsdOpRound = 9,
};

class CsdDeviceValue : public CxObject {
 public:
  CsdDeviceValue() = default;
  explicit CsdDeviceValue(double number);
  CsdDeviceValue(int32_t state, const CxxTString& text);
  CsdDeviceValue(int32_t state, int32_t firstInt, int32_t secondInt);
  // The state alone (presence bits 4).
  static CsdDeviceValue FromState(int32_t state);
  CsdDeviceValue(const CsdDeviceValue& other) : CxObject() { Copy(other); }
  CsdDeviceValue& operator=(const CsdDeviceValue& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  ~CsdDeviceValue() override;

  void Serialize(CxxArchive& archive) override;
  virtual void Copy(const CsdDeviceValue& other);
  virtual bool IsDifferent(const CsdDeviceValue& other) const;
  bool operator!=(const CsdDeviceValue& other) const { return IsDifferent(other); }

  // Setters: each sets its own bit and leaves the others, unless it says otherwise.
  void SetNumber(double number);  // kinds = 1
  void SetText(const char16_t* text);
  void SetText(const CxxTString& text) { SetText(text.c_str()); }
  void SetNumberAndText(int32_t state, double number, const char16_t* text);  // kinds = 3
  void SetBool(bool value);
  void SetState(int32_t state);
  void SetFirstInt(int32_t value);
  void SetSecondInt(int32_t value);
  void SetBase(int32_t base);
  void SetBits(uint32_t bits);
  void SetReference(CsoObject* object);
  // Takes ownership of the content; bit 256 is set exactly while there is one.
  void SetLEDs(CsdDeviceValueLEDs* content);
  void SetLEDsState(int32_t state, const CsdDeviceValueLEDs* source);  // kinds = 260
  void Clear();
  void SetReferenceState(int32_t state, const CsdDeviceValue& other);  // kinds = 134
  void SetReferenceTextParts(CsoObject* object, const CxxTString& part1,
                             const CxxTString& part2);  // kinds = 130
  void GetTextParts(CsoObject*& object, CxxTString& part1, CxxTString& part2) const;
  bool GetNumber(double& number) const;
  // Raw access for the operators: the presence bits and the number field alone.
  void SetKinds(uint32_t kinds) { m_kinds = kinds; }
  void SetNumberField(double number) { m_number = number; }

  uint32_t GetKinds() const { return m_kinds; }
  bool Has(uint32_t bits) const { return (m_kinds & bits) == bits; }
  double GetNumberField() const { return m_number; }
  bool GetBool() const { return m_boolean; }
  const CxxTString& GetText() const { return m_text; }
  int32_t GetState() const { return m_state; }
  int32_t GetFirstInt() const { return m_firstInt; }
  int32_t GetSecondInt() const { return m_secondInt; }
  int32_t GetBase() const { return m_base; }
  uint32_t GetBits() const { return m_bits; }
  CsoObject* GetReference() const { return m_reference; }
  CsdDeviceValueLEDs* GetLEDs() const { return m_leds; }

  bool UsesObject(const CsoObject* object) const;
  void ForgetObject(const CsoObject* object);
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  bool IsGreaterOrEqual(const CsdDeviceValue& other) const;
  bool IsGreaterThan(const CsdDeviceValue& other) const;
  bool IsLessThan(const CsdDeviceValue& other) const;
  bool IsEqualTo(const CsdDeviceValue& other) const;
  bool IsNotEqualTo(const CsdDeviceValue& other) const;

  void ApplyOperator(CsdDeviceValue& result, const CsdDeviceValue& second, int32_t op) const;
  void Add(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Subtract(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Multiply(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Divide(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Abs(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Min(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Max(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Mod(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Floor(CsdDeviceValue& result, const CsdDeviceValue& second) const;
  void Round(CsdDeviceValue& result, const CsdDeviceValue& second) const;

  int32_t GetScaledPercent() const;
  int32_t GetScaled1800() const;

  void FormatText(CxxTString& out, const CsdDevice* device) const;
  void FormatNumberText(CxxTString& out, const CsdDevice* device) const;
  void FormatTimeValue(CxxTString& out, const CsdDevice* device) const;
  void FormatState(CxxTString& out) const;
  void FormatSecondInt(CxxTString& out, const CsdDevice* device) const;
  void FormatStateTriple(CxxTString& out) const;
  void FormatPortText(CxxTString& out, const CsdDevice* device, bool withReferenceName,
                      bool withPrefix) const;
  void FormatBool(CxxTString& out) const;
  void FormatPlainText(CxxTString& out) const { out = m_text; }

  bool SetNumberFromText(const CxxTString& text);
  bool SetTimeFromText(const CxxTString& text);
  bool SetFromText(const CxxTString& text, CsdDevice* device);
  bool SetStateFromText(const CxxTString& text);
  bool SetServoFromText(const CxxTString& text, const CsdDevice* device);
  bool SetBitsFromText(const CxxTString& text, const CsdDevice* device);
  bool SetStateTripleFromText(const CxxTString& text);

 private:
  enum class Compare { GreaterOrEqual, Greater, Less, Equal, NotEqual };
  bool CompareWith(const CsdDeviceValue& other, Compare how) const;
  void ReleaseLEDs();

  uint32_t m_kinds = 0;
  bool m_boolean = false;
  double m_number = CsdNoValue;
  CxxTString m_text;
  int32_t m_state = 1;
  int32_t m_firstInt = 0;
  int32_t m_secondInt = 0;
  int32_t m_base = 10;
  uint32_t m_bits = 0;
  CsoObject* m_reference = nullptr;
  CsdDeviceValueLEDs* m_leds = nullptr;
};

// The value of a device scaled to 0-100 (or 0-1800) with the given maximum; d without a
// device.
int32_t CsdScaleToPercent(int32_t d, const CsoObject* object, double maximum);
int32_t CsdScaleTo1800(int32_t d, const CsoObject* object, double maximum);

// Display units of a servo's raw position (0-1800): degrees for the position servo (kind
// 76), -100 to 100 for the others.
class CsdValueScale {
 public:
  static double ToDisplay(int32_t kind, double raw);
  static int32_t FromDisplay(int32_t kind, int32_t display);
};
