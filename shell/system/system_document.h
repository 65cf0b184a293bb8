#pragma once
// Everything a system asks of the document that owns it. The document class derives from
// this; tests of the system supply a small fake. The archive's context pointer of a
// document pass is a CscSystemDocument* too, so that a system read from a file finds its
// document.
#include <cstdint>

class CcdMedia;
class CcdOption;
class CscSystem;
class CsoObject;
class CxxArchive;

class CscSystemDocument {
 public:
  virtual ~CscSystemDocument() = default;

  // The update-hint fan-out to every view and attached dialog; `sender` is the view that
  // caused it, or none.
  virtual void UpdateViews(const void* sender, int32_t hint, CsoObject* object) = 0;

  // The board-lost sequence: stop the run with hint 6, the stop command (stop, frame
  // layout, hint 6), then back to Design mode.
  virtual void StopRun() = 0;
  virtual void OnStop() = 0;
  virtual void SetModeDesign() = 0;

  // The document's media list; none while the document has none.
  virtual CcdMedia* GetMedia() = 0;
  // The document's own option part, read from files of schema 104 and below.
  virtual CcdOption* GetOptionPart() = 0;

  // The document's current system, or none.
  virtual CscSystem* GetActiveSystem() const = 0;
  virtual void SetActiveSystem(CscSystem* system) = 0;

  // The archive schema of the document: 143 when new or saved, else the number read.
  virtual uint32_t GetSchema() const = 0;

  // A user value changed: the undo history is marked changed (in Design mode) and the
  // document modified.
  virtual void OnValueChanged() = 0;
  // A model change with its cause: the document records an undo snapshot and marks
  // itself modified.
  virtual void ApplyChange(CsoObject* object, int32_t cause) = 0;
  virtual void SetModified(bool modified) = 0;
};

// The document an archive pass belongs to: its context pointer, or none.
CscSystemDocument* CscArchiveDocument(const CxxArchive& archive);
// The document of a system, or none (also for no system).
CscSystemDocument* CscSystemDocumentOf(const CscSystem* system);
