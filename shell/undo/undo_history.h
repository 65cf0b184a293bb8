#pragma once
// Undo and redo over whole copies of the document's root object. The history keeps two
// lists of detached system snapshots, newest first, at most ten each; the document makes
// the copies, puts a snapshot back as its system and deletes snapshots (the history
// never needs to know what a system is made of).
#include <cstdint>
#include <list>

class CscSystem;

// What the history asks of its document.
class CcdUndoDocument {
 public:
  virtual ~CcdUndoDocument() = default;
  // A copy of the current system, or none (no system, not in Design mode, no memory).
  virtual CscSystem* CloneForUndo() = 0;
  // The document's system becomes a copy of the snapshot; false on failure.
  virtual bool ReplaceSystem(const CscSystem& snapshot) = 0;
  virtual void DeleteSnapshot(CscSystem* snapshot) = 0;
};

class CcdUndoList {
 public:
  static constexpr int32_t kCapacity = 10;

  explicit CcdUndoList(CcdUndoDocument& document) : m_document(document) {}
  CcdUndoList(const CcdUndoList&) = delete;
  CcdUndoList& operator=(const CcdUndoList&) = delete;
  ~CcdUndoList() { Clear(); }

  // Trims, then makes the system the newest entry; false (the caller keeps the system)
  // when the list cannot grow.
  bool Push(CscSystem* system);
  // Deletes the oldest entries while ten or more are held.
  void Trim();
  void Clear();
  CscSystem* Front() const { return m_items.empty() ? nullptr : m_items.front(); }
  // The entry after the newest, or none.
  CscSystem* Second() const;
  // Takes the newest entry out without deleting its system.
  CscSystem* RemoveFront();
  // Deletes the oldest entry and its system.
  void DeleteBack();
  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  const std::list<CscSystem*>& Items() const { return m_items; }

 private:
  CcdUndoDocument& m_document;
  std::list<CscSystem*> m_items;
};

class CcdUndoHistory {
 public:
  explicit CcdUndoHistory(CcdUndoDocument& document);
  CcdUndoHistory(const CcdUndoHistory&) = delete;
  CcdUndoHistory& operator=(const CcdUndoHistory&) = delete;
  ~CcdUndoHistory();

  void Clear();
  void MarkChanged();
  bool Snapshot();
  bool Undo();
  bool Redo();
  // Undo is offered only when it can step back to an earlier state: two snapshots, or
  // the base snapshot with a change not yet recorded. With nothing earlier the command
  // is disabled rather than failing as if memory ran out.
  bool CanUndo() const;
  bool CanRedo() const { return !m_busy && !m_redo.IsEmpty(); }

  CscSystem* CopySystem();
  bool RestoreSystem(const CscSystem& snapshot);

  const CcdUndoList& GetUndoList() const { return m_undo; }
  const CcdUndoList& GetRedoList() const { return m_redo; }
  bool IsChangePending() const { return m_changePending != 0; }
  bool IsBusy() const { return m_busy != 0; }

 private:
  // Clears busy on every way out of an operation.
  struct BusyScope {
    explicit BusyScope(uint8_t& flag) : m_flag(flag) { m_flag = 1; }
    ~BusyScope() { m_flag = 0; }
    uint8_t& m_flag;
  };

  CcdUndoDocument& m_document;
  CcdUndoList m_undo;
  CcdUndoList m_redo;
  uint8_t m_changePending = 0;
  uint8_t m_busy = 0;
};
