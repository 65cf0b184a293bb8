#pragma once
// The drawing layer's visual base: the rectangle of a scene object's visual in scene
// units, its colours, handles, hit tests, moving and resizing, visibility and archive
// form. It takes the scene's declared visual base over; the scene's device question
// (are the pictures current) is part of that base, so every visual of this layer answers
// it, and only device visuals answer it with more than the default.
#include <cstdint>

#include "base/text/tstring.h"
#include "platform/gdi/gdi_types.h"
#include "scene/services/visual_root.h"

class CdwRoot;
class CscSystem;
class CsvHitContext;
class CsvRootArray;
class CxxArchive;

// The logical scene is 4096 x 4096 units.
inline constexpr int32_t kCsvSceneExtent = 4096;
inline constexpr int32_t kCsvHandleCount = 19;

// Handle codes.
enum CsvHandle : int32_t {
  kCsvBody = 0,
  kCsvReserved = 1,
  kCsvLabel = 2,
  kCsvFace = 3,
  kCsvSizeTopLeft = 4,
  kCsvSizeTop = 5,
  kCsvSizeTopRight = 6,
  kCsvSizeRight = 7,
  kCsvSizeBottomRight = 8,
  kCsvSizeBottom = 9,
  kCsvSizeBottomLeft = 10,
  kCsvSizeLeft = 11,
  kCsvPort1 = 12,
  kCsvPort2 = 13,
  kCsvPort3 = 14,
  kCsvPort4 = 15,
  kCsvPreviousLine = 16,
  kCsvNextLine = 17,
  kCsvLineNumber = 18,
};

// System cursor ids.
enum CsvCursor : int32_t {
  kCsvCursorArrow = 32512,
  kCsvCursorSizeNWSE = 32642,
  kCsvCursorSizeNESW = 32643,
  kCsvCursorSizeWE = 32644,
  kCsvCursorSizeNS = 32645,
};

// The four port labels beside a visual (index 0 is label 1).
struct CsvPortLabels {
  CxxTString text[4];
};

// The visual's callback to the view that shows it; without a view the visual invalidates
// itself through its owner's system.
class CsvView {
 public:
  CsvView() = default;
  explicit CsvView(void* view) : m_view(view) {}
  virtual ~CsvView() = default;
  void* GetView() const { return m_view; }
  // CcvRoot::InvalidateVisual (the view is above this layer; views install the forward).
  virtual void InvalidateVisual(CsvRoot* visual, int32_t flag) {}
  virtual void SelectByEntry(CsvRoot* visual, bool add) {}
  virtual void SelectByObject(CsoObject* object, bool add) {}
  virtual void SelectGroup(CsoObject* object, bool add) {}
  void SetEditAnchor();

 private:
  void* m_view = nullptr;
};

// Rectangle helpers of the visuals.
RECT CsvNormalised(const RECT& r);
bool CsvRectEmpty(const RECT& r);
bool CsvRectEqual(const RECT& a, const RECT& b);
bool CsvPointIn(const RECT& r, int32_t x, int32_t y);

class CsvRootVisual : public CsvDevice {
 public:
  CsvRootVisual();

  // Slot order of the visual base.
  void Serialize(CxxArchive& archive) override;
  virtual void CopyFrom(const CsvRootVisual& other);
  virtual COLORREF GetColour() const { return m_faceColour; }
  virtual COLORREF GetActiveColour() const { return m_activeColour; }
  virtual void SetDefaultSize() {}
  void CollectColours(CsvColourArray& colours) const override;
  virtual void CommitRect(CsvView* view);
  virtual void MoveTo(const RECT& rect, CsvView* view);
  virtual void Offset(POINT delta, CsvView* view);
  virtual void ResizeByHandle(int32_t code, int32_t x, int32_t y, CsvView* view);
  virtual void ResizeByHandleDelta(int32_t code, int32_t dx, int32_t dy, CsvView* view);
  virtual bool HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer,
                            bool probe, int32_t* handle, double* distance, int32_t* exact);
  virtual bool HitTest(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                       int32_t* handle, double* distance, int32_t* exact);
  virtual int32_t HitTestHandle(int32_t x, int32_t y, int32_t selected, CsvHitContext& drawer);
  void Invalidate() override;
  virtual int32_t GetHandleCount() const { return kCsvHandleCount; }
  virtual POINT GetHandlePoint(int32_t code) const;
  virtual bool IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const;
  virtual bool IsMoveCode(int32_t code) const { return code == kCsvLabel || code == kCsvFace; }
  virtual bool IsSizeHandle(int32_t code) const { return code >= 4 && code <= 11; }
  virtual bool IsLinkHandle(int32_t code) const { return false; }
  virtual RECT GetPartRect(int32_t code, CsvHitContext& drawer);
  virtual RECT GetPartRectEx(int32_t code, CsvHitContext& drawer);
  virtual int32_t GetHandleCursor(int32_t code) const;
  virtual void DefaultPortLabels(CsvPortLabels& labels) const;
  virtual bool Intersects(const RECT& r) const;
  virtual bool Contains(const RECT& r) const;
  virtual bool PointIn(POINT p) const { return CsvPointIn(m_rect, p.x, p.y); }
  virtual void OnClick(CsvView* view) {}
  virtual void OnRelease(CsvView* view) {}
  virtual bool IsShown() const;
  virtual bool IsLinkShown() const { return true; }
  virtual void RefreshPictures() {}
  virtual void GetDefaultSize(SIZE& out, int32_t dpi) const {}
  virtual void GetInnerSize(SIZE& out, int32_t dpi) const {}
  virtual void SetIconCaching(bool keep) {}
  virtual bool IsShownInPicture() const { return true; }
  virtual bool IsCountedInBounds() const { return true; }

  // Painting through the drawer's face painters (DrawDirect 0 makes the view invalidate
  // instead).
  virtual int32_t DrawDirect(CdwRoot& drawer) { return 0; }
  virtual void DrawForPicture(CdwRoot& drawer) { Draw(drawer); }
  virtual void Draw(CdwRoot& drawer);
  virtual void DrawMarks(CdwRoot& drawer, int32_t state);
  virtual void DrawPicture(CdwRoot& drawer, const RECT& rect) {}
  virtual bool DrawThumbnail(CdwRoot& drawer, const RECT& rect) { return true; }

  // The run mode of the visual's last draw in a view when that draw filled its whole
  // rectangle opaquely and painted nothing outside it; -1 when it did not. While it draws
  // so, a visual under it that draws so too cannot show.
  int32_t GetFilledMode() const { return m_filledMode; }
  void SetFilledMode(int32_t mode) { m_filledMode = mode; }

  // The scene's settings copy goes through CopyFrom for visuals of this layer.
  void CopySettings(const CsvRoot& other) override;

  void SetRect(const RECT& rect);
  void SetSize(SIZE size);
  // The saved rectangle (trackRect) becomes the rectangle again and the moved flag is
  // cleared, as if no move had been asked for since the last commit.
  void RestoreRect(CsvView* view);
  bool IsOwnerPortKind() const;
  const RECT& GetRect() const { return m_rect; }
  const RECT& GetTrackRect() const { return m_trackRect; }
  // Sets the effective rectangle alone (a movement), trackRect untouched.
  void SetEffectiveRect(const RECT& rect) { m_rect = rect; }
  int32_t GetMoved() const { return m_moved; }
  int32_t GetChangedFlag() const { return m_changed; }
  COLORREF GetFillColour() const { return m_fillColour; }
  COLORREF GetTextColour() const { return m_textColour; }
  COLORREF GetFrameColour() const { return m_frameColour; }
  COLORREF GetFaceColour() const { return m_faceColour; }
  void SetFillColour(COLORREF c) { m_fillColour = c; }
  void SetTextColour(COLORREF c) { m_textColour = c; }
  void SetFrameColour(COLORREF c) { m_frameColour = c; }
  void SetFaceColour(COLORREF c) { m_faceColour = c; }
  void SetActiveColour(COLORREF c) { m_activeColour = c; }

  // The owner's system and its run mode (0 without one).
  CscSystem* GetSystem() const;
  int32_t GetRunMode() const;
  uint32_t GetRunClock() const;
  // Which of its owner's visuals this is.
  bool IsSceneVisual() const;
  bool IsSystemVisual() const;
  bool IsConnectVisual() const;
  int32_t OwnerType() const;
  // Invalidates through the view, or through the owner's system without one.
  void InvalidateThrough(CsvView* view);

 protected:
  // The rectangle as HitTest sees it: also the port labels of the single selection.
  bool HitTestFull(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                   int32_t* handle, double* distance, int32_t* exact);
  void LayoutPorts(CsvHitContext& drawer, RECT (&out)[4], CsvPortLabels& labels) const;
  bool ProbeCovers(int32_t x, int32_t y, CsvHitContext& drawer, int32_t state);

 private:
  RECT m_rect{0, 0, 1, 1};
  RECT m_trackRect{0, 0, 1, 1};
  COLORREF m_fillColour;
  COLORREF m_textColour;
  COLORREF m_frameColour;
  COLORREF m_faceColour;
  COLORREF m_activeColour;
  int32_t m_moved = 0;
  int32_t m_changed = 0;
  int32_t m_filledMode = -1;
};

// The visual of a scene object, or null when it is not one of this layer's.
CsvRootVisual* CsvVisualOf(CsvRoot* visual);
