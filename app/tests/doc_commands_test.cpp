// The update rules of the run, mode, view and undo commands, and the undo texts.
#include "app/logic/doc_commands.h"

#include <gtest/gtest.h>

#include "base/persist/archive_schema.h"
#include "base/persist/class_startup.h"
#include "drawing/visuals/visual_classes.h"
#include "editing/create/create_commands.h"
#include "resources/strings/string_table.h"
#include "scene/objects/scene_object.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"
#include "shell/class_registration.h"
#include "shell/document/document.h"
#include "shell/document/scene_media_services.h"
#include "shell/options/option_data.h"
#include "shell/parts/gallery.h"
#include "shell/parts/option_part.h"
#include "shell/parts/window_selection.h"
#include "shell/system/entity.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"

namespace {

// Counts the option hints the document sends its views.
class OptionHints final : public CWrenDocListener {
 public:
  // Counts hints by exact value and ignores the rest, so a test can compare the count before and
  // after a command and read the difference as options updates alone.
  void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
    if (hint == CWrenDoc::kHintOptions) ++count;
  }
  int count = 0;
};

// Gives each test a new document with the services it needs installed around it. Googletest builds
// a fresh fixture per test, so modes, undo steps and gallery items don't carry over from one test
// to the next.
class DocCommandsTest : public ::testing::Test {
 protected:
  // The services must be in place before OnNewDocument. What each of the four install calls
  // returns is kept, because TearDown hands it back to the matching setter.
  void SetUp() override {
    KorvaneInstallStringTable();
    KorvaneRegisterPersistentClasses();
    m_scene = CscInstallSceneServices();
    m_media = CcdInstallSceneMediaServices();
    m_factory = CsvInstallVisualFactory();
    m_schema = CWrenDocInstallSchemaService();
    ASSERT_TRUE(doc.OnNewDocument());
  }
  // The document closes first, while its services are still installed. The four saved services
  // then go back in the reverse order of their installation, and the persistent classes are
  // unregistered last.
  void TearDown() override {
    doc.OnCloseDocument();
    AppSetArchiveSchemaService(m_schema);
    CsoSetVisualFactory(m_factory);
    CsoSetMediaServices(m_media);
    CsoSetSystemServices(m_scene);
    CxxUnregisterPersistentClasses();
  }

  // Reads a command's state without running it. An id the document doesn't know is reported as a
  // failure naming the id, but the test goes on with a default state.
  CWrenCommandState Update(int32_t id) {
    CWrenCommandState state;
    EXPECT_TRUE(CWrenDocUpdate(doc, id, state)) << id;
    return state;
  }

  CWrenDoc doc;

 private:
  // Held only to be given back in TearDown; the fixture doesn't delete them.
  CsoSystemServices* m_scene = nullptr;
  CsoMediaServices* m_media = nullptr;
  CsoVisualFactory* m_factory = nullptr;
  AppArchiveSchemaService* m_schema = nullptr;
};

// Walks one document through Design, Run, pause, stop and back to Design. The steps build on each
// other, so their order matters.
TEST_F(DocCommandsTest, RunControlsFollowTheRunModeAndTheRun) {
  struct Case {
    const char* what;
    int32_t id;
    bool enabled;
    int check;
  };
  // A check mark shows the current state, not that the command can be used: in Design, Stop is
  // disabled and yet checked.
  const Case design[] = {
      {"start", kCmdStart, false, 0},  {"pause", kCmdPause, false, 0},
      {"stop", kCmdStop, false, 1},    {"design", kCmdDesign, true, 1},
      {"run", kCmdRun, true, 0},
  };
  for (const Case& c : design) {
    const CWrenCommandState s = Update(c.id);
    EXPECT_EQ(s.enabled, c.enabled) << "design: " << c.what;
    EXPECT_EQ(s.check, c.check) << "design: " << c.what;
  }
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdRun));
  // Entering Run mode also starts the run, so Start and Run are both checked without a separate
  // Start command.
  const Case running[] = {
      {"start", kCmdStart, true, 1},   {"pause", kCmdPause, true, 0},
      {"stop", kCmdStop, true, 0},     {"design", kCmdDesign, true, 0},
      {"run", kCmdRun, true, 1},
  };
  for (const Case& c : running) {
    const CWrenCommandState s = Update(c.id);
    EXPECT_EQ(s.enabled, c.enabled) << "running: " << c.what;
    EXPECT_EQ(s.check, c.check) << "running: " << c.what;
  }
  CWrenDocExecute(doc, kCmdPause);
  EXPECT_EQ(Update(kCmdPause).check, 1);
  CWrenDocExecute(doc, kCmdStop);
  EXPECT_EQ(Update(kCmdStop).check, 1);
  EXPECT_TRUE(Update(kCmdStart).enabled) << "a stopped run in Run mode can start again";
  // Stopping ends the run but not Run mode. That is why Start stays enabled here, while in Design
  // it is disabled, and why Design has to be asked for separately.
  EXPECT_EQ(Update(kCmdRun).check, 0) << "Run is up while nothing runs";
  CWrenDocExecute(doc, kCmdDesign);
  EXPECT_EQ(doc.GetSystem()->GetRunMode(), CscSystem::kDesign);
}

TEST_F(DocCommandsTest, ViewCommandsSwitchTheViewModeAndMarkIt) {
  struct Case {
    int32_t id;
    int32_t mode;
  };
  const Case cases[] = {{kCmdDisplayScene, 1}, {kCmdDisplayConnections, 2}, {kCmdDisplaySystem, 0}};
  for (const Case& c : cases) {
    CWrenDocExecute(doc, c.id);
    EXPECT_EQ(doc.GetSystem()->GetViewMode(), c.mode);
    // All three marks are read after each switch, so a mark left behind would show. After
    // kCmdDisplayConnections, for example, the mode is 2 and the marks in table order are 0, 1, 0.
    for (const Case& other : cases) EXPECT_EQ(Update(other.id).check, other.id == c.id ? 1 : 0);
  }
}

TEST_F(DocCommandsTest, UndoTextsCarryTheCauseOfTheChange) {
  std::u16string text;
  EXPECT_EQ(Update(kCmdUndo).text, u"Undo\tCtrl+Z");
  EXPECT_FALSE(Update(kCmdUndo).enabled);
  CsoObject* created = doc.GetSystem()->CreateObjectByCode(4);
  ASSERT_NE(created, nullptr);
  // The cause passed here, 141, is what the undo and redo texts below render as 'create'.
  doc.ApplyChange(created, 141);
  const CWrenCommandState undo = Update(kCmdUndo);
  EXPECT_TRUE(undo.enabled);
  EXPECT_EQ(undo.text, u"Undo 'create'\tCtrl+Z");
  // This text has two parts split by a newline: a fixed description, then the menu label without
  // its tab and shortcut.
  ASSERT_TRUE(CWrenDocGetCommandText(doc, kCmdUndo, text));
  EXPECT_EQ(text, u"Undo the last action\nUndo 'create'");

  // Undoing the only step empties the undo side, and the same cause moves over to the redo text.
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdUndo));
  EXPECT_FALSE(Update(kCmdUndo).enabled);
  const CWrenCommandState redo = Update(kCmdRedo);
  EXPECT_TRUE(redo.enabled);
  EXPECT_EQ(redo.text, u"Redo 'create'\tCtrl+Y");
  ASSERT_TRUE(CWrenDocGetCommandText(doc, kCmdRedo, text));
  EXPECT_EQ(text, u"Redo the previously undone action\nRedo 'create'");
  // Start has a state to update but no text from this function, which reports that by returning
  // false.
  EXPECT_FALSE(CWrenDocGetCommandText(doc, kCmdStart, text));
}

// Closing here means TearDown closes the document a second time, so OnCloseDocument has to accept
// a document that is already closed.
TEST_F(DocCommandsTest, WithoutASystemEveryCommandIsDisabled) {
  doc.OnCloseDocument();
  for (int32_t id : {kCmdStart, kCmdPause, kCmdStop, kCmdDesign, kCmdRun, kCmdDisplayScene,
                     kCmdUndo, kCmdRedo}) {
    EXPECT_FALSE(Update(id).enabled) << id;
    EXPECT_TRUE(CWrenDocExecute(doc, id)) << "the command is known, and does nothing";
  }
  // Calls CWrenDocUpdate directly, because the fixture's Update expects the id to be known.
  CWrenCommandState state;
  EXPECT_FALSE(CWrenDocUpdate(doc, 57601, state)) << "not one of the document's commands";
}

TEST_F(DocCommandsTest, EachPresetSetsItsLevelAsOneOptionsStep) {
  using Is = bool (CcdOptionData::*)() const;
  // Indexed by the preset number less one, so preset 2 is tested by is[1], IsPreset2. A further
  // preset needs its predicate added here in the same order.
  const Is is[] = {&CcdOptionData::IsPreset1, &CcdOptionData::IsPreset2, &CcdOptionData::IsPreset3};
  OptionHints hints;
  doc.AddListener(&hints);
  for (const CcdPresetCommand& preset : kPresetCommands) {
    SCOPED_TRACE(preset.id);
    // Cleared on each pass, so that the modified flag read below comes from this preset and not
    // from the one before.
    doc.SetModified(false);
    const int before = hints.count;
    EXPECT_TRUE(Update(preset.id).enabled);
    ASSERT_TRUE(CWrenDocExecute(doc, preset.id));
    const CcdOptionData& options = doc.GetSystem()->GetOption().GetData();
    EXPECT_TRUE((options.*is[preset.preset - 1])());
    EXPECT_EQ(Update(preset.id).check, 1);
    EXPECT_EQ(doc.GetSystem()->GetChangeCause(), 144);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    // One hint for the whole preset, however many options it changes.
    EXPECT_EQ(hints.count, before + 1);
  }
  // The listener is a local and the document outlives it, so it has to be removed before the test
  // returns.
  doc.RemoveListener(&hints);
  // Only in Design mode.
  CWrenDocExecute(doc, kCmdRun);
  for (const CcdPresetCommand& preset : kPresetCommands)
    EXPECT_FALSE(Update(preset.id).enabled) << preset.id;
}

TEST_F(DocCommandsTest, ConstructionOffTurnsBothOptionRecordsOffAndNothingWhenOff) {
  CcdOption& options = doc.GetSystem()->GetOption();
  // Written straight into both records before the listener is added, so the single hint counted
  // below belongs to the command.
  options.GetData().m_construction = 1;
  options.GetDefaults().m_construction = 1;
  OptionHints hints;
  doc.AddListener(&hints);
  EXPECT_TRUE(Update(kCmdConstructionOff).enabled);
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdConstructionOff));
  EXPECT_EQ(options.GetData().m_construction, 0);
  EXPECT_EQ(options.GetDefaults().m_construction, 0);
  EXPECT_EQ(doc.GetSystem()->GetChangeCause(), 144);
  EXPECT_EQ(hints.count, 1);
  // Off already: nothing happens.
  doc.SetModified(false);
  // The command still returns true when there is nothing to turn off; the unmodified document and
  // the unchanged count show that nothing happened.
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdConstructionOff));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(hints.count, 1);
  doc.RemoveListener(&hints);
}

TEST_F(DocCommandsTest, RevealTogglesTheRevealFlagAndShowsIt) {
  ASSERT_EQ(doc.GetSystem()->GetRevealInputs(), 0);
  EXPECT_EQ(Update(kCmdReveal).check, 0);
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdReveal));
  // The flag is compared with zero rather than one, since only the command's check mark is
  // expected to be exactly 1.
  EXPECT_NE(doc.GetSystem()->GetRevealInputs(), 0);
  EXPECT_EQ(Update(kCmdReveal).check, 1);
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdReveal));
  EXPECT_EQ(doc.GetSystem()->GetRevealInputs(), 0);
}

TEST_F(DocCommandsTest, DeleteFromGalleryWantsASelectedGalleryItemAndDeletesIt) {
  CcdGallery& gallery = doc.GetSystem()->GetGallery();
  EXPECT_FALSE(Update(kCmdDeleteFromGallery).enabled) << "nothing selected in the gallery";
  CsoObject* lamp = doc.GetSystem()->CreateObjectByCode(27);
  ASSERT_NE(lamp, nullptr);
  CsoObject* copy = gallery.CopyToGallery(lamp);
  ASSERT_NE(copy, nullptr);
  ASSERT_GT(gallery.GetItemCount(), 0);
  // Deletion works on marked items, so the copy is looked up in the gallery and marked first;
  // selecting the lamp in the document would not be the same thing.
  gallery.MarkItem(gallery.FindItem(copy));
  ASSERT_EQ(gallery.GetMarkedCount(), 1);
  EXPECT_TRUE(Update(kCmdDeleteFromGallery).enabled);
  ASSERT_TRUE(CWrenDocExecute(doc, kCmdDeleteFromGallery));
  EXPECT_EQ(gallery.GetItemCount(), 0);
  EXPECT_EQ(doc.GetSystem()->GetChangeCause(), 142);
}

// The window a copy is placed in, noting what it is asked to select.
class NotingWindow final : public CcdWindowSelection {
 public:
  void DeselectAll() override { ++deselected; }
  // Keeps the pointers in the order of the calls, without owning the objects.
  void SelectObject(CsoObject* object, bool) override { selected.push_back(object); }
  int deselected = 0;
  std::vector<CsoObject*> selected;
};

TEST_F(DocCommandsTest, TheLedsAndButtonCodesTakeTheGallerysItemWhereThereIsOne) {
  constexpr int32_t kLedsCode = 'G', kButtonCode = 'H';
  CscSystem& system = *doc.GetSystem();
  CsoObject* button = system.CreateObjectByCode(kButtonCode);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(system.GetGallery().CopyToGallery(button), nullptr);
  // Taken after the button and its gallery copy exist, so the rise by one further down is the
  // newly placed object alone.
  const int32_t before = system.GetEntity().GetObjects().GetSize();

  NotingWindow window;
  CsoObject* made = CWrenDocCreateByCode(doc, kButtonCode, &window);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), button->GetKind());
  // The old selection is dropped once and the new object is the only one selected.
  EXPECT_EQ(window.deselected, 1);
  ASSERT_EQ(window.selected.size(), 1u);
  EXPECT_EQ(window.selected[0], made);
  EXPECT_NE(system.GetSymbol().FindItem(made), nullptr) << "no place in the System view";
  EXPECT_EQ(system.GetEntity().GetObjects().GetSize(), before + 1);
  EXPECT_EQ(system.GetChangeCause(), 141);

  // No LEDs in the gallery: made afresh, and the window is not asked.
  NotingWindow other;
  CsoObject* leds = CWrenDocCreateByCode(doc, kLedsCode, &other);
  ASSERT_NE(leds, nullptr);
  EXPECT_EQ(other.deselected, 0);
  EXPECT_TRUE(other.selected.empty());
}

TEST_F(DocCommandsTest, RestoreRunOrDesignRunsAgainOnlyFromRunMode) {
  struct Case {
    int32_t mode;
    int32_t after;
  };
  const Case cases[] = {{CscSystem::kRun, CscSystem::kRun},
                        {CscSystem::kDesign, CscSystem::kDesign},
                        {CscSystem::kCheck, CscSystem::kDesign},
                        {CscSystem::kControl, CscSystem::kDesign},
                        {7, CscSystem::kRun}};  // unknown: left as it is
  for (const Case& c : cases) {
    // Each case starts again from Run, because some of them leave the document in Design. Mode 7
    // therefore ends in Run simply by changing nothing.
    doc.SetModeRun();
    CWrenDocRestoreRunOrDesign(doc, c.mode);
    EXPECT_EQ(doc.GetSystem()->GetRunMode(), c.after) << c.mode;
  }
  // Starting from Design shows that kRun really switches the mode; in the table above, Run was
  // already the mode before the call.
  doc.SetModeDesign();
  CWrenDocRestoreRunOrDesign(doc, CscSystem::kRun);
  EXPECT_EQ(doc.GetSystem()->GetRunMode(), CscSystem::kRun) << "from design, run mode 1 runs";
}

}  // namespace
