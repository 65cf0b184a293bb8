#pragma once
// A port gathers up to eight on/off devices into one binary number: the OUT port drives
// up to eight outputs (bit i switches the output linked at position i), the IN port
// reads up to eight switches. Links stay sorted by the linked devices' pin numbers, so
// the lowest pin is bit 0. The number base (2, 10 or 16) decides how the value is typed
// and shown ("%0101", "&FF").
#include <cstdint>

#include "scene/devices/device.h"
#include "scene/objects/object_links.h"

// What the two ports share: the links, the number of bits and the base it is shown in.
class CsdPortDevice : public CsdDevice {
 public:
  static constexpr int32_t kMaxLinks = 8;

  int32_t GetLinkCount() const override { return m_links.GetCount(); }
  bool GetLink(int32_t n, CsmLink& link) const override { return m_links.CopyLinkAt(n, link); }
  CsoObject* GetLinkTarget(int32_t n) const override { return m_links.GetTargetAt(n); }
  int32_t GetLinkFlags(int32_t n) const override { return m_links.GetFlagAt(n); }
  int32_t FindLink(const CsoObject* object) const override { return m_links.IndexOf(object); }
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return 255.0; }
  bool IsOn() const override { return m_bits != 0; }
  bool IsOff() const override { return m_bits == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  uint32_t GetEntryChars(CsdEntryFormat& format) const override;
  void StepEntryText(CxxTString& text, int32_t step) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override;
  void GetValue(CsdDeviceValue& value) const override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;
  void GetValueText(CxxTString& out) const override;
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override;
  int32_t GetPortBase() const override { return m_base; }

  void SetBits(uint32_t bits);
  void SetNumberBase(int32_t base);
  bool HasLink(const CsoObject* object) const;
  bool IsLinkedTo(const CsoObject* object) const;

  uint32_t GetBits() const { return m_bits; }
  int32_t GetNumberBase() const { return m_base; }

 protected:
  uint32_t m_bits = 0;
  CsmLinkArray m_links;
  int32_t m_base = 10;
};

class CsdOutPort final : public CsdPortDevice {
 public:
  ~CsdOutPort() override;

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  void SortLinks() override;
  void ClearOutputs() override;
  void SetValue(const CsdDeviceValue& value) override;

  virtual void AssignOutPort(const CsdOutPort& other);

  bool CanAddOutput(const CsoObject* object) const;
  bool AddOutputLink(CsoObject* object);
  bool RemoveOutput(const CsoObject* object);
  void UpdateModulus();
  uint32_t BitsFromSource(const CsoObject* source) const;
  void SetPendingBits(uint32_t bits, CsoObject* source);

  uint32_t GetPendingBits() const { return m_pendingBits; }
  CsoObject* GetValueSource() const { return m_source; }
  CsoObject* GetPendingValueSource() const { return m_pendingSource; }
  uint32_t GetModulus() const { return m_modulus; }
  const CsmLinkArray& Outputs() const { return m_links; }

 private:
  uint32_t m_pendingBits = 0;
  CsoObject* m_source = nullptr;
  CsoObject* m_pendingSource = nullptr;
  uint32_t m_modulus = 256;
};

class CsdInPort final : public CsdPortDevice {
 public:
  ~CsdInPort() override;

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void OnRunStart() override;
  void OnTick() override;
  void OnRunStop() override;
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  void SortLinks() override;

  virtual void AssignInPort(const CsdInPort& other);

  bool CanAddInput(const CsoObject* object) const;
  bool AddInputLink(CsoObject* object);
  bool RemoveInput(const CsoObject* object);
  uint32_t Evaluate() const;

  const CsmLinkArray& Inputs() const { return m_links; }
};

// The order of port links: by the linked entities' pin numbers, lowest first; a link
// without a target, or to an object that is no entity, sorts last.
int32_t CsdComparePortLinks(const CsmLink* a, const CsmLink* b, void* userData);
