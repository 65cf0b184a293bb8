#pragma once
// Moveable global memory blocks. The block layout is the one the graphics libraries share
// (GlobalAlloc, GlobalLock, GlobalReAlloc ...), so DIBs and Draw diagrams made here cross
// into them and back as they are.
#include "platform/global_memory.h"

// Moveable block, locked; the pointer, with the block through `out`; null when none.
void* AaGlobalAllocLock(HGLOBAL* out, int bytes);
void AaGlobalUnlockFree(HGLOBAL block);
// 0 for a null block.
unsigned AaGlobalSize(HGLOBAL block);
HGLOBAL AaGlobalFromBytes(const void* src, int n);
HGLOBAL AaGlobalDuplicate(HGLOBAL block);
// True when n is 0 or both are the same block; false when either is null or shorter than n.
bool AaGlobalEqual(HGLOBAL a, HGLOBAL b, int n);
bool AaGlobalCompare(HGLOBAL a, HGLOBAL b, int n);
