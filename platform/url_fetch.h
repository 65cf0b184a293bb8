#pragma once
// One URL's body through libcurl, on the calling thread: HTTPS with the certificates
// checked against the system's authorities or a bundle of the caller's, a bounded number of redirects (each one checked like the first
// address), a size cap, a connect timeout and a stall timeout, and a cancel that is looked
// at every few milliseconds. Plain HTTP is taken only from the loopback address 127.0.0.1,
// where the tests' own servers listen.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class PlatUrlResult {
  kOk,
  kCancelled,
  kNoNetwork,  // no route, no name, connection refused
  kNotFound,   // 404 or 410
  kTooLarge,   // over the size cap
  kTimedOut,   // no connection, or no bytes for too long
  kCutOff,     // the connection ended before the body did
  kInsecure,   // not HTTPS (the address or a redirect), or a certificate that fails
  kRefused,    // any other answer than 2xx
  kFailed,     // the sink refused bytes, or libcurl failed otherwise
};

struct PlatUrlLimits {
  uint64_t maxBytes = 64u << 20;
  uint32_t connectTimeoutMs = 10000;
  // A transfer that receives nothing for this long gives up.
  uint32_t stallTimeoutMs = 15000;
  int maxRedirects = 5;
  // A PEM file of the certificate authorities to trust in place of the system's; empty
  // trusts the system's. Certificates are always checked, host names too.
  std::string caFile;
};

// `sink` takes each run of bytes as it arrives (false stops with kFailed); `progress`, when
// given, hears (received, expected or 0 when unknown); `cancelled` is polled. `reason`,
// when given, gets libcurl's own words for a failure (which certificate check failed, say),
// and is emptied on success.
PlatUrlResult PlatUrlFetch(const std::string& url, const PlatUrlLimits& limits,
                           const std::function<bool(const uint8_t*, size_t)>& sink,
                           const std::function<void(uint64_t, uint64_t)>& progress,
                           const std::function<bool()>& cancelled,
                           std::string* reason = nullptr);

// Whether the address may be fetched at all: https://, or http:// to 127.0.0.1.
bool PlatUrlIsAllowed(const std::string& url);
