#pragma once
// What happens to one file, from the kernel's notices on its folder: how often it was
// read (opened and closed without writing) and written (written under its name and
// closed, or a file renamed into its place). The folder must exist before the counting
// starts.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class FileEvents {
 public:
  explicit FileEvents(const std::filesystem::path& file) : m_name(file.filename().string()) {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
      ::inotify_add_watch(m_fd, file.parent_path().c_str(),
                          IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO);
  }
  ~FileEvents() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;

  bool IsWatching() const { return m_fd >= 0; }
  int Reads() {
    Drain();
    return m_reads;
  }
  int Writes() {
    Drain();
    return m_writes;
  }

 private:
  void Drain() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      if (n <= 0) return;
      for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len > 0 && m_name == event->name) {
          if (event->mask & IN_CLOSE_NOWRITE) ++m_reads;
          if (event->mask & IN_MODIFY) m_modified = true;
          // A file renamed into place and closed afterwards was written once, not twice.
          if ((event->mask & IN_CLOSE_WRITE) && m_modified) ++m_writes;
          if (event->mask & IN_CLOSE_WRITE) m_modified = false;
          if (event->mask & IN_MOVED_TO) ++m_writes;
        }
        p += sizeof(inotify_event) + event->len;
      }
    }
  }

  std::string m_name;
  int m_fd = -1;
  int m_reads = 0;
  int m_writes = 0;
  bool m_modified = false;
};
