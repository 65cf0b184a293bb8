// The data logger's graph: its layout, its labels, its axes and trace, and the quick
// repaint that appends the samples recorded since the last paint.
#include "drawing/draw/logger_graph.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/files/font_spec.h"
#include "base/routines/scaled_numbers.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/device_visuals.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/objects/entity.h"
#include "scene/values/no_value.h"
#include "scene/values/value_texts.h"

namespace {

constexpr int32_t kSpanSamples = 120;

// Spans compare unsigned and in 64 bits.
constexpr CdwLoggerUnit kUnits[] = {
    {1000, 1, u"milliseconds"},
    {120000, 1000, u"seconds"},
    {7200000, 60000, u"minutes"},
    {172800000, 3600000, u"hours"},
    {UINT64_MAX, 86400000, u"days"},
};

int32_t TextLength(const CxxTString& text) {
  return static_cast<int32_t>(text.c_str() ? std::char_traits<char16_t>::length(text.c_str())
                                           : 0);
}

// A coordinate from a double that may lie far outside any surface: clamped first, so
// that the conversion to int is always defined.
int32_t ClampedFloor(double v, int32_t low, int32_t high) {
  if (!(v >= low)) return low;  // also NaN
  if (v >= high) return high;
  return static_cast<int32_t>(std::floor(v));
}

const CsdLogger* LoggerOf(const CsvRootVisual& v) {
  return dynamic_cast<const CsdLogger*>(v.GetOwner());
}

CxxTString NameOf(const CsoObject* entity) {
  if (auto* e = dynamic_cast<const CsoEntity*>(entity)) return e->GetDisplayName();
  return CxxTString();
}

// Needs g.data and the scales set by LayoutLoggerGraph. Both coordinates are held inside the graph
// area, so a sample far outside the limits runs along its edge instead of leaving it.
void PlacePoint(CdwLoggerGraph& g, int32_t i) {
  const RECT& a = g.graphArea;
  const double t = double(i) * g.data->GetInterval();
  const double x = g.plotLeft + 0.5 + g.xScale * (t / g.unit - g.timeMinimum);
  g.points[i].x = ClampedFloor(x, a.left, a.right);
  g.points[i].y = std::clamp(CdwLoggerValueY(g, g.data->GetSample(i)), a.top, a.bottom);
}

}  // namespace

// The first row whose limit holds the span wins, so the rows must stay in rising order. The last
// limit is UINT64_MAX, so the loop always finds a row. A span of 60000 gives seconds.
const CdwLoggerUnit& CdwLoggerUnitForSpan(uint64_t span) {
  for (const auto& row : kUnits)
    if (span <= row.upTo) return row;
  return kUnits[std::size(kUnits) - 1];
}

const CsdDeviceLog* CdwLoggerData(const CsvRootVisual& v) {
  const CsdLogger* logger = LoggerOf(v);
  return logger ? &logger->GetLog() : nullptr;
}

// A negative interval counts as zero. The product is made in 64 bits because a large interval
// times 120 does not fit in 32.
uint64_t CdwLoggerSpan(const CsdDeviceLog& data) {
  return uint64_t(std::max<int32_t>(data.GetInterval(), 0)) * kSpanSamples;
}

// Compares owner, log, rectangle, limits and, through the span, the interval. Sample count and
// printing state are left to the callers, which treat a grown count differently: UpdateLoggerGraph
// lays out anew, DrawLoggerDirect appends.
bool CdwLoggerGraphIsCurrent(const CsvRootVisual& v, const CdwLoggerGraph& g) {
  const CsdDeviceLog* data = CdwLoggerData(v);
  if (g.data != data || g.nameEntity != v.GetOwner()) return false;
  const RECT& r = v.GetRect();
  if (g.rectangle.left != r.left || g.rectangle.top != r.top || g.rectangle.right != r.right ||
      g.rectangle.bottom != r.bottom)
    return false;
  if (!data) return true;
  return g.span == CdwLoggerSpan(*data) && g.minimum == data->GetMinimum() &&
         g.maximum == data->GetMaximum();
}

int32_t CdwLoggerTimeX(const CdwLoggerGraph& g, double milliseconds) {
  const double x = g.plotLeft + 0.5 + g.xScale * (milliseconds / g.unit - g.timeMinimum);
  // Half the int range as limits leaves room to add or subtract text offsets without overflow.
  return ClampedFloor(x, INT32_MIN / 2, INT32_MAX / 2);
}

int32_t CdwLoggerValueY(const CdwLoggerGraph& g, double value) {
  if (CsdIsNoValue(value)) return g.graphArea.bottom;
  // yScale is negative in a normal plot because y grows downwards: with values 0 to 100 between
  // plotBottom 200 and plotTop 100 it is -1, and 25 lands on 175.
  const double y = (value - g.valueMinimum) * g.yScale + g.plotBottom + 0.5;
  return ClampedFloor(y, INT32_MIN / 2, INT32_MAX / 2);
}

// Measures with the trial font in g.font, once for each size LayoutLoggerGraph tries. Without a
// device context it leaves the earlier measures as they were.
void CdwRoot::MeasureLoggerLabels(CsvRootVisual& v, CdwLoggerGraph& g) {
  HDC dc = m_dc.GetHDC();
  if (!dc) return;
  HFONT font = CreateFontIndirectW(&g.font);
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  g.aveCharWidth = tm.tmAveCharWidth;
  g.textHeight = tm.tmHeight;
  g.halfCharWidth = std::max(1, g.aveCharWidth / 2);
  g.halfTextHeight = std::max(1, g.textHeight / 2);
  const CsdDevice* device = dynamic_cast<const CsdDevice*>(v.GetOwner());
  for (int i = 0; i < 4; ++i) CsdFormatNumber(g.labelTexts[i], g.labelValues[i], device);
  const CxxTString* texts[6] = {&g.labelTexts[0], &g.labelTexts[1], &g.labelTexts[2],
                                &g.labelTexts[3], &g.unitText,      &g.nameText};
  for (int i = 0; i < 6; ++i) {
    g.extents[i] = SIZE{0, 0};
    GetTextExtentPoint32W(dc, texts[i]->c_str(), TextLength(*texts[i]), &g.extents[i]);
  }
  if (previous) SelectObject(dc, previous);
  if (font) DeleteObject(font);
}

// The order matters: rectangles, ranges and unit come first, then a font size that fits, then the
// scales, and last the points, which need all of these.
void CdwRoot::LayoutLoggerGraph(CsvRootVisual& v, CdwLoggerGraph& g) {
  g.printing = m_dc.IsPrinting();
  g.data = CdwLoggerData(v);
  g.nameEntity = v.GetOwner();
  g.rectangle = v.GetRect();
  if (v.IsSceneVisual()) {
    g.nameBand = g.face = g.graphArea = g.rectangle;
  } else {
    const CxxTString label = v.GetOwner() ? v.GetOwner()->GetLabelText() : CxxTString();
    m_dc.LayoutFaceRects(label, 1, g.rectangle, g.nameBand, g.face, g.graphArea);
  }
  const RECT& a = g.graphArea;
  // Without a log the scales and labels are not set; the null data pointer and the zero point
  // count keep DrawLoggerAxes and DrawLoggerTrace from using them.
  if (!g.data) {
    g.minimum = g.maximum = 0;
    g.span = 0;
    g.pointCount = 0;
    g.plotLeft = a.left;
    g.plotTop = a.top;
    g.plotRight = a.right;
    g.plotBottom = a.bottom;
    return;
  }
  const CsdDeviceLog& data = *g.data;
  g.span = CdwLoggerSpan(data);
  g.minimum = data.GetMinimum();
  g.maximum = data.GetMaximum();
  const CdwLoggerUnit& unit = CdwLoggerUnitForSpan(g.span);
  g.unit = unit.unit;
  g.unitText = unit.text;
  g.timeMinimum = 0;
  // Rounded up to whole units and at least one, so the time axis never has zero length: a span of
  // 1200 milliseconds gives 2 seconds.
  g.timeMaximum = double(std::max<uint64_t>(1, (g.span + g.unit - 1) / g.unit));
  g.nameText = NameOf(g.nameEntity);
  // Limits given in reverse are put in order here, while g.minimum and g.maximum keep the raw
  // values that CdwLoggerGraphIsCurrent compares.
  g.valueMinimum = std::min(g.minimum, g.maximum);
  g.valueMaximum = std::max(g.minimum, g.maximum);
  // Equal limits would leave the value axis without a scale: widen them by one each way.
  if (!(g.valueMaximum - g.valueMinimum > 0)) {
    g.valueMinimum -= 1;
    g.valueMaximum += 1;
  }
  g.labelValues[0] = g.timeMinimum;
  g.labelValues[1] = g.timeMaximum;
  g.labelValues[2] = g.valueMinimum;
  g.labelValues[3] = g.valueMaximum;

  const CxxFontSpec* spec = CdwScene().GetSceneFont(m_system);
  const CxxFontSpec fallback;
  const CxxFontSpec& scene = spec ? *spec : fallback;
  g.font = scene.Font;
  int32_t height = MulDiv(scene.Size, 96, 720);
  // Tries smaller fonts until the labels fit. The height drops by a tenth but at least by one (20,
  // 18, 17), so the loop ends; if nothing fits, the layout of the last measured size stays.
  for (;;) {
    // A negative lfHeight asks GDI for a character height rather than a cell height; a zero
    // lfWidth lets it pick the matching width.
    g.font.lfHeight = -height;
    g.font.lfWidth = 0;
    MeasureLoggerLabels(v, g);
    // The left margin holds the wider of two things: half the first time label, which is centred
    // on the start of the axis, or the value labels with their tick.
    const int32_t room = std::max(g.extents[0].cx / 2 + 1,
                                  std::max(g.extents[2].cx, g.extents[3].cx) + g.halfCharWidth);
    g.plotLeft = a.left + room + 2;
    g.plotTop = a.top + g.textHeight + 1;
    g.plotRight = a.right - g.extents[1].cx / 2 - 2;
    g.plotBottom = a.bottom - g.halfTextHeight - g.textHeight - 1;
    const int32_t width = g.plotRight - g.plotLeft;
    const int32_t plotHeight = g.plotBottom - g.plotTop;
    if (width > g.extents[5].cx &&
        width > g.extents[4].cx + g.extents[1].cx + g.extents[0].cx &&
        plotHeight > 5 * g.textHeight)
      break;
    height -= std::max(1, height / 10);
    if (height <= 1) break;
  }

  const int32_t width = g.plotRight - g.plotLeft;
  g.xScale = width / (g.timeMaximum - g.timeMinimum);
  g.yScale = (g.plotTop - g.plotBottom) / (g.valueMaximum - g.valueMinimum);
  // A rectangle too small for its labels can turn the plot inside out, and std::clamp needs the
  // lower bound first, so the edges are sorted.
  const int32_t plotLow = std::min(g.plotLeft, g.plotRight);
  const int32_t plotHigh = std::max(g.plotLeft, g.plotRight);
  const int32_t plotTop = std::min(g.plotTop, g.plotBottom);
  const int32_t plotBottom = std::max(g.plotTop, g.plotBottom);
  // Each axis line sits at the other axis's zero, or at the nearest plot edge when zero is out of
  // range: values 20 to 30 put the horizontal line at the bottom.
  g.timeAxisX = std::clamp(CdwLoggerTimeX(g, 0), plotLow, plotHigh);
  g.valueAxisY = std::clamp(CdwLoggerValueY(g, 0), plotTop, plotBottom);
  g.xTimeMinimum = CdwLoggerTimeX(g, g.timeMinimum * g.unit);
  g.xTimeMaximum = CdwLoggerTimeX(g, g.timeMaximum * g.unit);
  g.yValueMinimum = CdwLoggerValueY(g, g.valueMinimum);
  g.yValueMaximum = CdwLoggerValueY(g, g.valueMaximum);
  g.pointCount = std::clamp(data.GetCount(), 0, CsdDeviceLog::kCapacity);
  for (int32_t i = 0; i < g.pointCount; ++i) PlacePoint(g, i);
}

// Answers true when the earlier layout still stands and false when it was made anew; a switch
// between screen and printer also forces a new one.
bool CdwRoot::UpdateLoggerGraph(CsvRootVisual& v, CdwLoggerGraph& g) {
  const CsdDeviceLog* data = CdwLoggerData(v);
  const int32_t samples = data ? data->GetCount() : 0;
  if (g.valid && g.printing == int32_t(m_dc.IsPrinting()) && CdwLoggerGraphIsCurrent(v, g) &&
      g.pointCount == samples)
    return true;
  LayoutLoggerGraph(v, g);
  g.valid = 1;
  return false;
}

// Changes colours, alignment, pen and font of the shared context and puts them back at the end,
// the old pen and font before the new ones are deleted.
void CdwRoot::DrawLoggerAxes(const CdwLoggerGraph& g) {
  HDC dc = m_dc.GetHDC();
  if (!dc || !g.data) return;
  const COLORREF back = SetBkColor(dc, CdwLightGrey());
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF text = SetTextColor(dc, CdwBlack());
  const UINT align = GetTextAlign(dc);
  HPEN pen = CreatePen(PS_SOLID, 0, CdwGrey());
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HFONT font = CreateFontIndirectW(&g.font);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  auto line = [dc](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  auto label = [dc](int32_t x, int32_t y, const CxxTString& s) {
    TextOutW(dc, x, y, s.c_str(), TextLength(s));
  };

  line(g.timeAxisX, g.plotBottom, g.timeAxisX, g.plotTop);
  SetTextAlign(dc, TA_RIGHT);
  const int32_t tickLeft = g.timeAxisX - g.halfCharWidth;
  line(tickLeft, g.yValueMinimum, g.timeAxisX, g.yValueMinimum);
  label(tickLeft - 1, g.yValueMinimum - g.textHeight / 2, g.labelTexts[2]);
  line(tickLeft, g.yValueMaximum, g.timeAxisX, g.yValueMaximum);
  label(tickLeft - 1, g.yValueMaximum - g.textHeight / 2, g.labelTexts[3]);

  line(g.plotLeft, g.valueAxisY, g.plotRight, g.valueAxisY);
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  const int32_t t = g.valueAxisY + g.halfTextHeight;
  line(g.xTimeMinimum, t, g.xTimeMinimum, g.valueAxisY);
  label(g.xTimeMinimum, t, g.labelTexts[0]);
  line(g.xTimeMaximum, t, g.xTimeMaximum, g.valueAxisY);
  label(g.xTimeMaximum, t, g.labelTexts[1]);
  const int32_t middle = (g.plotLeft + g.plotRight) / 2;
  label(middle, t, g.unitText);
  SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
  label(middle, g.plotTop, g.nameText);

  SetTextAlign(dc, align);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetTextColor(dc, text);
  SetBkMode(dc, mode);
  SetBkColor(dc, back);
}

// Draws with the pen already in the context. A single point would give no line, so it is set as a
// pixel.
void CdwRoot::DrawLoggerTrace(const CdwLoggerGraph& g, int32_t first) {
  HDC dc = m_dc.GetHDC();
  if (!dc) return;
  first = std::clamp(first, 0, std::max(0, g.pointCount - 1));
  if (g.pointCount > 1)
    Polyline(dc, g.points + first, g.pointCount - first);
  else if (g.pointCount == 1)
    SetPixel(dc, g.points[0].x, g.points[0].y, CdwBlack());
}

// The answer of UpdateLoggerGraph is not needed, as everything is painted either way. The trace
// comes last so that the fill and axes do not cover it.
void CdwRoot::DrawLoggerGraph(CsvRootVisual& v, CdwLoggerGraph& g) {
  UpdateLoggerGraph(v, g);
  m_dc.FillRect(g.face, CdwLightGrey());
  COLORREF frame = CdwGrey();
  if (!v.IsSceneVisual()) {
    m_dc.DrawNameBand(v.GetOwner() ? v.GetOwner()->GetLabelText() : CxxTString(), g.nameBand, 1,
                      v.GetActiveColour(), v.GetTextColour());
    frame = v.GetFrameColour();
  }
  m_dc.FrameRect(g.rectangle, 1, frame);
  DrawLoggerAxes(g);
  DrawLoggerTrace(g, 0);
}

void CdwRoot::DrawLogger(CsvLogger& v) {
  if (!v.IsShown()) return;
  if (IsDesign()) {
    DrawDevice(v);
    return;
  }
  DrawLoggerGraph(v, v.Graph());
}

// Draws the graph without the tests for a hidden visual and for design mode that DrawLogger makes.
void CdwRoot::DrawLoggerForPicture(CsvLogger& v) {
  DrawLoggerGraph(v, v.Graph());
}

// Adds new samples to a graph already painted, so the layout must be unchanged. Answers false,
// drawing nothing, when the layout is out of date or the log holds no more samples than were
// placed; without a log it answers true, as there is nothing to add.
bool CdwRoot::DrawLoggerDirect(CsvRootVisual& v, CdwLoggerGraph& g) {
  if (!g.valid || g.printing != int32_t(m_dc.IsPrinting()) || !CdwLoggerGraphIsCurrent(v, g))
    return false;
  if (!g.data) return true;
  const int32_t samples = std::clamp(g.data->GetCount(), 0, CsdDeviceLog::kCapacity);
  const int32_t known = g.pointCount;
  if (known >= samples) return false;
  for (int32_t i = known; i < samples; ++i) PlacePoint(g, i);
  g.pointCount = samples;
  // Starts at the last point already drawn, so that the new piece joins the trace: going from 40
  // to 43 samples draws points 39 to 42.
  DrawLoggerTrace(g, std::max(0, known - 1));
  return true;
}
