/*
 * Loads whole files into global memory blocks and saves up to three blocks as one file. Both
 * directions first anchor relative names to the base folder; a save then passes a writer callback
 * to AaReplaceFile, and a load uses the chunked reader. A loaded block reaches the caller locked,
 * to be unlocked and freed there.
 */
#include "base/routines/file_globals.h"

#include <climits>
#include <string>

#include "base/files/file_spec.h"
#include "base/routines/file_replace.h"
#include "base/routines/file_streams.h"
#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"

namespace {
// Relative paths are taken from the base folder.
std::u16string Resolved(const CxxFileSpec& spec) {
  const char16_t* path = spec.Path();
  // path[0] is tested before path[1], so an empty path is not read past its terminator.
  const bool absolute = path[0] == u'\\' || path[0] == u'/' || (path[0] && path[1] == u':');
  if (absolute) return path;
  char16_t full[1024];
  AaMakeBasePath(path, full);
  return full;
}
}  // namespace

bool AaWriteGlobalToFile(FILE* file, HGLOBAL block, int n) {
  if (n == 0 || !block) return true;
  // Checked against the block's real size before locking, so the write cannot run past its end.
  if (!file || n < 0 || static_cast<size_t>(n) > GlobalSize(block)) return false;
  const void* p = GlobalLock(block);
  if (!p) return false;
  const bool ok = FileWriteChunks(file, p, n);
  GlobalUnlock(block);
  return ok;
}

bool AaSaveFileParts(const CxxFileSpec& spec, HGLOBAL part1, int bytes1, HGLOBAL part2, int bytes2,
                     HGLOBAL part3, int bytes3) {
  return AaReplaceFile(AaNativePath(Resolved(spec)), [&](FILE* f) {
    return AaWriteGlobalToFile(f, part1, bytes1) && AaWriteGlobalToFile(f, part2, bytes2) &&
           AaWriteGlobalToFile(f, part3, bytes3);
  });
}

void* AaLoadFileGlobal(const CxxFileSpec& spec, HGLOBAL* out, unsigned* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  if (!out) return nullptr;
  FILE* f = FileOpenRead(Resolved(spec).c_str());
  if (!f) return nullptr;
  const int n = FileLength(f);
  void* p = nullptr;
  HGLOBAL block = nullptr;
  // An empty file and a failed length (-1) both leave p null and so load as null.
  if (n > 0) p = AaGlobalAllocLock(&block, n);
  if (p && !FileReadChunks(f, p, n)) {
    // The caller's *out is still null here, so the block has to be released on the spot.
    GlobalUnlock(block);
    GlobalFree(block);
    p = nullptr;
  }
  std::fclose(f);
  if (!p) return nullptr;
  *out = block;
  if (length) *length = static_cast<unsigned>(n);
  return p;
}
