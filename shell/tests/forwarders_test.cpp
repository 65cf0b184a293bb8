/*
 * Checks the free functions through which other code reaches the application and its board face. A
 * fake application installs itself for the length of a test and supplies a fake face and option
 * record; both fakes write calls into lists that the tests compare, order included. With no
 * application installed, the same functions must still return usable default answers. The fake's
 * answers differ from these defaults in several places, so a call that went to the wrong face
 * shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/persist/memory_archive.h"
#include "base/text/tstring.h"
#include "media/items/media_manager.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/forwarders/app_services.h"
#include "shell/options/option_data.h"

namespace {

// A made-up address that is only passed on and compared. It points to no object and must never be
// followed.
CscSystem* const kSystem = reinterpret_cast<CscSystem*>(0x1000);

// A board face that writes down every call it gets.
class FakeFace final : public CcdFace {
 public:
  void ResetFaceSpec() override { calls.push_back("ResetFaceSpec"); }
  void SaveBoard() override { calls.push_back("SaveBoard"); }
  void LoadBoard() override { calls.push_back("LoadBoard"); }
  // Questions such as this one answer without an entry in calls, so a list compared in a test must
  // not expect them.
  bool IsOpen() override { return open; }
  void OnIdle() override { calls.push_back("OnIdle"); }
  void OnExit() override { calls.push_back("OnExit"); }
  void BoardNameOf(CxxTString& text) override { text = CxxTString(u"Kitronik Buggy"); }
  // Answers 3 where the base face gives 0, which tells the two apart; CheckDevices likewise
  // refuses where the base face agrees.
  bool GetLayoutNumber(int32_t& number) override {
    number = 3;
    return true;
  }
  bool CheckDevices(CscSystem* system, CxxTString& message) override {
    EXPECT_EQ(system, kSystem);
    message = CxxTString(u"too many motors");
    return false;
  }
  bool Start(CscSystem* system) override {
    calls.push_back("Start");
    return startWorks;
  }
  int32_t ShutdownFace() override { return 7; }
  bool ReadInputs(CscSystem* system) override {
    calls.push_back("ReadInputs");
    return system == kSystem;
  }
  void WriteOutputs(CscSystem* system) override { calls.push_back("WriteOutputs"); }
  int32_t SupportsScene(CscSystem*) override { return 0; }
  bool DrivesDevice(const CsdDevice*) override { return true; }
  void AssignAllPorts(CsoEntity*) override { calls.push_back("AssignAllPorts"); }
  void AssignFreePorts(CsoEntity*) override { calls.push_back("AssignFreePorts"); }
  bool Poll() override {
    calls.push_back("Poll");
    return true;
  }

  std::vector<std::string> calls;
  bool open = true;
  bool startWorks = true;
};

// Installed from constructor to destructor, with the earlier services put back at the end. Nested
// instances must therefore end in reverse order, as local variables do. The constructor body runs
// after the members are made and the destructor body before they go, so the options and the face
// exist for as long as the application can be reached.
class FakeApplication final : public AppApplicationServices {
 public:
  FakeApplication() { m_previous = AppSetApplicationServices(this); }
  ~FakeApplication() override { AppSetApplicationServices(m_previous); }

  CcdOptionData* GetOptionData() override { return &options; }
  CcdFace* GetFace() override { return &face; }
  void RefreshBoardAllDocs() override { calls.push_back("RefreshBoardAllDocs"); }
  void UpdateBoardAllDocs() override { calls.push_back("UpdateBoardAllDocs"); }
  // Starts no timer: the callback is only kept, and the test calls it by hand when it wants a
  // poll.
  void StartPolling(void (*callback)()) override {
    calls.push_back("StartPolling");
    pollCallback = callback;
  }
  void StopPolling() override { calls.push_back("StopPolling"); }
  void ReportLinkLost() override { calls.push_back("ReportLinkLost"); }
  void ClearRunActive() override { calls.push_back("ClearRunActive"); }

  CcdOptionData options;
  FakeFace face;
  std::vector<std::string> calls;
  void (*pollCallback)() = nullptr;

 private:
  AppApplicationServices* m_previous = nullptr;
};

}  // namespace

TEST(AppForwarders, WithoutAnApplicationTheBaseFaceAnswers) {
  // There is no face object to be had, yet the calls below still get answers.
  EXPECT_EQ(AppGetFace(), nullptr);
  EXPECT_FALSE(AppFaceIsOpen());
  EXPECT_TRUE(AppFaceCanChooseInterface());
  EXPECT_TRUE(AppFaceCanAssignPorts());
  // The start values -1 and "old" are not the expected results, so an output left unwritten would
  // fail the test.
  int32_t layout = -1;
  EXPECT_TRUE(AppFaceGetLayoutNumber(layout));
  EXPECT_EQ(layout, 0);
  CxxTString message(u"old");
  EXPECT_TRUE(AppFaceCheckDevices(kSystem, message));
  EXPECT_TRUE(message.IsEmpty());
  EXPECT_FALSE(AppFaceStart(kSystem));
  EXPECT_FALSE(AppFaceReadInputs(kSystem));
  EXPECT_FALSE(AppFaceDrivesDevice(nullptr));
  CcdFaceDrawSpec spec;
  // Set to show that the call clears the spec even though it returns false.
  spec.faceId = 5;
  EXPECT_FALSE(AppFaceGetDrawSpec(spec));
  EXPECT_EQ(spec.faceId, 0u);
  // Nothing to reach: these must simply return.
  AppFacePoll();
  AppStartPolling();
  AppStopPolling();
  AppReportLinkLost();
  AppClearRunActive();
  AppRefreshBoardAllDocs();
}

TEST(AppForwarders, OptionDataIsTheApplicationsRecord) {
  // The record used without an application. It is kept to show that the application's record hides
  // it for a while and that it comes back unchanged.
  CcdOptionData* fallback = AppGetOptionData();
  ASSERT_NE(fallback, nullptr);
  {
    FakeApplication app;
    EXPECT_EQ(AppGetOptionData(), &app.options);
    CcdOptionData record;
    record.m_radioGroup = 42;
    record.SetPreset2();
    // The record is a local of the test, so the values have to be copied into the application's
    // own options; the fallback must not receive them.
    AppSetOptionData(record);
    EXPECT_EQ(app.options.m_radioGroup, 42);
    EXPECT_TRUE(app.options.IsPreset2());
    EXPECT_NE(fallback->m_radioGroup, 42);
  }
  // The block has ended and the fake application with it, so the fallback answers again.
  EXPECT_EQ(AppGetOptionData(), fallback);
}

TEST(AppForwarders, BoardForwardersReachTheApplicationsFace) {
  FakeApplication app;
  EXPECT_EQ(AppGetFace(), &app.face);
  AppFaceResetFaceSpec();
  AppFaceSaveBoard();
  AppFaceLoadBoard();
  AppFaceOnIdle();
  AppFaceOnExit();
  EXPECT_EQ(app.face.calls, (std::vector<std::string>{"ResetFaceSpec", "SaveBoard", "LoadBoard",
                                                      "OnIdle", "OnExit"}));
  EXPECT_TRUE(AppFaceIsOpen());
  CxxTString name;
  AppFaceBoardNameOf(name);
  EXPECT_EQ(name.Std(), u"Kitronik Buggy");
  int32_t layout = 0;
  EXPECT_TRUE(AppFaceGetLayoutNumber(layout));
  EXPECT_EQ(layout, 3);
  CxxTString message;
  EXPECT_FALSE(AppFaceCheckDevices(kSystem, message));
  EXPECT_EQ(message.Std(), u"too many motors");
  EXPECT_EQ(AppFaceShutdown(), 7);
  EXPECT_EQ(AppFaceSupportsScene(kSystem), 0);
  // A null device is enough, as the fake face answers without looking at it.
  EXPECT_TRUE(AppFaceDrivesDevice(nullptr));

  // Emptied so that the next comparison holds only the calls that follow.
  app.face.calls.clear();
  EXPECT_TRUE(AppFaceReadInputs(kSystem));
  AppFaceWriteOutputs(kSystem);
  AppFaceAssignAllPorts(nullptr);
  AppFaceAssignFreePorts(nullptr);
  EXPECT_EQ(app.face.calls, (std::vector<std::string>{"ReadInputs", "WriteOutputs",
                                                      "AssignAllPorts", "AssignFreePorts"}));
}

TEST(AppForwarders, AStartedFaceRefreshesTheBoardStateOfEveryDocument) {
  FakeApplication app;
  EXPECT_TRUE(AppFaceStart(kSystem));
  // This is the application's list, not the face's: the start itself is noted in app.face.calls,
  // and only the update that a successful start brings is seen here.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"UpdateBoardAllDocs"}));
  app.calls.clear();
  app.face.startWorks = false;
  EXPECT_FALSE(AppFaceStart(kSystem));
  EXPECT_TRUE(app.calls.empty()) << "a failed start touches no document";
}

TEST(AppForwarders, PollingRunsTheFacesPollThroughTheDriverGlobal) {
  FakeApplication app;
  AppStartPolling();
  ASSERT_NE(app.pollCallback, nullptr);
  // The callback takes no arguments, so it has to find the face by itself; the Poll entry below
  // shows that it reached the application's face.
  app.pollCallback();
  EXPECT_EQ(app.face.calls, (std::vector<std::string>{"Poll"}));
  AppStopPolling();
  AppReportLinkLost();
  AppClearRunActive();
  AppRefreshBoardAllDocs();
  AppUpdateBoardAllDocs();
  // StartPolling stands first because the list was not cleared after the first half of the test.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"StartPolling", "StopPolling", "ReportLinkLost",
                                                 "ClearRunActive", "RefreshBoardAllDocs",
                                                 "UpdateBoardAllDocs"}));
}

TEST(AppForwarders, FacePicturesNeedAModuleAndAnId) {
  CaaMediaManager manager;
  CcdFaceDrawSpec spec;
  EXPECT_EQ(AppFaceLoadFacePicture(manager, spec), nullptr) << "no module";
  spec.faceId = 26006;
  EXPECT_EQ(AppFaceLoadFacePicture(manager, spec), nullptr) << "still no module";
  spec.pinIds[1] = 0;
  // Pin 1 is a valid place with id 0, while -1 and 32 below lie just outside the range 0 to 31.
  // Each gives null instead of a picture.
  EXPECT_EQ(AppFaceLoadPinPicture(manager, spec, 1), nullptr) << "zero id";
  EXPECT_EQ(AppFaceLoadPinPicture(manager, spec, -1), nullptr);
  EXPECT_EQ(AppFaceLoadPinPicture(manager, spec, 32), nullptr);
}

TEST(AppForwarders, ArchiveContextIsTheDocumentOfTheArchive) {
  CxxMemoryArchive archive;
  EXPECT_EQ(AppGetArchiveContext(archive), nullptr);
  int document = 0;
  // The context is handed back as the same untyped pointer, so the address of an int serves as the
  // document here.
  archive.SetContext(&document);
  EXPECT_EQ(AppGetArchiveContext(archive), &document);
}
