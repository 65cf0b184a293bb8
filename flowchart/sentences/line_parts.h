/*
 * Defines the parts that give a flowchart sentence its behaviour: the text it shows, what it does
 * while running, and which objects it involves. The sentence talks to the active part through the
 * virtual methods of CsmLineBase, so adding a question there means choosing a default that suits
 * every kind. Intermediate classes group kinds by where their objects live: the sentence's
 * outputs, its two conditions, an operand device, a watched condition or a single target. The
 * final classes add settings, text and run steps. Objects are held as plain pointers, so removal,
 * remapping and attaching must reach each pointer a kind adds.
 */
#pragma once
// The instruction kinds of a sentence. A sentence embeds one part of every kind and a
// kind word selects the active one; switching the kind keeps the other parts' settings.
// Parts keep their run state in the workspace, so one sentence can run in several
// workspaces at once (a module called from several places).
#include <cstdint>

#include "base/persist/object.h"
#include "base/text/tstring.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/sentences/line_output.h"

// Only pointers and references to these classes appear below, so declarations are enough. It also
// limits the inline bodies: converting a CsmModule or CsdValue pointer to CsoObject needs the full
// class, so such code has to stay in a source file. Types held by value, such as CsmLineValue and
// CsmCondition, come from the included headers.
class CaaMedia;
class CsdDevice;
class CsdValue;
class CsmGenerateTextContext;
class CsmLine;
class CsmModule;
class CsmWorkspace;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

// Sentence kind words.
enum CsmLineKind : int32_t {
  CsmLineKindNull = 0,
  CsmLineKindSwitch = 1,
  CsmLineKindSwitchWhen = 2,
  CsmLineKindPulse = 3,
  CsmLineKindTimer = 4,
  CsmLineKindCounter = 5,
  CsmLineKindCall = 6,
  CsmLineKindMemory = 7,
  CsmLineKindLogger = 8,
  CsmLineKindMessage = 9,
  CsmLineKindMusic = 10,
  CsmLineKindReset = 11,
  CsmLineKindPause = 12,
  CsmLineKindRepeat = 13,
  CsmLineKindResult = 14,
  CsmLineKindSetter = 15,
};

class CsmLineBase : public CxObject {
 public:
  CsmLineBase() = default;
  // Deleting this also deletes the implicit copy constructors of the derived kinds. Settings are
  // copied into a part that already exists, never by constructing a second one from it.
  CsmLineBase(const CsmLineBase&) = delete;
  CsmLineBase& operator=(const CsmLineBase& other) {
    Assign(other);
    return *this;
  }

  // Kinds without settings of their own (null, switch, pause) keep this empty version. A kind that
  // gains a saved field has to override it.
  void Serialize(CxxArchive& archive) override {}
  virtual void Assign(const CsmLineBase& other) {}
  // Appends the kind's sentence to the context's whole text and sets the positions.
  virtual void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const;
  // The run hooks with an empty body do nothing by default, while those without a body here have
  // shared base behaviour. An override replaces that behaviour, so it must call the base version
  // itself wherever it still needs it. No kind below overrides RunStart, RunStop or Enter, so a
  // change to those reaches all of them.
  virtual void RunStart(CsmWorkspace& w);
  virtual void RunStop(CsmWorkspace& w);
  virtual void Enter(CsmWorkspace& w);
  virtual void Leave(CsmWorkspace& w);
  virtual bool Ready(CsmWorkspace& w);
  // Only the music kind overrides Pause and Resume. They are hooks called on whichever part is
  // active and are separate from the pause kind, CsmLinePause.
  virtual void Pause(CsmWorkspace& w) {}
  virtual void Resume(CsmWorkspace& w) {}
  virtual void Begin(CsmWorkspace& w);
  virtual void Start(CsmWorkspace& w);
  virtual void End(CsmWorkspace& w);
  // Kinds with nothing to do between start and end, such as call and reset, leave this empty.
  virtual void Step(CsmWorkspace& w) {}
  // The default suits a part that keeps no object pointers. A kind that adds one must override
  // this, or the pointer would outlive the object it names.
  virtual void RemoveObject(const CsoObject* object) {}
  // False is the answer of a part that has no references to replace.
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
    return false;
  }
  virtual bool UsesDevice(const CsoObject* object) const { return false; }
  virtual bool AttachObject(CsoObject* object) { return false; }
  // Null from this and the next two getters means the kind has no such thing, so callers must test
  // the result before using it.
  virtual CsmLineValue* GetOperand() { return nullptr; }
  virtual void* GetDeviceSlot() { return nullptr; }
  virtual CsmCondition* GetCondition() { return nullptr; }
  // The caller works out beforehand whether the object occurs in the start condition, the end
  // condition or the outputs. The kind only decides which of these flags count for it, and may add
  // objects of its own for a given role.
  virtual bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                              bool inOutputs) const {
    return false;
  }
  // Concerns objects stored in the part itself. Switch and pulse keep this false answer because
  // their outputs belong to the sentence and not to the part.
  virtual bool Holds(const CsoObject* object) const { return false; }
  virtual bool UsesInLine(const CsoObject* object, const CsmLine& line) const { return false; }
  virtual bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                            bool inControls) const {
    return false;
  }
  virtual bool Outputs(const CsoObject* object, bool isTarget) const { return false; }
  // Unlike its neighbours this defaults to true. Of the kinds below only CsmLineNull keeps that
  // answer; the output, start/end and target groups each override it.
  virtual bool RefersToInLine(const CsoObject* object, const CsmLine& line) const { return true; }
  virtual void CollectLinks(CsmModule* module, const CsmLine& line) const {}
  virtual bool UsesMedia(const CaaMedia* item) const { return false; }
  virtual void ForgetMedia(CaaMedia* item) {}

 protected:
  // The common ending of the kinds' texts: E after a blank unless it begins with ".",
  // the positions, then the closing mark.
  static void Finish(CsmGenerateTextContext& context, const char16_t* closing);
};

// Has its own text and its own answer to Ready; every other hook and question stays at the base
// default, so it holds and outputs nothing.
class CsmLineNull final : public CsmLineBase {
 public:
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  bool Ready(CsmWorkspace& w) override;
};

// A kind that switches the sentence's outputs: it refers to them as well as to its two
// conditions.
class CsmLineOutputsPart : public CsmLineBase {
 public:
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override;
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override;
  // The caller has already found whether the object is among the sentence's outputs and passes
  // that as isTarget, so the flag is the whole answer. Operand and target kinds ignore it and look
  // at their own object instead.
  bool Outputs(const CsoObject* object, bool isTarget) const override { return isTarget; }
  bool RefersToInLine(const CsoObject* object, const CsmLine& line) const override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
};

class CsmLineSwitch final : public CsmLineOutputsPart {
 public:
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  // Empty because a switch has no settings: what it switches is stored in the sentence. A field
  // added to this class has to be copied here.
  virtual void CopyFrom(const CsmLineSwitch& other) {}
};

class CsmLinePulse final : public CsmLineOutputsPart {
 public:
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  virtual void CopyFrom(const CsmLinePulse& other);

  // Returns seconds, although the stored on time is in milliseconds. With the defaults, 1000 ms on
  // and equal shares give 1000 ms off, so a cycle lasts 2000 ms, or 2.0 seconds.
  double GetCycleSeconds() const;
  // The off time of one cycle; shares below 1 count as 1, so a share of 0 cannot
  // divide by zero.
  uint32_t GetOffTime() const;
  int32_t GetOnTime() const { return m_onTime; }
  int32_t GetOnShare() const { return m_onShare; }
  int32_t GetOffShare() const { return m_offShare; }
  // Takes milliseconds and stores them as given; the floor of 1 applies to the shares, not to this
  // value.
  void SetOnTime(int32_t ms) { m_onTime = ms; }
  // Shares below 1 are stored as 1.
  void SetShares(int32_t onShare, int32_t offShare);

 private:
  // Only the on time is stored as a duration; the off time follows from the ratio of the shares.
  // For example 1000 ms on with shares 1 and 3 stands for 1000 * 3 / 1 = 3000 ms off, so changing
  // the on time also stretches the off time.
  int32_t m_onTime = 1000;
  int32_t m_onShare = 1;
  int32_t m_offShare = 1;
};

// A kind that refers to objects through the sentence's start and end conditions only.
class CsmLineStartEndPart : public CsmLineBase {
 public:
  // Role and inOutputs are ignored on purpose: an object found only among the outputs gives false,
  // because kinds of this group do not act on the sentence's outputs.
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override {
    return inStart || inEnd;
  }
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  // Either condition is enough here, whereas target kinds count the start condition alone.
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override {
    return inStart || inEnd;
  }
  bool RefersToInLine(const CsoObject* object, const CsmLine& line) const override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
};

// A kind that acts on one operand device: what the sentence asks about devices goes to
// its operand, as well as to the two conditions, unless the kind says otherwise.
class CsmLineOperandPart : public CsmLineStartEndPart {
 public:
  // Covers the operand only. A derived kind with further pointers or a condition must override
  // this together with RemapObjects and AttachObject, and still see to the operand.
  void RemoveObject(const CsoObject* object) override { m_operand.RemoveObject(object); }
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override {
    return m_operand.RemapObjects(o, n);
  }
  bool UsesDevice(const CsoObject* object) const override { return m_operand.UsesDevice(object); }
  bool AttachObject(CsoObject* object) override { return m_operand.AttachObject(object); }
  CsmLineValue* GetOperand() override { return &m_operand; }
  void* GetDeviceSlot() override { return m_operand.GetDeviceSlot(); }
  // Holds, Outputs and UsesDevice ask the operand, while RefersToInRole and ControlsWith are
  // inherited and look at the condition flags alone. An object that is just the operand is
  // therefore held, yet gives false for both of those unless the kind overrides them.
  bool Holds(const CsoObject* object) const override { return m_operand.Holds(object); }
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  // isTarget is ignored: the sentence's output list does not matter to these kinds, and the
  // operand decides.
  bool Outputs(const CsoObject* object, bool isTarget) const override {
    return m_operand.Outputs(object);
  }
  bool RefersToInLine(const CsoObject* object, const CsmLine& line) const override {
    return m_operand.RefersToInLine(object, line);
  }
  void CollectLinks(CsmModule* module, const CsmLine& line) const override {
    m_operand.CollectLinks(module, line);
  }

  // Its type is fixed by the constructor each kind calls, so the operand has the right type before
  // any setting is loaded or any object attached.
  CsmLineValue m_operand;

 protected:
  explicit CsmLineOperandPart(int32_t operandType) : m_operand(operandType) {}
};

class CsmLineTimer final : public CsmLineOperandPart {
 public:
  CsmLineTimer() : CsmLineOperandPart(CsmOperandTimer) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  virtual void CopyFrom(const CsmLineTimer& other);

  // This and the next two fields are settings. The same part may be running in several workspaces,
  // so a Step that stored its progress here would disturb the other runs.
  int32_t m_mode = 0;
  int32_t m_countDown = 0;
  double m_startValue = 0.0;
};

// A kind with a condition of its own (kind 2, input) beside its operand: the counter's
// count condition, the memory's remember condition. The condition's objects are the kind's
// as well.
class CsmLineWatchPart : public CsmLineOperandPart {
 public:
  // Overridden, like the methods that follow, because the operand versions would leave out the
  // objects inside m_condition.
  void RemoveObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override;
  bool AttachObject(CsoObject* object) override;
  // The counter and the memory are the only kinds that return a condition here; for the others the
  // base gives null.
  CsmCondition* GetCondition() override { return &m_condition; }
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override;
  bool Holds(const CsoObject* object) const override;
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;

  CsmCondition m_condition;

 protected:
  explicit CsmLineWatchPart(int32_t operandType) : CsmLineOperandPart(operandType) {
    // Set in the body because m_condition is default-constructed. Both derived kinds thus start
    // with an input condition without setting it themselves.
    m_condition.SetKind(CsmKindInput);
  }
};

class CsmLineCounter final : public CsmLineWatchPart {
 public:
  CsmLineCounter() : CsmLineWatchPart(CsmOperandCounter) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  virtual void CopyFrom(const CsmLineCounter& other);

  // Not const, unlike the pulse's time getters, so it is free to update m_intervalCache. A caller
  // needs a non-const part even just to read the interval.
  int32_t GetIntervalMs();

  uint8_t m_mode = 0;
  // The interval is kept as text, and its milliseconds are kept separately in m_intervalCache. The
  // two defaults belong together, "1" and 1000, so change them as a pair.
  CxxTString m_interval{u"1"};
  int32_t m_countDown = 0;
  int32_t m_startValue = 0;
  int32_t m_intervalCache = 1000;
};

class CsmLineMemory final : public CsmLineWatchPart {
 public:
  CsmLineMemory() : CsmLineWatchPart(CsmOperandMemory) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  virtual void CopyFrom(const CsmLineMemory& other);
};

class CsmLineLogger final : public CsmLineOperandPart {
 public:
  CsmLineLogger() : CsmLineOperandPart(CsmOperandLogger) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  // These overrides exist because m_source is a second object pointer beside the operand. Outputs
  // is not overridden, so it still speaks for the operand alone: the source is read, not written.
  void RemoveObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override;
  bool AttachObject(CsoObject* object) override;
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override;
  bool Holds(const CsoObject* object) const override;
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
  virtual void CopyFrom(const CsmLineLogger& other);

  // The source class a loaded source stands for: 2 input-like, 3 output-like, 5 value.
  static int32_t SourceClassOf(const CsoObject* source, int32_t current);

  // Kept apart from m_source, so a source class is known even while m_source is null; the default
  // 2 is input-like.
  int32_t m_sourceClass = 2;
  CsdDevice* m_source = nullptr;
};

class CsmLineMessage final : public CsmLineOperandPart {
 public:
  CsmLineMessage() : CsmLineOperandPart(CsmOperandMessage) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  virtual void CopyFrom(const CsmLineMessage& other);

  CxxTString m_text;
};

class CsmLineMusic final : public CsmLineOperandPart {
 public:
  CsmLineMusic() : CsmLineOperandPart(CsmOperandMusic) {}
  ~CsmLineMusic() override;
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  // Music and call are the two kinds that override Leave.
  void Leave(CsmWorkspace& w) override;
  void Pause(CsmWorkspace& w) override;
  void Resume(CsmWorkspace& w) override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  // The null test comes first because m_sound is null when no sound is chosen. Without it a null
  // item would compare equal and count as used.
  bool UsesMedia(const CaaMedia* item) const override { return item && item == m_sound; }
  // The counterpart of UsesMedia for an item that is going away, since m_sound is a plain pointer
  // to it.
  void ForgetMedia(CaaMedia* item) override;
  virtual void CopyFrom(const CsmLineMusic& other);

  void SetSound(CaaMedia* item);
  // The dialog bracket: while held the item counts one more use.
  void Hold();
  // Must be matched with Hold. A Hold without its Unhold leaves the item's use count one too high.
  void Unhold();

  int32_t m_play = 1;
  CaaMedia* m_sound = nullptr;
  int32_t m_held = 0;

 private:
  // The player is run state, so it is reached through the workspace. This method is const and
  // DropPlayer is static, which keeps both from storing anything in the shared part.
  void EnsurePlayer(CsmWorkspace& w) const;
  static void DropPlayer(CsmWorkspace& w);
};

// A kind that acts at its start on one object of its own (the module called, the value
// reset): it holds and outputs that object, and refers to it in role 1.
class CsmLineTargetPart : public CsmLineBase {
 public:
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override;
  bool Holds(const CsoObject* object) const override;
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  // Counts the start condition alone because the action happens at the start. With inStart false
  // and inEnd true the answer is false, where a start/end kind would say true.
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override {
    return inStart;
  }
  // Acting on the target counts as output, so holding and outputting are the same question here
  // and isTarget plays no part.
  bool Outputs(const CsoObject* object, bool isTarget) const override { return Holds(object); }
  bool RefersToInLine(const CsoObject* object, const CsmLine& line) const override;

 protected:
  // The object acted on; null when none.
  virtual const CsoObject* Target() const = 0;
};

class CsmLineCall final : public CsmLineTargetPart {
 public:
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Leave(CsmWorkspace& w) override;
  bool Ready(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  void RemoveObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override;
  bool AttachObject(CsoObject* object) override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
  // Copies the pointer, not the module, so both parts then name the same one. If the copy should
  // point at a copied module, RemapObjects has to run afterwards.
  virtual void CopyFrom(const CsmLineCall& other) { m_target = other.m_target; }

  CsmModule* m_target = nullptr;

 protected:
  // Defined outside the header because CsmModule is only declared here, and the conversion to
  // CsoObject needs its full definition.
  const CsoObject* Target() const override;

 private:
  // Const and given the workspace, so the progress of a call cannot end up in m_target's part,
  // which other runs share.
  void FinishCall(CsmWorkspace& w) const;
};

class CsmLineReset final : public CsmLineTargetPart {
 public:
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  bool Ready(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void RemoveObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override;
  bool AttachObject(CsoObject* object) override;
  // Gives the address of the pointer, not the value it points to, so writing through it changes
  // the target. The type is lost in void*, and the caller must cast back to exactly CsdValue**.
  // The call kind has no such slot and keeps the base's null.
  void* GetDeviceSlot() override { return &m_target; }
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
  virtual void CopyFrom(const CsmLineReset& other) { m_target = other.m_target; }

  CsdValue* m_target = nullptr;

 protected:
  const CsoObject* Target() const override;
};

// Adds only its text; its run hooks are the base versions and its answers about objects come from
// the start/end group.
class CsmLinePause final : public CsmLineStartEndPart {
 public:
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
};

class CsmLineRepeet final : public CsmLineStartEndPart {
 public:
  // The mark 0x80000000 plus bit 1 for the call target and bit 2 for the reset target, so both
  // links are on by default.
  static constexpr uint32_t kLinkFlagsDefault = 0x80000003u;
  // Marks the word as set, so that both links switched off (0x80000000) can be told apart from a
  // plain 0.
  static constexpr uint32_t kLinkFlagsSet = 0x80000000u;

  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  bool Ready(CsmWorkspace& w) override;

  // Called by the step engine for an open block; true to keep repeating.
  bool ShouldRepeat(CsmWorkspace& w, bool atBlockEnd) const;

  bool LinksCallTarget() const { return (m_linkFlags & 1u) != 0; }
  bool LinksResetTarget() const { return (m_linkFlags & 2u) != 0; }
  void SetLinkCallTarget(bool on) { SetLinkBit(1u, on); }
  void SetLinkResetTarget(bool on) { SetLinkBit(2u, on); }

  int32_t m_count = 2;
  uint32_t m_linkFlags = kLinkFlagsDefault;

 private:
  // Switching on also adds the mark, so 0 with bit 1 on becomes 0x80000001. Switching off clears
  // just the given bit: the default 0x80000003 without bit 1 becomes 0x80000002, with the mark and
  // the other link untouched.
  void SetLinkBit(uint32_t bit, bool on) {
    if (on)
      m_linkFlags |= bit | kLinkFlagsSet;
    else
      m_linkFlags &= ~bit;
  }
};

class CsmLineResult final : public CsmLineOperandPart {
 public:
  CsmLineResult() : CsmLineOperandPart(CsmOperandResult) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  // The overrides here bring in m_first and m_second beside the operand. Outputs and UsesDevice
  // are inherited, so they answer for the operand alone, which receives the result.
  void RemoveObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override;
  bool AttachObject(CsoObject* object) override;
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override;
  bool Holds(const CsoObject* object) const override;
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
  virtual void CopyFrom(const CsmLineResult& other);

  // Const and without a workspace: the result goes to out, and the settings stay as they are.
  void ComputeValue(CsdDeviceValue& out) const;
  bool IsSelfReferring() const;

  CsdDevice* m_first = nullptr;
  CsdDevice* m_second = nullptr;
  double m_firstNumber = 0.0;
  double m_secondNumber = 0.0;
  int32_t m_operator = 0;
};

class CsmLineSetter final : public CsmLineOperandPart {
 public:
  CsmLineSetter() : CsmLineOperandPart(CsmOperandVariable) {}
  void Serialize(CxxArchive& archive) override;
  void GenerateText(CxxTString& text, CsmGenerateTextContext& context) const override;
  bool Ready(CsmWorkspace& w) override;
  void Begin(CsmWorkspace& w) override;
  void Start(CsmWorkspace& w) override;
  void Step(CsmWorkspace& w) override;
  void End(CsmWorkspace& w) override;
  // Needed for m_source, the second pointer beside the operand; any further device pointer must be
  // handled in this group of overrides too.
  void RemoveObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& o, const CsoObjectArray& n) override;
  bool AttachObject(CsoObject* object) override;
  bool RefersToInRole(const CsoObject* object, int32_t role, bool inStart, bool inEnd,
                      bool inOutputs) const override;
  bool Holds(const CsoObject* object) const override;
  bool UsesInLine(const CsoObject* object, const CsmLine& line) const override;
  bool ControlsWith(const CsoObject* object, bool inStart, bool inEnd,
                    bool inControls) const override;
  void CollectLinks(CsmModule* module, const CsmLine& line) const override;
  virtual void CopyFrom(const CsmLineSetter& other);

  // Leaves the value empty when it has nothing to give (mode 4 without a source).
  void ComputeValue(CsdDeviceValue& out) const;
  // A uniform whole number from 0 to n - 1 from the sentences' own 15-bit generator;
  // 0 for n below 1.
  static int64_t Random(int64_t n);

  int32_t m_operation = 0;
  // Each way of giving a value has fields of its own below, so changing the mode alone does not
  // lose the settings of the others.
  int32_t m_valueMode = 1;
  // The bounds are int32_t, but Random takes an int64_t because the distance between two of them
  // can reach 4294967295, which does not fit in 32 signed bits.
  int32_t m_randomFrom = 1;
  int32_t m_randomTo = 5;
  CsdDevice* m_source = nullptr;
  double m_number = 0.0;
  CxxTString m_text{u"0"};
};

// The filter the setter asks before it takes a dropped object as its source (the
// module's role 3). With none installed the object is taken.
using CsmObjectFilter = bool (*)(const CsoObject* object);
// The filter is a plain function pointer, so it carries no state and a capturing lambda does not
// convert to it. It is not tied to a sentence or a workspace, so it applies to setters in general.
CsmObjectFilter CsmSetSetterSourceFilter(CsmObjectFilter filter);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsmSetterSourceFilterInstalled();

// The title of a WAV sound item when it has one (the media library installs it).
using CsmSoundTitleSource = bool (*)(const CaaMedia* item, CxxTString& title);
// CaaMedia is only declared here, so the title is asked for through this callback instead of being
// read from the item. The title comes back by reference, and the bool is there because an item may
// have none.
CsmSoundTitleSource CsmSetSoundTitleSource(CsmSoundTitleSource source);
