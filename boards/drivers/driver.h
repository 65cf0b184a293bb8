#pragma once
// The host side of one driver plug-in: loading it, binding its entry point and the
// numbered commands. Every command's result lands in the last driver result word.
#include <cstdint>

#include "base/files/file_spec.h"
#include "boards/drivers/driver_records.h"
#include "platform/dynlib.h"

class CqtaFaceSpec;

class CqtaDriverBase {
 public:
  CqtaDriverBase() = default;
  CqtaDriverBase(const CqtaDriverBase&) = delete;
  CqtaDriverBase& operator=(const CqtaDriverBase&) = delete;
  // Frees the library.
  virtual ~CqtaDriverBase();

  // Frees a library held before, then loads the file, binds the entry, registers the
  // host callback (command 2) and queries the driver (command 3). The library stays
  // only when all of that succeeds and the query's first word is 0. Only a regular file
  // owned by the user or root and writable by nobody else is loaded; a link is refused.
  bool Load(const CxxFileSpec& file, CqtaQueryResult& query);
  void Free();
  bool IsLoaded() const { return library_ != nullptr; }

  // The entry's answer, or 0x8001 when no entry is bound. Stores nothing.
  int32_t Call(int32_t command, void* a, void* b, int32_t n);

  // The callback handed to every driver: clears the last driver result and answers
  // 0x8001; an exception while doing so answers 0x8003.
  static int32_t HostCallback(int32_t request, void* a, void* b, int32_t n);

  const char* entryName = kCqtaDriverEntryName;

 private:
  PlatLibrary library_ = nullptr;
  CqtaDriverEntry entry_ = nullptr;
};

class CqtaDriver : public CqtaDriverBase {
 public:

  // Loads the face spec's driver (its query result into the face spec), then opens its face
  // on its port with command 6, respectively 35; a refusal frees the library.
  bool Open(CqtaFaceSpec& spec);
  bool OpenWithSetup(CqtaFaceSpec& spec);
  // Command 34; the library stays loaded.
  bool Close();

  // The plain commands, on a driver already loaded; true when the result was 0.
  bool DescribeFace(CqtaFaceRecord& face, int32_t index);
  bool DescribePort(CqtaFaceRecord& face, CqtuPortRecord& port, int32_t index);
  bool OpenFace(CqtaFaceRecord& face, CqtuPortRecord& port);
  bool OpenFaceWithSetup(CqtaFaceRecord& face, CqtuPortRecord& port);
  bool ShowOptions();

 private:
  bool Command(int32_t command, void* a, void* b, int32_t n);
  bool OpenWith(CqtaFaceSpec& spec, int32_t command);
};
