#pragma once
// The face of the BBC micro:bit used alone, and the base of every add-on board face: turns
// the scene's devices into the board's pin setup, reads the board's state into the input
// devices at every tick, writes the output devices to the board, sends and receives radio
// values and lays out the micro:bit's connection diagram. It reaches the board only through
// the link and its board-state record.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "boards/faces/face_base.h"

class CmbDiagram;
class CmbStateData;
class CsdLevel;
class CsoObject;
class CsdMotor;
class CsdSwitch;
struct CmbFrame;

// Pin modes of the pin setup (0: not used).
enum CmbPinMode : uint8_t {
  kCmbModeUnused = 0,
  kCmbModeSwitch = 1,
  kCmbModeButton = 2,
  kCmbModeLevel = 3,
  kCmbModeFlag = 4,
  kCmbModeMotor = 5,
  kCmbModeTune = 6,
  kCmbModeAngleServo = 7,
  kCmbModeRotationServo = 8,
  kCmbModeDistance = 9,
};

// Feature bits of the pin setup's configuration byte.
enum CmbConfigBits : uint32_t {
  kCmbConfigButtons = 0x01,
  kCmbConfigDisplay = 0x02,
  kCmbConfigOrientation = 0x04,
  kCmbConfig3g = 0x08,
  kCmbConfig6g8g = 0x10,
  kCmbConfigShake = 0x20,
  kCmbConfigRadio = 0x40,
};

// A used sensor is sampled at this interval (0: not sampled).
inline constexpr uint32_t kCmbSensorInterval = 80;

class CmbFaceMB : public CmbFaceBase {
 public:
  // The board id the face answers as; board faces pass their own.
  explicit CmbFaceMB(int32_t boardId = 53);
  ~CmbFaceMB() override;

  void GetFaceInfo(CqtaFaceRecord& record) override;
  bool SetPort(const CqtuPortRecord& record) override;
  void Close() override;
  int32_t Open() override;
  int32_t RetryOpen(int32_t attempt) override { return kCmbOpenGivenUp; }
  bool SupportsScene(CscSystem* system) override;
  bool Configure(CscSystem* system) override;
  bool ReadInputs(CscSystem* system) override;
  bool WriteOutputs(CscSystem* system) override;
  bool SendCommand(int32_t command, int32_t argument) override { return false; }
  bool AcceptText(int32_t n, const char* text) override { return true; }
  bool RadioSendNumber(int32_t value) override;
  bool RadioSendValue(const char* name, int32_t length, int32_t value) override;
  bool RadioSendValueText(const CxxTString& name, int32_t value) override;
  bool RadioSendString(const char* text, int32_t length) override;
  bool RadioSendStringText(const CxxTString& text) override;
  void LoadPictures(CcdConnect* connect) override;
  void GetFacePictureRect(CcdConnect* connect, RECT& rect) override;
  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  // Where pin 0-22 meets the micro:bit's edge on the page alone; false for other pins.
  static bool GetPinPoint(int32_t pin, POINT& at);
  bool IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) override;
  int32_t NextPage(CcdConnect* connect, int32_t page) override;
  int32_t PreviousPage(CcdConnect* connect, int32_t page) override;
  int32_t FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) override;
  bool GetLayoutBounds(CcdConnect* connect, RECT& rect) override;
  void GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                           RECT& leftBand) override;
  // The diagram of the part's current page, handed to the installed painter.
  void DrawConnectPage(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                       bool showSelection) override;
  void DrawConnectPageMarked(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                             bool showSelection) override;
  void DrawConnectPagePlain(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored) override;
  virtual CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection);

  // The operations every board face shares, after those of the base.
  virtual bool SendConfig(CmbStateData& state);
  virtual void SetupInputPin(CmbStateData& state, CsdSwitch* input);
  virtual void SetupOutputPin(CmbStateData& state, CsdDevice* device);
  virtual void DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                          int32_t percent);
  virtual void SetupDistancePin(CmbStateData& state, CsdLevel* level);
  virtual bool GetState(CmbStateData& state);
  virtual bool SendOutputs(CmbStateData& state);
  virtual bool SendFrame(const CmbFrame& frame);
  virtual CsoEntity* FindNextDevice(CcdConnect* connect, int32_t firstPin);
  // The devices the pages show, in page order, three a page: what FindNextDevice gives
  // from pin 0 on, each next from the pin after, those without a connection visual left
  // out. Found in one look at the items.
  virtual std::vector<CsoEntity*> PageDevices(CcdConnect* connect);
  virtual int32_t PageStartPin(CcdConnect* connect, int32_t page);
  virtual int32_t PageCount(CcdConnect* connect);

  int32_t GetBoardId() const { return m_boardId; }
  int32_t GetPendingRadioSender() const { return m_pendingRadioSender; }

 protected:
  // The start of a diagram paged as the micro:bit's, by pin: the unit frame, the face picture
  // over `face`, the page controls when there is more than one page, and the marks cleared.
  void BeginPinPagedDiagram(CcdConnect* connect, CmbDiagram& diagram, const RECT& face,
                            const RECT& leftArrow, const RECT& rightArrow, const RECT& text);
  // The mode of pin B of a motor port; the micro:bit drives both pins as a motor.
  virtual uint8_t MotorPinBMode() const { return kCmbModeMotor; }
  // The connection pictures: the face picture and the plug pictures 0, 1, ... by name
  // (null: none), after the face rectangle record is set and scaled as the micro:bit's.
  void LoadBoardPictures(CcdConnect* connect, const char16_t* face,
                         std::initializer_list<const char16_t*> plugs);

 private:
  void ReadRadio(const std::vector<CsoObject*>& objects, const CmbStateData& state);
  // Visits the shown devices page by page, three slots a page, until the visitor says stop.
  template <class Visit>
  void WalkPages(CcdConnect* connect, Visit visit);
  // PageDevices, found once for a layout pass of the part (CmbConnectAccess::LayoutPass)
  // and again for every question outside one.
  const std::vector<CsoEntity*>& PageOrder(CcdConnect* connect);

  struct PageOrderCache {
    CcdConnect* part = nullptr;
    uint64_t pass = 0;
    std::vector<CsoEntity*> devices;
  };
  PageOrderCache m_pageOrder;

  int32_t m_boardId;
  int32_t m_pendingRadioSender = -1;
};

// The plug style of a device on a pin (0-7, 11 for no wire), which picks its wire ends and
// its plug picture.
int32_t CmbFacePinStyle(int32_t kind, int32_t pin);
