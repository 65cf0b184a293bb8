#pragma once
// The interface of one interface board as the rest of the program sees it: connecting, the
// pin setup, moving values between the scene and the board at every tick, radio sending,
// the board's geometry and pictures, the pages of its connection diagram, port assignment
// and a few questions about devices. Every board face derives from it through the
// micro:bit face, which supplies the working bodies.
#include <cstdint>

#include "boards/drivers/port.h"
#include "boards/faces/geometry.h"
#include "platform/gdi/gdi_types.h"
#include "shell/forwarders/board_face.h"

class CaaMedia;
class CaaMediaManager;
class CcdConnect;
class CdwRootDC;
struct CmbAssignChooseRequest;
struct CmbAssignTable;
struct CqtaFaceRecord;
class CscSystem;
class CsdDevice;
class CsoEntity;
class CsvRoot;
class CxxTString;

// Where one device of the connection diagram lies on its page: its column, the pin point
// on the board, the top end of its wire, the two anchors of its plug picture and which
// plug picture it takes.
struct CmbDeviceLayout {
  RECT column{};
  POINT pin{};
  POINT wire{};
  POINT anchor1{};
  POINT anchor2{};
  int32_t pinPicture = -1;
  int32_t shown = 0;
};

// The open states of a face.
enum CmbFaceOpenState : int32_t {
  kCmbFaceClosed = 0,
  kCmbFaceOpen = 2,
};

// Open results that mean something to the callers.
enum CmbFaceOpenResult : int32_t {
  kCmbOpenOk = 0,
  kCmbOpenGivenUp = 4,
  kCmbOpenFailed = 5,
};

class CmbFaceBase {
 public:
  CmbFaceBase();
  CmbFaceBase(const CmbFaceBase&) = delete;
  CmbFaceBase& operator=(const CmbFaceBase&) = delete;
  virtual ~CmbFaceBase();

  virtual bool IsAvailable() { return true; }
  virtual void Reset() {}
  // Every concrete face fills the driver-style face record with its own board.
  virtual void GetFaceInfo(CqtaFaceRecord& record) = 0;
  virtual bool SetPort(const CqtuPortRecord& record);
  virtual bool Connect();
  virtual bool Disconnect();
  virtual bool CanConnect() { return true; }
  virtual bool CanDisconnect() { return true; }
  virtual bool IsRemote() { return false; }
  virtual void Close() {}
  virtual int32_t Open() { return kCmbOpenOk; }
  virtual int32_t RetryOpen(int32_t attempt);
  virtual bool Probe();
  virtual bool IsOpen() { return m_openState != kCmbFaceClosed; }
  virtual bool ConnectAndStart();
  virtual bool Shutdown();
  virtual bool IsReady() { return true; }
  virtual bool SupportsScene(CscSystem* system) { return false; }
  virtual bool Configure(CscSystem* system) { return false; }
  virtual bool ReadInputs(CscSystem* system) { return false; }
  virtual bool WriteOutputs(CscSystem* system) { return false; }
  virtual bool SendCommand(int32_t command, int32_t argument) { return false; }
  virtual bool AcceptText(int32_t n, const char* text) { return false; }
  virtual bool RadioSendNumber(int32_t value) { return false; }
  virtual bool RadioSendValue(const char* name, int32_t length, int32_t value) { return false; }
  virtual bool RadioSendValueText(const CxxTString& name, int32_t value) { return false; }
  virtual bool RadioSendString(const char* text, int32_t length) { return false; }
  virtual bool RadioSendStringText(const CxxTString& text) { return false; }
  virtual bool GetFaceRect(CmbFaceLayout& rect);
  virtual bool GetPinPoints(CmbFaceLayout& pin);
  virtual bool GetDrawSpec(CcdFaceDrawSpec& spec);
  virtual bool GetFaceVariant(int32_t& variant);
  virtual bool AssignAllPorts(CmbAssignTable* table);
  virtual bool AssignFreePorts(CmbAssignTable* table);
  virtual int32_t ChoosePort(CmbAssignChooseRequest& request);
  virtual bool PrepareItem(CmbAssignChooseRequest& request);
  virtual bool CommitPort(CmbAssignChooseRequest& request);
  virtual bool Finish() { return true; }
  virtual bool Start() { return true; }
  virtual void Stop() {}
  virtual CaaMedia* LoadBoxPicture(CaaMediaManager* manager, const CxxTString& name);
  virtual void LoadPictures(CcdConnect* connect) {}
  virtual void GetFacePictureRect(CcdConnect* connect, RECT& rect) {}
  virtual void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) {}
  virtual bool IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) { return true; }
  virtual int32_t NextPage(CcdConnect* connect, int32_t page) { return page; }
  virtual int32_t PreviousPage(CcdConnect* connect, int32_t page) { return page; }
  virtual int32_t FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) { return 0; }
  virtual bool GetLayoutBounds(CcdConnect* connect, RECT& rect) { return false; }
  virtual void GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                                   RECT& leftBand) {}
  virtual void DrawConnectPage(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                               bool showSelection) {}
  virtual void DrawConnectPageMarked(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                                     bool showSelection) {}
  virtual void DrawConnectPagePlain(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored) {}
  virtual bool DrivesDevice(const CsdDevice* device) { return false; }
  virtual bool IsSocketDevice(int32_t port) { return false; }
  virtual const char16_t* GetPhrase(const CsdDevice* device, int32_t n) { return nullptr; }

  // The question RetryOpen asks, chosen by the attempt: 0 try again, 4 given up.
  static int32_t RetryPrompt(int32_t attempt, bool b, bool c, bool alternate);

  int32_t GetOpenState() const { return m_openState; }
  const CqtuPort& GetPort() const { return m_port; }

 protected:
  void SetOpenState(int32_t state) { m_openState = state; }

 private:
  CqtuPort m_port;
  int32_t m_openState = kCmbFaceClosed;
};
