// RIFF WAVE bytes through the WAV reader: the chunk walk, the split into head, samples and
// tail, and the archive stream forms (current and older) of embedded sounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/persist/archive_error.h"
#include "base/persist/memory_archive.h"
#include "base/routines/global_memory.h"
#include "media/sound/wav_format.h"
#include "media/sound/wav_riff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  auto n = static_cast<uint32_t>(size);
  CaaWAVLayout layout;
  CaaWAVParse(data, n, layout);
  std::string title;
  CaaWAVParseTitle(data, n, title);

  CaaMFSoundWAV wav;
  if (n > 0) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
    if (block) {
      std::memcpy(GlobalLock(block), data, n);
      GlobalUnlock(block);
      wav.Split(block, n);  // takes the block over
    }
  }
  // The same bytes as an archive's inline data.
  CxxMemoryArchive archive(data, size);
  try {
    wav.ReadLegacyData(archive);
  } catch (const CxxArchiveException&) {
  }
  wav.GetDataSize();
  return 0;
}
