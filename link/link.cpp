/*
 * Carries the conversation with the board over CmbioPort. Outgoing frames pass through a send
 * queue that SendBurst empties within a window of unacknowledged frames; incoming ones wait in a
 * receive queue until DrainReceive hands them to Dispatch. The handlers and the output methods
 * keep image_, the known state of the board, under imageLock_, and readings go from it into a
 * snapshot queue that GetState empties. After SendConnect, the board's hello brings the pin setup,
 * and its ready frame brings the input setup or the first piece of a program. SetFaceConfig has to
 * run before that, because the setup frames are filled from image_.
 */
#include "link/link.h"

#include <algorithm>
#include <cstring>

#include "link/byte_routines.h"
#include "link/port_codes.h"
#include "link/router.h"

namespace {

// Copies image `k` (25 bits of a packed pattern) to bits 25k.. of `dest`.
void PackImage(uint8_t* dest, int k, const uint8_t* image) {
  // Bits are added with OR, so the target bytes must start at zero. Images lie end to end without
  // padding: bit 0 of image 1 goes to bit 25, which is bit 1 of byte 3.
  for (int bit = 0; bit < 25; ++bit) {
    if ((image[bit / 8] >> (bit % 8)) & 1) {
      int to = 25 * k + bit;
      dest[to / 8] |= static_cast<uint8_t>(1u << (to % 8));
    }
  }
}

// The mask keeps the low 25 bits, one for each display dot; anything above them does not make an
// image count as used.
bool ImageUsed(const uint8_t* image) {
  return (CmbGetU32(image) & 0x1FFFFFFu) != 0;
}

}  // namespace

CmbLink& CmbLink::Instance() {
  static CmbLink* link = new CmbLink;  // lives until the program ends
  return *link;
}

// ---- sending ----

bool CmbLink::Queue(const CmbFrame& frame) {
  // The result says whether the frame entered the queue, not whether it has left. If the window is
  // full the frame waits, and OnAck sends it on later.
  bool queued = send_.Push(frame);
  SendBurst();
  return queued;
}

void CmbLink::SendBurst() {
  CmbioPort& port = CmbioPort::Instance();
  int32_t window = port.BurstSize();
  CmbFrame frame;
  // A frame counts against the window whether or not the transport wrote it.
  while (send_.PopWithinWindow(frame, window)) port.Send(frame);
}

bool CmbLink::SendFrame(const CmbFrame& frame) {
  return Queue(frame);
}

bool CmbLink::SendType(uint8_t type) {
  return Queue(CmbFrame(type));
}

// The count of unacknowledged frames is cleared so that a full window cannot hold the connect
// frame back. The flag is raised before queueing because OnHello ignores a hello that nobody
// awaits.
bool CmbLink::SendConnect() {
  send_.ResetUnacknowledged();
  helloAwaited_ = true;
  return Queue(CmbFrame(kCmbConnect));
}

bool CmbLink::SendStop() {
  return Queue(CmbFrame(kCmbStop));
}

// The stop frame goes out at once, outside the burst window, so that a board never keeps
// its motors running after the link lets go; the transport's close waits for it to leave.
bool CmbLink::StopNow() {
  CmbioPort& port = CmbioPort::Instance();
  if (!port.IsOpen()) return false;
  return port.Send(CmbFrame(kCmbStop));
}

bool CmbLink::SendPinSetup(const CmbStateBody& s) {
  CmbFrame f(kCmbPinSetup);
  f.b[1] = static_cast<uint8_t>(s.features);
  CmbPutU16(&f.b[2], s.temperatureInterval);
  CmbPutU16(&f.b[4], s.accelInterval);
  CmbPutU16(&f.b[6], s.compassInterval);
  f.b[8] = calibrateCompass_ ? 1 : 0;
  for (int pin = 0; pin < kCmbPinCount; ++pin) {
    uint8_t nibble = s.pinModes[pin] & 0x0F;
    // Two pins share a byte, the even one in the low half: pin 5 goes to the high half of byte 11.
    f.b[9 + pin / 2] |= static_cast<uint8_t>(pin % 2 ? nibble << 4 : nibble);
  }
  return Queue(f);
}

bool CmbLink::SendInputSetup(const CmbStateBody& s) {
  CmbFrame f(kCmbInputSetup);
  f.b[1] = static_cast<uint8_t>(s.features);
  // The intervals get one byte each in this frame, so just their low 8 bits go out; the pin setup
  // frame has 16 bits for them.
  f.b[2] = static_cast<uint8_t>(s.temperatureInterval);
  f.b[3] = static_cast<uint8_t>(s.accelInterval);
  f.b[4] = static_cast<uint8_t>(s.compassInterval);
  for (int g = 0; g < 3; ++g) {
    for (int slot = 0; slot < 7; ++slot) {
      int32_t pin = CmbPinOfGroupSlot(g, slot);
      // A group is flagged as soon as one of its pins has a mode. Slots without a pin give a
      // negative number and are skipped.
      if (pin >= 0 && s.pinModes[pin] != 0) f.b[5 + g] = 1;
    }
  }
  f.b[8] = static_cast<uint8_t>(s.radioGroup);
  return Queue(f);
}

bool CmbLink::SendTextFrames(uint8_t first, uint8_t more, uint8_t b1, uint8_t b2,
                             const uint8_t* text, size_t length) {
  CmbFrame f(first);
  f.b[1] = b1;
  f.b[2] = b2;
  // The first frame holds 17 bytes of text after its two parameters, each further one 19: a text
  // of 40 bytes goes out as 17, 19 and 4.
  size_t n = std::min<size_t>(length, 17);
  // An empty text may come with a null pointer, which must not reach memcpy.
  if (n) std::memcpy(&f.b[3], text, n);
  bool ok = Queue(f);
  for (size_t at = n; at < length; at += 19) {
    CmbFrame g(more);
    size_t m = std::min<size_t>(length - at, 19);
    std::memcpy(&g.b[1], text + at, m);
    // Queue stands before ok, so the remaining frames are still queued after one has failed.
    ok = Queue(g) && ok;
  }
  return ok;
}

// Sends the outputs that differ from image_ and records them there. The search for a text pin
// comes first, because the second pass stores the new values and the difference that marks the
// text would be gone.
bool CmbLink::SendPinOutputs(const CmbStateData& state) {
  const CmbStateBody& s = state.body;
  bool ok = true;
  CmbFrame groups[3] = {CmbFrame(kCmbPinOut0), CmbFrame(kCmbPinOut1), CmbFrame(kCmbPinOut2)};
  bool changed[3] = {false, false, false};
  int32_t textPin = -1;
  {
    std::lock_guard guard(imageLock_);
    for (int pin = 0; pin < kCmbPinCount && textPin < 0; ++pin) {
      if (CmbIsOutputMode(image_.pinModes, pin) && (s.pinValueMask & (1u << pin)) &&
          s.pinValues[pin] != image_.pinValues[pin] && image_.pinModes[pin] == kCmbTextPinMode &&
          s.pinValues[pin] == 1024)
        textPin = pin;
    }
  }
  // The lock has been released by now; the text is queued without holding up threads that need
  // image_.
  if (textPin >= 0) {
    const std::vector<uint8_t>& text = state.PinText();
    // Takes the shorter of the stored text and the stated length, so the copy stays inside the
    // vector.
    size_t length = std::min<size_t>(text.size(), s.pinTextLength);
    ok = SendTextFrames(kCmbPinText, kCmbPinTextMore, s.pinTextParameter,
                        static_cast<uint8_t>(length), text.data(), length) &&
         ok;
  }
  {
    std::lock_guard guard(imageLock_);
    for (int pin = 0; pin < kCmbPinCount; ++pin) {
      int32_t g = CmbGroupOfPin(pin), slot = CmbSlotOfPin(pin);
      if (g < 0 || !CmbIsOutputMode(image_.pinModes, pin)) continue;
      if ((s.pinValueMask & (1u << pin)) && s.pinValues[pin] != image_.pinValues[pin]) {
        image_.pinValues[pin] = s.pinValues[pin];
        changed[g] = true;
      }
      // A frame carries its whole group, so unchanged output pins are filled in from image_ as
      // well. Each slot takes two bytes after the type: slot 2 lies in bytes 5 and 6.
      CmbPutU16(&groups[g].b[1 + 2 * slot], static_cast<uint32_t>(image_.pinValues[pin]));
    }
  }
  for (int g = 0; g < 3; ++g)
    if (changed[g]) ok = Queue(groups[g]) && ok;
  return ok;
}

bool CmbLink::SendDisplay(const CmbStateBody& s) {
  // Switching off is recorded in image_ too, since SendOutputs compares the next state with it to
  // notice the display coming back on.
  if (s.displayOn == 0) {
    CmbFrame f(kCmbDisplayOff);
    f.b[1] = static_cast<uint8_t>(s.fade);
    f.b[2] = static_cast<uint8_t>(s.brightness);
    {
      std::lock_guard guard(imageLock_);
      image_.displayOn = 0;
      image_.fade = s.fade;
      image_.brightness = s.brightness;
    }
    return Queue(f);
  }
  switch (s.displayKind) {
    case kCmbDisplayOneImage:
    case kCmbDisplayGraph:
    case kCmbDisplayImageArray: {
      CmbFrame f(kCmbDisplayImage);
      f.b[1] = static_cast<uint8_t>(s.fade);
      f.b[2] = static_cast<uint8_t>(s.brightness);
      // A graph and an image array reach the board as one finished pattern, just like a single
      // image, so the three kinds share this frame.
      std::memcpy(&f.b[3], s.singleImage, 4);
      {
        std::lock_guard guard(imageLock_);
        image_.displayOn = 1;
        image_.displayKind = s.displayKind;
        image_.fade = s.fade;
        image_.brightness = s.brightness;
        std::memcpy(image_.singleImage, s.singleImage, 4);
        image_.graphType = s.graphType;
      }
      return Queue(f);
    }
    case kCmbDisplaySequence: {
      int n = 0;
      // Finds the last used pattern, not the number of used ones, so blank patterns in between
      // stay in the sequence: with 1 and 3 used, n is 3. Entry 0 is not looked at.
      for (int i = 1; i <= 23; ++i)
        if (ImageUsed(s.imageSequence[i])) n = i;
      CmbFrame f(kCmbImageSequence);
      f.b[1] = static_cast<uint8_t>(s.speed);
      f.b[2] = static_cast<uint8_t>(s.brightness);
      f.b[3] = static_cast<uint8_t>(n);
      int sent = 0;
      // Five images are 125 bits and fill the 16 bytes from byte 4. A follow-on frame takes six,
      // 150 bits in 19 bytes, so a full sequence of 23 goes out as 5, 6, 6 and 6.
      for (; sent < n && sent < 5; ++sent) PackImage(&f.b[4], sent, s.imageSequence[1 + sent]);
      bool ok = Queue(f);
      while (sent < n) {
        CmbFrame g(kCmbImageSequenceMore);
        for (int k = 0; k < 6 && sent < n; ++k, ++sent)
          PackImage(&g.b[1], k, s.imageSequence[1 + sent]);
        ok = Queue(g) && ok;
      }
      {
        std::lock_guard guard(imageLock_);
        image_.displayOn = 1;
        image_.displayKind = s.displayKind;
        image_.speed = s.speed;
        image_.brightness = s.brightness;
        std::memcpy(image_.imageSequence, s.imageSequence, sizeof image_.imageSequence);
      }
      return ok;
    }
    case kCmbDisplayTextKind:
    case kCmbDisplayText2Kind: {
      // The bound leaves the last byte of the buffer out, so a text without a terminator is not
      // read past its end.
      size_t length = strnlen(s.displayText, kCmbDisplayTextBytes - 1);
      bool second = s.displayKind == kCmbDisplayText2Kind;
      // Brightness takes the high half of the byte and speed the low half: 10 and 5 give 165. The
      // speed must stay below 16 or it would run into the brightness.
      uint8_t b1 = static_cast<uint8_t>(s.brightness * 16 + s.speed);
      bool ok = SendTextFrames(second ? kCmbDisplayText2 : kCmbDisplayText,
                               second ? kCmbDisplayText2More : kCmbDisplayTextMore, b1,
                               static_cast<uint8_t>(length),
                               reinterpret_cast<const uint8_t*>(s.displayText), length);
      {
        std::lock_guard guard(imageLock_);
        image_.displayOn = 1;
        image_.displayKind = s.displayKind;
        image_.speed = s.speed;
        image_.brightness = s.brightness;
        std::memcpy(image_.displayText, s.displayText, sizeof image_.displayText);
      }
      return ok;
    }
    default:
      // An unknown kind sends nothing, leaves image_ alone and counts as success.
      return true;
  }
}

bool CmbLink::SendDisplaySettings(const CmbStateBody& s) {
  CmbFrame f(kCmbDisplaySettings);
  f.b[1] = static_cast<uint8_t>(s.fade);
  f.b[2] = static_cast<uint8_t>(s.brightness);
  {
    std::lock_guard guard(imageLock_);
    image_.fade = s.fade;
    image_.brightness = s.brightness;
  }
  return Queue(f);
}

bool CmbLink::SendOutputs(const CmbStateData& state) {
  const CmbStateBody& s = state.body;
  // Copied out under the lock and used after it, because SendDisplay takes the same lock itself.
  uint32_t lastOn;
  {
    std::lock_guard guard(imageLock_);
    lastOn = image_.displayOn;
  }
  bool ok = true;
  // A display frame already carries the brightness, so the settings frame is left for the case
  // where the content stays the same. A display whose on state differs from image_ is sent even
  // without a change bit.
  if ((s.sensorMask & kCmbChangedDisplay) || s.displayOn != lastOn)
    ok = SendDisplay(s);
  else if (s.sensorMask & kCmbChangedDisplaySettings)
    ok = SendDisplaySettings(s);
  // The pins are sent first in this expression, so a display frame that failed does not keep them
  // back.
  return SendPinOutputs(state) && ok;
}

// ---- program transfer ----

bool CmbLink::SendImageStart() {
  uint32_t size = transferSize_;
  chunksSent_ = 0;
  CmbFrame f(kCmbImageStart);
  uint32_t n = std::min<uint32_t>(size, 18);
  if (n) std::memcpy(&f.b[2], transferImage_, n);
  bool ok = Queue(f);
  // The start frame counts as chunk 0, so the next request continues at index 1, offset 18.
  chunksSent_ = 1;
  // Rounds up: 40 bytes make (40 + 17) / 18 = 3 chunks.
  chunkCount_ = (size + 17) / 18;
  return ok;
}

// Sends up to n chunks from where the last call stopped. A request for more than remain ends early
// and still returns true.
bool CmbLink::SendImageChunks(int32_t n) {
  bool ok = true;
  uint32_t size = transferSize_;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t index = chunksSent_;
    uint64_t offset = static_cast<uint64_t>(index) * 18;
    if (index >= chunkCount_ || offset >= size) break;
    CmbFrame f(kCmbImageChunk);
    // The frame has one byte for the index, so it wraps: chunk 256 is sent as 0.
    f.b[1] = static_cast<uint8_t>(index);
    // The last chunk may be short: with 40 bytes, index 2 starts at 36 and carries 4.
    uint32_t m = std::min<uint32_t>(size - static_cast<uint32_t>(offset), 18);
    std::memcpy(&f.b[2], transferImage_ + offset, m);
    ok = Queue(f) && ok;
    chunksSent_ = index + 1;
  }
  return ok;
}

float CmbLink::TransferPercent() {
  uint32_t count = chunkCount_, sent = chunksSent_;
  // Without a transfer, or before its first frame, the result is 0, which also avoids a division
  // by zero. After that, 3 chunks of 12 give 25.
  if (!transferPending_ || count == 0 || sent == 0) return 0.0f;
  float percent = static_cast<float>(sent) * 100.0f / static_cast<float>(count);
  return std::clamp(percent, 0.0f, 100.0f);
}

void CmbLink::SetStatus(int32_t result) {
  CmbioPort::Instance().SetStatus(result);
}

// ---- receiving ----

void CmbLink::Receive(const uint8_t* frame) {
  CmbFrame f;
  std::memcpy(f.data(), frame, kCmbFrameSize);
  receive_.Push(f);  // a full queue drops the frame, like a lost byte on the line
}

void CmbLink::DrainReceive() {
  CmbioPort& port = CmbioPort::Instance();
  // The count is fixed at the start, so frames that arrive during the handling wait for the next
  // call and a busy board cannot hold the loop here.
  size_t n = receive_.Count();
  CmbFrame f;
  for (size_t i = 0; i < n && receive_.Pop(f); ++i) {
    // A frame that ended the connection (an error, wrong firmware) closed the port: what was
    // read with it belongs to the ended connection and must not bring it back to running.
    if (port.IsOpen()) Dispatch(f);
  }
}

void CmbLink::Dispatch(const CmbFrame& f) {
  // The handler of each frame type the board sends, and whether the frame counts only
  // once the board has answered our connect.
  struct Handler {
    uint8_t type;
    bool afterHello;
    void (CmbLink::*handle)(const CmbFrame&);
  };
  static constexpr Handler kHandlers[] = {
      {kCmbAck, false, &CmbLink::OnAck},
      {kCmbHello, false, &CmbLink::OnHello},
      {kCmbSensors, true, &CmbLink::OnSensors},
      {kCmbPins0, true, &CmbLink::OnPins},
      {kCmbPins1, true, &CmbLink::OnPins},
      {kCmbPins2, true, &CmbLink::OnPins},
      {kCmbReadyForSetup, true, &CmbLink::OnReadyForSetup},
      {kCmbError, false, &CmbLink::OnError},
      {kCmbError2, false, &CmbLink::OnError},
      {kCmbBoardError, false, &CmbLink::OnBoardError},
      {kCmbStateFrame, true, &CmbLink::OnStateFrame},
      {kCmbChunkRequest, false, &CmbLink::OnChunkRequest},
      {kCmbRunning, true, &CmbLink::OnRunning},
      {kCmbRadioText, true, &CmbLink::OnRadio},
      {kCmbRadioNameValue, true, &CmbLink::OnRadio},
      {kCmbRadioNumber, true, &CmbLink::OnRadio},
      {kCmbRadioLongHead, true, &CmbLink::OnRadio},
      {kCmbRadioLongBody, true, &CmbLink::OnRadio},
  };
  // Any frame shows that the board is alive, even one of an unknown type or one that comes too
  // early to be handled.
  CmbioPort::Instance().ClearKeepAlive();
  const bool greeted = !helloAwaited_;
  for (const Handler& handler : kHandlers) {
    if (handler.type != f.Type()) continue;
    if (greeted || !handler.afterHello) (this->*handler.handle)(f);
    break;
  }
  ++dispatched_;
}

void CmbLink::OnAck(const CmbFrame&) {
  // One acknowledgement frees the whole window, and the burst that follows sends what had been
  // waiting.
  send_.ResetUnacknowledged();
  SendBurst();
  CmbioPort::Instance().NotifyOwner();
}

void CmbLink::OnHello(const CmbFrame& f) {
  // Only the answer to our connect counts.
  if (!helloAwaited_) return;
  // On a wrong version helloAwaited_ stays set, so frames marked afterHello go on being ignored.
  if (f.As<CmbHelloLayout>().version != kCmbProtocolVersion) {
    CmbioPort::Instance().SetStatus(kCmbResultWrongFirmware);
    return;
  }
  helloAwaited_ = false;
  SendPinSetup(StateImage());
}

void CmbLink::OnSensors(const CmbFrame& f) {
  const auto s = f.As<CmbSensorsLayout>();
  {
    std::lock_guard guard(imageLock_);
    image_.buttonA = s.buttonA;
    image_.buttonB = s.buttonB;
    image_.temperature = s.temperature;
    image_.accelX = s.accelX.Get();
    image_.accelY = s.accelY.Get();
    image_.accelZ = s.accelZ.Get();
    image_.magX = s.magX.Get();
    image_.magY = s.magY.Get();
    image_.magZ = s.magZ.Get();
    image_.heading = s.heading.Get();
    image_.gesture = s.gesture;
  }
  QueueStateIfRunning();
}

void CmbLink::OnPins(const CmbFrame& f) {
  const auto p = f.As<CmbPinsLayout>();
  // Relies on the three pin frame types having consecutive values, so that the difference is the
  // group, 0 to 2.
  const int group = p.type - kCmbPins0;
  {
    std::lock_guard guard(imageLock_);
    for (int slot = 0; slot < 7; ++slot) {
      int32_t pin = CmbPinOfGroupSlot(group, slot);
      // Readings are stored for input pins alone. For outputs image_ holds the value last sent,
      // which SendPinOutputs compares against, and a reading would spoil that.
      if (pin >= 0 && CmbIsInputMode(image_.pinModes, pin))
        image_.pinValues[pin] = p.values[slot].Get();
    }
    image_.gesture = p.gesture;
  }
  QueueStateIfRunning();
}

void CmbLink::OnReadyForSetup(const CmbFrame&) {
  CmbioPort& port = CmbioPort::Instance();
  // In any other state the frame is ignored, so a repeated one does not start the setup or the
  // transfer again.
  if (port.GetState() != kCmbStateConnecting) return;
  if (transferPending_) {
    SendImageStart();
    port.SetTransferring();
  } else {
    SendInputSetup(StateImage());
  }
}

void CmbLink::OnError(const CmbFrame&) {
  CmbioPort::Instance().SetStatus(kCmbResultFailed);
}

void CmbLink::OnBoardError(const CmbFrame&) {
  CmbioPort::Instance().SetStatus(kCmbResultBoardError);
}

void CmbLink::OnStateFrame(const CmbFrame&) {
  // The snapshot goes in before the state changes, so a reader that sees the link running finds a
  // reading in the queue.
  PushSnapshot(StateImage());
  CmbioPort::Instance().SetRunning();
}

void CmbLink::OnChunkRequest(const CmbFrame& f) {
  CmbioPort& port = CmbioPort::Instance();
  // Chunks only while a transfer is under way.
  if (!transferPending_ || port.GetState() != kCmbStateTransferring) return;
  SendImageChunks(f.As<CmbChunkRequestLayout>().count);
  port.SetTransferring();
}

void CmbLink::OnRunning(const CmbFrame&) {
  CmbioPort::Instance().SetRunning();
}

void CmbLink::OnRadio(const CmbFrame& f) {
  // The message rides in the snapshot alone: the image keeps the frame but never the flag,
  // so no later snapshot delivers the message again.
  CmbStateBody heard;
  {
    std::lock_guard guard(imageLock_);
    std::memcpy(image_.radioFrame, f.data(), kCmbFrameSize);
    heard = image_;
  }
  heard.radioFlag = 1;
  if (CmbioPort::Instance().IsRunning()) PushSnapshot(heard);
}

// ---- snapshots ----

CmbStateBody CmbLink::StateImage() {
  // Returns a copy, so callers can build frames or snapshots from it without holding the lock.
  std::lock_guard guard(imageLock_);
  return image_;
}

void CmbLink::QueueStateIfRunning() {
  if (CmbioPort::Instance().IsRunning()) PushSnapshot(StateImage());
}

// Folds a new reading into the newest unread one where nothing is lost by it, and queues it
// separately otherwise. Change bits are worked out against the newest queued entry or, with an
// empty queue, against lastKnown_.
void CmbLink::PushSnapshot(const CmbStateBody& body) {
  auto fresh = std::make_unique<CmbStateData>(body);
  std::lock_guard guard(snapshotLock_);
  if (!snapshots_.empty()) {
    CmbStateBody& newest = snapshots_.back()->body;
    CmbStateData::ComputeChangeMasks(fresh->body, newest);
    const uint32_t buttons = kCmbChangedButtonA | kCmbChangedButtonB;
    // A queued radio message is never overwritten: neither by another message nor by a
    // later reading that carries none, or it would be lost before anyone read it.
    bool sameRadio =
        fresh->body.radioFlag && std::memcmp(newest.radioFrame, fresh->body.radioFrame, 20) == 0;
    // If the same button changed in both entries, folding them would hide a press: pressed in the
    // unread one and released in this one would read as not pressed. Such entries stay apart.
    bool keep = (newest.sensorMask & fresh->body.sensorMask & buttons) != 0 ||
                (newest.radioFlag && !sameRadio);
    if (keep) {
      snapshots_.push_back(std::move(fresh));
      // A reader that stopped reading must not make the queue grow without end. The
      // oldest entry goes, but its change bits live on in the next, so no edge is lost.
      if (snapshots_.size() > kMaxSnapshots) {
        uint32_t mask = snapshots_.front()->body.sensorMask;
        snapshots_.pop_front();
        snapshots_.front()->body.sensorMask |= mask;
      }
    } else {
      // The folded entry takes the newer values but keeps the change bits that nobody has read
      // yet.
      fresh->body.sensorMask |= newest.sensorMask;
      newest = fresh->body;
    }
  } else {
    CmbStateData::ComputeChangeMasks(fresh->body, lastKnown_);
    snapshots_.push_back(std::move(fresh));
  }
  lastKnown_ = snapshots_.back()->body;
}

void CmbLink::PopSnapshot(CmbStateBody& out) {
  std::lock_guard guard(snapshotLock_);
  if (!snapshots_.empty()) {
    out = snapshots_.front()->body;
    snapshots_.pop_front();
  } else {
    out = lastKnown_;
    // With nothing queued the last values are repeated, but without the flag, so a message already
    // read is not delivered twice.
    out.radioFlag = 0;
  }
}

void CmbLink::GetState(CmbStateData& out) {
  PopSnapshot(out.body);
}

void CmbLink::ClearSnapshots() {
  std::lock_guard guard(snapshotLock_);
  snapshots_.clear();
  // The last board's readings go too: a new connection reads nothing until its board speaks.
  lastKnown_ = CmbStateBody{};
}

size_t CmbLink::SnapshotCount() {
  std::lock_guard guard(snapshotLock_);
  return snapshots_.size();
}

// ---- configuration ----

void CmbLink::SetFaceConfig(const CmbStateData& config) {
  const CmbStateBody& c = config.body;
  std::lock_guard guard(imageLock_);
  // Clears everything, including readings and output values of an earlier connection, and then
  // takes over the configuration fields alone.
  image_ = CmbStateBody{};
  image_.features = c.features;
  image_.temperatureInterval = c.temperatureInterval;
  image_.accelInterval = c.accelInterval;
  image_.compassInterval = c.compassInterval;
  std::memcpy(image_.pinModes, c.pinModes, sizeof image_.pinModes);
  image_.radioGroup = c.radioGroup;
  image_.radioSender = c.radioSender;
}

bool CmbLink::UsesCompass() {
  std::lock_guard guard(imageLock_);
  return image_.compassInterval != 0;
}

// ---- open, close, reset ----

bool CmbLink::OpenSequence(bool transfer, const uint8_t* image, size_t blockSize) {
  std::lock_guard guard(linkLock_);
  CmbioPort& port = CmbioPort::Instance();
  receive_.Clear();
  send_.Clear();
  ClearSnapshots();
  // The stop frame needs the port open, so it goes before Close. Frames can still arrive until the
  // port is closed, which is why the queues and snapshots are cleared again afterwards.
  StopNow();
  port.Close();
  receive_.Clear();
  send_.Clear();
  ClearSnapshots();
  send_.ResetUnacknowledged();
  transferPending_ = false;
  chunkCount_ = 0;
  chunksSent_ = 0;
  if (transfer) {
    // The pointer is kept, not the bytes: the caller must keep the block alive and unchanged until
    // the transfer has ended.
    transferImage_ = image;
    transferSize_ = CmbGetU32(image);
    transferPending_ = true;
  }
  return port.Open();
}

bool CmbLink::Open() {
  return OpenSequence(false, nullptr, 0);
}

// The tests for null and for a block under 4 bytes stand first, so the length word is not read
// outside the block. It may be smaller than the block: 100 in a block of 120 sends 100 bytes.
bool CmbLink::OpenForTransfer(const uint8_t* image, size_t blockSize) {
  // The length word comes with the image; it must describe the block we were given.
  if (!image || blockSize < 4 || CmbGetU32(image) > blockSize || CmbGetU32(image) < 4) return false;
  return OpenSequence(true, image, blockSize);
}

bool CmbLink::Close() {
  std::lock_guard guard(linkLock_);
  CmbioPort& port = CmbioPort::Instance();
  receive_.Clear();
  send_.Clear();
  // Goes straight to the port, so having emptied the send queue does not affect it.
  StopNow();
  bool closed = port.Close();
  ClearSnapshots();
  send_.ResetUnacknowledged();
  transferPending_ = false;
  return closed;
}

// Drops the connection without calling StopNow, unlike Close.
void CmbLink::Reset() {
  std::lock_guard guard(linkLock_);
  receive_.Clear();
  send_.Clear();
  CmbioPort::Instance().Close();
  ClearSnapshots();
  send_.ResetUnacknowledged();
}

bool CmbLink::IsOpen() {
  return CmbioPort::Instance().IsOpen();
}
bool CmbLink::IsBluetooth() {
  return CmbioPort::Instance().IsBluetooth();
}
