/*
 * Holds the library handles and function pointers that Tarvick's load-time constructor fills and
 * that the text conversion calls through. Either all of them are set or, after a failed load, the
 * record is back to its null defaults.
 */
#pragma once
// What Tarvick binds of Quillon and Marrowick when it is loaded.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

struct TarvickBindings {
  // Set last, once each entry point has been found; the pointers may be called only while this is
  // true.
  bool bound = false;
  void* quillon = nullptr;
  void* marrowick = nullptr;
  BOOL (*alloc_buffer)(DrawBuffer*, int32_t) = nullptr;
  BOOL (*lock_buffer)(DrawBuffer*) = nullptr;
  void (*unlock_buffer)(DrawBuffer*) = nullptr;
  HGLOBAL (*free_buffer)(DrawBuffer*) = nullptr;
  BOOL (*extend_buffer)(DrawBuffer*, int32_t) = nullptr;
  void (*transform_point)(const int32_t*, int32_t*, const DrawTransform*) = nullptr;
  void (*matrix_multiply)(const DrawTransform*, const DrawTransform*, DrawTransform*) = nullptr;
  void (*inverse_transform)(const DrawTransform*, DrawTransform*) = nullptr;
  void (*set_font_table_pointers)(const void*) = nullptr;
  BOOL (*get_logfont)(int32_t, LOGFONTA*) = nullptr;
  double (*width_factor)(void) = nullptr;
  void (*transform_points)(const int32_t*, int32_t*, const DrawTransform*, int32_t) = nullptr;
  int32_t (*set_logfont_size)(int32_t, int32_t, const DrawTransform*, LOGFONTA*) = nullptr;
  BOOL (*set_path_bbox)(void*) = nullptr;
  BOOL (*set_font_tables)(DrawDiag*) = nullptr;
  int32_t (*round)(double) = nullptr;
  BOOL (*rebind_group)(DrawDiag*, int32_t) = nullptr;
  BOOL (*transform)(DrawDiag*, int32_t, const DrawTransform*, int32_t*) = nullptr;
  BOOL (*add)(DrawDiag*, int32_t, const void*, BOOL) = nullptr;
  BOOL (*remove)(DrawDiag*, int32_t, int32_t, BOOL) = nullptr;
};

// Refers to the single shared record, so check bound, or Tarvick_IsBound, before calling through
// it.
const TarvickBindings& TarvickBound();
