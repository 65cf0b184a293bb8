#pragma once
// An SVG picture in drawable form: the parsed document, its natural size, and the items the
// converter's shape records became. Items draw anti-aliased with cairo (where GDI+ drew).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"

struct dom_document;
struct vellum_shape;
typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

// (x, y) maps to (m11 x + m21 y + dx, m12 x + m22 y + dy).
struct CvellumMatrix {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  void Map(float& x, float& y) const {
    float nx = m11 * x + m21 * y + dx;
    y = m12 * x + m22 * y + dy;
    x = nx;
  }
};

class CvellumItem {
 public:
  virtual ~CvellumItem() = default;
  virtual bool Init(const vellum_shape& shape) { return true; }
  virtual bool Draw(cairo_t* graphics) { return true; }
  virtual bool GetBounds(RECT& out, bool visibleOnly) { return false; }
  virtual void Transform(const CvellumMatrix& matrix) {}
  // Nonzero for a band of a gradient fill whose bands tile its outline (the same number
  // for all of them), drawn with the others of its run.
  virtual uint32_t BandRun() const { return 0; }
};

// Figures of lines and Béziers, filled even-odd.
class CvellumPath final : public CvellumItem {
 public:
  bool Init(const vellum_shape& shape) override;
  bool Draw(cairo_t* graphics) override;
  bool GetBounds(RECT& out, bool visibleOnly) override;
  void Transform(const CvellumMatrix& matrix) override;

  uint32_t GetFillColour() const { return m_fill; }
  uint32_t GetStrokeColour() const { return m_stroke; }
  float GetStrokeWidth() const { return m_strokeWidth; }
  int FigureCount() const;
  uint32_t BandRun() const override { return m_bandRun; }
  // A band's gradient position as a x + b y + c in the path's coordinates; false when its
  // frame gives no direction.
  bool GradientPlane(double* a, double* b, double* c) const;
  // Where along the gradient the next band of the run takes over.
  float BandEdge() const { return m_bandEdge; }

  enum Op : uint8_t { kStart, kLine, kBezier, kClose };
  struct Element {
    Op op;
    float pts[6];  // start: x y; line: x y; Bézier: x1 y1 x2 y2 x y
  };
  const std::vector<Element>& GetElements() const { return m_elements; }

 private:
  uint32_t m_fill = 0xFF000000;    // ARGB
  uint32_t m_stroke = 0xFF000000;  // ARGB
  bool m_nonzero = false;
  uint32_t m_bandRun = 0;
  float m_frame[6] = {};
  float m_bandEdge = 0;
  float m_strokeWidth = 0;
  std::vector<Element> m_elements;
};

// Text runs are carried but never drawn, measured or transformed.
class CvellumText final : public CvellumItem {};

class CvellumItems {
 public:
  CvellumItems() = default;
  CvellumItems(const CvellumItems&) = delete;
  CvellumItems& operator=(const CvellumItems&) = delete;
  virtual ~CvellumItems() { Clear(); }

  bool Add(const vellum_shape& shape);
  bool Draw(cairo_t* graphics);
  bool GetBounds(RECT& out, bool visibleOnly);
  void Transform(const CvellumMatrix& matrix);
  void Clear();
  const std::vector<CvellumItem*>& Items() const { return m_items; }

 private:
  // What a run of bands (by its first item) needs to draw, found at its first draw and kept
  // until the items change: its outline; the gradient position a x + b y + c, where each
  // band hands over to the next and the bands' colours, when `graded`; and, once needed,
  // the run as one cairo gradient or each band's stretch between the lines of its edges.
  struct Run {
    std::vector<std::pair<double, double>> outline;
    bool graded = false;
    double a = 0, b = 0, c = 0;
    std::vector<double> edges;
    std::vector<uint32_t> colours;
    cairo_pattern_t* gradient = nullptr;
    std::vector<std::vector<std::pair<double, double>>> slabs;
  };

  // Items [first, end), one run of bands that tile a convex outline.
  bool DrawBands(cairo_t* graphics, size_t first, size_t end);
  Run PrepareRun(size_t first, size_t end) const;
  static bool AlongAnAxis(cairo_t* graphics, double a, double b);
  // The run as one gradient with a hard step at each band's edge (a plain colour for one
  // band).
  static cairo_pattern_t* BandPattern(const Run& run);
  static std::vector<std::vector<std::pair<double, double>>> BandSlabs(const Run& run);
  void ForgetRuns();

  std::vector<CvellumItem*> m_items;
  std::unordered_map<size_t, Run> m_runs;
};

// Converter colour to ARGB: "none" is fully transparent, anything else opaque.
uint32_t CvellumArgb(uint32_t colour);

class CvellumImage {
 public:
  CvellumImage() = default;
  CvellumImage(const CvellumImage&) = delete;
  CvellumImage& operator=(const CvellumImage&) = delete;
  ~CvellumImage() { Clear(); }

  bool Load(const uint8_t* bytes, uint32_t count, int32_t width, int32_t height);
  void SetSize(int32_t width, int32_t height);
  // Scales the items to (width, height), or maps them by the matrix when one is given.
  void Transform(int32_t width, int32_t height, const CvellumMatrix* matrix);
  bool Draw(cairo_t* graphics);
  bool GetBounds(RECT& out, bool visibleOnly);
  void Clear();

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  float GetNaturalWidth() const { return m_naturalWidth; }
  float GetNaturalHeight() const { return m_naturalHeight; }
  const RECT& GetItemBounds() const { return m_bounds; }
  const CvellumItems* GetItems() const { return m_items; }

 private:
  bool ReadDocument(const uint8_t* bytes, uint32_t count);
  bool BuildItems(int32_t width, int32_t height);
  void ComputeBounds();

  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_naturalWidth = 0;
  float m_naturalHeight = 0;
  RECT m_bounds{0, 0, 0, 0};
  dom_document* m_document = nullptr;
  CvellumItems* m_items = nullptr;
};
