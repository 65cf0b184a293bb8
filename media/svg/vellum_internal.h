#pragma once
// What the converter's element handlers, value parsers and gradient fill share.
#include <cstddef>
#include <cstdint>

#include "media/svg/dom.h"
#include "media/svg/vellum.h"

// A growable array of fixed-size items; pointers to items live until the next resize.
struct vellum_list {
  uint32_t size;
  uint32_t allocated;
  size_t item_size;
  void* items;
};

vellum_list* vellum_list_create(size_t item_size);
uint32_t vellum_list_size(const vellum_list* list);
vellum_code vellum_list_resize(vellum_list* list, uint32_t size);
void* vellum_list_get(vellum_list* list, uint32_t index);
void* vellum_list_push(vellum_list* list);
void vellum_list_free(vellum_list* list);
// Hands the storage to the caller (malloc'd; null when empty) and frees the list.
void* vellum_list_take(vellum_list* list);

inline constexpr int kVellumMaxStops = 10;
// Shape records one diagram may hold.
inline constexpr uint32_t kVellumMaxShapes = 1u << 20;

struct vellum_names;  // the interned names of one conversion

struct vellum_gradient_stop {
  float offset;
  uint32_t colour;
};

struct vellum_parse_state {
  vellum_diagram* diagram;
  dom_document* document;
  float viewport_width;
  float viewport_height;
  float ctm[6];  // a b c d e f: (a x + c y + e, b x + d y + f)
  uint32_t fill;
  uint32_t stroke;
  float stroke_width;

  uint32_t stop_count;
  dom_string* gradient_x1;
  dom_string* gradient_y1;
  dom_string* gradient_x2;
  dom_string* gradient_y2;
  vellum_gradient_stop stops[kVellumMaxStops];
  bool gradient_user_space;
  float gradient_transform[6];
  int32_t gradient_depth;  // href links followed in the current lookup

  dom_string* font_family;
  dom_string* font_style;
  dom_string* font_variant;
  int32_t font_weight;
  float font_size;
  dom_string* text_anchor;

  const vellum_names* names;
};

// Values (never errors: an unreadable value leaves the colour, gives length 0, ends the
// transform list or the path data).
float vellum_parse_length(const char* text, int32_t reference);
void vellum_parse_colour(const char* text, uint32_t* colour, vellum_parse_state* state);
void vellum_parse_transform(const char* text, float* a, float* b, float* c, float* d, float* e,
                            float* f);
vellum_code vellum_parse_path_data(const char* text, float** path, uint32_t* length);
// One of the 147 SVG colour keywords (case-sensitive); false when unknown.
bool vellum_colour_keyword(const char* name, uint32_t* colour);
// A float truncated to int32, NaN and out-of-range values pinned.
int32_t vellum_trunc(float value);

// Gradients.
void vellum_find_gradient(const char* id, vellum_parse_state* state);
void vellum_parse_linear_gradient(dom_node* element, vellum_parse_state* state);
vellum_code vellum_add_path_linear_gradient(float* path, uint32_t length,
                                            vellum_parse_state* state);

// Shapes.
vellum_code vellum_add_path(float* path, uint32_t length, vellum_parse_state* state);
// Appends a zeroed record of kind VELLUM_SHAPE_NEW; null when the array cannot grow.
vellum_shape* vellum_add_shape(vellum_diagram* diagram);
void vellum_transform_path(float* path, uint32_t length, const float* ctm);
// The bounds over every coordinate pair of moves, lines and Béziers.
void vellum_path_bbox(const float* path, uint32_t length, float* x0, float* y0, float* x1,
                      float* y1);
