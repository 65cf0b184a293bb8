// Online indexes, their cache and the downloads, against a server of the test's own on
// 127.0.0.1: the index format's rules, whole and failed transfers (each with its reason,
// none leaving a file behind), HTTPS with certificates of an authority the test makes, and
// the background refresh of an index.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "base/online/mem_file_online.h"
#include "base/online/online_downloader.h"
#include "base/online/online_index.h"
#include "base/routines/native_path.h"
#include "base/tests/local_http_server.h"
#include "base/tests/test_certificates.h"
#include "base/text/text_loader.h"

namespace fs = std::filesystem;

namespace {

// Polls every 5 ms, since the work waited for runs on another thread. The condition is tested
// before the clock, so one that already holds succeeds even with no time left. The limit is a
// guard against hanging, not a measure of speed.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, so a test that must tell missing from empty has to check that the file exists.
std::string ReadNative(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Native(const CxxFileSpec& spec) {
  return AaNativePath(spec.Path());
}

// The cache in a folder of the test's own, the real fetcher and a small size cap; the
// timeouts are far off, so that a loaded machine never cuts a transfer short (a test that
// shows a timeout sets its own).
class Online : public ::testing::Test {
 protected:
  static constexpr uint32_t kFarOffMs = 600000;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so it needs a string it may change.
    // Each test gets a new folder and sees no cache of another.
    std::string pattern = (fs::temp_directory_path() / "korvane-online-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    // The old value is copied because the pointer from getenv may not outlast the setenv below.
    // The flag keeps "not set" apart from "set but empty", so that TearDown can put back either
    // one.
    const char* old = std::getenv("XDG_CACHE_HOME");
    oldCache_ = old ? old : "";
    hadCache_ = old != nullptr;
    ::setenv("XDG_CACHE_HOME", root_.c_str(), 1);
    // The fetcher and the limits are static state shared by the whole process; TearDown takes both
    // back.
    CxxMemFileSetUrlFetcher(&CxxMemFileLoadOnline::LoadFromUrl);
    PlatUrlLimits limits;
    // 256 KiB is 262144 bytes: the 100000 byte document fits, while the 300 KiB body used for the
    // size test does not.
    limits.maxBytes = 256 * 1024;
    limits.stallTimeoutMs = kFarOffMs;
    limits.connectTimeoutMs = kFarOffMs;
    CxxMemFileLoadOnline::SetLimits(limits, kFarOffMs);
  }
  void TearDown() override {
    CxxMemFileSetUrlFetcher(nullptr);
    CxxMemFileLoadOnline::SetLimits(PlatUrlLimits{});
    if (hadCache_)
      ::setenv("XDG_CACHE_HOME", oldCache_.c_str(), 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
    // With an error code remove_all reports trouble there instead of throwing, so a failed
    // clean-up does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The native cache folder of a sub-folder.
  fs::path CacheFolder(const std::string& sub) const { return root_ / "Vostrand" / sub; }
  // Names in the folder, other than the listed ones: leftovers of a transfer.
  static std::vector<std::string> Names(const fs::path& folder) {
    // Every name in the folder is returned, sorted because a directory is listed in no fixed
    // order. A folder that does not exist gives an empty list, as the iterator then starts at its
    // end. Comparing the whole list is what reveals files left by a transfer.
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads an index from text. The address is where the index is said to come from, and entries
  // starting with "@" are resolved against its folder; sub names the cache folder their local
  // copies belong to.
  bool ReadIndex(CaaOnlineIndex& index, const std::u16string& text, const char16_t* address,
                 const char16_t* sub = u"Sub") {
    CxxTStringStream stream(text);
    return index.Read(stream, address, sub);
  }

  fs::path root_;
  std::string oldCache_;
  bool hadCache_ = false;
};

// The index format -------------------------------------------------------------------

TEST_F(Online, IndexHeaderNeedsASignatureAndAKnownVersion) {
  struct Case {
    const char16_t* text;
    bool accepted;
  };
  // The signature is compared without regard to case or surrounding blanks, and two names are
  // accepted. The version has to be exactly 1.00 or 1.01: neither 1.0 nor 1.02 will do. The stamp
  // line must be there, though it may lack a line end.
  const Case cases[] = {
      {u"pelmoraindex\n1.01\nstamp\n", true},
      {u"  QuibbIndex \r\n 1.00\r\nstamp", true},
      {u"PelmoraIndex\n1.0\nstamp\n", false},
      {u"PelmoraIndex\n1.02\nstamp\n", false},
      {u"OtherIndex\n1.00\nstamp\n", false},
      {u"PelmoraIndex\n1.00\n", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    CaaOnlineIndex index;
    EXPECT_EQ(ReadIndex(index, c.text, nullptr), c.accepted)
        << CxxTString(c.text).ToStdStringUtf8();
  }
}

TEST_F(Online, IndexEntriesFollowTheBaseInForceAndSkipWhatDoesNotFit) {
  CaaOnlineIndex index;
  ASSERT_TRUE(ReadIndex(index,
                        u"PelmoraIndex\n1.01\nedition 7\n"
                        u"\n"
                        u"first.wqs,@first.wqs\n"
                        u"lonely name\n"
                        u"@ https://b.example/docs/ \n"
                        u"  second.wqs , @ second.wqs , ignored\n"
                        u"\"a, b.wqs\",https://c.example/x.wqs\n"
                        u"..\\up.wqs,@up.wqs\n"
                        u"sub/down.wqs,@down.wqs\n"
                        u"c:drive.wqs,@drive.wqs\n"
                        u"..,@dots\n"
                        // the old site's base is no base; as an entry its name has "/"
                        u"@http://www.pelmora.co.uk/old/,https://d.example/old.wqs\n"
                        u"\n\nlast.wqs,@last.wqs",
                        u"https://a.example/index/online.txt"));
  EXPECT_EQ(index.m_stamp, u"edition 7");
  struct Want {
    const char16_t* name;
    const char16_t* url;
  };
  const Want want[] = {
      {u"first.wqs", u"https://a.example/index/first.wqs"},
      {u"second.wqs", u"https://b.example/docs/second.wqs"},
      {u"a, b.wqs", u"https://c.example/x.wqs"},
      {u"last.wqs", u"https://b.example/docs/last.wqs"},
  };
  ASSERT_EQ(index.m_entries.size(), std::size(want));
  char16_t folder[CaaOnlineFile::kPathSize];
  ASSERT_TRUE(CaaOnlineFile::GetCacheFolder(folder, u"Sub"));
  for (size_t i = 0; i < std::size(want); ++i) {
    // The index i is printed because the order counts too: entries keep the order of their lines.
    EXPECT_EQ(index.m_entries[i].m_name, want[i].name) << i;
    EXPECT_EQ(index.m_entries[i].m_url, want[i].url) << i;
    EXPECT_EQ(Native(index.m_entries[i].m_local),
              (CacheFolder("Sub") / CxxTString(want[i].name).ToStdStringUtf8()).string())
        << i;
  }
}

TEST_F(Online, AnIndexReadWithoutAnAddressGivesTheBareName) {
  CaaOnlineIndex index;
  ASSERT_TRUE(ReadIndex(index, u"PelmoraIndex\n1.00\ns\nN.wqs,@N.wqs\n", nullptr, u"S"));
  ASSERT_EQ(index.m_entries.size(), 1u);
  // With no address there is no base to put in front, so "@N.wqs" becomes the bare name. The local
  // path does not depend on the address and is complete.
  EXPECT_EQ(index.m_entries[0].m_url, u"N.wqs");
  EXPECT_EQ(Native(index.m_entries[0].m_local), (CacheFolder("S") / "N.wqs").string());
}

TEST_F(Online, TheCacheFolderNamesGoBetweenTheRootAndTheSubFolder) {
  // The empty second name adds no folder level, so the path is Vostrand, One, S and not one with
  // an empty part.
  CaaOnlineFile::SetCacheFolderNames(u"One", u"");
  char16_t folder[CaaOnlineFile::kPathSize];
  ASSERT_TRUE(CaaOnlineFile::GetCacheFolder(folder, u"S"));
  // The names are static, so they are emptied before the result is compared; otherwise later tests
  // would look in the wrong folder.
  CaaOnlineFile::SetCacheFolderNames(u"", u"");
  EXPECT_EQ(AaNativePath(folder), (root_ / "Vostrand" / "One" / "S").string());
}

TEST_F(Online, ReadingTwiceGivesTheSameEntriesAndEqualStampsDropNothing) {
  const std::u16string text = u"PelmoraIndex\n1.01\nA\nx.wqs,@x.wqs\ny.wqs,@y.wqs\n";
  CaaOnlineIndex first, second;
  ASSERT_TRUE(ReadIndex(first, text, u"https://a.example/"));
  ASSERT_TRUE(ReadIndex(second, text, u"https://a.example/"));
  ASSERT_EQ(first.m_entries.size(), 2u);
  // The folder has to exist before the copies are written, as an ofstream does not create folders.
  ASSERT_TRUE(CaaOnlineFile::EnsureCacheFolder(u"Sub"));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(first.m_entries[i].m_url, second.m_entries[i].m_url);
    // The unnamed stream is closed at the end of the statement, so the file is complete on disk
    // before IsLocal looks for it.
    std::ofstream(Native(first.m_entries[i].m_local)) << "copy";
  }
  first.DropCacheIfChanged(second);
  EXPECT_TRUE(first.m_entries[0].IsLocal() && first.m_entries[1].IsLocal());
  CaaOnlineIndex other;
  ASSERT_TRUE(ReadIndex(other, u"PelmoraIndex\n1.01\nB\n", u"https://a.example/"));
  // The stamp is now B instead of A, so the copies on disk count as outdated and both are deleted.
  // The entries themselves stay in the list.
  first.DropCacheIfChanged(other);
  EXPECT_FALSE(first.m_entries[0].IsLocal() || first.m_entries[1].IsLocal());
}

TEST_F(Online, ListsFindAndDeleteEntriesIgnoringCase) {
  CaaOnlineIndex index;
  ASSERT_TRUE(ReadIndex(index, u"PelmoraIndex\n1.01\nA\nLift.wqs,@Lift.wqs\nBell.wqs,@Bell.wqs\n",
                        u"https://a.example/"));
  ASSERT_TRUE(CaaOnlineFile::EnsureCacheFolder(u"Sub"));
  for (const CaaOnlineFile& entry : index.m_entries) std::ofstream(Native(entry.m_local)) << "x";
  CxxFileSpec local;
  // Address and name must both match the same entry, here the second, hence 1. The call also fills
  // in the local path. Bell's address with Lift's name fits no single entry and gives -1.
  EXPECT_EQ(index.m_entries.FindByUrlAndName(local, u"HTTPS://A.EXAMPLE/BELL.WQS", u"bell.wqs"), 1);
  EXPECT_EQ(Native(local), (CacheFolder("Sub") / "Bell.wqs").string());
  EXPECT_EQ(index.m_entries.FindByUrlAndName(local, u"https://a.example/Bell.wqs", u"Lift.wqs"),
            -1);
  // This deletes the cached file and not the entry, which can still be asked below whether it is
  // local.
  index.m_entries.DeleteLocalByName(u"LIFT.WQS");
  EXPECT_FALSE(index.m_entries[0].IsLocal());
  EXPECT_TRUE(index.m_entries[1].IsLocal());
}

TEST_F(Online, ALocalCopyIsUsedWithoutTheNetwork) {
  LocalHttpServer server;
  server.Set("/doc.wqs", "from the server");
  CaaOnlineFile file;
  ASSERT_TRUE(file.SetInCache(server.Url16("/doc.wqs").c_str(), u"Sub", u"doc.wqs"));
  ASSERT_TRUE(CaaOnlineFile::EnsureCacheFolder(u"Sub"));
  // The cached text differs from the server's, so the content shows which one was used. The
  // request count of 0 then rules out a download whose result was thrown away.
  std::ofstream(Native(file.m_local)) << "cached";
  EXPECT_TRUE(file.EnsureLocal(nullptr));
  CxxMemFile memory;
  EXPECT_TRUE(file.Load(memory, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.Data()), memory.Length()), "cached");
  EXPECT_EQ(server.Requests("/doc.wqs"), 0);
}

// Transfers -------------------------------------------------------------------------

TEST_F(Online, AWholeDownloadLandsInTheCacheUnderItsOwnName) {
  LocalHttpServer server;
  std::string body(100000, '\0');
  // The factor 7 is odd, so the pattern runs through all 256 byte values, zero and line ends among
  // them; at i = 37 it is 259, which wraps to 3. A transfer that treated the body as text would
  // change it.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.Set("/files/doc.wqs", body);
  server.Set("/empty", "");
  CxxFileSpec local;
  ASSERT_TRUE(CaaOnlineFile::EnsureCached(local, server.Url16("/files/doc.wqs").c_str(), u"Sub",
                                          u"doc.wqs", nullptr));
  EXPECT_EQ(ReadNative(Native(local)), body);
  // One name in the folder means that the transfer left no working file next to the document.
  EXPECT_EQ(Names(CacheFolder("Sub")), std::vector<std::string>{"doc.wqs"});
  CxxMemFile empty;
  // An empty body is a success of length 0 and must not be taken for a failed transfer.
  EXPECT_TRUE(empty.LoadFromUrl(server.Url16("/empty").c_str()));
  EXPECT_EQ(empty.Length(), 0u);
}

TEST_F(Online, ARedirectIsFollowedASecondTimeAndNoFurtherThanFive) {
  LocalHttpServer server;
  server.Set("/there", "arrived");
  server.Set("/hop", LocalHttpServer::Reply::Redirect(server.Url("/there")));
  server.Set("/loop", LocalHttpServer::Reply::Redirect(server.Url("/loop")));
  server.Set("/away", LocalHttpServer::Reply::Redirect("http://localhost:1/x"));
  CxxMemFile file;
  ASSERT_TRUE(file.LoadFromUrl(server.Url16("/hop").c_str()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Length()), "arrived");
  EXPECT_FALSE(file.LoadFromUrl(server.Url16("/loop").c_str()));
  // The first request plus five redirects makes six; the sixth answer is again a redirect and is
  // not followed.
  EXPECT_EQ(server.Requests("/loop"), 6);
  EXPECT_FALSE(file.LoadFromUrl(server.Url16("/away").c_str()));
  EXPECT_EQ(CxxMemFileLoadOnline::LastError(), PlatUrlResult::kInsecure);
}

TEST_F(Online, AFailedDownloadSaysWhyAndLeavesTheCacheAsItWas) {
  LocalHttpServer server;
  using Mode = LocalHttpServer::Mode;
  // 300 KiB is 307200 bytes, over the cap of 262144. It is served in two ways: a chunked reply
  // does not state its length beforehand, so there the cap has to be applied to the bytes as they
  // arrive.
  const std::string big(300 * 1024, 'x');
  server.Set("/cut", LocalHttpServer::Reply{200, std::string(5000, 'c'), Mode::kCut});
  server.Set("/silent", LocalHttpServer::Reply{200, std::string(5000, 's'), Mode::kSilent});
  server.Set("/big", LocalHttpServer::Reply{200, big});
  server.Set("/big-chunked", LocalHttpServer::Reply{200, big, Mode::kChunked, 16384});
  server.Set("/refused", LocalHttpServer::Reply{500, "broken"});
  // A second server is started and stopped to get an address on which nobody listens any more. The
  // address has to be taken while it still runs.
  LocalHttpServer closed;
  const std::string nobody = closed.Url("/nothing");
  closed.Stop();
  struct Case {
    std::string url;
    PlatUrlResult why;
  };
  const Case cases[] = {
      {server.Url("/missing"), PlatUrlResult::kNotFound},
      {server.Url("/cut"), PlatUrlResult::kCutOff},
      {server.Url("/silent"), PlatUrlResult::kTimedOut},
      {server.Url("/big"), PlatUrlResult::kTooLarge},
      {server.Url("/big-chunked"), PlatUrlResult::kTooLarge},
      {server.Url("/refused"), PlatUrlResult::kRefused},
      {nobody, PlatUrlResult::kNoNetwork},
      {"http://localhost:1/plain", PlatUrlResult::kInsecure},
      {"ftp://127.0.0.1/file", PlatUrlResult::kInsecure},
  };
  ASSERT_TRUE(CaaOnlineFile::EnsureCacheFolder(u"Sub"));
  // This older copy is the target of a download in every row below and must survive all of them.
  CaaOnlineFile kept;
  ASSERT_TRUE(kept.SetInCache(nullptr, u"Sub", u"kept.wqs"));
  std::ofstream(Native(kept.m_local)) << "the old copy";
  for (const Case& c : cases) {
    // Only the silent one is given a short stall timeout: no other may end on a stall.
    PlatUrlLimits limits = CxxMemFileLoadOnline::GetLimits();
    limits.stallTimeoutMs = c.why == PlatUrlResult::kTimedOut ? 400 : kFarOffMs;
    CxxMemFileLoadOnline::SetLimits(limits, kFarOffMs);
    // Widening character by character is enough because the addresses are plain ASCII.
    const std::u16string url(c.url.begin(), c.url.end());
    CxxFileSpec local;
    const auto start = std::chrono::steady_clock::now();
    // The first download is for a name not yet in the cache and must leave nothing under it; the
    // second, to the kept file, must not touch the old content. New bytes may therefore not
    // replace a file before the transfer is complete.
    EXPECT_FALSE(CaaOnlineFile::EnsureCached(local, url.c_str(), u"Sub", u"new.wqs", nullptr))
        << c.url;
    // LastError holds the reason of the latest transfer, so it is read before the second download
    // starts.
    EXPECT_EQ(CxxMemFileLoadOnline::LastError(), c.why) << c.url;
    // Far beyond the 400 ms stall timeout, far short of the transfer's limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << c.url;
    EXPECT_FALSE(CaaOnlineFile::DownloadTo(kept.m_local, url.c_str(), nullptr)) << c.url;
    EXPECT_EQ(Names(CacheFolder("Sub")), std::vector<std::string>{"kept.wqs"}) << c.url;
    EXPECT_EQ(ReadNative(Native(kept.m_local)), "the old copy") << c.url;
  }
}

TEST_F(Online, ATransferGivesUpAtItsTimeLimitOrWhenCancelled) {
  LocalHttpServer server;
  // A byte every 50 ms: the whole body takes 50 s, far longer than the limit.
  server.Set("/trickle", LocalHttpServer::Reply{200, std::string(1000, 't'),
                                                LocalHttpServer::Mode::kSlow, 1, 50});
  // Only the time limit can end it: the connection and stall timeouts are far off.
  CxxMemFileLoadOnline::SetLimits(CxxMemFileLoadOnline::GetLimits(), 600);
  CxxMemFile file;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(file.LoadFromUrl(server.Url16("/trickle").c_str()));
  EXPECT_EQ(CxxMemFileLoadOnline::LastError(), PlatUrlResult::kTimedOut);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(600));
  EXPECT_LT(took, std::chrono::seconds(30));  // a guard: the body alone would take 50
  // What arrived before the limit may stay in the memory file, so a caller has to go by the result
  // and not by the length.
  EXPECT_LT(file.Length(), 1000u);

  // With a cancel flag there is no time limit: the flag ends it, once bytes are coming.
  CxxMemFileLoadOnline loader;
  // The flag is set on one thread and read by the transfer on another, so it is atomic.
  std::atomic<int> cancel{0};
  // Waiting for the first byte ensures that the transfer is cut in the middle; the check for a
  // length above 0 depends on it.
  std::thread canceller([&] {
    while (loader.GetReceived() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cancel = 1;
  });
  CxxMemFile partial;
  EXPECT_FALSE(loader.Load(partial, server.Url16("/trickle").c_str(), &cancel));
  // The thread refers to the loader and the flag on this stack, so it is joined before they go.
  canceller.join();
  EXPECT_EQ(loader.GetError(), PlatUrlResult::kCancelled);
  EXPECT_GT(partial.Length(), 0u);
  EXPECT_LT(partial.Length(), 1000u);
}

TEST_F(Online, ProgressCountsTheBytesAsTheyArrive) {
  LocalHttpServer server;
  // Eight pieces of 1000 bytes, 30 ms apart, take about a quarter of a second, which leaves time
  // for the callback to see several stages.
  server.Set("/slow", LocalHttpServer::Reply{200, std::string(8000, 'p'),
                                             LocalHttpServer::Mode::kSlow, 1000, 30});
  CxxMemFileLoadOnline loader;
  CxxMemFile file;
  std::vector<uint64_t> seen;
  ASSERT_TRUE(loader.Load(file, server.Url16("/slow").c_str(), nullptr, [&] {
    // The callback may run many times between two pieces, so a count is noted just when it
    // changed. Returning true lets the transfer go on.
    if (seen.empty() || seen.back() != loader.GetReceived()) seen.push_back(loader.GetReceived());
    return true;
  }));
  EXPECT_EQ(loader.GetExpected(), 8000u);
  // Three of the possible stages are enough: on a busy machine several pieces may arrive between
  // two calls.
  EXPECT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(file.Length(), 8000u);
}

TEST_F(Online, AWaitThatAnswersFalseCancelsTheTransfer) {
  LocalHttpServer server;
  server.Set("/slow", LocalHttpServer::Reply(200, std::string(8000, 'p'),
                                             LocalHttpServer::Mode::kSlow, 100, 50));
  CxxMemFileLoadOnline loader;
  CxxMemFile file;
  // The body takes 4 s to come: a transfer that ran on would end whole, and true.
  EXPECT_FALSE(loader.Load(file, server.Url16("/slow").c_str(), nullptr,
                           [&] { return loader.GetReceived() < 300; }));
  EXPECT_EQ(loader.GetError(), PlatUrlResult::kCancelled);
  // The callback gives up at 300 bytes, so at least that many are in the file; more may have come
  // in by then, but not all 8000.
  EXPECT_GE(file.Length(), 300u);
  EXPECT_LT(file.Length(), 8000u);
}

// HTTPS ----------------------------------------------------------------------------------

// The body when the fetch succeeds; else empty, with the reason and its words.
struct Fetched {
  // The defaults describe a fetch that has not succeeded; FetchWithAuthority then overwrites every
  // field.
  bool ok = false;
  std::string body;
  PlatUrlResult why = PlatUrlResult::kOk;
  std::string reason;
};

// Through the memory file's fetcher, with the limits the fixture set and `caFile`.
Fetched FetchWithAuthority(const std::string& url, const std::string& caFile) {
  // Starts from the limits in force and changes just the authority file, so each call replaces the
  // one set by the call before. An empty name stands for the system's authorities.
  PlatUrlLimits limits = CxxMemFileLoadOnline::GetLimits();
  limits.caFile = caFile;
  // The stall timeout is passed as the total limit too; the fixture sets both to the same far-off
  // value, so this keeps the total as it was.
  CxxMemFileLoadOnline::SetLimits(limits, limits.stallTimeoutMs);
  Fetched fetched;
  CxxMemFile file;
  const std::u16string url16(url.begin(), url.end());
  fetched.ok = file.LoadFromUrl(url16.c_str());
  // The body is copied even after a failure, so that the test can check that nothing of it got
  // through.
  fetched.body.assign(reinterpret_cast<const char*>(file.Data()), file.Length());
  fetched.why = CxxMemFileLoadOnline::LastError();
  fetched.reason = CxxMemFileLoadOnline::LastReason();
  return fetched;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(Online, HttpsIsFetchedOnlyFromACertificateOfATrustedAuthorityForTheHost) {
  TestCertificates authority;
  ASSERT_TRUE(authority.Made());
  const fs::path caFile = root_ / "authority.pem";
  // The unnamed stream closes here, so the whole file is on disk before the first fetch reads it.
  std::ofstream(caFile) << authority.AuthorityPem();
  // Another authority, which signs the same certificate for a server nobody trusts.
  TestCertificates stranger;
  ASSERT_TRUE(stranger.Made());

  struct Case {
    const char* name;
    TestCertificates::Issued certificate;
    std::string caFile;  // empty: the system's authorities
    bool ok;
    const char* words;  // in the reason, ignoring case
  };
  const std::string trusted = caFile.string();
  // The last two arguments of Issue are the start and end of validity in seconds from now: -7 *
  // 86400 to -86400 ended a day ago, and 86400 to 7 * 86400 begins tomorrow. In every failing row
  // one thing is wrong, and the word looked for in the reason belongs to that fault, so a refusal
  // on other grounds does not pass.
  const Case cases[] = {
      {"good", authority.Issue("IP:127.0.0.1"), trusted, true, ""},
      {"good, the system's authorities", authority.Issue("IP:127.0.0.1"), "", false,
       "issuer"},
      {"an unknown authority", stranger.Issue("IP:127.0.0.1"), trusted, false, "issuer"},
      {"another host", authority.Issue("DNS:elsewhere.example,IP:127.0.0.2"), trusted, false,
       "127.0.0.1"},
      {"expired", authority.Issue("IP:127.0.0.1", -7 * 86400, -86400), trusted, false,
       "expired"},
      {"not yet valid", authority.Issue("IP:127.0.0.1", 86400, 7 * 86400), trusted, false,
       "not yet valid"},
      {"a missing bundle", authority.Issue("IP:127.0.0.1"), (root_ / "none.pem").string(), false,
       "none.pem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.certificate.certificate.empty());
    // A new server for each row starts with a request count of zero, which the checks below rely
    // on.
    LocalHttpServer server(LocalHttpServer::Tls{c.certificate.certificate, c.certificate.key});
    ASSERT_TRUE(server.Running());
    server.Set("/doc.wqs", "over TLS");
    const std::string url = server.Url("/doc.wqs");
    // rfind from position 0 tests for a prefix. It makes sure that TLS is really in use and that
    // the host is the numeric address the certificates are issued for.
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
    const Fetched fetched = FetchWithAuthority(url, c.caFile);
    EXPECT_EQ(fetched.ok, c.ok) << fetched.reason;
    if (c.ok) {
      EXPECT_EQ(fetched.body, "over TLS");
      EXPECT_EQ(server.Requests("/doc.wqs"), 1);
      EXPECT_EQ(fetched.reason, "");
    } else {
      // Every certificate problem gives the same error value, so only the words of the reason tell
      // one from another.
      EXPECT_EQ(fetched.why, PlatUrlResult::kInsecure);
      EXPECT_NE(Lower(fetched.reason).find(c.words), std::string::npos) << fetched.reason;
      // The client refused before it asked for anything.
      EXPECT_EQ(server.Requests("/doc.wqs"), 0);
      EXPECT_TRUE(fetched.body.empty());
    }
  }
}

// The background refresh ---------------------------------------------------------------

class Downloader : public Online {
 protected:
  // Publishes an index with two files beside it. The "@" entries resolve to the folder the index
  // is fetched from, and the stamp is repeated in the bodies, so a cached file shows which edition
  // it came from. The folder has to end in a slash.
  void Serve(LocalHttpServer& server, const std::string& folder, const std::string& stamp) {
    server.Set(folder + "index.txt",
               "PelmoraIndex\n1.01\n" + stamp + "\na.wqs,@a.wqs\nb.wqs,@b.wqs\n");
    server.Set(folder + "a.wqs", "A of " + stamp);
    server.Set(folder + "b.wqs", "B of " + stamp);
  }
};

TEST_F(Downloader, AFirstRunFetchesTheIndexAndEveryFileThenListsTheCachedCopy) {
  LocalHttpServer server;
  Serve(server, "/one/", "s1");
  CaaOnlineDownloader downloader;
  CaaOnlineIndex shown;
  std::atomic<uint8_t> refresh{1};
  const std::u16string url = server.Url16("/one/index.txt");
  // False means that no cached index could be listed; the fetch goes on in the background and is
  // awaited below.
  EXPECT_FALSE(downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh));
  ASSERT_TRUE(WaitFor([&] { return downloader.HasNewIndex(); }));
  // a.wqs is read as soon as b.wqs is there, which counts on the files being fetched in the order
  // of the index.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(CacheFolder("Sub") / "b.wqs"); }));
  EXPECT_EQ(ReadNative(CacheFolder("Sub") / "a.wqs"), "A of s1");
  // The downloader is stopped before the new index is applied, so no download is writing to the
  // folder while the old copies are deleted.
  downloader.Stop();
  EXPECT_TRUE(downloader.ApplyNewIndex());
  EXPECT_FALSE(fs::exists(CacheFolder("Sub") / "a.wqs"));
  // The index is now in the cache, so the same call returns true and fills the list at once; the
  // deleted files are fetched again in the background.
  EXPECT_TRUE(downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh));
  ASSERT_EQ(shown.m_entries.size(), 2u);
  EXPECT_EQ(shown.m_entries[1].m_url, server.Url16("/one/b.wqs"));
  // The same edition again: nothing new, and the refresh flag is spent.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(CacheFolder("Sub") / "b.wqs"); }));
  downloader.Stop();
  EXPECT_FALSE(downloader.HasNewIndex());
  EXPECT_EQ(refresh.load(), 0);
}

TEST_F(Downloader, AFailingFirstAddressFallsBackToTheSecond) {
  LocalHttpServer server;
  Serve(server, "/two/", "s2");
  CaaOnlineDownloader downloader;
  CaaOnlineIndex shown;
  const std::u16string second = server.Url16("/two/index.txt");
  // Nothing was set for the first address, so it answers as not found. The flag is null, yet the
  // index is fetched: with an empty cache there is no other way to get one.
  EXPECT_FALSE(downloader.Prepare(shown, server.Url16("/gone/index.txt").c_str(), second.c_str(),
                                  u"Sub", u"index.txt", nullptr));
  ASSERT_TRUE(WaitFor([&] { return downloader.HasNewIndex(); }));
  downloader.Stop();
  ASSERT_EQ(downloader.GetNewIndex().m_entries.size(), 2u);
  // The entries are resolved against the address that answered, not the one tried first.
  EXPECT_EQ(downloader.GetNewIndex().m_entries[0].m_url, server.Url16("/two/a.wqs"));
  EXPECT_TRUE(fs::exists(CacheFolder("Sub") / "index.txt"));
}

TEST_F(Downloader, WithACachedIndexAndNoRefreshOnlyMissingFilesAreFetched) {
  LocalHttpServer server;
  Serve(server, "/three/", "s3");
  const std::u16string url = server.Url16("/three/index.txt");
  CaaOnlineIndex shown;
  {
    // The inner scope ends this downloader before a file is removed, so the fetch below can come
    // from the second one alone.
    CaaOnlineDownloader first;
    first.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", nullptr);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(CacheFolder("Sub") / "b.wqs"); }));
  }
  fs::remove(CacheFolder("Sub") / "a.wqs");
  // The count is taken as it stands instead of assuming 1; the check below is about whether it
  // grows.
  const int indexRequests = server.Requests("/three/index.txt");
  std::atomic<uint8_t> refresh{0};
  CaaOnlineDownloader downloader;
  EXPECT_TRUE(downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(CacheFolder("Sub") / "a.wqs"); }));
  downloader.Stop();
  // With a refresh flag of 0 the cached index is trusted and not asked for again. b.wqs was
  // already there, so its single request dates from the first downloader.
  EXPECT_EQ(server.Requests("/three/index.txt"), indexRequests);
  EXPECT_EQ(server.Requests("/three/b.wqs"), 1);
  EXPECT_FALSE(downloader.HasNewIndex());
}

TEST_F(Downloader, ADamagedIndexIsNeverCachedAndANewEditionReplacesTheFiles) {
  LocalHttpServer server;
  Serve(server, "/four/", "s4");
  const std::u16string url = server.Url16("/four/index.txt");
  CaaOnlineIndex shown;
  // Set once and used for all four Prepare calls: the later fetches of the index depend on the
  // flag outliving both the first run and the damaged answer.
  std::atomic<uint8_t> refresh{1};
  CaaOnlineDownloader downloader;
  downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(CacheFolder("Sub") / "b.wqs"); }));
  downloader.Stop();
  const std::string cached = ReadNative(CacheFolder("Sub") / "index.txt");

  // One letter is missing from the signature, so the transfer itself succeeds and the text is
  // refused when it is read.
  server.Set("/four/index.txt", "PelmoraIndx\n\x01\xff\xfe garbage\n");
  EXPECT_TRUE(downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh));
  // The first run made one request, so the second shows that the damaged index really was fetched.
  // Without this wait the checks below could pass before anything had happened.
  ASSERT_TRUE(WaitFor([&] { return server.Requests("/four/index.txt") >= 2; }));
  // Stop is repeated until it answers true, so the worker is done with the damaged text before the
  // cache is compared.
  ASSERT_TRUE(WaitFor([&] { return downloader.Stop(); }));
  EXPECT_FALSE(downloader.HasNewIndex());
  EXPECT_EQ(ReadNative(CacheFolder("Sub") / "index.txt"), cached);
  EXPECT_EQ(shown.m_entries.size(), 2u);

  Serve(server, "/four/", "s5");
  // The old edition is still the one listed here, as the new index waits until ApplyNewIndex puts
  // it in place.
  EXPECT_TRUE(downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh));
  ASSERT_TRUE(WaitFor([&] { return downloader.HasNewIndex(); }));
  downloader.Stop();
  EXPECT_TRUE(downloader.ApplyNewIndex());
  EXPECT_TRUE(downloader.Prepare(shown, url.c_str(), u"", u"Sub", u"index.txt", &refresh));
  EXPECT_EQ(shown.m_stamp, u"s5");
  // Applying the index deleted the s4 files, so b.wqs being there again means that it is from s5,
  // and a.wqs, listed before it, is too.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(CacheFolder("Sub") / "b.wqs"); }));
  downloader.Stop();
  EXPECT_EQ(ReadNative(CacheFolder("Sub") / "a.wqs"), "A of s5");

  // Clearing takes the index as well as the files it lists, so no name is left in the folder.
  CaaOnlineDownloader::ClearCache(url.c_str(), u"Sub", u"index.txt");
  EXPECT_TRUE(Names(CacheFolder("Sub")).empty());
}

}  // namespace
