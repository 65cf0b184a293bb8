#pragma once
// The SVG converter: SVG bytes to a flat list of shape records (solid filled and stroked
// paths in picture coordinates, and text runs). Plain functions, integer result codes and
// records owned by the caller's diagram.
#include <cstddef>
#include <cstdint>

struct dom_document;

enum vellum_code : int32_t {
  VELLUM_OK = 0,
  VELLUM_OUT_OF_MEMORY = 1,
  VELLUM_DOM_ERROR = 2,
  VELLUM_NOT_SVG = 3,
  VELLUM_SVG_ERROR = 4,
};

// Colours are 0xRRGGBB; these two markers lie above 24 bits.
inline constexpr uint32_t VELLUM_TRANSPARENT = 0x1000000;
inline constexpr uint32_t VELLUM_LINEAR_GRADIENT = 0x2000000;

// Path arrays: floats, each command a code followed by its coordinates.
enum vellum_path_command : int32_t {
  VELLUM_PATH_MOVE = 0,    // x y
  VELLUM_PATH_CLOSE = 1,   //
  VELLUM_PATH_LINE = 2,    // x y
  VELLUM_PATH_BEZIER = 3,  // x1 y1 x2 y2 x y
};

enum vellum_shape_kind : int32_t {
  VELLUM_SHAPE_PATH = 0,
  VELLUM_SHAPE_TEXT = 1,
  VELLUM_SHAPE_NEW = 3,  // appended, not yet given its kind
};

struct vellum_shape {
  void* data;  // path: float path array; text: UTF-8 text (both owned)
  union {
    uint32_t path_length;  // floats in the path array
    float text_x;
  };
  float text_y;
  float transform[6];  // a b c d e f of the text element
  char* font_family;
  char* font_style;
  char* font_variant;
  int32_t font_weight;
  float font_size;
  int32_t text_anchor;  // 0 start, 1 middle, 2 end
  int32_t kind;
  uint32_t fill;
  uint32_t stroke;
  float stroke_width;
  // Fill by the non-zero winding rule rather than even-odd: a gradient band's triangles,
  // which may overlap.
  int32_t fill_nonzero;
  // Nonzero for the bands of one gradient fill that tile its outline without overlapping:
  // drawn added up in one group, neighbours' shared edges leave no seam.
  uint32_t band_run;
  // A band of a run also carries where its gradient lies, as three points in picture
  // coordinates (x y each: the gradient's start, its end, and a point off the start where
  // the position is 0 again), and the position along the gradient where the next band of
  // the run takes over (infinite for the last band).
  float gradient_frame[6];
  float band_edge;
};

struct vellum_diagram {
  int32_t width;
  int32_t height;
  vellum_shape* shape;
  uint32_t shape_count;
  int16_t error_line;
  const char* error_message;
  uint32_t shape_capacity;  // records allocated; the array grows geometrically
};

vellum_diagram* vellum_create();
vellum_code vellum_load(const uint8_t* bytes, size_t length, dom_document** out);
vellum_code vellum_convert(vellum_diagram* diagram, dom_document* document, int32_t viewport_width,
                           int32_t viewport_height);
vellum_code vellum_parse(vellum_diagram* diagram, const uint8_t* bytes, size_t length,
                         const char* unused_name, int32_t viewport_width, int32_t viewport_height);
void vellum_free(vellum_diagram* diagram);
// Releases a document from vellum_load.
void vellum_release_document(dom_document* document);
