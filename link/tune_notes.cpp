/*
 * Holds one process-wide parser pointer in an atomic, so installing a parser and converting text
 * may happen on different threads.
 */
#include "link/tune_notes.h"

#include <atomic>

namespace {
std::atomic<CmbTuneParser> gParser{nullptr};
}

CmbTuneParser CmbSetTuneParser(CmbTuneParser parser) {
  return gParser.exchange(parser);
}

bool CmbTuneParserInstalled() { return gParser.load() != nullptr; }

std::vector<uint8_t> CmbTextToNoteBytes(std::u16string_view tuneText) {
  CmbTuneParser parser = gParser.load();
  return parser ? parser(tuneText) : std::vector<uint8_t>{};
}
