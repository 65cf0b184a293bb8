/*
 * Turns texts and tune notation into zero-padded byte records of whole 4-byte words. Each record
 * opens with its word count, which lets a reader step from one record to the next.
 */
#include "link/image/image_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "media/tune/tune_notation.h"
#include "scene/values/no_value.h"

size_t CmbImageNarrowText(const CxxTString& text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  std::string narrow = text.ToStdString();
  narrow = narrow.substr(0, std::min(narrow.find('\0'), size - 1));
  std::memcpy(out, narrow.data(), narrow.size());
  std::memset(out + narrow.size(), 0, size - narrow.size());
  return narrow.size();
}

std::vector<uint8_t> CmbImageTextRecord(const CxxTString& text) {
  char narrow[kCmbImageTextMax + 1];
  const size_t length = CmbImageNarrowText(text, narrow, sizeof narrow);
  // Two header bytes, the characters and a closing 0, rounded up to words: 5 characters fill 8
  // bytes, so (5 + 6) / 4 = 2.
  const size_t words = (length + 6) / 4;
  std::vector<uint8_t> record(words * 4, 0);
  record[0] = static_cast<uint8_t>(words);
  record[1] = static_cast<uint8_t>(length);
  std::memcpy(record.data() + 2, narrow, length);
  return record;
}

std::vector<uint8_t> CmbImageTuneRecord(const CxxTString& tune, double tempo) {
  std::vector<uint8_t> notes;
  CdwTuneNotation::TextToNoteBytes(notes, tune);
  if (notes.size() > 255) notes.resize(255);
  const size_t n = notes.size();
  // Three header bytes and the notes, with at least two zero bytes left behind them: 3 notes use 6
  // of 8 bytes.
  const size_t words = (n + 8) / 4;
  std::vector<uint8_t> record(words * 4, 0);
  record[0] = static_cast<uint8_t>(words);
  uint8_t t = 100;
  if (!CsdIsNoValue(tempo) && std::isfinite(tempo)) t = static_cast<uint8_t>(std::clamp(std::trunc(tempo), 0.0, 255.0));
  record[1] = t;
  record[2] = static_cast<uint8_t>(n);
  std::copy(notes.begin(), notes.end(), record.begin() + 3);
  return record;
}
