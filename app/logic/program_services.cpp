/*
 * Puts the program's services in place in a fixed order on construction and undoes this in the
 * reverse order on destruction. What the install calls return is held in a Replaced record, from
 * which the destructor hands each value to the matching setter. The services are reached through
 * free functions and not through this object, so when two such objects overlap, the later one must
 * go first, or it would put back services the earlier one has already taken out.
 */
#include "app/logic/program_services.h"

#include "app/logic/tune_parser.h"
#include "base/persist/archive_schema.h"
#include "base/persist/class_startup.h"
#include "boards/board/board_services.h"
#include "drawing/draw/draw_services.h"
#include "drawing/text/text_layout.h"
#include "drawing/visuals/visual_classes.h"
#include "editing/edit/controller_services.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/setter_services.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"
#include "shell/class_registration.h"
#include "shell/document/document.h"
#include "shell/document/scene_media_services.h"
#include "shell/document/scene_tune_services.h"
#include "shell/system/draw_services.h"
#include "shell/system/text_services.h"

struct CWrenProgramServices::Replaced {
  CsoSystemServices* scene = nullptr;
  CsoMediaServices* media = nullptr;
  CsoVisualFactory* factory = nullptr;
  AppArchiveSchemaService* schema = nullptr;
  CdwSceneServices* draw = nullptr;
  CsmEditServices* edit = nullptr;
  CsoTuneServices* tunePlayers = nullptr;
  CsmSetterServices setters;
  CdwTextProgram* text = nullptr;
  CmbTuneParser tunes = nullptr;
  // Unlike the other members this is no replaced value but an object owned here, which lives until
  // the destructor resets it.
  std::unique_ptr<CcdBoardServices> board;
};

CWrenProgramServices::CWrenProgramServices(CcdBoardFace& board)
    : m_replaced(std::make_unique<Replaced>()) {
  Replaced& r = *m_replaced;
  // The classes come before every service and leave after the last one, so they stay registered
  // for as long as any of these services is installed.
  KorvaneRegisterPersistentClasses();
  r.scene = CcdInstallSceneServices();
  r.media = CcdInstallSceneMediaServices();
  r.factory = CsvInstallVisualFactory();
  r.schema = CWrenDocInstallSchemaService();
  r.draw = CscInstallDrawServices();
  r.edit = CcdInstallEditServices();
  r.tunePlayers = CcdInstallSceneTuneServices();
  r.setters = CsmInstallSetterServices();
  r.text = CscInstallTextServices();
  r.tunes = AppInstallTuneParser();
  // The scene's devices and the connections part reach the board object through these.
  r.board = std::make_unique<CcdBoardServices>(board);
}

CWrenProgramServices::~CWrenProgramServices() {
  Replaced& r = *m_replaced;
  // The last one made goes first; each line below undoes one step of the constructor, from the
  // bottom up.
  r.board.reset();
  CmbSetTuneParser(r.tunes);
  CdwSetTextProgram(r.text);
  CsmRestoreSetterServices(r.setters);
  CsoSetTuneServices(r.tunePlayers);
  CsmSetEditServices(r.edit);
  CdwSetSceneServices(r.draw);
  AppSetArchiveSchemaService(r.schema);
  CsoSetVisualFactory(r.factory);
  CsoSetMediaServices(r.media);
  CsoSetSystemServices(r.scene);
  CxxUnregisterPersistentClasses();
}
