/*
 * Loads a string-table entry and keeps the text before its first line feed; a string without one
 * is kept whole.
 */
#include "views/base/window_title.h"

#include "base/text/tstring.h"

std::u16string CcvTitleText(uint32_t stringId) {
  CxxTString title;
  title.LoadString(stringId);
  std::u16string text(title.c_str());
  const size_t feed = text.find(u'\n');
  if (feed != std::u16string::npos) text.resize(feed);
  return text;
}

wxString CcvTitle(uint32_t stringId) {
  wxString out;
  for (char16_t c : CcvTitleText(stringId)) out += wxUniChar(static_cast<unsigned>(c));
  return out;
}
