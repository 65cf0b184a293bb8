#include "app/logic/command_line.h"

#include <algorithm>
#include <string_view>

namespace {
// The toolkit's options that take their value from the next argument unless written with
// "=".
constexpr std::string_view kOptionsWithValue[] = {
    "--display",   "--screen",       "--name",      "--class",       "--gtk-module",
    "--gdk-debug", "--gdk-no-debug", "--gtk-debug", "--gtk-no-debug"};

bool TakesNextArgument(const std::string& option) {
  return std::find(std::begin(kOptionsWithValue), std::end(kOptionsWithValue), option) !=
         std::end(kOptionsWithValue);
}
}  // namespace

std::string CWrenCommandLineDocument(const std::vector<std::string>& given,
                                     const std::vector<std::string>& kept) {
  size_t next = 0;  // the first of the kept arguments not yet met
  for (size_t i = 0; i < given.size(); ++i) {
    const std::string& arg = given[i];
    if (next < kept.size() && arg == kept[next]) return arg;
    // Not kept: one of the toolkit's options (with its value), or an argument the toolkit
    // could not convert.
    if (arg.starts_with("--")) {
      if (TakesNextArgument(arg)) ++i;
      continue;
    }
    if (!arg.empty()) return arg;
  }
  return {};
}
