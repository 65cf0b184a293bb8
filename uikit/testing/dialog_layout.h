// The layout check every dialog's window test can run on its shown dialog: each visible
// control inside the window and its parent, no two of them over each other, every label's
// and button's text whole in its control, every control at least the size its template
// gives it, at the desktop's font and again laid out at half as large again, and the whole
// window on a small laptop's screen.
#pragma once

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::testing {

struct DialogLayoutRules {
  // The smallest screen the dialog must fit, decorations and all.
  wxSize screen{1024, 600};
  // How much larger the second check's font is.
  double largerFont = 1.5;
  // Controls that stand over each other by design (buttons drawn on a picture), each pair
  // by XRC name or numeric id.
  std::vector<std::pair<std::string, std::string>> overlaps;
  // Runs while the window is laid out at the larger font, after its check (to photograph it).
  std::function<void(wxTopLevelWindow&)> atLargerFont;
};

// What is wrong with the shown window's layout at its present font, one line each, naming
// the controls by XRC name or numeric id; empty when nothing is. The sizes of its template
// are those of the font it was made with.
std::vector<std::string> LayoutFaultsNow(wxTopLevelWindow* top, const DialogLayoutRules& rules = {});

// The faults at the present font and then with every font of the window `largerFont` times
// as large, the window laid out again with its labels wrapped again at their widths; the
// fonts, labels and layout are put back afterwards.
std::vector<std::string> DialogLayoutFaults(wxTopLevelWindow* top, const DialogLayoutRules& rules = {});

// The toolkit's complaints of a control given less room than it needs, recorded from the
// moment a window test program starts, each with the controls then below their least
// size; answers those made since it last did and forgets them. DialogLayoutFaults reports
// them too, so that a dialog squeezing a control while it opens fails its check.
std::vector<std::string> TakeToolkitSizeComplaints();
// Starts recording them (WindowTestMain does, before the first window opens).
void WatchToolkitSizeComplaints();

// For EXPECT_TRUE: holds when DialogLayoutFaults finds nothing, else says what it found.
::testing::AssertionResult DialogLayoutHolds(wxTopLevelWindow* top, const DialogLayoutRules& rules = {});

}  // namespace korvane::testing
