/*
 * Shows devices, values and gates as visuals: it picks their default pictures, animates and moves
 * them on the run clock, and turns clicks into new device values. The base visual holds frame
 * media and a movement; OnStart prepares both, OnTick steps them from the device's state and
 * OnStop returns them to rest. The derived visuals replace the parts in which they differ, such as
 * pictures chosen by style, frames chosen by angle or a scrolling message. Clicks do not change a
 * device directly but go through the shell's SetObjectValue, and the visual reads the state back
 * on later ticks.
 */
#include "drawing/visuals/device_visuals.h"

#include <cmath>

#include "base/persist/archive.h"
#include "drawing/visuals/visual_services.h"
#include "media/items/media.h"
#include "scene/devices/device.h"
#include "scene/devices/led_display.h"
#include "scene/devices/motors.h"
#include "scene/devices/switch_inputs.h"
#include "scene/devices/value_device.h"
#include "scene/objects/object_array.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"
#include "scene/values/device_value.h"
#include "scene/values/value_texts.h"

namespace {

constexpr int32_t kKindRows = 95;
constexpr int32_t kAllLedsLit = 0x1FFFFFF;
constexpr uint32_t kServoAnglePictures = 532;  // 532..542 are frames 9..19
constexpr uint32_t kUserInputPictures = 552;   // two pictures per style

// The kind row: interval, mode, stopMode and nine picture ids; zeros without a table.
void KindRow(int32_t kind, int32_t (&row)[12]) {
  for (auto& v : row) v = 0;
  // A kind outside the table uses row 0 instead of failing. The row is cleared beforehand, so that
  // a missing table leaves interval, modes and picture ids at zero.
  if (kind < 0 || kind >= kKindRows) kind = 0;
  if (const int32_t* r = CsvShell().KindInfo(kind))
    for (int32_t i = 0; i < 12; ++i) row[i] = r[i];
}

}  // namespace

const char16_t kCsvTestTune[] = u"  C\u2084:1  E  G  C\u2085  R:4  R  R  ";

// PALETTERGB makes GDI match the nearest palette entry on palette devices. It also sets the high
// byte, so these values do not compare equal to the same colour written with RGB.
COLORREF CsvInputColour() {
  return PALETTERGB(127, 190, 224);
}
COLORREF CsvOutputColour() {
  return PALETTERGB(232, 147, 164);
}
COLORREF CsvValueColour() {
  return PALETTERGB(255, 230, 100);
}
COLORREF CsvGateColour() {
  return PALETTERGB(192, 220, 192);
}

CsvDeviceVisual::~CsvDeviceVisual() = default;

// Null without an owner and also for an owner that is no device, so callers have to test the
// result.
CsdDevice* CsvDeviceVisual::GetDevice() const {
  return dynamic_cast<CsdDevice*>(GetOwner());
}

bool CsvDeviceVisual::DeviceOn() const {
  CsdDevice* d = GetDevice();
  return d && d->IsOn();
}

// Reads the device's request flag, which is separate from whether it is on; OnTick passes both to
// the frame update.
bool CsvDeviceVisual::DeviceStateChanged() const {
  CsdDevice* d = GetDevice();
  return d && d->GetOnRequest() != 0;
}

void CsvDeviceVisual::FormatNumber(CxxTString& out, double value) const {
  CsdFormatNumber(out, value, GetDevice());
}

void CsvDeviceVisual::Serialize(CxxArchive& archive) {
  // Base, media, movement and the scene picture flag follow each other in the stream, so this
  // order is part of the stored format.
  CsvRootVisual::Serialize(archive);
  m_media.Serialize(archive);
  // The manager is looked up from the system here, not taken from the stream, so that the loaded
  // media is tied to the system the visual now belongs to.
  m_media.mediaManager = CsvShell().GetMediaManager(GetSystem());
  m_movement.Serialize(archive);
  if (archive.IsStoring())
    CsoPutI32(archive, m_useScenePictures);
  else
    m_useScenePictures = CsoGetI32(archive);
}

COLORREF CsvDeviceVisual::GetColour() const {
  // The active colour needs both a run mode other than design and a device that is on; a device
  // left on in design keeps its face colour.
  return GetRunMode() != 0 && DeviceOn() ? GetActiveColour() : GetFaceColour();
}

void CsvDeviceVisual::SetOwner(CsoObject* owner) {
  // The owner's reader hands a loaded visual to the same owner again; reloading the kind
  // pictures then would throw the stored frames away.
  const bool same = owner == GetOwner();
  CsvRootVisual::SetOwner(owner);
  if (!same) LoadDefaultPictures();
}

void CsvDeviceVisual::ClearContent() {
  m_media.ReleaseAllFrames();
}

// Columns 3 to 11 of the kind row are the picture ids for frames 0 to 8. Without an owner the row
// of kind 0 is used.
void CsvDeviceVisual::KindPictureIds(uint32_t (&ids)[9]) const {
  int32_t row[12];
  KindRow(GetOwner() ? GetOwner()->GetKind() : 0, row);
  for (int32_t i = 0; i < 9; ++i) ids[i] = static_cast<uint32_t>(row[3 + i]);
}

// Discards all frames and fills the first nine from the kind table, together with its timing. Any
// frames set by the user are lost, which is why SetOwner calls it for a new owner alone.
void CsvDeviceVisual::LoadDefaultPictures() {
  m_media.ReleaseAllFrames();
  m_media.mediaManager = CsvShell().GetMediaManager(GetSystem());
  int32_t row[12];
  KindRow(GetOwner() ? GetOwner()->GetKind() : 0, row);
  for (int32_t i = 0; i < 9; ++i) {
    const uint32_t id = static_cast<uint32_t>(row[3 + i]);
    CaaMedia* picture = id ? CsvShell().GetResourceMedia(m_media.mediaManager, id) : nullptr;
    // Called for an id of 0 as well, with a null picture, so that the frame index keeps matching
    // the column.
    CsvSetPictureAt(m_media, i, picture);
  }
  m_media.shape.interval = row[0];
  m_media.shape.mode = row[1];
  m_media.shape.stopMode = row[2];
  m_media.offShowsRest = 0;
}

// Tells whether the first nine frames are still those of the kind table. Pointers are compared, so
// this depends on GetResourceMedia answering the same object for the same manager and id.
bool CsvDeviceVisual::HasDefaultPictures() const {
  uint32_t ids[9];
  KindPictureIds(ids);
  // The system's manager now, not the one remembered when the pictures were loaded.
  CaaMediaManager* manager = CsvShell().GetMediaManager(GetSystem());
  for (int32_t i = 0; i < 9; ++i) {
    CaaMedia* expected = ids[i] ? CsvShell().GetResourceMedia(manager, ids[i]) : nullptr;
    if (m_media.GetFrame(i) != expected) return false;
  }
  return true;
}

void CsvDeviceVisual::CopyDeviceSettings(const CsvDeviceVisual& other) {
  CopyFrom(other);
  m_media.Copy(other.m_media);
  m_movement.Copy(other.m_movement);
  m_useScenePictures = other.m_useScenePictures;
}

// Between two device visuals the pictures, movement and scene picture flag are copied too; from
// any other visual just what the base class takes over.
void CsvDeviceVisual::CopySettings(const CsvRoot& other) {
  if (auto* from = dynamic_cast<const CsvDeviceVisual*>(&other))
    CopyDeviceSettings(*from);
  else
    CsvRootVisual::CopySettings(other);
}

void CsvDeviceVisual::SetDefaultSize() {
  // Applies to scene visuals alone; others keep the size they have.
  if (!IsSceneVisual()) return;
  SIZE size{0, 0};
  GetDefaultSize(size, 96);
  const int32_t type = OwnerType();
  // These three types are made twice as wide as their largest picture: 64 by 48 becomes 128 by 48.
  if (type == CsoTypeLevel || type == CsoTypeAcceleration || type == CsoTypeRadioRX)
    size.cx *= 2;
  SetSize(size);
}

void CsvDeviceVisual::CommitRect(CsvView* view) {
  CsvRootVisual::CommitRect(view);
  InvalidateThrough(view);
}

void CsvDeviceVisual::MoveTo(const RECT& rect, CsvView* view) {
  CsvRootVisual::MoveTo(rect, view);
}

bool CsvDeviceVisual::UsesMedia(const CaaMedia* item) const {
  return m_media.UsesMedia(item);
}

void CsvDeviceVisual::ReleaseMedia(const CaaMedia* item) {
  m_media.ReleaseMedia(const_cast<CaaMedia*>(item));
}

void CsvDeviceVisual::RefreshPictures() {
  // Only sets a mark; nothing is rebuilt at this point.
  m_media.iconsStale = 1;
}

void CsvDeviceVisual::GetDefaultSize(SIZE& out, int32_t dpi) const {
  out = m_media.GetLargestSize(dpi);
}

void CsvDeviceVisual::GetInnerSize(SIZE& out, int32_t dpi) const {
  out = m_media.GetInnerSize(dpi);
}

// Turns the device's setting into a factor and direction for frames and movement. Percentages
// become factors, so a motor at 50 runs at 0.5. Without an owner, or for a position servo or a
// device not handled here, it stays at full speed forwards.
void CsvDeviceVisual::GetDrive(double& speed, bool& forwards) const {
  speed = 1.0;
  forwards = true;
  CsoObject* owner = GetOwner();
  if (!owner) return;
  if (owner->GetKind() == CsdKindPositionServo) return;
  if (owner->GetKind() == CsdKindRotationServo) {
    if (auto* servo = dynamic_cast<CsdServo*>(owner)) {
      const double v = servo->GetDisplayValue();
      forwards = v >= 0;
      // The sign has gone into forwards, so only the size remains: -50 gives 0.5 backwards, and 0
      // gives speed 0 forwards.
      speed = std::fabs(std::floor(v)) / 100.0;
    }
    return;
  }
  if (auto* motor = dynamic_cast<CsdMotor*>(owner)) {
    forwards = motor->GetSense() != 3;
    speed = motor->GetSpeed() / 100.0;
  } else if (auto* buggy = dynamic_cast<CsdBuggy*>(owner)) {
    forwards = buggy->GetAction() != 3;
    speed = buggy->GetSpeed() / 100.0;
  }
}

void CsvDeviceVisual::OnStart() {
  // Must come before Start, which rescales the movement's rectangles to currentRect. The movement
  // thus follows a visual that was moved or resized since the last run.
  m_movement.currentRect = GetRect();
  const uint32_t now = GetRunClock();
  const bool changed = m_media.StartFrames(now, DeviceOn(), GetForcedFrame());
  m_movement.Start(now);
  if (changed) Invalidate();
}

// Steps the movement and redraws if it or the frame changed. Speed and direction must have been
// set on the movement before.
void CsvDeviceVisual::TickMovement(bool frameChanged) {
  if (m_movement.Tick(GetRunClock(), GetRunMode() == 0, DeviceOn())) {
    // Invalidated twice on purpose: first the area being left, then, after the new rectangle is
    // set, the area being entered. With one call missing, a trace would remain or the new place
    // would go unpainted.
    Invalidate();
    SetEffectiveRect(m_movement.currentRect);
    Invalidate();
  } else if (frameChanged) {
    Invalidate();
  }
}

// Speed and direction are set before frames and movement are stepped, as both use them for the
// time since the last tick.
void CsvDeviceVisual::OnTick() {
  // Clears any frame a servo tick may ask for, so that here the frame comes from the animation or
  // from GetForcedFrame.
  m_media.targetFrame = -1;
  double speed;
  bool forwards;
  GetDrive(speed, forwards);
  m_media.SetSpeed(speed, forwards);
  m_movement.SetSpeed(speed, forwards);
  const bool changed = m_media.UpdateFrame(GetRunClock(), GetRunMode() == 0, DeviceOn(),
                                           DeviceStateChanged(), GetForcedFrame());
  TickMovement(changed);
}

// Stops the frames and puts a moved visual back at its rest rectangle, redrawing both the place it
// leaves and the one it returns to.
void CsvDeviceVisual::OnStop() {
  const bool changed = m_media.StopFrames();
  if (m_movement.shape.HasNoMovement()) {
    if (changed) Invalidate();
    return;
  }
  m_movement.currentRect = m_movement.shape.restRect;
  Invalidate();
  SetEffectiveRect(m_movement.currentRect);
  Invalidate();
}

void CsvDeviceVisual::ApplyValue(const CsdDeviceValue& value) {
  CsvShell().SetObjectValue(GetSystem(), GetOwner(), value);
}

void CsvDeviceVisual::OpenPropertiesAt(CsvView* view) {
  // Set before the properties open; a null view is allowed and merely skips this.
  if (view) view->SetEditAnchor();
  CsvShell().OpenProperties(this, 3, 0);
}

// Inputs.

namespace {

// A press on a switch: a toggle switch flips, a push switch goes on.
CsdDeviceValue PressValue(bool toggles, bool on) {
  return CsdDeviceValue::FromState(toggles ? (on ? 0 : 1) : 1);
}

}  // namespace

void CsvInput::OnClick(CsvView* view) {
  const int32_t type = OwnerType();
  // Both the class and the type must fit, so an owner of a class derived from the switch but of
  // another type does not react as one.
  if (auto* sw = dynamic_cast<CsdSwitch*>(GetOwner()); sw && type == CsoTypeSwitch) {
    ApplyValue(PressValue(sw->GetToggles() != 0, sw->IsOn()));
  } else if (type == CsoTypeLevel || type == CsoTypeAcceleration) {
    // Sensors have no on and off to flip, so a click opens their properties for the value to be
    // set there.
    OpenPropertiesAt(view);
  }
}

// Ends the press of a push switch. A toggle switch keeps the state its click gave it.
void CsvInput::OnRelease(CsvView* view) {
  if (auto* sw = dynamic_cast<CsdSwitch*>(GetOwner());
      sw && OwnerType() == CsoTypeSwitch && !sw->GetToggles())
    ApplyValue(CsdDeviceValue::FromState(0));
}

void CsvInPort::DefaultPortLabels(CsvPortLabels& labels) const {
  // The base labels come first, as they would otherwise overwrite the one set here.
  CsvRootVisual::DefaultPortLabels(labels);
  labels.text[2] = CxxTString(u"Inputs");
}

void CsvUserInput::OnClick(CsvView* view) {
  if (auto* sw = dynamic_cast<CsdUserSwitch*>(GetOwner()); sw && OwnerType() == CsoTypeUserSwitch)
    ApplyValue(PressValue(sw->GetToggles() != 0, sw->IsOn()));
}

void CsvUserInput::OnRelease(CsvView* view) {
  if (auto* sw = dynamic_cast<CsdUserSwitch*>(GetOwner());
      sw && OwnerType() == CsoTypeUserSwitch && !sw->GetToggles())
    ApplyValue(CsdDeviceValue::FromState(0));
}

// Replaces frames 0 and 1 of the kind's pictures with the pair for the switch's style. Style 3,
// for example, uses ids 558 and 559.
void CsvUserInput::LoadDefaultPictures() {
  CsvDeviceVisual::LoadDefaultPictures();
  auto* sw = dynamic_cast<CsdUserSwitch*>(GetOwner());
  if (!sw || OwnerType() != CsoTypeUserSwitch) return;
  const uint32_t style = static_cast<uint32_t>(sw->GetStyle());
  CaaMediaManager* manager = Media().mediaManager;
  CsvSetPictureAt(Media(), 0, CsvShell().GetResourceMedia(manager, kUserInputPictures + 2 * style));
  CsvSetPictureAt(Media(), 1,
                  CsvShell().GetResourceMedia(manager, kUserInputPictures + 1 + 2 * style));
}

// Compares resource ids for the two style pictures, not pointers as the base does, and leaves the
// other frames out of account.
bool CsvUserInput::HasDefaultPictures() const {
  auto* sw = dynamic_cast<CsdUserSwitch*>(GetOwner());
  if (!sw || OwnerType() != CsoTypeUserSwitch) return CsvDeviceVisual::HasDefaultPictures();
  const uint32_t style = static_cast<uint32_t>(sw->GetStyle());
  for (uint32_t i = 0; i < 2; ++i) {
    const CaaMedia* frame = Media().GetFrame(static_cast<int32_t>(i));
    if (!frame || frame->GetResourceId() != kUserInputPictures + i + 2 * style) return false;
  }
  return true;
}

// Sets all gestures of the clicked one's group together, so that the group stays consistent. A
// kind outside the three groups does nothing.
void CsvGesture::OnClick(CsvView* view) {
  CsdDevice* clicked = GetDevice();
  if (!clicked) return;
  // State and kind are read once up front: the loop below also changes the clicked gesture, and
  // reading it again would give later objects a different answer.
  const bool a = clicked->IsOn();
  const int32_t k = clicked->GetKind();
  auto group = [](int32_t kind) {
    if ((kind >= 79 && kind <= 84) || kind == 86) return 1;
    if (kind == 85) return 2;
    if (kind >= 87 && kind <= 89) return 3;
    return 0;
  };
  const int32_t g = group(k);
  if (g == 0) return;
  // Has a meaning in group 3 alone, whose kinds 87 to 89 become levels 1 to 3.
  const int32_t level = k - 86;  // 3g 1, 6g 2, 8g 3
  const CsoObjectArray* objects = CsoSystem().GetObjects(GetSystem());
  auto newValue = [&](int32_t j) {
    // In group 1 at most one kind is on: clicking it while off switches it on and the rest off,
    // and clicking it while on switches all of them off.
    if (g == 1) return !a && j == k;
    if (g == 2) return !a;
    // Group 3 is cumulative, a higher level including the lower ones. Clicking 88 while off turns
    // 87 and 88 on and 89 off; clicking it while on leaves just 87 on.
    if (j == 87) return (level == 1 && !a) || level >= 2;
    if (j == 88) return (level == 2 && !a) || level == 3;
    return level == 3 && !a;
  };
  auto apply = [&](CsoObject* object) {
    if (!object || object->GetObjectType() != CsoTypeGesture) return;
    const int32_t j = object->GetKind();
    if (group(j) != g) return;
    CsvShell().SetObjectValue(GetSystem(), object, CsdDeviceValue::FromState(newValue(j) ? 1 : 0));
  };
  // Without an object list the clicked gesture is still updated, but its group is not.
  if (!objects) {
    apply(clicked);
    return;
  }
  for (int32_t i = 0; i < objects->GetSize(); ++i) apply(objects->GetAt(i));
}

// Outputs.

void CsvOutput::OnClick(CsvView* view) {
  CsdDevice* device = GetDevice();
  if (!device) return;
  const bool on = device->IsOn();
  switch (OwnerType()) {
    case CsoTypeFlag:
    case CsoTypeSign:
      ApplyValue(CsdDeviceValue::FromState(on ? 0 : 1));
      break;
    case CsoTypeMotor:
      // A click on a motor counts in run mode 2 alone; in other modes it is ignored.
      if (GetRunMode() != 2) break;
      if (auto* motor = dynamic_cast<CsdMotor*>(device); motor && motor->GetKind() == CsdKindDimmableLED)
        ApplyValue(CsdDeviceValue(on ? 0 : 1, motor->GetSense(), motor->GetSpeed()));
      else
        OpenPropertiesAt(view);
      break;
    case CsoTypeBuggy:
    case CsoTypeServo:
      if (GetRunMode() == 2) OpenPropertiesAt(view);
      break;
    case CsoTypeLEDs: {
      CsdDeviceValueLEDs lit;
      lit.m_mode = CsdLedsImage;
      lit.m_image = kAllLedsLit;
      CsdDeviceValue value;
      // The same full image goes along when switching off; the first argument alone decides
      // between on and off.
      value.SetLEDsState(on ? 0 : 1, &lit);
      ApplyValue(value);
      break;
    }
    case CsoTypePiezoTune: {
      CsdDeviceValue value;
      value.SetNumberAndText(on ? 0 : 1, 120, kCsvTestTune);
      ApplyValue(value);
      break;
    }
    default:
      break;
  }
}

// Actions 2 to 9 show frames 1 to 8, so action 3 gives frame 2. Any other action, or an owner that
// is no buggy, gives frame 0.
int32_t CsvBuggy::GetForcedFrame() const {
  auto* buggy = dynamic_cast<CsdBuggy*>(GetOwner());
  const int32_t sense = buggy ? buggy->GetAction() : 0;
  return sense >= 2 && sense <= 9 ? sense - 1 : 0;
}

void CsvOutPort::DefaultPortLabels(CsvPortLabels& labels) const {
  CsvRootVisual::DefaultPortLabels(labels);
  labels.text[3] = CxxTString(u"Outputs");
}

void CsvServo::LoadDefaultPictures() {
  CsvDeviceVisual::LoadDefaultPictures();
  if (!GetOwner() || GetOwner()->GetKind() != CsdKindPositionServo) return;
  // Frames 0 to 8 come from the kind table; these eleven follow as 9 to 19, so that OnTick has a
  // picture for every ten degrees up to 180.
  for (int32_t i = 0; i <= 10; ++i)
    CsvSetPictureAt(Media(), 9 + i,
                    CsvShell().GetResourceMedia(Media().mediaManager,
                                                kServoAnglePictures + static_cast<uint32_t>(i)));
}

// A position servo shows its angle and not an animation, so the frame is computed here; a rotation
// servo takes the common path.
void CsvServo::OnTick() {
  auto* servo = dynamic_cast<CsdServo*>(GetOwner());
  if (!servo || !servo->IsPositionServo()) {
    CsvDeviceVisual::OnTick();
    return;
  }
  CsvMedia& media = Media();
  media.targetFrame = -1;
  // The scene keeps the servo's moved flag from its first drive to the end of the run, so
  // the per-tick change comes from the device's state-change flag.
  const bool moved = DeviceStateChanged();
  // Once moved, the servo keeps showing its angle even when it is no longer on.
  const bool on = servo->IsOn() || servo->HasMoved();
  if (on) {
    const double angle = std::floor(servo->GetDisplayValue());
    // One frame per ten degrees, starting at 1 and rounded to the nearest: 0 gives 1, 90 gives 10,
    // 94 still 10, 95 gives 11 and 180 gives 19.
    media.targetFrame = static_cast<int32_t>(std::floor(angle * 18 / 180 + 1.5));
  }
  media.SetSpeed(1.0, true);
  Movement().SetSpeed(1.0, true);
  // Passes -1 where the common tick passes GetForcedFrame; the picture is chosen through
  // targetFrame here.
  const bool changed = media.UpdateFrame(GetRunClock(), GetRunMode() == 0, on, moved, -1);
  TickMovement(changed);
}

// For the LED display currentFrame holds the scroll step of the message, not a picture index. The
// movement is not started, and the ticks do not step it either.
void CsvLEDs::OnStart() {
  Movement().currentRect = GetRect();
  Media().lastTick = GetRunClock();
  auto* leds = dynamic_cast<CsdLEDs*>(GetOwner());
  Media().currentFrame = leds ? leds->GetContent().MessageScrollSteps() : 0;
  Invalidate();
}

void CsvLEDs::OnStop() {
  Media().lastTick = GetRunClock();
  Media().currentFrame = 0;
  Invalidate();
}

void CsvLEDs::OnTick() {
  auto* leds = dynamic_cast<CsdLEDs*>(GetOwner());
  CsvMedia& media = Media();
  const uint32_t now = GetRunClock();
  const bool stateChanged = DeviceStateChanged();
  // Off, in design or without a display the scroll goes back to 0. The tick time still moves on,
  // so that the pause is not counted as scrolling time.
  if (!leds || GetRunMode() == 0 || !leds->IsOn()) {
    const bool changed = media.currentFrame != 0;
    media.lastTick = now;
    media.currentFrame = 0;
    if (changed || stateChanged) Invalidate();
    return;
  }
  if (stateChanged) {
    // New content starts its scroll from the beginning, even if the previous message was halfway
    // through. Advancing waits for the next tick.
    media.currentFrame = leds->GetContent().MessageScrollSteps();
    media.lastTick = now;
    Invalidate();
    return;
  }
  const int32_t before = media.currentFrame;
  int32_t step = media.currentFrame;
  uint32_t last = media.lastTick;
  // Works on copies of the step and tick time, which are written back below. The stored time is
  // what Advance leaves in last, not simply now.
  leds->GetContent().Advance(now, last, step);
  media.currentFrame = step;
  media.lastTick = last;
  if (step != before) Invalidate();
}

// Values and gates.

namespace {

const CsdValue* ValueOf(const CsoObject* owner) {
  return dynamic_cast<const CsdValue*>(owner);
}

// A value that is to show only while used needs a use count other than 0; one that is hidden
// altogether stays hidden regardless of use.
bool ShownWhenUsed(const CsdValue& v) {
  return v.GetShown() && (!v.GetShownWhileUsed() || v.GetUseCount() != 0);
}

}  // namespace

COLORREF CsvValue::GetColour() const {
  // A message keeps its face colour during a run, even when it counts as on.
  if (OwnerType() == CsoTypeMessage) return GetFaceColour();
  return CsvDeviceVisual::GetColour();
}

bool CsvValue::IsShown() const {
  const CsdValue* v = ValueOf(GetOwner());
  // In design all values are visible, hidden ones included, so that they can still be selected and
  // edited.
  if (GetRunMode() == 0 || !v) return true;
  return ShownWhenUsed(*v);
}

// Goes by the shown flag alone and ignores use, so links do not come and go with the use count
// during a run.
bool CsvValue::IsLinkShown() const {
  const CsdValue* v = ValueOf(GetOwner());
  return GetRunMode() == 0 || !v || v->GetShown();
}

// Unlike IsShown this applies in design as well, so a hidden value is left out of a picture
// whatever the run mode.
bool CsvValue::IsShownInPicture() const {
  const CsdValue* v = ValueOf(GetOwner());
  return !v || ShownWhenUsed(*v);
}

bool CsvValue::IsCountedInBounds() const {
  const CsdValue* v = ValueOf(GetOwner());
  // The use count is left out here, so that the bounds do not jump while values appear and
  // disappear during a run.
  return !v || v->GetShown();
}

void CsvLogger::RefreshPictures() {
  // The graph is marked as out of date along with the icons, so that both are renewed together.
  m_graph.valid = 0;
  CsvValue::RefreshPictures();
}

void CsvGate::DefaultPortLabels(CsvPortLabels& labels) const {
  CsvRootVisual::DefaultPortLabels(labels);
  labels.text[2] = CxxTString(u"Inputs");
}

// In the scene a gate is visible in design alone; elsewhere it stays visible during a run too.
bool CsvGate::IsShown() const {
  return !(IsSceneVisual() && GetRunMode() != 0);
}
