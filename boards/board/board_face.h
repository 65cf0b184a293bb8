#pragma once
// The application's single interface-board object: the chosen board id, the chosen driver
// interface and one face for every supported board. Every operation is forwarded to the
// face of the chosen board, looked up afresh at each call; the object itself adds the
// saving of the board choice, the check that a scene fits the board and the start of a
// hardware run.
#include <cstdint>

#include "boards/drivers/face_spec.h"
#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_mb.h"
#include "boards/faces/face_sciencescope.h"
#include "shell/forwarders/board_face.h"

class CaaMedia;
class CaaMediaManager;
class CcdDeviceTable;
class CsmLineOutput;

// The pin record the shell asks for: the face layout of one port.
struct CcdFacePinRecord : CmbFaceLayout {};

// Board ids.
enum CcdBoardId : int32_t {
  kCcdBoardMicrobit = 53,
  kCcdBoardBreakout = 54,
  kCcdBoardControl = 55,
  kCcdBoardMicrobit2 = 56,
  kCcdBoard4Tronix = 57,
  kCcdBoardBuggy = 58,
  kCcdBoardServoLite = 59,
  kCcdBoardGVS = 60,
  kCcdBoardBuggy2 = 61,
};

class CcdBoardFace final : public CcdFace {
 public:
  CcdBoardFace();
  CcdBoardFace(const CcdBoardFace&) = delete;
  CcdBoardFace& operator=(const CcdBoardFace&) = delete;
  ~CcdBoardFace() override;

  using CcdFace::AssignAllPorts;
  using CcdFace::AssignFreePorts;
  using CcdFace::BoardNameOf;
  using CcdFace::GetFaceRect;

  // The shell's view of the board object.
  void ResetFaceSpec() override {}
  void SaveBoard() override;
  void LoadBoard() override;
  bool IsOpen() override { return CurrentFace().IsOpen(); }
  void ChooseInterface() override { OnChooseInterface(); }
  bool CanChooseInterface() override { return !IsOpen(); }
  void OnIdle() override {}
  void OnExit() override {}
  void BoardNameOf(CxxTString& text) override { BoardNameOf(text, m_board); }
  bool GetLayoutNumber(int32_t& number) override { return GetFaceVariant(number); }
  bool CheckDevices(CscSystem* system, CxxTString& message) override;
  // The forwarder refreshes the documents itself after a true start.
  bool Start(CscSystem* system) override { return StartFace(system); }
  int32_t ShutdownFace() override { return CurrentFace().Shutdown() ? 1 : 0; }
  bool ReadInputs(CscSystem* system) override { return CurrentFace().ReadInputs(system); }
  void WriteOutputs(CscSystem* system) override { CurrentFace().WriteOutputs(system); }
  int32_t SupportsScene(CscSystem* system) override {
    return CurrentFace().SupportsScene(system) ? 1 : 0;
  }
  bool GetFaceRect(RECT& rect) override;
  bool GetPinPoints(CcdFacePinRecord& record) override {
    return CurrentFace().GetPinPoints(record);
  }
  bool GetDrawSpec(CcdFaceDrawSpec& spec) override { return CurrentFace().GetDrawSpec(spec); }
  bool CanAssignPorts() override { return true; }
  void AssignAllPorts(CcdDeviceTable& table) override;
  void AssignFreePorts(CcdDeviceTable& table) override;
  bool DrivesDevice(const CsdDevice* device) override { return CurrentFace().DrivesDevice(device); }
  bool Poll() override { return IsReady(); }

  // The board object's own operations.
  virtual bool IsClosed() { return !CurrentFace().IsOpen(); }
  virtual void RefreshDocuments();
  virtual void SetFaceSpec(const CqtaFaceSpec& spec) { m_spec = spec; }
  virtual void GetFaceSpec(CqtaFaceSpec& spec) const { spec = m_spec; }
  virtual bool IsReady() { return CurrentFace().IsReady(); }
  virtual void GetFacePictureRect(CcdConnect* connect, RECT& rect) {
    CurrentFace().GetFacePictureRect(connect, rect);
  }
  virtual void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) {
    CurrentFace().GetDeviceLayout(connect, device, layout);
  }
  virtual bool IsVisualOnPage(CcdConnect* connect, const CsvRoot* visual) {
    return CurrentFace().IsVisualOnPage(connect, visual);
  }
  virtual int32_t NextPage(CcdConnect* connect, int32_t page) {
    return CurrentFace().NextPage(connect, page);
  }
  virtual int32_t PreviousPage(CcdConnect* connect, int32_t page) {
    return CurrentFace().PreviousPage(connect, page);
  }
  virtual int32_t FindDevicePage(CcdConnect* connect, int32_t pin, int32_t& slot) {
    return CurrentFace().FindDevicePage(connect, pin, slot);
  }
  virtual bool GetLayoutBounds(CcdConnect* connect, RECT& rect) {
    return CurrentFace().GetLayoutBounds(connect, rect);
  }
  virtual void GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                                   RECT& leftBand) {
    CurrentFace().GetPageControlRects(connect, leftArrow, rightArrow, leftBand);
  }
  virtual void DrawConnectPage(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                               bool showSelection) {
    CurrentFace().DrawConnectPage(connect, drawer, ignored, showSelection);
  }
  virtual void DrawConnectPageMarked(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored,
                                     bool showSelection) {
    CurrentFace().DrawConnectPageMarked(connect, drawer, ignored, showSelection);
  }
  virtual void DrawConnectPagePlain(CcdConnect* connect, CdwRootDC* drawer, int32_t ignored) {
    CurrentFace().DrawConnectPagePlain(connect, drawer, ignored);
  }
  virtual const char16_t* GetPhrase(const CsdDevice* device, int32_t n) {
    return CurrentFace().GetPhrase(device, n);
  }

  // Board choice.
  int32_t GetBoard() const override { return m_board; }
  void SetBoard(int32_t board) override { m_board = board; }
  // The display name of a board id; an id outside the table is "micro:bit alone".
  static CxxTString& BoardNameOf(CxxTString& text, int32_t board);
  static bool BoardHasNoFace(int32_t board) { return false; }
  CmbFaceBase& CurrentFace();
  // The face that serves a board id; any other id gets the micro:bit alone.
  CmbFaceBase& FaceOf(int32_t board);

  // Hardware run.
  bool Configure(CscSystem* system) { return CurrentFace().Configure(system); }
  // The whole start of a Check or Control run: the face connects and starts, the open
  // documents follow the board on success and the face's failure is reported.
  bool StartBoard(CscSystem* system);
  void Shutdown() { CurrentFace().Shutdown(); }
  bool ProbeBoard();
  bool CanProgramRemote() const { return true; }
  void OnChooseInterface() {}

  // Radio.
  bool RadioSendNumber(int32_t value) { return CurrentFace().RadioSendNumber(value); }
  bool RadioSendValue(const char* name, int32_t length, int32_t value) {
    return CurrentFace().RadioSendValue(name, length, value);
  }
  bool RadioSendValueText(const CxxTString& name, int32_t value) {
    return CurrentFace().RadioSendValueText(name, value);
  }
  bool RadioSendString(const char* text, int32_t length) {
    return CurrentFace().RadioSendString(text, length);
  }
  bool RadioSendStringText(const CxxTString& text) {
    return CurrentFace().RadioSendStringText(text);
  }

  // Geometry and pictures.
  bool GetFaceRect(CmbFaceLayout& rect) { return CurrentFace().GetFaceRect(rect); }
  bool GetFaceVariant(int32_t& variant) { return CurrentFace().GetFaceVariant(variant); }
  void LoadPictures(CcdConnect* connect) { CurrentFace().LoadPictures(connect); }
  CaaMedia* LoadBoxPicture(CaaMediaManager* manager, const CxxTString& name) {
    return CurrentFace().LoadBoxPicture(manager, name);
  }
  static CaaMedia* LoadFacePicture(CaaMediaManager* manager, const CcdFaceDrawSpec& spec);
  static CaaMedia* LoadPinPicture(CaaMediaManager* manager, const CcdFaceDrawSpec& spec, int32_t n);

  // Port assignment.
  bool AssignAllPorts(CmbAssignTable* table) { return CurrentFace().AssignAllPorts(table); }
  bool AssignFreePorts(CmbAssignTable* table) { return CurrentFace().AssignFreePorts(table); }
  int32_t ChoosePort(CmbAssignChooseRequest& request) { return CurrentFace().ChoosePort(request); }
  bool PrepareItem(CmbAssignChooseRequest& request) { return CurrentFace().PrepareItem(request); }
  bool CommitPort(CmbAssignChooseRequest& request) { return CurrentFace().CommitPort(request); }
  bool IsSocketDevice(int32_t port) override { return CurrentFace().IsSocketDevice(port); }
  bool AllowsValueSocketMenu() const { return false; }

  // Further forwarders.
  bool Probe() { return CurrentFace().Probe(); }
  bool ConnectAndStart() { return CurrentFace().ConnectAndStart(); }
  bool AcceptText(int32_t n, const char* text) { return CurrentFace().AcceptText(n, text); }

 private:
  bool StartFace(CscSystem* system);
  // Runs one assignment over the object store's table through a block of the face's own.
  void AssignTable(CcdDeviceTable& table, bool all);

  int32_t m_board = kCcdBoardMicrobit;
  CqtaFaceSpec m_spec;
  CmbFaceMB m_microbit;
  CmbFaceDCBreakout m_breakout;
  CmbFaceDCControl m_control;
  CmbFaceDCGVS m_gvs;
  CmbFaceMB m_microbit2;
  CmbFace4Tronix m_4tronix;
  CmbFaceKtkMotorDriver m_buggy;
  CmbFaceKtkMotorDriver2 m_buggy2;
  CmbFaceKtkServoLite m_servoLite;
};
