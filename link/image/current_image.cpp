/*
 * Holds the one installed image block and whether it is running; the getters look into it through
 * a view built for each call. The pointer from CmbImageCurrent is only lent: it ends when the
 * block is replaced or freed. There is no lock, so calls must not overlap between threads.
 */
#include "link/image/current_image.h"

#include <utility>

namespace {

CmbImagePtr gCurrent;
bool gRunning = false;

// Without an installed image no view is built and the getter answers null.
template <class F>
const uint8_t* FromView(F f) {
  if (!gCurrent) return nullptr;
  CmbImageView view(gCurrent.get());
  return f(view);
}

}  // namespace

void CmbImageInstall(CmbImagePtr block) {
  // Assigning a second owner of the same block would free it while still in use, so that owner
  // only lets go.
  if (block.get() != gCurrent.get()) gCurrent = std::move(block);
  else (void)block.release();  // the same block: keep the one owner
  gRunning = false;
}

const uint8_t* CmbImageCurrent() {
  return gCurrent.get();
}

CmbImagePtr CmbImageTake() {
  gRunning = false;
  return std::move(gCurrent);
}

// A null argument frees the installed image; otherwise only the caller's block goes and the
// running flag stays.
void CmbImageFree(CmbImagePtr* image) {
  if (image) {
    image->reset();
    return;
  }
  gCurrent.reset();
  gRunning = false;
}

bool CmbImageIsRunning() {
  return gRunning;
}

void CmbImageSetRunning(bool running) {
  // Running implies an installed image, so without one the flag stays false.
  gRunning = running && gCurrent;
}

const uint8_t* CmbImageDevices() {
  return FromView([](const CmbImageView& v) { return v.Devices(); });
}
const uint8_t* CmbImageModules() {
  return FromView([](const CmbImageView& v) { return v.Modules(); });
}
const uint8_t* CmbImageOutputs() {
  return FromView([](const CmbImageView& v) { return v.Outputs(); });
}
const uint8_t* CmbImageSentences() {
  return FromView([](const CmbImageView& v) { return v.Sentences(); });
}
const uint8_t* CmbImageLedOutputs() {
  return FromView([](const CmbImageView& v) { return v.LedOutputs(); });
}
const uint8_t* CmbImageTexts() {
  return FromView([](const CmbImageView& v) { return v.Texts(); });
}
const uint8_t* CmbImageDevice(int32_t n) {
  return FromView([n](const CmbImageView& v) { return v.Device(n); });
}
const uint8_t* CmbImageModule(int32_t n) {
  return FromView([n](const CmbImageView& v) { return v.Module(n); });
}
const uint8_t* CmbImageOutput(int32_t n) {
  return FromView([n](const CmbImageView& v) { return v.Output(n); });
}
const uint8_t* CmbImageSentence(int32_t n) {
  return FromView([n](const CmbImageView& v) { return v.Sentence(n); });
}
const uint8_t* CmbImageLedOutput(int32_t n) {
  return FromView([n](const CmbImageView& v) { return v.LedOutput(n); });
}
const uint8_t* CmbImageText(int32_t n) {
  return FromView([n](const CmbImageView& v) { return v.Text(n); });
}
