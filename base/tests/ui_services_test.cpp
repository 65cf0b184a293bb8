/*
 * Checks what the message-box services answer without a user. The first test maps button styles to
 * the answer a closed box gives, the second calls the services with no fake in place, and the
 * third checks that a fake takes over while in scope and hands back on leaving it.
 */
#include "base/app/ui_services.h"

#include <gtest/gtest.h>

#include "base/tests/fake_ui_services.h"

TEST(UiServices, ClosedBoxAnswerDependsOnTheButtons) {
  struct Case {
    uint32_t style;
    int32_t answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONHAND, IDOK},         {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL},
      {MB_YESNO | MB_SETFOREGROUND, IDNO}, {MB_YESNOCANCEL, IDCANCEL},
      {MB_RETRYCANCEL, IDCANCEL},          {MB_ABORTRETRYIGNORE, IDABORT}};
  for (const auto& c : cases) EXPECT_EQ(CxxUiDefaultAnswer(c.style), c.answer) << c.style;
}

TEST(UiServices, WithoutServicesNothingIsShownAndTheBoxCountsAsClosed) {
  EXPECT_EQ(CxxUi().DoMessageBox(u"text", u"", MB_YESNO, 0), IDNO);
  EXPECT_FALSE(CxxUi().StartPollTimer(5, nullptr));
  // No expectation here: the call only has to return.
  CxxUi().KickIdle();
}

TEST(UiServices, FakeInstallsItselfAndRestoresThePrevious) {
  CxxUiServices* before = &CxxUi();
  {
    FakeUiServices fake;
    fake.answers.push_back(IDYES);
    EXPECT_EQ(&CxxUi(), &fake);
    EXPECT_EQ(CxxUi().DoMessageBox(u"Sure?", u"Title", MB_YESNO, 7), IDYES);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, u"Sure?");
    EXPECT_EQ(fake.boxes[0].helpId, 7u);
  }
  EXPECT_EQ(&CxxUi(), before);
}
