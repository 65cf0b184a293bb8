#pragma once
// The picture frames of a device visual and their frame animation: frame 0 is the "off"
// picture, frames 1..last the "on" pictures shown in turn while the device is on.
#include <cstdint>

#include "base/persist/object.h"
#include "drawing/visuals/animation.h"
#include "media/items/media_manager.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;
class CxxArchive;

inline constexpr uint32_t kCsvNeverStep = 4294967295u;

class CsvMedia : public CxObject {
 public:
  CsvMedia();
  CsvMedia(const CsvMedia&) = delete;
  CsvMedia& operator=(const CsvMedia&) = delete;
  ~CsvMedia() override;

  void Serialize(CxxArchive& archive) override;
  virtual void Copy(const CsvMedia& other);

  // Sets every frame to null from the last down, releasing each.
  void ReleaseAllFrames();
  void SetSpeed(double newSpeed, bool newForwards);
  int32_t NextFrame(int32_t steps);
  bool UpdateFrame(uint32_t now, bool design, bool on, bool stateChanged, int32_t forcedFrame);
  bool StartFrames(uint32_t now, bool on, int32_t forcedFrame);
  bool StopFrames();
  void DeriveStepMs();

  int32_t GetFrameCount() const { return frames.GetSize(); }
  CaaMedia* GetFrame(int32_t index) const;
  bool UsesMedia(const CaaMedia* picture) const;
  void ReleaseMedia(CaaMedia* picture);
  // The largest width and height over the frame pictures at the resolution.
  SIZE GetLargestSize(int32_t dpi) const;
  // The second size measure: the first frame whose picture gives both sizes above 0,
  // else the largest.
  SIZE GetInnerSize(int32_t dpi) const;

  CaaMediaArray frames;
  CsvAnimationShape shape{500};
  int32_t restFrame = 1;
  int32_t offShowsRest = 0;
  int32_t forwards = 1;
  double speed = 1.0;
  uint32_t stepMs = 0;
  uint32_t lastTick = 0;
  int32_t reversed = 0;
  int32_t currentFrame = 0;
  CaaMediaManager* mediaManager = nullptr;
  int32_t targetFrame = -1;
  int32_t iconsStale = 1;

 private:
  int32_t Limit(int32_t frame) const;
};

// Puts a picture at a frame index; the array grows as needed and trailing null frames are
// trimmed; a replaced picture goes back to the media manager.
void CsvSetPictureAt(CsvMedia& media, int32_t index, CaaMedia* picture);
