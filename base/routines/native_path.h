#pragma once
// The system keeps paths with "\" separators in UTF-16; the file system wants "/" and the
// name's own bytes. Every name survives the way there and back: bytes that are no UTF-8
// travel as lone surrogates (PlatBytesToUtf16), and a "\" inside a native name as the
// lone surrogate U+DC5C, so that it is not taken for a separator.
#include <string>
#include <string_view>

// "\" becomes "/", then the name's bytes.
std::string AaNativePath(std::u16string_view path);
// The name's bytes to UTF-16, then "/" becomes "\".
std::u16string AaSystemPath(std::string_view native);
