#pragma once
// What the document media list asks of the document that owns it: its active system,
// its thumbnail and its undo and redo snapshots. The document implements it.
class CaaMedia;
class CscSystem;

class CcdMediaOwner {
 public:
  virtual ~CcdMediaOwner() = default;
  // The active system, or none between documents.
  virtual CscSystem* GetActiveSystem() const = 0;
  virtual bool ThumbnailUsesMedia(const CaaMedia* item) { return false; }
  virtual void ThumbnailForgetMedia(CaaMedia* item) {}
  // Any undo or redo snapshot uses the item; make every snapshot forget it.
  virtual bool SnapshotsUseMedia(const CaaMedia* item) { return false; }
  virtual void SnapshotsForgetMedia(CaaMedia* item) {}
};
