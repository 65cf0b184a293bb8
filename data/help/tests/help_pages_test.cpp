// The help pages in the program folder: the topics the application opens are there, every
// page has a title and a heading, and every link leads to a page that exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() {
  const char* program = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(program ? program : "");
}

fs::path HelpFolder() { return ProgramFolder() / "help" / "html"; }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The local targets of the page's links and style sheets (not web addresses or anchors).
std::set<std::string> LocalLinks(const std::string& page) {
  std::set<std::string> links;
  static const std::regex href(R"re((?:href|src)="([^"#]+)[^"]*")re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), href); it != std::sregex_iterator();
       ++it) {
    const std::string target = (*it)[1];
    if (target.find("://") == std::string::npos && !target.starts_with("mailto:"))
      links.insert(target);
  }
  return links;
}

// A title, a heading, UTF-8, and links that lead to files beside the page.
void ExpectAWholePage(const fs::path& path) {
  const std::string page = Read(path);
  const std::string name = path.filename().string();
  EXPECT_NE(page.find("<title>"), std::string::npos) << name;
  EXPECT_NE(page.find("<h1>"), std::string::npos) << name;
  EXPECT_NE(page.find("charset=\"utf-8\""), std::string::npos) << name;
  for (const std::string& link : LocalLinks(page))
    EXPECT_TRUE(fs::exists(path.parent_path() / link)) << name << " links to " << link;
}

TEST(HelpPages, TheTopicsTheApplicationOpensAreShipped) {
  // The welcome and board pages, the contents, and one page for each mode and each view.
  for (const char* topic : {"welcome.htm", "communicating.htm", "contents.htm", "design.htm",
                            "run.htm", "check.htm", "control.htm", "system.htm", "scene.htm",
                            "connections.htm"})
    EXPECT_TRUE(fs::exists(HelpFolder() / topic)) << topic;
}

TEST(HelpPages, EveryPageHasATitleAHeadingAndLinksThatLeadSomewhere) {
  ASSERT_TRUE(fs::is_directory(HelpFolder())) << HelpFolder();
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(HelpFolder())) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    ExpectAWholePage(entry.path());
  }
  EXPECT_GE(pages, 10);
}

TEST(HelpPages, TheSupportPageBesideTheProgramLeadsIntoTheHelp) {
  const fs::path support = ProgramFolder() / "korvane.htm";
  ASSERT_TRUE(fs::exists(support)) << support;
  ExpectAWholePage(support);
  const std::set<std::string> links = LocalLinks(Read(support));
  for (const char* topic : {"help/html/contents.htm", "help/html/samples.htm",
                            "help/html/communicating.htm", "help/html/help.css"})
    EXPECT_TRUE(links.contains(topic)) << topic;
}

// The pages name the buttons the windows have: the run-mode tool bar has no Pause, Start or
// Stop button (the space bar stops a run), the connection window chooses with "Choose".
TEST(HelpPages, ThePagesNameOnlyButtonsTheWindowsHave) {
  struct Case {
    const char* page;
    const char* names;  // a button the program does not have
  };
  const Case cases[] = {
      {"run.htm", "<b>Pause</b>"},
      {"run.htm", "<b>Start</b>"},
      {"run.htm", "<b>Stop / Reset</b>"},
      {"communicating.htm", "<b>Connect</b>"},
  };
  for (const Case& c : cases) {
    const std::string page = Read(HelpFolder() / c.page);
    ASSERT_FALSE(page.empty()) << c.page;
    EXPECT_EQ(page.find(c.names), std::string::npos) << c.page << " names " << c.names;
  }
  EXPECT_NE(Read(HelpFolder() / "communicating.htm").find("<b>Choose</b>"), std::string::npos);
}

TEST(HelpPages, LinksAreFoundInPages) {
  const std::string page =
      R"(<a href="run.htm">Run</a> <a href="design.htm#top">D</a> <link href="help.css">)"
      R"( <a href="https://microbit.org/">web</a> <a href="#here">anchor</a>)";
  EXPECT_EQ(LocalLinks(page), (std::set<std::string>{"run.htm", "design.htm", "help.css"}));
}

}  // namespace
