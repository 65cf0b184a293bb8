#include "bench/program_services.h"

#include "app/logic/program_services.h"
#include "boards/board/board_face.h"
#include "media/items/media_services.h"
#include "shell/forwarders/app_services.h"
#include "shell/options/option_data.h"
#include "shell/parts/media_names.h"

// The application object's answers, without its windows: no document of its own to
// refresh, no poll timer (no run is started here).
struct BenchProgram::State final : AppApplicationServices {
  CcdOptionData* GetOptionData() override { return &options; }
  CcdFace* GetFace() override { return &board; }

  CcdBoardFace board;
  CcdOptionData options;
  CcdResourceNameServices names;
  CWrenProgramServices program{board};
  AppApplicationServices* previousApp = nullptr;
  CaaMediaServices* previousMedia = nullptr;
};

BenchProgram::BenchProgram() : m_state(new State) {
  m_state->previousApp = AppSetApplicationServices(m_state);
  m_state->previousMedia = CaaSetMediaServices(&m_state->names);
}

BenchProgram::~BenchProgram() {
  CaaSetMediaServices(m_state->previousMedia);
  AppSetApplicationServices(m_state->previousApp);
  delete m_state;
}

BenchProgram& BenchProgram::Get() {
  // Never freed: documents kept to the end of a bench still need the services.
  static auto* program = new BenchProgram;
  return *program;
}
