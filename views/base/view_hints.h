#pragma once
// What a graphic view does on each update hint of the document: one row per hint code, the
// steps in the order the view runs them. Codes outside the table react as the last row.
#include <cstdint>

enum CcvHintStep : uint32_t {
  kCcvRepaintOwnSelection = 1u << 0,  // the view's own selection repaints, unchanged
  kCcvRepaintHintList = 1u << 1,      // the selection list carried by the hint repaints
  kCcvFlushSelection = 1u << 2,       // the selection list is emptied
  kCcvDeselectAll = 1u << 3,          // SelectVisual(none, replace)
  kCcvForgetExtent = 1u << 4,         // the cached content extent is no longer valid
  kCcvInvalidateObjectUnselect = 1u << 5,  // the hint object's visual, leaving the selection
  kCcvInvalidateObject = 1u << 6,          // the hint object's visual, kept selected
  kCcvInvalidateSameObject = 1u << 7,      // this view's visual of the hint visual's object
  kCcvRepaintChanged = 1u << 8,
  kCcvResetTool = 1u << 9,
  kCcvResetZoom = 1u << 10,
  kCcvRefresh = 1u << 11,
  kCcvInvalidateAll = 1u << 12,
  kCcvInvalidateUnlessSender = 1u << 13,  // the whole window unless the hint object is this view
  kCcvRecalcScroll = 1u << 14,
  kCcvApplyScroll = 1u << 15,
  kCcvAutoFit = 1u << 16,
  kCcvUpdateNow = 1u << 17,
  kCcvLayoutPrintPages = 1u << 18,
  kCcvObjectInserted = 1u << 19,  // the hint-21 rule on the creating flag
  kCcvDirectRedraw = 1u << 20,    // hint 49: the visual draws itself at once
  kCcvShowObject = 1u << 21,      // hint 50: scroll the object into view and refit
};

inline constexpr int32_t kCcvLastHint = 58;

// The steps of a hint code.
uint32_t CcvHintSteps(int32_t hint);
