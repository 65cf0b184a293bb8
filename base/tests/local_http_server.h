#pragma once
// A small HTTP/1.1 server of the tests' own on 127.0.0.1 (and never another address): each
// path answers with a fixed reply that can be whole, cut off, silent, slow or a redirect.
// Given a certificate and its key it speaks HTTPS instead (OpenSSL). Every connection gets
// a thread; Stop ends them all and closes the port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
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

  // The server's certificate and its key, as PEM text.
  struct Tls {
    std::string certificate;
    std::string key;
  };

  LocalHttpServer() { Start(); }
  // HTTPS with this certificate; not Running when the certificate or key do not load.
  explicit LocalHttpServer(const Tls& tls) {
    if (LoadTls(tls)) Start();
  }
  ~LocalHttpServer() {
    Stop();
    SSL_CTX_free(tls_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Set(const std::string& path, const Reply& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = reply;
  }
  void Set(const std::string& path, const std::string& body) { Set(path, Reply{200, body}); }
  // "http://127.0.0.1:<port><path>", or https:// in TLS mode.
  std::string Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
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
  // TLS handshakes that the client ended without a request (it refused the certificate).
  int RefusedHandshakes() const { return refusedHandshakes_.load(); }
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
  // One client: its socket, non-blocking, and its TLS session in TLS mode.
  struct Client {
    int socket = -1;
    SSL* ssl = nullptr;
  };

  bool LoadTls(const Tls& tls) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* certificate = BIO_new_mem_buf(tls.certificate.data(), static_cast<int>(tls.certificate.size()));
    BIO* key = BIO_new_mem_buf(tls.key.data(), static_cast<int>(tls.key.size()));
    X509* x509 = certificate ? PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* pkey = key ? PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr) : nullptr;
    const bool ok = context && x509 && pkey && SSL_CTX_use_certificate(context, x509) == 1 &&
                    SSL_CTX_use_PrivateKey(context, pkey) == 1 &&
                    SSL_CTX_check_private_key(context) == 1;
    X509_free(x509);
    EVP_PKEY_free(pkey);
    BIO_free(certificate);
    BIO_free(key);
    if (!ok) {
      SSL_CTX_free(context);
      return false;
    }
    // OpenSSL writes with write(), which raises SIGPIPE when a client that refused the
    // certificate has hung up: the test would die of it.
    std::signal(SIGPIPE, SIG_IGN);
    tls_ = context;
    return true;
  }

  // Waits up to 20 ms for the socket to be ready; false once the server stops.
  bool WaitReady(int socket, short events) {
    if (stopping_) return false;
    pollfd wait{socket, events, 0};
    ::poll(&wait, 1, 20);
    return !stopping_;
  }

  // The TLS handshake; false when the client gave up on it.
  bool Handshake(Client& client) {
    client.ssl = SSL_new(tls_);
    if (!client.ssl || SSL_set_fd(client.ssl, client.socket) != 1) return false;
    for (;;) {
      const int r = SSL_accept(client.ssl);
      if (r == 1) return true;
      const int error = SSL_get_error(client.ssl, r);
      if (error == SSL_ERROR_WANT_READ) {
        if (!WaitReady(client.socket, POLLIN)) return false;
      } else if (error == SSL_ERROR_WANT_WRITE) {
        if (!WaitReady(client.socket, POLLOUT)) return false;
      } else {
        return false;
      }
    }
  }

  // Bytes read; 0 when the connection ended, -1 when nothing is there yet.
  ssize_t Receive(Client& client, char* buffer, size_t size) {
    if (!client.ssl) {
      const ssize_t n = ::recv(client.socket, buffer, size, 0);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
      return n < 0 ? 0 : n;
    }
    const int n = SSL_read(client.ssl, buffer, static_cast<int>(size));
    if (n > 0) return n;
    const int error = SSL_get_error(client.ssl, n);
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? -1 : 0;
  }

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
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, client] { Serve(client); });
    }
  }

  bool SendAll(Client& client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const size_t left = bytes.size() - sent;
      ssize_t n = 0;
      bool again = false;
      if (client.ssl) {
        n = SSL_write(client.ssl, bytes.data() + sent, static_cast<int>(left));
        if (n <= 0) {
          const int error = SSL_get_error(client.ssl, static_cast<int>(n));
          again = error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
        }
      } else {
        n = ::send(client.socket, bytes.data() + sent, left, MSG_NOSIGNAL);
        again = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      }
      if (again) {
        if (!WaitReady(client.socket, POLLOUT)) return false;
        continue;
      }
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

  void Serve(int socket) {
    Client client{socket, nullptr};
    if (tls_ && !Handshake(client)) {
      ++refusedHandshakes_;
      Close(client);
      return;
    }
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const ssize_t n = Receive(client, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (!WaitReady(socket, POLLIN)) break;
        continue;
      }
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
    Close(client);
  }

  void Close(Client& client) {
    if (client.ssl) {
      SSL_shutdown(client.ssl);
      SSL_free(client.ssl);
    }
    ::shutdown(client.socket, SHUT_RDWR);
    ::close(client.socket);
  }

  SSL_CTX* tls_ = nullptr;
  std::atomic<int> refusedHandshakes_{0};
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accept_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
};
