#pragma once
// The base of every view that shows visuals: the zoom and the scene mapping, scroll sizes
// from the content's extent, painting through the scene drawer (double-buffered), the
// invalidation of single visuals, the selection operations the visuals and tools call back,
// moving the selection, object tool tips, the tools' drag feedback, and the reaction to the
// document's update hints. The content comes from one content view of the document's
// active system (GetVisualList); without one every operation does nothing.
#include <cstdint>
#include <string>

#include "base/text/tstring.h"
#include "drawing/visuals/visual_base.h"
#include "shell/document/document.h"
#include "uikit/print/printing.h"
#include "views/base/print_layout.h"
#include "views/base/view.h"

class CcdView;
class CdwRoot;
class CscSystem;
class CsvRootList;
class CcvTool;
class wxUpdateUIEvent;
class wxCommandEvent;

class CcvRoot : public CcvView, public CWrenDocListener, public CaaPrintSource {
 public:
  CcvRoot(wxWindow* parent, wxWindowID id, CWrenDoc& document);
  ~CcvRoot() override;

  CWrenDoc& GetDocument() const { return m_document; }
  CscSystem* GetSystem() const { return m_document.GetActiveSystem(); }
  // This view as the sender of the hints it sends (the document skips the sender).
  const void* AsSender() const { return static_cast<const CWrenDocListener*>(this); }

  // Virtual operations, in the order of the base.
  virtual CcdView* GetVisualList() const { return nullptr; }
  virtual void GetDeviceExtent(SIZE& size);
  virtual bool GetContentBounds(RECT& bounds);
  virtual void ApplyScrollSizes();
  virtual void RecalcScrollSizes();
  virtual void RepaintChanged();
  virtual void RepaintSelection(CsvRootList* list, bool clear);
  virtual void InvalidateVisual(CsvRoot* visual, bool unselect);
  virtual void OnVisualInvalidated(CsvRoot* visual) {}
  virtual void Refresh();
  virtual void Select(CsvRoot* visual, bool add);
  virtual void SelectObject(CsoObject* object, bool add);
  virtual void SelectVisual(CsvRoot* visual, bool add);
  virtual void SelectInRect(const RECT& logical, bool add);
  virtual void SelectLinked(CsoObject* object, bool add);
  virtual void DeselectList(CsvRootList* list);
  virtual void DeselectVisual(CsvRoot* visual);
  virtual void MoveSelection(POINT point, POINT reference, int32_t part);
  virtual void EditVisual(CsvRoot* visual, int32_t part) {}
  virtual void CommitMove();
  virtual void DeleteSelection() {}
  virtual void ResetTool();
  virtual void GetFitArea(RECT& area);
  // A derived view takes an event before the tool (true: the tool ends its handling). The
  // tool passes its current logical point and the visual its button went down on.
  virtual bool ToolButtonDown(CcvTool* tool, POINT logical) { return false; }
  virtual bool ToolDoubleClick(CcvTool* tool) { return false; }
  virtual bool ToolButtonUp(CcvTool* tool, POINT logical, CsvRoot* pressed) { return false; }
  virtual bool ToolMouseMove(CcvTool* tool) { return false; }
  virtual void DrawScreenLayer(CdwRoot& drawer, const RECT& clip) {}
  virtual void DrawPictureLayer(CdwRoot& drawer, const RECT& rect) {}
  virtual void DrawOutputLayer(CdwRoot& drawer, const RECT& rect) { DrawScreenLayer(drawer, rect); }
  virtual void DrawShadeLayer(CdwRoot& drawer, const RECT& bounds, const RECT& clip) {}
  virtual bool TooltipsEnabled() const;
  virtual void EnableTips();
  // Takes the tip down when its visual has gone or its text no longer holds.
  void CheckTip();
  virtual int32_t TipHitTest(uint32_t flags, POINT point);
  virtual void FormatTip(CxxTString& text, CsvRoot* visual);
  virtual void Nudge(int32_t dx, int32_t dy, bool firstPress) {}
  virtual void EndNudge() {}

  // The document's hints; derived views answer theirs and pass the rest on.
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  virtual void OnUpdate(const void* sender, int32_t hint, CsoObject* object);
  virtual void OnInitialUpdate();
  virtual void OnActivateView(bool activate);
  bool IsActiveView() const { return m_active != 0; }
  // Shown on the screen (the pane of the current view mode).
  bool IsVisible() const;

  // The scene mapping at the effective zoom.
  void OnPrepareDC(HDC dc) override;
  void OnDraw(HDC dc, const RECT& deviceClip) override;
  void OnSizeChanged(bool refit) override;

  // Zoom.
  double GetZoom() const { return m_printing ? m_printZoom : m_zoom; }
  void SetZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  void OnZoomFit();
  void ZoomToFit();
  void FitAndRefresh();
  void FitZoomIfChanged();
  void AutoFitZoom(bool anyMode);
  double GetFitZoom();
  bool CanZoomIn() const;
  bool CanZoomOut() const;

  // Content extent: the bottom-right corner of the content bounds.
  SIZE GetContentExtent();
  void ForgetContentExtent();
  // Scroll sizes from a logical size at the screen's resolution and the zoom.
  void SetScrollExtent(int32_t width, int32_t height);
  void ScrollObjectIntoView(CsoObject* object);

  // Rectangles between the spaces, scaled outward.
  RECT ScaleRectToDevice(const RECT& logical, int32_t dpiX, int32_t dpiY) const;
  RECT ScaleRectToLogical(const RECT& device, int32_t dpiX, int32_t dpiY) const;

  // Lookups and hit tests.
  CsvRootVisual* FindVisual(const CsoObject* object) const;
  CsvRootVisual* FindVisualItem(const CsvRoot* visual) const;
  CsvRootVisual* HitTestVisuals(POINT device, POINT& logical, int32_t* part);
  CsvRootVisual* HitTestLinks(POINT device, POINT& logical, CsvRootVisual** second,
                              int32_t* forward);

  // The select tool's rubber band or link line, which the tools keep.
  void DrawFeedback(CdwRoot& drawer);
  // The objects the placing tool carries out of the gallery in another view, shown over
  // this window where they pass (dragged_visuals.cpp): drawn, or their rectangles
  // invalidated.
  void DrawDraggedVisuals(CdwRoot& drawer, bool draw);
  void InvalidateDraggedVisuals(bool updateNow);

  // Set by the create commands while objects are being created.
  bool IsCreating() const { return m_creating != 0; }
  void SetCreating(bool creating) { m_creating = creating ? 1 : 0; }
  void SetDoubleBuffer(bool on) { m_doubleBuffer = on ? 1 : 0; }
  COLORREF GetBackgroundColour() const { return m_backColour; }
  void SetBackgroundColour(COLORREF colour) { m_backColour = colour; }
  COLORREF GetLinkColour() const { return m_linkColour; }
  void SetLinkColour(COLORREF colour) { m_linkColour = colour; }
  const CxxTString& GetTipText() const { return m_tipText; }

  // Commands of the view: zoom, order, duplicate; bound on the view itself so the frame
  // can route them to the active view.
  void BringToFront();
  void SendToBack();
  void Duplicate();
  // The output layer at zoom 1 over the content's bounds, as PNG and SVG files; false
  // without content to draw.
  bool RenderPicture(std::string& png, std::string& svg);
  // Copy Picture: that picture on the clipboard.
  bool CopyPicture();

  // Printing (graphic_view_print.cpp). Hint 14 lays the pages out on the printer's context;
  // each page is then prepared (tiled, or the content fitted onto it) and drawn.
  void LayoutPrintPages(HDC printer);
  void PreparePrintPage(HDC dc, int32_t page);
  void OnPrint(HDC dc, int32_t page);
  const CcvPrintPages& GetPrintPages() const { return m_printPages; }
  bool IsFitToPage() const { return m_fitToPage != 0; }
  void SetFitToPage(bool fit) { m_fitToPage = fit ? 1 : 0; }
  double GetPrintZoom() const { return m_printZoom; }
  void SetPrintZoom(double zoom) { m_printZoom = zoom; }
  // The print and preview commands of a view; the document's print device is reset after
  // either.
  void OnFilePrint();
  void OnFilePrintPreview();
  // While this view's preview shows, the hints that change what its pages show draw them
  // again; the preview ignores its own re-layout (hint 14).
  void UpdatePreview(int32_t hint, CsoObject* object);
  // CaaPrintSource.
  int32_t BeginPrinting(HDC page) override;
  void PrintPage(HDC dc, int32_t page) override { OnPrint(dc, page); }

  // The drawer for measuring and hit tests: bound to a prepared screen DC, the content view
  // and the system. The caller ends it with ReleaseMeasure.
  void PrepareMeasure(CdwRoot& drawer);
  void ReleaseMeasure(CdwRoot& drawer);

 protected:
  // The callback through which visuals reach this view.
  CsvView* GetVisualCallback() { return &m_callback; }
  void InvalidateAll(bool erase) { wxWindow::Refresh(erase); }
  // One effective zoom change: store, refresh, then the idle kick.
  void ApplyZoom(double zoom, bool erase);
  // The view's own print and preview command ids.
  void BindPrintCommands(int printId, int previewId);

 private:
  class Callback final : public CsvView {
   public:
    explicit Callback(CcvRoot* view) : CsvView(view), m_root(view) {}
    void InvalidateVisual(CsvRoot* visual, int32_t flag) override {
      m_root->InvalidateVisual(visual, flag != 0);
    }
    void SelectByEntry(CsvRoot* visual, bool add) override { m_root->SelectVisual(visual, add); }
    void SelectByObject(CsoObject* object, bool add) override { m_root->SelectObject(object, add); }
    void SelectGroup(CsoObject* object, bool add) override { m_root->SelectLinked(object, add); }

   private:
    CcvRoot* m_root;
  };

  void RunHintSteps(uint32_t steps, const void* sender, CsoObject* object);
  void OnObjectInserted(CsoObject* object);
  void ShowObject(CsoObject* object);
  void DrawDirect(CsoObject* object);
  void OnMouseMotion(wxMouseEvent& event);
  void BindCommands();
  void BindPictureCommands();

  CWrenDoc& m_document;
  Callback m_callback{this};
  int32_t m_active = 0;
  COLORREF m_backColour = 0x02FFFFFF;
  COLORREF m_linkColour = 0x02000000;
  double m_zoom = 1.25;
  uint8_t m_extentCached = 0;
  SIZE m_contentExtent{0, 0};
  RECT m_contentBounds{0, 0, 0, 0};
  uint8_t m_printing = 0;
  uint8_t m_fitToPage = 1;
  double m_printZoom = 1.0;
  CcvPrintPages m_printPages;
  int32_t m_doubleBuffer = 1;
  int32_t m_creating = 0;
  CsvRoot* m_tipVisual = nullptr;
  RECT m_tipRect{0, 0, 0, 0};
  int32_t m_tipIndex = -1;
  CxxTString m_tipText;
};
