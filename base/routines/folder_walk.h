#pragma once
// A walk over the entries of a folder with a callback; the callback may descend.
#include <cstdint>

// The entry data of a walk: attributes, size, last-write time and name.
struct AaFindData {
  uint32_t attributes = 0;  // 0x10 folder, 0x80 normal file
  uint64_t size = 0;
  int64_t lastWriteTime = 0;  // seconds since 1970
  char16_t fileName[260] = {};
};

inline constexpr uint32_t kAaAttributeFolder = 0x10;
inline constexpr uint32_t kAaAttributeNormal = 0x80;

struct FileEnumRecord {
  AaFindData findData;
  char16_t folder[1024];
  char16_t pattern[1024];
  int isFolder;
  int descend;
  char16_t name[1024];
  char16_t fullPath[1024];
  // Pointer-sized, so a callback's owner object can travel in it.
  intptr_t userData;
  char16_t currentPath[1024];
};

using FileEnumCallback = void (*)(FileEnumRecord* record);

void EnumFiles(const char16_t* folder, FileEnumCallback cb, intptr_t userData);
void EnumFilesIn(FileEnumRecord* r, FileEnumCallback cb);
void EnumFilesInSubdir(FileEnumRecord* r, FileEnumCallback cb);

// Windows wildcard match ("*", "?"; "*.*" matches every name), ignoring the case of A-Z.
bool AaMatchPattern(const char16_t* name, const char16_t* pattern);
