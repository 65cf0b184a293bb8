// Preferences from the Edit menu, driven by real keys and clicks: a larger tool bar and the
// construction mode take effect in the main window at OK, "Save as default" carries them
// into the settings file that the next start reads, and without it only the document
// changes; Cancel changes nothing.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/logic/doc_commands.h"
#include "app/shell/main_frame.h"
#include "app/tests/main_window_fixture.h"
#include "dialogs/object/option_dialog.h"
#include "platform/profile.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "uikit/testing/window_test.h"
#include "views/frame/tool_bar.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

// Drives Preferences with clicks and keys and compares the places where an option can live: the
// document's options, the program's defaults and the settings file. The dialog tests build step
// lists from ChooseNext, Tick, ClickOk and Press, hand them to a PreferencesDriver and then open
// the dialog from the menu; the driver comes first because its constructor installs the hook that
// finds the dialog. Timer ticks run the steps while the test body waits for Finished. The fixture
// sets known options before a test and puts the earlier ones back afterwards.
wxPoint Middle(wxWindow* w) { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

// Runs `step` from a timer while Preferences is modal; each step answers whether it is done
// and the next may follow. A dialog left open past the deadline is cancelled.
class PreferencesDriver {
 public:
  using Step = std::function<bool(CdgOption&)>;
  // The hook picks out the dialog and starts the 50 ms timer and the 60 s deadline. Both handlers
  // call back into this object, so it must be built before Preferences opens and outlive it.
  explicit PreferencesDriver(std::vector<Step> steps) : m_steps(std::move(steps)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!m_shown) return;
      if (std::chrono::steady_clock::now() > m_deadline && m_shown->IsModal()) {
        m_shown->EndModal(wxID_CANCEL);
        return;
      }
      // Active before the first step; an open list takes the activation from it later.
      if (!m_shown->IsShownOnScreen() || (m_at == 0 && !m_shown->IsActive())) return;
      if (m_at < m_steps.size() && m_steps[m_at](*m_shown)) ++m_at;
    });
    CaaDialog::SetModalHook([this](CaaDialog& dialog) {
      m_shown = dynamic_cast<CdgOption*>(&dialog);
      if (!m_shown) return;
      ++shown;
      m_shown->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == m_shown) m_shown = nullptr;
      });
      m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      m_timer.Start(50);
    });
  }
  ~PreferencesDriver() {
    m_timer.Stop();
    CaaDialog::SetModalHook({});
  }
  // Needs the dialog destroyed as well as the steps done, so a test does not go on while
  // Preferences is still closing.
  bool Finished() const { return m_at == m_steps.size() && !m_shown; }
  // How far it got, for a failure's message.
  std::string Progress() const {
    return std::to_string(shown) + " shown, step " + std::to_string(m_at) + " of " + std::to_string(m_steps.size());
  }

  int shown = 0;

 private:
  std::vector<Step> m_steps;
  wxTimer m_timer;
  CdgOption* m_shown = nullptr;
  size_t m_at = 0;
  std::chrono::steady_clock::time_point m_deadline;
};

// Null when the id is absent or belongs to another kind of control. The steps use the result
// unchecked, so the id has to fit T.
template <typename T>
T* Item(wxWindow* dialog, int id) {
  return dynamic_cast<T*>(dialog->FindWindow(id));
}

// Opens the list with a click; the next step moves it one row down and takes it.
std::vector<PreferencesDriver::Step> ChooseNext(int id) {
  // The steps run after this function has returned, so the first and last share the old row
  // through a shared_ptr. From row 1 the last waits for row 2; the list therefore needs a row
  // below the current one.
  auto before = std::make_shared<int>(-1);
  return {[id, before](CdgOption& d) {
            *before = Item<wxChoice>(&d, id)->GetSelection();
            ClickAt(d.FindWindow(id), Middle(d.FindWindow(id)));
            return true;
          },
          [id](CdgOption& d) {
            if (!WaitForListOpen(d.FindWindow(id), std::chrono::milliseconds(200))) return false;
            PressKey(WXK_DOWN);
            PressKey(WXK_RETURN);
            return true;
          },
          [id, before](CdgOption& d) { return Item<wxChoice>(&d, id)->GetSelection() == *before + 1; }};
}

// The click toggles, so the box has to start clear; from a ticked box the second step would wait
// for a tick that never comes.
std::vector<PreferencesDriver::Step> Tick(int id) {
  return {[id](CdgOption& d) {
            wxWindow* box = d.FindWindow(id);
            ClickAt(box, wxPoint(8, box->GetSize().y / 2));
            return true;
          },
          [id](CdgOption& d) { return Item<wxCheckBox>(&d, id)->GetValue(); }};
}

PreferencesDriver::Step ClickOk() {
  return [](CdgOption& d) {
    ClickAt(d.FindWindow(wxID_OK), Middle(d.FindWindow(wxID_OK)));
    return true;
  };
}

PreferencesDriver::Step Press(int key) {
  return [key](CdgOption&) {
    PressKey(key);
    return true;
  };
}

std::vector<PreferencesDriver::Step> Join(std::initializer_list<std::vector<PreferencesDriver::Step>> parts) {
  std::vector<PreferencesDriver::Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Edit > Preferences by its keys.
void OpenPreferences() {
  // A fatal assertion in a helper leaves only the helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(OpenMenuByKey('E'));
  PressKey('R');
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Preferences : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    // The program's defaults, copied before anything changes, are what TearDown puts back. The
    // document starts from them too, but with tool bar size 2, so that a larger one can be chosen,
    // and construction off, so that its box can be ticked.
    saved_ = *AppGetOptionData();
    Options() = saved_;
    Options().m_toolBarSize = 2;
    Options().m_construction = 0;
    Frame().RecalcLayout();
    ASSERT_TRUE(WaitFor([] { return Frame().GetBarSizeOption() == 2 && !Frame().HasConstructionMenu(); }));
  }
  void TearDown() override {
    // The defaults go back before SaveSettings and Flush, so that the settings file ends with them
    // and not with what a test saved.
    AppSetOptionData(saved_);
    Options() = saved_;
    Options().m_construction = 0;
    App().SaveSettings();
    PlatProfile::Flush();
    Frame().RecalcLayout();
    Pump();
  }
  // The open document's own options, apart from the defaults that AppGetOptionData returns;
  // without "Save as default" the two are expected to differ after OK.
  static CcdOptionData& Options() { return Doc().GetSystem()->GetOption().GetData(); }

  CcdOptionData saved_;
};

TEST_F(Preferences, ALargerToolBarAndConstructionFollowAtOkAndSavedAsDefaultLastIntoTheNextStart) {
  const int toolBarHeight = Frame().GetToolBarWindow()->GetSize().y;
  PreferencesDriver driver(Join({ChooseNext(CdgOption::kIdToolBarSize), Tick(CdgOption::kIdConstruction),
                                 Tick(CdgOption::kIdSaveAsDefault), {Press(WXK_RETURN)}}));
  ASSERT_NO_FATAL_FAILURE(OpenPreferences());
  ASSERT_TRUE(WaitFor([&] { return driver.Finished(); }, std::chrono::seconds(60))) << driver.Progress();
  EXPECT_EQ(driver.shown, 1);
  ASSERT_TRUE(WaitFor([] { return Frame().GetBarSizeOption() == 3 && Frame().HasConstructionMenu(); }))
      << "options: tool bar " << Options().m_toolBarSize << ", construction " << Options().m_construction
      << "; frame: bars " << Frame().GetBarSizeOption() << ", menu " << Frame().HasConstructionMenu();
  ASSERT_TRUE(WaitFor([&] { return Frame().GetToolBarWindow()->GetSize().y > toolBarHeight; }))
      << "the XL tool bar is taller";
  SaveScreenshot(WaitForSteadyScreen(&Frame(), true), "preferences_xl_construction");
  EXPECT_EQ(Options().m_toolBarSize, 3);
  EXPECT_EQ(AppGetOptionData()->m_toolBarSize, 3) << "saved as default";
  EXPECT_TRUE(Doc().IsModified());

  // The settings file as the program leaves it at exit, read as the next start reads it.
  App().SaveSettings();
  ASSERT_TRUE(PlatProfile::Flush());
  EXPECT_NE(ReadAll(PlatProfile::Path()).find("LargeToolBars=3"), std::string::npos);
  PlatProfile::SetPath(PlatProfile::Path());
  CcdOptionData next;
  next.ReadProfile();
  EXPECT_EQ(next.m_toolBarSize, 3);
  // Construction was ticked and saved along with the tool bar size, yet the read gives 0 for it
  // and 3 for the size.
  EXPECT_EQ(next.m_construction, 0) << "every start begins without construction";
}

TEST_F(Preferences, WithoutSaveAsDefaultOnlyTheDocumentChangesAndCancelChangesNothing) {
  PreferencesDriver driver(Join({ChooseNext(CdgOption::kIdDecimalPlaces), Tick(CdgOption::kIdConstruction),
                                 {Press(WXK_RETURN)}}));
  ASSERT_NO_FATAL_FAILURE(OpenPreferences());
  ASSERT_TRUE(WaitFor([&] { return driver.Finished(); }, std::chrono::seconds(60))) << driver.Progress();
  ASSERT_TRUE(WaitFor([] { return Frame().HasConstructionMenu(); }));
  // With 2 places as the default, the document now has 3 while the default keeps 2.
  EXPECT_EQ(Options().m_decimalPlaces, saved_.m_decimalPlaces + 1);
  EXPECT_EQ(AppGetOptionData()->m_decimalPlaces, saved_.m_decimalPlaces);
  EXPECT_EQ(AppGetOptionData()->m_construction, saved_.m_construction);

  const CcdOptionData before = Options();
  // Its constructor takes the hook over from the first driver, whose timer still ticks but returns
  // at once because its dialog is gone.
  PreferencesDriver cancel(Join({ChooseNext(CdgOption::kIdToolBarSize), {Press(WXK_ESCAPE)}}));
  ASSERT_NO_FATAL_FAILURE(OpenPreferences());
  ASSERT_TRUE(WaitFor([&] { return cancel.Finished(); }, std::chrono::seconds(60))) << cancel.Progress();
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_EQ(Options().m_toolBarSize, before.m_toolBarSize);
  EXPECT_EQ(Frame().GetBarSizeOption(), before.m_toolBarSize);
}

// OK records an undo step only when it changed the document's options, and Undo then
// takes that change back.
TEST_F(Preferences, OkWithoutAChangeRecordsNoUndoStepAndAChangeOneThatUndoTakesBack) {
  const CcdUndoHistory& history = Doc().GetUndoHistory();
  const int32_t steps = history.GetUndoList().GetCount();
  PreferencesDriver unchanged({ClickOk()});
  ASSERT_NO_FATAL_FAILURE(OpenPreferences());
  ASSERT_TRUE(WaitFor([&] { return unchanged.Finished(); })) << unchanged.Progress();
  // That nothing was recorded can be judged only once the pending events are handled, as there is
  // no change to wait for.
  ASSERT_TRUE(WaitUntilHandled());
  EXPECT_EQ(unchanged.shown, 1);
  EXPECT_EQ(history.GetUndoList().GetCount(), steps) << "OK over the same options";
  EXPECT_FALSE(Doc().IsModified());

  const int32_t places = Options().m_decimalPlaces;
  PreferencesDriver changed(Join({ChooseNext(CdgOption::kIdDecimalPlaces), {ClickOk()}}));
  ASSERT_NO_FATAL_FAILURE(OpenPreferences());
  ASSERT_TRUE(WaitFor([&] { return changed.Finished(); })) << changed.Progress();
  ASSERT_TRUE(WaitFor([&] { return history.GetUndoList().GetCount() == steps + 1; }));
  EXPECT_EQ(Options().m_decimalPlaces, places + 1);
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return Options().m_decimalPlaces == places; })) << Options().m_decimalPlaces;
}

TEST_F(Preferences, IsGreyOutsideDesign) {
  // One state serves both calls, so the second has to turn enabled off itself. The return value is
  // a separate answer, expected to be true in both modes.
  CWrenCommandState state;
  ASSERT_TRUE(CWrenDocUpdate(Doc(), kCmdEditOptions, state));
  EXPECT_TRUE(state.enabled);
  Doc().SetModeRun();
  ASSERT_TRUE(CWrenDocUpdate(Doc(), kCmdEditOptions, state));
  EXPECT_FALSE(state.enabled);
  Doc().SetModeDesign();
}

}  // namespace
