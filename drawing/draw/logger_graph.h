#pragma once
// The layout of a data logger's live graph: value against time with two axes, a tick and a
// label at each end of each axis, the time unit under the time axis and the logger's name
// above the plot. The logger visual owns one record; the drawer lays it out, draws it and,
// during a run, extends its trace with the new samples only.
#include <cstdint>

#include "base/text/tstring.h"
#include "platform/gdi/gdi_types.h"
#include "scene/values/sample_log.h"

class CsoObject;
class CsvRootVisual;

struct CdwLoggerGraph {
  int32_t valid = 0;
  int32_t printing = 0;
  RECT rectangle{0, 0, 0, 0};
  LOGFONTW font{};
  int32_t aveCharWidth = 0;
  int32_t textHeight = 0;
  const CsdDeviceLog* data = nullptr;
  const CsoObject* nameEntity = nullptr;
  // 64 bits: an interval of 10 hours times 120 no longer fits 32.
  uint64_t span = 0;
  double minimum = 0;
  double maximum = 0;
  int32_t unit = 1;
  double timeMaximum = 0;
  double timeMinimum = 0;
  double valueMaximum = 0;
  double valueMinimum = 0;
  // Time minimum, time maximum, value minimum, value maximum.
  double labelValues[4] = {};
  CxxTString labelTexts[4];
  CxxTString unitText;
  CxxTString nameText;
  RECT nameBand{0, 0, 0, 0};
  RECT face{0, 0, 0, 0};
  RECT graphArea{0, 0, 0, 0};
  int32_t halfCharWidth = 1;
  int32_t halfTextHeight = 1;
  // The four labels, the unit text and the name text.
  SIZE extents[6] = {};
  int32_t plotLeft = 0;
  int32_t plotTop = 0;
  int32_t plotRight = 0;
  int32_t plotBottom = 0;
  double xScale = 0;
  double yScale = 0;
  int32_t timeAxisX = 0;
  int32_t valueAxisY = 0;
  int32_t xTimeMinimum = 0;
  int32_t yValueMinimum = 0;
  int32_t xTimeMaximum = 0;
  int32_t yValueMaximum = 0;
  int32_t pointCount = 0;
  POINT points[CsdDeviceLog::kCapacity] = {};
};

// The time unit of a span: milliseconds per unit and its name.
struct CdwLoggerUnit {
  uint64_t upTo;  // spans up to this many milliseconds use the unit
  int32_t unit;
  const char16_t* text;
};
const CdwLoggerUnit& CdwLoggerUnitForSpan(uint64_t span);

// The logger's data record, or null when the visual's owner is no logger.
const CsdDeviceLog* CdwLoggerData(const CsvRootVisual& v);
uint64_t CdwLoggerSpan(const CsdDeviceLog& data);

bool CdwLoggerGraphIsCurrent(const CsvRootVisual& v, const CdwLoggerGraph& g);
int32_t CdwLoggerTimeX(const CdwLoggerGraph& g, double milliseconds);
int32_t CdwLoggerValueY(const CdwLoggerGraph& g, double value);
