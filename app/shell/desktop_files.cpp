/*
 * Looks for the desktop entry and the MIME package in the data folders and writes whichever is
 * missing into the user's own. Each file is read from the "desktop" folder beside the program,
 * written through AaReplaceFile, and followed by the tool that rebuilds the matching database. The
 * entry also has its command rewritten on the way, while the MIME package is copied as it is.
 */
#include "app/shell/desktop_files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <cerrno>

#include "base/routines/file_replace.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

// The user's folder comes first, then the system list. An unset or empty XDG_DATA_DIRS means the
// two default folders, and empty parts are dropped, so "/a::/b" gives /a and /b.
std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs{PlatDataHome()};
  const char* system = std::getenv("XDG_DATA_DIRS");
  std::string list = system && *system ? system : "/usr/local/share:/usr/share";
  std::stringstream parts(list);
  for (std::string dir; std::getline(parts, dir, ':');)
    if (!dir.empty()) dirs.push_back(dir);
  return dirs;
}

// The error code keeps a folder that can't be read from throwing; the file then counts as absent.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool ReadAll(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

bool WriteAll(const fs::path& path, const std::string& text) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  return AaReplaceFile(path.string(), [&text](FILE* file) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  });
}

// Quotes an argument of the entry's command as the desktop entry specification wants.
std::string QuoteExecArgument(const std::string& arg) {
  // An empty argument has to be quoted too, or it would vanish from the command. "/opt/korvane"
  // stays as it is, while "/opt/my apps/korvane" gets quotes for its space.
  bool plain = !arg.empty();
  for (char c : arg)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_'))
      plain = false;
  if (plain) return arg;
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

extern "C" char** environ;

// Runs a desktop database tool on a folder and waits for it; a missing tool is no error,
// the desktop then reads the files when it next builds its caches.
void RunDatabaseTool(const char* tool, const fs::path& folder) {
  // Must stay alive until the spawn, since argv points into its buffer.
  const std::string dir = folder.string();
  char* argv[] = {const_cast<char*>(tool), const_cast<char*>(dir.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, tool, nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  // A signal can interrupt the wait, which is then taken up again so that the child is reaped. The
  // tool's exit status is not looked at.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string CWrenDesktopEntryFor(const std::string& entry, const std::string& program) {
  std::stringstream in(entry);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // Every line that begins with "Exec=" is changed, while "TryExec=" is not, as the match must
    // be at the start. With program /opt/korvane, "Exec=old %F" becomes "Exec=/opt/korvane %F".
    if (line.rfind("Exec=", 0) == 0) {
      // Only the program changes: the field codes after it stay.
      const size_t space = line.find(' ');
      const std::string rest = space == std::string::npos ? "" : line.substr(space);
      line = "Exec=" + QuoteExecArgument(program) + rest;
    }
    out += line + "\n";
  }
  return out;
}

bool CWrenInstallDesktopFiles(const std::string& programDir) {
  bool entry = false, mime = false;
  for (const std::string& dir : DataDirs()) {
    entry = entry || Exists(fs::path(dir) / "applications" / kWrenDesktopFile);
    mime = mime || Exists(fs::path(dir) / "mime" / "packages" / kWrenMimeFile);
  }
  // The two files are looked up separately and may lie in different folders. The user's folder is
  // among those searched, so what is written below is found at the next call.
  if (entry && mime) return true;
  const fs::path source = fs::path(programDir) / "desktop";
  const fs::path home = PlatDataHome();
  std::string text;
  if (!entry) {
    if (!ReadAll(source / kWrenDesktopFile, text)) return false;
    const std::string program = (fs::path(programDir) / "korvane").string();
    if (!WriteAll(home / "applications" / kWrenDesktopFile, CWrenDesktopEntryFor(text, program)))
      return false;
    RunDatabaseTool("update-desktop-database", home / "applications");
  }
  if (!mime) {
    if (!ReadAll(source / kWrenMimeFile, text)) return false;
    // A failure here leaves an entry written above in place; the next call then finds it and has
    // only this part left to do.
    if (!WriteAll(home / "mime" / "packages" / kWrenMimeFile, text)) return false;
    // The desktop knows a type from the database built from the packages, not the package.
    RunDatabaseTool("update-mime-database", home / "mime");
  }
  return true;
}
