/*
 * Checks what the global interface object tells the user about driver errors, how it runs the poll
 * timer and how it keeps the last driver result. The fixture's fake UI services record message
 * boxes instead of showing them, so a test clears the record, makes a report and inspects the
 * single entry. The timer test gives the shared CmbTimers a clock that it moves by hand and calls
 * RunDue itself, so no real waiting is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "boards/drivers/interface_global.h"
#include "boards/tests/drivers/drivers_test_support.h"
#include "link/link_timers.h"

namespace {

using drivers_test::Interface;

class InterfaceGlobal : public Interface {};

TEST_F(InterfaceGlobal, DriverErrorsShowTheirMessages) {
  struct Case {
    int32_t code;
    const char16_t* text;
  };
  // Codes 3 and 4 are left out because they have no message, as the next test checks. Code 0x8001
  // gives the text of code 1, from which it differs just by the bit 0x8000.
  const Case cases[] = {
      {1, u"Not supported"},
      {2, u"Not enough memory"},
      {5, u"Sorry! Could not link to the interface."},
      {6, u"The link to the interface has been lost."},
      {7, u"Information for sensor not found"},
      {8, u"This logger does not support remote or fast logging."},
      {9, u"No sensors selected."},
      {10, u"The timespan is too fast with the selected number of sensors."},
      {11,
       u"Unable to create a valid start time from the logger clock. Time condition cannot be "
       u"used."},
      {12,
       u"The logger reports that a parameter in the logging regime is not supported. For "
       u"example, the timespan may be too fast with the selected number of sensors."},
      {13, u"The timespan is not suitable for remote logging."},
      {14,
       u"The logger reports that its memory is full, which may mean that the memory is full "
       u"or that the logger is logging or that a parameter in the logging regime is not "
       u"supported."},
      {15, u"The start condition trigger input must be logged."},
      {16, u"There are no remote files available"},
      {17, u"The remote file is not available"},
      {18, u"Remote files cannot be read while the interface is logging"},
      {19, u"Cannot understand the remote file"},
      {20, u"There is no data in the remote file"},
      {21, u"The remote file data has been overwritten"},
      {22, u"There are no known sensors in the remote file"},
      {23, u"Could not identify the connected sensors."},
      {0x8001, u"Not supported"},
  };
  for (const Case& c : cases) {
    // Boxes add up across reports; without clearing, the count of one would hold for the first
    // case alone.
    ui.boxes.clear();
    // The report returns false even though it showed its message, so a caller can pass the value
    // on as its own failure.
    EXPECT_FALSE(global.ReportDriverError(c.code)) << c.code;
    // Must be an assert: the next line reads the first box, which does not exist if nothing was
    // shown.
    ASSERT_EQ(ui.boxes.size(), 1u) << c.code;
    EXPECT_EQ(ui.boxes[0].text, c.text) << c.code;
    EXPECT_EQ(ui.boxes[0].style, kCxxErrorStyle) << c.code;
  }
}

TEST_F(InterfaceGlobal, CodesWithoutAMessageShowNothing) {
  // 0, 3 and 4 lie in the gaps of the table and 24 is the first code past its end. For these the
  // message ID is 0, which stands for no message, and no box appears.
  for (int32_t code : {0, 3, 4, 24, 100}) {
    EXPECT_FALSE(global.ReportDriverError(code)) << code;
    EXPECT_EQ(CqtaGlobal::DriverErrorMessage(code), 0u) << code;
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(InterfaceGlobal, NamedBoxesShowTheirTexts) {
  struct Case {
    // A pointer to member lets one loop call all the reports that take no argument.
    bool (CqtaGlobal::*report)();
    const char16_t* text;
    uint32_t style;
  };
  // The report about falling back to the standard timespan list is the one warning here; the
  // others use the error style.
  const Case cases[] = {
      {&CqtaGlobal::ReportNoMemory, u"Not enough memory", kCxxErrorStyle},
      {&CqtaGlobal::ReportNoLink, u"Sorry! Could not link to the interface.", kCxxErrorStyle},
      {&CqtaGlobal::ReportLinkLost, u"The link to the interface has been lost.", kCxxErrorStyle},
      {&CqtaGlobal::ReportTimespanListUnreadable, u"Could not read the timespan list.",
       kCxxErrorStyle},
      {&CqtaGlobal::ReportTimespanListStandard,
       u"Could not read the timespan list. The standard list will be used instead.",
       kCxxWarningStyle},
      {&CqtaGlobal::ReportSensorListUnreadable, u"Could not read the interface sensors list.",
       kCxxErrorStyle},
      {&CqtaGlobal::ReportInputsUnreadable, u"Could not read the interface inputs.",
       kCxxErrorStyle},
      {&CqtaGlobal::ReportSensorsUnidentified, u"Could not identify the connected sensors.",
       kCxxErrorStyle},
      {&CqtaGlobal::ReportInputsNotSet, u"Could not set the interface inputs.", kCxxErrorStyle},
      {&CqtaGlobal::ReportCalibrationNotSet, u"Could not set the interface calibration.",
       kCxxErrorStyle},
      {&CqtaGlobal::ReportSensorsMismatch, u"Input sensors do not match set-up file.",
       kCxxErrorStyle},
      {&CqtaGlobal::ReportUnitsMismatch, u"Input units do not match set-up file.", kCxxErrorStyle},
      {&CqtaGlobal::ReportRemoteFileNotDownloaded, u"The remote file could not be downloaded",
       kCxxErrorStyle},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    // The outer parentheses are needed because a call binds tighter than the pointer-to-member
    // operator.
    EXPECT_FALSE((global.*c.report)());
    // Labels a failure with the first ten units of the text, so a text added to the table needs at
    // least that many. Narrowing unit by unit suits these plain ASCII texts.
    ASSERT_EQ(ui.boxes.size(), 1u) << std::string(c.text, c.text + 10);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].style, c.style);
  }
  ui.boxes.clear();
  // Tested outside the table because it takes the face name, which it puts between quotes.
  global.ReportDriverMissing(u"Test Logger");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, u"The driver for 'Test Logger' is not installed.");
}

// Clock and tick count live at namespace scope because the timers take plain function pointers,
// which cannot carry state.
uint32_t gNow = 0;
uint32_t Now() {
  return gNow;
}
int gTicks = 0;
void Tick() {
  ++gTicks;
}

TEST_F(InterfaceGlobal, PollTimerTicksEveryFiveMillisecondsUntilStopped) {
  CmbTimers& timers = CmbTimers::Instance();
  // Set before polling starts, so that the first interval is counted from the test's time of 1000.
  timers.SetClock(&Now);
  gNow = 1000;
  gTicks = 0;
  ASSERT_TRUE(global.StartPolling(&Tick));
  EXPECT_TRUE(global.IsPolling());
  EXPECT_EQ(AaPollTimerGetCallback(), &Tick);
  // At 1004 the five milliseconds are not yet over; the ticks come at 1005 and 1010.
  gNow += 4;
  timers.RunDue();
  EXPECT_EQ(gTicks, 0);
  gNow += 1;
  timers.RunDue();
  EXPECT_EQ(gTicks, 1);
  gNow += 5;
  timers.RunDue();
  EXPECT_EQ(gTicks, 2);
  global.StopPolling();
  EXPECT_FALSE(global.IsPolling());
  EXPECT_EQ(AaPollTimerGetCallback(), nullptr);
  // Fifty milliseconds would be enough for ten more ticks, so an unchanged count shows the timer
  // is really gone.
  gNow += 50;
  timers.RunDue();
  EXPECT_EQ(gTicks, 2);

  // Emptying the messages at exit stops the timer as well.
  ASSERT_TRUE(global.StartPolling(&Tick));
  global.ClearMessages();
  EXPECT_FALSE(global.IsPolling());
  gNow += 50;
  timers.RunDue();
  EXPECT_EQ(gTicks, 2);
  // The timers object is shared and outlives this test, so the test's clock is taken out again.
  timers.SetClock(nullptr);
}

TEST_F(InterfaceGlobal, LastDriverResultIsReachedThroughTheGlobalObject) {
  EXPECT_EQ(GetCqtaGlobal(), &global);
  // The code is kept unchanged, including the bit 0x8000, whether it is read from the object or
  // through the free function.
  CqtuSetLastDriverResult(0x8003);
  EXPECT_EQ(global.LastDriverResult, 0x8003);
  EXPECT_EQ(CqtuGetLastDriverResult(), 0x8003);
}

}  // namespace
