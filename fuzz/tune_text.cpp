// Tune text (UTF-8 in the input) through the tune notation: parsing, the canonical form and
// its parse, note bytes for the player and, through the link's parser hook, for the board,
// and the editor's commands on a selection taken from the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/logic/tune_parser.h"
#include "link/tune_notes.h"
#include "media/tune/tune_notation.h"
#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    AppInstallTuneParser();
    return true;
  }();
  (void)installed;
  if (size < 2 || size > 8192) return 0;
  const int32_t start = data[0], length = data[1] % 16;
  const std::u16string wide =
      PlatUtf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  const CxxTString text(wide);

  CdwTuneNotation notation;
  if (notation.Parse(text)) {
    CxxTString canonical;
    notation.Format(canonical);
    CdwTuneNotation again;
    again.Parse(canonical);
    notation.GetTotalDuration();
  }
  CmbTextToNoteBytes(wide);
  uint8_t small[8];
  CdwTuneNotation::TextToNoteBytesInBuffer(text, small, sizeof small);
  CdwTuneNotation::CountTokens(text, true);
  CxxTString header, notes;
  CdwTuneNotation::SplitHeader(text, header, notes);

  // The editor's commands, each on the text the previous one left.
  CxxTString edited = text;
  int32_t s = start, n = length;
  CdwTuneNotation editor, clipboard;
  editor.SyncFromText(edited, s, n);
  editor.Refresh(edited, s, n);
  editor.GrowSelection(edited, s, n);
  editor.CopySelection(edited, s, n, clipboard);
  editor.OctaveUp(edited, s, n);
  editor.Sharpen(edited, s, n);
  editor.MoveRight(edited, s, n);
  editor.InsertLetter(edited, s, n, u'E');
  editor.SetDuration(edited, s, n, CxxTString(u"8"));
  editor.Paste(edited, s, n, clipboard);
  editor.ExtendLeft(edited, s, n);
  editor.Flatten(edited, s, n);
  editor.OctaveDown(edited, s, n);
  editor.InsertLineBreak(edited, s, n);
  editor.InsertRest(edited, s, n);
  editor.SelectPreviousNote(edited, s, n);
  editor.Delete(edited, s, n);
  editor.SelectAll(edited, s, n);
  editor.Normalize(edited, s, n);
  return 0;
}
