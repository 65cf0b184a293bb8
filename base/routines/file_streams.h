#pragma once
// Buffered file streams of the runtime library opened by wide "\"-separated names, with
// whole-file, chunked and line reading.
#include <cstdio>

FILE* FileOpen(const char16_t* name, const char16_t* mode);
FILE* FileOpenRead(const char16_t* name);
bool FileClose(FILE* file);
// Replaces an existing file: null when it exists and cannot be deleted.
FILE* FileCreateNew(const char16_t* name);
bool FileDelete(const char16_t* name);
int FileLength(FILE* file);
int FileLengthByName(const char16_t* name);
// size >= 0: the file must be exactly size bytes; size < 0: at most -size. The length or -1.
int FileReadAll(const char16_t* name, void* buf, int size);
bool FileWriteAll(const char16_t* name, const void* data, int bytes);
bool FileWriteChunks(FILE* file, const void* data, int bytes);
bool FileReadChunks(FILE* file, void* buf, int bytes);
// One line into buf (n >= 2 characters, terminator included); the line end is kept as LF.
bool FileReadLine(FILE* file, char* buf, int n);
bool FileAtEnd(FILE* file);
bool FileHasError(FILE* file);
void FileRewind(FILE* file);

inline constexpr int kFileChunkBytes = 0x7000;
