/*
 * Checks the table that gives a picture file's name for a resource id: a known id fills the name,
 * an unknown one empties it and returns false, and no id occurs twice, so the order of the rows
 * cannot change a result.
 */
#include "shell/parts/media_names.h"

#include <gtest/gtest.h>

#include <set>

TEST(MediaResourceNames, LooksUpTheFirstRowOfAnId) {
  struct Case {
    uint32_t id;
    const char16_t* name;
  };
  // Names may repeat where ids may not: 205 and 405 share one file.
  const Case cases[] = {
      {205, u"mTimer.svg"}, {405, u"mTimer.svg"},       {26006, u"qvrBOX.png"},
      {2000, u"CQT.aff"},   {543, u"servo_180_00.svg"}, {567, u"sUserButton71.svg"},
      {325, u"sLamp0.svg"}, {326, u"sLamp1.svg"},
  };
  for (const Case& c : cases) {
    CxxTString name;
    EXPECT_TRUE(CcdGetMediaResourceName(name, c.id)) << c.id;
    EXPECT_EQ(name, CxxTString(c.name)) << c.id;
  }
}

TEST(MediaResourceNames, AnUnknownIdGivesAnEmptyName) {
  CxxTString name = u"left over";
  EXPECT_FALSE(CcdGetMediaResourceName(name, 1));
  EXPECT_TRUE(name.IsEmpty());
}

TEST(MediaResourceNames, EveryIdIsListedOnce) {
  std::set<uint32_t> ids;
  for (const CcdMediaResourceName& row : CcdMediaResourceNames())
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
  EXPECT_EQ(ids.size(), 233u);
}
