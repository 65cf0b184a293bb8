// The chooser's online folder against a server of the test's own on 127.0.0.1: the folder
// fills from the server's index, a document that has not arrived yet downloads with a
// progress window and opens, one the server lacks says so, and with the server stopped the
// folder still lists and opens from its cache.
#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/chooser_steps.h"
#include "app/tests/main_window_fixture.h"
#include "base/online/mem_file_online.h"
#include "base/online/online_downloader.h"
#include "base/tests/local_http_server.h"
#include "platform/folders.h"
#include "uikit/testing/window_test.h"

namespace fs = std::filesystem;
using namespace korvane::testing;

namespace {

constexpr int kOnlineTab = 5;

// The downloads' cache in a folder of the test's own; the online folder after the samples.
class OnlineFolder : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "korvane-online-app-XXXXXX").string();
    cache_ = ::mkdtemp(pattern.data());
    const char* old = std::getenv("XDG_CACHE_HOME");
    hadCache_ = old != nullptr;
    oldCache_ = old ? old : "";
    ::setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    std::ifstream sample(PlatProgramDir() + "/Samples/Examples/Traffic lights.wqs",
                         std::ios::binary);
    document_.assign(std::istreambuf_iterator<char>(sample), {});
  }
  void TearDown() override {
    const CxxTString none[CaaDirDlgNew::kOnlineSettingCount];
    App().SetOnlineFolder(nullptr, none);
    CaaDirDlgNew::SetProgressHook({});
    App().SetMessageBoxHook({});
    if (hadCache_)
      ::setenv("XDG_CACHE_HOME", oldCache_.c_str(), 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
    std::error_code ignored;
    fs::remove_all(cache_, ignored);
  }
  wxString Title() const { return Frame().GetTitle(); }

  fs::path cache_;
  std::string oldCache_;
  bool hadCache_ = false;
  std::string document_;
};

// Clicks the tab at the position; true once it is clicked.
bool ClickTab(CaaDirDlgNew& chooser, int position) {
  auto* notebook = wxDynamicCast(chooser.FindWindow(XRCID("25121")), wxNotebook);
  if (!notebook) return false;
  for (int x = 0; x < notebook->GetSize().x; x += 4) {
    if (notebook->HitTest(wxPoint(x, 12)) == position) {
      ClickAt(notebook, wxPoint(x + 8, 12));
      return true;
    }
  }
  return false;
}

// Selects the named item and presses OK; true once pressed.
bool ChooseItem(CaaDirDlgNew& chooser, const char* name) {
  const int index = ItemNamed(chooser, name);
  if (index < 0) return false;
  if (chooser.GetItems().m_selected != index) {
    ClickItem(chooser, index);
    return false;
  }
  ClickButton(chooser.FindWindow(wxID_OK));
  return true;
}

TEST_F(OnlineFolder, ADocumentDownloadsWithProgressOpensAndLaterOpensFromTheCache) {
  ASSERT_GT(document_.size(), 4000u) << "the sample to serve";
  std::vector<std::string> boxes;
  App().SetMessageBoxHook([&](const std::u16string& text, uint32_t) {
    boxes.push_back(CaaToWx(text).utf8_string());
    return IDOK;
  });
  auto server = std::make_unique<LocalHttpServer>();
  ASSERT_TRUE(server->Running());
  server->Set("/online/index.txt",
              "PelmoraIndex\n1.01\nfirst edition\n"
              "Traffic lights.wqs,@Traffic%20lights.wqs\nMissing.wqs,@Missing.wqs\n");
  // In a hundred pieces over ten seconds: the progress window has time to show, and the
  // folder's own background fetch of the same file cannot have it cached before it is chosen
  // (then it opens without a download).
  server->Set("/online/Traffic%20lights.wqs",
              LocalHttpServer::Reply(200, document_, LocalHttpServer::Mode::kSlow,
                                     document_.size() / 100 + 1, 100));
  CaaOnlineDownloader loader;
  const CxxTString settings[CaaDirDlgNew::kOnlineSettingCount] = {
      CxxTString(server->Url16("/online/index.txt")), CxxTString(), CxxTString(u"Online test"),
      CxxTString(u"index.txt"), CxxTString(u"Online")};
  App().SetOnlineFolder(&loader, settings);

  std::vector<int> values;
  bool progressShot = false;
  CaaDirDlgNew::SetProgressHook([&](wxProgressDialog& progress) {
    values.push_back(progress.GetValue());
    if (!progressShot && progress.GetValue() > 300 && progress.IsShownOnScreen()) {
      progressShot = true;
      SaveScreenshot(Screenshot(&progress, true), "online_download_progress");
    }
  });
  std::vector<std::string> listed;
  size_t boxesBefore = 0;
  RunChooser(
      [&](CaaDirDlgNew& chooser, int step) {
        switch (step) {
          case 0:
            return ClickTab(chooser, kOnlineTab);
          case 1:
            // The index arrives in the background and the tab is listed again.
            if (chooser.GetCurrentTab() != kOnlineTab || ItemNamed(chooser, "Missing.wqs") < 0)
              return false;
            listed.clear();
            for (CaaDirObj* item : chooser.GetItems())
              listed.push_back(CaaToWx(item->m_name.Std()).utf8_string());
            SaveScreenshot(Screenshot(&chooser, true), "online_folder");
            boxesBefore = boxes.size();
            return ChooseItem(chooser, "Missing.wqs");
          case 2:
            if (boxes.size() == boxesBefore) return false;
            return ChooseItem(chooser, "Traffic lights.wqs");
        }
        return false;
      },
      2, [] { wxTheApp->CallAfter([] { App().ShowNewOpenHomeAt(0); }); });
  EXPECT_EQ(listed, (std::vector<std::string>{"(New)", "Missing.wqs", "Traffic lights.wqs"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "\"Missing.wqs\" could not be downloaded: the server does not have it.");
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - Traffic lights.wqs"; })) << Title();
  EXPECT_TRUE(Doc().GetPathName().empty()) << "an online document opens untitled";
  EXPECT_TRUE(progressShot) << "the progress window showed part of the download";
  EXPECT_GE(values.size(), 5u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  const fs::path copy = cache_ / "Vostrand" / "Online test" / "Traffic lights.wqs";
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), document_);

  // Without the server: the cached index lists, the cached copy opens, nothing downloads.
  loader.Stop();
  server.reset();
  App().OnFileNew();
  ASSERT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - Untitled"; })) << Title();
  ASSERT_TRUE(BringToFront(&Frame()));
  values.clear();
  RunChooser(
      [&](CaaDirDlgNew& chooser, int step) {
        switch (step) {
          case 0:
            return chooser.GetCurrentTab() == kOnlineTab || ClickTab(chooser, kOnlineTab);
          case 1:
            if (chooser.GetCurrentTab() != kOnlineTab) return false;
            return ChooseItem(chooser, "Traffic lights.wqs");
        }
        return false;
      },
      1, [] { wxTheApp->CallAfter([] { App().ShowNewOpenHomeAt(0); }); });
  EXPECT_TRUE(WaitFor([&] { return Title() == "Pelmora Zoket - Traffic lights.wqs"; })) << Title();
  EXPECT_TRUE(values.empty()) << "no download from the cache";
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
