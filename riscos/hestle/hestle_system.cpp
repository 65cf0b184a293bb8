/*
 * Provides the services that lean on the platform: a fixed Windows platform number, a rectangle
 * drawn with temporary pen and brush, a timed wait and a single-instance test. The test rests on a
 * file lock whose name LockFileFor derives from the caller's.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/folders.h"
#include "platform/gdi/gdi.h"
#include "riscos/hestle/hestle_internal.h"

namespace {
constexpr int32_t kPlatformWin32Nt = 2;

// Named like a mutex, kept as a locked file: only letters, digits, '.', '-' and '_' reach
// the file name.
std::string LockFileFor(const char* name) {
  std::string safe;
  for (const char* p = name; *p && safe.size() < 100; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_';
    // Other characters and a leading dot become underscores, so "a b" gives "a_b" and ".x" gives
    // "_x". Names that map to the same text, or agree in their first 100 characters, share one
    // lock.
    safe += ok && !(safe.empty() && c == '.') ? c : '_';
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? runtime : PlatTempDir();
  return folder + "/Vostrand-" + safe + ".lock";
}
}  // namespace

extern "C" {

int32_t GetWindowsVersion() { return kPlatformWin32Nt; }

void DrawRectangle(HDC dc, COLORREF pen, COLORREF brush, const int32_t box[4]) {
  if (!dc || !box) return;
  HPEN made_pen = pen == kDrawNone ? nullptr : CreatePen(PS_SOLID, 0, pen);
  HBRUSH made_brush = brush == kDrawNone ? nullptr : CreateSolidBrush(brush);
  HGDIOBJ old_pen = SelectObject(dc, made_pen ? made_pen : GetStockObject(NULL_PEN));
  HGDIOBJ old_brush = SelectObject(dc, made_brush ? made_brush : GetStockObject(NULL_BRUSH));
  Rectangle(dc, box[0], box[1], box[2], box[3]);
  // The previous objects go back first, because a pen or brush must not be deleted while it is
  // selected into a device context.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  if (made_pen) DeleteObject(made_pen);
  if (made_brush) DeleteObject(made_brush);
}

// Yields in a loop until the time is up, so the thread stays runnable; the steady clock keeps
// changes to the system time from affecting the wait.
void Pause(uint32_t ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

BOOL AlreadyRunning(const char* name) {
  if (!name) return FALSE;
  std::string path = LockFileFor(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return FALSE;
  // The lock belongs to this particular open of the file, so a second call with the same name in
  // one process also returns TRUE. It vanishes with the process, so a leftover file does not block
  // the next start.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return TRUE;
  }
  return FALSE;  // the descriptor stays open, and locked, for the life of the process
}

}  // extern "C"
