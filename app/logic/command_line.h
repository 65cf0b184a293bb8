#pragma once
// The document a start names on its command line, as the bytes it was given. The toolkit
// drops an argument that is no text in the locale's encoding and takes its own options
// out, so the arguments as given are read beside those the toolkit kept.
#include <string>
#include <vector>

// The first argument after the program's name that is neither one of the toolkit's options
// nor the value of one; empty when there is none. `given` are the arguments as the
// program received them and `kept` those the toolkit left (both without the program's
// name, `kept` as UTF-8).
std::string CWrenCommandLineDocument(const std::vector<std::string>& given,
                                     const std::vector<std::string>& kept);
