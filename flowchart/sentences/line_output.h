/*
 * Models the scene side of a flowchart line and keeps its object pointers in step with the scene.
 * Run-time calls go down from the output array to its elements, each of which holds one target and
 * the value for it. The operand class keeps one device pointer and answers reference queries
 * through virtual defaults, so an instruction kind overrides just the answers that differ. Both
 * sides point at scene objects by raw pointer, which is why they offer matching calls for removing
 * an object and for remapping old objects to new ones.
 */
#pragma once
// What a sentence does to the scene: an output action is one output device that a
// switch or pulse sentence switches, with the value it is switched to; an operand is
// the value device an instruction works on, of one accepted kind.
#include <cstdint>

#include "base/persist/object.h"
#include "base/persist/object_array.h"
#include "base/text/tstring.h"
#include "scene/objects/object_array.h"
#include "scene/values/device_value.h"

class CsdDevice;
class CsdValue;
class CsmGenerateTextContext;
class CsmLine;
class CsmLinkArray;
class CsmModule;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

class CsmLineOutput : public CxObject {
 public:
  CsmLineOutput();
  CsmLineOutput(const CsmLineOutput&) = delete;
  CsmLineOutput& operator=(const CsmLineOutput&) = delete;

  void Serialize(CxxArchive& archive) override;
  virtual void CopyFrom(const CsmLineOutput& other);
  // Target and value; the radio fields start empty.
  void CopyConstruct(const CsmLineOutput& other) { CopyFrom(other); }

  void SwitchOn();
  void SwitchOff();
  void Apply();
  bool ControlledBy(const CsoObject* object) const;
  bool RefersToInRole(const CsoObject* object, int32_t role) const;
  void CollectLinks(CsmLinkArray& links) const;
  void RemoveObject(const CsoObject* object);
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  void Describe(CxxTString& text) const;

  void SetReference(CsoObject* object);
  void SetPercent(int32_t percent);
  void SetDirection(int32_t direction);
  void SetBits(uint32_t bits);
  void InitLEDs();

  CsoObject* GetTarget() const { return m_target; }
  CsdDevice* GetDevice() const;
  // Stores the pointer as given, with no check here; CanTarget on the array class is the separate
  // test of whether an object qualifies.
  void SetTarget(CsoObject* target) { m_target = target; }
  CsdDeviceValue& Value() { return m_value; }
  const CsdDeviceValue& GetValue() const { return m_value; }
  uint32_t GetLastSendTime() const { return m_lastSendTime; }
  const CxxTString& GetLastSentText() const { return m_lastSentText; }

 private:
  CsoObject* m_target = nullptr;
  CsdDeviceValue m_value;
  uint32_t m_lastSendTime = 0;
  CxxTString m_lastSentText;
};

// Copying is deleted, so contents are transferred through Assign, which works on an existing
// array.
class CsmLineOutputArray : public CxObArray {
 public:
  CsmLineOutputArray() = default;
  CsmLineOutputArray(const CsmLineOutputArray&) = delete;
  CsmLineOutputArray& operator=(const CsmLineOutputArray&) = delete;
  ~CsmLineOutputArray() override;

  // A count and one action record each; a record of another class ends the load.
  void Serialize(CxxArchive& archive) override;
  virtual void Assign(const CsmLineOutputArray& other);
  virtual void RemoveObject(const CsoObject* object);
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  int32_t GetCount() const { return static_cast<int32_t>(GetSize()); }
  CsmLineOutput* OutputAt(int32_t n) const;
  CsmLineOutput* AddTarget(CsoObject* object);
  CsmLineOutput* AddOrUpdate(const CsmLineOutput& action);
  bool AttachObject(CsoObject* object);
  void RemoveTarget(const CsoObject* object);
  void DeleteAll();

  int32_t IndexOf(const CsoObject* target) const;
  int32_t LastIndexOf(const CsoObject* target) const;
  int32_t IndexOfFrom(const CsoObject* target, int32_t first) const;
  int32_t LastIndexOfFrom(const CsoObject* target, int32_t last) const;
  CsmLineOutput* FindPort() const;
  CsmLineOutput* FindLEDs() const;
  // IndexOf reports a missing target with a negative number, so position 0 counts as found.
  bool ContainsTarget(const CsoObject* target) const { return IndexOf(target) >= 0; }
  bool AnyRefersTo(const CsoObject* object) const;
  bool AnyControlledBy(const CsoObject* object) const;
  bool AnyRefersToInRole(const CsoObject* object, int32_t role) const;

  void SwitchAllOn();
  void SwitchAllOff();
  void ApplyAll();
  void CollectLinks(CsmLinkArray& links) const;
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const;

  // Whether the object can be the target of an action.
  static bool CanTarget(const CsoObject* object);
};

// Device-kind codes that operands accept.
enum CsmOperandType : int32_t {
  CsmOperandLogger = 12,
  CsmOperandTimer = 13,
  CsmOperandCounter = 14,
  CsmOperandMemory = 15,
  CsmOperandMessage = 16,
  CsmOperandMusic = 17,
  CsmOperandResult = 61,
  CsmOperandVariable = 74,
};

// Pairs a device-kind code with the value device in use. A null device is a normal state, meaning
// that the operand has not been filled in yet.
class CsmLineValue : public CxObject {
 public:
  explicit CsmLineValue(int32_t typeCode = 0) : m_typeCode(typeCode) {}
  CsmLineValue(const CsmLineValue&) = delete;
  CsmLineValue& operator=(const CsmLineValue&) = delete;

  void Serialize(CxxArchive& archive) override;
  virtual void CopyFrom(const CsmLineValue& other);
  // Hands out the address of the pointer itself, so a caller can replace the device in place; a
  // write through it bypasses SetDevice and any override of AttachObject.
  virtual CsdValue** GetDeviceSlot() { return &m_device; }
  virtual void RemoveObject(const CsoObject* object);
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  virtual bool UsesDevice(const CsoObject* object) const;
  virtual bool AttachObject(CsoObject* object);
  // By default the object and role are ignored and the operand adds nothing: the answer is whether
  // the line's start or end condition already refers to the object. With inStart false and inEnd
  // true the result is true.
  virtual bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart,
                              bool inEnd) const {
    return inStart || inEnd;
  }
  virtual bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd) const {
    return inStart || inEnd;
  }
  // Outputs, Holds and UsesInLine share UsesDevice as their default answer, so overriding
  // UsesDevice changes all three unless they are overridden too.
  virtual bool Outputs(const CsoObject* object) const { return UsesDevice(object); }
  virtual bool RefersToInLine(const CsoObject* object, const CsmLine& line) const;
  virtual void CollectLinks(CsmModule* module, const CsmLine& line) const;
  virtual bool Holds(const CsoObject* object) const { return UsesDevice(object); }
  virtual bool UsesInLine(const CsoObject* object) const { return UsesDevice(object); }

  bool Accepts(const CsoObject* object) const;
  void SaveDeviceState();
  void RestoreDeviceState();

  int32_t GetTypeCode() const { return m_typeCode; }
  CsdValue* GetDevice() const { return m_device; }
  // Performs no check against the type code, unlike a caller that asks Accepts first.
  void SetDevice(CsdValue* device) { m_device = device; }
  int32_t GetSavedShown() const { return m_savedShown; }
  void SetSavedShown(int32_t shown) { m_savedShown = shown; }
  int32_t GetSavedShownWhileUsed() const { return m_savedShownWhileUsed; }
  void SetSavedShownWhileUsed(int32_t flag) { m_savedShownWhileUsed = flag; }

 private:
  int32_t m_typeCode;
  CsdValue* m_device = nullptr;
  // Until a state is saved, these defaults describe a device that is shown and has no while-used
  // flag set.
  int32_t m_savedShown = 1;
  int32_t m_savedShownWhileUsed = 0;
};

// Remaps a typed pointer through the two parallel arrays; true when it changed. A
// replacement of another class clears the pointer rather than mistyping it.
template <class T>
bool CsmRemapTyped(T*& pointer, const CsoObjectArray& oldObjects,
                   const CsoObjectArray& newObjects) {
  // The remap call works on a base-class pointer, so the typed pointer is copied out and written
  // back only after a change.
  CsoObject* object = pointer;
  if (!CsoRemapObject(&object, oldObjects, newObjects)) return false;
  // The cast gives null for a replacement of another class, and true is still returned because the
  // reference did change.
  pointer = dynamic_cast<T*>(object);
  return true;
}
