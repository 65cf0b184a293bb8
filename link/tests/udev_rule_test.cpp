// The udev rule ships in the program folder, where the installer finds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

TEST(UdevRule, ShipsBesideTheProgramAndHandsThePortToTheUser) {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  // Without the variable there is no folder to look in, so the test is skipped rather than failed.
  if (!dir) GTEST_SKIP() << "run through ctest, which names the program folder";
  std::ifstream in(std::string(dir) + "/udev/60-korvane-microbit.rules");
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  std::string ttyRule;
  // Only a line that starts with the tty match counts, so a comment mentioning it is ignored; if
  // several match, the last one is checked.
  for (std::string line; std::getline(text, line);)
    if (line.rfind("SUBSYSTEM==\"tty\"", 0) == 0) ttyRule = line;
  ASSERT_FALSE(ttyRule.empty());
  for (const char* token : {"ATTRS{idVendor}==\"0d28\"", "ATTRS{idProduct}==\"0204\"",
                            "TAG+=\"uaccess\"", "ENV{ID_MM_DEVICE_IGNORE}=\"1\""})
    EXPECT_NE(ttyRule.find(token), std::string::npos) << token;
}
