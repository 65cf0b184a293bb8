/*
 * Generates the table of names from a single macro list, so that the fields and their spellings
 * cannot drift apart. The list is expanded here with a macro that declares one pointer per entry,
 * and it stays defined so that other code can expand it again. A filled table is paired with one
 * call to release.
 */
#pragma once
// The names the converter compares with, interned once per conversion.
#include "media/svg/dom_string.h"

// X receives a field name and the exact text. The two differ where the text is no valid
// identifier, as in stroke_width for "stroke-width" or zero_percent for "0%". A new name needs
// just one more entry.
#define VELLUM_NAME_LIST(X)                                                                       \
  X(svg, "svg")                                                                                   \
  X(viewBox, "viewBox") X(a, "a") X(d, "d") X(g, "g") X(r, "r") X(x, "x") X(y, "y") X(cx, "cx")   \
      X(cy, "cy") X(rx, "rx") X(ry, "ry") X(x1, "x1") X(y1, "y1") X(x2, "x2") X(y2, "y2") X(      \
          path, "path") X(points, "points") X(width, "width") X(height, "height") X(rect, "rect") \
          X(circle, "circle") X(ellipse, "ellipse") X(line, "line") X(polyline, "polyline")       \
              X(polygon, "polygon") X(text, "text") X(tspan, "tspan") X(fill, "fill")             \
                  X(stroke, "stroke") X(style, "style") X(transform, "transform")                 \
                      X(linearGradient, "linearGradient") X(href, "href") X(stop, "stop")         \
                          X(offset, "offset") X(gradientUnits, "gradientUnits") X(                \
                              gradientTransform, "gradientTransform")                             \
                              X(userSpaceOnUse, "userSpaceOnUse") X(stroke_width, "stroke-width") \
                                  X(stop_color, "stop-color") X(zero_percent, "0%") X(            \
                                      hundred_percent, "100%") X(font_family, "font-family")      \
                                      X(font_style, "font-style") X(font_variant, "font-variant") \
                                          X(font_weight, "font-weight") X(font_size, "font-size") \
                                              X(text_anchor, "text-anchor")

struct vellum_names {
// Drops the text and keeps the field, so fields are declared in list order.
#define VELLUM_NAME_FIELD(field, text) dom_string* field;
  VELLUM_NAME_LIST(VELLUM_NAME_FIELD)
#undef VELLUM_NAME_FIELD
};

// 0 on success; on failure every name made so far is released.
int vellum_names_create(vellum_names* names);
void vellum_names_release(vellum_names* names);
