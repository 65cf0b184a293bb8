// The socket menu over the real board object: every candidate socket of the device, a
// separator and "Reset all"; choosing one moves the device there and turns the
// Connections view to its page.
#include <gtest/gtest.h>

#include <string>

#include "boards/tests/board_app_fixture.h"
#include "dialogs/object/socket_menu.h"
#include "editing/edit/port_choice.h"
#include "resources/strings/string_table.h"
#include "scene/devices/switch_inputs.h"
#include "uikit/app/wx_text.h"

namespace {

class SocketMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvaneInstallStringTable();
    button = dynamic_cast<CsdSwitch*>(holder.system->CreateObjectByCode(14));
    ASSERT_NE(button, nullptr);
  }

  BoardApplication app;
  BoardSystemHolder holder;
  CsdSwitch* button = nullptr;
};

TEST_F(SocketMenu, ListsTheCandidatesThenResetAllAndAChoiceMovesTheDevice) {
  CcdPortChoice choice;
  ASSERT_TRUE(choice.Build(button));
  const auto& candidates = choice.Candidates();
  ASSERT_GE(candidates.size(), 2u);
  int current = 0;
  for (const auto& c : candidates) current += c.current;
  EXPECT_EQ(current, 1) << "the present socket is marked, once";

  CcmSocket menu;
  menu.SetChoice(&choice);
  ASSERT_TRUE(menu.Create());
  ASSERT_EQ(menu.GetItemCount(), static_cast<int32_t>(candidates.size()) + 2);
  for (size_t i = 0; i < candidates.size(); ++i)
    EXPECT_EQ(CaaFromWx(menu.GetItemText(static_cast<int32_t>(i))), candidates[i].name.Std());
  EXPECT_EQ(menu.GetItemText(menu.GetItemCount() - 1), "Reset all");
  EXPECT_EQ(menu.GetItemId(menu.GetItemCount() - 1), CcmSocket::kCmdResetAll);
  EXPECT_FALSE(menu.TrackSocket(CcmSocket::kCmdResetAll)) << "the window handles Reset all";
  EXPECT_FALSE(menu.TrackSocket(12345));

  // A socket other than the present one.
  size_t other = candidates[0].current ? 1 : 0;
  const std::u16string otherName = candidates[other].name.Std();
  ASSERT_TRUE(menu.TrackSocket(menu.GetItemId(static_cast<int32_t>(other))));
  ASSERT_EQ(menu.GetChosen(), static_cast<int32_t>(other));
  const int32_t pinBefore = button->GetPinNumber();
  ASSERT_TRUE(choice.CommitAndShowPage(menu.GetChosen()));
  EXPECT_NE(button->GetPinNumber(), pinBefore);
  EXPECT_EQ(button->GetPinNumber(), choice.CommittedPort());

  // Built again, the new socket is the one marked.
  ASSERT_TRUE(choice.Build(button));
  for (const auto& c : choice.Candidates())
    EXPECT_EQ(c.current, c.name.Std() == otherName) << c.name.ToStdStringUtf8();
}

TEST_F(SocketMenu, NothingIsOfferedOutsideDesignMode) {
  holder.system->SetRunMode(1);
  CcdPortChoice choice;
  EXPECT_FALSE(choice.Build(button));
  CcmSocket menu;
  menu.SetChoice(&choice);
  ASSERT_TRUE(menu.Create());
  EXPECT_EQ(menu.GetItemCount(), 1) << "with no candidates only Reset all";
}

}  // namespace
