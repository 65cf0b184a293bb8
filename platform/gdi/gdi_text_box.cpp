// DrawTextW: text laid out in a rectangle with the format flags the application uses.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace {

int Width(HDC dc, const std::u16string& s) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, s.data(), int(s.size()), &size);
  return size.cx;
}

// '&' marks the next character as a mnemonic; "&&" is one '&'.
std::u16string WithoutPrefixes(const std::u16string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size())
      ++i;
    else if (s[i] == u'&')
      continue;
    out.push_back(s[i]);
  }
  return out;
}

// Cuts a line to the width with "...": at the end, or for paths before the last part.
std::u16string Ellipsis(HDC dc, const std::u16string& line, int width, bool path) {
  if (Width(dc, line) <= width) return line;
  const std::u16string dots = u"...";
  std::u16string tail;
  // Without a separator in a path the tail stays empty, so the cut falls at the end as for
  // ordinary text. The tail keeps its slash: "C:\dir\file" may become "C:\d...\file".
  std::u16string head = line;
  if (path) {
    size_t slash = line.find_last_of(u"\\/");
    if (slash != std::u16string::npos) {
      tail = line.substr(slash);
      head = line.substr(0, slash);
    }
  }
  while (!head.empty() && Width(dc, head + dots + tail) > width) head.pop_back();
  if (head.empty()) {
    // Even the last part does not fit: shorten it too.
    std::u16string rest = tail.empty() ? line : tail;
    while (!rest.empty() && Width(dc, dots + rest) > width) rest.pop_back();
    return rest.empty() ? dots : (tail.empty() ? rest + dots : dots + rest);
  }
  return head + dots + tail;
}

// Yields at least one line, because the last flush also runs for empty text; a trailing '\n'
// therefore adds an empty line.
std::vector<std::u16string> Lines(HDC dc, const std::u16string& text, int width, UINT format) {
  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : text) one.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
    lines.push_back(one);
    return lines;
  }
  std::u16string current;
  auto flush = [&] {
    lines.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r') continue;
    if (c == u'\n') {
      flush();
      continue;
    }
    current.push_back(c);
    if ((format & DT_WORDBREAK) && Width(dc, current) > width) {
      size_t space = current.find_last_of(u' ');
      // The text after the last space moves to the next line and that space is dropped. A word
      // with no usable space before it stays whole and may exceed the width.
      if (space != std::u16string::npos && space > 0) {
        std::u16string rest = current.substr(space + 1);
        current.resize(space);
        flush();
        current = rest;
      }
    }
  }
  flush();
  return lines;
}

}  // namespace

int DrawTextW(HDC h, const char16_t* text, int count, RECT* rect, UINT format) {
  GdiDC* dc = GdiCheckDC(h);
  if (!dc || !rect || !text) return 0;
  std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, size_t(count));
  // Prefixes go first, so that wrapping and measuring see the characters that will be drawn.
  if (!(format & DT_NOPREFIX)) s = WithoutPrefixes(s);
  int width = rect->right - rect->left;
  std::vector<std::u16string> lines = Lines(h, s, width, format);
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (auto& line : lines) line = Ellipsis(h, line, width, (format & DT_PATH_ELLIPSIS) != 0);
  }
  TEXTMETRICW tm;
  GetTextMetricsW(h, &tm);
  int line_height = tm.tmHeight;
  int height = line_height * int(lines.size());
  // Measuring ends here, before any DC state changes. The rectangle keeps its left and top; the
  // widest line and the line count set the other two edges.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (auto& line : lines) widest = std::max(widest, Width(h, line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    // With top 10, bottom 50 and a line height of 16, centring gives 10 + (40 - 16) / 2 = 22 and
    // bottom alignment 34.
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - line_height;
  }
  // RestoreDC undoes the clip and the alignment set below. Each x is worked out as a left edge, so
  // the caller's own alignment must not shift it again.
  int saved = SaveDC(h);
  if (!(format & DT_NOCLIP)) IntersectClipRect(h, rect->left, rect->top, rect->right, rect->bottom);
  SetTextAlign(h, TA_TOP | TA_LEFT);
  for (size_t i = 0; i < lines.size(); ++i) {
    int w = Width(h, lines[i]);
    int x = (format & DT_CENTER)  ? rect->left + (width - w) / 2
            : (format & DT_RIGHT) ? rect->right - w
                                  : rect->left;
    TextOutW(h, x, top + int(i) * line_height, lines[i].data(), int(lines[i].size()));
  }
  RestoreDC(h, saved);
  return height;
}
