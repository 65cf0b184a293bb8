/*
 * Keeps the undo and redo lists and moves snapshots between them. The front of the undo list
 * stands for the current state, so undo restores the second entry and redo the front of the redo
 * list. The lists own their snapshots, and a moving one is briefly in both until the restore has
 * succeeded or failed. The busy flag turns away calls that come back from the document meanwhile.
 */
#include "shell/undo/undo_history.h"

#include <new>

bool CcdUndoList::Push(CscSystem* system) {
  Trim();
  try {
    m_items.push_front(system);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CcdUndoList::Trim() {
  while (GetCount() >= kCapacity) DeleteBack();
}

void CcdUndoList::Clear() {
  while (!m_items.empty()) DeleteBack();
}

CscSystem* CcdUndoList::Second() const {
  if (m_items.size() < 2) return nullptr;
  return *std::next(m_items.begin());
}

CscSystem* CcdUndoList::RemoveFront() {
  if (m_items.empty()) return nullptr;
  CscSystem* system = m_items.front();
  m_items.pop_front();
  return system;
}

void CcdUndoList::DeleteBack() {
  if (m_items.empty()) return;
  CscSystem* system = m_items.back();
  m_items.pop_back();
  m_document.DeleteSnapshot(system);
}

CcdUndoHistory::CcdUndoHistory(CcdUndoDocument& document)
    : m_document(document), m_undo(document), m_redo(document) {}

CcdUndoHistory::~CcdUndoHistory() {
  m_undo.Clear();
  m_redo.Clear();
}

void CcdUndoHistory::Clear() {
  if (m_busy) return;
  m_undo.Clear();
  m_redo.Clear();
  m_changePending = 0;
}

void CcdUndoHistory::MarkChanged() {
  if (m_busy) return;
  m_changePending = 1;
  m_redo.Clear();
}

// An exception becomes a null copy, so Snapshot handles both kinds of failure in one loop.
CscSystem* CcdUndoHistory::CopySystem() {
  try {
    return m_document.CloneForUndo();
  } catch (...) {
    return nullptr;
  }
}

bool CcdUndoHistory::RestoreSystem(const CscSystem& snapshot) {
  try {
    return m_document.ReplaceSystem(snapshot);
  } catch (...) {
    return false;
  }
}

bool CcdUndoHistory::Snapshot() {
  if (m_busy) return false;
  if (!m_undo.IsEmpty() && !m_changePending) return false;
  BusyScope busy(m_busy);
  m_redo.Clear();
  m_undo.Trim();
  CscSystem* copy = CopySystem();
  // Short of memory: give up the oldest states one at a time, keeping at least one.
  while (!copy) {
    if (m_undo.GetCount() < 2) return false;
    m_undo.DeleteBack();
    copy = CopySystem();
  }
  if (!m_undo.Push(copy)) {
    // No list took the copy, so it is deleted here. The change stays pending and can be recorded
    // later.
    m_document.DeleteSnapshot(copy);
    return false;
  }
  m_changePending = 0;
  return true;
}

bool CcdUndoHistory::CanUndo() const {
  if (m_busy) return false;
  return m_undo.GetCount() >= 2 || (m_undo.GetCount() == 1 && m_changePending);
}

bool CcdUndoHistory::Undo() {
  if (m_busy) return false;
  if (m_undo.GetCount() <= 1) {
    if (!m_changePending) return false;
    if (!Snapshot()) return false;
  } else if (m_changePending) {
    if (!Snapshot()) return false;
  }
  // Set only after the snapshots above, since Snapshot refuses while busy.
  BusyScope busy(m_busy);
  CscSystem* current = m_undo.Front();
  CscSystem* previous = m_undo.Second();
  if (!current || !previous) return false;
  // Pushed before the restore, so a list that cannot grow leaves the document untouched.
  if (!m_redo.Push(current)) return false;
  if (RestoreSystem(*previous)) {
    m_undo.RemoveFront();
    return true;
  }
  m_redo.RemoveFront();
  return false;
}

bool CcdUndoHistory::Redo() {
  if (m_busy || m_redo.IsEmpty()) return false;
  BusyScope busy(m_busy);
  CscSystem* next = m_redo.Front();
  if (!m_undo.Push(next)) return false;
  if (RestoreSystem(*next)) {
    m_redo.RemoveFront();
    return true;
  }
  // Takes the snapshot out without deleting it, as the redo list still owns it.
  m_undo.RemoveFront();
  return false;
}
