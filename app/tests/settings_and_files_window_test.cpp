// The program as a user starts it: how often a start and exit touch the settings file, how
// long a large one holds up the first window, a document named in bytes that are no UTF-8,
// and the words of the boxes that say why a file could not be read.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/wren_app.h"
#include "app/tests/main_window_fixture.h"
#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/tests/file_events.h"
#include "uikit/app/wx_text.h"
#include "uikit/testing/window_test.h"

// Last: its macros would rewrite names in the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace korvane::testing;
using namespace std::chrono_literals;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh home for one run of the program: its own settings folder and documents.
class Home {
 public:
  Home() {
    char name[] = "/tmp/korvane-start-XXXXXX";
    m_root = ::mkdtemp(name);
    fs::create_directories(Settings().parent_path());
  }
  ~Home() {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  fs::path Root() const { return m_root; }
  fs::path Config() const { return m_root / "config"; }
  fs::path Settings() const { return Config() / "Vostrand" / "settings.ini"; }
  void WriteSettings(const std::string& text) const {
    std::ofstream(Settings(), std::ios::binary) << text;
  }

 private:
  fs::path m_root;
};

// The program itself, started as a user starts it: arguments as bytes, in a home of its own.
class Program {
 public:
  Program(const Home& home, const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& variables = {}) {
    const std::string program = (fs::path(PlatProgramDir()) / "korvane").string();
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> env = variables;
    env["HOME"] = home.Root().string();
    env["XDG_CONFIG_HOME"] = home.Config().string();
    env["XDG_DATA_HOME"] = (home.Root() / "data").string();
    env["XDG_DOCUMENTS_DIR"] = home.Root().string();
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    std::vector<std::string> lines;
    for (char** e = environ; *e; ++e) {
      const std::string line = *e;
      if (!env.count(line.substr(0, line.find('=')))) lines.push_back(line);
    }
    for (const auto& [name, value] : env) lines.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& l : lines) envp.push_back(l.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
      m_pid = -1;
  }
  ~Program() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool IsStarted() const { return m_pid > 0; }
  // Its shown windows, by id and name. Found by their class: a title that Latin-1 cannot
  // spell leaves a window without the old name property that a search by name reads.
  std::map<std::string, std::string> ShownWindows() const {
    const std::string list = CommandOutput(
        "for w in $(xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) +
        " --class . 2>/dev/null); do echo \"$w $(xdotool getwindowname $w)\"; done");
    std::map<std::string, std::string> windows;
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find('\n', start);
      if (end == std::string::npos) end = list.size();
      const std::string line = list.substr(start, end - start);
      const size_t space = line.find(' ');
      if (space != std::string::npos) windows[line.substr(0, space)] = line.substr(space + 1);
      start = end + 1;
    }
    return windows;
  }
  // The names of its shown windows, sorted, one a line.
  std::string Windows() const {
    std::vector<std::string> names;
    for (const auto& [id, name] : ShownWindows()) names.push_back(name);
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : "\n") + name;
    return all;
  }
  bool WaitForWindow(const std::string& name, std::chrono::seconds timeout = 60s) const {
    return WaitFor([&] { return Windows().find(name) != std::string::npos; }, timeout);
  }
  // The main window's id, or empty.
  std::string MainWindow() const {
    std::string id;
    for (const auto& [window, name] : ShownWindows())
      if (name.starts_with("Pelmora Zoket - ")) id = window;
    return id;
  }
  // Types the keys (xdotool's names) into the main window, brought to the front.
  bool Press(const std::string& keys) const {
    const std::string id = MainWindow();
    if (id.empty()) return false;
    if (std::system(("xdotool windowactivate --sync " + id + " >/dev/null 2>&1").c_str()) != 0)
      return false;
    return std::system(("xdotool key " + keys).c_str()) == 0;
  }
  // Opens a menu of the main window's bar with Alt and its letter, and waits until the menu
  // is on the screen (a popup window the toolkit names after the program), so that the keys
  // that follow move in it.
  bool OpenMenu(char letter) const {
    if (!Press(std::string("alt+") + letter)) return false;
    return WaitFor([&] {
      for (const auto& [id, name] : ShownWindows())
        if (name == "korvane") return true;
      return false;
    });
  }
  // Waits for the program to end; true when it ended by itself with 0.
  bool WaitForEnd() {
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, 60s);
    if (ended) m_pid = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Asks the main window to close, as its close button does, and waits for the program to
  // end; true when it ended by itself with 0.
  bool Close() {
    const std::string id = MainWindow();
    if (id.empty()) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return WaitForEnd();
  }

 private:
  pid_t m_pid = -1;
};

constexpr char kQuietStart[] = "[Options]\nStartupNew=0\n";

TEST(ProgramStart, AStartAndItsExitReadTheSettingsFileOnceAndWriteItOnce) {
  Home home;
  home.WriteSettings(std::string(kQuietStart) + "DecimalPlaces=3\n[Recent File List]\nFile1=" +
                     (home.Root() / "old.wqs").string() + "\n");
  FileEvents events(home.Settings());
  ASSERT_TRUE(events.IsWatching());
  Program program(home, {});
  ASSERT_TRUE(program.IsStarted());
  ASSERT_TRUE(program.WaitForWindow("Pelmora Zoket - Untitled")) << program.Windows();
  ASSERT_TRUE(program.Close());
  EXPECT_EQ(events.Reads(), 1);
  EXPECT_EQ(events.Writes(), 1);
  const std::string saved = ReadAll(home.Settings());
  EXPECT_NE(saved.find("StartupNew=0"), std::string::npos) << saved;
  EXPECT_NE(saved.find("DecimalPlaces=3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("old.wqs"), std::string::npos) << saved;
}

// File > Exit chosen with the keys while the Inputs panel is open: the panel goes with the
// main window and the program ends.
TEST(ProgramStart, ExitWithTheInputsPanelOpenClosesThePanelAndEndsTheProgram) {
  Home home;
  home.WriteSettings(kQuietStart);
  Program program(home, {});
  ASSERT_TRUE(program.IsStarted());
  ASSERT_TRUE(program.WaitForWindow("Pelmora Zoket - Untitled")) << program.Windows();
  // The splash over the start takes the first key for itself.
  ASSERT_TRUE(program.WaitForWindow("About Pelmora Zoket")) << program.Windows();
  ASSERT_TRUE(program.Press("Escape"));
  ASSERT_TRUE(WaitFor([&] { return program.Windows() == "Pelmora Zoket - Untitled"; })) << program.Windows();
  ASSERT_TRUE(program.OpenMenu('v')) << program.Windows();
  ASSERT_TRUE(program.Press("Down Return"));  // the second entry, Inputs
  ASSERT_TRUE(program.WaitForWindow("Inputs")) << program.Windows();
  ASSERT_TRUE(program.OpenMenu('f')) << program.Windows();
  ASSERT_TRUE(program.Press("x"));  // Exit
  EXPECT_TRUE(program.WaitForEnd()) << "still open:\n" << program.Windows();
}

// Milliseconds from the start until the main window first painted.
long FirstPaintMs(const Home& home) {
  const fs::path note = home.Root() / "first-paint";
  fs::remove(note);
  const auto start = std::chrono::system_clock::now();
  Program program(home, {}, {{"KORVANE_FIRST_PAINT_FILE", note.string()}});
  if (!program.IsStarted()) return -1;
  if (!WaitFor([&] { return fs::exists(note) && fs::file_size(note) > 0; }, 60s)) return -1;
  const long long painted = std::stoll(ReadAll(note));
  return static_cast<long>(
      (painted -
       std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count()) /
      1000000);
}

TEST(ProgramStart, ALargeSettingsFileDoesNotHoldUpTheFirstWindow) {
  Home home;
  home.WriteSettings(kQuietStart);
  FirstPaintMs(home);  // the first start fills the caches the others find
  const long small = FirstPaintMs(home);
  std::string large = kQuietStart;
  for (int i = 0; large.size() < 900 * 1024; ++i)
    large += "[Board" + std::to_string(i) + "]\nPort=/dev/ttyACM" + std::to_string(i) + "\n";
  home.WriteSettings(large);
  const long slow = FirstPaintMs(home);
  ASSERT_GT(small, 0);
  ASSERT_GT(slow, 0);
  // Against the small file's start, so that a loaded machine slowing both does not count; a
  // file parsed once per key took three times as long again.
  EXPECT_LT(slow, 2 * small + 500) << "small file " << small << " ms, 0.9 MB file " << slow << " ms";
}

TEST(ProgramStart, ASettingsFileTooLargeToReadStillStartsAndSaysSo) {
  Home home;
  std::string huge = kQuietStart;
  huge.resize(34u << 20, ';');
  home.WriteSettings(huge);
  Program program(home, {});
  ASSERT_TRUE(program.IsStarted());
  // Soon: the main window, and over it the box that tells of the file (the start page waits
  // for the box).
  EXPECT_TRUE(
      WaitFor([&] { return program.Windows() == "Pelmora Zoket\nPelmora Zoket - Untitled"; }, 30s))
      << program.Windows();
  EXPECT_EQ(fs::file_size(home.Settings()), huge.size());
}

TEST(ProgramStart, ADocumentNamedInBytesThatAreNoUtf8OpensAndIsRemembered) {
  Home home;
  home.WriteSettings(kQuietStart);
  const fs::path sample =
      fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs";
  const std::string name = (home.Root() / "caf\xE9.wqs").string();
  fs::copy_file(sample, name);
  Program program(home, {name});
  ASSERT_TRUE(program.IsStarted());
  // The title shows the byte that is no text as the replacement mark.
  ASSERT_TRUE(program.WaitForWindow("Pelmora Zoket - caf\xEF\xBF\xBD.wqs")) << program.Windows();
  ASSERT_TRUE(program.Close());
  const std::string saved = ReadAll(home.Settings());
  EXPECT_NE(saved.find("caf\xE9.wqs"), std::string::npos) << saved;
}

// Answers the boxes of the running program and keeps their texts.
class Boxes {
 public:
  Boxes() {
    App().SetMessageBoxHook([this](const std::u16string& text, uint32_t) {
      texts.push_back(CaaToWx(text).utf8_string());
      return IDOK;
    });
  }
  ~Boxes() { App().SetMessageBoxHook({}); }
  std::vector<std::string> texts;
};

TEST(FileMessages, AFailedOpenSaysWhyTheFileCouldNotBeRead) {
  Home home;
  const fs::path folder = home.Root() / "folder.wqs";
  fs::create_directories(folder);
  std::ofstream(home.Root() / "notes.wqs") << "these are notes\n";
  const std::string sample =
      ReadAll(fs::path(PlatProgramDir()) / "Samples" / "Examples" / "Traffic lights.wqs");
  std::ofstream(home.Root() / "cut.wqs", std::ios::binary) << sample.substr(0, sample.size() / 2);
  struct Case {
    fs::path file;
    const char* says;
  };
  const Case cases[] = {
      {home.Root() / "missing.wqs", "there is no file of that name."},
      {folder, "it is a folder, not a file."},
      {home.Root() / "notes.wqs", "it is not a Pelmora Zoket document that this version can read."},
      {home.Root() / "cut.wqs", "its content is damaged."},
  };
  for (const Case& c : cases) {
    Boxes boxes;
    EXPECT_FALSE(App().OpenDocumentFile(AaSystemPath(c.file.string())));
    ASSERT_FALSE(boxes.texts.empty()) << c.file;
    EXPECT_EQ(boxes.texts.back(), "Could not read file '" + c.file.string() + "': " + c.says);
  }
}

TEST(FileMessages, ASettingsFileTooLargeToReadIsNamedInItsBox) {
  Home home;
  home.WriteSettings(std::string(PlatProfile::kMaxFileBytes + 1, ';'));
  const std::string before = PlatProfile::Path();
  PlatProfile::SetPath(home.Settings().string());
  Boxes boxes;
  App().ReportSettingsFile();
  PlatProfile::SetPath(before);
  EXPECT_EQ(boxes.texts,
            std::vector<std::string>{"The settings file '" + home.Settings().string() +
                                     "' is too large and was not read: the program starts with "
                                     "its default settings and leaves the file as it is."});
}

}  // namespace
