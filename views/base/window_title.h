#pragma once
// A window's title from the program's string table: the first line of the string, the rest
// being its tip.
#include <wx/string.h>

#include <cstdint>
#include <string>

std::u16string CcvTitleText(uint32_t stringId);
wxString CcvTitle(uint32_t stringId);
