#pragma once
// The model keeps UTF-16 text; wx wants wxString. The conversions happen here, at the
// window boundary, and nowhere else.
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>

// Unpaired surrogates (the bytes of a file name that is no UTF-8) show as U+FFFD.
wxString CaaToWx(std::u16string_view text);
std::u16string CaaFromWx(const wxString& text);
// A system path ("\" separators) as a file-system path for wx, and back.
wxString CaaPathToWx(std::u16string_view systemPath);
std::u16string CaaPathFromWx(const wxString& nativePath);
// A system path as a reader sees it: "/" separators, and a mark in place of each byte of
// the name that is no text.
wxString CaaPathForDisplay(std::u16string_view systemPath);
// The text of a message id from the program's string table ("!<id>!" when it has none).
wxString CaaMessageText(uint32_t id);
// The first or second line of a command text ("status line\ntool tip").
wxString CaaTextLine(const wxString& text, int line);
// A dialog's title: the program's name, " - " and the space-separated word `word` of its
// template caption (the whole caption when it has fewer words); a non-empty `override`
// stands for the whole title instead.
wxString CaaDialogTitle(const wxString& caption, int32_t word, const wxString& override);
