#pragma once
// The simulated logic gate: its output is high or low from the on/off states of the
// devices linked to it as inputs, worked out again at every run tick. The device kind
// chooses the logic (NOT, AND, OR, XOR, NAND, NOR, XNOR, NIB). A link that would close a
// loop of gates is kept but disabled, so that the loop search always ends.
#include <cstdint>

#include "scene/devices/device.h"
#include "scene/objects/object_links.h"

// The gate kinds of the device-kind table.
enum CsdGateKind : int32_t {
  CsdKindGate = 42,
  CsdKindNotGate = 43,
  CsdKindAndGate = 44,
  CsdKindOrGate = 45,
  CsdKindXorGate = 46,
  CsdKindNandGate = 47,
  CsdKindNorGate = 48,
  CsdKindXnorGate = 49,
  CsdKindNibGate = 50,
};

class CsdGate final : public CsdDevice {
 public:
  ~CsdGate() override;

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
  int32_t GetLinkCount() const override { return m_inputs.GetCount(); }
  bool GetLink(int32_t n, CsmLink& link) const override { return m_inputs.CopyLinkAt(n, link); }
  CsoObject* GetLinkTarget(int32_t n) const override { return m_inputs.GetTargetAt(n); }
  int32_t GetLinkFlags(int32_t n) const override { return m_inputs.GetFlagAt(n); }
  int32_t FindLink(const CsoObject* object) const override { return m_inputs.IndexOf(object); }
  bool IsOn() const override { return m_state == 1; }
  bool IsOff() const override { return m_state == 0; }
  bool IsGreater(const CsdDeviceValue& operand) const override;
  bool IsLess(const CsdDeviceValue& operand) const override;
  bool IsEqual(const CsdDeviceValue& operand) const override;
  bool IsNotEqual(const CsdDeviceValue& operand) const override;
  void GetValueTemplate(CsdDeviceValue& value) const override { value.SetKinds(CsdValueState); }
  void GetValue(CsdDeviceValue& value) const override;
  void ValueToText(CxxTString& out, const CsdDeviceValue& value) const override;
  bool TextToValue(CsdDeviceValue& value, const CxxTString& text) const override;

  virtual void AssignGate(const CsdGate& other);

  void SetState(int32_t state);
  int32_t Evaluate() const;
  bool HasInput(const CsoObject* object) const;
  bool IsLinkedTo(const CsoObject* object) const;
  bool CanAddInput(const CsoObject* object) const;
  bool AddInput(CsoObject* object);
  bool RemoveInput(const CsoObject* object);
  // How many links away the object feeds this gate through enabled links (1: a direct
  // input); 0 when it does not.
  int32_t FindInputPath(const CsoObject* object);
  bool ReenableLinks();
  void FormatDescription(CxxTString& out) const;

  int32_t GetState() const { return m_state; }
  const CsmLinkArray& Inputs() const { return m_inputs; }

 private:
  int32_t m_state = 2;
  CsmLinkArray m_inputs;
  uint8_t m_searching = 0;
};
