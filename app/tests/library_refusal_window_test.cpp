// The program, run beside drawing libraries that cannot bind (Loomfen missing), says why
// in a box and on its error output, and ends without opening its main window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The first visible window of the process whose name matches the pattern; 0 for none.
unsigned long WindowOf(pid_t pid, const std::string& pattern) {
  const std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                              " --name '" + pattern + "' 2>/dev/null";
  unsigned long id = 0;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    if (std::fscanf(out, "%lu", &id) != 1) id = 0;
    pclose(out);
  }
  return id;
}

// Waits for the process to end; its wait status, or -1 when it did not end in time.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

TEST(LibraryRefusal, WithoutItsDrawingLibrariesTheProgramSaysWhyAndDoesNotStart) {
  const char* programDir = std::getenv("KORVANE_PROGRAM_DIR");
  ASSERT_NE(programDir, nullptr);
  const fs::path dir = fs::temp_directory_path() / ("korvane-refusal-" + std::to_string(getpid()));
  fs::create_directories(dir / "home");
  // Quillon finds the libraries it binds beside itself; Loomfen is not there.
  for (const char* library : {"Quillon.so", "Spindrel.so", "Hestle.so"})
    fs::create_symlink(fs::path(programDir) / library, dir / library);
  const fs::path errors = dir / "errors.txt";

  // The test's own environment, with the library folder, a home and no leak report of its
  // own for the refused start.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LD_LIBRARY_PATH=", 0) && entry.rfind("HOME=", 0) && entry.rfind("ASAN_OPTIONS=", 0))
      environment.push_back(entry);
  }
  environment.push_back("LD_LIBRARY_PATH=" + dir.string());
  environment.push_back("HOME=" + (dir / "home").string());
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = (fs::path(programDir) / "korvane").string();
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);

  unsigned long box = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!box && std::chrono::steady_clock::now() < deadline) {
    box = WindowOf(pid, "^Error$");
    if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(box, 0u) << "no box said why";
  EXPECT_EQ(WindowOf(pid, "Pelmora Zoket"), 0u) << "the main window opened";
  if (box) {
    // The box may be found before the window manager has mapped it, when it cannot be made
    // active yet: answered again until it takes.
    const std::string answer = "xdotool windowactivate --sync " + std::to_string(box) +
                               " key --clearmodifiers Return";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < until) {
      answered = std::system(answer.c_str()) == 0;
      if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(answered) << "the box never took the answer";
  }
  int status = WaitForExit(pid, std::chrono::seconds(30));
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end";
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
  }
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Loomfen.so"), std::string::npos) << text.str();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
