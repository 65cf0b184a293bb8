/*
 * Lets the link turn tune text into note bytes by installing a function that hands the text to
 * CdwTuneNotation.
 */
#include "app/logic/tune_parser.h"

#include <string>

#include "media/tune/tune_notation.h"

namespace {

std::vector<uint8_t> NotationNoteBytes(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  CdwTuneNotation::TextToNoteBytes(bytes, CxxTString(std::u16string(text)));
  return bytes;
}

}  // namespace

CmbTuneParser AppInstallTuneParser() {
  return CmbSetTuneParser(&NotationNoteBytes);
}
