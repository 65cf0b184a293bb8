// Appending shape records to the diagram.
#include <cstdlib>
#include <cstring>

#include "media/svg/vellum_internal.h"

// On null the count and the existing records are unchanged. Growth may move the array, so a record
// pointer from an earlier call must not be used after another one.
vellum_shape* vellum_add_shape(vellum_diagram* diagram) {
  // Gradient bands multiply shapes; past this a document is refused as out of memory.
  if (diagram->shape_count >= kVellumMaxShapes) return nullptr;
  if (diagram->shape_count == diagram->shape_capacity) {
    // Half as much again plus 8, which also gets an empty array started: 0, 8, 20, 38.
    uint64_t capacity = uint64_t(diagram->shape_capacity) + diagram->shape_capacity / 2 + 8;
    if (capacity > UINT32_MAX / 2 || capacity > SIZE_MAX / sizeof(vellum_shape)) return nullptr;
    void* grown =
        std::realloc(diagram->shape, static_cast<size_t>(capacity) * sizeof(vellum_shape));
    if (grown == nullptr) return nullptr;
    diagram->shape = static_cast<vellum_shape*>(grown);
    diagram->shape_capacity = static_cast<uint32_t>(capacity);
  }
  vellum_shape* shape = &diagram->shape[diagram->shape_count++];
  // realloc leaves the added memory uninitialised.
  std::memset(shape, 0, sizeof(*shape));
  shape->kind = VELLUM_SHAPE_NEW;
  return shape;
}

void vellum_transform_path(float* path, uint32_t length, const float* m) {
  auto map = [&](uint32_t i) {
    float x = path[i], y = path[i + 1];
    // Both coordinates were read into x and y first, because the second formula still needs the
    // old x.
    path[i] = m[0] * x + m[2] * y + m[4];
    path[i + 1] = m[1] * x + m[3] * y + m[5];
  };
  for (uint32_t i = 0; i < length;) {
    int32_t code = static_cast<int32_t>(path[i]);
    if (code == VELLUM_PATH_MOVE || code == VELLUM_PATH_LINE) {
      // A command cut short by the end of the array is left untouched.
      if (i + 3 > length) return;
      map(i + 1);
      i += 3;
    } else if (code == VELLUM_PATH_BEZIER) {
      if (i + 7 > length) return;
      map(i + 1), map(i + 3), map(i + 5);
      i += 7;
    } else {
      // Other codes, such as close, occupy one float and carry no coordinates.
      ++i;
    }
  }
}

void vellum_path_bbox(const float* path, uint32_t length, float* x0, float* y0, float* x1,
                      float* y1) {
  bool any = false;
  auto add = [&](uint32_t i) {
    float x = path[i], y = path[i + 1];
    // The first point seeds all four bounds, so the initial zeros survive only when the path has
    // no points.
    if (!any) {
      *x0 = *x1 = x, *y0 = *y1 = y;
      any = true;
      return;
    }
    if (x < *x0) *x0 = x;
    if (x > *x1) *x1 = x;
    if (y < *y0) *y0 = y;
    if (y > *y1) *y1 = y;
  };
  *x0 = *y0 = *x1 = *y1 = 0;
  for (uint32_t i = 0; i < length;) {
    int32_t code = static_cast<int32_t>(path[i]);
    if (code == VELLUM_PATH_MOVE || code == VELLUM_PATH_LINE) {
      if (i + 3 > length) return;
      add(i + 1);
      i += 3;
    } else if (code == VELLUM_PATH_BEZIER) {
      if (i + 7 > length) return;
      add(i + 1), add(i + 3), add(i + 5);
      i += 7;
    } else {
      ++i;
    }
  }
}

// Takes ownership of path: the record keeps it on success, and it is freed when no record can be
// added.
vellum_code vellum_add_path(float* path, uint32_t length, vellum_parse_state* state) {
  // Tested before the transform, so the gradient code receives the path in untransformed
  // coordinates.
  if (state->fill == VELLUM_LINEAR_GRADIENT)
    return vellum_add_path_linear_gradient(path, length, state);
  vellum_transform_path(path, length, state->ctm);
  vellum_shape* shape = vellum_add_shape(state->diagram);
  if (shape == nullptr) {
    std::free(path);
    return VELLUM_OUT_OF_MEMORY;
  }
  shape->data = path;
  shape->path_length = length;
  shape->fill = state->fill;
  shape->stroke = state->stroke;
  // The stroke scales by the mean of the matrix's a and d: under scale(2 4) a width of 3 becomes
  // 9.
  float width = (state->ctm[0] + state->ctm[3]) / 2 * state->stroke_width;
  if (state->stroke_width > 0 && width == 0) width = 1;
  shape->stroke_width = width;
  shape->kind = VELLUM_SHAPE_PATH;
  return VELLUM_OK;
}
