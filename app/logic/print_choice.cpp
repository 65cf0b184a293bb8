#include "app/logic/print_choice.h"

namespace {

struct PrintCommandRow {
  int32_t choice;
  int32_t print;
  int32_t preview;
};

constexpr PrintCommandRow kPrintCommands[] = {
    {0, 33051, 33057},  // Scene: "Print Scene", "Preview Scene"
    {1, 33053, 33054},  // System: "Print System", "Preview System"
    {2, 33058, 33055},  // Connections: "Print Connect", "Preview Connect"
    {3, 33056, 33052},  // Script: "Print Script", "Preview Script"
};

}  // namespace

int32_t CWrenPrintInitialChoice(int32_t viewMode) {
  switch (viewMode) {
    case 0: return 1;  // the System view offers System
    case 2: return 2;  // the Connections view offers Connections
    default: return 0;
  }
}

int32_t CWrenPrintCommand(int32_t choice, bool preview) {
  for (const PrintCommandRow& row : kPrintCommands)
    if (row.choice == choice) return preview ? row.preview : row.print;
  return 0;
}
