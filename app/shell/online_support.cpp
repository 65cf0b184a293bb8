#include "app/shell/online_support.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/folders.h"

extern "C" char** environ;

std::string CWrenSupportPage(const std::string& folder, const std::string& program) {
  std::string name = program.substr(program.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  if (name.empty()) return {};
  return PlatFindNoCase(folder, name + ".HTM");
}

bool CWrenOpenInBrowser(const std::string& page) {
  if (page.empty()) return false;
  static const char kOpener[] = "xdg-open";
  // A path the opener could take for one of its options is given from the current folder.
  std::string argument = page[0] == '-' ? "./" + page : page;
  char* argv[] = {const_cast<char*>(kOpener), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener can stay until the browser closes; it is waited for away from the window.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
