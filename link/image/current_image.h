#pragma once
// The current image: the one compiled block that the PC interpreter runs, owned here
// until a transfer takes it over. Used on the user-interface thread only.
#include <cstdint>

#include "link/image/image_block.h"

// Makes the block the current image (the previous one is freed unless it is the same
// block) and clears the running flag.
void CmbImageInstall(CmbImagePtr block);
// The current image, or null.
const uint8_t* CmbImageCurrent();
// Hands the current image to the caller; none is current afterwards.
CmbImagePtr CmbImageTake();
// Frees the image held in *image and clears it; with null, the current image.
void CmbImageFree(CmbImagePtr* image);

// The interpreter's running flag, cleared whenever another image is installed.
bool CmbImageIsRunning();
void CmbImageSetRunning(bool running);

// Tables and records of the current image; null without one (see CmbImageView).
const uint8_t* CmbImageDevices();
const uint8_t* CmbImageModules();
const uint8_t* CmbImageOutputs();
const uint8_t* CmbImageSentences();
const uint8_t* CmbImageLedOutputs();
const uint8_t* CmbImageTexts();
const uint8_t* CmbImageDevice(int32_t n);
const uint8_t* CmbImageModule(int32_t n);
const uint8_t* CmbImageOutput(int32_t n);
const uint8_t* CmbImageSentence(int32_t n);
const uint8_t* CmbImageLedOutput(int32_t n);
const uint8_t* CmbImageText(int32_t n);
