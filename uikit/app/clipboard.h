#pragma once
// The program's clipboard: text, and pictures as PNG with SVG beside it (in place of an
// enhanced metafile, which a Linux desktop does not know). Each call replaces what the
// clipboard held; false when the clipboard could not be opened or refused the data.
#include <string>
#include <string_view>

// The MIME type under which the SVG form is offered.
inline constexpr const char* kCaaSvgFormat = "image/svg+xml";

bool CaaCopyTextToClipboard(std::u16string_view text);
// `png` and `svg` are whole files; an empty one is left out.
bool CaaCopyPictureToClipboard(const std::string& png, const std::string& svg);
