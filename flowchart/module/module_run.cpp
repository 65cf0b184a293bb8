// The step engine: a module waits on its current sentence until the sentence is done,
// enters the next, wraps after the last counting a cycle, and runs repeat blocks.
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"

namespace {
// Runs a module's sentences over a workspace that holds the sentence index, the cycle and the
// state of a repeat block. Start rewinds and enters the first sentence; Step waits until the
// current one is ready, executes it, chooses the next and enters it. A null workspace means the
// module's own. When a caller brings another, its state is mirrored into the module's own around
// the work.
constexpr int32_t kRepeatKind = 13;
}  // namespace

void CsmModule::Mirror(const CsmWorkspace* from) {
  if (from && m_workspace && from != m_workspace) m_workspace->CopyFrom(*from);
}

void CsmModule::OnRunPause() {
  if (GetLineCount() > 0 && m_workspace) Pause(nullptr);
}

void CsmModule::OnRunResume() {
  if (GetLineCount() > 0 && m_workspace) Resume(nullptr);
}

// Run start, run stop and start all begin at the first sentence of a fresh cycle.
CsmWorkspace* CsmModule::RewindWorkspace(CsmWorkspace* w) {
  if (!w) w = m_workspace;
  if (!w) return nullptr;
  // This copy still has the old position; the callers mirror again after their work, which carries
  // the rewound state over.
  Mirror(w);
  w->SetIndex(0);
  w->SetCycle(0);
  w->SetRepeatCounter(0);
  return w;
}

void CsmModule::Tick() {
  // Step answers true when it has just moved from a repeat sentence into its block. The second
  // call lets the block's first sentence run in the same tick.
  if (Step(nullptr)) Step(nullptr);
}

void CsmModule::RunStart(CsmWorkspace* w) {
  w = RewindWorkspace(w);
  if (!w) return;
  if (m_lines) m_lines->RunStart(*w);
  Mirror(w);
  SetChanged();
}

void CsmModule::RunStop(CsmWorkspace* w) {
  w = RewindWorkspace(w);
  if (!w) return;
  if (m_lines) m_lines->RunStop(*w);
  Mirror(w);
  SetChanged();
}

void CsmModule::Start(CsmWorkspace* w) {
  w = RewindWorkspace(w);
  if (!w) return;
  if (GetLineCount() > 0)
    if (CsmLine* first = m_lines->LineAt(0)) first->Enter(*w);
  Mirror(w);
  SetChanged();
}

bool CsmModule::Step(CsmWorkspace* w) {
  if (!w) w = m_workspace;
  if (!w) return false;
  Mirror(w);
  const int32_t count = GetLineCount();
  if (count == 0) return false;
  int32_t i = w->GetIndex();
  if (i < 0 || i >= count) i = 0;  // a stored index from another program
  CsmLine* line = m_lines->LineAt(i);
  if (!line) return false;
  int32_t next = i + 1;
  bool result = false;

  if (line->GetKind() == kRepeatKind) {
    if (w->GetRepeatCounter() > 0) {
      line->RepeatPart().ShouldRepeat(*w, true);
      if (w->GetRepeatCounter() > 0) {
        next = i + 1;
        result = true;
      } else {
        next = w->GetRepeatEnd();
      }
    } else {
      // A repeat block that spans the whole program and has a constant start condition would begin
      // again at once after the wrap. In cycle 1 it stands still here instead.
      if (i == 0 && w->GetCycle() == 1 && line->StartCondition().IsConstant() &&
          w->GetRepeatStart() == 0 && w->GetRepeatEnd() == count) {
        Mirror(w);
        return false;
      }
      if (!line->Ready(*w)) {
        Mirror(w);
        return false;
      }
      line->Execute(*w);
      w->SetRepeatStart(i);
      // A block reaches to the next repeat sentence or to the end of the program. With 6 sentences
      // and repeats at 1 and 4, the first block is 2 to 3 with end 4, the second is 5 with end 6.
      int32_t end = count;
      for (int32_t j = i + 1; j < count; ++j) {
        const CsmLine* other = m_lines->LineAt(j);
        if (other && other->GetKind() == kRepeatKind) {
          end = j;
          break;
        }
      }
      w->SetRepeatEnd(end);
      if (w->GetRepeatCounter() <= 0) {
        next = end;
        w->SetRepeatCounter(0);
      } else if (i == end - 1) {
        w->SetRepeatCounter(0);
      } else {
        result = true;
      }
    }
  } else {
    if (w->GetRepeatCounter() > 0) {
      CsmLine* repeat = m_lines->LineAt(w->GetRepeatStart());
      if (repeat && repeat->GetKind() == kRepeatKind) repeat->RepeatPart().ShouldRepeat(*w, false);
    }
    if (!line->Ready(*w)) {
      Mirror(w);
      return false;
    }
    line->Execute(*w);
    // This has to come before the wrap test: a block at the end of the program has next equal to
    // count, which would otherwise count a cycle in mid-repeat.
    if (w->GetRepeatCounter() > 0 && next == w->GetRepeatEnd()) next = w->GetRepeatStart();
  }

  if (next < 0 || next >= count) {
    w->NextCycle();
    next = 0;
  }
  w->SetIndex(next);
  CsmLine* following = m_lines->LineAt(next);
  // A repeat sentence with passes left is being returned to, not begun, so it is not entered
  // again.
  if (following && !(following->GetKind() == kRepeatKind && w->GetRepeatCounter() > 0))
    following->Enter(*w);
  if (count > 1) SetChanged();
  Mirror(w);
  return result;
}

void CsmModule::Finish(CsmWorkspace* w) {
  if (!w) w = m_workspace;
  if (!w) return;
  Mirror(w);
  // Executes the current sentence without asking whether it is ready, and leaves the index where
  // it is.
  const int32_t i = w->GetIndex();
  if (i >= 0 && i < GetLineCount())
    if (CsmLine* line = m_lines->LineAt(i)) line->Execute(*w);
  Mirror(w);
  SetChanged();
}

void CsmModule::Pause(CsmWorkspace* w) {
  if (!w) w = m_workspace;
  if (!w) return;
  Mirror(w);
  const int32_t i = w->GetIndex();
  if (i >= 0 && i < GetLineCount())
    if (CsmLine* line = m_lines->LineAt(i)) line->Pause(*w);
  Mirror(w);
}

void CsmModule::Resume(CsmWorkspace* w) {
  if (!w) w = m_workspace;
  if (!w) return;
  Mirror(w);
  const int32_t i = w->GetIndex();
  if (i >= 0 && i < GetLineCount())
    if (CsmLine* line = m_lines->LineAt(i)) line->Resume(*w);
  Mirror(w);
}
