/*
 * Specialises the common visual base in four classes, mostly by answering its questions
 * differently rather than by adding state. Only the picture class keeps data: a media pointer, an
 * icon and a stale flag, and one private test decides whether it is shown, linked, drawn in
 * pictures and counted in bounds. Captions and modules send the exact hit test down the ordinary
 * one, so port labels outside the rectangle can be hit on both paths. The module box ties its
 * visibility to the run mode, but only for its owner's scene visual.
 */
#pragma once
// The visuals of the scene objects that are not devices: captions with their pointer
// label, pictures (images, notes and art), module boxes with their labels and sentence
// arrows, and gallery items that show a copy of a scene object.
#include <cstdint>

#include "drawing/visuals/visual_base.h"
#include "media/picture/picture_icon.h"
#include "scene/objects/picture.h"

class CaaMedia;
class CsoObjectArray;

class CsvCaption : public CsvRootVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  void SetDefaultSize() override;
  void GetDefaultSize(SIZE& out, int32_t dpi) const override;
  void CommitRect(CsvView* view) override;
  // The base version of the exact test knows only the rectangle. Going through HitTest also
  // accepts the port labels of the single selection, and with probe set it tests the painted pixel
  // for every caption visual.
  bool HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                    int32_t* handle, double* distance, int32_t* exact) override {
    return HitTest(x, y, state, drawer, probe, handle, distance, exact);
  }
  // The base refuses codes from 12 up, so port 4 has to be let in here before HitTestHandle will
  // consider it.
  bool IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const override {
    return CsvRootVisual::IsHandleShown(code, selected, list) || code == kCsvPort4;
  }
  bool IsLinkHandle(int32_t code) const override { return code == kCsvPort4; }
  void DefaultPortLabels(CsvPortLabels& labels) const override;
};

// Picture kinds.
enum : int32_t { kCsvKindFromPicture = 0, kCsvImage = 1, kCsvNote = 2, kCsvArt = 3 };

bool CsvIsNoteMediaPath(const CaaMedia* picture);
bool CsvIsArtMediaPath(const CaaMedia* picture);

class CsvImage : public CsvRootVisual, public CsoPictureViewer {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  bool DrawThumbnail(CdwRoot& drawer, const RECT& rect) override;
  CaaPicIcon& Icon() { return m_icon; }
  ~CsvImage() override;

  void Serialize(CxxArchive& archive) override;
  void ClearContent() override;
  void SetDefaultSize() override;
  void GetDefaultSize(SIZE& out, int32_t dpi) const override;
  void GetInnerSize(SIZE& out, int32_t dpi) const override;
  void CommitRect(CsvView* view) override;
  // Replaces the base answer, so a picture's connect visual is not put to the shell.
  bool IsShown() const override { return !IsNotesPicture(); }
  bool IsLinkShown() const override { return !IsNotesPicture(); }
  bool IsShownInPicture() const override { return !IsNotesPicture(); }
  bool IsCountedInBounds() const override { return !IsNotesPicture(); }
  // The null check keeps a visual without a picture from claiming a null item as its own.
  bool UsesMedia(const CaaMedia* item) const override { return item && item == m_picture; }
  void ReleaseMedia(const CaaMedia* item) override;
  // Only marks the icon; no icon is rebuilt during this call.
  void RefreshPictures() override { m_iconStale = true; }
  void CopySettings(const CsvRoot& other) override;
  CaaMedia* GetShownMedia() const override { return m_picture; }

  void SetMedia(CaaMedia* picture);
  CaaMedia* GetMedia() const { return m_picture; }
  void SetKind(int32_t kind);
  bool IsNote() const;
  bool IsArt() const;
  int32_t GetKind() const;
  bool IsNoteOrArt() const { return IsNote() || IsArt(); }
  bool IsIconStale() const { return m_iconStale; }

 private:
  bool IsNotesPicture() const;
  bool NameKindIs(const char16_t* word) const;
  void GiveBack();

  CaaMedia* m_picture = nullptr;
  bool m_iconStale = true;
  CaaPicIcon m_icon;
};

class CsvModule : public CsvRootVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  CsvModule();
  bool HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                    int32_t* handle, double* distance, int32_t* exact) override {
    return HitTest(x, y, state, drawer, probe, handle, distance, exact);
  }
  bool IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const override;
  // Port 3 is left out on purpose of the condition: codes 12, 13 and 15 link, 14 does not.
  bool IsLinkHandle(int32_t code) const override {
    return code == kCsvPort1 || code == kCsvPort2 || code == kCsvPort4;
  }
  void DefaultPortLabels(CsvPortLabels& labels) const override;
  // Hidden only as the scene visual in a non-zero run mode. Without a system the mode reads 0, so
  // the box stays shown.
  bool IsShown() const override { return !(IsSceneVisual() && GetRunMode() != 0); }
  bool IsLinkShown() const override { return IsShown(); }
  // Unlike IsShown, this and the bounds answer ignore the run mode.
  bool IsShownInPicture() const override { return !IsSceneVisual(); }
  bool IsCountedInBounds() const override { return !IsSceneVisual(); }
  bool UsesMedia(const CaaMedia* item) const override;
  // The class has no media pointer of its own, so there is nothing to drop.
  void ReleaseMedia(const CaaMedia* item) override {}
};

class CsvGallery : public CsvRootVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  void Serialize(CxxArchive& archive) override;
  void SetOwner(CsoObject* owner) override;
  void CollectColours(CsvColourArray& colours) const override;
  void CommitRect(CsvView* view) override;
  void MoveTo(const RECT& rect, CsvView* view) override;
  bool UsesMedia(const CaaMedia* item) const override;
  void ReleaseMedia(const CaaMedia* item) override;
  void RefreshPictures() override;

  // Appended operations.
  virtual bool RemapOwner(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  virtual CsvGallery* CloneWithOwner(CscSystem* target);

 private:
  CsvRootVisual* OwnerScene() const;
};
