/*
 * Takes an interface face through choosing, opening, closing and reopening with test plug-ins,
 * replacing the modal window by a script. ScriptedDialog installs itself as the runner of
 * CqtaDgFace, so when the face has to ask the user, control arrives in RunModal, which fills the
 * model, lets the test change the selections and then saves or cancels. StoredFace supplies the
 * stored choice and counts the callbacks, which shows whether a choice was opened, changed or
 * both. The last two tests drive CqtaDgFace directly and install no runner.
 */
#include "boards/drivers/interface_face.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boards/drivers/interface_dialog.h"
#include "boards/tests/drivers/drivers_test_support.h"

namespace {

using drivers_test::Interface;

// Stands in for the "Interface" window: fills the model, lets the test act, then OK or
// Cancel.
class ScriptedDialog final : public CqtaDgFaceRunner {
 public:
  // SetRunner hands back the runner it replaces, and the destructor reinstalls it. Scripted
  // dialogs that overlap must therefore be destroyed in reverse order of creation.
  ScriptedDialog() : previous_(CqtaDgFace::SetRunner(this)) {}
  ~ScriptedDialog() override { CqtaDgFace::SetRunner(previous_); }

  bool RunModal(CqtaDgFace& dialog) override {
    ++runs;
    shown = dialog.Fill();
    int32_t face = shown.faceSelection, port = shown.portSelection;
    bool prompt = shown.promptChecked;
    // The selections are passed by reference: what act leaves in them is what gets saved. Calling
    // a dialog method inside act does not update them by itself.
    if (act) act(dialog, face, port, prompt);
    // Cancel returns before Save, but the run has already been counted and the filled controls
    // recorded.
    if (!ok) return false;
    dialog.Save(face, port, prompt);
    return true;
  }

  // May stay empty; the selections are then saved just as Fill gave them.
  std::function<void(CqtaDgFace&, int32_t&, int32_t&, bool&)> act;
  bool ok = true;
  int runs = 0;
  CqtaDgFaceControls shown;

 private:
  CqtaDgFaceRunner* previous_;
};

class StoredFace : public CqtaFace {
 public:
  // Fills in ID, port name and prompt alone; the face name and the rest come from the driver list
  // later.
  void InitSpec(CqtaFaceSpec& s) override {
    s.face.faceId = storedId;
    s.SetPortName(storedPort);
    s.prompt = storedPrompt;
  }
  void OnOpened() override { ++opened; }
  void OnSpecChanged(const CqtaFaceSpec&) override { ++changed; }
  bool CanChange() override { return mayChange; }

  int32_t storedId = 101;
  const char16_t* storedPort = u"COM1";
  // With the prompt off, the stored choice can open without a dialog. Tests that want to be asked
  // switch it on.
  bool storedPrompt = false;
  bool mayChange = true;
  int opened = 0;
  int changed = 0;
};

class InterfaceFace : public Interface {
 protected:
  // Only the files are put in place. The code under test scans the folder itself, so a test may
  // still change it first.
  void SetUp() override {
    folder.AddDriver("basic", "a_basic.so");
    folder.AddDriver("seven_a", "b_seven.so");
  }
};

TEST_F(InterfaceFace, BecomesTheCurrentFaceWhileItLives) {
  {
    CqtaFace face;
    EXPECT_EQ(global.CurrentFace, &face);
  }
  EXPECT_EQ(global.CurrentFace, nullptr);
}

TEST_F(InterfaceFace, ChooseOpensTheStoredChoiceWithoutAsking) {
  ScriptedDialog dialog;
  StoredFace face;
  EXPECT_TRUE(face.Choose(true));
  EXPECT_EQ(dialog.runs, 0);
  EXPECT_TRUE(face.open);
  EXPECT_TRUE(face.driver.IsLoaded());
  EXPECT_EQ(global.LastDriverResult, 0);
  EXPECT_EQ(std::u16string(face.spec.face.name), u"Test Logger");
  EXPECT_EQ(face.opened, 1);
  // Opening the stored choice as it stands counts as opened but not as changed.
  EXPECT_EQ(face.changed, 0);
  face.Close();
  EXPECT_FALSE(face.open);
  EXPECT_FALSE(face.driver.IsLoaded());
  EXPECT_EQ(global.LastDriverResult, 0);
}

TEST_F(InterfaceFace, ChooseAsksWhenTheStoredChoiceSaysSo) {
  ScriptedDialog dialog;
  StoredFace face;
  face.storedPrompt = true;
  // The user picks the fallback face.
  dialog.act = [](CqtaDgFace& d, int32_t& f, int32_t& p, bool&) {
    // Changing the face also gives a new port selection. Both are copied back, because the old
    // port index belongs to the port list of the previous face.
    CqtaDgFaceControls shown = d.OnFaceChanged(3);
    f = shown.faceSelection;
    p = shown.portSelection;
  };
  EXPECT_TRUE(face.Choose(true));
  EXPECT_EQ(dialog.runs, 1);
  // Cancel is disabled when Choose asks, whereas ChooseFrom in a later test offers it.
  EXPECT_FALSE(dialog.shown.cancelEnabled);
  EXPECT_EQ(face.spec.face.faceId, kCqtaDefaultFaceId);
  EXPECT_EQ(std::u16string(face.spec.PortName()), u"A1");
  // With the default "show" flags the prompt ends false.
  EXPECT_FALSE(face.spec.prompt);
  EXPECT_TRUE(face.open);
  EXPECT_EQ(face.changed, 1);
  EXPECT_EQ(face.opened, 1);
}

TEST_F(InterfaceFace, NoDriverReportsTheMissingFaceAndAsks) {
  // Removed after SetUp and before Choose, so the scan finds no drivers.
  std::filesystem::remove_all(folder.Drivers());
  ScriptedDialog dialog;
  StoredFace face;
  EXPECT_TRUE(face.Choose(false));
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The quotes are empty because the stored choice holds an ID but no name, and an empty list
  // cannot supply one.
  EXPECT_EQ(ui.boxes[0].text, u"The driver for '' is not installed.");
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_TRUE(dialog.shown.faces.empty());
  // An open face does not imply a loaded driver; the last driver result tells the difference.
  EXPECT_TRUE(face.open);
  EXPECT_FALSE(face.driver.IsLoaded());
  EXPECT_EQ(global.LastDriverResult, kCqtaResultNotSupported);
}

TEST_F(InterfaceFace, CancelledChoiceChangesNothing) {
  ScriptedDialog dialog;
  dialog.ok = false;
  StoredFace face;
  CqtaFaceSpec given;
  given.face.faceId = 101;
  EXPECT_FALSE(face.ChooseFrom(given));
  EXPECT_TRUE(dialog.shown.cancelEnabled);
  EXPECT_FALSE(face.open);
  // The given ID 101 is not taken over on Cancel; the face keeps its default.
  EXPECT_EQ(face.spec.face.faceId, kCqtaDefaultFaceId);
  // Reopen asks through the same script, which still cancels.
  EXPECT_FALSE(face.Reopen());
  EXPECT_EQ(face.changed, 0);
}

TEST_F(InterfaceFace, ReopenTakesTheNewChoiceUnlessBusyOrRefused) {
  ScriptedDialog dialog;
  StoredFace face;
  face.Choose(false);
  face.Close();
  dialog.act = [](CqtaDgFace& d, int32_t& f, int32_t& p, bool&) {
    p = 0;
    d.OnPortChanged(f, p);
  };
  face.busy = true;
  // A busy face is refused before the dialog is run, as the run count shows.
  EXPECT_FALSE(face.Reopen());
  EXPECT_EQ(dialog.runs, 0);
  face.busy = false;
  face.mayChange = false;
  EXPECT_FALSE(face.Reopen());
  EXPECT_FALSE(face.open);
  face.mayChange = true;
  EXPECT_TRUE(face.Reopen());
  EXPECT_TRUE(face.open);
  EXPECT_EQ(global.LastDriverResult, 0);
  // One opening from Choose and one from the successful Reopen; the two refused attempts add
  // nothing. The change count comes from Reopen alone.
  EXPECT_EQ(face.opened, 2);
  EXPECT_EQ(face.changed, 1);
}

TEST_F(InterfaceFace, DialogFillsFacesPortsAndItsButtons) {
  ScriptedDialog dialog;
  CqtaFace face;
  face.showPrompt = true;
  CqtaFaceSpec spec;
  spec.face.faceId = 101;
  spec.SetPortName(u"usb box");
  spec.prompt = true;
  bool changed = false;
  // Leaves face and port alone and clears just the prompt.
  dialog.act = [](CqtaDgFace&, int32_t&, int32_t&, bool& prompt) { prompt = false; };
  ASSERT_TRUE(face.RunDialog(spec, changed, true));
  EXPECT_TRUE(changed);
  const CqtaDgFaceControls& shown = dialog.shown;
  ASSERT_EQ(shown.faces.size(), 4u);
  EXPECT_EQ(shown.faces[0], u"Test Logger");
  EXPECT_EQ(shown.faces[3], u"Fallback A");
  EXPECT_EQ(shown.faceSelection, 0);
  ASSERT_EQ(shown.ports.size(), 2u);
  // The stored name usb box matches Usb Box at index 1 regardless of case, and saving gives the
  // spec the driver's spelling.
  EXPECT_EQ(shown.portSelection, 1);
  EXPECT_TRUE(shown.promptChecked);
  EXPECT_TRUE(shown.promptShown);
  EXPECT_TRUE(shown.optionsShown);
  EXPECT_TRUE(shown.optionsEnabled);
  EXPECT_FALSE(shown.compact);
  EXPECT_FALSE(spec.prompt);
  EXPECT_EQ(std::u16string(spec.PortName()), u"Usb Box");
}

TEST_F(InterfaceFace, DialogSelectsAgainWhenTheStoredFaceIsMissing) {
  CqtaDgFace dialog;
  CqtaFaceSpec spec;
  spec.face.faceId = 999;
  CqtaInterfaceRequest request;
  request.spec = &spec;
  dialog.Prepare(request);
  CqtaDgFaceControls shown = dialog.Fill();
  // An unknown ID ends at the first face and its first port here, while CqtaDrivers::Select takes
  // the last face in that case.
  EXPECT_EQ(shown.faceSelection, 0);
  EXPECT_EQ(shown.portSelection, 0);
  EXPECT_TRUE(shown.compact);
  EXPECT_FALSE(shown.optionsShown);
  // The meter has no ports and no options page.
  shown = dialog.OnFaceChanged(1);
  EXPECT_EQ(shown.faceSelection, 1);
  EXPECT_TRUE(shown.ports.empty());
  // A face without ports has selection -1, not 0.
  EXPECT_EQ(shown.portSelection, -1);
  EXPECT_FALSE(shown.optionsEnabled);
  // Without a window the dialog cannot be shown: Cancel.
  EXPECT_FALSE(dialog.Run(request));
  EXPECT_FALSE(request.changed);
}

TEST_F(InterfaceFace, OptionsOpenTheDriverSendCommandThirtyAndFreeIt) {
  CqtaDgFace dialog;
  CqtaFaceSpec spec;
  spec.face.faceId = 101;
  spec.SetPortName(u"COM1");
  CqtaInterfaceRequest request;
  request.spec = &spec;
  dialog.Prepare(request);
  // Completes the spec from the list before the driver is opened with it.
  ASSERT_TRUE(dialog.drivers.Select(dialog.spec));
  // A planted value, so the zero below shows that OnOptions wrote the result itself.
  global.LastDriverResult = 77;
  EXPECT_TRUE(dialog.OnOptions());
  EXPECT_EQ(global.LastDriverResult, 0);
  // On a port the face lacks the open fails, so the options page is not supported.
  dialog.spec.SetPortName(u"COM9");
  EXPECT_FALSE(dialog.OnOptions());
  EXPECT_EQ(global.LastDriverResult, kCqtaResultNotSupported);
}

}  // namespace
