#pragma once
// File-name parts, module-relative paths and shortened paths on "\"-separated wide paths.
#include "base/routines/modules.h"

inline constexpr int kAaMaxPath = 1024;

// dst (1024 characters) = a (at most 1023) followed by b (what room is left).
char16_t* PathConcat(const char16_t* a, const char16_t* b, char16_t* dst);
// dst (1024 characters): null name: drive + folder + base name + "\"; empty name: drive +
// folder; else drive + folder + name + "\".
bool GetModuleRelativePath(HMODULE module, const char16_t* name, char16_t* dst);
int GetFileNamePart(const char16_t* path, char16_t* dst, int max);
int GetFileTitleText(const char16_t* path, char16_t* dst, int max);
// dst holds n characters, terminator included.
void ShortenPathTail(char16_t* dst, const char16_t* path, int n);
void ClearText(char16_t* text);

// The parts of a path as the runtime library splits them: drive ("C:"), folder with its
// trailing separator, base name and extension with its ".".
struct AaPathSplit {
  std::u16string drive, folder, name, extension;
};
AaPathSplit AaSplitPath(std::u16string_view path);
