// The interpreter's radio: sentences send numbers, texts and labelled values through the
// board; receivers take the frames the board heard, each by its mode and filters.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_layout.h"
#include "link/image/runner_board.h"
#include "link/image/runner_state.h"

namespace {

// The cap counts bytes and is applied before the repeat check, so two texts that differ only past
// byte 20 count as the same send.
constexpr size_t kRadioText = 20;
constexpr uint32_t kRepeatMs = 200;

// Takes bytes from up to, not including, to, and ends at the first NUL. A field filled to its end
// has no NUL, and then all of it is the text.
std::string FrameText(const uint8_t* frame, size_t from, size_t to) {
  std::string text(reinterpret_cast<const char*>(frame + from), to - from);
  return text.substr(0, text.find('\0'));
}

// Halves go upward: 2.5 gives 3, -2.5 gives -2. The limits are tested in double, because
// converting a value outside int32 range is undefined.
int32_t Rounded(float value) {
  const double r = std::floor(static_cast<double>(value) + 0.5);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// The last send of each radio-output module: time and text.
struct ModuleSend {
  uint32_t time = 0;
  std::string text;
  bool sent = false;
};
// Indexed by byte 3 of the output record and grown on demand; a new entry has sent false, so its
// first text is not held back as a repeat.
std::vector<ModuleSend> gModuleSends;

// A remembered sender number of frame 42 for the frame 43 that follows.
int32_t gPendingSender = -1;

}  // namespace

void CmbRunRadioSend(int32_t device, bool on, const uint8_t* o, bool repeatCheck) {
  CmbRunDevice* d = CmbImageRunner::Device(device);
  if (!d) return;
  // Switching off only changes the pending state; nothing goes to the board.
  if (!on) {
    d->pendingText.clear();
    d->pendingOn = 0;
    d->flags |= kCmbRunPending;
    return;
  }
  std::string text;
  float value = CmbRunFloat(kCmbImageNoFloat);
  if (o[1] != kCmbImageNone) {
    text = CmbImageRunner::DeviceText(o[1]).substr(0, kRadioText);
    value = CmbImageRunner::DeviceValue(o[1]);
  } else {
    // Without a source device the record's own number is sent. If that is the no-value mark, text
    // record o[2] is the message; otherwise o[2] serves as the label below.
    value = CmbRunFloat(CmbGetU32(o + 4));
    text = CmbRunIsNoFloat(CmbRunBits(value)) ? CmbRunText(o[2])
                                              : CmbImageRunner::NumberText(value, -1);
  }
  text = text.substr(0, kRadioText);
  const uint32_t now = CmbRun().clock;
  if (o[3] != kCmbImageNone) {
    if (gModuleSends.size() <= o[3]) gModuleSends.resize(o[3] + 1u);
    ModuleSend& last = gModuleSends[o[3]];
    // A dropped repeat leaves last.time alone, so the window runs from the last real send: after
    // one at 1000, the same text at 1150 is dropped and at 1200 goes out. The unsigned difference
    // stays right when the clock wraps.
    if (repeatCheck && last.sent && last.text == text && now - last.time < kRepeatMs) return;
    last = {now, text, true};
  }
  // The pending state is set before the board is looked up, so the device shows its text even with
  // no board installed.
  d->pendingText = text;
  d->pendingFloatBits = CmbRunBits(value);
  d->pendingOn = 1;
  d->flags |= kCmbRunPending;
  CmbImageBoard* board = CmbImageBoardInstalled();
  if (!board) return;
  if (CmbRunIsNoFloat(CmbRunBits(value))) {
    board->RadioSendString(text);
  } else if (o[2] != kCmbImageNone) {
    const std::string label = CmbRunText(o[2]);
    board->RadioSendValue(label, static_cast<int32_t>(label.size()), Rounded(value));
  } else {
    board->RadioSendNumber(Rounded(value));
  }
}

void CmbRunRadioReset() {
  gModuleSends.clear();
  gPendingSender = -1;
}

void CmbRunRadioFrame(const uint8_t* frame) {
  int32_t sender = CmbGetU16(frame + 1);
  if (frame[0] == 42) {
    gPendingSender = sender;
    return;
  }
  if (frame[0] == 43) {
    // Frame 43 carries text from byte 1 on, where other frames have the sender, so it depends on
    // the 42 before it. The number is used up here, and a second 43 without a new 42 is dropped.
    if (gPendingSender < 0) return;
    sender = gPendingSender;
    gPendingSender = -1;
  }
  for (int32_t n = 0; n < static_cast<int32_t>(CmbRun().devices.size()); ++n)
    CmbRunRadioReceive(n, frame, sender);
}

void CmbRunRadioReceive(int32_t receiver, const uint8_t* frame, int32_t sender) {
  CmbRunDevice* d = CmbImageRunner::Device(receiver);
  const uint8_t* r = CmbRunRecord(receiver);
  if (!d || !r || r[14] != 110) return;
  const uint8_t type = frame[0];
  // A zero r[9] accepts every sender; otherwise the number must equal the one at r + 10.
  if (r[9] && sender != CmbGetU16(r + 10)) return;
  const bool textMode = r[8] == 1;
  bool accepted = false;
  if ((type == 35 || type == 43) && textMode) {
    d->pendingText = type == 35 ? FrameText(frame, 3, 20) : FrameText(frame, 1, 20);
    accepted = true;
  } else if (type == 36 && !textMode) {
    // Without a label record any label is accepted; otherwise the match must be exact over the
    // 12-byte field.
    if (r[12] == kCmbImageNone || CmbRunText(r[12]) == FrameText(frame, 3, 15)) {
      d->pendingFloatBits = CmbRunBits(static_cast<float>(static_cast<int32_t>(CmbGetU32(frame + 15))));
      accepted = true;
    }
  } else if (type == 37 && !textMode) {
    d->pendingFloatBits = CmbRunBits(static_cast<float>(static_cast<int32_t>(CmbGetU32(frame + 3))));
    accepted = true;
  }
  if (!accepted) return;
  // Renewed by every accepted frame, even one with unchanged content.
  d->lastReceipt = CmbRun().clock;
  d->pendingOn = 1;
  d->flags |= kCmbRunPending;
}
