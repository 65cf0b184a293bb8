#include "views/base/view_hints.h"

#include <array>
#include <cstddef>

namespace {

struct HintRow {
  int32_t code;
  uint32_t steps;
};

constexpr uint32_t kAsStep = kCcvRepaintChanged;
constexpr uint32_t kAsNew =
    kCcvResetTool | kCcvResetZoom | kCcvRefresh | kCcvInvalidateAll | kCcvRecalcScroll;
constexpr uint32_t kAsBoard = kCcvRepaintChanged | kCcvApplyScroll;
constexpr uint32_t kAsPictures = kCcvRefresh | kCcvInvalidateAll | kCcvRecalcScroll | kCcvAutoFit;
constexpr uint32_t kAsSystemGone =
    kCcvResetTool | kCcvRefresh | kCcvInvalidateAll | kCcvRecalcScroll;
constexpr uint32_t kAsMarks = kCcvInvalidateAll | kCcvApplyScroll;

constexpr std::array<HintRow, kCcvLastHint + 1> kRows{{
    {0, kAsStep},                  // idle step in Run mode
    {1, kAsStep},                  // idle step in Check mode
    {2, kAsStep},                  // idle step in Control mode
    {3, kAsStep},                  // idle step in Design mode
    {4, kAsStep},                  // paused
    {5, kAsStep},                  // run started
    {6, kAsStep},                  // run stopped
    {7, kCcvFlushSelection | kAsNew},  // contents about to be deleted
    {8, kAsNew | kCcvUpdateNow},       // contents deleted
    {9, kCcvFlushSelection | kAsNew},  // about to close
    {10, kCcvForgetExtent},            // opened
    {11, 0},                           // reopened through the template
    {12, kAsNew},                      // new document
    {13, kCcvResetTool | kCcvRefresh | kCcvInvalidateAll | kCcvApplyScroll},  // display option
    {14, kCcvLayoutPrintPages},        // print device bound
    {15, kAsBoard},                    // board re-read, changed
    {16, kAsBoard},                    // board re-read, unchanged
    {17, kAsBoard},                    // not sent
    {18, kAsBoard},                    // not sent
    {19, kAsBoard},                    // module text rebuilt
    {20, kCcvInvalidateObjectUnselect | kCcvRecalcScroll},  // object removed
    {21, kCcvObjectInserted},                                // object inserted
    {22, kAsBoard},                                          // property applied
    {23, kCcvInvalidateObject},                              // links grew
    {24, kCcvInvalidateObject},                              // links shrank
    {25, kCcvRepaintHintList},                               // selection about to be deleted
    {26, kCcvRepaintChanged | kCcvRecalcScroll},             // selection deleted
    {27, kCcvInvalidateUnlessSender | kCcvRecalcScroll | kCcvAutoFit},  // drag or nudge ended
    {28, kCcvInvalidateSameObject | kCcvApplyScroll},  // a visual asks to repaint
    {29, kCcvInvalidateObject | kCcvApplyScroll},      // properties changed
    {30, kCcvRepaintOwnSelection | kCcvFlushSelection},  // run mode about to change
    {31, kCcvResetTool | kCcvInvalidateAll},             // run mode changed
    {32, 0},                                             // Scene view chosen
    {33, 0},                                             // System view chosen
    {34, 0},                                             // Connections view chosen
    {35, kCcvDeselectAll},                               // lines view drops the selection
    {36, kCcvRepaintOwnSelection},                       // a view repaints its selection
    {37, 0},                                             // background changed
    {38, 0},                                             // phrases edited
    {39, kAsPictures},                                   // pictures edited
    {40, kCcvRepaintChanged},                            // sign text applied
    {41, kAsPictures},                                   // palette realised
    {42, 0},
    {43, 0},
    {44, 0},
    {45, 0},
    {46, 0},
    {47, 0},                                     // about to save
    {48, 0},                                     // placing tool moved
    {49, kCcvDirectRedraw},                      // displayed value changed
    {50, kCcvShowObject},                        // object to be shown
    {51, 0},                                     // undo or redo begins
    {52, kCcvFlushSelection | kAsSystemGone},    // system detached
    {53, kAsSystemGone},                         // system about to be deleted
    {54, kCcvForgetExtent},                      // snapshot active
    {55, kAsSystemGone},                         // restored system prepared
    {56, 0},                                     // replacement complete
    {57, kAsMarks},                              // link mode changed
    {58, kAsMarks},                              // item left the selection
}};

constexpr bool RowsInCodeOrder() {
  for (size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].code != static_cast<int32_t>(i)) return false;
  return true;
}
static_assert(RowsInCodeOrder(), "one row per hint code, in order");

}  // namespace

uint32_t CcvHintSteps(int32_t hint) {
  if (hint < 0 || hint > kCcvLastHint) return kAsMarks;
  return kRows[static_cast<size_t>(hint)].steps;
}
