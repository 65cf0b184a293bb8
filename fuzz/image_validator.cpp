// Bytes received as a program image: the validator decides, and an image it accepts is
// read through every record and text, then run for a few steps by the interpreter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cstdlib>
#include <cstring>

#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_block.h"
#include "link/image/image_runner.h"
#include "link/image/image_validator.h"

namespace {

uint32_t gNow = 0;
uint32_t FuzzClock() {
  return gNow;
}

void Run(const std::vector<uint8_t>& block) {
  CmbImagePtr copy(static_cast<uint8_t*>(std::malloc(block.size())));
  if (!copy) return;
  std::memcpy(copy.get(), block.data(), block.size());
  CmbImageRunner::SetClock(&FuzzClock);
  CmbImageInstall(std::move(copy));
  if (!CmbImageRunner::AllocState()) return;
  CmbImageRunner::Reset();
  CmbImageRunner::Rewind();
  CmbImageRunner::InitDevices();
  CmbImageRunner::StartModules();
  for (int k = 0; k < 20; ++k) {
    gNow += 250;
    CmbImageRunner::Step();
  }
  CmbImageRunner::Stop();
}

}  // namespace

// Everything the validator accepts is read through and run.
void Exercise(const std::vector<uint8_t>& block) {
  if (!CmbImageValidate(block.data(), block.size())) return;
  CmbImageView view(block.data());
  const CmbImageCounts& c = view.Counts();
  uint32_t sum = 0;
  for (int32_t n = 0; n < c.devices; ++n) sum += view.Device(n)[15];
  for (int32_t n = 0; n < c.modules; ++n) {
    const uint8_t* m = view.Module(n);
    for (int32_t k = 0; k < m[2]; ++k) sum += view.Sentence(m[1] + k)[56];
  }
  for (int32_t n = 0; n < c.outputs; ++n) sum += view.Output(n)[0];
  for (int32_t n = 0; n < c.ledOutputs; ++n) sum += view.LedOutput(n)[0];
  for (int32_t n = 0; n < 255; ++n) {
    const uint8_t* t = view.Text(n);
    if (!t) break;
    sum += t[0];
  }
  // The sum keeps the reads from being dropped.
  static volatile uint32_t sink = 0;
  sink = sink ^ sum;
  Run(block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A block of its own, so that a read past the input is caught.
  std::vector<uint8_t> block(data, data + size);
  Exercise(block);
  // The same bytes sealed as a whole image (size word, check bytes, end marker), so that
  // the record checks and the interpreter see the damage too.
  if (block.size() >= 20 && block.size() < 100000) {
    CmbPutU32(block.data(), static_cast<uint32_t>(block.size()));
    block[block.size() - 2] = 'Q';
    block[block.size() - 1] = 'V';
    CmbFletcherCheckBytes(block.data(), block.size() - 4);
    Exercise(block);
  }
  return 0;
}
