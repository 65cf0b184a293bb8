/*
 * Fetches a document and hands its bytes to the caller's sink as they arrive. PlatUrlFetch follows
 * redirects itself, and each address must pass PlatUrlIsAllowed before FetchOnce makes a single
 * request to it. FetchOnce drives curl in short turns on the calling thread, and between turns
 * reports progress and looks for a cancel or a stall. Within those turns curl calls OnBytes, which
 * notes in the shared Transfer why it refused data; FromCode reads those notes to choose the
 * result.
 */
#include "platform/url_fetch.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Longest wait for the network in one turn of the loop, so a cancel is looked for again even when
// no bytes come.
constexpr int kPollMs = 20;

// Must run before other curl calls, so both public functions begin with it. Threads that arrive
// together wait for the one initialisation.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one request, shared by FetchOnce and OnBytes. The pointers are borrowed from
// FetchOnce's frame and arguments and hold only while it runs. The flags are needed because curl
// reports every refusal by OnBytes as the same CURLE_WRITE_ERROR.
struct Transfer {
  CURL* easy = nullptr;
  const PlatUrlLimits* limits = nullptr;
  const std::function<bool(const uint8_t*, size_t)>* sink = nullptr;
  uint64_t received = 0;
  long status = 0;
  bool tooLarge = false;
  bool sinkFailed = false;
  bool httpError = false;
  Clock::time_point lastBytes = Clock::now();
};

// Returning n lets the transfer go on; returning 0 for a piece that holds bytes makes curl end it
// with CURLE_WRITE_ERROR.
size_t OnBytes(char* bytes, size_t size, size_t count, void* context) {
  auto* t = static_cast<Transfer*>(context);
  const size_t n = size * count;
  // Set before the status is looked at, so a redirect's dropped body also counts as a sign of life
  // for the stall check.
  t->lastBytes = Clock::now();
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
  // A redirect's own body is dropped; an error's ends the transfer.
  if (t->status >= 300 && t->status < 400) return n;
  if (t->status < 200 || t->status >= 400) {
    t->httpError = true;
    return 0;
  }
  // Tested before the sink sees the piece, and so it holds even when the server announces no
  // length. With a limit of 100 and 90 received, a piece of 20 is refused whole.
  if (t->received + n > t->limits->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  if (n && !(*t->sink)(reinterpret_cast<const uint8_t*>(bytes), n)) {
    t->sinkFailed = true;
    return 0;
  }
  t->received += n;
  return n;
}

PlatUrlResult FromStatus(long status) {
  if (status == 404 || status == 410) return PlatUrlResult::kNotFound;
  return PlatUrlResult::kRefused;
}

PlatUrlResult FromCode(CURLcode code, const Transfer& t) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return PlatUrlResult::kNoNetwork;
    case CURLE_OPERATION_TIMEDOUT:
      return PlatUrlResult::kTimedOut;
    case CURLE_FILESIZE_EXCEEDED:
      return PlatUrlResult::kTooLarge;
    // This comes from OnBytes, whose flags tell the reason; a refusal by the sink ends as kFailed.
    case CURLE_WRITE_ERROR:
      if (t.tooLarge) return PlatUrlResult::kTooLarge;
      if (t.httpError) return FromStatus(t.status);
      return PlatUrlResult::kFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
      return PlatUrlResult::kCutOff;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return PlatUrlResult::kInsecure;
    default:
      return PlatUrlResult::kFailed;
  }
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// One request without following redirects; `next` gets the redirect's address.
PlatUrlResult FetchOnce(const std::string& url, const PlatUrlLimits& limits,
                        const std::function<bool(const uint8_t*, size_t)>& sink,
                        const std::function<void(uint64_t, uint64_t)>& progress,
                        const std::function<bool()>& cancelled, std::string& next,
                        std::string& reason) {
  next.clear();
  reason.clear();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) return PlatUrlResult::kFailed;
  Transfer t;
  t.easy = easy.get();
  t.limits = &limits;
  t.sink = &sink;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are left to PlatUrlFetch, which has to check the new address first.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits.caFile.c_str());
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  // Otherwise curl may use signals for its timeouts, and those act on the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Korvane");
  // Only connecting gets a curl timeout. The whole transfer has no time limit, just the limit on
  // silence in the loop below.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBytes);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  // Documents as they are: no compressed transfer to unpack.
  curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return PlatUrlResult::kFailed;

  // This stands if the loop ends without a finished message from curl.
  PlatUrlResult result = PlatUrlResult::kFailed;
  bool done = false;
  t.lastBytes = Clock::now();
  while (!done) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      done = true;
      const CURLcode code = message->data.result;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t.status);
      if (code != CURLE_OK) {
        result = FromCode(code, t);
        // Our own write callback's refusals read better in our words than in curl's.
        if (t.httpError)
          reason = "The server answered " + std::to_string(t.status);
        else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
          reason = "Larger than " + std::to_string(limits.maxBytes) + " bytes";
        else
          reason = errorText[0] ? errorText : curl_easy_strerror(code);
      } else if (t.status >= 300 && t.status < 400) {
        // The address is already absolute, but its memory belongs to the curl handle, so it is
        // copied into next before the handle goes. A 3xx answer without an address, such as 304,
        // counts as refused. kOk with next filled tells PlatUrlFetch to go on.
        char* location = nullptr;
        curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
        if (location) next = location;
        result = location ? PlatUrlResult::kOk : PlatUrlResult::kRefused;
      } else if (t.status >= 200 && t.status < 300) {
        result = PlatUrlResult::kOk;
      } else {
        result = FromStatus(t.status);
        reason = "The server answered " + std::to_string(t.status);
      }
    }
    if (done || running == 0) break;
    if (progress) {
      curl_off_t expected = -1;
      curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
      // An expected size of zero means the length is not known; curl gives -1 in that case.
      progress(t.received, expected > 0 ? static_cast<uint64_t>(expected) : 0);
    }
    if (cancelled && cancelled()) {
      result = PlatUrlResult::kCancelled;
      reason = "Cancelled";
      break;
    }
    if (Clock::now() - t.lastBytes > std::chrono::milliseconds(limits.stallTimeoutMs)) {
      result = PlatUrlResult::kTimedOut;
      reason = "Nothing received for " + std::to_string(limits.stallTimeoutMs) + " ms";
      break;
    }
    curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
  }
  // A last report with both numbers equal, so progress ends at the full size even when no length
  // was announced. A redirect makes none, since another request follows.
  if (result == PlatUrlResult::kOk && next.empty() && progress) progress(t.received, t.received);
  // The early breaks leave the transfer attached, and curl wants it taken out before either handle
  // is cleaned up.
  curl_multi_remove_handle(multi.get(), e);
  // The buffer lives on this frame only.
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
  return result;
}

}  // namespace

bool PlatUrlIsAllowed(const std::string& url) {
  GlobalInit();
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool allowed = false;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    if (scheme && host) {
      const std::string s(scheme), h(host);
      allowed = s == "https" || (s == "http" && h == "127.0.0.1");
    }
    // Either string may still be null here, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return allowed;
}

PlatUrlResult PlatUrlFetch(const std::string& url, const PlatUrlLimits& limits,
                           const std::function<bool(const uint8_t*, size_t)>& sink,
                           const std::function<void(uint64_t, uint64_t)>& progress,
                           const std::function<bool()>& cancelled, std::string* reason) {
  GlobalInit();
  std::string ignored;
  std::string& why = reason ? *reason : ignored;
  std::string address = url;
  // Counts the redirects followed so far, so a maxRedirects of 3 allows four requests and 0 allows
  // just the first.
  for (int hop = 0; hop <= limits.maxRedirects; ++hop) {
    if (!PlatUrlIsAllowed(address)) {
      why = "Only HTTPS addresses are fetched: " + address;
      return PlatUrlResult::kInsecure;
    }
    std::string next;
    const PlatUrlResult result = FetchOnce(address, limits, sink, progress, cancelled, next, why);
    // Only kOk with a further address goes round again; a finished document or a failure ends
    // here.
    if (result != PlatUrlResult::kOk || next.empty()) {
      if (result == PlatUrlResult::kOk) why.clear();
      return result;
    }
    address = next;
  }
  why = "More than " + std::to_string(limits.maxRedirects) + " redirects";
  return PlatUrlResult::kRefused;
}
