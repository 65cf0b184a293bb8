/*
 * Holds one system together: it switches run modes, keeps the run clock, drives the entity's
 * passes and the board, and stores, loads and copies the parts. SetRunMode ends the current run,
 * sorts the run order if needed and calls Run; each Step then advances the clock and makes one
 * pass until Halt ends the run. m_running and m_paused can arrive by copy or from a file, so
 * m_runStarted records whether this system began a run itself. A failed read of the board's inputs
 * leads to BoardLost, which ends the run and brings back Design mode.
 */
#include "shell/system/system.h"

#include <ctime>
#include <exception>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "flowchart/sentences/line_random.h"
#include "platform/mmtime.h"
#include "scene/devices/switch_inputs.h"
#include "scene/values/value_texts.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/media_list.h"
#include "shell/system/system_document.h"

namespace {

constexpr int32_t kHintStopped = 6;
constexpr int32_t kHintRevealInputs = 13;

CscImageCompiler gImageCompiler = nullptr;

void SeedRandom() {
  CsmRandom15::Seed(static_cast<uint32_t>(std::time(nullptr)));
}

}  // namespace

// Answers the compiler installed before, so that a caller can put it back.
CscImageCompiler CscSetImageCompiler(CscImageCompiler compiler) {
  CscImageCompiler old = gImageCompiler;
  gImageCompiler = compiler;
  return old;
}

bool CscImageCompilerInstalled() { return gImageCompiler != nullptr; }

CscSystemDocument* CscSystemDocumentOf(const CscSystem* system) {
  return system ? system->GetDocument() : nullptr;
}

CscSystem::CscSystem() {
  // The parts reach the system and its document through this pointer; without it
  // CcdRoot::GetDocument would find none.
  m_option.SetSystem(this);
  m_gallery.SetSystem(this);
  m_entity.SetSystem(this);
  m_symbol.SetSystem(this);
  m_scene.SetSystem(this);
  m_connect.SetSystem(this);
  m_notes.SetSystem(this);
}

CscSystem::~CscSystem() {
  // A copy, or a system read from a file, carries a running flag without a run of its
  // own: ending it must not stop polling or shut the board down under the real run.
  if (!m_runStarted) {
    // With the flag down, the StopRun inside Reset returns at once and never gets to Halt.
    m_running = 0;
    m_paused = 0;
  }
  try {
    Reset();
  } catch (...) {
    // A destructor has no one to report to; the parts still free what they hold.
  }
}

// A paused control run still takes input, while a paused kRun does not; kCheck takes none at all.
bool CscSystem::AcceptsUserInput() const {
  switch (m_runMode) {
    case kDesign: return true;
    case kRun: return IsRunning() && !IsPaused();
    case kControl: return IsRunning();
    default: return false;
  }
}

CcdView* CscSystem::GetCurrentView() {
  switch (m_viewMode) {
    case kSystemView: return &m_symbol;
    case kSceneView: return &m_scene;
    case kConnectView: return &m_connect;
    default: return nullptr;
  }
}

CcdMedia* CscSystem::GetDocumentPart() const {
  return m_document ? m_document->GetMedia() : nullptr;
}

bool CscSystem::IsActive() const {
  return m_document && m_document->GetActiveSystem() == this;
}

void CscSystem::SetRevealInputs(uint8_t flag) {
  m_revealInputs = flag;
  // An inactive system keeps the flag but tells no views.
  if (IsActive()) UpdateAllViews(nullptr, kHintRevealInputs, nullptr);
}

bool CscSystem::HasRadioObjects() const {
  const CsoObjectArray& order = m_entity.GetRunOrder();
  for (int32_t i = 0; i < order.GetSize(); ++i)
    if (const CsoObject* object = order.GetAt(i)) {
      const int32_t type = object->GetObjectType();
      if (type == CsoTypeRadioTX || type == CsoTypeRadioRX) return true;
    }
  return false;
}

// False means either that no compiler is installed or that the compiler failed;
// CscImageCompilerInstalled tells the two apart.
bool CscSystem::CompileImage(void* output) {
  return gImageCompiler && gImageCompiler(*this, output);
}

// ---------------------------------------------------------------------------------------
// Clock

void CscSystem::RestartClock() {
  m_tickBase = timeGetTime();
  m_elapsed = 0;
}

// Moves the base without touching the elapsed time, so a pause is not counted. Paused at 5000 and
// resumed a minute later, the clock shows 5020 after another 20 ms.
void CscSystem::RebaseClock() {
  m_tickBase = timeGetTime();
}

uint32_t CscSystem::AdvanceClock() {
  const uint32_t now = timeGetTime();
  const uint32_t diff = AaTickDiff(m_tickBase, now);
  // Added as unsigned numbers, where passing the top of the range wraps instead of being
  // undefined.
  m_elapsed = static_cast<int32_t>(static_cast<uint32_t>(m_elapsed) + diff);
  // Uses the reading already measured, not a new one, so no time is lost between two calls.
  m_tickBase = now;
  return diff;
}

// ---------------------------------------------------------------------------------------
// Run control

void CscSystem::Run() {
  // During a run this call only resumes a paused one; it never starts a second run on top.
  if (IsRunning()) {
    if (IsPaused()) {
      m_paused = 0;
      RebaseClock();
      m_entity.ResumePass();
    }
    return;
  }
  SeedRandom();
  switch (m_runMode) {
    case kRun:
      AppSetRunActive();
      RestartClock();
      m_entity.PrepareModules();
      m_entity.RunStartPass();
      m_entity.StartModules();
      m_paused = 0;
      // Set after the start passes, so a Step arriving while objects and modules are still
      // starting makes no pass.
      m_running = 1;
      m_runStarted = true;
      AppStartPolling();
      break;
    case kCheck:
    case kControl:
      StartRun(true);
      break;
    default:
      break;
  }
}

// Reads the inputs twice for a board run. The first read comes before any object hears of the run,
// so a failure there has nothing to undo in the entity; the second gives the hardware start hooks
// fresh inputs. If AppFaceStart fails, the answer is false without the board-lost sequence.
bool CscSystem::StartRun(bool hardware) {
  if (hardware) {
    if (!AppFaceStart(this)) return false;
    if (!AppFaceReadInputs(this)) {
      BoardLost();
      return false;
    }
  }
  AppSetRunActive();
  RestartClock();
  m_entity.PrepareModules();
  m_entity.RunStartPass();
  if (hardware) {
    // m_running is still 0 at this point, so StopRun would return without ending anything; the
    // undoing has to be done by hand.
    if (!AppFaceReadInputs(this)) {
      // The objects were told the run started, and idle processing was kept going: both
      // are undone before the board-lost sequence takes the system back to Design mode.
      m_entity.FinishRun();
      AppClearRunActive();
      BoardLost();
      return false;
    }
    m_entity.HardwareStartPass();
  }
  m_entity.StartModules();
  m_paused = 0;
  m_running = 1;
  m_runStarted = true;
  AppStartPolling();
  return true;
}

void CscSystem::Pause() {
  // Set even when nothing runs, but starting a run clears it again.
  m_paused = 1;
  if (!IsRunning()) return;
  // Counts the time up to the pause; Halt relies on this and does not advance the clock of a
  // paused run.
  AdvanceClock();
  m_entity.PausePass();
}

void CscSystem::Resume() {
  m_paused = 0;
  if (!IsRunning()) return;
  // Leaves the paused time out before the objects are told to go on.
  RebaseClock();
  m_entity.ResumePass();
}

void CscSystem::TogglePause() {
  if (IsPaused())
    Resume();
  else
    Pause();
}

// Answers 0 when there was no run to stop, otherwise 1.
int32_t CscSystem::StopRun() {
  if (!IsRunning()) return 0;
  switch (m_runMode) {
    case kRun:
      // The same ending as a hardware run, with no board to shut down.
      Halt(false);
      break;
    case kCheck:
    case kControl:
      Halt(true);
      break;
    default:
      break;
  }
  return 1;
}

void CscSystem::Halt(bool shutDown) {
  AppStopPolling();
  const bool wasPaused = IsPaused();
  m_paused = 0;
  // Both flags are down before FinishRun, so a stop hook that leads back to Step or StopRun finds
  // no run and does nothing.
  m_running = 0;
  m_runStarted = false;
  // A paused run's clock stood still since the pause.
  if (!wasPaused) AdvanceClock();
  m_entity.FinishRun();
  // Follows FinishRun, so the modules and objects finish before the board is shut down.
  if (shutDown) AppFaceShutdown();
  AppClearRunActive();
}

int32_t CscSystem::SetRunMode(int32_t mode) {
  // Must come before m_runMode changes, since StopRun chooses by the old mode whether the board is
  // shut down.
  StopRun();
  // Sorts only on the way out of Design mode; going straight from kRun to kCheck keeps the order
  // as it is.
  if (m_runMode == kDesign && mode != kDesign && m_entity.IsRunOrderUnsorted())
    m_entity.SortRunOrder();
  m_runMode = mode;
  Run();
  return 1;
}

void CscSystem::Reset() {
  StopRun();
  m_runMode = kDesign;
  // Starts nothing in Design mode; at most it seeds the random numbers again.
  Run();
  m_entity.Reset();
  m_symbol.Reset();
  m_scene.Reset();
  m_connect.Reset();
  m_gallery.Reset();
  m_option.Reset();
  m_notes.Reset();
}

// The three run modes answer 1 even while paused or stopped; 0 means the mode has no steps.
int32_t CscSystem::Step() {
  switch (m_runMode) {
    case kRun: return StepRun();
    case kCheck: return StepCheck();
    case kControl: return StepControl();
    default: return 0;
  }
}

int32_t CscSystem::StepRun() {
  if (!IsRunning() || IsPaused()) return 1;
  AdvanceClock();
  m_entity.RunPass();
  return 1;
}

int32_t CscSystem::StepCheck() {
  if (!IsRunning() || IsPaused()) return 1;
  AdvanceClock();
  // Written before the read, the reverse of StepControl: what CheckPass changes goes to the board
  // in the next step.
  AppFaceWriteOutputs(this);
  if (AppFaceReadInputs(this))
    m_entity.CheckPass();
  else
    BoardLost();
  return 1;
}

int32_t CscSystem::StepControl() {
  if (!IsRunning() || IsPaused()) return 1;
  AdvanceClock();
  if (AppFaceReadInputs(this)) {
    // Runs between reading and writing, so the outputs worked out from these inputs leave in the
    // same step.
    m_entity.RunPass();
    AppFaceWriteOutputs(this);
  } else {
    BoardLost();
  }
  return 1;
}

// When this answers false the board-lost sequence has already run, so the caller must not carry on
// with the step.
bool CscSystem::ReadBoard() {
  if (AppFaceReadInputs(this)) return true;
  BoardLost();
  return false;
}

void CscSystem::BoardLost() {
  if (m_document) m_document->StopRun();
  AppReportLinkLost();
  if (m_document) {
    m_document->OnStop();
    m_document->SetModeDesign();
  } else {
    // Without a document nobody else brings the system back to Design mode.
    StopRun();
    m_runMode = kDesign;
  }
}

void CscSystem::RefreshAfterRestore() {
  m_option.PublishDefaults();
  if (m_connect.HasBoardChanged()) {
    m_entity.Refresh();
    m_connect.RecheckBoardAfterRestore();
  }
  // Comes last so that changes flagged by the refresh above are cleared too.
  m_entity.ClearChangedFlags(0);
}

// ---------------------------------------------------------------------------------------
// Life cycle and persistence

void CscSystem::Init() {
  try {
    m_option.Init();
    m_symbol.Init();
    m_scene.Init();
    m_connect.Init();
  } catch (...) {
    // Returns the parts already set up to their empty state, then lets the caller see the failure.
    Reset();
    throw;
  }
}

void CscSystem::AfterLoad() {
  m_entity.Refresh();
  m_symbol.AfterLoad();
  m_scene.AfterLoad();
  m_connect.AfterLoad();
  if (m_runMode >= kRun && m_runMode <= kControl && IsRunning()) {
    // The file holds no tick base, so without this Halt would add the time since an unrelated
    // moment to the clock.
    RebaseClock();
    Halt(false);
  }
}

void CscSystem::UpgradeScreenButtons() {
  CsoObjectArray& objects = m_entity.GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (!object || object->GetKind() != CsdKindScreenButton) continue;
    auto* button = dynamic_cast<CsdUserSwitch*>(object);
    if (button && button->GetToggles()) button->SetKind(true);
  }
}

void CscSystem::Serialize(CxxArchive& archive) {
  const uint32_t schema = AppGetArchiveSchema(archive);
  if (auto* document = CscArchiveDocument(archive)) {
    // Taken before the parts are read, because old layouts get their options and media list
    // through the document.
    m_document = document;
    if (!document->GetActiveSystem()) document->SetActiveSystem(this);
  }
  if (archive.IsStoring()) {
    // The reading branch below must follow this order exactly, as nothing in this method marks
    // where a part begins.
    m_option.Serialize(archive);
    m_gallery.Serialize(archive);
    m_entity.Serialize(archive);
    archive.WriteWord(static_cast<uint16_t>(m_viewMode));
    archive.WriteWord(static_cast<uint16_t>(m_runMode));
    archive.PutInt(m_paused);
    archive.PutInt(m_running);
    m_symbol.Serialize(archive);
    m_scene.Serialize(archive);
    m_connect.Serialize(archive);
    return;
  }
  // Up to schema 104 the options come from the document and the media list stands in their place
  // in the stream; from 105 on the options are read here.
  if (schema <= 104) {
    if (m_document && m_document->GetOptionPart())
      m_option.CopyFrom(*m_document->GetOptionPart());
    // The old layout carries the media list inside the system record.
    if (CcdMedia* media = GetDocumentPart()) {
      media->Serialize(archive);
    } else {
      // Without a media list to read into, the stream could not be moved past these bytes and
      // later parts would be read from the wrong place.
      archive.Fail(kArchiveBadClass);
      return;
    }
  } else {
    m_option.Serialize(archive);
  }
  m_gallery.Serialize(archive);
  m_entity.Serialize(archive);
  uint16_t word = 0;
  if (archive.ReadWord(word) != 1) archive.Fail(kArchiveTransfer);
  m_viewMode = word;
  if (archive.ReadWord(word) != 1) archive.Fail(kArchiveTransfer);
  m_runMode = word;
  archive.GetInt(m_paused);
  archive.GetInt(m_running);
  m_symbol.Serialize(archive);
  m_scene.Serialize(archive);
  m_connect.Serialize(archive);
  // A stored mode outside the four would leave every step doing nothing and every
  // accessor answering for no mode.
  if (m_runMode < kDesign || m_runMode > kControl) m_runMode = kDesign;
  if (m_viewMode < kSystemView || m_viewMode > kConnectView) m_viewMode = kSystemView;
  // Needs the objects loaded, so it runs at the end; a file of schema 142 is upgraded, one of 143
  // is not.
  if (schema <= 142) UpgradeScreenButtons();
}

// m_runStarted is deliberately absent from the members copied: a copy may carry the running flag,
// but it does not own the run, and the destructor depends on that difference.
void CscSystem::CopyFrom(const CscSystem& other) {
  if (this == &other) return;
  m_document = other.m_document;
  m_runMode = other.m_runMode;
  m_viewMode = other.m_viewMode;
  m_paused = other.m_paused;
  m_running = other.m_running;
  m_tickBase = other.m_tickBase;
  m_elapsed = other.m_elapsed;
  m_option.CopyFrom(other.m_option);
  m_entity.CopyFrom(other.m_entity);
  m_gallery.CopyFrom(other.m_gallery);
  m_symbol.CopyFrom(other.m_symbol);
  m_scene.CopyFrom(other.m_scene);
  m_connect.CopyFrom(other.m_connect);
  m_changeCause = other.m_changeCause;
}

// Answers a new system that the caller must delete, or null when any step throws.
CscSystem* CscSystem::Clone() const {
  CscSystem* copy = nullptr;
  try {
    copy = new CscSystem;
    try {
      // While this is on, module texts are not refreshed and registered entities do not recount
      // their namesakes.
      copy->m_entity.SetCopying(true);
      copy->CopyFrom(*this);
      copy->m_entity.SetCopying(false);
    } catch (...) {
      copy->m_entity.SetCopying(false);
      // A partly filled copy may still refer to this system's objects; they are remapped before
      // the outer handler deletes the copy, whose destructor resets its parts.
      copy->RemapObjects(m_entity.GetObjects(), copy->m_entity.GetObjects());
      throw;
    }
    copy->RemapObjects(m_entity.GetObjects(), copy->m_entity.GetObjects());
    // Sorted after the remapping, since the order depends on gate links and on places in the
    // copy's own object list.
    copy->m_entity.SortRunOrder();
    return copy;
  } catch (...) {
    delete copy;
    return nullptr;
  }
}
