// The SVG converter's document walk: elements, inherited paint, fonts, errors and the
// parser's limits on outside input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/svg/dom.h"
#include "media/svg/vellum.h"

namespace {

// Owns its diagram and frees it at the end of the scope. It must not be copied, as both copies
// would free the same diagram; that is why Convert fills one by reference.
struct Converted {
  vellum_code code = VELLUM_OK;
  vellum_diagram* diagram = nullptr;
  ~Converted() { vellum_free(diagram); }
  const vellum_shape& operator[](uint32_t i) const { return diagram->shape[i]; }
  uint32_t count() const { return diagram->shape_count; }
  // For path shapes only: the data of a text run is a string, not floats.
  std::vector<float> path(uint32_t i) const {
    const auto* p = static_cast<const float*>(diagram->shape[i].data);
    return std::vector<float>(p, p + diagram->shape[i].path_length);
  }
};

// Call it once for each Converted, since a second call would drop the first diagram without
// freeing it. The width and height are the viewport that percentages refer to.
void Convert(Converted& out, const std::string& svg, int32_t w = 100, int32_t h = 100) {
  out.diagram = vellum_create();
  out.code = vellum_parse(out.diagram, reinterpret_cast<const uint8_t*>(svg.data()), svg.size(),
                          nullptr, w, h);
}

// Path commands are stored as floats in one array with their coordinates: a move or line is
// followed by two numbers, a Bezier by six and a close by none.
constexpr float M = VELLUM_PATH_MOVE, Z = VELLUM_PATH_CLOSE, L = VELLUM_PATH_LINE,
                B = VELLUM_PATH_BEZIER;

TEST(SvgConverter, RootElementIsRecognisedIgnoringCase) {
  struct Case {
    const char* xml;
    vellum_code code;
  } cases[] = {
      {"<svg width='10' height='10'/>", VELLUM_OK}, {"<SVG width='10' height='10'/>", VELLUM_OK},
      {"<html><svg/></html>", VELLUM_NOT_SVG},      {"<svg><rect></svg>", VELLUM_DOM_ERROR},
      {"not xml at all", VELLUM_DOM_ERROR},
  };
  // Only the root decides: an svg element inside html does not count, and broken XML gives the DOM
  // error even under an svg root.
  for (const auto& c : cases) {
    Converted r;
    Convert(r, c.xml);
    EXPECT_EQ(r.code, c.code) << c.xml;
  }
}

TEST(SvgConverter, RootSizeResolvesAgainstTheViewport) {
  Converted r;
  Convert(r, "<svg width='50%' height='30.7'/>", 300, 100);
  ASSERT_EQ(r.code, VELLUM_OK);
  // 50% of the 300-wide viewport is 150, and the height of 30.7 is cut to 30, not rounded to 31.
  EXPECT_EQ(r.diagram->width, 150);
  EXPECT_EQ(r.diagram->height, 30);
}

TEST(SvgConverter, ViewBoxScalesOntoTheRootSize) {
  Converted r;
  Convert(r, "<svg width='48' height='48' viewBox='0 0 24 24'><path d='M12 12 L0 0'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  ASSERT_EQ(r.count(), 1u);
  // The scale is 48 / 24 = 2, which takes 12 to 24.
  EXPECT_EQ(r.path(0), (std::vector<float>{M, 24, 24, L, 0, 0}));
}

TEST(SvgConverter, NestedViewBoxesMultiply) {
  // The inner box halves what the outer one doubled.
  Converted r;
  Convert(r,
          "<svg width='48' height='48' viewBox='0,0,24,24'><g viewBox='0 0 96 96'>"
          "<path d='M12 12 L4 0'/></g></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  ASSERT_EQ(r.count(), 1u);
  // The factors are 48 / 24 = 2 and 48 / 96 = 0.5, so points keep their numbers. The inner box is
  // measured against the root's 48; measured against the outer box's 24 units it would give 0.25
  // and move 12 to 6.
  EXPECT_EQ(r.path(0), (std::vector<float>{M, 12, 12, L, 4, 0}));
}

TEST(SvgConverter, ZeroOrNegativeViewBoxIsIgnored) {
  for (const char* box : {"0 0 0 0", "0 0 0 10", "0 0 -5 10", "0 0 nan 10"}) {
    Converted r;
    Convert(r, std::string("<svg width='48' height='48' viewBox='") + box +
                   "'><path d='M12 12 L1 2'/></svg>");
    ASSERT_EQ(r.code, VELLUM_OK) << box;
    ASSERT_EQ(r.count(), 1u) << box;
    EXPECT_EQ(r.path(0), (std::vector<float>{M, 12, 12, L, 1, 2})) << box;
  }
}

TEST(SvgConverter, CircleWithoutRadiusEndsTheConversionWithItsMessage) {
  Converted r;
  Convert(r, "<svg><rect width='5' height='5'/><g><circle cx='5' cy='5'/></g><rect/></svg>");
  EXPECT_EQ(r.code, VELLUM_SVG_ERROR);
  EXPECT_EQ(r.diagram->error_line, -1);
  ASSERT_NE(r.diagram->error_message, nullptr);
  EXPECT_STREQ(r.diagram->error_message, "circle: r missing or negative");
  // The rect after the circle is missing too, which shows that the walk stopped at the error.
  EXPECT_EQ(r.count(), 1u);  // the rect before the error stays
}

TEST(SvgConverter, RequiredAttributesGiveTheirMessages) {
  struct Case {
    const char* element;
    const char* message;
  } cases[] = {
      {"<circle r='-1'/>", "circle: r missing or negative"},
      {"<ellipse rx='4'/>", "ellipse: rx or ry missing or negative"},
      {"<polygon/>", "polyline/polygon: missing points attribute"},
      {"<polyline/>", "polyline/polygon: missing points attribute"},
      {"<path/>", "path: missing d attribute"},
  };
  for (const auto& c : cases) {
    Converted r;
    Convert(r, std::string("<svg>") + c.element + "</svg>");
    EXPECT_EQ(r.code, VELLUM_SVG_ERROR) << c.element;
    EXPECT_STREQ(r.diagram->error_message, c.message) << c.element;
  }
}

TEST(SvgConverter, ZeroRadiusDrawsNothingAndGoesOn) {
  Converted r;
  // A radius of zero is present and not negative, so it is no error, and one zero radius is enough
  // to leave out an ellipse.
  Convert(r, "<svg><circle r='0'/><ellipse rx='0' ry='3'/><rect width='1' height='1'/></svg>");
  EXPECT_EQ(r.code, VELLUM_OK);
  EXPECT_EQ(r.count(), 1u);
}

TEST(SvgConverter, ShapesBecomePaths) {
  Converted r;
  Convert(r,
          "<svg width='200' height='100'>"
          "<rect x='1' y='2' width='3' height='4' rx='5'/>"
          "<polygon points='0,0 10,0 10,10'/>"
          "<polyline points='1 2 3 4'/>"
          "<line x1='1' y1='2' x2='3' y2='4'/>"
          "<ellipse cx='0' cy='0' rx='10' ry='50%'/>"
          "<path d='M 5 5'/>"
          "</svg>",
          200, 100);
  ASSERT_EQ(r.code, VELLUM_OK);
  ASSERT_EQ(r.count(), 5u);  // the lone move adds nothing
  EXPECT_EQ(r.path(0),
            (std::vector<float>{M, 1, 2, L, 4, 2, L, 4, 6, L, 1, 6, Z}));  // square corners
  EXPECT_EQ(r.path(1), (std::vector<float>{M, 0, 0, L, 10, 0, L, 10, 10, Z}));
  EXPECT_EQ(r.path(2), (std::vector<float>{M, 1, 2, L, 3, 4}));
  // A line element ends with a close, unlike the polyline above that has the same two points.
  EXPECT_EQ(r.path(3), (std::vector<float>{M, 1, 2, L, 3, 4, Z}));
  std::vector<float> e = r.path(4);
  // Three floats for the move, seven for each of the four Beziers and one for the close make 32.
  // The first Bezier starts at index 3, so its end point is at 8 and 9.
  ASSERT_EQ(e.size(), 32u);
  EXPECT_EQ(e[3], B);
  EXPECT_FLOAT_EQ(e[8], 0);   // first quarter ends at (cx, cy + ry)
  EXPECT_FLOAT_EQ(e[9], 50);  // ry 50% of a 100-high viewport
}

TEST(SvgConverter, PolylinesAreAddedWhateverTheirPointCount) {
  Converted r;
  // An empty list still adds a shape, a polygon is closed even with a single point, and reading
  // stops at the x while the point before it is kept.
  Convert(r, "<svg><polyline points=''/><polygon points='3 4'/><polyline points='1 2 x'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  ASSERT_EQ(r.count(), 3u);
  EXPECT_TRUE(r.path(0).empty());
  EXPECT_EQ(r.path(1), (std::vector<float>{M, 3, 4, Z}));
  EXPECT_EQ(r.path(2), (std::vector<float>{M, 1, 2}));
}

TEST(SvgConverter, PaintIsInheritedDownwardsOnly) {
  Converted r;
  Convert(r,
          "<svg><g fill='red' stroke='#00f' style='stroke-width: 3'><rect/></g><rect/>"
          "<rect style='fill:lime;stroke:none'/></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  // A rect without a width or height still makes a shape, so bare elements are enough here.
  ASSERT_EQ(r.count(), 3u);
  EXPECT_EQ(r[0].fill, 0xFF0000u);
  EXPECT_EQ(r[0].stroke, 0x0000FFu);
  EXPECT_FLOAT_EQ(r[0].stroke_width, 3);
  // Outside the group the defaults are back: black fill and no stroke.
  EXPECT_EQ(r[1].fill, 0x000000u);
  EXPECT_EQ(r[1].stroke, VELLUM_TRANSPARENT);
  EXPECT_EQ(r[2].fill, 0x00FF00u);
}

TEST(SvgConverter, StrokeWidthFollowsTheTransform) {
  Converted r;
  Convert(r,
          "<svg><rect stroke='red' stroke-width='0.1' transform='scale(0.1)'/>"
          "<rect stroke='red' stroke-width='0'/>"
          "<rect stroke='red' stroke-width='2' transform='scale(3)'/></svg>");
  ASSERT_EQ(r.count(), 3u);
  // The width is multiplied by the scale, 0.1 x 0.1 = 0.01, and a thin stroke is not raised to a
  // minimum.
  EXPECT_NEAR(r[0].stroke_width, 0.01f, 1e-6);
  EXPECT_EQ(r[1].stroke_width, 0);
  EXPECT_FLOAT_EQ(r[2].stroke_width, 6);
}

TEST(SvgConverter, TextRunsCarryTheirFonts) {
  Converted r;
  Convert(r,
          "<svg><text x='3' y='4' font-family=\"'Arial'\" font-weight='bold' font-size='12pt'"
          " text-anchor='middle' transform='translate(1,2)'>Hi<tspan>there</tspan></text>"
          "<text text-anchor='END' font-weight='lighter'>x</text>"
          "<text font-weight='600'>y</text></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  // The tspan is a run of its own beside the text that holds it, so three text elements give four
  // shapes.
  ASSERT_EQ(r.count(), 4u);
  const vellum_shape& t = r[0];
  EXPECT_EQ(t.kind, VELLUM_SHAPE_TEXT);
  EXPECT_STREQ(static_cast<const char*>(t.data), "Hi");
  EXPECT_FLOAT_EQ(t.text_x, 3);
  EXPECT_FLOAT_EQ(t.text_y, 4);
  // The inner quotes of the attribute are stripped.
  EXPECT_STREQ(t.font_family, "Arial");
  EXPECT_EQ(t.font_weight, 700);
  // 12pt is 12 x 96 / 72 = 16 pixels.
  EXPECT_FLOAT_EQ(t.font_size, 16);
  EXPECT_EQ(t.text_anchor, 1);
  // The translation is carried with the run and not added to text_x and text_y, which stay 3 and
  // 4; whoever draws the run has to apply it.
  EXPECT_FLOAT_EQ(t.transform[4], 1);
  EXPECT_FLOAT_EQ(t.transform[5], 2);
  const vellum_shape& span = r[1];
  EXPECT_STREQ(static_cast<const char*>(span.data), "there");
  EXPECT_FLOAT_EQ(span.text_x, 0);  // a tspan without x starts at 0
  EXPECT_STREQ(span.font_family, "Arial");
  // The anchor is matched ignoring case. Its values are 0 when none is given, 1 for middle and 2
  // for end.
  EXPECT_EQ(r[2].text_anchor, 2);
  EXPECT_EQ(r[2].font_weight, 100);
  EXPECT_FLOAT_EQ(r[2].font_size, 16);  // no font-size
  EXPECT_EQ(r[2].font_family, nullptr);
  EXPECT_EQ(r[3].font_weight, 600);
  EXPECT_EQ(r[3].text_anchor, 0);
}

TEST(SvgConverter, UnknownElementsAreSkippedWithTheirContent) {
  Converted r;
  Convert(r, "<svg><defs><rect/></defs><foo><circle/></foo><rect/></svg>");
  // The circle has no radius and would end the conversion with an error if it were visited, so
  // success shows that skipped content is not even checked.
  EXPECT_EQ(r.code, VELLUM_OK);
  EXPECT_EQ(r.count(), 1u);
}

TEST(SvgConverter, DocumentCanBeConvertedAgainAtAnotherSize) {
  const std::string svg = "<svg><rect width='50%' height='10'/></svg>";
  dom_document* doc = nullptr;
  ASSERT_EQ(vellum_load(reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), &doc), VELLUM_OK);
  // Conversion leaves the document usable: each pass fills its own diagram, and the document is
  // released after the last one. The rect's 50% becomes 50, then 150.
  for (int32_t w : {100, 300}) {
    vellum_diagram* d = vellum_create();
    ASSERT_EQ(vellum_convert(d, doc, w, 50), VELLUM_OK);
    ASSERT_EQ(d->shape_count, 1u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(d->shape[0].data)[4],
                    w / 2.0f);  // the first line ends at x + width
    vellum_free(d);
  }
  vellum_release_document(doc);
}

TEST(SvgConverter, ExternalEntitiesAreNeverRead) {
  Converted r;
  Convert(r,
          "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/hostname'>]>"
          "<svg><text>&x;</text></svg>");
  ASSERT_EQ(r.code, VELLUM_OK);
  EXPECT_EQ(r.count(), 0u);  // the reference stays a reference: no text node at all
}

TEST(SvgConverter, EntityExpansionDoesNotBlowUp) {
  std::string doc = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
  // Each entity from b to j repeats the one before it ten times, so the ten characters of a would
  // grow to ten billion in j.
  for (char c = 'b'; c <= 'j'; ++c) {
    doc += std::string("<!ENTITY ") + c + " '";
    for (int i = 0; i < 10; ++i) doc += std::string("&") + char(c - 1) + ";";
    doc += "'>";
  }
  // The entity is used in an attribute as well as in text, so neither way may expand it.
  doc += "]><svg><text fill='&j;'>&j;</text></svg>";
  Converted r;
  Convert(r, doc);
  // Either refused by the parser's limits or loaded with the references unexpanded.
  if (r.code == VELLUM_OK) {
    EXPECT_EQ(r.count(), 0u);
  } else {
    EXPECT_EQ(r.code, VELLUM_DOM_ERROR);
  }
}

TEST(SvgConverter, DeepNestingIsRefusedByTheParser) {
  // The element walk recurses; the parser's default depth limit keeps that bounded.
  std::string doc = "<svg>";
  for (int i = 0; i < 20000; ++i) doc += "<g>";
  doc += "<rect/>";
  for (int i = 0; i < 20000; ++i) doc += "</g>";
  Converted r;
  // The document is well formed, so the error can only come from a limit.
  Convert(r, doc + "</svg>");
  EXPECT_EQ(r.code, VELLUM_DOM_ERROR);
}

TEST(SvgConverter, OversizedInputIsRefused) {
  // The spaces alone use up the limit and the tags add 11 bytes. Refusal gives the same code as
  // malformed XML.
  std::string big = "<svg>" + std::string(kDomMaxDocumentBytes, ' ') + "</svg>";
  Converted r;
  Convert(r, big);
  EXPECT_EQ(r.code, VELLUM_DOM_ERROR);
}

}  // namespace
