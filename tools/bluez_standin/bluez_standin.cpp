#include "tools/bluez_standin/bluez_standin.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "link/ble/bluez.h"

extern char** environ;

namespace {

// `stdoutRead` receives the child's standard output; a quiet child's errors go nowhere.
pid_t Spawn(const std::vector<std::string>& argv, int* stdoutRead, bool quiet) {
  int pipefd[2] = {-1, -1};
  if (stdoutRead && pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutRead) {
    // The write end becomes the child's descriptor 1; the two original descriptors are then
    // surplus in the child and are closed there.
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
  }
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // The pointers borrow the strings' storage, so argv must stay unchanged until posix_spawn has
  // returned.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn takes args[0] as a path and does not search PATH; it returns an error number,
  // which is reduced to -1 here.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (stdoutRead) {
    // The parent has to give up its copy of the write end, or ReadLine would never see end of file
    // when the child exits without printing a line.
    close(pipefd[1]);
    *stdoutRead = pipefd[0];
  }
  return pid;
}

// Reads byte by byte so that nothing after the newline is consumed. End of file or a read error
// ends the line too, so a child that dies before printing gives an empty string.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Blocks until the child has gone, which also reaps it. Resetting pid to -1 makes a second call do
// nothing.
void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace

BluezStandin::~BluezStandin() {
  Stop();
}

// "C4:7A:1B:2C:3D:4E" gives "/org/bluez/hci0/dev_C4_7A_1B_2C_3D_4E"; the fixed prefix holds no
// colon, so replacing over the whole path is enough.
std::string BluezStandin::DevicePath(const std::string& address) {
  std::string path = "/org/bluez/hci0/dev_" + address;
  for (char& c : path)
    if (c == ':') c = '_';
  return path;
}

bool BluezStandin::Start(const std::string& ptyPath,
                         const std::vector<BluezStandinDevice>& devices) {
  Stop();
  int out = -1;
  bus_ = Spawn({KORVANE_DBUS_DAEMON, "--session", "--nofork", "--print-address=1",
                "--address=unix:tmpdir=/tmp"},
               &out, true);
  if (bus_ < 0) return false;
  address_ = ReadLine(out);
  close(out);
  // A return of false leaves what was already spawned in bus_ and standin_, for Stop or the
  // destructor to end.
  if (address_.empty()) return false;

  std::vector<std::string> argv = {KORVANE_SYSTEM_PYTHON, KORVANE_BLUEZ_STANDIN, "--address",
                                   address_};
  if (!ptyPath.empty()) {
    argv.push_back("--pty");
    argv.push_back(ptyPath);
  }
  for (const BluezStandinDevice& d : devices) {
    argv.push_back("--device");
    argv.push_back(d.name + "," + d.address + "," + (d.paired ? "1" : "0") + "," +
                   (d.uart ? "1" : "0"));
  }
  standin_ = Spawn(argv, nullptr, false);
  if (standin_ < 0) return false;
  CmbBluez& bluez = CmbBluez::Instance();
  bluez.SetBusAddress(address_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (bluez.Available()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void BluezStandin::Stop() {
  End(standin_);
  End(bus_);
  if (!address_.empty()) CmbBluez::Instance().SetBusAddress("");
  address_.clear();
}

std::vector<std::string> BluezStandin::Calls() {
  std::vector<std::string> out;
  GVariant* reply = nullptr;
  if (!CmbBluez::Instance().Call("/", "org.korvane.BluezStandin", "Calls", nullptr, 5000,
                                 nullptr, &reply))
    return out;
  // The reply is a tuple whose first member is the string array. g_variant_get_strv allocates only
  // the outer array and the strings stay in the variant, hence g_free and the copying before the
  // unrefs.
  GVariant* list = g_variant_get_child_value(reply, 0);
  gsize n = 0;
  const gchar** items = g_variant_get_strv(list, &n);
  for (gsize i = 0; i < n; ++i) out.emplace_back(items[i]);
  g_free(items);
  g_variant_unref(list);
  g_variant_unref(reply);
  return out;
}

size_t BluezStandin::CountCalls(const std::string& prefix) {
  size_t n = 0;
  for (const std::string& c : Calls())
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

void BluezStandin::Drop() {
  CmbBluez::Instance().Call("/", "org.korvane.BluezStandin", "Drop", nullptr, 5000);
}

void BluezStandin::Notify(const std::vector<uint8_t>& value) {
  // "@ay" takes the finished byte array as it is, and g_variant_new takes over its floating
  // reference, so there is nothing to unref here.
  GVariant* bytes =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, value.data(), value.size(), 1);
  CmbBluez::Instance().Call("/", "org.korvane.BluezStandin", "Notify",
                            g_variant_new("(@ay)", bytes), 5000);
}

void BluezStandin::SetPairMode(const std::string& mode) {
  CmbBluez::Instance().Call("/", "org.korvane.BluezStandin", "SetPairMode",
                            g_variant_new("(s)", mode.c_str()), 5000);
}

void BluezStandin::AddDevice(const BluezStandinDevice& d) {
  CmbBluez::Instance().Call(
      "/", "org.korvane.BluezStandin", "AddDevice",
      g_variant_new("(ssbb)", d.name.c_str(), d.address.c_str(), d.paired, d.uart), 5000);
}
