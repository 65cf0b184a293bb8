#pragma once
// Adapts one byte source or sink (an 8-bit stream, an archive or a memory file) to the
// plain read and write callbacks of the C picture readers and writers.
#include <istream>
#include <ostream>

#include "base/routines/dib_stream.h"
#include "base/routines/global_memory.h"

class CxxArchive;
class CxxMemFile;

class CxxFileLink {
 public:
  virtual ~CxxFileLink() = default;

  // The count written (0 on failure); with nothing attached the bytes are dropped.
  int Write(const void* bytes, int count);
  // The count actually read; with nothing attached nothing is read (0). A short read
  // from an archive sets its transfer error.
  int Read(void* buffer, int count);
  void GetStreamCallbacks(DibStream& stream);

  // The owner sets the one it wants; the link owns none of them.
  std::istream* Input = nullptr;
  std::ostream* Output = nullptr;
  CxxArchive* Archive = nullptr;
  CxxMemFile* MemFile = nullptr;
};

int CxxFileLinkWriteCallback(intptr_t context, const void* bytes, int count);
int CxxFileLinkReadCallback(intptr_t context, void* buffer, int count);

// n = 0 or no block: true; else true when all n bytes were written through the link.
bool AaGlobalWriteToLink(CxxFileLink& link, HGLOBAL block, int n);
// n = 0: true, *out untouched; else a new moveable block holding n bytes read through the
// link (unlocked) in *out, or false (nothing kept) when fewer arrived.
bool AaGlobalReadFromLink(CxxFileLink& link, HGLOBAL* out, int n);
