#pragma once
// A small HTTP/1.1 server of the tests' own on 127.0.0.1 (and never another address): each
// path answers with a fixed reply that can be whole, cut off, silent, slow or a redirect.
// Every connection gets a thread; Stop ends them all and closes the port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LocalHttpServer {
 public:
  enum class Mode {
    kWhole,   // the status, headers and body
    kCut,     // a Content-Length of the whole body, half of it, then the connection closes
    kSilent,  // the headers, then nothing until the server stops
    kSlow,    // the body in `chunk`-byte pieces with `delayMs` between them
    kChunked  // no Content-Length: the body in chunked encoding
  };
  struct Reply {
    Reply(int status = 200, std::string body = {}, Mode mode = Mode::kWhole, size_t chunk = 1024,
          int delayMs = 0, std::string location = {})
        : status(status),
          body(std::move(body)),
          mode(mode),
          chunk(chunk),
          delayMs(delayMs),
          location(std::move(location)) {}
    static Reply Redirect(const std::string& to) { return Reply(302, "", Mode::kWhole, 0, 0, to); }
    int status;
    std::string body;
    Mode mode;
    size_t chunk;
    int delayMs;
    std::string location;
  };

  LocalHttpServer() { Start(); }
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Set(const std::string& path, const Reply& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = reply;
  }
  void Set(const std::string& path, const std::string& body) { Set(path, Reply{200, body}); }
  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::u16string Url16(const std::string& path) const {
    const std::string url = Url(path);
    return std::u16string(url.begin(), url.end());
  }
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[path];
  }
  int Port() const { return port_; }
  bool Running() const { return listener_ >= 0; }

  void Stop() {
    if (listener_ < 0) return;
    stopping_ = true;
    accept_.join();
    ::close(listener_);
    listener_ = -1;
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
  }

 private:
  void Start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    accept_ = std::thread([this] { AcceptLoop(); });
  }

  void AcceptLoop() {
    while (!stopping_) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, client] { Serve(client); });
    }
  }

  bool SendAll(int socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Sleeps, waking early when the server stops; false then.
  bool Pause(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (stopping_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_;
  }

  void Serve(int client) {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd wait{client, POLLIN, 0};
      if (stopping_) break;
      if (::poll(&wait, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    const size_t space = request.find(' ');
    const size_t end = space == std::string::npos ? space : request.find(' ', space + 1);
    const std::string path =
        end == std::string::npos ? std::string() : request.substr(space + 1, end - space - 1);
    Reply reply{404, "not here"};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_[path];
      if (auto found = replies_.find(path); found != replies_.end()) reply = found->second;
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    if (reply.mode == Mode::kChunked)
      head += "Transfer-Encoding: chunked\r\n";
    else
      head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    if (SendAll(client, head)) {
      switch (reply.mode) {
        case Mode::kWhole:
          SendAll(client, reply.body);
          break;
        case Mode::kCut:
          SendAll(client, reply.body.substr(0, reply.body.size() / 2));
          break;
        case Mode::kSilent:
          while (Pause(20)) {
          }
          break;
        case Mode::kSlow:
          for (size_t at = 0; at < reply.body.size(); at += reply.chunk)
            if (!SendAll(client, reply.body.substr(at, reply.chunk)) || !Pause(reply.delayMs))
              break;
          break;
        case Mode::kChunked:
          for (size_t at = 0; at < reply.body.size(); at += reply.chunk) {
            const std::string piece = reply.body.substr(at, reply.chunk);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            if (!SendAll(client, size + piece + "\r\n") || (reply.delayMs && !Pause(reply.delayMs)))
              break;
          }
          SendAll(client, "0\r\n\r\n");
          break;
      }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accept_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
};
