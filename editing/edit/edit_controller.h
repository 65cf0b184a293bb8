#pragma once
// The one object through which views, mouse tools, commands and dialogs start every edit:
// it remembers what is edited (the target), where the request came from (the view window
// and the anchor rectangle in it) and which property windows are open. The windows it
// opens and the menus it shows are reached through two small services that the views and
// the dialogs install; with nothing installed nothing opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "base/files/file_spec.h"
#include "editing/choice/choice_item.h"
#include "editing/create/create_layout.h"
#include "editing/edit/port_choice.h"
#include "flowchart/module/module.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;
class CaaMediaManager;
class CcdDeviceTable;
class CcdScene;
class CcdThumb;
class CWrenDoc;
class CsvMedia;
class CsdDevice;
class CsdStateSounds;
class CsmCondition;
class CsmLineOutput;
class CsoObject;
class CsvRoot;
class CscSystem;

// Codes of the edit target.
enum CcdEditTarget : int32_t {
  kTargetNone = 0,
  kTargetDevicePart = 5,
  kTargetTimePart = 6,
  kTargetOutMotor = 7,
  kTargetOutLEDs = 8,
  kTargetOutTune = 9,
  kTargetOutServo180 = 10,
  kTargetOutServo360 = 11,
  kTargetOutRadioTX = 12,
  kTargetModuleMenu = 13,
  kTargetCreateMenu = 14,
  kTargetModuleCommand = 15,
  kTargetMessage = 16,
  kTargetCounter = 17,
  kTargetMemory = 18,
  kTargetLogger = 19,
  kTargetResult = 20,
  kTargetCall = 21,
  kTargetReset = 22,
  kTargetTimer = 23,
  kTargetSound = 24,
  kTargetPulse = 25,
  kTargetPulsePart = 26,
  kTargetRepeat = 27,
  kTargetName = 30,
  kTargetSetter = 39,
  kTargetPortMenu = 40,
  kTargetBoardMenu = 48,
};

// The object property windows.
enum class CcdPropertyWindowClass : int32_t {
  kDevice,      // CdgDevice
  kTemp,        // CdgITemp
  kTilt,        // CdgITilt
  kAccel,       // CdgIAccel
  kServo,       // CdgIServo
  kMotor,       // CdgIMotor
  kUserSwitch,  // CdgIUserSwitch
  kGesture,     // CdgIGesture
  kRadioRX,     // CdgIMRadioRX
  kCaption,     // CdgCaption
};

// What `OpenProperties` opens for an object.
enum class CcdPropertiesAction : int32_t {
  kNothing,
  kName,
  kWindow,
  kCaption,
  kPictureChooser,
};

struct CcdPropertiesChoice {
  CcdPropertiesAction action = CcdPropertiesAction::kNothing;
  CcdPropertyWindowClass window = CcdPropertyWindowClass::kDevice;
};

// The dispatch of `OpenProperties`: type code, device kind code, run mode, hit part (2 the
// label, 3 the face), whether the object is a device and whether "Construction" is on.
CcdPropertiesChoice CcdChooseProperties(int32_t type, int32_t kind, int32_t runMode,
                                        int32_t hitPart, bool isDevice, bool construction);

// An open property window as the controller sees it.
class CcdPropertyWindow {
 public:
  virtual ~CcdPropertyWindow() = default;
  // Creates the modeless window; false when it could not.
  virtual bool Open() = 0;
  // Destroys the window; its clean-up calls `CcdEditController::OnDialogClosed`.
  virtual void DestroyWindow() = 0;
  // The window changed its object.
  virtual bool IsChanged() const = 0;
  virtual CsoObject* GetObject() const = 0;
  // The active system of the window's document.
  virtual CscSystem* GetDocumentSystem() const = 0;
};

// The windows of the dialogs' own issue. Nothing opens by default.
class CcdEditDialogs {
 public:
  virtual ~CcdEditDialogs() = default;
  // A new window for the object, or null; may throw while it is built.
  virtual CcdPropertyWindow* CreatePropertyWindow(CcdPropertyWindowClass windowClass,
                                                  CsoObject* object, void* document) {
    return nullptr;
  }
  virtual void OpenNameDialog(CsvRoot* visual) {}
  // The instruction dialog of the target code for the recorded target.
  virtual void OpenInstructionDialog(int32_t targetKind, CsvRoot* visual) {}
  // "Condition Text" over a device's phrases 1 to 17, modal; true on OK with the phrases
  // edited in place.
  virtual bool RunDeviceTexts(CsdDevice* device, CxxTString (&phrases)[17]) { return false; }
  // The state sounds of a device, modal; true on OK with the sounds edited in place.
  virtual bool RunObjectSound(CsdDevice* device, CsdStateSounds& sounds) { return false; }
  // "Pictures" over a device visual's picture record, modal; true on OK with the record
  // edited in place.
  virtual bool RunPictures(CsvMedia& pictures) { return false; }
  // "Object" over a picture object's picture (an item of the manager) and kind, modal; true
  // on OK with the chosen picture or none, the kind, and whether it takes its picture's size.
  virtual bool RunImage(CaaMediaManager* manager, CaaMedia*& picture, int32_t& kind,
                        bool& sizeToFit) {
    return false;
  }
  // "Background", modal; true on OK with the chosen picture of the manager, or none.
  virtual bool RunBackground(CaaMediaManager* manager, CaaMedia*& picture) { return false; }
  // "Thumbnail" over the document's thumbnail picture (an item of the manager) and user
  // flag, modal; true on OK with the chosen picture or none and the flag.
  virtual bool RunThumbnail(CWrenDoc* document, CaaMediaManager* manager, CaaMedia*& picture,
                            bool& userChosen) {
    return false;
  }
  // Which of the windows above are built: a command that would open one that is not is
  // greyed rather than left doing nothing.
  virtual bool HasPropertyWindow(CcdPropertyWindowClass windowClass) { return false; }
  virtual bool HasPictureChooser() { return false; }
  virtual bool HasDeviceTexts() { return false; }
  virtual bool HasObjectSound() { return false; }
  virtual bool HasThumbnail() { return false; }
};

// A menu's handler: called with the position of the chosen entry.
using CcdMenuHandler = std::function<void(int32_t position)>;

// What the controller asks of the views: their windows, coordinates and menus.
class CcdEditViews {
 public:
  virtual ~CcdEditViews() = default;
  // The view of the visual's document that shows the visual, or null.
  virtual void* TargetWindow(CsvRoot* visual) { return nullptr; }
  // The visual's rectangle in device units of the window, normalised.
  virtual RECT VisualRectInWindow(void* window, CsvRoot* visual);
  virtual RECT ClientToScreen(void* window, const RECT& rect) { return rect; }
  virtual POINT CursorPosition() { return POINT{0, 0}; }
  // A text menu at the cursor. Without a handler the chosen command goes to the owner
  // window as a command; with one, the handler gets the chosen entry's position.
  virtual bool ShowChoiceMenu(const CcdChoiceList& choices, void* owner, CcdMenuHandler handler) {
    return false;
  }
  // The Create tiles at a screen point.
  virtual bool ShowCreateMenu(const CcmCreateLayout& layout, POINT at, CcdMenuHandler handler) {
    return false;
  }
  // The main window, owner of the create and port menus.
  virtual void* MainWindow() { return nullptr; }
};

class CcdEditController {
 public:
  static CcdEditController& Instance();
  // Installs the services (null restores the defaults); answer the previous ones.
  static CcdEditDialogs* SetDialogs(CcdEditDialogs* dialogs);
  static CcdEditViews* SetViews(CcdEditViews* views);
  static CcdEditDialogs& Dialogs();
  static CcdEditViews& Views();
  // Whether the views and the dialogs are installed: without the dialogs, the commands
  // that would open them are greyed.
  static bool HasViews();
  static bool HasDialogs();
  // Whether Properties on the object (the hit part as OpenProperties takes it) opens a
  // window that is built; and whether a device's texts and sounds have their dialogs.
  static bool CanOpenProperties(const CsoObject* object, int32_t hitPart);
  static bool CanEditDeviceTexts();
  static bool CanEditObjectSound();
  // Whether the picture, object picture and background choosers are built.
  static bool CanChoosePictures();
  static bool CanEditThumbnail();

  void ResetTarget();
  void* TargetWindow(CsvRoot* visual);

  // Property windows.
  void OpenProperties(CsvRoot* visual, int32_t hitPart, int32_t unused = 0);
  bool OpenPropertyWindow(CcdPropertyWindowClass windowClass, CsoObject* object);
  bool OpenDevice(CsoObject* object) { return OpenPropertyWindow(CcdPropertyWindowClass::kDevice, object); }
  bool OpenCaption(CsoObject* object);
  void EditName(CsvRoot* visual);
  void OnDialogClosed(CcdPropertyWindow* dialog);
  void CloseDialogs();
  void GetAnchorScreenRect(RECT& rect);
  void ReleaseLists();

  // The current sentence's value device made anew (the old one goes when nothing else
  // uses it), with its text, links and hint 19.
  bool ResetViewer();

  // A device's phrases in "Condition Text", each written back on OK; true on OK.
  bool EditDeviceTexts(CsdDevice* device);
  // A device's state sounds; on OK they are the device's and the change is reported (158).
  bool EditObjectSound(CsoObject* object);
  // A device visual's pictures; on OK the visual takes its default size and the change is
  // reported (157).
  bool EditPictures(CsvRoot* visual);
  // A picture object's picture and kind; on OK every other Art picture of the system becomes
  // an Image picture.
  bool EditImage(CsvRoot* visual);
  // The scene's background; on OK the change is reported (155).
  bool ChooseBackground(CcdScene& scene);
  // The document's thumbnail, chosen or rendered; true on OK.
  bool EditThumbnail(CcdThumb& thumb);

  // The standard sounds: every file below the program folder's "Sounds", sub-folders
  // included, each named by the title in its WAV file (by its display name without one),
  // sorted by those names ignoring case; read on first use and again while empty.
  int32_t LoadSounds();
  // Entry n: its file and name; false out of range.
  bool GetSound(int32_t n, CxxFileSpec& file, CxxTString& name);
  // The entry of the same file (its path made absolute, ignoring case), -1 when none.
  int32_t FindSound(const CxxFileSpec& file);

  // Sentence editing: launchers.
  void EditMessage(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditResult(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditSetter(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditPulse(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditLogger(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditCall(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditReset(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditTimer(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditSound(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditRepeat(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditCounter(CsvRoot* visual, CsvRoot* anchorVisual);
  void EditMemory(CsvRoot* visual, CsvRoot* anchorVisual);
  void OpenInstruction(CsvRoot* visual, CsvRoot* anchorVisual, int32_t code);
  void OpenOutput(CsvRoot* visual, CsmLineOutput* outputPart, CsvRoot* anchorVisual);
  void OpenLinkProperties(CsvRoot* visual, CsmCondition* conditionPart, CsvRoot* anchorVisual);
  void RemovePart(int32_t n, bool reopen);

  // Sentence editing: typed accessors on the target module's current sentence.
  CsmModule* GetTargetModule() const;
  CsmCondition* GetLinePart(int32_t n, bool flag = false) const;
  bool SetLinePart(int32_t n, int32_t op, int32_t test, CsoObject* operand, const CxxTString& text);
  CsmCondition* AddAndCondition();
  bool SetPartValue4(int32_t n, uint32_t ms);
  uint32_t GetPartValue4(int32_t n, CxxTString& prefix, CxxTString& suffix) const;
  uint32_t GetPartValue6(int32_t n) const;
  bool SetPartValue6(int32_t n, uint32_t count);
  CxxTString StepPartEntryText(int32_t n, const CxxTString& text, int32_t step) const;
  bool GetConditionText(int32_t n, int32_t& op, int32_t& testKind, CxxTString& operand,
                        CxxTString& text) const;
  // The same with the compared object (null for a number) and whether the test compares.
  bool GetConditionText(int32_t n, int32_t& op, int32_t& testKind, CsoObject*& operandObject,
                        CxxTString& operand, bool& hasOperand, CxxTString& text) const;
  bool GetPartText(int32_t n, CxxTString& text) const;
  CxxTString GetCountText() const;
  CxxTString GetRecordEventText() const;
  CxxTString GetRecordDataText() const;
  bool CommitValueDevice();
  CsmCondition* AddObjectToSecondCondition();

  // Plain forwards of the instruction dialogs' values to the module's current sentence.
#define KV_FORWARD(Name, Operation)                              \
  template <typename... A>                                       \
  bool Name(A&&... a) const {                                    \
    CsmModule* module = GetTargetModule();                       \
    return module && module->Operation(std::forward<A>(a)...);   \
  }
  KV_FORWARD(GetMessageData, GetMessageSettings)
  KV_FORWARD(SetMessageData, SetMessageSettings)
  KV_FORWARD(GetMemoryData, GetMemorySettings)
  KV_FORWARD(SetMemoryData, SetMemorySettings)
  KV_FORWARD(GetLoggerData, GetLoggerSettings)
  KV_FORWARD(SetLoggerData, SetLoggerSettings)
  KV_FORWARD(GetResultData, GetResultSettings)
  KV_FORWARD(SetResultData, SetResultSettings)
  KV_FORWARD(GetCallData, GetCallSettings)
  KV_FORWARD(SetCallData, SetCallSettings)
  KV_FORWARD(GetResetData, GetResetSettings)
  KV_FORWARD(SetResetData, SetResetSettings)
  KV_FORWARD(GetTimerData, GetTimerSettings)
  KV_FORWARD(SetTimerData, SetTimerSettings)
  KV_FORWARD(GetSoundData, GetMusicSettings)
  KV_FORWARD(SetSoundData, SetMusicSettings)
  KV_FORWARD(GetPulseData, GetPulseSettings)
  KV_FORWARD(SetPulseData, SetPulseSettings)
  KV_FORWARD(GetRepeatData, GetRepeatSettings)
  KV_FORWARD(SetRepeatData, SetRepeatSettings)
#undef KV_FORWARD

  // Object lists of the dialogs' combo boxes. `toIndex` true maps the object to its index
  // (-1 when absent), false the index to the object (null when none).
  bool FillObjectChoice(CcdChoiceList* list, CsoObject*& object, int32_t& index, bool toIndex) const;
  bool FillObjectChoice2(CcdChoiceList* list, CsoObject*& object, int32_t& index, bool toIndex) const;
  bool FillObjectChoice3(CcdChoiceList* list, CsoObject*& object, int32_t& index, bool toIndex) const;
  bool FillObjectChoice4(CcdChoiceList* list, CsoObject*& object, int32_t& index, bool toIndex) const;
  bool FillPartChoice(int32_t n, CcdChoiceList* list, CsoObject*& object, int32_t& index,
                      bool toIndex) const;
  bool FillPartChoice2(CcdChoiceList* list, CsoObject*& object, int32_t& index, bool toIndex) const;
  int32_t IndexOfInputObject(CsoObject* object, CsoObject* skipped) const;
  CsoObject* InputObjectAt(int32_t n, CsoObject* skipped) const;
  void AddInputNames(CcdChoiceList& list, CsoObject* skipped) const;

  // Popup menus.
  void OpenModuleMenu(CsvRoot* visual);
  void RecordModuleTarget(CsvRoot* visual);
  void OpenBoardMenu(CscSystem* system, void* window, const RECT& rect);
  bool OpenPortMenu(CsvRoot* visual);
  void ChoosePortN(int32_t n);
  void OpenCreateMenu(CsvRoot* visual, bool newSentence);
  void CreateMenuChoice(int32_t position);
  bool ShowChoiceMenu();
  // The main frame's create tiles: table 0-3 at a screen point, choices creating in the
  // system through `create`.
  void OpenCreatePopup(int32_t table, int32_t x, int32_t y, CscSystem* system);
  void CreatePopupChoice(int32_t position);
  // Creates the object of a creation code in the system's document (`CWrenDoc::CreateByCode`).
  using Creator = std::function<void(CscSystem* system, int32_t code)>;
  void SetCreator(Creator creator) { m_creator = std::move(creator); }

  // State, read by the views and the dialogs.
  int32_t GetTargetKind() const { return m_targetKind; }
  CscSystem* GetSystem() const { return m_system; }
  CsvRoot* GetTargetVisual() const { return m_targetVisual; }
  CsmCondition* GetPart() const { return m_part; }
  CsmLineOutput* GetOutputPart() const { return m_outputPart; }
  CcdChoiceList& GetChoices() { return m_choices; }
  const RECT& GetAnchor() const { return m_anchor; }
  void* GetWindow() const { return m_window; }
  void SetWindow(void* window) { m_window = window; }
  void* GetDocument() const { return m_document; }
  void SetDocument(void* document) { m_document = document; }
  bool GetNewSentence() const { return m_newSentence != 0; }
  CcdPropertyWindow* GetObjectWindow() const { return m_objectWindow; }
  CcdPropertyWindow* GetCaptionWindow() const { return m_captionWindow; }
  CcmCreateLayout& GetCreateMenu() { return m_createMenu; }
  // A property or instruction window hides itself when it loses the activation; the press
  // in a view that takes it away dismisses the window and does not also end the view's
  // selection. The window tells while it is the active one and when it has hidden itself;
  // the select tool takes the dismissal at its next press: a hidden window's, or the active
  // one's, whose deactivation the press brings (its hiding comes after the press).
  void SetHidingWindowActive(const void* window, bool active);
  void SetDialogHidden(const void* window);
  // The window hid (or, `gone`, is destroyed): a press no longer dismisses it.
  void ForgetHidingWindow(const void* window, bool gone = false);
  bool TakeDialogHidden();
  // Whether the next press in a view dismisses such a window.
  bool IsHidingWindowActive() const { return m_hidingWindow != nullptr; }

 private:
  CcdEditController() = default;
  ~CcdEditController() = default;

  // The recording steps every edit of a visual starts with.
  void RecordTarget(int32_t code, CsvRoot* visual, CsvRoot* anchorVisual);
  CsmCondition* PartOfPair(int32_t n) const;
  CsdDevice* DeviceOfPart(int32_t n) const;
  // Walks the system's objects, skipping one and keeping those the role test passes.
  bool FillRoleChoice(CcdChoiceList* list, CsoObject*& object, int32_t& index, bool toIndex,
                      const CsoObject* skipped, bool (CsmModule::*role)(const CsoObject*) const,
                      bool noneFirst) const;
  CsoObject* SkippedOutputDevice() const;

  void* m_document = nullptr;
  int32_t m_targetKind = kTargetNone;
  CscSystem* m_system = nullptr;
  CsvRoot* m_targetVisual = nullptr;
  CsmCondition* m_part = nullptr;
  CcdChoiceList m_choices;
  RECT m_anchor{0, 0, 0, 0};
  CsmLineOutput* m_outputPart = nullptr;
  void* m_window = nullptr;
  uint8_t m_newSentence = 0;
  // The port menu.
  CcdPortChoice m_portChoice;
  CcdPropertyWindow* m_objectWindow = nullptr;
  CcdPropertyWindow* m_captionWindow = nullptr;
  CcmCreateLayout m_createMenu;
  CxxFileSpecVector m_sounds;
  // Where the create tiles opened, so that paging opens them there again.
  POINT m_createPoint{0, 0};
  Creator m_creator;
  bool m_dialogHidden = false;
  const void* m_hidingWindow = nullptr;
  // The window whose dismissal a press took before the window hid itself.
  const void* m_dismissed = nullptr;
};
