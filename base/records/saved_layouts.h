#pragma once
// The saved layout of a main window: where its docking bars were (a mirror of the docking
// state, which it converts to and from), the sizes of resizable bars, further bar and
// window records and the screen it was saved on. The records are registered so that an
// archive can hold a layout; the program itself saves and restores none.
#include <cstdint>
#include <vector>

class CxxArchive;
class CxxClassOffers;

struct CaaLayoutPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const CaaLayoutPoint&) const = default;
};

struct CaaLayoutRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const CaaLayoutRect&) const = default;
};

struct CaaLayoutSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const CaaLayoutSize&) const = default;
};

// One docking bar of a docking state.
struct CaaBarInfo {
  uint32_t barId = 0;
  bool visible = false;
  bool floating = false;
  bool horizontal = false;
  bool dockBar = false;
  CaaLayoutPoint position{-1, -1};
  int32_t mruWidth = 32767;
  bool docking = false;
  uint32_t mruDockId = 0;
  CaaLayoutRect mruDockRect;
  uint32_t mruFloatStyle = 0;
  CaaLayoutPoint mruFloatPosition;
  std::vector<uint32_t> bars;  // the bars inside this one
};

// The docking state of a frame: its bars and the screen size it belongs to. Positions of a
// state made for another screen are scaled to the display's size as they are added.
class CaaDockState {
 public:
  void Clear() { bars.clear(); }
  CaaLayoutSize GetScreenSize() const { return m_screen; }
  void SetScreenSize(CaaLayoutSize size) { m_screen = size; }
  // The size of the screen the frame is on now; none (0 x 0) scales nothing.
  CaaLayoutSize GetDisplaySize() const { return m_display; }
  void SetDisplaySize(CaaLayoutSize size) { m_display = size; }
  bool IsScaling() const;
  void ScalePoint(CaaLayoutPoint& point) const;
  // Moves the rectangle to its scaled top-left corner; its size stays.
  void ScaleRectPos(CaaLayoutRect& rect) const;

  std::vector<CaaBarInfo> bars;

 private:
  CaaLayoutSize m_screen;
  CaaLayoutSize m_display;
};

// The stored form of one docking bar: the same fields as the state's.
class CaaMFCBar : public CaaBarInfo {
 public:
  // The body (after the class's version record); the dock-bar flag is not stored.
  void Serialize(CxxArchive& archive);
  // Fills `info` and scales its positions with the state's screen scaling; a bar that is not
  // docking leaves the last docked and floating places of `info` as they were.
  void ToBarInfo(CaaBarInfo& info, const CaaDockState& state) const;
  void FromBarInfo(const CaaBarInfo& info);
};

class CaaMFCBars {
 public:
  virtual ~CaaMFCBars() = default;
  virtual void Serialize(CxxArchive& archive);
  void ToDockState(CaaDockState& state) const;
  void FromDockState(const CaaDockState& state);

  bool valid = false;
  std::vector<CaaMFCBar> bars;
  CaaLayoutSize screen;
};

// Seven numbers of one resizable docking bar.
class CaaSCBBar {
 public:
  void Serialize(CxxArchive& archive);
  int32_t values[7] = {};
};

class CaaSCBBars {
 public:
  virtual ~CaaSCBBars() = default;
  virtual void Serialize(CxxArchive& archive);

  bool valid = false;
  std::vector<CaaSCBBar> bars;
};

class CaaBar {
 public:
  void Serialize(CxxArchive& archive);

  int32_t a = 0;
  bool b = false;
  bool c = true;
  int32_t d = 0;
  int32_t numbers[13] = {};
};

class CaaWin {
 public:
  void Serialize(CxxArchive& archive);

  bool a = false;
  int32_t windowId = 0;
  bool b = false;
  bool c = false;
  bool d = false;
  int32_t numbers[13] = {};
};

class CaaWins {
 public:
  virtual ~CaaWins() = default;
  // Writes schema 3; reads 1 to 3 (see the .cpp for what the older ones lack).
  virtual void Serialize(CxxArchive& archive);
  // Marks the docking state and the resizable bars invalid and empties both lists; false.
  bool Clear();
  // The first window record with `id`, or -1.
  int32_t FindWin(int32_t id) const;

  CaaMFCBars dockState;
  CaaSCBBars sizingBars;
  std::vector<CaaBar> bars;
  std::vector<CaaWin> windows;
  bool flag = false;
  int32_t value = 0;
  CaaLayoutSize screen;
  CaaLayoutSize workArea;
  int32_t pixelsPerInchX = 96;
  int32_t pixelsPerInchY = 96;
};

// Offers the seven layout records to the start-up registration.
void CaaOfferLayoutClasses(CxxClassOffers& offers);
