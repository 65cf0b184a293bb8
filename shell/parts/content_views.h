#pragma once
// The document-side layout of the windows of a system: the visuals each window shows in
// drawing order (the first behind, the last on top), the selected ones and the module
// editor's link mode. The System and Scene windows' parts are here; the gallery and the
// connections parts derive from the same view.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "drawing/visuals/visual_lists.h"
#include "media/picture/picture_icon.h"
#include "platform/gdi/gdi_types.h"
#include "shell/system/root.h"

class CaaLPArray;
class CaaMedia;
class CaaPalette;
class CcdGallery;
class CcdOption;
class CcdWindowSelection;
class CsmModule;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

// Layout units: 96 to the logical inch on a canvas of 0 to 4096.
inline constexpr int32_t kCcdUnit = 96;
inline constexpr int32_t kCcdCanvas = 4096;
inline constexpr int32_t kCcdVisualWidth = kCcdUnit;             // 96
inline constexpr int32_t kCcdVisualHeight = kCcdUnit / 2;        // 48
inline constexpr int32_t kCcdDefaultTop = kCcdUnit / 4;          // 24
inline constexpr int32_t kCcdColumnPitch = kCcdUnit * 3 / 2;     // 144
inline constexpr int32_t kCcdStackGap = kCcdUnit * 29 / 100;     // 27
inline constexpr int32_t kCcdSearchStep = kCcdUnit / 2 + kCcdStackGap;  // 75
inline constexpr int32_t kCcdGapRight = kCcdUnit / 2;            // 48
inline constexpr int32_t kCcdGapBelow = kCcdUnit / 24;           // 4
inline constexpr int32_t kCcdLabelMin = kCcdUnit * 2 / 10;       // 19
inline constexpr int32_t kCcdLabelMax = kCcdUnit * 4 / 10;       // 38
inline constexpr int32_t kCcdSeparateStep = 78;
// Where a copy goes beside its source.
inline constexpr int32_t kCcdBesideX = 96;
inline constexpr int32_t kCcdBesideY = 48;

// Visits an object with two values (ForEachObject); answers what the walk answers.
using CcdObjectCallback = int32_t (*)(CsoObject* object, void* a, void* b);

class CcdView : public CcdRoot {
 public:
  CcdView() = default;
  CcdView(const CcdView&) = delete;
  CcdView& operator=(const CcdView& other) {
    CopyContainers(other);
    return *this;
  }

  // The visual array as an object array; selection and link mode live in memory only.
  void Serialize(CxxArchive& archive) override;

  virtual void CopyContainers(const CcdView& other);
  virtual int32_t GetItemCount() const;
  virtual CsvRootVisual* GetItem(int32_t index) const;
  virtual int32_t FindItemIndex(const CsvRoot* visual) const;
  // This window's visual of the visual's owner.
  virtual CsvRootVisual* ItemOfVisual(const CsvRoot* visual) const;
  virtual CsvRootVisual* FindItem(const CsoObject* object) const { return nullptr; }
  virtual bool IsItemShown(const CsvRoot* visual) const;
  virtual bool IsItemInBounds(const CsvRoot* visual) const;
  virtual int32_t ForEachObject(CsvRoot* visual, CcdObjectCallback callback, void* a, void* b);
  virtual CaaPalette* GetPalette();
  virtual int32_t AddObject(CsoObject* object);
  virtual void RemoveObject(CsoObject* object);
  // RemoveObject for many objects in one walk of the visuals and the selection.
  void RemoveObjects(const std::unordered_set<const CsoObject*>& objects);
  // Gives the object's visual its default place.
  virtual int32_t UpdateObject(CsoObject* object);
  virtual void PlaceRightOf(CsoObject* anchor, CsoObject* object);
  virtual void PlaceBeside(CsoObject* source, CsoObject* copy);
  virtual void ArrangeLinked(CsoObject* object);
  virtual void RefreshVisuals();
  virtual int32_t RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& copies);
  virtual int32_t GetBounds(RECT& rect, bool full);
  virtual void GetItemRect(RECT& rect, const CsvRoot* visual) const;
  // After the object's visual was placed by a command: its rectangle is set again (in
  // order, inside the scene's extent) and becomes its saved rectangle, so that a later drag
  // or restore starts from where it was put. False when the object has no visual here.
  bool UpdateItemRect(CsoObject* object);

  // Queries.
  int32_t GetLinkMode() const { return m_linkMode; }
  CcdOption* GetSystemOption() const;
  CcdGallery* GetSystemGallery() const;
  bool IsDesignMode() const;
  bool SeveralModulesSelected() const;
  bool HasSeveralLines(const CsvRoot* visual) const;

  // Single selection.
  CsvRootVisual* GetSingleSelection() const;
  bool IsSingleSelectedModule(const CsvRoot* visual) const;
  bool IsSelectedModuleObject(const CsoObject* object) const;
  bool IsModuleLinkMode1(const CsvRoot* visual) const;
  bool IsModuleLinkMode2(const CsvRoot* visual) const;
  bool IsModuleLinkMode3(const CsvRoot* visual) const;

  // Link mode.
  bool SetLinkMode(int32_t mode);
  bool ToggleLinkMode(int32_t mode);
  bool DeselectAll();

  // Link tests and the drawing state of a visual (0 plain, 1 selected, 2 the single
  // selection, 5 a link target).
  bool CanLink(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part) const;
  bool IsModulePartActive(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part) const;
  bool IsLinkActive(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part) const;
  int32_t GetItemState(CsvRoot* visual) const;

  // Selection list.
  int32_t MarkItem(CsvRoot* visual);
  void UnmarkItem(CsvRoot* visual);
  // The selection must not be empty.
  CsvRootVisual* PopMarked();
  void FlushMarked();
  void ClearMarks();
  void NotifySelectedObjects();
  bool IsMarked(const CsvRoot* visual) const;
  int32_t GetMarkedCount() const { return static_cast<int32_t>(m_selection.GetCount()); }

  // Selection growth: dependent objects travel together.
  void AddReferencedToSelection();
  void AddLinkTargetsToSelection();
  void AddOutputPortsToSelection();
  void AddInputPortsToSelection();

  // Order.
  void BringSelectionToFront();
  void SendSelectionToBack();

  // Placement.
  void PlaceFreeInColumn(CsoObject* object);
  void PlaceFreeAmongType(CsoObject* object);
  void PlaceFreeInRow(CsoObject* object);
  void ClearGroupOfContent(CsoObject* object);
  void ClearGroupOfReferences(CsoObject* object);
  void ClearGroupOfLinks(CsoObject* object);
  void MoveGroupClear(CsvRootArray& group);

  // Module commands and copying.
  bool SeparateModule(CsvRoot* visual);
  bool MergeSelectedModules();
  void DuplicateSelection(CcdWindowSelection* window);

  CsvRootArray& GetVisuals() { return m_visuals; }
  const CsvRootArray& GetVisuals() const { return m_visuals; }
  CsvRootList& GetSelection() { return m_selection; }
  const CsvRootList& GetSelection() const { return m_selection; }

 protected:
  // The default rectangle of the base (the column by object kind).
  void ApplyDefaultRect(CsoObject* object);
  // The link test of CanLink and its two drawing variants.
  bool LinkTest(CsvRoot* a, CsvRoot* b, CsvRoot* visual, int32_t part, int32_t variant) const;
  // A visual shown in this window that intersects the rectangle, other than `except`,
  // optionally only among owners of one object type (-1 any); null when none.
  CsvRootVisual* FindOverlap(const RECT& rect, const CsvRoot* except, int32_t type) const;
  // The free-place search: moves by (dx, dy) until nothing of `type` is hit.
  void PlaceFree(CsoObject* object, int32_t type, bool inRow);
  // Appends the object's visual to the selection when it has one here and no selected
  // visual has the same owner.
  void MarkIfAbsent(CsoObject* object);
  void MarkPortsLinkedTo(bool outputs);
  // Moves the object's visual and its members' clear of the rest.
  void ClearGroup(CsoObject* object, const std::vector<CsoObject*>& members);
  void Notify(int32_t hint, CsoObject* subject) const;
  void NotifyDocument(CsoObject* subject, int32_t code) const;

  CsvRootArray m_visuals;
  CsvRootList m_selection;
  int32_t m_linkMode = 0;
};

// The System window's part.
class CcdSymbol final : public CcdView {
 public:
  CcdSymbol& operator=(const CcdSymbol& other) {
    CopyFrom(other);
    return *this;
  }
  CsvRootVisual* FindItem(const CsoObject* object) const override;
  int32_t UpdateObject(CsoObject* object) override;
  void CopyFrom(const CcdSymbol& other) { CopyContainers(other); }
};

// The Scene window's part, with the scene background picture.
class CcdScene final : public CcdView {
 public:
  // A JPEG background is laid out at this size.
  static constexpr int32_t kJpegWidth = 672;
  static constexpr int32_t kJpegHeight = 394;

  ~CcdScene() override;
  CcdScene& operator=(const CcdScene& other) {
    CopyFrom(other);
    return *this;
  }

  void Serialize(CxxArchive& archive) override;
  void Reset() override;
  CsvRootVisual* FindItem(const CsoObject* object) const override;
  int32_t UpdateObject(CsoObject* object) override;
  int32_t GetBounds(RECT& rect, bool full) override;

  void CopyFrom(const CcdScene& other);
  void CollectColours(CaaLPArray& palette);
  bool UsesMedia(const CaaMedia* item) const;
  void ForgetMedia(CaaMedia* item);
  void SetBackground(CaaMedia* item);
  CaaMedia* GetBackground() const { return m_background; }
  RECT GetBackgroundSize() const;
  CaaPicIcon& GetPictureCache() { return m_pictureCache; }

 private:
  void ReleaseBackground();

  CaaMedia* m_background = nullptr;
  CaaPicIcon m_pictureCache;
};

// The media pointer of an archive record: the item's class or "CaaMedia" for none.
void CcdWriteMedia(CxxArchive& archive, const CaaMedia* item);
CaaMedia* CcdReadMedia(CxxArchive& archive);
