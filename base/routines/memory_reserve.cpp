/*
 * Allocates heap blocks and keeps a spare one that is given up when the heap refuses, so that a
 * retry may succeed. AaMemInit sets the wanted size of the reserve, and later calls refill it when
 * it is missing. Blocks and reserve come from g_heap, so swapping the heap while some are held
 * would release them through the wrong one.
 */
#include "base/routines/memory_reserve.h"

#include <cstdlib>

namespace {
void* HeapAllocate(int bytes) {
  return bytes < 0 ? nullptr : std::malloc(static_cast<size_t>(bytes));
}
void HeapRelease(void* block) {
  std::free(block);
}

constexpr AaHeap kDefaultHeap{HeapAllocate, HeapRelease};
AaHeap g_heap = kDefaultHeap;

int g_reserveSize = 0;
void* g_reserve = nullptr;
int g_reserveHeld = 0;
}  // namespace

void AaSetHeapForTesting(const AaHeap* heap) {
  g_heap = heap ? *heap : kDefaultHeap;
}

bool AaMemInit(int size) {
  // A reserve from an earlier start is given back, not forgotten.
  AaMemFreeReserve();
  g_reserveSize = size;
  AaMemReserve();
  return true;
}

void AaMemReserve() {
  if (g_reserve) return;
  // Each refusal halves the request: 4096, 2048, 1024 and so on down to 1. A size of 0 gives no
  // reserve.
  for (int bytes = g_reserveSize; bytes >= 1; bytes /= 2) {
    g_reserve = g_heap.allocate(bytes);
    if (g_reserve) {
      g_reserveHeld = bytes;
      return;
    }
  }
}

void AaMemFreeReserve() {
  if (g_reserve) g_heap.release(g_reserve);
  g_reserve = nullptr;
  g_reserveHeld = 0;
}

void AaMemTerm() {
  AaMemFreeReserve();
}

int AaMemReserveHeld() {
  return g_reserveHeld;
}

bool AaAlloc(void** out, int size) {
  if (!out) return false;
  void* block = size < 0 ? nullptr : g_heap.allocate(size);
  if (!block && size >= 0) {
    // The reserve goes before the retry and is refilled after it, so the caller's request has
    // first claim on the memory.
    AaMemFreeReserve();
    block = g_heap.allocate(size);
    AaMemReserve();
  }
  *out = block;
  return block != nullptr;
}

void** AaFree(void** holder) {
  if (holder && *holder) {
    g_heap.release(*holder);
    *holder = nullptr;
  }
  return holder;
}

void AaFreeAndReserve(void** holder) {
  // Freeing first lets the refill use the memory just returned.
  AaFree(holder);
  AaMemReserve();
}
