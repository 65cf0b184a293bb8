#pragma once
// The sentences of a module in program order. The list makes, copies, inserts and
// deletes sentences and answers what the module asks of all of them at once.
#include <cstdint>

#include "base/persist/object_array.h"

class CaaMedia;
class CsmLine;
class CsmLineCreate;
class CsmModule;
class CsmWorkspace;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

// The callback of CsmLineArray::VisitOperands: (user data, module, device slot, operand
// type code, sentence index, part is active); 0 stops the visit.
using CsmOperandVisitor = int32_t (*)(void* userData, CsmModule* module, void* slot,
                                      int32_t typeCode, int32_t index, bool active);

class CsmLineArray : public CxObArray {
 public:
  CsmLineArray() = default;
  CsmLineArray(const CsmLineArray&) = delete;
  CsmLineArray& operator=(const CsmLineArray&) = delete;
  // The list owns its sentences: also one that a failed load drops frees them.
  ~CsmLineArray() override { DeleteAll(); }

  void Serialize(CxxArchive& archive) override;
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  // The list reading itself just now (sentences of old documents find their owner).
  static CsmLineArray* LoadingList();

  int32_t GetCount() const { return static_cast<int32_t>(GetSize()); }
  CsmLine* LineAt(int32_t n) const;

  CsmLine* InsertLine(int32_t index, CsmLineCreate& request);
  CsmLine* AppendLine(CsmLineCreate& request);
  void DeleteLineAt(int32_t index);
  void RemoveLine(const CsmLine* line);
  void FreeLine(CsmLine* line);
  void DeleteAll();
  void CopyFrom(const CsmLineArray& other);
  static CsmLineArray* NewCopy(const CsmLineArray* other);

  void RunStart(CsmWorkspace& w);
  void RunStop(CsmWorkspace& w);
  void PauseAll(CsmWorkspace& w);
  void ResumeAll(CsmWorkspace& w);
  void SaveDeviceStates();
  void RestoreDeviceStates(bool writeBack);

  bool AnyRefersTo(const CsoObject* object) const;
  bool RefersToInConditions(const CsoObject* object) const;
  bool RefersToInOutputs(const CsoObject* object) const;
  bool RefersToInKind(const CsoObject* object) const;
  bool AnyInstructionUses(const CsoObject* object) const;
  bool UsesMedia(const CaaMedia* item) const;
  // Direct calls only; the recursive search through other modules is the module's,
  // which remembers the modules it has visited.
  bool CallsModule(const CsmModule* module, bool recursive) const;
  void MarkCalledModules() const;
  bool VisitOperands(CsmModule* module, CsmOperandVisitor visitor, void* userData);

  int32_t CollectLinks(CsmModule* module) const;
  void RemoveObject(const CsoObject* object);
  void AttachObject(CsoObject* object);
  bool SetOperandDevice(void* slot, CsoObject* device);
  void ForgetMedia(CaaMedia* item);
  void RefreshTextsFor(const CsoObject* object, int32_t role);
  void UpdateAllText();
  bool NormaliseSwitchKinds(CsmModule* module);
  void RefreshTwoLineTexts();
  void RefreshSingleLineText();
};

// The list as an object record by its run-time type, for it is no CxObject. A record of
// another class ends the load, and the archive frees what that record made.
void CsmWriteLineArray(CxxArchive& archive, const CsmLineArray* list);
CsmLineArray* CsmReadLineArray(CxxArchive& archive);

class CxxClassOffers;
// Offers the sentence, part, output action, operand and list classes for registration.
void CsmOfferSentenceClasses(CxxClassOffers& offers);
