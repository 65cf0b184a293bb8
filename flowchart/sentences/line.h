/*
 * Lays out a sentence that contains its conditions, outputs and parts by value and points at the
 * active part among them. A new one is described by a CsmLineCreate, set up by InitFromCreate and
 * later changed through SetKind. In a run, RunStart clears the entry count, Enter and Execute
 * raise and lower it, and RunStop clears it again. Queries either ask the active part alone or
 * look at the whole sentence, so the two sorts can differ about the same object.
 */
#pragma once
// A sentence: one instruction of a flowchart module, written as one English sentence
// in the program script: a start condition, an instruction and an end condition. It
// embeds one part of every instruction kind and a kind word selects the active one.
#include <cstdint>

#include "base/persist/object.h"
#include "base/text/tstring.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"

class CaaMedia;
class CsmLineArray;
class CsmModule;
class CsmWorkspace;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

// A request for a new sentence.
class CsmLineCreate : public CxObject {
 public:
  void Serialize(CxxArchive&) override {}

  // Filled in by InitFromCreate; the request does not free it.
  CsmLine* created = nullptr;
  // Source of the linked objects offered to the new sentence; may be null, and then nothing is
  // attached.
  CsmModule* module = nullptr;
  CsmLineArray* owner = nullptr;
  int32_t unused = 0;
  int32_t kind = 0;
  // Nonzero skips that offer even when a module is given.
  uint8_t noAttach = 0;
};

class CsmLine : public CxObject {
 public:
  CsmLine();
  // A plain copy would leave the active pointer aimed at a part inside the other sentence;
  // CopyFrom selects it afresh.
  CsmLine(const CsmLine&) = delete;
  CsmLine& operator=(const CsmLine&) = delete;

  void Serialize(CxxArchive& archive) override;
  virtual CsmLineValue* GetOperand() { return m_active ? m_active->GetOperand() : nullptr; }
  virtual CsmCondition* GetCondition() { return m_active ? m_active->GetCondition() : nullptr; }
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  // Construction and kind.
  void SelectKind();
  void SetKind(int32_t kind, bool reset);
  void ResetConditionsForKind(int32_t kind) { SetKind(kind, true); }
  void InitFromCreate(CsmLineCreate& request);
  void CopyFrom(const CsmLine& other);

  // The run protocol; each stores the sentence into the workspace first.
  void Enter(CsmWorkspace& w);
  bool Ready(CsmWorkspace& w);
  // Answers the number of entries still open, not a success code.
  int32_t Execute(CsmWorkspace& w);
  void Pause(CsmWorkspace& w);
  void Resume(CsmWorkspace& w);
  void RunStart(CsmWorkspace& w);
  void RunStop(CsmWorkspace& w);
  void StoreContext(CsmWorkspace& w);

  // Queries and updates over the whole sentence.
  bool RefersTo(const CsoObject* object) const;
  // This and the next three queries answer for the active part, unlike RefersTo, which also finds
  // objects in inactive ones.
  bool RefersToInRole(const CsoObject* object, int32_t role) const;
  bool ControlsWith(const CsoObject* object) const;
  bool Outputs(const CsoObject* object) const;
  bool RefersToInLine(const CsoObject* object) const;
  void CollectLinks(CsmModule* module) const;
  bool UsesDevice(const CsoObject* object) const;
  bool UsesMedia(const CaaMedia* item) const;
  void RemoveObject(const CsoObject* object);
  // Nonzero when a place that counts for the current kind took the object; zero does not prove
  // that no place kept it.
  int32_t AttachObject(CsoObject* object);
  bool SetOperandDevice(void* slot, CsoObject* device);
  void ForgetMedia(CaaMedia* item);
  bool ResolveEmptyConditions(CsmModule* module);
  bool NormaliseSwitchKind();
  void SaveDeviceState();
  // Ends what SaveDeviceState began; with writeBack false the saved operand states are not
  // restored.
  void RestoreDeviceState(bool writeBack);
  CsmLineOutput* GetOutputFor(const CsoObject* target) const;

  // Text.
  void BuildText();
  void UpdateText();
  void SetDisplayText(const CxxTString& text);
  void RefreshTextIfUses(const CsoObject* object, int32_t role);
  void GetTextOrGenerate();
  void GetPhraseRange(int32_t phrase, int32_t& start, int32_t& end) const;
  bool IsAgainPhrase() const;

  // Fields.
  int32_t GetKind() const { return m_kind; }
  // Points into this sentence, so it must not outlive it, and it has to be fetched again after a
  // change of kind.
  CsmLineBase* GetActive() const { return m_active; }
  CsmBiCondition& StartCondition() { return m_start; }
  CsmBiCondition& EndCondition() { return m_end; }
  const CsmBiCondition& StartCondition() const { return m_start; }
  const CsmBiCondition& EndCondition() const { return m_end; }
  CsmLineOutputArray& Outputs() { return m_outputs; }
  const CsmLineOutputArray& Outputs() const { return m_outputs; }
  const CxxTString& GetText() const { return m_text; }
  const CxxTString& GetDisplayText() const { return m_displayText; }
  CsmLineArray* GetOwner() const { return m_owner; }
  void SetOwner(CsmLineArray* owner) { m_owner = owner; }
  int32_t GetEnteredCount() const { return m_entered; }
  uint8_t GetEndEdited() const { return m_endEdited; }
  void SetEndEdited(uint8_t edited) { m_endEdited = edited; }
  const int32_t* GetPhrasePositions() const { return m_positions; }
  // These two ask the repeat part whatever kind is selected.
  bool LinksCallTarget() const { return m_repeat.LinksCallTarget(); }
  bool LinksResetTarget() const { return m_repeat.LinksResetTarget(); }

  // The parts can be reached whether or not they are active, so changing one here does not select
  // it.
  CsmLineNull& NullPart() { return m_null; }
  CsmLineSwitch& SwitchPart() { return m_switch; }
  CsmLinePulse& PulsePart() { return m_pulse; }
  CsmLineTimer& TimerPart() { return m_timer; }
  CsmLineCounter& CounterPart() { return m_counter; }
  CsmLineMemory& MemoryPart() { return m_memory; }
  CsmLineLogger& LoggerPart() { return m_logger; }
  CsmLineMessage& MessagePart() { return m_message; }
  CsmLineMusic& MusicPart() { return m_music; }
  CsmLineCall& CallPart() { return m_call; }
  CsmLineReset& ResetPart() { return m_reset; }
  CsmLinePause& PausePart() { return m_pause; }
  CsmLineRepeet& RepeatPart() { return m_repeat; }
  const CsmLineRepeet& RepeatPart() const { return m_repeat; }
  CsmLineResult& ResultPart() { return m_result; }
  CsmLineSetter& SetterPart() { return m_setter; }

  // The part of a kind word (the null part for words outside 1-15).
  CsmLineBase* PartOfKind(int32_t kind);
  const CsmLineBase* PartOfKind(int32_t kind) const;

 private:
  // Every part but the null part, in memory order.
  template <class F>
  void ForEachPart(F f);
  template <class F>
  void ForEachPart(F f) const;

  CsmBiCondition m_start;
  CsmBiCondition m_end;
  CsmLineOutputArray m_outputs;
  // Changed only together with m_active; SelectKind brings the pointer back in line.
  int32_t m_kind = 0;
  // Takes the calls when no instruction is selected, which saves the active pointer from being
  // null. ForEachPart leaves it out.
  CsmLineNull m_null;
  CsmLineSwitch m_switch;
  CsmLinePulse m_pulse;
  CsmLineTimer m_timer;
  CsmLineCounter m_counter;
  CsmLineMemory m_memory;
  CsmLineLogger m_logger;
  CsmLineMessage m_message;
  CsmLineMusic m_music;
  CsmLineCall m_call;
  CsmLineReset m_reset;
  CsmLinePause m_pause;
  CsmLineRepeet m_repeat;
  CsmLineResult m_result;
  CsmLineSetter m_setter;
  int32_t m_positions[6] = {};
  CxxTString m_text;
  CxxTString m_displayText;
  // A back pointer that the sentence does not free. A copy meant for another array needs SetOwner
  // after CopyFrom.
  CsmLineArray* m_owner = nullptr;
  CsmLineBase* m_active = &m_null;
  // Entries not yet matched by Execute, counted over all the workspaces that run this sentence.
  int32_t m_entered = 0;
  uint8_t m_endEdited = 0;
};
