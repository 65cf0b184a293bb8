// The document a start names is the argument as given, even where the toolkit dropped it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logic/command_line.h"

namespace {

// Runs CWrenCommandLineDocument over a table of starts, where given holds the raw arguments and
// kept those the toolkit left. An argument missing from kept may be an option or a name that is no
// UTF-8, and the result has to tell them apart.
TEST(CommandLine, TheDocumentIsTheFirstArgumentTheToolkitDidNotTakeForItself) {
  struct Case {
    const char* what;
    std::vector<std::string> given;
    std::vector<std::string> kept;
    std::string document;
  };
  // The byte E9 followed by a full stop is not valid UTF-8, which is why those names are absent
  // from kept.
  const Case cases[] = {
      {"a plain start", {}, {}, ""},
      {"a document",
       {"/home/pupil/lights.wqs"},
       {"/home/pupil/lights.wqs"},
       "/home/pupil/lights.wqs"},
      {"a name that is no UTF-8", {"caf\xE9.wqs"}, {}, "caf\xE9.wqs"},
      {"the first of two", {"one.wqs", "two.wqs"}, {"one.wqs", "two.wqs"}, "one.wqs"},
      {"the dropped one before a kept one", {"caf\xE9.wqs", "two.wqs"}, {"two.wqs"}, "caf\xE9.wqs"},
      {"after the toolkit's options",
       {"--display", ":1", "--sync", "--name=k", "caf\xE9.wqs"},
       {},
       "caf\xE9.wqs"},
      {"after an option it kept", {"--display=:1", "x.wqs"}, {"x.wqs"}, "x.wqs"},
      {"nothing but options", {"--display", ":1"}, {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWrenCommandLineDocument(c.given, c.kept), c.document) << c.what;
}

}  // namespace
