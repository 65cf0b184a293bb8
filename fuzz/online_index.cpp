// Arbitrary bytes as a downloaded online index, decoded as UTF-8 the way the downloader
// decodes it and read with and without an address. Every entry must name a file directly
// inside the cache folder: a name that could reach elsewhere is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files/mem_file.h"
#include "base/online/online_index.h"
#include "base/routines/native_path.h"
#include "base/text/text_loader.h"

namespace {
// The cache of this run: a folder of its own, never the user's, removed at the end.
char gCacheHome[64] = "/tmp/korvane-fuzz-online-XXXXXX";

void MakeCacheHome() {
  static const bool made = [] {
    if (!::mkdtemp(gCacheHome)) return false;
    ::setenv("XDG_CACHE_HOME", gCacheHome, 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(gCacheHome, ignored);
    });
    return true;
  }();
  (void)made;
}

void CheckInside(const CaaOnlineIndex& index, const std::string& folder) {
  for (const CaaOnlineFile& entry : index.m_entries) {
    const std::string path = AaNativePath(entry.m_local.Path());
    if (path.compare(0, folder.size() + 1, folder + "/") != 0 ||
        path.find('/', folder.size() + 1) != std::string::npos)
      __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  MakeCacheHome();
  CxxMemFile bytes;
  if (size && bytes.Write(data, static_cast<uint32_t>(size)) != size) return 0;
  bytes.Seek(0);
  CxxTStringStream text;
  if (!CxxStreamFromMemFile(text, bytes, 65001)) return 0;
  char16_t folder[CaaOnlineFile::kPathSize];
  if (!CaaOnlineFile::GetCacheFolder(folder, u"Fuzz")) return 0;
  const std::string native = AaNativePath(folder);

  CaaOnlineIndex withAddress, without;
  withAddress.Read(text, u"https://example.org/index/online.txt", u"Fuzz");
  without.Read(text, nullptr, u"Fuzz");
  CheckInside(withAddress, native);
  CheckInside(without, native);
  if (!withAddress.m_entries.empty()) {
    CxxFileSpec local;
    const CaaOnlineFile& first = withAddress.m_entries.front();
    if (withAddress.m_entries.FindByUrlAndName(local, first.m_url, first.m_name) < 0)
      __builtin_trap();
  }
  withAddress.DropCacheIfChanged(without);
  return 0;
}
