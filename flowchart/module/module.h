#pragma once
// A flowchart module: a named scene object holding a program of sentences, the links
// to the scene objects its sentences use, whether it only runs when another module calls
// it, and the workspace of its own runs. The step engine (module_run.cpp), the editing
// interface (module_edit.cpp), the object roles (module_roles.cpp), the settings records
// (module_settings.cpp) and the output operations (module_outputs.cpp) are parts of it.
#include <cstddef>
#include <cstdint>
#include <set>

#include "base/text/tstring.h"
#include "scene/objects/entity.h"
#include "flowchart/module/module_links.h"
#include "scene/objects/object_links.h"

class CaaMedia;
class CsdDevice;
class CsoComboSink;
class CsdDeviceValue;
class CsmBiCondition;
class CsmCondition;
class CsmLine;
class CsmLineArray;
class CsmLineOutput;
class CsmWorkspace;

class CsmModule : public CsoEntity {
 public:
  CsmModule();
  CsmModule(const CsmModule&) = delete;
  CsmModule& operator=(const CsmModule&) = delete;
  ~CsmModule() override;

  // Scene-object operations.
  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override { return CreateInstance(CloneOwner(), CloneGroup(0)); }
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void CreateConnectVisual() override {}
  void Initialise(const CsoCreateInfo& info) override;
  void OnRunStart() override { RunStart(nullptr); }
  void OnTick() override { Tick(); }
  void OnRunStop() override { RunStop(nullptr); }
  void OnRunPause() override;
  void OnRunResume() override;
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  bool UsesMedia(const CaaMedia* item) const override;
  void ForgetMedia(CaaMedia* item) override;
  int32_t VisitContent(CsoContentVisitor visitor, void* userData) override;
  void LocateContent(void* content, CsoObject* object) override;
  int32_t GetLinkCount() const override { return m_links.GetCount(); }
  bool GetLink(int32_t n, CsmLink& link) const override { return m_links.CopyLinkAt(n, link); }
  CsoObject* GetLinkTarget(int32_t n) const override { return m_links.GetTargetAt(n); }
  int32_t GetLinkFlags(int32_t n) const override { return m_links.GetFlagAt(n); }
  int32_t FindLink(const CsoObject* object) const override { return m_links.IndexOf(object); }
  bool HasProperties() const override;
  bool IsOperable() const override { return false; }
  virtual void CopyFrom(const CsmModule& other);

  // Creation and copying.
  CsmModule* CreateInstance(CscSystem* owner, int32_t unregistered) const;
  CsmLineArray* GetLines();
  void SetLines(CsmLineArray* lines);
  void DeleteLines();
  CsmLineArray* TakeLines();
  CsmLineArray* Lines() const { return m_lines; }

  // Sentence access.
  int32_t GetLineCount() const;
  CsmLine* GetLineAt(int32_t n) const;
  CsmLine* GetLineAtOrNull(int32_t n) const;
  int32_t GetCurrentLineIndex() const;
  CsmLine* GetCurrentLine() const;
  // The standard picture of the current sentence's kind (kind 0 without one); the
  // module's face shows it.
  CaaMedia* GetCurrentKindInfo() const;
  int32_t GetCurrentKind() const;

  // Links.
  CsmModuleLinks& GetLinks() { return m_links; }
  const CsmModuleLinks& GetLinks() const { return m_links; }
  // Adds a link for an object just put into a sentence, unless it is this module or
  // linked already; then recomputes every link's flags.
  void RegisterObject(CsoObject* object);
  void RebuildLinks();
  void RemoveUnusedLinks();
  bool IsLinked(const CsoObject* object) const;
  bool IsLinkedButUnused(const CsoObject* object) const;
  bool CanUnlink(CsoObject* object);
  bool CanUnlinkIfFlagged(CsoObject* object);
  bool CanLink(CsoObject* object) const;
  bool LinkObject(CsoObject* object);
  void OfferObject(CsoObject* object);
  // The three usage questions the links ask of the sentences.
  bool RefersToInKind(const CsoObject* object) const;
  bool RefersToInOutputs(const CsoObject* object) const;
  bool RefersToInConditions(const CsoObject* object) const;

  // Object use and module relations.
  bool InstructionsUse(const CsoObject* object) const;
  bool IsObjectInCurrentLine(const CsmLink& link) const;
  bool IsUsedByAnyModule(const CsoObject* object) const;
  // Whether a call sentence of this module calls `module`; with `recursive`, also
  // through the modules it calls. Each module is looked at once, so modules that call
  // each other end the search.
  bool CallsModule(const CsmModule* module, bool recursive) const;
  // Whether making this module call `target` would let a module end up calling itself.
  bool WouldMakeCallCycle(const CsmModule* target) const;
  void MarkCalledModules();
  bool RefreshTextsFor(CsoObject* object, int32_t flag);
  void NormaliseSwitchKinds();
  bool DropValueDevice(CsdDevice*& device);
  bool ReplaceValueDevice(CsdDevice*& device, CsdDevice* newDevice);

  // Step engine; a null workspace means the default one.
  void Start(CsmWorkspace* workspace);
  bool Step(CsmWorkspace* workspace);
  void Finish(CsmWorkspace* workspace);
  void Pause(CsmWorkspace* workspace);
  void Resume(CsmWorkspace* workspace);
  void RunStart(CsmWorkspace* workspace);
  void RunStop(CsmWorkspace* workspace);
  void Tick();

  // Editing: sentences.
  void AddLine();
  void DeleteLine();
  // The kind is the module variant the catalogue gives for the creation command's
  // character; a character without one changes nothing.
  bool SetCurrentLineKind(int32_t command, int32_t flag);
  bool MoveLinesFrom(CsmModule& other);
  void GetScriptExcerpt(CxxTString& text, int32_t n) const;
  bool GetCurrentLineText(CxxTString& text) const;
  bool SetCurrentLineText(const CxxTString& text);

  // Editing: condition parts of the current sentence.
  bool IsFirstConditionPart(const CsmCondition* part) const;
  bool IsSecondConditionPart(const CsmCondition* part) const;
  CsmBiCondition* GetBiConditionOf(const CsmCondition* part) const;
  CsmCondition* GetConditionOf(const CsmCondition* part, int32_t which, bool onlyPaired) const;
  CsmCondition* GetPartnerCondition(const CsmCondition* part) const;
  void GetLineText(const CsmCondition* part, CxxTString& text) const;
  bool GetConditionSettings(const CsmCondition* part, int32_t& op, int32_t& testKind,
                            CsoObject*& reference, CxxTString& operandText, bool& compares,
                            CxxTString& partnerText) const;
  bool SetConditionTest(CsmCondition* part, int32_t op, int32_t testKind, CsoObject* reference,
                        const CxxTString& operandText);
  bool SetConditionTime(CsmCondition* part, uint32_t ms);
  bool SetConditionPulses(CsmCondition* part, uint32_t count);
  CsmCondition* AddAndCondition(CsmCondition* part);
  CsmCondition* GetCounterCondition() const;
  CsmCondition* GetMemoryPart() const;

  // Editing: objects in conditions. `item` is the visual the user dropped or selected.
  bool ConditionAccepts(CsvRoot* item, int32_t dragType, int32_t selector) const;
  bool CanAttachToCondition(CsvRoot* item, int32_t dragType, int32_t selector) const;
  bool CanDropOnCondition(CsvRoot* item, int32_t kind, int32_t selector) const;
  CsmCondition* AddDeviceToLine(CsvRoot* item, int32_t dragType, int32_t selector);
  bool RemoveFromConditions(CsvRoot* item, int32_t dragType, int32_t selector);
  CsmCondition* DropDevice(CsvRoot* item, int32_t dragType, int32_t selector, bool& added,
                           bool& removed);
  CsmCondition* AddSecondConditionInput(CsvRoot* item);
  bool ClearConditions(int32_t selector);
  bool ClearCondition(CsmCondition* condition);
  bool RemoveFromCurrentLine(CsvRoot* item);
  bool RemoveFromAllConditions(CsvRoot* item);

  // Editing: objects in the instruction of the current sentence.
  bool SetCallTarget(CsvRoot* item);
  bool SetResetTarget(CsvRoot* item);
  bool SetLineConditionDevice(CsvRoot* item);
  bool SetInstructionDevice(CsvRoot* item);
  // Whether the current sentence's instruction takes the item's object as its device.
  bool AcceptsInstructionDevice(CsvRoot* item) const;
  bool ClearInstructionDevice(CsvRoot* item);
  bool AddResultOperand(CsvRoot* item);
  bool SetSetterTarget(CsvRoot* item);
  bool SetLoggerSource(CsvRoot* item);
  // A new value device of the operand's kind, made by the shell, in place of the old one.
  bool CommitValueDevice();
  bool CurrentLineHasObject(CsvRoot* item) const;

  // Output actions of the current sentence.
  CsmLineOutput* AddOutputToLine(CsvRoot* item, bool& added);
  bool RemoveOutputFromLine(CsvRoot* item);

  // Object roles and pickers.
  bool IsObjectUsable(const CsoObject* object, int32_t role) const;
  bool IsUsableRole0(const CsoObject* object) const;
  bool IsUsableRole1(const CsoObject* object) const { return IsUsableRole0(object); }
  bool IsUsableRole2(const CsoObject* object) const;
  bool IsUsableRole3(const CsoObject* object) const;
  bool IsUsableRole4(const CsoObject* object) const { return IsUsableRole3(object); }
  bool IsUsableRole5(const CsoObject* object) const;
  bool IsUsableRole6(const CsoObject* object) const { return IsUsableRole5(object); }
  bool IsUsableRole7(const CsoObject* object) const;
  bool IsUsableRole8(const CsoObject* object) const { return IsUsableRole3(object); }
  bool IsUsableRole9(const CsoObject* object) const { return IsUsableRole3(object); }
  bool IsUsedInModules(const CsoObject* variable, int32_t role) const;
  static bool IsConditionObject(const CsoObject* object);
  static bool IsOutputObject(const CsoObject* object);
  static bool IsNumberSource(const CsoObject* object);
  static bool IsLinkedGateFilter(const CsoObject* object, const CsmModule* module);
  static bool IsLinkedType6Filter(const CsoObject* object, const CsmModule* module);
  static bool IsLinkedInputFilter(const CsoObject* object, const CsmModule* module);
  static bool IsLinkedOutputFilter(const CsoObject* object, const CsmModule* module);
  int32_t CountLinkedOutputs() const;
  CsdDevice* LinkedOutputAt(int32_t n) const;
  static int32_t ClassifySetters(const CsoObject* object);
  static bool AllSettersPlain(const CsoObject* object);
  // Always false: the outputs carry the answer (kind code 95, mode 5, no source and
  // display group 0 when no setter sentence decides).
  static bool CommonSetterSource(const CsoObject* object, int32_t& kindCode, int32_t& mode,
                                 CsdDevice*& source, int32_t& displayGroup);
  // The linked objects of each picker's sort, with item data base + store index.
  void FillGatePicker(CsoComboSink& combo, int32_t base) const;
  void FillType6Picker(CsoComboSink& combo, int32_t base) const;
  void FillInputPicker(CsoComboSink& combo, int32_t base) const;
  void FillOutputPicker(CsoComboSink& combo, int32_t base) const;

  // Settings records of the instruction dialogs.
  bool GetPulseSettings(uint32_t& onMs, int32_t& onShare, int32_t& offShare,
                        CxxTString& durationText, CxxTString& periodsText) const;
  bool SetPulseSettings(uint32_t onMs, int32_t onShare, int32_t offShare,
                        CxxTString& durationText, CxxTString& periodsText);
  bool GetCallSettings(CsmModule*& target, int32_t& linkFlag) const;
  bool SetCallSettings(CsmModule* target, int32_t linkFlag);
  bool GetRepeatSettings(int32_t& repeatCode, int32_t& endOp) const;
  bool SetRepeatSettings(int32_t repeatCode, int32_t andOr);
  bool GetMessageSettings(CxxTString& text, int32_t& shown, int32_t& onlyWhileUsed) const;
  bool SetMessageSettings(const CxxTString& text, int32_t shown, int32_t onlyWhileUsed);
  bool GetResetSettings(CsoObject*& target, int32_t& linkFlag) const;
  bool SetResetSettings(CsoObject* target, int32_t linkFlag);
  bool GetResultSettings(CsdDevice*& first, CsdDevice*& second, CxxTString& firstText,
                         CxxTString& secondText, int32_t& op, int32_t& shown,
                         int32_t& onlyWhileUsed) const;
  bool SetResultSettings(CsdDevice* first, CsdDevice* second, const CxxTString& firstText,
                         const CxxTString& secondText, int32_t op, int32_t shown,
                         int32_t onlyWhileUsed);
  bool GetSetterSettings(CsdDevice*& variable, int32_t& operation, int32_t& mode,
                         int32_t& randomFrom, int32_t& randomTo, CsdDevice*& source,
                         CxxTString& text, double& number, int32_t& shown,
                         int32_t& onlyWhileUsed) const;
  bool SetSetterSettings(int32_t operation, int32_t mode, int32_t boundA, int32_t boundB,
                         CsdDevice* source, const CxxTString& text, double number, int32_t shown,
                         int32_t onlyWhileUsed);
  bool GetTimerSettings(int32_t& modeCode, CxxTString& startText, int32_t& shown,
                        int32_t& onlyWhileUsed) const;
  bool SetTimerSettings(int32_t modeCode, const CxxTString& startText, int32_t shown,
                        int32_t onlyWhileUsed);
  bool GetMemorySettings(int32_t& testKind, int32_t& shown, int32_t& onlyWhileUsed) const;
  bool SetMemorySettings(int32_t testKind, int32_t shown, int32_t onlyWhileUsed);
  bool GetCounterSettings(int32_t& mode, CxxTString& intervalText, int32_t& testKind,
                          int32_t& countDown, CxxTString& startText, CsoObject*& reference,
                          CxxTString& operandText, bool& compares, int32_t& shown,
                          int32_t& onlyWhileUsed) const;
  bool SetCounterSettings(int32_t mode, const CxxTString& intervalText, int32_t testKind,
                          int32_t countDownCode, const CxxTString& startText,
                          CsoObject* reference, const CxxTString& operandText, int32_t shown,
                          int32_t onlyWhileUsed);
  bool GetLoggerSettings(CxxTString& lowestText, CxxTString& highestText, int32_t& shown,
                         int32_t& onlyWhileUsed) const;
  bool SetLoggerSettings(const CxxTString& lowestText, const CxxTString& highestText,
                         int32_t shown, int32_t onlyWhileUsed);
  bool GetMusicSettings(int32_t& play, CaaMedia*& sound, int32_t& shown,
                        int32_t& onlyWhileUsed) const;
  bool SetMusicSettings(int32_t play, CaaMedia* sound, int32_t shown, int32_t onlyWhileUsed);
  // As the music settings, with the sound as the path of its file.
  bool GetMusicOptions(int32_t& play, CxxTString& soundPath, int32_t& shown,
                       int32_t& onlyWhileUsed) const;
  bool SetMusicOptions(int32_t play, const CxxTString& soundPath, int32_t shown,
                       int32_t onlyWhileUsed);
  CsdDevice* IsLoggerLine() const;
  CsdDevice* IsSetterLine() const;
  static double ExchangeNumberText(CxxTString& text, double number, bool toText);

  // Output values and LED content.
  CsmLineOutput* LinkControlDevice(CsvRoot* item);
  CsmLineOutput* SetOutputControlDevice(CsoObject* target, CsoObject* control);
  void SetOutputValues(CsmLineOutput* action, int32_t percent, int32_t direction);
  double GraphChannelDefault(CsmLineOutput* action, int32_t n) const;
  void SetLEDsMode(CsmLineOutput* action, int32_t mode);
  void SetLEDsMessageSource(CsmLineOutput* action, const CxxTString& message, CsoObject* source);
  void SetOutputLEDsDevice(CsmLineOutput* action, CsoObject* object, int32_t n);
  void SetLEDsChannelValue1(CsmLineOutput* action, double value, int32_t n);
  void SetLEDsGraphChannel(CsmLineOutput* action, CsoObject* object, int32_t n);
  CsmLineOutput* AddLEDsGraphSource(CsvRoot* item);
  void SetLEDsText(CsmLineOutput* action, const CxxTString& text);
  void SetLEDsWord(CsmLineOutput* action, uint32_t word);
  void SetLEDsVariant(CsmLineOutput* action, int32_t graphType);
  void SetLEDsChannelValue2(CsmLineOutput* action, double value, int32_t n);
  void SetLEDsTiming(CsmLineOutput* action, int32_t brightness, CsoObject* source,
                     double maximum);
  void SetLEDsLevels(CsmLineOutput* action, int32_t brightness, int32_t fade, int32_t speed);
  // A 96-byte block: the frame count, then 23 frames, each a little-endian 32-bit word.
  void SetLEDsPattern(CsmLineOutput* action, const uint8_t* block, size_t size);
  void SetOutputRadioValue(CsmLineOutput* action, const CsdDeviceValue& value);

  // Output timing.
  int32_t GetOutputDurationMs(CsmLineOutput* action);
  void ApplySingleOutputTiming();

  // Plain fields.
  int32_t GetCalledOnly() const { return m_calledOnly; }
  void SetCalledOnly(int32_t flag) { m_calledOnly = flag; }
  CsmWorkspace* GetWorkspace() const { return m_workspace; }
  void SetWorkspace(CsmWorkspace* workspace);
  int32_t GetEditLine() const { return m_editLine; }
  void SetEditLine(int32_t line) { m_editLine = line; }

  // The upkeep sequences that editing operations end with.
  void UpkeepText();
  void UpkeepLinks();
  void UpkeepOperands();
  void SendHint(int32_t hint, CsoObject* object);
  void NotifyChanged(CsoObject* object);

 private:
  bool CallsModuleFrom(const CsmModule* module, bool recursive,
                       std::set<const CsmModule*>& visited) const;
  // Copies `from` into the default workspace when it is another one.
  void Mirror(const CsmWorkspace* from);
  CsmWorkspace* RewindWorkspace(CsmWorkspace* w);
  CsmBiCondition* PairOf(int32_t selector) const;
  void LedsChanged(int32_t hint, bool relink, bool timing, CsmLineOutput* action);

  CsmModuleLinks m_links;
  CsmLineArray* m_lines = nullptr;
  int32_t m_calledOnly = 0;
  CsmWorkspace* m_workspace = nullptr;
  int32_t m_editLine = 0;
};

class CxxClassOffers;
// Offers the module and workspace classes for registration.
void CsmOfferModuleClasses(CxxClassOffers& offers);
// Offers every persistent class of the flowchart: conditions, sentences, module.
void CsmOfferFlowchartClasses(CxxClassOffers& offers);
