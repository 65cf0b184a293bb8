// What the system's program-image compiler takes from the document: the object list, the
// radio options and the board chosen on the application's board object.
#include <gtest/gtest.h>

#include "boards/image/image_transfer.h"
#include "boards/tests/image/image_board_fixture.h"
#include "link/image/image_layout.h"
#include "shell/catalogue/catalogue.h"

namespace {

class ImageSource : public ::testing::Test {
 protected:
  CscSystem& System() { return *holder.system; }

  // The members are built in this order and destroyed in reverse, so the system in holder is made
  // after the application and goes before it.
  CqtaGlobal global;
  ImageBoardApplication app;
  ImageSystemHolder holder;
};

TEST_F(ImageSource, RadioOptionsGoToTheHeader) {
  struct Case {
    int32_t group;
    int32_t sender;
    uint8_t flags;
  };
  const Case cases[] = {{7, 1, kCmbFlagSendSerialId}, {200, 0, 0}};
  for (const Case& c : cases) {
    // The options are changed on the same system before each compile, so the second case also
    // shows that the flag of the first does not stay set.
    System().GetOption().GetData().m_radioGroup = c.group;
    System().GetOption().GetData().m_radioSender = c.sender;
    CcdImageTransfer transfer;
    ASSERT_TRUE(System().CompileImage(&transfer));
    ASSERT_EQ(transfer.size, kCmbImageEmptySize);
    EXPECT_EQ(transfer.Data()[kCmbHdrRadioGroup], c.group) << c.group;
    EXPECT_EQ(transfer.Data()[kCmbHdrFlags], c.flags) << c.group;
  }
}

TEST_F(ImageSource, MotorCodesFollowTheChosenBoard) {
  // One motor serves all the cases. Only the board changes between compiles, so the code byte must
  // be worked out anew each time; boards 58 and 61 share code 81.
  System().CreateObjectByCode(CsoCatalogue::CodeOfKind(11));
  struct Case {
    int32_t board;
    uint8_t code;
  };
  const Case cases[] = {{53, 79}, {57, 80}, {58, 81}, {61, 81}, {59, 82}};
  for (const Case& c : cases) {
    app.board.SetBoard(c.board);
    CcdImageTransfer transfer;
    ASSERT_TRUE(System().CompileImage(&transfer)) << c.board;
    EXPECT_EQ(transfer.Data()[kCmbImageHeaderSize + 14], c.code) << c.board;
  }
}

TEST_F(ImageSource, FailedCompileLeavesNoBlockAndSaysWhy) {
  for (int32_t n = 0; n < 256; ++n) System().CreateObjectByCode(CsoCatalogue::CodeOfKind(13));
  CcdImageTransfer transfer;
  // A size left over from before must not survive a failed compile, hence the 99 that has to
  // become 0.
  transfer.size = 99;
  EXPECT_FALSE(System().CompileImage(&transfer));
  EXPECT_EQ(transfer.Data(), nullptr);
  EXPECT_EQ(transfer.size, 0u);
  EXPECT_EQ(transfer.error.ToStdStringUtf8(), "program too large: too many devices");
}

TEST(ImageCompilerInstall, WithoutAnOutputRecordNothingIsCompiled) {
  // Installed first, so that a missing compiler cannot be the reason for the false below.
  CcdInstallImageCompiler();
  CscSystem system;
  EXPECT_FALSE(system.CompileImage(nullptr));
}

}  // namespace
