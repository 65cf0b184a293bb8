// The started program has the real answer of every facade it relies on installed: each
// layer's harmless default is for tests and tools, never what the program runs on.
#include <gtest/gtest.h>

#include <vector>

#include "app/tests/main_window_fixture.h"
#include "base/app/ui_services.h"
#include "base/files/mem_file.h"
#include "base/persist/archive_schema.h"
#include "base/routines/lib_startup.h"
#include "boards/drivers/interface_dialog.h"
#include "boards/faces/diagram.h"
#include "drawing/draw/draw_services.h"
#include "drawing/text/text_layout.h"
#include "drawing/visuals/visual_services.h"
#include "editing/edit/edit_controller.h"
#include "editing/edit/tests/edit_fakes.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/sentences/line_parts.h"
#include "link/connect/connect_dialog.h"
#include "link/hid_layer.h"
#include "link/tune_notes.h"
#include "media/items/media_services.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/results_variables.h"
#include "scene/objects/scene_object.h"
#include "scene/services/board_services.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"
#include "shell/document/document_host.h"
#include "shell/forwarders/app_services.h"
#include "shell/parts/connect_face.h"
#include "shell/system/edit_services.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "uikit/testing/window_test.h"
#include "views/base/move_dialog.h"
#include "views/base/view_tools.h"
#include "views/frame/wren_split.h"
#include "views/panes/connect_pages.h"

namespace {

using namespace korvane::testing;

// Asks the program, once its main window is up, whether the services behind its layers are the
// ones it should run on. One test walks a table of named yes-or-no checks and gathers the names
// that fail, and another asks whether the HID library is loaded. The last one works the document's
// system and the shared edit controller together, with fake dialogs recording what is destroyed,
// to see that removing an object also takes away its window.
class StartupServices : public MainWindowTest {};

TEST_F(StartupServices, EveryFacadeTheProgramUsesHasItsRealAnswerInstalled) {
  struct Facade {
    const char* name;
    // A plain function pointer, so an entry can be a free function, a static member function or a
    // lambda without captures; a lambda that captures would not convert.
    bool (*installed)();
  };
  const Facade facades[] = {
      {"window services (message boxes, cursors, timers)", &CxxUiInstalled},
      {"the scene's system services", &CsoSystemInstalled},
      {"the scene's media services", &CsoMediaInstalled},
      {"the board, for the scene's devices", &CsoBoardInstalled},
      {"the visual factory", &CsoVisualsInstalled},
      {"the visuals' shell services", &CsvShellInstalled},
      {"the scene drawing services", &CdwSceneInstalled},
      {"the text model of the drawing", &CdwTextModelInstalled},
      {"the media library's application services", &CaaMediaAppInstalled},
      {"the document's host", &CWrenDocHostInstalled},
      {"the application services", &AppServicesInstalled},
      {"the archive schema", [] { return AppGetArchiveSchemaService() != nullptr; }},
      {"the board face of the connections part", &CcdConnectFaceInstalled},
      {"the board diagram painter", &CmbPainterInstalled},
      {"the connections view's pages", &CcvPagesInstalled},
      {"the views' editing tools", &CcvToolsInstalled},
      {"module editing upkeep", [] {
         // The cast asks for the concrete class behind the interface, which the flag alone does
         // not name. The flag comes first, so CsmEdit() is not called when nothing is installed.
         return CsmEditInstalled() && dynamic_cast<CscEditServices*>(&CsmEdit()) != nullptr;
       }},
      {"the setter classes", &CsdSetterClassesInstalled},
      {"the setter source filter", &CsmSetterSourceFilterInstalled},
      {"the piezo tune players", &CsoTunesInstalled},
      {"the board's tune parser", &CmbTuneParserInstalled},
      {"serial and USB communications", &AaCommsInstalled},
      {"the program image compiler", &CscImageCompilerInstalled},
      {"the program lines pane", &CWrenSplit::HasLinesPaneFactory},
      {"the edit controller's windows", &CcdEditController::HasViews},
      {"the edit controller's dialogs", &CcdEditController::HasDialogs},
      {"the controller's scene services", [] {
         return CsoSystemInstalled() &&
                dynamic_cast<CscSceneServices*>(&CsoSystem()) != nullptr;
       }},
      {"the connection window", &CdgMBConnect::HasRunner},
      {"the interface window", &CqtaDgFace::HasRunner},
      {"the Scene view's movement dialog", &CcvHasMoveDialogMaker},
      {"the memory files' URL fetcher", &CxxMemFileHasUrlFetcher},
  };
  // Failing names are gathered instead of stopping at the first, so with two facades missing the
  // one message at the end lists both.
  std::vector<std::string> missing;
  for (const Facade& f : facades)
    if (!f.installed()) missing.push_back(f.name);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(StartupServices, CommunicationsStartWithTheHidLibraryLoaded) {
  EXPECT_TRUE(AaHidIsLoaded());
}

// A device that leaves its system takes its open property window with it.
TEST_F(StartupServices, ADeletedDeviceClosesItsPropertyWindow) {
  CscSystem& system = *Doc().GetSystem();
  // Set up before the window is opened, so that its record of destroyed windows covers the whole
  // life of this one.
  FakeDialogs dialogs(&system);
  CsoObject* lamp = system.CreateObjectByCode(27);
  ASSERT_NE(lamp, nullptr);
  Doc().ApplyChange(lamp, 141);
  CcdEditController& edit = CcdEditController::Instance();
  edit.OpenProperties(lamp->GetSceneVisual(), 3);
  // Without a window open here, the null check after the removal would pass and prove nothing.
  ASSERT_NE(edit.GetObjectWindow(), nullptr);
  // From here on the lamp pointer serves only as a value to compare; nothing is read through it,
  // as the object may no longer exist.
  system.RemoveObject(lamp);
  EXPECT_EQ(edit.GetObjectWindow(), nullptr);
  // Comparing the whole list asks for exactly one entry: a second destruction, or one for another
  // object, fails as well.
  EXPECT_EQ(dialogs.destroyed, std::vector<CsoObject*>{lamp});
}

}  // namespace
