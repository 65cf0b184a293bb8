#pragma once
// Where the board picture, each pin and each device box of a face lie, in board units, and
// the scaling of those tables into the caller's device units.
#include <cstdint>

// One pin of a geometry table (lengths in table units).
struct CmbFacePinGeometry {
  int32_t port;     // `CmbInputCode`
  int32_t pinWord;  // copied to the layout as it is
  double x1, y1;    // pin point
  double x2, y2;    // bend point
  double x3, y3;    // wire end
  double x4, y4;    // box corner
  double w, h;      // box size
};

struct CmbFaceRectGeometry {
  double left, top, right, bottom;
};

// A table of single pins.
struct CmbFacePinTable {
  int32_t units;  // device units per table unit
  CmbFaceRectGeometry face;
  int32_t pinCount;
  const CmbFacePinGeometry* pins;
};

// One row group of a group table: rows of equal boxes, row r offset by r steps.
struct CmbFaceGroupGeometry {
  int32_t pinWord;
  double x0, y0, x1, y1;  // the first row
  double xr, yr;          // reference point of the first row
  double dx, dy;          // step from one row to the next
  double bx, by;          // the first row's box corner
  double bw, bh;          // box size
  double bdx, bdy;        // step from one box to the next
};

inline constexpr int kCmbFaceGroupCount = 4;

struct CmbFaceGroupTable {
  int32_t units;
  CmbFaceRectGeometry face;
  CmbFaceGroupGeometry groups[kCmbFaceGroupCount];
};

// The caller's record that the scaling fills.
struct CmbFaceLayout {
  int32_t units = 0;  // 0 or less: not set
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  double scale = 0.0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t portClass = 0;  // input of the group layout
  int32_t port = 0;       // input: the port whose pin is wanted
  int32_t present = 0;
  int32_t pinWord = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  int32_t boxRight = 0, boxBottom = 0;
};

class CmbFaceGeometry {
 public:
  // The micro:bit's table: 1440 units an inch, a 6.5 x 3.75 inch face, 19 pins.
  static const CmbFacePinTable& MicroBit();

  // Sets the layout's units, box and scale (keeping the caller's units and box when set) and
  // scales the table rectangle into the layout's face rectangle.
  static void ScaleRect(CmbFaceLayout& layout, int32_t defaultUnits,
                        const CmbFaceRectGeometry& rect, double w0, double h0);

  // ScaleRect over the table, then the record's points and box into the layout.
  static void ScalePin(CmbFaceLayout& layout, const CmbFacePinTable& table, int32_t index);

  // The record of the layout's port scaled into it; a port without a record scales record 0,
  // leaves present 0 and gives false.
  static bool ScalePortPin(CmbFaceLayout& layout, const CmbFacePinTable& table);

  // The record index of a port, -1 when the table has none.
  static int32_t FindPin(const CmbFacePinTable& table, int32_t port);

  // The row of the layout's port in the group of the layout's port class.
  static void ScaleGroup(CmbFaceLayout& layout, const CmbFaceGroupTable& table);

  // The group (0-3) that serves a port class.
  static int32_t GroupOfClass(int32_t portClass);

  // floor(units x scale x v + 0.5), held inside the int32 range.
  static int32_t Scale(const CmbFaceLayout& layout, double v);
};
