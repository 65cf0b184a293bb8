// The popup menus of the edit controller: the module menu, the interface-board menu, the
// port menu of a device and the create menus (the main frame's tiles and the sentence
// kinds inside a module).
#include "editing/edit/edit_controller.h"

#include "base/text/msg.h"
#include "boards/board/board_face.h"
#include "drawing/visuals/visual_base.h"
#include "editing/choice/creation_tables.h"
#include "editing/choice/flow_menus.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/system/device_table.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

namespace {

// Value of the first port menu entry; the entry at position n carries 57000 + n.
constexpr int32_t kPopupFirstId = 57000;
constexpr uint32_t kResetAllId = 59454;
// Cause handed to the document after a port or a sentence kind has been changed.
constexpr int32_t kCauseProperties = 154;

// Null when there is no face or it is of another type, so callers have to test the result.
CcdBoardFace* BoardFace() { return dynamic_cast<CcdBoardFace*>(AppGetFace()); }

}  // namespace

// Shows whatever m_choices holds over m_window, so callers fill both first. An empty list opens
// nothing and returns false.
bool CcdEditController::ShowChoiceMenu() {
  if (m_choices.empty()) return false;
  return Views().ShowChoiceMenu(m_choices, m_window, nullptr);
}

// Goes ahead only for a module's visual in a system in design mode. The checks come before
// RecordTarget, so a refused call leaves the earlier target and choices alone.
void CcdEditController::OpenModuleMenu(CsvRoot* visual) {
  CsoObject* object = visual ? visual->GetOwner() : nullptr;
  CscSystem* system = object ? object->GetOwner() : nullptr;
  if (!object || object->GetObjectType() != CsoTypeModule || !system || !system->IsDesignMode())
    return;
  RecordTarget(kTargetModuleMenu, visual, visual);
  FlowModuleMenu(m_choices, visual);
  ShowChoiceMenu();
}

// Records the target without opening a menu; clearing the choices keeps entries of an earlier menu
// from staying behind.
void CcdEditController::RecordModuleTarget(CsvRoot* visual) {
  RecordTarget(kTargetModuleCommand, visual, visual);
  m_choices.clear();
}

// There is no visual to record here, so the target is filled in by hand and the caller's rectangle
// serves as the anchor.
void CcdEditController::OpenBoardMenu(CscSystem* system, void* window, const RECT& rect) {
  if (!system) return;
  ResetTarget();
  m_window = window;
  m_targetKind = kTargetBoardMenu;
  m_anchor = rect;
  m_targetVisual = nullptr;
  m_system = system;
  CcdBoardFace* face = BoardFace();
  // Without a board face the menu is built for board 0.
  FlowBoardMenu(m_choices, face ? face->GetBoard() : 0);
  ShowChoiceMenu();
}

// Lists the candidates in the order of m_portChoice and appends one reset entry. ChoosePortN
// depends on that layout, because it gets back only a position.
bool CcdEditController::OpenPortMenu(CsvRoot* visual) {
  CsoObject* object = visual ? visual->GetOwner() : nullptr;
  CscSystem* system = object ? object->GetOwner() : nullptr;
  if (!system || !system->IsDesignMode()) return false;
  ResetTarget();
  m_window = TargetWindow(visual);
  m_anchor = Views().VisualRectInWindow(m_window, visual);
  m_targetKind = kTargetPortMenu;
  m_targetVisual = nullptr;
  m_system = system;
  m_choices.clear();
  if (!m_portChoice.Build(object)) return false;
  for (const CcdPortChoice::Candidate& candidate : m_portChoice.Candidates()) {
    CcdChoiceItem item;
    // The size is read before the push, so with three candidates the values run from 57000 to
    // 57002 and the reset entry gets 57003.
    item.value = kPopupFirstId + static_cast<int32_t>(m_choices.size());
    item.text = candidate.name;
    item.marked = candidate.current;
    m_choices.push_back(std::move(item));
  }
  CcdChoiceItem reset;
  reset.value = kPopupFirstId + static_cast<int32_t>(m_choices.size());
  CxxTStringLoadString(reset.text, kResetAllId);
  reset.flag = 1;
  m_choices.push_back(std::move(reset));
  return Views().ShowChoiceMenu(m_choices, Views().MainWindow(),
                                [this](int32_t position) { ChoosePortN(position); });
}

// Positions below the candidate count commit that candidate, and the position equal to the count
// resets all: with three candidates, 0 to 2 commit and 3 resets.
void CcdEditController::ChoosePortN(int32_t n) {
  // Copied before ResetTarget so that the choice does not depend on what the reset leaves in the
  // member.
  CscSystem* system = m_system;
  ResetTarget();
  // The port choice is kept between calls, so it must still belong to the system the menu was
  // opened for.
  if (!system || m_portChoice.GetSystem() != system) return;
  const int32_t count = static_cast<int32_t>(m_portChoice.Candidates().size());
  // A chosen socket turns the Connections view to the page that shows it.
  const bool done = n == count ? m_portChoice.ResetAll() : m_portChoice.CommitAndShowPage(n);
  // Only a change that was carried out is reported to the document.
  if (!done) return;
  if (CscSystemDocument* document = system->GetDocument())
    document->ApplyChange(nullptr, kCauseProperties);
}

void CcdEditController::OpenCreateMenu(CsvRoot* visual, bool newSentence) {
  RecordTarget(kTargetCreateMenu, visual, visual);
  // Kept in a member because the choice arrives later through the callback, which carries only the
  // position.
  m_newSentence = newSentence ? 1 : 0;
  FlowModuleMenu(m_choices, visual);
  m_createMenu.SetTable(kCreateInstructions);
  m_createMenu.SetMode(1);
  m_createMenu.SetSystem(m_system);
  if (m_createMenu.GetRowCount() > 0)
    Views().ShowCreateMenu(m_createMenu, Views().CursorPosition(),
                           [this](int32_t position) { CreateMenuChoice(position); });
}

// Applies the chosen kind to the target module's current line, then notifies the document. A
// position outside the table returns before the target is reset.
void CcdEditController::CreateMenuChoice(int32_t position) {
  int32_t code = 0;
  if (!m_createMenu.CommandToCode(code, position)) return;
  // Module and sentence flag are fetched first, since ResetTarget ends the target they belong to.
  CsmModule* module = GetTargetModule();
  const int32_t newSentence = m_newSentence;
  ResetTarget();
  if (!module) return;
  module->SetCurrentLineKind(code, newSentence);
  if (CscSystem* system = module->GetOwner()) system->NotifyDocument(module, kCauseProperties);
}

// Also called by CreatePopupChoice to show the other page, so it must set up table, system and
// mode completely each time.
void CcdEditController::OpenCreatePopup(int32_t table, int32_t x, int32_t y, CscSystem* system) {
  m_createMenu.SetTable(table);
  m_createMenu.SetSystem(system);
  m_createMenu.SetMode(0);
  ResetTarget();
  if (m_createMenu.GetRowCount() <= 0) return;
  // Remembered so that turning the page reopens the popup at the same point.
  m_createPoint = POINT{x, y};
  Views().ShowCreateMenu(m_createMenu, m_createPoint,
                         [this](int32_t position) { CreatePopupChoice(position); });
}

void CcdEditController::CreatePopupChoice(int32_t position) {
  int32_t code = 0;
  if (!m_createMenu.CommandToCode(code, position)) return;
  ResetTarget();
  const int32_t table = m_createMenu.GetTable();
  // A code other than 0 is an object to create and goes to m_creator, if one is set. Code 0 is a
  // paging row, such as "More..." at position 10 of the inputs.
  if (code != 0) {
    if (m_creator) m_creator(m_createMenu.GetSystem(), code);
    return;
  }
  // Flips the page flag of this table before reopening, because the layout reads its rows from the
  // page then selected.
  FlowMenuSetChoice(!FlowGetChoice(table), table);
  OpenCreatePopup(table, m_createPoint.x, m_createPoint.y, m_createMenu.GetSystem());
}
