/*
 * Gives every device family one base that holds the media frames, the movement and the
 * scene-picture flag by value. The families on top are thin: a constructor sets the active colour,
 * and overrides change drawing, clicks, default pictures, ticking or visibility where a family
 * differs. Ports and gates add a link handle and port labels. Scene questions about pictures are
 * forwarded to virtual loaders, so a family changes its answer by overriding the loader alone.
 */
#pragma once
// The visuals of the simulated devices: picture frames with their animation, a movement,
// and the run-time rules by which each family follows its device (colour, frames, speed
// and direction, forced frames, clicks in run mode) and decides where it is shown.
#include <cstdint>

#include "drawing/draw/logger_graph.h"
#include "drawing/visuals/animation.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_media.h"

class CsdDevice;
class CsdDeviceValue;

// Family colours (palette-relative).
COLORREF CsvInputColour();
COLORREF CsvOutputColour();
COLORREF CsvValueColour();
COLORREF CsvGateColour();

class CsvDeviceVisual : public CsvRootVisual {
 public:
  ~CsvDeviceVisual() override;

  void Serialize(CxxArchive& archive) override;
  COLORREF GetColour() const override;
  void SetOwner(CsoObject* owner) override;
  void ClearContent() override;
  void SetDefaultSize() override;
  void CommitRect(CsvView* view) override;
  void MoveTo(const RECT& rect, CsvView* view) override;
  bool UsesMedia(const CaaMedia* item) const override;
  void ReleaseMedia(const CaaMedia* item) override;
  void OnStart() override;
  void OnStop() override;
  void OnTick() override;
  void RefreshPictures() override;
  void GetDefaultSize(SIZE& out, int32_t dpi) const override;
  void GetInnerSize(SIZE& out, int32_t dpi) const override;
  // Does nothing, so a caller that switches caching around a move, as CsvGallery does for its
  // scene, has no effect on a visual that keeps this version.
  void SetIconCaching(bool keep) override {}
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  void DrawPicture(CdwRoot& drawer, const RECT& rect) override;
  bool DrawThumbnail(CdwRoot& drawer, const RECT& rect) override;
  // The scene's device questions: are the frames the kind's pictures, and reload them.
  bool HasCurrentPictures() const override { return HasDefaultPictures(); }
  // Both forwards reach the virtual pair declared below. CsvUserInput replaces both halves,
  // CsvServo only the loading, and neither has to override the scene's questions as well.
  void ReloadPictures() override { LoadDefaultPictures(); }
  void CopySettings(const CsvRoot& other) override;

  // Appended operations.
  virtual void CopyDeviceSettings(const CsvDeviceVisual& other);
  virtual int32_t GetUseScenePictures() const { return m_useScenePictures; }
  virtual void SetUseScenePictures(int32_t flag) { m_useScenePictures = flag; }
  virtual void LoadDefaultPictures();
  virtual bool HasDefaultPictures() const;
  // -1 stands for no forced frame. A family that forces one, such as CsvBuggy, overrides this and
  // must keep -1 for the case where nothing is forced.
  virtual int32_t GetForcedFrame() const { return -1; }

  // The reference points into this visual, so it must not be kept beyond the visual's lifetime.
  // The same holds for Movement().
  CsvMedia& Media() { return m_media; }
  const CsvMedia& Media() const { return m_media; }
  CsvMovement& Movement() { return m_movement; }
  const CsvMovement& Movement() const { return m_movement; }
  CsdDevice* GetDevice() const;
  bool DeviceOn() const;
  // The device's state-change flag of this tick.
  bool DeviceStateChanged() const;
  // The number with the device's decimal places (CsdFormatNumber).
  void FormatNumber(CxxTString& out, double value) const;

 protected:
  // The speed and direction the frames and the movement run at.
  void GetDrive(double& speed, bool& forwards) const;
  // The movement step of a tick, after the frames have been updated.
  void TickMovement(bool frameChanged);
  // A user value for the device, for its next tick.
  void ApplyValue(const CsdDeviceValue& value);
  void OpenPropertiesAt(CsvView* view);
  // The kind picture ids: nine from the kind row, 0 for none.
  void KindPictureIds(uint32_t (&ids)[9]) const;

 private:
  CsvMedia m_media;
  CsvMovement m_movement;
  int32_t m_useScenePictures = 0;
};

class CsvInput : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  // CsvInPort has no constructor of its own, so it gets its active colour from here too.
  CsvInput() { SetActiveColour(CsvInputColour()); }
  // Press and release are handled as a pair; a subclass that silences one has to silence the
  // other, as CsvInPort does.
  void OnClick(CsvView* view) override;
  void OnRelease(CsvView* view) override;
};

// Ports and gates: the full hit test, port labels and a link handle.
class CsvInPort : public CsvInput {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  bool HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                    int32_t* handle, double* distance, int32_t* exact) override {
    return HitTest(x, y, state, drawer, probe, handle, distance, exact);
  }
  // Adds the link handle to the base rule whatever the selection or list says, so a link can be
  // drawn from an unselected port. Other codes follow the base rule.
  bool IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const override {
    return CsvRootVisual::IsHandleShown(code, selected, list) || IsLinkHandle(code);
  }
  // IsHandleShown asks this too, so changing the code here also changes which handle stays
  // visible.
  bool IsLinkHandle(int32_t code) const override { return code == kCsvPort3; }
  void DefaultPortLabels(CsvPortLabels& labels) const override;
  // Empty so that the click handling inherited from CsvInput does not run for a port.
  void OnClick(CsvView* view) override {}
  void OnRelease(CsvView* view) override {}
};

class CsvOutput : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvOutput() { SetActiveColour(CsvOutputColour()); }
  void OnClick(CsvView* view) override;
};

// Adds no behaviour of its own; the separate type only lets code tell it apart from other outputs.
class CsvMotor : public CsvOutput {};

class CsvBuggy : public CsvOutput {
 public:
  // Replaces the base answer of -1 and is the one override of it among these families.
  int32_t GetForcedFrame() const override;
};

class CsvOutPort : public CsvOutput {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  bool HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                    int32_t* handle, double* distance, int32_t* exact) override {
    return HitTest(x, y, state, drawer, probe, handle, distance, exact);
  }
  bool IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const override {
    return CsvRootVisual::IsHandleShown(code, selected, list) || IsLinkHandle(code);
  }
  // An output port links from port 4, while CsvInPort and CsvGate link from port 3.
  bool IsLinkHandle(int32_t code) const override { return code == kCsvPort4; }
  void DefaultPortLabels(CsvPortLabels& labels) const override;
  // Only the click needs silencing, because CsvOutput does not override OnRelease.
  void OnClick(CsvView* view) override {}
};

class CsvLEDs : public CsvOutput {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  // Start, stop and tick are all replaced here, so the base handling of frames and movement
  // happens only as far as these overrides call it.
  void OnStart() override;
  void OnStop() override;
  void OnTick() override;
};

class CsvServo : public CsvOutput {
 public:
  void LoadDefaultPictures() override;
  void OnTick() override;
};

class CsvValue : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvValue() { SetActiveColour(CsvValueColour()); }
  COLORREF GetColour() const override;
  // Four separate questions decide visibility: the visual itself, its link, its place in a picture
  // and its share of the bounds. CsvLogger inherits all four answers, so a change here reaches it
  // as well.
  bool IsShown() const override;
  bool IsLinkShown() const override;
  bool IsShownInPicture() const override;
  bool IsCountedInBounds() const override;
};

class CsvLogger : public CsvValue {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  int32_t DrawDirect(CdwRoot& drawer) override;
  void RefreshPictures() override;
  // The graph layout the drawer's logger painters fill and use; not stored.
  CdwLoggerGraph& Graph() { return m_graph; }

 private:
  CdwLoggerGraph m_graph;
};

class CsvGate : public CsvDeviceVisual {
 public:
  void DrawMarks(CdwRoot& drawer, int32_t state) override;
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvGate() { SetActiveColour(CsvGateColour()); }
  bool HitTestExact(int32_t x, int32_t y, int32_t state, CsvHitContext& drawer, bool probe,
                    int32_t* handle, double* distance, int32_t* exact) override {
    return HitTest(x, y, state, drawer, probe, handle, distance, exact);
  }
  bool IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const override {
    return CsvRootVisual::IsHandleShown(code, selected, list) || IsLinkHandle(code);
  }
  bool IsLinkHandle(int32_t code) const override { return code == kCsvPort3; }
  void DefaultPortLabels(CsvPortLabels& labels) const override;
  bool IsShown() const override;
  // The link follows the gate: IsShown is virtual, so a subclass that changes it moves the link's
  // visibility along.
  bool IsLinkShown() const override { return IsShown(); }
  // A gate for which IsSceneVisual() is true is left out of pictures and, by the next override,
  // out of the bounds. Keep the two equal, or a picture would reserve room for a gate it does not
  // draw, or cut off one it does.
  bool IsShownInPicture() const override { return !IsSceneVisual(); }
  bool IsCountedInBounds() const override { return !IsSceneVisual(); }
};

class CsvUserInput : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvUserInput() { SetActiveColour(CsvInputColour()); }
  // Loading and the test for default pictures are overridden together: the test has to recognise
  // what this loads, because HasCurrentPictures relies on it.
  void LoadDefaultPictures() override;
  bool HasDefaultPictures() const override;
  void OnClick(CsvView* view) override;
  void OnRelease(CsvView* view) override;
};

// Shares the input colour but derives from the device base, not from CsvInput, so it has its own
// click and no release override.
class CsvGesture : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvGesture() { SetActiveColour(CsvInputColour()); }
  void OnClick(CsvView* view) override;
};

class CsvMRadioRX : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvMRadioRX() { SetActiveColour(CsvInputColour()); }
  // Opens the properties in any run mode, unlike CsvMRadioTX, which checks the mode first.
  void OnClick(CsvView* view) override { OpenPropertiesAt(view); }
};

class CsvMRadioTX : public CsvDeviceVisual {
 public:
  void Draw(CdwRoot& drawer) override;
  void DrawForPicture(CdwRoot& drawer) override;
  CsvMRadioTX() { SetActiveColour(CsvOutputColour()); }
  void OnClick(CsvView* view) override {
    // In any run mode other than 2 the click is swallowed without effect.
    if (GetRunMode() == 2) OpenPropertiesAt(view);
  }
};

// The test tune a click plays on a piezo sounder.
extern const char16_t kCsvTestTune[];
