/*
 * Routes byte transfers to the stream, archive or memory file that the owner attached, and moves
 * whole global memory blocks the same way. GetStreamCallbacks hands out the link's address as the
 * context, and the two callback functions turn it back into a link to call Write or Read. When
 * several targets are set, the stream is taken first, then the archive, then the memory file.
 */
#include "base/files/file_link.h"

#include "base/files/mem_file.h"
#include "base/persist/archive.h"

int CxxFileLink::Write(const void* bytes, int count) {
  if (count <= 0) return 0;
  // Exceptions end here as a count of 0, so they do not unwind through the C code that calls back.
  try {
    if (Output) {
      Output->write(static_cast<const char*>(bytes), count);
      // A failed stream reports 0 even if part of the bytes went out.
      return Output->fail() ? 0 : count;
    }
    if (Archive) return static_cast<int>(Archive->TryWrite(bytes, 1, static_cast<size_t>(count)));
    if (MemFile) return static_cast<int>(MemFile->Write(bytes, static_cast<uint32_t>(count)));
    return count;
  } catch (...) {
    return 0;
  }
}

int CxxFileLink::Read(void* buffer, int count) {
  if (count <= 0) return 0;
  try {
    if (Input) {
      Input->read(static_cast<char*>(buffer), count);
      return static_cast<int>(Input->gcount());
    }
    if (Archive) {
      size_t got = Archive->TryRead(buffer, 1, static_cast<size_t>(count));
      if (got < static_cast<size_t>(count)) {
        Archive->SetError(kArchiveTransfer);
        Archive->Fail(kArchiveTransfer);
      }
      return static_cast<int>(got);
    }
    if (MemFile) return static_cast<int>(MemFile->Read(buffer, static_cast<uint32_t>(count)));
    // Nothing attached delivers nothing; claiming the bytes would hand out an untouched buffer.
    return 0;
  } catch (...) {
    return 0;
  }
}

void CxxFileLink::GetStreamCallbacks(DibStream& stream) {
  // The stream keeps a bare address, so the link must stay alive and in place while the callbacks
  // are in use.
  stream.context = reinterpret_cast<intptr_t>(this);
  stream.write = CxxFileLinkWriteCallback;
  stream.read = CxxFileLinkReadCallback;
}

int CxxFileLinkWriteCallback(intptr_t context, const void* bytes, int count) {
  return reinterpret_cast<CxxFileLink*>(context)->Write(bytes, count);
}

int CxxFileLinkReadCallback(intptr_t context, void* buffer, int count) {
  return reinterpret_cast<CxxFileLink*>(context)->Read(buffer, count);
}

bool AaGlobalWriteToLink(CxxFileLink& link, HGLOBAL block, int n) {
  if (n == 0 || !block) return true;
  // The sign is tested first because the cast would turn a negative n into a huge count.
  if (n < 0 || static_cast<unsigned>(n) > AaGlobalSize(block)) return false;
  void* p = GlobalLock(block);
  if (!p) return false;
  bool ok = link.Write(p, n) == n;
  GlobalUnlock(block);
  return ok;
}

bool AaGlobalReadFromLink(CxxFileLink& link, HGLOBAL* out, int n) {
  if (n == 0) return true;
  if (n < 0 || !out) return false;
  HGLOBAL block = nullptr;
  void* p = AaGlobalAllocLock(&block, n);
  if (!p) return false;
  bool ok = link.Read(p, n) == n;
  // A short read frees the block, and *out is set only after success, so the caller never receives
  // a partial block.
  if (!ok) {
    AaGlobalUnlockFree(block);
    return false;
  }
  GlobalUnlock(block);
  *out = block;
  return true;
}
