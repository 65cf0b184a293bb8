/*
 * Tests how a system creates, stores, links, copies, resets and removes its objects, and what it
 * tells the document and the views about that. Most tests build a SystemRig, act on its system,
 * then compare the object store with what the fake document recorded: hints, causes and the
 * modified flag. Creating objects already leaves records, so a test that expects an exact list or
 * silence clears them after its setup. A clone reaches the same document without being its active
 * system, and several tests use that to separate active from inactive behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/files/mem_file.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "media/items/media.h"
#include "media/picture/logical_palette.h"
#include "scene/devices/led_display.h"
#include "scene/devices/ports.h"
#include "scene/devices/value_device.h"
#include "scene/values/device_value.h"
#include "shell/parts/gallery.h"
#include "shell/system/edit_services.h"
#include "shell/tests/system/system_fakes.h"

namespace {

// A 1 x 1 BMP of 8 bits a pixel whose colour table holds the one colour.
std::vector<uint8_t> OneColourBmp(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> v;
  // Appends the low bytes of x, lowest first, as the BMP format stores its numbers: put(62, 4)
  // adds 62, 0, 0, 0.
  auto put = [&v](uint32_t x, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  v = {'B', 'M'};
  // The pixel offset 58 is 14 bytes of file header, 40 of info header and 4 for the single colour
  // entry. The 4 byte pixel row brings the file to 62, so both numbers must change if the table or
  // the picture grows.
  put(62, 4), put(0, 4), put(58, 4);                // file: size, reserved, pixel offset
  put(40, 4), put(1, 4), put(1, 4), put(1, 2), put(8, 2);  // header: 1 x 1, 8 bits
  // No compression, 4 bytes of pixels, the resolution in pixels per metre both ways, then one
  // colour used and one important. The count of 1 tells a reader that the table has a single entry
  // instead of the 256 that 8 bits allow.
  put(0, 4), put(4, 4), put(2835, 4), put(2835, 4), put(1, 4), put(1, 4);
  // Table entries are stored blue first, so the arguments go in reversed, with a zero reserved
  // byte.
  v.insert(v.end(), {b, g, r, 0});                   // the colour table
  // Index 0 selects the only table entry, and three zero bytes fill the row up to the multiple of
  // 4 that BMP rows need.
  put(0, 4);                                         // the pixel and its padding
  return v;
}

// Compares the three channels one by one and leaves the entry's flags out, so an entry matches
// whatever flags the palette gave it.
bool HasColour(const CaaLogicalPalette& palette, COLORREF c) {
  for (int32_t i = 0; i < palette.GetSize(); ++i) {
    const PALETTEENTRY& e = palette.GetAt(i)->m_colour;
    if (e.peRed == GetRValue(c) && e.peGreen == GetGValue(c) && e.peBlue == GetBValue(c))
      return true;
  }
  return false;
}

// Runs one table through AcceptsValueFor. The answer depends on the object's type together with
// the mode and the running and paused flags: a switch of type 1 is accepted at 0/0/0 and 1/1/0 but
// refused at 1/1/1, while the screen button of type 33 is still accepted in a paused control run.
TEST(SystemObjects, ValuesAreAcceptedByTypeAndRunMode) {
  struct Case {
    const char* what;
    // Modes are 0 for design, 1 for simulation, 2 for a check run and 3 for control.
    int32_t type, kind, mode, running, paused;
    bool accepted;
  };
  const Case cases[] = {
      {"switch in design", 1, 3, 0, 0, 0, true},
      {"switch while simulating", 1, 3, 1, 1, 0, true},
      {"switch while paused", 1, 3, 1, 1, 1, false},
      {"switch in a check run", 1, 3, 2, 1, 0, false},
      {"level in control", 2, 18, 3, 1, 0, false},
      {"output in check", 3, 7, 2, 1, 0, true},
      {"output in design", 3, 7, 0, 0, 0, false},
      {"output in run", 3, 7, 1, 1, 0, false},
      {"piezo tune in check", 30, 72, 2, 1, 0, true},
      {"result in design", 20, 61, 0, 0, 0, true},
      {"result in run", 20, 61, 1, 1, 0, false},
      {"setter in design", 31, 74, 0, 0, 0, true},
      {"screen button in paused control", 33, 78, 3, 1, 1, true},
      {"screen switch in check", 33, 94, 2, 1, 0, false},
      {"radio sender in check", 36, 91, 2, 1, 0, true},
      {"radio sender in design", 36, 91, 0, 0, 0, false},
      {"radio receiver in design", 37, 92, 0, 0, 0, true},
      {"gesture in control", 34, 79, 3, 1, 0, false},
      {"buggy in check", 17, 41, 2, 1, 0, true},
      {"OUT port in design", 19, 59, 0, 0, 0, false},
      {"IN port while simulating", 21, 62, 1, 1, 0, true},
      {"timer in design", 7, 13, 0, 0, 0, false},
      {"module in design", 11, 2, 0, 0, 0, false},
  };
  CscSystem system;
  for (const Case& c : cases) {
    // The object gets no log and is never registered, so the answer can rest only on its codes and
    // on the system's state.
    LoggingObject object(nullptr, c.what, c.type, c.kind);
    // The raw setters put the state in place without starting a run, so combinations can be tried
    // in any order.
    system.SetRunModeRaw(c.mode);
    system.SetRunningRaw(c.running);
    system.SetPausedRaw(c.paused);
    EXPECT_EQ(system.AcceptsValueFor(&object), c.accepted) << c.what;
  }
  // Leaves the system stopped and in design mode before it is destroyed.
  system.SetRunningRaw(0);
  system.SetRunModeRaw(0);
}

// The same call on the same object is accepted in mode 0 and refused in mode 1. The accepted one
// must reach the document once as a value change and set its modified flag.
TEST(SystemObjects, AValueSetInDesignModeIsASettingThatModifiesTheDocument) {
  SystemRig rig;
  CsoObject* result = rig.system->GetEntity().CreateFromCatalogue('A');
  ASSERT_TRUE(result);
  // Creating the object may have set the flag already, so it is cleared for the check to speak of
  // the value alone.
  rig.document.modified = false;
  CsdDeviceValue value;
  value.SetNumber(4);
  EXPECT_TRUE(rig.system->SetObjectValue(result, value));
  EXPECT_EQ(rig.document.valueChanges, 1);
  EXPECT_TRUE(rig.document.modified);
  rig.system->SetRunModeRaw(1);
  EXPECT_FALSE(rig.system->SetObjectValue(result, value));
  rig.system->SetRunModeRaw(0);
}

// While the group word is not zero, RegisterObject leaves the object out of the store.
// InsertObject clears the word and registers the object, and a further RegisterObject must not add
// a second entry to the store or to the run order.
TEST(SystemObjects, InsertingAnObjectWithAGroupWordRegistersItOnce) {
  SystemRig rig;
  auto* object = new LoggingObject(&rig.log, "lamp", 3);
  object->SetOwner(rig.system.get());
  // Any nonzero word would do for this test; 5 is checked only by its return to 0.
  object->SetUnregistered(5);
  rig.system->RegisterObject(object);
  EXPECT_EQ(rig.system->GetEntity().GetObjects().GetSize(), 0);
  EXPECT_EQ(rig.system->InsertObject(object), object);
  EXPECT_EQ(object->GetUnregistered(), 0);
  rig.system->RegisterObject(object);
  EXPECT_EQ(rig.system->GetEntity().GetObjects().GetSize(), 1);
  EXPECT_EQ(rig.system->GetEntity().GetRunOrder().GetSize(), 1);
  EXPECT_TRUE(rig.document.HasHint(21));
  EXPECT_TRUE(rig.document.modified);
}

// One code makes three objects. The buggy refers to both motors, and each motor holds the buggy in
// slot 0 and the other motor in slot 1, so code that follows these references meets cycles.
TEST(SystemObjects, ABuggyIsMadeWithTwoMotorsThatReferToEachOther) {
  SystemRig rig;
  CsoObject* buggy = rig.system->CreateObjectByCode('!');
  ASSERT_TRUE(buggy);
  ASSERT_EQ(buggy->References().GetSize(), 2);
  CsoObject* left = buggy->References().GetAt(0);
  CsoObject* right = buggy->References().GetAt(1);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->References().GetAt(0), buggy);
  EXPECT_EQ(left->References().GetAt(1), right);
  EXPECT_EQ(right->References().GetAt(0), buggy);
  EXPECT_EQ(right->References().GetAt(1), left);
  EXPECT_EQ(rig.system->GetEntity().GetObjects().GetSize(), 3);
}

TEST(SystemObjects, AnOutPortIsMadeWithFourOutputs) {
  SystemRig rig;
  auto* port = dynamic_cast<CsdOutPort*>(rig.system->CreateObjectByCode('>'));
  ASSERT_TRUE(port);
  EXPECT_EQ(port->GetLinkCount(), 4);
  // The port itself and its four outputs are separate entries in the store.
  EXPECT_EQ(rig.system->GetEntity().GetObjects().GetSize(), 5);
}

// Cloning must leave no pointer back into the original: every copied object is owned by the copy
// and absent from the original's store, and the buggy and its motors refer to each other's copies.
TEST(SystemObjects, ACloneRemapsEveryReferenceToTheCopies) {
  SystemRig rig;
  CsoObject* buggy = rig.system->CreateObjectByCode('!');
  ASSERT_TRUE(buggy);
  // A clone carries the changed flag over, so it is cleared first; the later check then shows that
  // cloning itself does not set it.
  buggy->SetChanged(0);
  std::unique_ptr<CscSystem> copy(rig.system->Clone());
  ASSERT_TRUE(copy);
  const CsoObjectArray& objects = copy->GetEntity().GetObjects();
  ASSERT_EQ(objects.GetSize(), 3);
  CsoObject* copiedBuggy = nullptr;
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    EXPECT_EQ(objects.GetAt(i)->GetOwner(), copy.get());
    // An index of -1 means the pointer is not in the original's store, so the object is a real
    // copy and not a shared one.
    EXPECT_EQ(rig.system->GetEntity().GetObjects().IndexOf(objects.GetAt(i)), -1);
    if (objects.GetAt(i)->GetObjectType() == CsoTypeBuggy) copiedBuggy = objects.GetAt(i);
  }
  ASSERT_TRUE(copiedBuggy);
  EXPECT_EQ(copiedBuggy->GetChanged(), 0);
  for (int32_t n = 0; n < 2; ++n) {
    CsoObject* motor = copiedBuggy->References().GetAt(n);
    ASSERT_TRUE(motor);
    EXPECT_EQ(motor->GetOwner(), copy.get());
    EXPECT_EQ(motor->References().GetAt(0), copiedBuggy);
  }
  // The copy's run order is complete and already sorted, ready for a run without another change to
  // the store.
  EXPECT_FALSE(copy->GetEntity().IsRunOrderUnsorted());
  EXPECT_EQ(copy->GetEntity().GetRunOrder().GetSize(), 3);
}

// The rig's document still has the original as its active system. Creating, removing, a background
// change and a document notification on the copy must therefore leave no hint and no modified
// flag, while three calls pass their hints through all the same.
TEST(SystemObjects, AnInactiveCopySendsOnlySelectionAndObjectHints) {
  SystemRig rig;
  ASSERT_TRUE(rig.system->CreateObjectByCode(27));
  std::unique_ptr<CscSystem> copy(rig.system->Clone());
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->IsActive());
  rig.document.hints.clear();
  rig.document.modified = false;
  ASSERT_TRUE(copy->CreateObjectByCode(14));
  copy->RemoveObject(copy->GetEntity().GetObjects().GetAt(0));
  copy->OnBackgroundChanged();
  copy->NotifyDocument(nullptr, 3);
  EXPECT_TRUE(rig.document.hints.empty());
  EXPECT_FALSE(rig.document.modified);
  copy->NotifySelection();
  copy->NotifyHint28(nullptr);
  copy->NotifyObjectChanged(nullptr);
  // The comparison is exact, so it also fixes the order of the three hints and shows that each
  // call sends one.
  EXPECT_EQ(rig.document.hints, (std::vector<int32_t>{57, 28, 29}));
}

// Takes the notifications one at a time and clears the modified flag before each, since a flag
// left set by an earlier step would hide a later one that fails to set it.
TEST(SystemObjects, ChangeNotificationsReachTheDocumentAndModifyIt) {
  SystemRig rig;
  rig.document.modified = false;
  rig.system->OnBackgroundChanged();
  EXPECT_TRUE(rig.document.HasHint(37));
  // The cause list was not cleared, so this also shows that building the rig recorded no cause.
  EXPECT_EQ(rig.document.causes, (std::vector<int32_t>{155}));
  EXPECT_TRUE(rig.document.modified);
  rig.document.modified = false;
  rig.system->NotifyDocument(nullptr, 146);
  EXPECT_EQ(rig.document.causes.back(), 146);
  EXPECT_TRUE(rig.document.modified);
  rig.document.modified = false;
  rig.system->NotifyDocumentValue(0);
  EXPECT_TRUE(rig.document.modified);
  rig.document.modified = false;
  CsoObject* lamp = rig.system->CreateObjectByCode(27);
  ASSERT_TRUE(lamp);
  EXPECT_TRUE(rig.document.modified);
  rig.document.modified = false;
  rig.system->RemoveObject(lamp);
  EXPECT_TRUE(rig.document.modified);
  EXPECT_TRUE(rig.document.HasHint(20));
}

// The timer is created along with its module and found again through FindModuleUsing and FindLink.
// Nothing else uses it, so removing the module must empty the store.
TEST(SystemObjects, ATimerModuleGetsItsTimerAndRemovingTheModuleRemovesIt) {
  SystemRig rig;
  CsoObject* module = rig.system->CreateObjectByCode(4);
  ASSERT_TRUE(module);
  CcdEntity& entity = rig.system->GetEntity();
  ASSERT_EQ(entity.GetObjects().GetSize(), 2);
  // The test does not rely on which of the two was stored first; whichever is not the module is
  // the part.
  CsoObject* part = entity.GetObjects().GetAt(0) == module ? entity.GetObjects().GetAt(1)
                                                           : entity.GetObjects().GetAt(0);
  EXPECT_EQ(part->GetObjectType(), CsoTypeTimer);
  EXPECT_EQ(entity.FindModuleUsing(part), module);
  EXPECT_TRUE(entity.FindLink(module, part));
  rig.system->RemoveObject(module);
  EXPECT_EQ(entity.GetObjects().GetSize(), 0);
}

// The first sentence's parts take up a value device made for another sentence, so that a
// deleted sentence's device can sit in two places; it goes once.
TEST(SystemObjects, ADeletedSentencesValueDeviceGoesWithItEvenWhenHeldTwice) {
  SystemRig rig;
  // Line editing goes through these services. They are global, so the earlier ones are kept and
  // put back at the end.
  CsmEditServices* previous = CscInstallEditServices();
  auto* module = dynamic_cast<CsmModule*>(rig.system->CreateObjectByCode(13));
  ASSERT_NE(module, nullptr);
  const CsoObjectArray& objects = rig.system->GetEntity().GetObjects();
  // Each of these kinds gives its sentence a value device of its own, which is registered in the
  // system's store.
  for (int32_t kind : {CsmLineKindTimer, CsmLineKindCounter, CsmLineKindMemory}) {
    SCOPED_TRACE(kind);
    module->AddLine();
    ASSERT_TRUE(module->SetCurrentLineKind(kind, 1));
    CsoObject* device = module->GetCurrentLine()->GetOperand()->GetDevice();
    ASSERT_NE(device, nullptr);
    // Shows that the device was stored at all; without this the -1 after the deletion would prove
    // nothing.
    ASSERT_GE(objects.IndexOf(device), 0);
    module->DeleteLine();
    // The device may be gone by now, so its pointer is only looked up and never followed.
    EXPECT_EQ(objects.IndexOf(device), -1);
  }
  CsmSetEditServices(previous);
}

// The store starts with five entries: the module, the timer made with it, the lamp and two unused
// value objects. Purging takes the two spares and leaves three. The timer stays because its module
// uses it, and the lamp stays although nothing refers to it, as it is not a value object.
TEST(SystemObjects, PurgingKeepsUsedValueObjectsAndRemovesTheRest) {
  SystemRig rig;
  CsoObject* module = rig.system->CreateObjectByCode(4);
  ASSERT_TRUE(module);
  CsoObject* spare = rig.system->CreateObjectByCode('%');
  CsoObject* lamp = rig.system->CreateObjectByCode(27);
  CsoObject* spare2 = rig.system->CreateObjectByCode('(');
  ASSERT_TRUE(spare && lamp && spare2);
  CcdEntity& entity = rig.system->GetEntity();
  ASSERT_EQ(entity.GetObjects().GetSize(), 5);
  rig.system->PurgeDeadObjects();
  EXPECT_EQ(entity.GetObjects().GetSize(), 3);
  EXPECT_EQ(entity.GetObjects().IndexOf(spare), -1);
  EXPECT_EQ(entity.GetObjects().IndexOf(spare2), -1);
  EXPECT_GE(entity.GetObjects().IndexOf(lamp), 0);
  EXPECT_GE(entity.GetObjects().IndexOf(module), 0);
}

// Registering through the rig also puts an object in the run order. An object of type 3 does not
// count as radio, and one of type 36 does.
TEST(SystemObjects, ARadioObjectInTheRunOrderIsReported) {
  SystemRig rig;
  rig.Add("lamp", 3);
  EXPECT_FALSE(rig.system->HasRadioObjects());
  rig.Add("radio", 36);
  EXPECT_TRUE(rig.system->HasRadioObjects());
}

// AddLink and RemoveLink act by the type of the object that holds the link. A holder that takes no
// links, or a null one, gives false and no crash.
TEST(SystemObjects, LinksDispatchOnTheHoldersType) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  // A gate of two inputs (a NOT gate would drop its input first).
  CsoObject* gate = entity.CreateFromCatalogue('/');
  CsoObject* input = entity.CreateFromCatalogue(14);
  CsoObject* lamp = entity.CreateFromCatalogue(27);
  ASSERT_TRUE(gate && input && lamp);
  rig.document.hints.clear();
  EXPECT_TRUE(entity.CanAddLink(gate, input));
  EXPECT_TRUE(entity.AddLink(gate, input));
  EXPECT_TRUE(entity.FindLink(gate, input));
  // The single entry shows that AddLink sent one hint and that the CanAddLink and FindLink queries
  // sent none.
  EXPECT_EQ(rig.document.hints, (std::vector<int32_t>{23}));
  // A lamp holds no links.
  EXPECT_FALSE(entity.CanAddLink(lamp, input));
  EXPECT_FALSE(entity.AddLink(lamp, input));
  EXPECT_FALSE(entity.AddLink(nullptr, input));
  EXPECT_TRUE(entity.RemoveLink(gate, input));
  EXPECT_FALSE(entity.FindLink(gate, input));
  EXPECT_EQ(rig.document.hints.back(), 24);
}

// A changed board makes the face assign the pins again and sends hint 15. A mere check that finds
// the same board sends hint 16 and must not send 15.
TEST(SystemObjects, BoardNotificationsRefreshThePinsAndTellTheViews) {
  SystemRig rig;
  ASSERT_TRUE(rig.system->CreateObjectByCode(14));
  rig.document.hints.clear();
  // Earlier steps may have assigned pins already, so the count is compared with this starting
  // value and not with zero.
  const int32_t before = rig.application.face.assignAll;
  rig.system->OnBoardChanged();
  EXPECT_GT(rig.application.face.assignAll, before);
  EXPECT_TRUE(rig.document.HasHint(15));
  rig.document.hints.clear();
  // The layout was just made for the selected board: a check finds it unchanged.
  ASSERT_FALSE(rig.system->GetConnect().HasBoardChanged());
  rig.system->OnBoardChecked();
  EXPECT_TRUE(rig.document.HasHint(16));
  EXPECT_FALSE(rig.document.HasHint(15));
}

// The setting itself works on any system, but hint 13 is sent only when the system is the
// document's active one.
TEST(SystemObjects, RevealingInputsTellsTheViewsOfTheActiveSystemOnly) {
  SystemRig rig;
  rig.system->SetRevealInputs(1);
  EXPECT_EQ(rig.system->GetRevealInputs(), 1);
  EXPECT_TRUE(rig.document.HasHint(13));
  std::unique_ptr<CscSystem> copy(rig.system->Clone());
  ASSERT_TRUE(copy);
  rig.document.hints.clear();
  copy->SetRevealInputs(0);
  EXPECT_TRUE(rig.document.hints.empty());
}

// Modes 0, 1 and 2 select the symbol, scene and connect views. Any caller must be ready for null,
// which mode 3 returns.
TEST(SystemObjects, TheCurrentViewFollowsTheViewMode) {
  CscSystem system;
  system.SetViewMode(0);
  EXPECT_EQ(system.GetCurrentView(), &system.GetSymbol());
  system.SetViewMode(1);
  EXPECT_EQ(system.GetCurrentView(), &system.GetScene());
  system.SetViewMode(2);
  EXPECT_EQ(system.GetCurrentView(), &system.GetConnect());
  system.SetViewMode(3);
  EXPECT_EQ(system.GetCurrentView(), nullptr);
}

// Visitor for VisitOperands: it passes over inactive slots with 1 and answers 0 once it has stored
// one. The user data must be the address of a void pointer, which stays as it was if no slot is
// active.
int32_t FirstActiveSlot(void* userData, CsmModule*, void* slot, int32_t, int32_t, bool active) {
  if (!active) return 1;
  *static_cast<void**>(userData) = slot;
  return 0;
}

// Follows the store through sharing: two modules with a timer each make 4 objects, the second
// module's replaced timer goes and leaves 3, and removing the first module leaves 2. The shared
// timer survives because the second module still uses it.
TEST(SystemObjects, APartStillUsedByAnotherModuleOutlivesItsModule) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  auto* first = dynamic_cast<CsmModule*>(rig.system->CreateObjectByCode(4));
  ASSERT_TRUE(first);
  // Picking the other of two entries works only while the store holds just the first module and
  // its timer, so this must come before the second module is created.
  CsoObject* shared = entity.GetObjects().GetAt(entity.GetObjects().IndexOf(first) == 0 ? 1 : 0);
  auto* second = dynamic_cast<CsmModule*>(rig.system->CreateObjectByCode(4));
  ASSERT_TRUE(second && shared);
  ASSERT_EQ(entity.GetObjects().GetSize(), 4);
  // The second module's timer sentence takes the first module's timer instead of its own.
  void* slot = nullptr;
  second->Lines()->VisitOperands(second, &FirstActiveSlot, &slot);
  ASSERT_TRUE(slot);
  second->LocateContent(slot, shared);
  // The refresh drops the timer that no sentence uses any more; the 1 it returns is checked along
  // with the store's size.
  EXPECT_EQ(rig.system->RefreshAllModules(), 1);
  EXPECT_EQ(entity.GetObjects().GetSize(), 3);
  EXPECT_TRUE(entity.FindLink(second, shared));
  rig.system->RemoveObject(first);
  EXPECT_EQ(entity.GetObjects().GetSize(), 2);
  EXPECT_GE(entity.GetObjects().IndexOf(shared), 0);
  EXPECT_EQ(entity.FindModuleUsing(shared), second);
  EXPECT_TRUE(entity.FindLink(second, shared));
}

// Resets a system that holds linked, marked and outside-referenced objects, once with automatic
// pins and once with pins set by hand. Afterwards every list and view must be empty, outside
// references must be null, and the board must have been asked for pins exactly as often as the
// case says.
TEST(SystemObjects, ResettingRemovesEveryObjectAndPartAndGivesOutThePinsOnce) {
  struct Case {
    uint8_t pinsAutomatic;
    int32_t allAssignments;   // the face's AssignAllPorts calls the reset makes
    int32_t freeAssignments;  // and its AssignFreePorts calls
  };
  // Pins set by hand are given out free, then checked against the automatic ones.
  const Case cases[] = {{1, 1, 0}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pinsAutomatic));
    SystemRig rig;
    CcdEntity& entity = rig.system->GetEntity();
    CsoObject* module = rig.system->CreateObjectByCode(4);
    ASSERT_TRUE(module);
    CsoObject* timer = entity.GetObjects().GetAt(entity.GetObjects().IndexOf(module) == 0 ? 1 : 0);
    CsoObject* button = rig.system->CreateObjectByCode(14);
    CsoObject* lamp = rig.system->CreateObjectByCode(27);
    CsoObject* caption = rig.system->NewSystemCaption();
    ASSERT_TRUE(timer && button && lamp && caption);
    ASSERT_EQ(timer->GetObjectType(), CsoTypeTimer);
    // Held by its module only, the timer must still go with it.
    entity.Remove(timer);
    ASSERT_GT(rig.system->GetSymbol().GetItemCount(), 0);
    ASSERT_GT(rig.system->GetScene().GetItemCount(), 0);
    // Marks an item in two views, so that the marked counts checked later have something to lose.
    rig.system->GetSymbol().MarkItem(module->GetSystemVisual());
    rig.system->GetScene().MarkItem(lamp->GetSceneVisual());
    // An object outside the system refers to some of them.
    LoggingObject outside(nullptr, "outside", 3);
    // These slots would be left pointing at deleted objects if the reset did not clear them.
    for (CsoObject* object : {module, timer, button, lamp}) outside.References().Add(object);
    entity.SetPinsAutomatic(c.pinsAutomatic);
    // Both lists are cleared together because the removal check further down pairs them by index.
    rig.document.hints.clear();
    rig.document.hintObjects.clear();
    rig.document.modified = false;
    // Creating the objects has already moved these counters, so the cases state differences.
    const int32_t all = rig.application.face.assignAll;
    const int32_t free = rig.application.face.assignFree;

    rig.system->Reset();

    for (int32_t list = 0; list < CcdEntity::kListCount; ++list)
      EXPECT_EQ(entity.GetList(list).GetSize(), 0) << "list " << list;
    EXPECT_FALSE(entity.IsRunOrderUnsorted());
    // Both cases end with automatic pins, whatever the setting was before.
    EXPECT_EQ(entity.GetPinsAutomatic(), 1);
    EXPECT_EQ(rig.application.face.assignAll - all, c.allAssignments);
    EXPECT_EQ(rig.application.face.assignFree - free, c.freeAssignments);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (CcdView* view : {static_cast<CcdView*>(&rig.system->GetSymbol()),
                          static_cast<CcdView*>(&rig.system->GetScene()),
                          static_cast<CcdView*>(&rig.system->GetConnect())}) {
      EXPECT_EQ(view->GetItemCount(), 0);
      EXPECT_EQ(view->GetMarkedCount(), 0);
    }
    // The slots may stay in the array, but each must hold null.
    for (int32_t i = 0; i < outside.References().GetSize(); ++i)
      EXPECT_EQ(outside.References().GetAt(i), nullptr) << i;
    // The views heard of each removal, the timer's too.
    std::vector<CsoObject*> removed;
    // Hints and objects share an index because UpdateViews pushes to both. The fake document's
    // StopRun and OnStop push a hint alone, so this pairing holds only for a reset outside a run.
    for (size_t i = 0; i < rig.document.hints.size(); ++i)
      if (rig.document.hints[i] == 20) removed.push_back(rig.document.hintObjects[i]);
    // Module, timer, button, lamp and caption. The exact count also rules out a second hint for
    // the same removal.
    EXPECT_EQ(removed.size(), 5u);
    // The objects are deleted by now; their addresses are compared and not followed.
    for (CsoObject* object : {module, timer, button, lamp, caption})
      EXPECT_NE(std::find(removed.begin(), removed.end(), object), removed.end());
    EXPECT_TRUE(rig.document.modified);
    // The emptied system takes objects again.
    CsoObject* again = rig.system->CreateObjectByCode(27);
    ASSERT_TRUE(again);
    EXPECT_EQ(entity.GetObjects().GetSize(), 1);
    // One item means that no visual from before the reset came back with the new lamp.
    EXPECT_EQ(rig.system->GetScene().GetItemCount(), 1);
  }
}

// The copy loses its three objects, the module, its timer and the lamp, and outside references to
// them become null. Hints and both pin counters must stand still, since neither the views nor the
// board belong to an inactive system.
TEST(SystemObjects, ResettingAnInactiveCopyTellsNeitherTheViewsNorTheBoard) {
  SystemRig rig;
  ASSERT_TRUE(rig.system->CreateObjectByCode(4));
  ASSERT_TRUE(rig.system->CreateObjectByCode(27));
  std::unique_ptr<CscSystem> copy(rig.system->Clone());
  ASSERT_TRUE(copy);
  const CsoObjectArray& copied = copy->GetEntity().GetObjects();
  ASSERT_EQ(copied.GetSize(), 3);
  LoggingObject outside(nullptr, "outside", 3);
  for (int32_t i = 0; i < copied.GetSize(); ++i) outside.References().Add(copied.GetAt(i));
  rig.document.hints.clear();
  const int32_t all = rig.application.face.assignAll;
  const int32_t free = rig.application.face.assignFree;
  copy->Reset();
  EXPECT_EQ(copy->GetEntity().GetObjects().GetSize(), 0);
  EXPECT_TRUE(rig.document.hints.empty());
  EXPECT_EQ(rig.application.face.assignAll, all);
  EXPECT_EQ(rig.application.face.assignFree, free);
  for (int32_t i = 0; i < outside.References().GetSize(); ++i)
    EXPECT_EQ(outside.References().GetAt(i), nullptr) << i;
  // The original keeps its own.
  EXPECT_EQ(rig.system->GetEntity().GetObjects().GetSize(), 3);
}

// FixLedReferences looks through both the current and the pending content. Pointers to an object
// that is not in the store become null, while one to a stored object keeps its slot.
TEST(SystemObjects, LedDisplaysLetGoOfObjectsOutsideTheStore) {
  SystemRig rig;
  auto* leds = dynamic_cast<CsdLEDs*>(rig.system->CreateObjectByCode('G'));
  CsoObject* kept = rig.system->CreateObjectByCode(27);
  ASSERT_TRUE(leds && kept);
  // Declared after the rig, so it is destroyed first; a display that still pointed to it would
  // then hold a dead pointer.
  LoggingObject outside(nullptr, "outside", 3);
  leds->Content().m_messageSource = &outside;
  leds->Content().m_traceSources[2] = kept;
  leds->PendingContent().m_brightnessSource = &outside;
  leds->PendingContent().m_traceSources[4] = &outside;
  rig.system->FixLedReferences();
  EXPECT_EQ(leds->Content().m_messageSource, nullptr);
  EXPECT_EQ(leds->Content().m_traceSources[2], kept);
  EXPECT_EQ(leds->PendingContent().m_brightnessSource, nullptr);
  EXPECT_EQ(leds->PendingContent().m_traceSources[4], nullptr);
}

// The second visual is placed 48 units right of the first one's right edge with the tops level: an
// anchor ending at 100 puts the caption's left edge at 148.
TEST(SystemObjects, AViewsPairPutsTheSecondObjectRightOfTheFirst) {
  SystemRig rig;
  CsoObject* anchor = rig.system->CreateObjectByCode(14);
  CsoObject* caption = rig.system->NewSystemCaption();
  ASSERT_TRUE(anchor && caption);
  rig.system->NotifyViewsPair(anchor, caption, 0);
  CsvRootVisual* anchorVisual = CsvVisualOf(anchor->GetSystemVisual());
  CsvRootVisual* visual = CsvVisualOf(caption->GetSystemVisual());
  ASSERT_TRUE(anchorVisual && visual);
  EXPECT_EQ(visual->GetRect().left, anchorVisual->GetRect().right + 48);
  EXPECT_EQ(visual->GetRect().top, anchorVisual->GetRect().top);
}

// Each way of making a caption must add a visual to its own view only, and one with a real width
// and height, since an empty rectangle would leave nothing to see or pick.
TEST(SystemObjects, EachNewCaptionHasItsVisualInTheViewItWasMadeFor) {
  for (const bool scene : {false, true}) {
    SCOPED_TRACE(scene);
    SystemRig rig;
    CsoObject* caption = scene ? rig.system->NewSceneCaption() : rig.system->NewSystemCaption();
    ASSERT_TRUE(caption);
    CcdView& shown = scene ? static_cast<CcdView&>(rig.system->GetScene())
                             : static_cast<CcdView&>(rig.system->GetSymbol());
    CcdView& other = scene ? static_cast<CcdView&>(rig.system->GetSymbol())
                             : static_cast<CcdView&>(rig.system->GetScene());
    CsvRootVisual* visual = shown.FindItem(caption);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(other.FindItem(caption), nullptr);
    EXPECT_GT(visual->GetRect().right - visual->GetRect().left, 0);
    EXPECT_GT(visual->GetRect().bottom - visual->GetRect().top, 0);
  }
}

TEST(SystemObjects, ARestoredSnapshotStartsWithNoObjectMarkedChanged) {
  SystemRig rig;
  CsoObject* lamp = rig.system->CreateObjectByCode(27);
  ASSERT_TRUE(lamp);
  lamp->SetChanged(1);
  std::unique_ptr<CscSystem> copy(rig.system->Clone());
  ASSERT_TRUE(copy);
  // Cloning keeps the flag. Without this check the test could pass even if RefreshAfterRestore
  // cleared nothing.
  ASSERT_EQ(copy->GetEntity().GetObjects().GetAt(0)->GetChanged(), 1);
  copy->RefreshAfterRestore();
  EXPECT_EQ(copy->GetEntity().GetObjects().GetAt(0)->GetChanged(), 0);
}

// Gives three sources one distinct colour each, so that a colour missing from the palette names
// the source that was skipped.
TEST(SystemObjects, ThePaletteTakesTheColoursOfTheBackgroundTheGalleryAndEveryObject) {
  // Declared before the rig, so it outlives the system that is given its address.
  CaaMedia background;
  ASSERT_TRUE(background.SetKind(kCaaKindDIB));
  const std::vector<uint8_t> bmp = OneColourBmp(10, 200, 30);
  CxxMemFile file;
  file.Write(bmp.data(), static_cast<uint32_t>(bmp.size()));
  // Writing leaves the position behind the last byte, and loading has to read from the first.
  file.Seek(0);
  ASSERT_TRUE(background.GetFormat()->LoadFromMemFile(file, static_cast<uint32_t>(bmp.size())));
  SystemRig rig;
  rig.system->GetScene().SetBackground(&background);
  CsoObject* lamp = rig.system->CreateObjectByCode(27);
  ASSERT_TRUE(lamp);
  CcdGallery& gallery = rig.system->GetGallery();
  CsvRootVisual* item = gallery.FindItem(gallery.CopyToGallery(lamp));
  ASSERT_TRUE(item);
  // Colours the gallery's copy only; the lamp keeps its own visual.
  item->SetFillColour(RGB(30, 60, 250));
  // After the copy, so that only the object itself has the colour.
  CsvRootVisual* lampVisual = CsvVisualOf(lamp->GetSceneVisual());
  ASSERT_TRUE(lampVisual);
  lampVisual->SetFillColour(RGB(200, 10, 150));
  // Colours no part of the system uses stay out.
  const COLORREF unused = RGB(90, 20, 70);

  CaaLogicalPalette palette;
  rig.system->CollectMedia(palette);
  EXPECT_TRUE(HasColour(palette, RGB(10, 200, 30))) << "the background's picture";
  EXPECT_TRUE(HasColour(palette, RGB(200, 10, 150))) << "an object's visual";
  EXPECT_TRUE(HasColour(palette, RGB(30, 60, 250))) << "a gallery item";
  EXPECT_FALSE(HasColour(palette, unused));
  // Detaches the local picture before the objects are torn down.
  rig.system->GetScene().SetBackground(nullptr);
}

}  // namespace
