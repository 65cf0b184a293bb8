#pragma once
// How the tool bars are laid out, without a window: the button and image sizes chosen by
// the "LargeToolBars" option, the main tool bar's command table, its groups by run mode and
// view mode spread over the frame's width, and the button lists the creation bars use.
#include <cstdint>
#include <span>
#include <vector>

struct CvwBarSizes {
  int32_t option;
  int32_t buttonW, buttonH;
  int32_t imageW, imageH;
  uint32_t mainBitmap;      // strip of the main tool bar's images
  uint32_t creationBitmap;  // strip of the creation bars' images
  uint32_t mainKey;         // transparent colour of the main strip (0x00RRGGBB)
  uint32_t creationKey;
  // An ordinary tool-bar bitmap rather than a 32-bit strip; its button-face grey is the key.
  bool plainToolBar;
};

// The row of an option value; any value outside 0-5 takes the row of 0.
const CvwBarSizes& CvwBarSizesFor(int32_t largeToolBars);

// One entry of the main tool bar's command table: the command, its image number being its
// index.
struct CvwToolCommand {
  int32_t index;
  int32_t command;
};
std::span<const CvwToolCommand> CvwMainToolCommands();
// The command at a table index, or the index itself outside the table.
int32_t CvwMainToolCommand(int32_t index);
// The index of a command in the table, -1 when absent.
int32_t CvwMainToolIndexOf(int32_t command);

// A laid-out bar: a button (table index >= 0) or a separator of a width in pixels.
struct CvwBarEntry {
  int32_t index;  // -1 for a separator
  int32_t width;
  bool operator==(const CvwBarEntry&) const = default;
};

// The main tool bar for a run mode and view mode (0 and 0 without a system) over a client
// width: its groups with gaps that spread them from edge to edge.
std::vector<CvwBarEntry> CvwLayoutMainToolBar(int32_t runMode, int32_t viewMode,
                                              int32_t clientWidth, int32_t buttonWidth);

// A creation bar's list: pairs of (shown, entry) ended by the entry -1; an entry of 0 or more
// is a table index, below -1 a separator of width minus the entry. With centring, two extra
// separators put the shown entries in the middle of the client width.
struct CvwListEntry {
  bool shown;
  int32_t entry;
};
std::vector<CvwBarEntry> CvwLayoutList(std::span<const CvwListEntry> list, bool centred,
                                       int32_t clientWidth, int32_t buttonWidth);
