/*
 * Plays a micro:bit at the far end of a pseudo-terminal: Poll cuts the incoming bytes into frames
 * of fixed size, answers them, sends changed readings and steps a loaded program. A session takes
 * phase_ from Idle through Greeted to SetUp, then either to Running, where readings are reported,
 * or through Receiving to Program, where the interpreter runs the downloaded image against
 * ProgramBoard. Setters and getters may be called from other threads and take lock_ for the shared
 * state, while the frame handling beneath Poll expects it to be held already.
 */
#include "tools/simboard/sim_board.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_runner.h"
#include "link/image/image_validator.h"
#include "link/image/runner_board.h"
#include "link/port_codes.h"
#include "link/state_data.h"

namespace {

// Cut to 32 bits, the count wraps after about 49.7 days. Times are compared by unsigned
// subtraction, now - last, which stays right across the wrap.
uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Shortest time between two unforced reports of the same kind of reading; changes within it are
// merged into the next report.
constexpr uint32_t kReadingGapMs = 50;
constexpr uint32_t kMaxImage = 32768;

// Tells whether a frame type is one the application sends. Frames carry no start mark that Poll
// could look for, so a type outside this set is its sign that the byte stream has slipped.
bool IsApplicationType(uint8_t t) {
  return t == kCmbConnect || t == kCmbPinSetup || t == kCmbInputSetup || t == kCmbStop ||
         (t >= kCmbPinOut0 && t <= kCmbImageChunk) || t == kCmbRadioText ||
         t == kCmbRadioNameValue || t == kCmbRadioNumber || t == kCmbKeepAlive ||
         t == kCmbRadioLongHead || t == kCmbRadioLongBody;
}

}  // namespace

// The board as the interpreter sees it while a program runs: the board's own readings in,
// its own outputs out. Called from the board's loop, which holds the board's lock.
class SimBoard::ProgramBoard final : public CmbImageBoard {
 public:
  // Registers itself as the interpreter's board and keeps the one that was there, which the
  // destructor puts back. Two of these must therefore end in the reverse order of their making.
  explicit ProgramBoard(SimBoard& board) : board_(board), previous_(CmbSetImageBoard(this)) {}
  ~ProgramBoard() override { CmbSetImageBoard(previous_); }
  ProgramBoard(const ProgramBoard&) = delete;
  ProgramBoard& operator=(const ProgramBoard&) = delete;

  bool GetState(CmbStateData& state) override {
    CmbStateBody& s = state.body;
    s.buttonA = board_.buttons_[0];
    s.buttonB = board_.buttons_[1];
    s.temperature = board_.temperature_;
    s.accelX = board_.accel_[0];
    s.accelY = board_.accel_[1];
    s.accelZ = board_.accel_[2];
    for (int pin = 0; pin < 19; ++pin) {
      s.pinModes[pin] = board_.pinModes_[pin];
      // An output pin reads back what was last driven on it; any other pin reads the value set
      // with SetPinValue.
      s.pinValues[pin] =
          CmbIsOutputModeValue(board_.pinModes_[pin]) ? board_.outputs_[pin] : board_.pins_[pin];
    }
    return true;
  }
  bool SendOutputs(CmbStateData& state) override {
    board_.ApplyProgramOutputs(state.body);
    return true;
  }
  // The program's radio goes out as the radio frames the board would send, its sender
  // number the image's radio group.
  void RadioSendString(const std::string& text) override {
    // The text starts at byte 3, so 17 bytes fill the frame up to byte 19. Longer texts go as a
    // head frame and a body frame, where the text starts at byte 1 and is cut at 19 bytes.
    if (text.size() < 18) {
      CmbFrame f = Radio(kCmbRadioText);
      std::memcpy(&f.b[3], text.data(), text.size());
      board_.programFrames_.push_back(f);
      return;
    }
    board_.programFrames_.push_back(Radio(kCmbRadioLongHead));
    CmbFrame body(kCmbRadioLongBody);
    std::memcpy(&body.b[1], text.data(), std::min<size_t>(text.size(), 19));
    board_.programFrames_.push_back(body);
  }
  void RadioSendValue(const std::string& label, int32_t length, int32_t value) override {
    CmbFrame f = Radio(kCmbRadioNameValue);
    // The label takes bytes 3 to 14 at most, so that it ends before the value at byte 15. A
    // negative length counts as 0, which keeps the cast to size_t from turning it into a huge
    // number.
    std::memcpy(&f.b[3], label.data(),
                std::min<size_t>({label.size(), static_cast<size_t>(std::max(length, 0)), 12}));
    CmbPutU32(&f.b[15], static_cast<uint32_t>(value));
    board_.programFrames_.push_back(f);
  }
  void RadioSendNumber(int32_t value) override {
    CmbFrame f = Radio(kCmbRadioNumber);
    CmbPutU32(&f.b[3], static_cast<uint32_t>(value));
    board_.programFrames_.push_back(f);
  }

 private:
  CmbFrame Radio(uint8_t type) const {
    CmbFrame f(type);
    CmbPutU16(&f.b[1], board_.image_.size() > 12 ? board_.image_[12] : 0);
    return f;
  }

  SimBoard& board_;
  CmbImageBoard* previous_;
};

SimBoard::SimBoard(SimBoardOptions options) : options_(options) {}

SimBoard::~SimBoard() {
  // The thread is joined before the lock is taken, because its Poll needs the same lock and could
  // otherwise never finish. The guard's block ends before Unplug, which locks for itself.
  Stop();
  {
    std::lock_guard guard(lock_);
    StopProgram();
  }
  Unplug();
}

bool SimBoard::Open() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return false;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    close(master_);
    master_ = -1;
    return false;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    close(master_);
    master_ = -1;
    return false;
  }
  slavePath_ = name;
  // Non-blocking, so that Poll can read until nothing is left and then go on.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Holding one slave handle keeps the terminal alive between the application's opens,
  // and puts the line in raw mode from the start.
  slaveKeep_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slaveKeep_ >= 0) {
    termios t{};
    tcgetattr(slaveKeep_, &t);
    // Without raw mode the terminal would echo bytes, translate some of them and hold input back
    // until a line end, which would spoil binary frames.
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(slaveKeep_, TCSANOW, &t);
  }
  return true;
}

void SimBoard::Unplug() {
  std::lock_guard guard(lock_);
  if (master_ >= 0) close(master_);
  master_ = -1;
  if (slaveKeep_ >= 0) close(slaveKeep_);
  slaveKeep_ = -1;
}

void SimBoard::Start() {
  // exchange returns the old value, so a second call while the loop runs does nothing. Assigning
  // to a thread that is still joinable would end the process.
  if (run_.exchange(true)) return;
  thread_ = std::thread([this] {
    while (run_) Poll(2);
  });
}

void SimBoard::Stop() {
  // The loop sees the flag after its current Poll, so the join waits for that round to end.
  // Without a running thread the call has no effect.
  run_ = false;
  if (thread_.joinable()) thread_.join();
}

void SimBoard::SetOptions(const SimBoardOptions& options) {
  std::lock_guard guard(lock_);
  options_ = options;
}

// Takes no lock: the caller holds it. With options_.silent nothing goes out, though incoming
// frames are still recorded and handled.
void SimBoard::WriteFrame(const CmbFrame& f) {
  if (options_.silent || master_ < 0) return;
  size_t done = 0;
  while (done < kCmbFrameSize) {
    ssize_t n = write(master_, f.data() + done, kCmbFrameSize - done);
    if (n > 0) {
      // The master is non-blocking, so a full line gives EAGAIN; the loop then waits up to 10 ms
      // for room and carries on at the byte where it stopped.
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
    } else {
      return;
    }
  }
}

void SimBoard::SendFrame(const CmbFrame& frame) {
  std::lock_guard guard(lock_);
  WriteFrame(frame);
}

// Writes the bytes as they are, without the silent check that WriteFrame makes, so they need not
// form a whole frame.
void SimBoard::SendBytes(const uint8_t* data, size_t n) {
  std::lock_guard guard(lock_);
  if (master_ >= 0) {
    ssize_t w = write(master_, data, n);
    (void)w;
  }
}

void SimBoard::SendAck() {
  SendFrame(CmbFrame(kCmbAck));
}
void SimBoard::RequestRepeat() {
  SendFrame(CmbFrame(kCmbRepeatRequest));
}
void SimBoard::ReportBoardError() {
  SendFrame(CmbFrame(kCmbBoardError));
}

void SimBoard::SetButtons(uint8_t a, uint8_t b) {
  std::lock_guard guard(lock_);
  buttons_[0] = a;
  buttons_[1] = b;
  sensorsDirty_ = true;
}

void SimBoard::SetAcceleration(int16_t x, int16_t y, int16_t z) {
  std::lock_guard guard(lock_);
  accel_[0] = x;
  accel_[1] = y;
  accel_[2] = z;
  sensorsDirty_ = true;
}

void SimBoard::SetTemperature(int8_t t) {
  std::lock_guard guard(lock_);
  temperature_ = t;
  sensorsDirty_ = true;
}

void SimBoard::SetPinValue(int pin, int16_t value) {
  std::lock_guard guard(lock_);
  // Pins run from 0 to 18; others are ignored. The change is only marked here, by pin group, and
  // SendReadings reports it on a later Poll.
  if (pin < 0 || pin >= 19) return;
  pins_[pin] = value;
  int g = CmbGroupOfPin(pin);
  if (g >= 0) groupsDirty_[g] = true;
}

std::vector<CmbFrame> SimBoard::Received() {
  std::lock_guard guard(lock_);
  // Returns a copy, so the caller can walk through it while Poll appends to the original.
  return received_;
}

size_t SimBoard::CountReceived(uint8_t type) {
  std::lock_guard guard(lock_);
  return std::count_if(received_.begin(), received_.end(),
                       [type](const CmbFrame& f) { return f.Type() == type; });
}

void SimBoard::ClearReceived() {
  std::lock_guard guard(lock_);
  received_.clear();
}

SimBoardPhase SimBoard::Phase() {
  std::lock_guard guard(lock_);
  return phase_;
}

int32_t SimBoard::OutputValue(int pin) {
  std::lock_guard guard(lock_);
  return pin >= 0 && pin < 19 ? outputs_[pin] : 0;
}

std::vector<uint8_t> SimBoard::ProgramImage() {
  std::lock_guard guard(lock_);
  return image_;
}

bool SimBoard::ProgramRunning() {
  std::lock_guard guard(lock_);
  return program_ != nullptr;
}

std::vector<CmbFrame> SimBoard::ProgramFrames() {
  std::lock_guard guard(lock_);
  return programFrames_;
}

void SimBoard::ClearProgramFrames() {
  std::lock_guard guard(lock_);
  programFrames_.clear();
}

size_t SimBoard::ImagesRefused() {
  std::lock_guard guard(lock_);
  return refused_;
}

size_t SimBoard::StopsSeen() {
  std::lock_guard guard(lock_);
  return stops_;
}

bool SimBoard::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The predicate runs without the lock, so it may call the getters that take it. It is tried at
  // least once, even with a timeout of 0.
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Goes back to the state before a connection; the caller holds the lock. The pin modes stay until
// the next pin setup overwrites them, and the received frames and counters are kept as well.
void SimBoard::ResetSession() {
  StopProgram();
  phase_ = SimBoardPhase::Idle;
  std::memset(outputs_, 0, sizeof outputs_);
  std::memset(groupFlags_, 0, sizeof groupFlags_);
  image_.clear();
  imageSize_ = nextChunk_ = chunksOwed_ = 0;
}

void SimBoard::Resynchronise() {
  // Drop whatever is waiting until the line has been quiet for 50 ms, then ask for the
  // last frame again.
  inbox_.clear();
  uint32_t quietSince = NowMs();
  // Every read that brings bytes starts the 50 ms anew: bytes arriving after 40 ms of quiet mean
  // another full 50 ms of waiting.
  while (master_ >= 0 && NowMs() - quietSince < 50) {
    uint8_t buf[256];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0)
      quietSince = NowMs();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  WriteFrame(CmbFrame(kCmbRepeatRequest));
}

void SimBoard::Poll(int waitMs) {
  {
    std::lock_guard guard(lock_);
    if (master_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
      return;
    }
  }
  pollfd p{master_, POLLIN, 0};
  // The wait runs without the lock, so setters and getters on other threads are not held up by it.
  poll(&p, 1, waitMs);
  std::lock_guard guard(lock_);
  // Unplug may have closed the port during the wait, so it is checked again under the lock.
  if (master_ < 0) return;
  uint8_t buf[512];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    inbox_.insert(inbox_.end(), buf, buf + n);
  }
  // Bytes of an incomplete frame stay in inbox_ and are completed by a later Poll.
  while (inbox_.size() >= kCmbFrameSize) {
    CmbFrame f;
    std::memcpy(f.data(), inbox_.data(), kCmbFrameSize);
    inbox_.erase(inbox_.begin(), inbox_.begin() + kCmbFrameSize);
    if (!IsApplicationType(f.Type())) {
      Resynchronise();
      break;
    }
    received_.push_back(f);
    Handle(f);
  }
  SendReadings(false);
  StepProgram();
}

void SimBoard::Handle(const CmbFrame& f) {
  // The answer goes out before the acknowledgement, so a connect brings the hello first and then
  // the ack. Frames that Answer ignores are acknowledged too.
  Answer(f);
  if (options_.acknowledge) WriteFrame(CmbFrame(kCmbAck));
}

void SimBoard::Answer(const CmbFrame& f) {
  switch (f.Type()) {
    case kCmbConnect:
      // A connect is taken in any phase and ends what was going on. Without sayHello the phase
      // stays Idle, so the setup frames that follow are ignored.
      ResetSession();
      if (options_.sayHello) {
        CmbFrame hello(kCmbHello);
        hello.b[1] = options_.helloVersion;
        WriteFrame(hello);
        phase_ = SimBoardPhase::Greeted;
      }
      break;
    case kCmbPinSetup:
      if (phase_ != SimBoardPhase::Greeted) break;
      // Two modes share a byte from byte 9 on, the even pin in the low half and the odd pin in the
      // high half. Pin 5 is the high half of byte 11, pin 18 the low half of byte 18.
      for (int pin = 0; pin < 19; ++pin)
        pinModes_[pin] = (f.b[9 + pin / 2] >> (pin % 2 ? 4 : 0)) & 0x0F;
      phase_ = SimBoardPhase::SetUp;
      WriteFrame(CmbFrame(kCmbReadyForSetup));
      break;
    case kCmbInputSetup:
      if (phase_ != SimBoardPhase::SetUp) break;
      for (int g = 0; g < 3; ++g) groupFlags_[g] = f.b[5 + g];
      phase_ = SimBoardPhase::Running;
      WriteFrame(CmbFrame(kCmbRunning));
      // Forced, so the application gets a full set of starting values at once, not only what
      // changes later.
      SendReadings(true);
      break;
    case kCmbStop:
      ++stops_;
      ResetSession();
      break;
    case kCmbPinOut0:
    case kCmbPinOut1:
    case kCmbPinOut2: {
      int g = f.Type() - kCmbPinOut0;
      for (int slot = 0; slot < 7; ++slot) {
        // A slot without a pin gives a negative number and is skipped. Pins that are not set up as
        // outputs keep their value, whatever the frame holds for them.
        int pin = CmbPinOfGroupSlot(g, slot);
        if (pin >= 0 && CmbIsOutputModeValue(pinModes_[pin]))
          outputs_[pin] = CmbGetU16(&f.b[1 + 2 * slot]);
      }
      break;
    }
    case kCmbImageStart: {
      if (phase_ != SimBoardPhase::SetUp) break;
      // The size is itself the first four bytes of the image, which is why the copy below starts
      // at the same byte 2. The smallest size, 6, holds just that and the two end bytes.
      imageSize_ = CmbGetU32(&f.b[2]);
      if (imageSize_ < 6 || imageSize_ > kMaxImage) {
        WriteFrame(CmbFrame(kCmbError));
        ResetSession();
        break;
      }
      image_.assign(f.b.begin() + 2, f.b.begin() + 2 + std::min<uint32_t>(imageSize_, 18));
      nextChunk_ = 1;
      phase_ = SimBoardPhase::Receiving;
      if (image_.size() >= imageSize_)
        FinishImage();
      else
        RequestChunks();
      break;
    }
    case kCmbImageChunk: {
      if (phase_ != SimBoardPhase::Receiving) break;
      // Chunk numbers are compared as single bytes: the largest image has 1821 chunks, so the
      // number on the wire starts again at 0 with chunk 256. A chunk out of order, or one not
      // asked for, ends the session.
      if (f.b[1] != static_cast<uint8_t>(nextChunk_) || chunksOwed_ == 0) {
        WriteFrame(CmbFrame(kCmbError2));
        ResetSession();
        break;
      }
      // Every chunk before the last is a full 18 bytes. In an image of 50 bytes, chunk 1 covers 18
      // to 35 and chunk 2 starts at 36 with min(50 - 36, 18) = 14 bytes.
      uint32_t offset = nextChunk_ * 18;
      uint32_t m = std::min<uint32_t>(imageSize_ - offset, 18);
      image_.insert(image_.end(), f.b.begin() + 2, f.b.begin() + 2 + m);
      ++nextChunk_;
      --chunksOwed_;
      if (image_.size() >= imageSize_)
        FinishImage();
      else if (chunksOwed_ == 0)
        RequestChunks();
      break;
    }
    default:
      break;  // display, pin text, radio and keep-alive frames need no answer
  }
}

void SimBoard::RequestChunks() {
  // Rounds up: 50 bytes give 67 / 18 = 3 chunks. The first came with the start frame, so 2 are
  // still to come, asked for at most chunksPerRequest at a time.
  uint32_t total = (imageSize_ + 17) / 18;
  uint32_t n =
      std::min<uint32_t>(total - nextChunk_, static_cast<uint32_t>(options_.chunksPerRequest));
  chunksOwed_ = n;
  CmbFrame request(kCmbChunkRequest);
  request.b[1] = static_cast<uint8_t>(n);
  WriteFrame(request);
}

void SimBoard::FinishImage() {
  // A whole image ends in the bytes 0x51 0x56, and the checksum over everything before them must
  // come out as 0. The length test comes first, as the others index back from the end.
  size_t size = image_.size();
  bool good = size >= 6 && image_[size - 2] == 0x51 && image_[size - 1] == 0x56 &&
              CmbFletcher16(image_.data(), size - 2) == 0;
  // Whole on the wire is not enough: the interpreter may only see an image whose every
  // count, index and text record fits.
  good = good && CmbImageValidate(image_.data(), size);
  if (good) {
    phase_ = SimBoardPhase::Program;
    WriteFrame(CmbFrame(kCmbRunning));
    StartProgram();
  } else {
    ++refused_;
    WriteFrame(CmbFrame(kCmbError));
    phase_ = SimBoardPhase::Idle;
  }
}

void SimBoard::StartProgram() {
  // Needed before the new board is made: make_unique would register the new one first, and the old
  // one's destructor would then put its own predecessor back in the new one's place.
  StopProgram();
  CmbImagePtr block(static_cast<uint8_t*>(std::malloc(image_.size())));
  if (!block) return;
  // The runner gets a copy of its own, because the install below takes the block over, while
  // image_ stays for ProgramImage to return.
  std::memcpy(block.get(), image_.data(), image_.size());
  program_ = std::make_unique<ProgramBoard>(*this);
  // Zeros match a display that is off, so a program that starts with it off sends no display
  // frame.
  std::memset(programDisplay_, 0, sizeof programDisplay_);
  CmbImageInstall(std::move(block));
  if (!CmbImageRunner::AllocState()) {
    CmbImageFree(nullptr);
    program_.reset();
    return;
  }
  CmbImageRunner::Reset();
  CmbImageRunner::Rewind();
  if (CmbRunReadInputs()) CmbImageRunner::InitDevices();
  CmbImageRunner::StartModules();
}

void SimBoard::StopProgram() {
  if (!program_) return;
  // The runner stops while this board is still registered, so calls it makes on the way out still
  // find it.
  CmbImageRunner::Stop();
  program_.reset();
}

void SimBoard::StepProgram() {
  if (program_) CmbImageRunner::Step();
}

// Called through SendOutputs while the runner works, with the lock held. Comparing with the last
// values keeps a program that repeats its outputs from adding a frame at each step.
void SimBoard::ApplyProgramOutputs(const CmbStateBody& state) {
  // The program's outputs reach the pins as the frames that would carry them, one per
  // pin group whose values changed, and the display as its image or off frame.
  for (int g = 0; g < 3; ++g) {
    CmbFrame f(static_cast<uint8_t>(kCmbPinOut0 + g));
    bool changed = false;
    for (int slot = 0; slot < 7; ++slot) {
      int pin = CmbPinOfGroupSlot(g, slot);
      if (pin < 0) continue;
      const bool driven =
          CmbIsOutputModeValue(pinModes_[pin]) || (state.pinValueMask & (1u << pin)) != 0;
      // The value is cut to 16 bits as on the wire, so -1 is kept as 65535 and compares equal the
      // next time. A pin that is not driven keeps its old value, which still goes into the group's
      // frame.
      const int32_t value = driven ? (state.pinValues[pin] & 0xFFFF) : outputs_[pin];
      CmbPutU16(&f.b[1 + 2 * slot], static_cast<uint16_t>(value));
      if (value != outputs_[pin]) changed = true;
      outputs_[pin] = value;
    }
    if (changed) programFrames_.push_back(f);
  }
  uint8_t display[5] = {static_cast<uint8_t>(state.displayOn != 0)};
  if (state.displayOn) std::memcpy(display + 1, state.singleImage, 4);
  // Only on or off and the four picture bytes are compared; fade and brightness travel with a
  // frame but do not cause one.
  if (std::memcmp(display, programDisplay_, sizeof display) != 0) {
    CmbFrame f(state.displayOn ? kCmbDisplayImage : kCmbDisplayOff);
    f.b[1] = static_cast<uint8_t>(state.fade);
    f.b[2] = static_cast<uint8_t>(state.brightness);
    if (state.displayOn) std::memcpy(&f.b[3], state.singleImage, 4);
    programFrames_.push_back(f);
    std::memcpy(programDisplay_, display, sizeof display);
  }
}

void SimBoard::SendReadings(bool force) {
  if (phase_ != SimBoardPhase::Running) return;
  uint32_t now = NowMs();
  // A change inside the 50 ms leaves the mark set, so a later Poll sends the newest value. With a
  // report at 100 ms and changes at 110 and 130, one frame goes out from 150 on with the second
  // change. Force passes over both the mark and the gap.
  if ((force || sensorsDirty_) && (force || now - lastSensorMs_ >= kReadingGapMs)) {
    CmbFrame s(kCmbSensors);
    s.b[1] = buttons_[0];
    s.b[2] = buttons_[1];
    s.b[3] = static_cast<uint8_t>(temperature_);
    CmbPutS16(&s.b[4], accel_[0]);
    CmbPutS16(&s.b[6], accel_[1]);
    CmbPutS16(&s.b[8], accel_[2]);
    WriteFrame(s);
    sensorsDirty_ = false;
    lastSensorMs_ = now;
  }
  for (int g = 0; g < 3; ++g) {
    // A group whose flag in the input setup was 0 is not reported, even when forced.
    if (!groupFlags_[g]) continue;
    if (!(force || groupsDirty_[g]) || (!force && now - lastGroupMs_[g] < kReadingGapMs)) continue;
    CmbFrame p(static_cast<uint8_t>(kCmbPins0 + g));
    for (int slot = 0; slot < 7; ++slot) {
      int pin = CmbPinOfGroupSlot(g, slot);
      if (pin >= 0) CmbPutS16(&p.b[1 + 2 * slot], pins_[pin]);
    }
    WriteFrame(p);
    groupsDirty_[g] = false;
    lastGroupMs_[g] = now;
  }
}
