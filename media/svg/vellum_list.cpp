/*
 * Keeps equal-sized items in one heap block and finds them by byte offset. Push grows the array
 * through resize and returns the address of the new last slot, whose bytes are uninitialised, so
 * the caller must fill it. A list ends its life in either free or take, after which its pointer is
 * dead.
 */
#include <cstdlib>
#include <cstring>

#include "media/svg/vellum_internal.h"

vellum_list* vellum_list_create(size_t item_size) {
  auto* list = static_cast<vellum_list*>(std::calloc(1, sizeof(vellum_list)));
  if (list != nullptr) list->item_size = item_size;
  return list;
}

uint32_t vellum_list_size(const vellum_list* list) {
  return list->size;
}

vellum_code vellum_list_resize(vellum_list* list, uint32_t size) {
  if (list->allocated < size) {
    // About one eighth more each time, so pushing stays amortised constant time.
    uint64_t capacity = size == 0 ? 0 : uint64_t(size) / 8 + (size < 9 ? 3 : 6) + size;
    // The check divides by item_size, which must therefore not be zero. A failed resize leaves
    // size and items as they were.
    if (capacity > UINT32_MAX || capacity > SIZE_MAX / list->item_size) return VELLUM_OUT_OF_MEMORY;
    void* items = std::realloc(list->items, static_cast<size_t>(capacity) * list->item_size);
    if (items == nullptr) return VELLUM_OUT_OF_MEMORY;
    list->items = items;
    list->allocated = static_cast<uint32_t>(capacity);
  }
  list->size = size;
  return VELLUM_OK;
}

void* vellum_list_get(vellum_list* list, uint32_t index) {
  return static_cast<char*>(list->items) + size_t(index) * list->item_size;
}

void* vellum_list_push(vellum_list* list) {
  if (list->size == UINT32_MAX || vellum_list_resize(list, list->size + 1) != VELLUM_OK)
    return nullptr;
  return vellum_list_get(list, list->size - 1);
}

void vellum_list_free(vellum_list* list) {
  if (list == nullptr) return;
  std::free(list->items);
  std::free(list);
}

void* vellum_list_take(vellum_list* list) {
  void* items = list->size ? list->items : nullptr;
  // A list shrunk to size 0 can still own storage, so it is freed here.
  if (items == nullptr) std::free(list->items);
  std::free(list);
  return items;
}
