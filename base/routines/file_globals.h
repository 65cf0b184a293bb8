#pragma once
// Whole files to and from global memory blocks.
#include <cstdio>

#include "base/routines/global_memory.h"

class CxxFileSpec;

// Writes the three parts in turn into a new file that then replaces the old one (a failed
// save leaves the old file); a part with a null block or 0 bytes counts as written.
bool AaSaveFileParts(const CxxFileSpec& spec, HGLOBAL part1, int bytes1, HGLOBAL part2, int bytes2,
                     HGLOBAL part3, int bytes3);
// n bytes of the block; false when the block is shorter or a write fails.
bool AaWriteGlobalToFile(FILE* file, HGLOBAL block, int n);
// The whole file in a new block, returned locked, with the block and the length.
void* AaLoadFileGlobal(const CxxFileSpec& spec, HGLOBAL* out, unsigned* length);
