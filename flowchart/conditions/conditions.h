/*
 * Defines a tree of condition classes behind one common interface, so that sentences can edit,
 * describe and evaluate a condition without knowing its kind. CsmCondition forwards most calls to
 * m_active, a pointer to one of its own member instances, and SelectKind has to run after each
 * change of the kind word so that the pointer follows it. CsmBiCondition owns two such conditions
 * and offers them through GetCondition. StartTiming, Evaluate and Track take the workspace and are
 * const, so one condition can serve a run without being altered by it.
 */
#pragma once
// Start and end conditions of sentences. A CsmCondition holds one instance of every
// elementary kind (always, never, a device test on an input, an output or a value, an
// elapsed time, a pulse count) and a kind word that selects the active one; a
// CsmBiCondition joins two of them with an operator word and a repeat count. Conditions
// keep no run state: what a run changes lives in the workspace.
#include <cstdint>

#include "base/persist/object.h"
#include "base/text/tstring.h"

class CsdDevice;
class CsdDeviceValue;
class CsmGenerateTextContext;
class CsmLink;
class CsmModule;
class CsmWorkspace;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

// Gives each operation a neutral default: setters do nothing, queries answer false, zero or null.
// A caller may therefore call SetTime on a device condition without a cast, and nothing happens.
// The price is that an override whose signature drifts, and that lacks the override keyword, falls
// back silently to the default.
class CsmConditionBase : public CxObject {
 public:

  void Serialize(CxxArchive& archive) override {}
  virtual void Unused(void*) {}
  // The default is true, so a kind counts as time-dependent until it says otherwise.
  // CsmConditionTime and CsmConditionPulse rely on this and do not override it.
  virtual bool IsTimeDependent() const { return true; }
  virtual void GetDuration(double period, double& duration, double& periods) const;
  virtual bool RefersTo(const CsoObject* object, int32_t role) const { return false; }
  virtual bool Uses(const CsoObject* object) const { return false; }
  virtual void RemoveObject(const CsoObject* object) {}
  virtual bool ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
    return false;
  }
  virtual void CollectLinks(CsmModule* module, int32_t flag) const {}
  virtual bool ResolveEmpty(CsmModule* module, int32_t flag) { return false; }
  virtual bool AttachObject(CsoObject* object) { return false; }
  // Only the elapsed-time kind overrides this; for the other elementary kinds the call has no
  // effect, so it can be made without checking the kind first.
  virtual void StartTiming(CsmWorkspace& workspace) const {}
  virtual bool Evaluate(CsmWorkspace& workspace) const { return false; }
  virtual int32_t Track(CsmWorkspace& workspace) const { return 0; }
  virtual void Describe(CxxTString& text, CsmGenerateTextContext& context) const {}
  virtual void SetDevice(CsdDevice* device) {}
  virtual void SetTestKind(int32_t testKind) {}
  virtual void UnusedDouble(double) {}
  virtual void SetTime(uint32_t ms) {}
  virtual void SetPulseCount(uint32_t count) {}
  virtual void SetOperand(CsoObject* reference, const CxxTString& text) {}
  virtual void GetOperandValue(CsdDeviceValue& value) const {}
  virtual void GetOperand(CsoObject*& reference, CxxTString& text) const;
  virtual CsdDevice* GetDevice() const { return nullptr; }
  // Zero is also what a kind without a device test answers, so the result alone does not tell a
  // test kind 0 from a condition that has no test.
  virtual int32_t GetTestKind() const { return 0; }
  virtual uint32_t GetTime() const { return 0; }
  virtual uint32_t GetPulseCount() const { return 0; }
};

class CsmConditionTrue : public CsmConditionBase {
 public:
  bool IsTimeDependent() const override { return false; }
  bool Evaluate(CsmWorkspace&) const override { return true; }
};

class CsmConditionFalse : public CsmConditionBase {
 public:
  bool IsTimeDependent() const override { return false; }
  bool Evaluate(CsmWorkspace&) const override { return false; }
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const override;
};

// Carries the shared work of the device tests: a device, a test kind and an operand given as an
// object reference plus a text. Derived classes narrow it through Accepts, which decides what may
// become the device, and PlaceholderKind, which picks the wording while there is none. A new
// device kind mainly needs these two.
class CsmConditionDevice : public CsmConditionBase {
 public:
  CsmConditionDevice() : m_operandText(u"10") {}

  void Serialize(CxxArchive& archive) override;
  // Depends on the test kind, not on the class, so SetTestKind can change the answer on the same
  // condition. Code that keeps the result must ask again after such a change.
  bool IsTimeDependent() const override { return IsTimedTest(m_testKind); }
  bool RefersTo(const CsoObject* object, int32_t role) const override;
  bool Uses(const CsoObject* object) const override;
  void RemoveObject(const CsoObject* object) override;
  bool ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  void CollectLinks(CsmModule* module, int32_t flag) const override;
  bool AttachObject(CsoObject* object) override;
  bool Evaluate(CsmWorkspace& workspace) const override;
  int32_t Track(CsmWorkspace& workspace) const override;
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const override;
  void SetDevice(CsdDevice* device) override;
  void SetTestKind(int32_t testKind) override { m_testKind = testKind; }
  // Reference and text are replaced together. A caller that wants to change only one must fetch
  // both with GetOperand first and pass the other back, or it is overwritten.
  void SetOperand(CsoObject* reference, const CxxTString& text) override {
    m_operandReference = reference;
    m_operandText = text;
  }
  void GetOperandValue(CsdDeviceValue& value) const override;
  void GetOperand(CsoObject*& reference, CxxTString& text) const override {
    reference = m_operandReference;
    text = m_operandText;
  }
  CsdDevice* GetDevice() const override { return m_device; }
  int32_t GetTestKind() const override { return m_testKind; }
  virtual void CopyFrom(const CsmConditionDevice& other);

  static bool IsTimedTest(int32_t testKind);
  static bool ComparesWithOperand(int32_t testKind);
  static int32_t ValidTestFor(const CsdDevice* device, int32_t testKind);

 protected:
  // Whether this kind takes the object as its device.
  virtual bool Accepts(const CsoObject* object) const;
  // The device-kind code of the placeholder phrase without a device.
  virtual int32_t PlaceholderKind() const { return 28; }
  void SerializeFields(CxxArchive& archive);

 private:
  // The operand as the device's tests take it: a typed one in the units they compare.
  void GetTestedOperand(CsdDeviceValue& value) const;

  // Plain pointers here and in m_operandReference: the class declares no destructor that releases
  // them, so the objects belong to someone else. When one goes away, RemoveObject is the call that
  // tells the condition.
  CsdDevice* m_device = nullptr;
  int32_t m_testKind = 0;
  CsoObject* m_operandReference = nullptr;
  CxxTString m_operandText;
};

class CsmConditionInput : public CsmConditionDevice {
 protected:
  bool Accepts(const CsoObject* object) const override;
  int32_t PlaceholderKind() const override { return 28; }
};

class CsmConditionOutput : public CsmConditionDevice {
 protected:
  bool Accepts(const CsoObject* object) const override;
  int32_t PlaceholderKind() const override { return 29; }
};

class CsmConditionValue : public CsmConditionDevice {
 protected:
  bool Accepts(const CsoObject* object) const override;
  int32_t PlaceholderKind() const override { return 35; }
};

// Has no kind word and no instance inside CsmCondition, so SetKind cannot select it; it is used as
// a condition object of its own. It also overrides Serialize, which the input, output and value
// classes inherit unchanged.
class CsmConditionGate : public CsmConditionDevice {
 public:
  void Serialize(CxxArchive& archive) override;

 protected:
  bool Accepts(const CsoObject* object) const override;
  int32_t PlaceholderKind() const override { return 42; }
};

// Leaves IsTimeDependent at the base's true. The threshold is configuration only; StartTiming and
// Evaluate both receive the workspace, because a const condition has no place of its own for a
// start time.
class CsmConditionTime : public CsmConditionBase {
 public:
  void Serialize(CxxArchive& archive) override;
  void GetDuration(double period, double& duration, double& periods) const override;
  void StartTiming(CsmWorkspace& workspace) const override;
  bool Evaluate(CsmWorkspace& workspace) const override;
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const override;
  void SetTime(uint32_t ms) override { m_threshold = ms; }
  uint32_t GetTime() const override { return m_threshold; }
  virtual void CopyFrom(const CsmConditionTime& other) { m_threshold = other.m_threshold; }

 private:
  // In milliseconds, as SetTime takes it, so a new condition waits for 2 seconds.
  uint32_t m_threshold = 2000;
};

// Like the time condition, it stores just the wanted number and stays time-dependent through the
// base default. SetPulseCount stores any value as given, zero included.
class CsmConditionPulse : public CsmConditionBase {
 public:
  void Serialize(CxxArchive& archive) override;
  void GetDuration(double period, double& duration, double& periods) const override;
  bool Evaluate(CsmWorkspace& workspace) const override;
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const override;
  void SetPulseCount(uint32_t count) override { m_count = count; }
  uint32_t GetPulseCount() const override { return m_count; }
  virtual void CopyFrom(const CsmConditionPulse& other) { m_count = other.m_count; }

 private:
  uint32_t m_count = 2;
};

// Condition kind words.
enum CsmConditionKind : int32_t {
  CsmKindNever = 0,
  CsmKindAlways = 1,
  CsmKindInput = 2,
  CsmKindOutput = 3,
  CsmKindTime = 4,
  CsmKindValue = 5,
  CsmKindPulse = 6,
  CsmKindInputAlias = 7,
};

// Holds an instance of each kind at once, so switching from input to time and back keeps the
// settings of both. Forwarded setters reach the active instance alone: while the kind is always,
// SetTime(500) goes to CsmConditionTrue, which ignores it, and m_time keeps its 2000. Use
// TimeInstance and its siblings to set up a kind that is not active.
class CsmCondition : public CsmConditionBase {
 public:
  CsmCondition() { SelectKind(); }
  // A memberwise copy would leave m_active pointing into the source object, and dangling once the
  // source is gone. Use CopyFrom instead.
  CsmCondition(const CsmCondition&) = delete;
  CsmCondition& operator=(const CsmCondition&) = delete;

  void Serialize(CxxArchive& archive) override;
  bool IsTimeDependent() const override { return m_active->IsTimeDependent(); }
  void GetDuration(double period, double& duration, double& periods) const override {
    m_active->GetDuration(period, duration, periods);
  }
  bool RefersTo(const CsoObject* object, int32_t role) const override {
    return m_active->RefersTo(object, role);
  }
  bool Uses(const CsoObject* object) const override { return m_active->Uses(object); }
  void RemoveObject(const CsoObject* object) override;
  bool ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  void CollectLinks(CsmModule* module, int32_t flag) const override {
    m_active->CollectLinks(module, flag);
  }
  bool ResolveEmpty(CsmModule* module, int32_t flag) override;
  bool AttachObject(CsoObject* object) override;
  void StartTiming(CsmWorkspace& workspace) const override { m_active->StartTiming(workspace); }
  bool Evaluate(CsmWorkspace& workspace) const override { return m_active->Evaluate(workspace); }
  int32_t Track(CsmWorkspace& workspace) const override { return m_active->Track(workspace); }
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const override {
    m_active->Describe(text, context);
  }
  void SetDevice(CsdDevice* device) override { m_active->SetDevice(device); }
  void SetTestKind(int32_t testKind) override { m_active->SetTestKind(testKind); }
  void UnusedDouble(double d) override { m_active->UnusedDouble(d); }
  void SetTime(uint32_t ms) override { m_active->SetTime(ms); }
  void SetPulseCount(uint32_t count) override { m_active->SetPulseCount(count); }
  void SetOperand(CsoObject* reference, const CxxTString& text) override {
    m_active->SetOperand(reference, text);
  }
  void GetOperandValue(CsdDeviceValue& value) const override { m_active->GetOperandValue(value); }
  void GetOperand(CsoObject*& reference, CxxTString& text) const override {
    m_active->GetOperand(reference, text);
  }
  CsdDevice* GetDevice() const override { return m_active->GetDevice(); }
  int32_t GetTestKind() const override { return m_active->GetTestKind(); }
  uint32_t GetTime() const override { return m_active->GetTime(); }
  uint32_t GetPulseCount() const override { return m_active->GetPulseCount(); }
  virtual void CopyFrom(const CsmCondition& other);

  void SelectKind();
  // Stores the number unchecked and reselects m_active at once; writing m_kind without SelectKind
  // would leave calls going to the old instance. The previous kind is not recorded here, so a
  // caller that wants to return to it must call SetPreviousKind itself.
  void SetKind(int32_t kind) {
    m_kind = kind;
    SelectKind();
  }
  int32_t GetKind() const { return m_kind; }
  int32_t GetPreviousKind() const { return m_previousKind; }
  void SetPreviousKind(int32_t kind) { m_previousKind = kind; }
  // Looks at the kind word, not at a result: a device test that happens to hold right now still
  // answers false here. The same goes for IsFalse and IsConstant, so these need no workspace.
  bool IsTrue() const { return m_kind == CsmKindAlways; }
  bool IsFalse() const { return m_kind == CsmKindNever; }
  bool IsConstant() const { return IsTrue() || IsFalse(); }
  void EnsureDeviceKind();
  bool PlaceObject(const CsmLink* link, int32_t kind);
  bool HoldsObject(const CsmLink* link, int32_t kind) const;
  // Kind 0 or 1, or a device kind without a device.
  bool IsEmpty() const;
  void ClearDevices();
  bool RemoveLinkObject(const CsmLink* link);
  // Points into this object, so it must not be deleted or kept beyond the condition's life. After
  // SetKind a pointer fetched earlier still refers to the instance of the former kind.
  CsmConditionBase* GetActive() const { return m_active; }
  CsmConditionInput& InputInstance() { return m_input; }
  CsmConditionOutput& OutputInstance() { return m_output; }
  CsmConditionValue& ValueInstance() { return m_value; }
  CsmConditionTime& TimeInstance() { return m_time; }
  CsmConditionPulse& PulseInstance() { return m_pulse; }

 private:
  // The kind that would take the object (0 when none would).
  static int32_t PlacementKind(const CsoObject* object);

  int32_t m_previousKind = CsmKindAlways;
  int32_t m_kind = CsmKindAlways;
  CsmConditionTrue m_true;
  CsmConditionFalse m_false;
  CsmConditionInput m_input;
  CsmConditionOutput m_output;
  CsmConditionValue m_value;
  CsmConditionTime m_time;
  CsmConditionPulse m_pulse;
  // Declared after the instances and set to the one that matches the default kind, so the pointer
  // is never null, not even before the constructor body calls SelectKind.
  CsmConditionBase* m_active = &m_true;
};

// Condition operator words.
enum CsmConditionOperator : int32_t {
  CsmOpNever = 0,
  CsmOpAlways = 1,
  CsmOpPrevious = 2,
  CsmOpFirst = 3,
  CsmOpAnd = 4,
  CsmOpOr = 5,
  CsmOpRepeat = 6,
};

// Both parts always exist, whatever the operator, so GetCondition never answers null. The
// single-condition setters such as SetDevice and SetTime are not overridden and do nothing here;
// callers go through GetCondition to reach a part.
class CsmBiCondition : public CsmConditionBase {
 public:
  CsmBiCondition() = default;
  // The two parts cannot be copied, since each points into itself; CopyFrom is the way to
  // duplicate a pair.
  CsmBiCondition(const CsmBiCondition&) = delete;
  CsmBiCondition& operator=(const CsmBiCondition&) = delete;

  void Serialize(CxxArchive& archive) override;
  bool IsTimeDependent() const override;
  void GetDuration(double period, double& duration, double& periods) const override;
  bool RefersTo(const CsoObject* object, int32_t role) const override;
  bool Uses(const CsoObject* object) const override;
  void RemoveObject(const CsoObject* object) override;
  bool ReplaceObject(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  void CollectLinks(CsmModule* module, int32_t flag) const override;
  bool ResolveEmpty(CsmModule* module, int32_t flag) override;
  bool AttachObject(CsoObject* object) override;
  bool Evaluate(CsmWorkspace& workspace) const override;
  void Describe(CxxTString& text, CsmGenerateTextContext& context) const override;
  virtual void CopyFrom(const CsmBiCondition& other);
  // The inherited StartTiming stays the empty base version in this class, so a caller that wants
  // the timers of the pair started has to call this method.
  virtual void StartTimingBoth(CsmWorkspace& workspace) const;

  void SetOp(int32_t op);
  int32_t GetOp() const { return m_operator; }
  int32_t GetPreviousOp() const { return m_previousOperator; }
  void Normalise();
  bool IsConstant() const;
  bool IsNeverTrue() const;
  void SetPrevious(int32_t op, int32_t kind);
  bool Collapse();
  // Only 0 selects the first part; every other number gives the second, without a range check. So
  // 1 and 2 both answer m_second.
  CsmCondition* GetCondition(int32_t n) { return n == 0 ? &m_first : &m_second; }
  const CsmCondition* GetCondition(int32_t n) const { return n == 0 ? &m_first : &m_second; }
  int32_t GetRepeatCount() const { return m_repeatCount; }
  // Stored as given, without a lower limit, so the caller is responsible for a sensible count.
  void SetRepeatCount(int32_t count) { m_repeatCount = count; }

 private:
  int32_t m_previousOperator = CsmOpAlways;
  int32_t m_operator = CsmOpAlways;
  CsmCondition m_first;
  CsmCondition m_second;
  int32_t m_repeatCount = 2;
};

// Types 6, 7, 8, 13, 20 and 31: the objects that hold a value.
bool CcdIsValueKind(const CsoObject* object);

class CxxClassOffers;
// Offers the condition classes for registration.
void CsmOfferConditionClasses(CxxClassOffers& offers);
