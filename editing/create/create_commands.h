#pragma once
// The create commands and the creation code each hands to the system's catalogue, the
// option-preset commands, and the lookups over them. One table per command family; the
// command and its update handler always read the same row.
#include <cstdint>
#include <span>

struct CcdCreateCommand {
  int32_t id;    // command id (also the id of its status text and tool tip)
  int32_t code;  // creation code of the object catalogue
};

// The document's create commands (menus, tool bar and creation bars).
inline constexpr CcdCreateCommand kDocumentCreateCommands[] = {
    {51001, 1},  {51002, 2},  {51003, 3},  {51004, 4},  {51005, 5},  {51006, 6},  {51007, 7},
    {51008, 8},  {51009, 9},  {51010, 10}, {51011, 11}, {51012, 12}, {51034, 13}, {51013, 14},
    {51014, 15}, {51015, 16}, {51016, 17}, {51017, 18}, {51018, 19}, {51019, 20}, {51020, 21},
    {51021, 22}, {51022, 23}, {51023, 24}, {51024, 25}, {51025, 26}, {51026, 27}, {51027, 28},
    {51028, 29}, {51029, 30}, {51030, 31}, {51031, 32}, {33063, 33}, {51032, 34}, {33066, 46},
    {33067, 47}, {33068, 48}, {33069, 49}, {33070, 50}, {33071, 51}, {33072, 52}, {33073, 53},
    {51035, 54}, {51036, 55}, {51037, 56}, {51038, 57}, {51039, 58}, {51040, 59}, {51041, 60},
    {51042, 61}, {51043, 62}, {51045, 63}, {51044, 64}, {51046, 66}, {51047, 67}, {51033, 80},
};

// The editing views' own create commands, which place the new objects with the mouse.
inline constexpr CcdCreateCommand kViewCreateCommands[] = {
    {51101, 1},  {51102, 2},  {51103, 3},  {51104, 4},  {51105, 5},  {51106, 6},  {51107, 7},
    {51108, 8},  {51109, 9},  {51110, 10}, {51111, 11}, {51112, 12}, {51134, 13}, {51113, 14},
    {51114, 15}, {51115, 16}, {51116, 17}, {51117, 18}, {51118, 19}, {51119, 20}, {51120, 21},
    {51121, 22}, {51122, 23}, {51123, 24}, {51124, 25}, {51125, 26}, {51126, 27}, {51127, 28},
    {51128, 29}, {51129, 30}, {51130, 31}, {51131, 32}, {51137, 33}, {51132, 34}, {51139, 46},
    {51140, 47}, {51141, 48}, {51142, 49}, {51143, 50}, {51144, 51}, {51145, 52}, {51146, 53},
    {51147, 54}, {51148, 55}, {51149, 56}, {51150, 57}, {51151, 58}, {51152, 59}, {51153, 60},
    {51154, 61}, {51155, 62}, {51156, 64}, {51157, 63}, {51158, 66}, {51159, 67}, {51183, 80},
};

// Option presets: command id and the preset it applies.
struct CcdPresetCommand {
  int32_t id;
  int32_t preset;
};
inline constexpr CcdPresetCommand kPresetCommands[] = {{33095, 1}, {33094, 2}, {33093, 3}};

// Construction off (Ctrl+Shift+C).
inline constexpr int32_t kCmdConstructionOff = 33108;

// The code of a command of the table, 0 when the table has no such command.
constexpr int32_t CcdCreateCodeOf(std::span<const CcdCreateCommand> table, int32_t id) {
  for (const auto& row : table)
    if (row.id == id) return row.code;
  return 0;
}
// The first command of the table that creates the code, 0 when none does.
constexpr int32_t CcdCreateCommandOf(std::span<const CcdCreateCommand> table, int32_t code) {
  for (const auto& row : table)
    if (row.code == code) return row.id;
  return 0;
}
// The document's code of a create command (`CWrenDoc::CreateByCode`).
constexpr int32_t CcdDocumentCreateCode(int32_t id) {
  return CcdCreateCodeOf(kDocumentCreateCommands, id);
}
// The views' code of a create command (`WrenCreateCode`).
constexpr int32_t WrenCreateCode(int32_t id) { return CcdCreateCodeOf(kViewCreateCommands, id); }
constexpr int32_t CcdPresetOf(int32_t id) {
  for (const auto& row : kPresetCommands)
    if (row.id == id) return row.preset;
  return 0;
}
