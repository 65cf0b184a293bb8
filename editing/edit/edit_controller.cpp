/*
 * Decides which window an edit request opens, runs it through the installed dialogs service and
 * writes an accepted result back. OpenProperties resolves a visual to its object and system, lets
 * the chooser map type, kind and run mode to an action, and calls the matching opener. Modeless
 * property windows sit in two slots that OnDialogClosed empties, while modal edits return true
 * only after an accepted dialog. The dialogs and views services are shared program-wide and must
 * be installed before anything opens.
 */
#include "editing/edit/edit_controller.h"

#include <exception>

#include "base/routines/program_paths.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "drawing/visuals/visual_base.h"
#include "media/items/media.h"
#include "media/picture/picture_jpg.h"
#include "media/sound/wav_format.h"
#include "scene/devices/device.h"
#include "scene/devices/state_sounds.h"
#include "scene/objects/caption.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/document/thumb.h"
#include "shell/parts/content_views.h"
#include "shell/parts/media_list.h"
#include "shell/system/device_table.h"
#include "shell/system/system.h"

namespace {

// Defaults that open nothing. The two pointers below are never null, so callers use them
// unchecked; comparing them with these objects tells whether a service is installed.
CcdEditDialogs gNoDialogs;
CcdEditViews gNoViews;
CcdEditDialogs* gDialogs = &gNoDialogs;
CcdEditViews* gViews = &gNoViews;

CcdPropertiesChoice Window(CcdPropertyWindowClass windowClass) {
  return {CcdPropertiesAction::kWindow, windowClass};
}

}  // namespace

RECT CcdEditViews::VisualRectInWindow(void* window, CsvRoot* visual) {
  CsvRootVisual* v = CsvVisualOf(visual);
  return v ? v->GetRect() : RECT{0, 0, 0, 0};
}

// The first match wins, so the order is part of the rule: kind 94 gets the user switch window even
// if its type is one tested further down. The general device test stays near the end, or it would
// take devices that have their own window.
CcdPropertiesChoice CcdChooseProperties(int32_t type, int32_t kind, int32_t runMode,
                                        int32_t hitPart, bool isDevice, bool construction) {
  using A = CcdPropertiesAction;
  using W = CcdPropertyWindowClass;
  // Naming through nameOr needs both Design mode and a hit on the label: in run mode 0, part 2
  // gives the name and part 3 the window.
  const bool nameRule = runMode == 0 && hitPart == 2;
  const CcdPropertiesChoice name{A::kName, W::kDevice};
  auto nameOr = [&](W windowClass) { return nameRule ? name : Window(windowClass); };
  // Level-like devices: their own window in Design mode, the device window in Run mode,
  // nothing while the board drives them.
  auto byMode = [&](W designWindow) {
    // For kind 18, run mode 0 gives the name on the label and kTemp elsewhere, run mode 1 gives
    // kDevice whatever was hit, and other modes give kNothing.
    if (runMode == 0) return nameOr(designWindow);
    if (runMode == 1) return Window(W::kDevice);
    return CcdPropertiesChoice{};
  };
  if (type == CsoTypeCaption) return {A::kCaption, W::kCaption};
  // A module gets the name action in every run mode; EditName is what refuses it during a run.
  if (type == CsoTypeModule) return name;
  if (type == CsoTypeSwitch) return nameOr(W::kDevice);
  if (kind == 94 || kind == 78) return nameOr(W::kUserSwitch);
  if (type == CsoTypeGesture) return nameOr(W::kGesture);
  if (type == CsoTypeRadioRX) return nameOr(W::kRadioRX);
  if (type == CsoTypeRadioTX) return name;
  if (kind == 72 || type == CsoTypeFlag || type == CsoTypeSign) return nameOr(W::kDevice);
  if (type == CsoTypeGate || type == CsoTypeBuggy) return nameOr(W::kDevice);
  if (type == CsoTypeServo) return nameOr(W::kServo);
  if (type == CsoTypeMotor) return nameOr(W::kMotor);
  if (kind == 18 || kind == 75) return byMode(W::kTemp);
  if (kind == 66) return byMode(W::kTilt);
  if (type == CsoTypeAcceleration) return byMode(W::kAccel);
  if (type == CsoTypeLevel) return byMode(W::kDevice);
  if (type == CsoTypeTimer || type == CsoTypeCounter || type == CsoTypeMemory ||
      type == CsoTypeLogger || type == CsoTypeResult || type == CsoTypeSetter ||
      type == CsoTypeMessage || type == CsoTypeMusic)
    return nameOr(W::kDevice);
  if (type == CsoTypeOutPort || type == CsoTypeInPort || type == CsoTypeLEDs)
    return nameOr(W::kDevice);
  if (type == CsoTypeImage) {
    // Picture objects return before the label rule at the end, so a hit on the label does not name
    // them.
    if (construction && runMode == 0) return {A::kPictureChooser, W::kDevice};
    return {};
  }
  if (isDevice) return nameOr(W::kDevice);
  return nameRule ? name : CcdPropertiesChoice{};
}

CcdEditDialogs& CcdEditController::Dialogs() { return *gDialogs; }
CcdEditViews& CcdEditController::Views() { return *gViews; }
bool CcdEditController::HasViews() { return gViews != &gNoViews; }
bool CcdEditController::HasDialogs() { return gDialogs != &gNoDialogs; }

// Feeds the chooser the same inputs as OpenProperties, then asks whether the chosen window is
// built; a change to the inputs belongs in both. An object without a system counts as run mode 0
// with Construction off.
bool CcdEditController::CanOpenProperties(const CsoObject* object, int32_t hitPart) {
  if (!object || !HasDialogs()) return false;
  CscSystem* system = object->GetOwner();
  const int32_t runMode = system ? system->GetRunMode() : 0;
  const bool construction = system && system->GetOption().GetData().m_construction != 0;
  const CcdPropertiesChoice choice = CcdChooseProperties(
      object->GetObjectType(), object->GetKind(), runMode, hitPart, object->IsDevice(),
      construction);
  switch (choice.action) {
    case CcdPropertiesAction::kName: return true;
    case CcdPropertiesAction::kWindow: return gDialogs->HasPropertyWindow(choice.window);
    case CcdPropertiesAction::kCaption:
      return gDialogs->HasPropertyWindow(CcdPropertyWindowClass::kCaption);
    case CcdPropertiesAction::kPictureChooser: return gDialogs->HasPictureChooser();
    case CcdPropertiesAction::kNothing: return false;
  }
  return false;
}

bool CcdEditController::CanEditDeviceTexts() { return gDialogs->HasDeviceTexts(); }
bool CcdEditController::CanEditObjectSound() { return gDialogs->HasObjectSound(); }
bool CcdEditController::CanChoosePictures() { return gDialogs->HasPictureChooser(); }
bool CcdEditController::CanEditThumbnail() { return gDialogs->HasThumbnail(); }

CcdEditController& CcdEditController::Instance() {
  // Lives until the program ends; never deleted.
  static CcdEditController* instance = new CcdEditController();
  return *instance;
}

// Answers null, not the default object, when nothing was installed, so the result can be passed
// back later to restore the earlier state. The service is not owned and must outlive its
// installation.
CcdEditDialogs* CcdEditController::SetDialogs(CcdEditDialogs* dialogs) {
  CcdEditDialogs* previous = gDialogs == &gNoDialogs ? nullptr : gDialogs;
  gDialogs = dialogs ? dialogs : &gNoDialogs;
  return previous;
}

CcdEditViews* CcdEditController::SetViews(CcdEditViews* views) {
  CcdEditViews* previous = gViews == &gNoViews ? nullptr : gViews;
  gViews = views ? views : &gNoViews;
  return previous;
}

void CcdEditController::ResetTarget() {
  m_targetKind = kTargetNone;
  m_system = nullptr;
  m_targetVisual = nullptr;
  m_part = nullptr;
  m_outputPart = nullptr;
}

void* CcdEditController::TargetWindow(CsvRoot* visual) {
  return visual ? gViews->TargetWindow(visual) : nullptr;
}

// Resets first, so no part of an earlier target survives. The window is found before the anchor,
// because the rectangle is measured in that window.
void CcdEditController::RecordTarget(int32_t code, CsvRoot* visual, CsvRoot* anchorVisual) {
  ResetTarget();
  m_window = TargetWindow(visual);
  m_anchor = gViews->VisualRectInWindow(m_window, anchorVisual ? anchorVisual : visual);
  m_targetKind = code;
  m_targetVisual = visual;
  CsoObject* object = visual ? visual->GetOwner() : nullptr;
  m_system = object ? object->GetOwner() : nullptr;
}

void CcdEditController::OpenProperties(CsvRoot* visual, int32_t hitPart, int32_t) {
  CsoObject* object = visual ? visual->GetOwner() : nullptr;
  if (!object) return;
  CscSystem* system = object->GetOwner();
  const int32_t runMode = system ? system->GetRunMode() : 0;
  const bool construction = system && system->GetOption().GetData().m_construction != 0;
  CcdPropertiesChoice choice = CcdChooseProperties(object->GetObjectType(), object->GetKind(),
                                                   runMode, hitPart, object->IsDevice(),
                                                   construction);
  switch (choice.action) {
    case CcdPropertiesAction::kName:
      EditName(visual);
      break;
    case CcdPropertiesAction::kWindow:
      OpenPropertyWindow(choice.window, object);
      break;
    case CcdPropertiesAction::kCaption:
      OpenCaption(object);
      break;
    case CcdPropertiesAction::kPictureChooser:
      EditImage(visual);
      break;
    case CcdPropertiesAction::kNothing:
      break;
  }
}

// Keeps at most one object window and one caption window: a caption and a device can be open
// together, two devices cannot. The slot is a reference, so the clearing done during DestroyWindow
// shows here.
bool CcdEditController::OpenPropertyWindow(CcdPropertyWindowClass windowClass, CsoObject* object) {
  const bool caption = windowClass == CcdPropertyWindowClass::kCaption;
  CcdPropertyWindow*& slot = caption ? m_captionWindow : m_objectWindow;
  // The old window's clean-up clears the slot through OnDialogClosed.
  if (slot) slot->DestroyWindow();
  // Still set means the old window has not reported its closing; overwriting the slot would lose
  // track of it.
  if (slot) return false;
  try {
    slot = gDialogs->CreatePropertyWindow(windowClass, object, m_document);
  } catch (const std::exception&) {
    slot = nullptr;
  }
  return slot && slot->Open();
}

bool CcdEditController::OpenCaption(CsoObject* object) {
  auto* caption = dynamic_cast<CsoCaption*>(object);
  // The chooser answers kCaption in every run mode; this test is what keeps the window closed
  // during a run.
  if (!caption || !caption->InDesignMode()) return false;
  return OpenPropertyWindow(CcdPropertyWindowClass::kCaption, object);
}

// In a run, or without an object, this returns with the target already reset to none. A name
// target records no visual: the dialog gets it as its argument instead.
void CcdEditController::EditName(CsvRoot* visual) {
  ResetTarget();
  m_window = TargetWindow(visual);
  CsoObject* object = visual ? visual->GetOwner() : nullptr;
  CscSystem* system = object ? object->GetOwner() : nullptr;
  if (!object || (system && system->GetRunMode() != 0)) return;
  m_anchor = gViews->VisualRectInWindow(m_window, visual);
  m_targetKind = kTargetName;
  m_targetVisual = nullptr;
  m_system = system;
  m_choices.clear();
  gDialogs->OpenNameDialog(visual);
}

// Also runs in the middle of OpenPropertyWindow, when an old window is replaced. The slot is
// emptied before the document is told, so code reacting to the change no longer finds the closing
// window.
void CcdEditController::OnDialogClosed(CcdPropertyWindow* dialog) {
  if (!dialog) return;
  if (dialog == m_objectWindow) {
    m_objectWindow = nullptr;
    CscSystem* system = dialog->GetDocumentSystem();
    // In a run a window sets run values only, which no file keeps: nothing to record or save.
    if (dialog->IsChanged() && system && system->IsDesignMode())
      system->NotifyDocument(dialog->GetObject(), 154);
  } else if (dialog == m_captionWindow) {
    m_captionWindow = nullptr;
    CsoObject* caption = dialog->GetObject();
    CscSystem* system = caption ? caption->GetOwner() : nullptr;
    if (dialog->IsChanged() && caption && caption->GetObjectType() == CsoTypeCaption && system)
      system->NotifyDocument(caption, 154);
  }
}

// The slots are not cleared here: each DestroyWindow comes back through OnDialogClosed, which also
// reports a changed object.
void CcdEditController::CloseDialogs() {
  if (m_objectWindow) m_objectWindow->DestroyWindow();
  if (m_captionWindow) m_captionWindow->DestroyWindow();
}

void CcdEditController::GetAnchorScreenRect(RECT& rect) {
  rect = gViews->ClientToScreen(m_window, m_anchor);
}

void CcdEditController::ReleaseLists() {
  m_portChoice.Clear();
  m_sounds.clear();
}

bool CcdEditController::ResetViewer() {
  return CommitValueDevice();
}

// The dialog edits copies, so Cancel leaves the device untouched. Phrases count from 1 and the
// array from 0: phrase 17 is phrases[16].
bool CcdEditController::EditDeviceTexts(CsdDevice* device) {
  if (!device) return false;
  CxxTString phrases[17];
  for (int32_t n = 1; n <= 17; ++n) phrases[n - 1] = device->GetPhraseText(n);
  if (!gDialogs->RunDeviceTexts(device, phrases)) return false;
  for (int32_t n = 1; n <= 17; ++n) device->ChangePhrase(n, phrases[n - 1].c_str());
  return true;
}

bool CcdEditController::EditObjectSound(CsoObject* object) {
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!device) return false;
  CsdStateSounds sounds;
  sounds = device->StateSounds();
  if (!gDialogs->RunObjectSound(device, sounds)) return false;
  // The dialog worked on a copy; it is stored before the report, so listeners find the new sounds.
  device->StateSounds() = sounds;
  if (CscSystem* system = device->GetOwner()) system->NotifyDocument(device, 158);
  return true;
}

// Scans the folder once, then answers from the list until ReleaseLists empties it. Indices from
// GetSound and FindSound hold only for that long.
int32_t CcdEditController::LoadSounds() {
  if (m_sounds.empty()) {
    char16_t path[CxxFileSpec::kPathSize];
    AaMakeModulePath(path, u"Sounds");
    CxxFileSpec folder;
    folder.SetPath(path);
    m_sounds.AddFolder(folder);
    // Listed by the title the file carries; a file without one by its display name.
    for (CxxFileSpec& sound : m_sounds) {
      // The title is read straight into Name; the display name, taken beforehand, replaces
      // whatever a failed read left there.
      CxxTString display;
      sound.GetDisplayName(display);
      if (!CaaWAVReadFile(sound, sound.Name)) sound.Name = display;
    }
    m_sounds.SortByName();
  }
  return static_cast<int32_t>(m_sounds.size());
}

bool CcdEditController::GetSound(int32_t n, CxxFileSpec& file, CxxTString& name) {
  if (n < 0 || n >= LoadSounds()) return false;
  file = m_sounds[static_cast<size_t>(n)];
  name = file.Name;
  return true;
}

int32_t CcdEditController::FindSound(const CxxFileSpec& file) {
  // A sound item of the program's own keeps its file relative to the program folder; any
  // other file has a full path, which starts at the root.
  CxxFileSpec wanted = file;
  if (wanted.Path()[0] != u'\\') wanted.MakeAbsolute();
  const int32_t count = LoadSounds();
  for (int32_t i = 0; i < count; ++i)
    if (CxxFileSpecComparePath(m_sounds[static_cast<size_t>(i)], wanted) == 0) return i;
  return -1;
}

// The dialog gets the visual's own picture record, not a copy, so nothing is written back after
// OK.
bool CcdEditController::EditPictures(CsvRoot* visual) {
  auto* device = dynamic_cast<CsvDeviceVisual*>(CsvVisualOf(visual));
  if (!device) return false;
  CsoObject* owner = device->GetOwner();
  CscSystem* system = owner ? owner->GetOwner() : nullptr;
  // The dialog gets its new pictures from the document's media list; the record's own
  // pointer may be of the document the visual was read or copied from.
  if (system) device->Media().mediaManager = system->GetDocumentPart();
  if (!gDialogs->RunPictures(device->Media())) return false;
  device->Invalidate();
  device->SetDefaultSize();
  device->Invalidate();
  if (system) system->OnPictureReplaced(owner);
  return true;
}

bool CcdEditController::EditImage(CsvRoot* visual) {
  auto* image = dynamic_cast<CsvImage*>(CsvVisualOf(visual));
  CsoObject* object = image ? image->GetOwner() : nullptr;
  CscSystem* system = object ? object->GetOwner() : nullptr;
  if (!image || !system) return false;
  CaaMedia* picture = image->GetMedia();
  int32_t kind = image->GetKind();
  bool sizeToFit = false;
  if (!gDialogs->RunImage(system->GetDocumentPart(), picture, kind, sizeToFit)) return false;
  image->Invalidate();
  image->SetMedia(picture);
  // Comes after SetMedia, so that the size is taken from the new picture.
  if (sizeToFit) image->SetDefaultSize();
  image->SetKind(kind);
  image->Invalidate();
  // Only one picture of a scene is the art the pupils draw over.
  CsvRootArray& visuals = system->GetScene().GetVisuals();
  for (int32_t i = visuals.GetCount() - 1; i >= 0; --i) {
    auto* other = dynamic_cast<CsvImage*>(visuals.Get(i));
    if (!other || other == image || !other->IsArt()) continue;
    other->Invalidate();
    other->SetKind(kCsvImage);
    other->Invalidate();
  }
  system->OnPictureReplaced(object);
  return true;
}

// Choosing no picture is valid and passes null on. A scene without a system gets a null media
// manager and no report.
bool CcdEditController::ChooseBackground(CcdScene& scene) {
  CscSystem* system = scene.GetSystem();
  CaaMediaManager* manager = system ? system->GetDocumentPart() : nullptr;
  CaaMedia* picture = scene.GetBackground();
  if (!gDialogs->RunBackground(manager, picture)) return false;
  // A JPEG is re-encoded before the scene takes it and before the change is reported.
  if (picture && picture->GetKind() == kCaaKindJPG)
    if (auto* jpeg = dynamic_cast<CaaMFPicJPG*>(picture->GetFormat())) jpeg->Reencode(true);
  scene.SetBackground(picture);
  if (system) system->OnBackgroundChanged();
  return true;
}

namespace {

// The thumbnail dialog's own media list: what it made and did not keep goes with it.
class CcdThumbMedia final : public CaaMediaManager {
 public:
  // Pictures still in the list are deleted with it, so one that is to live on must be detached
  // first.
  ~CcdThumbMedia() override {
    PurgeUnused();
    DeleteAll();
  }
};

}  // namespace

// A thumbnail the user did not choose is rendered afresh before the dialog shows it, and that
// rendering stays after Cancel. The flag and the modified mark change only on OK.
bool CcdEditController::EditThumbnail(CcdThumb& thumb) {
  if (!thumb.IsUserChosen()) thumb.Render();
  CcdThumbMedia media;
  CaaMedia* picture = thumb.GetPicture();
  bool userChosen = thumb.IsUserChosen();
  if (!gDialogs->RunThumbnail(thumb.GetOwner(), &media, picture, userChosen)) return false;
  if (picture != thumb.GetPicture()) {
    if (picture) {
      // The chosen picture must leave the local list before the list is destroyed at the end of
      // this method, and must not keep a pointer to it as its manager.
      media.Detach(picture);
      picture->SetManager(nullptr);
      picture->SetSource(kCaaSourceEmbedded);
    }
    thumb.SetPicture(picture);
  }
  thumb.SetUserChosen(userChosen);
  // Saved with the document: a closing window asks about it.
  if (CWrenDoc* document = thumb.GetOwner()) document->SetModified(true);
  return true;
}

// This and the next three methods give one dismissal to one press. When a press hits while the
// window is active, TakeDialogHidden answers true and moves the window to m_dismissed; the later
// SetDialogHidden finds it there and only clears it, so the following press is free. When the
// window hides first, m_dialogHidden waits for the next press instead.
void CcdEditController::SetHidingWindowActive(const void* window, bool active) {
  if (!active) return;  // until it hides itself, a press may still dismiss it
  m_hidingWindow = window;
  if (m_dismissed == window) m_dismissed = nullptr;
}

void CcdEditController::SetDialogHidden(const void* window) {
  if (m_hidingWindow == window) m_hidingWindow = nullptr;
  // The press that took the activation has had its dismissal already.
  if (m_dismissed == window)
    m_dismissed = nullptr;
  else
    m_dialogHidden = true;
}

// A window that merely hid keeps its m_dismissed mark for SetDialogHidden to match; a destroyed
// one loses it, since a later window could get the same address.
void CcdEditController::ForgetHidingWindow(const void* window, bool gone) {
  if (m_hidingWindow == window) m_hidingWindow = nullptr;
  if (gone && m_dismissed == window) m_dismissed = nullptr;
}

bool CcdEditController::TakeDialogHidden() {
  const bool dismissed = m_dialogHidden || m_hidingWindow;
  m_dialogHidden = false;
  if (m_hidingWindow) m_dismissed = std::exchange(m_hidingWindow, nullptr);
  return dismissed;
}
