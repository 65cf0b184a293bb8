#pragma once
// Heap blocks backed by an emergency reserve that is given up when the heap refuses.

bool AaMemInit(int size);
void AaMemReserve();
void AaMemFreeReserve();
void AaMemTerm();
// Bytes of the reserve held now (0 when none).
int AaMemReserveHeld();

bool AaAlloc(void** out, int size);
void** AaFree(void** holder);
void AaFreeAndReserve(void** holder);

// The heap under AaAlloc and the reserve; tests install one that refuses on demand.
struct AaHeap {
  void* (*allocate)(int bytes);
  void (*release)(void* block);
};
// Null restores malloc and free.
void AaSetHeapForTesting(const AaHeap* heap);
