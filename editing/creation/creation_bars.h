#pragma once
// The creation bars: tool bars whose buttons create scene objects, a click sending the
// creation command and a drag off the bar the matching drag command, over one table of 58
// creation commands. What each bar holds, when it shows and how its buttons are sized.
#include <cstdint>
#include <span>

struct CcvCreationCommand {
  int32_t command;  // sent by a click
  int32_t drag;     // sent by dragging the button off the bar
  int32_t kind;     // device kind whose picture the generated bars draw
};

// Indexed by the image number of the bitmap bars.
inline constexpr CcvCreationCommand kCreationCommands[58] = {
    {51000, 51100, 0},  {51001, 51101, 1},  {51002, 51102, 2},  {51003, 51103, 3},
    {51004, 51104, 4},  {51005, 51105, 5},  {51006, 51106, 6},  {51007, 51107, 7},
    {51008, 51108, 8},  {51009, 51109, 9},  {51010, 51110, 10}, {51011, 51111, 11},
    {51012, 51112, 12}, {51013, 51113, 14}, {51014, 51114, 15}, {51015, 51115, 16},
    {51016, 51116, 17}, {51017, 51117, 18}, {51018, 51118, 19}, {51019, 51119, 20},
    {51020, 51120, 21}, {51021, 51121, 22}, {51022, 51122, 23}, {51023, 51123, 24},
    {51024, 51124, 25}, {51025, 51125, 26}, {51026, 51126, 27}, {51027, 51127, 28},
    {51028, 51128, 29}, {51029, 51129, 30}, {51030, 51130, 31}, {51031, 51131, 32},
    {51032, 51132, 80}, {51034, 51134, 34}, {33063, 51137, 13}, {33065, 51138, 33},
    {33066, 51139, 45}, {33067, 51140, 46}, {33068, 51141, 47}, {33069, 51142, 48},
    {33070, 51143, 49}, {33071, 51144, 50}, {33072, 51145, 51}, {33073, 51146, 52},
    {51035, 51147, 53}, {51036, 51148, 54}, {51037, 51149, 55}, {51038, 51150, 56},
    {51039, 51151, 57}, {51040, 51152, 58}, {51041, 51153, 59}, {51042, 51154, 60},
    {51043, 51155, 61}, {51044, 51156, 62}, {51045, 51157, 64}, {51046, 51158, 63},
    {51047, 51159, 66}, {51033, 51183, 67},
};

// A button list entry: a table index, or kCreationSeparator.
inline constexpr int32_t kCreationSeparator = -2;

enum class CcvCreationBar : int32_t {
  kInput,   // CBarInput (40000)
  kOutput,  // CBarOutput (40001)
  kLine,    // CBarLine (40002)
  kGate,    // CBarGate (40003)
  kSensor,  // CBarSensor (40004)
  kDevice,  // CBarDevice (40005)
  kModule,  // CBarModule (40006)
};

struct CcvCreationBarInfo {
  CcvCreationBar bar;
  int32_t id;             // window id
  bool generated;         // buttons drawn from the kinds' pictures
  bool needsWanted;       // shown only while its wanted flag is set
  bool onlySystemView;    // view mode 0 only; otherwise any view but Connections
  bool centred;
  std::span<const int32_t> buttons;
};

const CcvCreationBarInfo& CcvCreationBarOf(CcvCreationBar bar);
// The drag command of a creation command; 51100 for a command not in the table.
int32_t CcvCreationDragCommand(int32_t command);
// Whether the bar shows: Design mode with an active system, no print preview, the bar's
// view condition and, where it has one, its wanted flag.
bool CcvCreationBarShows(CcvCreationBar bar, bool hasSystem, int32_t runMode, int32_t viewMode,
                         bool preview, bool wanted);
// Separator width of the bitmap bars by the "LargeToolBars" option.
int32_t CcvCreationSeparatorWidth(int32_t largeToolBars);

// The generated bars' button side: the smaller of the horizontal resolution and the full
// screen height shared by the largest flow choice table; images 7 smaller, separators 7
// wider.
struct CcvGeneratedButtons {
  int32_t button;
  int32_t image;
  int32_t separator;
};
CcvGeneratedButtons CcvGeneratedButtonSize(int32_t dpiX, int32_t fullScreenHeight,
                                           int32_t largestTable);
