// Bytes received as a program image: the validator decides, and an image it accepts is
// read through every record and text as the interpreter would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/image/image_block.h"
#include "link/image/image_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A block of its own, so that a read past the input is caught.
  std::vector<uint8_t> block(data, data + size);
  if (!CmbImageValidate(block.data(), block.size())) return 0;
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
  static volatile uint32_t sink;
  sink = sum;
  return 0;
}
