// Which addresses a transfer may start from (or be redirected to): HTTPS anywhere, plain
// HTTP only to the loopback address the tests' servers use, nothing else at all.
#include "platform/url_fetch.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlFetch, OnlyHttpsOrLoopbackHttpIsAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.org/index.txt", true},
      {"HTTPS://example.org/", true},
      {"http://127.0.0.1:8080/index.txt", true},
      {"http://example.org/index.txt", false},
      {"http://localhost/index.txt", false},
      {"http://127.0.0.2/index.txt", false},
      {"http://[::1]/index.txt", false},
      {"file:///etc/passwd", false},
      {"ftp://127.0.0.1/x", false},
      {"not a url", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatUrlIsAllowed(c.url), c.allowed) << c.url;
}

TEST(UrlFetch, AForbiddenAddressIsRefusedBeforeAnyConnection) {
  int bytes = 0;
  const PlatUrlResult result =
      PlatUrlFetch("http://example.org/", PlatUrlLimits{},
                   [&](const uint8_t*, size_t) { return ++bytes > 0; }, {}, {});
  EXPECT_EQ(result, PlatUrlResult::kInsecure);
  EXPECT_EQ(bytes, 0);
}

}  // namespace
