/*
 * Converts text between the model's UTF-16 and wxString, and puts together texts that windows
 * show. The plain converters work code point by code point, while the path converters go through
 * the native bytes of the file name, so that a name that is no UTF-8 can still be carried. Message
 * texts are fetched as UTF-16 and pass through the same converter, and a dialog title joins such a
 * text with a word of its caption.
 */
#include "uikit/app/wx_text.h"

#include <wx/arrstr.h>

#include <algorithm>

#include "base/app/global.h"
#include "base/routines/native_path.h"
#include "base/text/msg.h"

wxString CaaToWx(std::u16string_view text) {
  std::u32string wide;
  wide.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // A pair joins into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    wide.push_back(c);
  }
  // The cast needs a 32-bit wchar_t, as one element holds a whole code point.
  return wxString(reinterpret_cast<const wchar_t*>(wide.c_str()), wide.size());
}

std::u16string CaaFromWx(const wxString& text) {
  std::u16string out;
  for (wxUniChar u : text) {
    const uint32_t c = u.GetValue();
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// The toolkit keeps a file name that is no UTF-8 in its file-name conversion's own form;
// that conversion gives its bytes back.
wxString CaaPathToWx(std::u16string_view systemPath) {
  const std::string native = AaNativePath(systemPath);
  const wxString path(native.c_str(), *wxConvFileName, native.size());
  // An empty result from non-empty bytes means that the conversion failed.
  return path.empty() && !native.empty() ? wxString::FromUTF8(native) : path;
}

std::u16string CaaPathFromWx(const wxString& nativePath) {
  const wxCharBuffer native = nativePath.fn_str();
  if (!native.data() || (native.length() == 0 && !nativePath.empty()))
    return AaSystemPath(nativePath.utf8_string());
  return AaSystemPath(std::string_view(native.data(), native.length()));
}

wxString CaaPathForDisplay(std::u16string_view systemPath) {
  std::u16string shown(systemPath);
  std::replace(shown.begin(), shown.end(), u'\\', u'/');
  return CaaToWx(shown);
}

wxString CaaMessageText(uint32_t id) {
  CxxTString text;
  if (CxxGlobal* global = CxxGlobal::GetInstance()) {
    global->GetMsg().GetTextInto(id, text);
    return CaaToWx(text.Std());
  }
  if (!CxxTStringLoadString(text, id)) return wxString::Format("!%u!", id);
  return CaaToWx(text.Std());
}

wxString CaaTextLine(const wxString& text, int line) {
  const int split = text.Find('\n');
  // Only the first line break splits, so any line but 0 gets the whole rest, later breaks
  // included.
  if (line == 0) return split == wxNOT_FOUND ? text : text.Left(split);
  return split == wxNOT_FOUND ? wxString() : text.Mid(split + 1);
}

wxString CaaDialogTitle(const wxString& caption, int32_t word, const wxString& override) {
  if (!override.empty()) return override;
  constexpr uint32_t kAppTitleId = 57344;
  const wxArrayString words = wxSplit(caption, ' ');
  // Words count from 0: with the caption "Tool Options", word 1 gives "Options" and word 2 the
  // whole caption.
  const bool inside = word >= 0 && word < static_cast<int32_t>(words.size());
  return CaaMessageText(kAppTitleId) + " - " + (inside ? words[word] : caption);
}
