#pragma once
// The system keeps paths with "\" separators in UTF-16; the file system wants "/" in UTF-8.
#include <string>
#include <string_view>

// "\" becomes "/", then UTF-8.
std::string AaNativePath(std::u16string_view path);
// UTF-8 to UTF-16, then "/" becomes "\".
std::u16string AaSystemPath(std::string_view native);
