// The options part of a system: its two sets, the archive, copying and the preferences.
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/option_part.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

// The application's option set and the preferences editor are shared by the whole process. Each
// test starts by saving the set and ends by restoring it and removing the editor, so that no test
// sees another's changes.
class OptionPart : public testing::Test {
 protected:
  void SetUp() override { saved_ = *AppGetOptionData(); }
  void TearDown() override {
    AppSetOptionData(saved_);
    CcdSetPreferencesEditor(nullptr);
  }
  CcdOptionData saved_;
};

TEST_F(OptionPart, InitCopiesTheApplicationSetIntoBothSets) {
  CcdOptionData app = *AppGetOptionData();
  app.m_decimalPlaces = 3;
  app.SetPreset3();
  // The application set must be changed before Init, which copies it as it is at that moment.
  AppSetOptionData(app);
  CcdOption part;
  part.Init();
  EXPECT_EQ(part.GetData().m_decimalPlaces, 3);
  EXPECT_TRUE(part.GetData().IsPreset3());
  EXPECT_TRUE(part.GetDefaults().IsPreset3());
}

TEST_F(OptionPart, TheArchiveKeepsTheDocumentSetAndLoadingRetakesTheDefaults) {
  CcdOption part;
  part.Init();
  part.GetData().m_whileDelta = 1234;
  part.GetData().SetPreset2();
  CxxMemoryArchive out;
  out.SetStoring(true);
  part.Serialize(out);

  CcdOptionData app = *AppGetOptionData();
  // Changed after writing, so 77 can reach the defaults just by being taken from the application
  // while loading.
  app.m_radioGroup = 77;
  AppSetOptionData(app);
  CcdOption read;
  CxxMemoryArchive in(out.GetBytes());
  read.Serialize(in);
  EXPECT_EQ(read.GetData().m_whileDelta, 1234);
  EXPECT_TRUE(read.GetData().IsPreset2());
  EXPECT_EQ(read.GetDefaults().m_radioGroup, 77);
  // Loading must use up all the bytes, or whatever follows this part in an archive would be read
  // from the wrong place.
  EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
}

TEST_F(OptionPart, CopyingTakesBothSets) {
  CcdOption a;
  // The two sets get different values, 2 and 1, so copying one of them into both would be noticed.
  a.GetData().m_decimalPlaces = 2;
  a.GetDefaults().m_decimalPlaces = 1;
  CcdOption b;
  b = a;
  EXPECT_EQ(b.GetData().m_decimalPlaces, 2);
  EXPECT_EQ(b.GetDefaults().m_decimalPlaces, 1);
}

TEST_F(OptionPart, RadioSettingsAsDefaultReachTheApplication) {
  CcdOption part;
  part.Init();
  // With false the setting stays in the document's set. With true it also goes into the defaults
  // and the application set.
  part.SetRadio(9, 0, false);
  EXPECT_EQ(part.GetData().m_radioGroup, 9);
  EXPECT_NE(AppGetOptionData()->m_radioGroup, 9);
  part.SetRadio(12, 0, true);
  EXPECT_EQ(part.GetDefaults().m_radioGroup, 12);
  EXPECT_EQ(AppGetOptionData()->m_radioGroup, 12);
  EXPECT_EQ(AppGetOptionData()->m_radioSender, 0);
}

TEST_F(OptionPart, PreferencesSavedAsDefaultReplaceTheApplicationSet) {
  CcdOption part;
  part.Init();
  EXPECT_EQ(part.EditPreferences(), 0) << "no dialog: cancelled";
  // The editor changes the data in place, says through asDefault how far the change reaches, and
  // returns true to accept. Here the 2 stays in the document's set.
  CcdSetPreferencesEditor([](CcdOptionData& data, bool& asDefault) {
    data.m_decimalPlaces = 2;
    asDefault = false;
    return true;
  });
  EXPECT_EQ(part.EditPreferences(), 1);
  EXPECT_EQ(part.GetData().m_decimalPlaces, 2);
  EXPECT_NE(AppGetOptionData()->m_decimalPlaces, 2);
  CcdSetPreferencesEditor([](CcdOptionData& data, bool& asDefault) {
    data.m_decimalPlaces = 3;
    asDefault = true;
    return true;
  });
  // With asDefault set, the accepted 3 goes into the defaults and the application set too.
  EXPECT_EQ(part.EditPreferences(), 1);
  EXPECT_EQ(part.GetDefaults().m_decimalPlaces, 3);
  EXPECT_EQ(AppGetOptionData()->m_decimalPlaces, 3);
  // An editor that returns false has cancelled, which gives the same 0 as having no editor.
  CcdSetPreferencesEditor([](CcdOptionData&, bool&) { return false; });
  EXPECT_EQ(part.EditPreferences(), 0);
}

}  // namespace
