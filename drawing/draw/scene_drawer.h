#pragma once
// The scene drawer: how a view paints, prints, copies and hit-tests the visuals of one of
// its system's content views. Painting is double dispatch: the drawer walks the view's
// visuals in drawing order and calls their Draw / DrawForPicture / DrawMarks, and each
// visual calls back the face painter of its kind below, which draws through the drawer's
// context (root_dc.h). The drawer also paints what belongs to no visual: the scene
// background, the board picture, links, the movement shape, wires and the unit frame.
//
// How a window draws a whole System, Scene or Connections view of a document's system:
//
//   HDC dc = GdiCreateCairoDC(cr, width, height, dpi);   // the paint event's cairo_t
//   CdwViewPaint paint;
//   paint.system = system;                 // the document's active CscSystem
//   paint.mode = kCdwSceneView;            // kCdwSystemView, kCdwSceneView, kCdwConnectView
//   paint.zoom = 1.25;                     // 0.125 .. 4
//   paint.scroll = POINT{sx, sy};          // device pixels scrolled (viewport origin -sx, -sy)
//   paint.invalid = RECT{...};             // the update rectangle in device pixels
//   paint.marks = true;                    // the active view shows its selection
//   CdwPaintView(dc, paint);
//   DeleteDC(dc);
//
// CdwPaintView maps the DC (MM_ANISOTROPIC, 4096-unit scene, CdwPrepareZoom), fills the
// invalid rectangle with the view's background, clips to it and calls the view's screen
// entry point (DrawSceneFramed, the unit frame then DrawInRect and DrawLinks, or the board
// face's Connections page); with the shading switch on it dims all but the inputs. Off-screen
// pictures and tests call it on an image surface DC (GdiCreateSurfaceDC). For finer control
// a view builds a CdwRoot itself: set the DC (GetDC().SetHDC), SetSystem, SetList and
// SetZoom, call GetDC().BeginDraw(system), one entry point, GetDC().EndDraw().
#include <cstdint>
#include <vector>

#include "base/text/tstring.h"
#include "drawing/draw/draw_services.h"
#include "drawing/draw/link_geometry.h"
#include "drawing/draw/root_dc.h"
#include "drawing/visuals/hit_context.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;
class CcdView;
class CscSystem;
class CsvDeviceVisual;
class CsvLogger;
struct CdwLoggerGraph;
class CsvMedia;
class CsvMovementShape;
class CsvRoot;
class CsvRootVisual;

// The background the views paint behind the scene: pale cream for the System view, white
// for the Scene and Connections views.
COLORREF CdwViewBackground(int32_t mode);

struct CdwViewPaint {
  CscSystem* system = nullptr;
  int32_t mode = kCdwSystemView;
  double zoom = 1.25;
  POINT scroll{0, 0};
  RECT invalid{0, 0, 0, 0};
  bool marks = false;
};

// Paints one view of the system into the DC (see the top of this file).
void CdwPaintView(HDC dc, const CdwViewPaint& paint);
// The visual under a device point of a view prepared as CdwPaintView prepares it, with its
// part code; null for none.
CsvRootVisual* CdwHitTestView(HDC dc, const CdwViewPaint& paint, POINT device, int32_t* part);

class CdwRoot : public CsvHitContext {
 public:
  CdwRoot();
  CdwRoot(const CdwRoot&) = delete;
  CdwRoot& operator=(const CdwRoot&) = delete;
  ~CdwRoot() override;

  CdwRootDC& GetDC() { return m_dc; }
  CscSystem* GetSystem() const { return m_system; }
  void SetSystem(CscSystem* system) { m_system = system; }
  CcdView* GetList() const { return m_list; }
  void SetList(CcdView* list) { m_list = list; }
  void SetZoom(double zoom) { m_dc.SetZoom(zoom); }
  // 0 Design, 1 Run, 2 Check, 3 Control.
  int32_t GetRunMode() const;
  bool IsDesign() const { return GetRunMode() == 0; }

  // How many visuals DrawInRect has drawn so far, in every drawer: what leaving out the
  // hidden ones saves.
  static uint64_t VisualsDrawn();
  // How many links DrawLinks has drawn so far, in every drawer.
  static uint64_t LinksDrawn();

  // Entry points.
  void DrawSceneFramed(const RECT& update, bool marks, CsvMovementShape* movement);
  void DrawScene(const RECT& update, bool marks, CsvMovementShape* movement);
  void DrawInRect(const RECT& update, bool marks);
  void DrawAll();
  void DrawLinks(const RECT& clip, bool all, bool highlight);
  void DrawScenePicture(const RECT& rect);
  void DrawSceneAll(const RECT& rect);
  void DrawBackground();
  void DrawBoardPicture();
  void DrawConnections(bool marks);
  void DrawConnectionsAll(bool marks);
  void PrintConnections();
  void DrawMovement(const CsvMovementShape& shape);
  void DrawDragRect(const RECT& r);
  void DrawLinkPreview(const RECT& a, const RECT& b);
  CsvRootVisual* HitTestVisuals(POINT device, POINT& logical, int32_t* part);
  CsvRootVisual* HitTestLinks(POINT device, POINT& logical, CsvRootVisual** target,
                              int32_t* forward);
  void DrawArrow(POINT from, POINT to, bool first, bool second);
  bool DrawDeviceWire(const RECT& visual, const CdwConnectRecord& record);

  // Face painters (the visuals call them).
  void DrawPictureOnly(CsvRootVisual& v, CsvMedia* pictures);
  void DrawFacePicture(CsvRootVisual& v, CsvMedia* pictures, int32_t inset,
                       CaaMedia* picture = nullptr);
  void DrawFaceValue(CsvRootVisual& v, const CxxTString& value, int32_t minChars,
                     int32_t variant = 0);
  void DrawFacePictureValue(CsvRootVisual& v, CsvMedia* pictures, int32_t inset,
                            const CxxTString& value, int32_t minChars);
  void DrawValueBox(CsvRootVisual& v, const RECT& r, const CxxTString& value, int32_t minChars,
                    int32_t variant);
  void DrawValueBoxFramed(CsvRootVisual& v, const CxxTString& value, int32_t minChars,
                          bool frame = true);
  void DrawPictureValue(CsvRootVisual& v, CsvMedia* pictures, const CxxTString& value,
                        int32_t minChars, bool frame = true);
  void DrawDevice(CsvRootVisual& v);
  void DrawDeviceForPicture(CsvRootVisual& v);
  bool DrawMedia(CaaMedia* item, const RECT& r);
  bool DrawStatePicture(CsvMedia* pictures, const RECT& r);
  void DrawImage(CsvRootVisual& v, CaaPicIcon& icon);
  void DrawInputFace(CsvRootVisual& v, bool picture);
  void DrawValuePicture(CsvRootVisual& v, CsvMedia* pictures);
  void DrawLevel(CsvRootVisual& v, bool picture);
  void DrawAcceleration(CsvRootVisual& v, bool picture);
  void DrawRadioReceiver(CsvRootVisual& v, bool picture);
  void DrawOutput(CsvRootVisual& v, bool picture);
  void DrawMessage(CsvRootVisual& v, const CxxTString& text, int32_t minChars, bool blank,
                   bool picture);
  void DrawPortFace(CsvRootVisual& v, bool picture);
  void DrawValue(CsvRootVisual& v, bool picture);
  void DrawCaption(CsvRootVisual& v);
  void DrawModuleFace(CsvRootVisual& v);
  void DrawLedsFace(CsvRootVisual& v);
  void DrawLedsForPicture(CsvRootVisual& v);
  void DrawLeds(CsvRootVisual& v, const RECT& r);
  void DrawLedGrid(CsvRootVisual& v, uint32_t pattern, const RECT& r);
  void DrawGalleryFace(CsvRootVisual& v);
  // The data logger's graph (logger_graph.cpp).
  void DrawLogger(CsvLogger& v);
  void DrawLoggerForPicture(CsvLogger& v);
  bool UpdateLoggerGraph(CsvRootVisual& v, CdwLoggerGraph& g);
  void LayoutLoggerGraph(CsvRootVisual& v, CdwLoggerGraph& g);
  void MeasureLoggerLabels(CsvRootVisual& v, CdwLoggerGraph& g);
  void DrawLoggerAxes(const CdwLoggerGraph& g);
  void DrawLoggerTrace(const CdwLoggerGraph& g, int32_t first);
  bool DrawLoggerDirect(CsvRootVisual& v, CdwLoggerGraph& g);
  // Marks.
  void DrawHandles(CsvRootVisual& v, int32_t state);
  void DrawGalleryMarks(CsvRootVisual& v, int32_t state);
  void DrawImageMarks(CsvRootVisual& v, int32_t state);
  void DrawModule(CsvRootVisual& v, int32_t state);
  void DrawPorts(CsvRootVisual& v, int32_t state);

  // The picture set a device visual draws with: the scene visual's when its System-view
  // visual uses the scene pictures.
  CsvMedia* PictureSet(CsvRootVisual& v);

  // What the visuals ask while they lay out their parts and hit-test.
  RECT InflateRectDevice(POINT point, int32_t pixels) override;
  RECT HandleRectAt(POINT point, int32_t pixels) override;
  void LayoutFaceRects(const RECT& rect, const CxxTString& label, RECT& labelRect,
                       RECT& faceRect) override;
  void LayoutTextLines(const RECT& rect, const CxxTString (&labels)[4], RECT (&out)[4]) override;
  void SetPixelAt(int32_t x, int32_t y, COLORREF colour) override;
  COLORREF GetPixelAt(int32_t x, int32_t y) override;
  void DrawForProbe(CsvRoot& visual, int32_t state) override;
  const CsvRootArray* GetVisualList() override;

  // The probe: a 1 x 1 picture at the device point, mapped as the current DC is; the
  // point becomes logical. False when no probe can be made.
  bool BeginProbe(int32_t width, int32_t height, POINT device, POINT& logical);
  void ReleaseWindowDC(bool endDrawing);

 private:
  void DrawConnectionsPass(bool marks, bool all, bool allWires);
  void DrawLoggerGraph(CsvRootVisual& v, CdwLoggerGraph& g);
  // Outside Design mode the scene is clipped to its background.
  void ClipToBackgroundInRun();
  void DrawLabels(CsvRootVisual& v, int32_t state, bool module);
  bool IsShownInList(const CsvRoot* v);
  // Which of the list's visuals that meet the update rectangle lie wholly under a later one
  // that fills its rectangle, both as they were last drawn in this run mode.
  std::vector<bool> HiddenVisuals(const RECT& update, int32_t mode);
  // Draws a visual of the list, noting whether it filled its whole rectangle.
  void DrawNotingFill(CsvRootVisual& v, int32_t mode);
  // A face painter filled the whole rectangle of `v` opaquely and drew only inside it.
  void NoteFilled(const CsvRootVisual& v);

  CdwRootDC m_dc;
  CscSystem* m_system = nullptr;
  CcdView* m_list = nullptr;
  // The visual DrawInRect draws, and whether it filled its rectangle.
  const CsvRootVisual* m_filling = nullptr;
  bool m_filled = false;
  // The probe and the context it replaced.
  HDC m_probeDC = nullptr;
  HBITMAP m_probeBitmap = nullptr;
  HDC m_probeSaved = nullptr;
  // The window DC was drawing when the probe began: it draws again once the probe ends.
  bool m_probeResumes = false;
};
