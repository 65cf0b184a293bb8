// The folder chooser's online folder: the index listed from its cached copy while the
// loader refreshes it in the background, a new edition taken on the timer, and a chosen
// document fetched with a progress window when its copy has not arrived yet.
#include <wx/progdlg.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/app/global.h"
#include "base/online/mem_file_online.h"
#include "base/online/online_downloader.h"
#include "base/routines/message_box.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/dir_grid.h"

namespace {

// Lists the online index, swaps in a newer one and fetches single documents. FillOnline prepares
// the loader and adds its index to the items; CheckOnlineIndex takes a new index from that loader
// and then runs OnTabChanged; EnsureChosenLocal downloads one entry into memory and saves it as
// the local copy. The first two share m_onlineLoader and stop it before preparing it again or
// applying an index, while a document download uses a loader of its own.
constexpr uint32_t kDownloadingId = 25170;
constexpr uint32_t kSaveFailedId = 25178;
constexpr int kProgressSteps = 1000;
constexpr auto kProgressTurn = std::chrono::milliseconds(50);

// Why a download failed, as the user is told.
struct FailureText {
  PlatUrlResult result;
  uint32_t message;
};
constexpr FailureText kFailureTexts[] = {
    {PlatUrlResult::kNoNetwork, 25171}, {PlatUrlResult::kNotFound, 25172},
    {PlatUrlResult::kTooLarge, 25173},  {PlatUrlResult::kTimedOut, 25174},
    {PlatUrlResult::kCutOff, 25175},    {PlatUrlResult::kInsecure, 25176},
    {PlatUrlResult::kRefused, 25177},   {PlatUrlResult::kFailed, 25179},
};

// The first matching row decides; a result with no row gets 25179, the same message as kFailed.
uint32_t FailureMessage(PlatUrlResult result) {
  for (const FailureText& row : kFailureTexts)
    if (row.result == result) return row.message;
  return 25179;
}

CaaDirDlgNew::ProgressHook gProgressHook;

}  // namespace

// Static, so the address given to Prepare stays good after any one dialog is gone.
std::atomic<uint8_t> CaaDirDlgNew::s_onlineRefresh{1};

void CaaDirDlgNew::SetProgressHook(ProgressHook hook) {
  gProgressHook = std::move(hook);
}

bool CaaDirDlgNew::IsOnlineTab() const {
  const CaaDirFolder* folder = GetAvailableFolder(m_currentTab);
  return folder && folder->kind == kOnlineKind;
}

void CaaDirDlgNew::FillOnline() {
  if (!m_onlineLoader) return;
  m_onlineLoader->Stop();
  const CxxTString* s = m_onlineSettings;
  // The description is cleared only when both steps succeed; if Prepare fails, no entries are
  // added.
  if (m_onlineLoader->Prepare(m_onlineIndex, s[kOnlineAddress].c_str(),
                              s[kOnlineAlternative].c_str(), s[kOnlineSubFolder].c_str(),
                              s[kOnlineFileName].c_str(), &s_onlineRefresh) &&
      m_items.AddIndexEntries(m_onlineIndex))
    m_description.Clear();
}

void CaaDirDlgNew::CheckOnlineIndex() {
  if (!m_onlineLoader || !IsOnlineTab() || !m_onlineLoader->HasNewIndex()) return;
  m_onlineLoader->Stop();
  m_onlineLoader->ApplyNewIndex();
  OnTabChanged();
}

bool CaaDirDlgNew::EnsureChosenLocal(const CaaOnlineFile& entry) {
  if (entry.IsLocal()) return true;
  if (entry.m_url.IsEmpty()) return entry.m_local.ReportReadError();
  CxxTString text;
  text.Format(CaaFromWx(CaaMessageText(kDownloadingId)).c_str(), entry.m_name.c_str());
  CxxMemFileLoadOnline loader;
  CxxMemFile memory;
  bool fetched = false;
  m_downloading = true;
  {
    wxProgressDialog progress(CaaToWx(AaGetAppTitle()), CaaToWx(text.Std()), kProgressSteps, this,
                              wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    m_progress = &progress;
    auto turn = std::chrono::steady_clock::now();
    fetched = loader.Load(memory, entry.m_url.c_str(), nullptr, [&] {
      const auto now = std::chrono::steady_clock::now();
      // Calls less than 50 ms after the last turn go straight on without touching the window, so a
      // press of Cancel is answered at the next turn.
      if (now - turn < kProgressTurn) return true;
      turn = now;
      const uint64_t expected = loader.GetExpected();
      bool going = true;
      if (!expected) {
        going = progress.Pulse();
      } else {
        const uint64_t done = std::min(loader.GetReceived(), expected);
        // The value ends at 999, one below the maximum, because without wxPD_AUTO_HIDE a full bar
        // waits for the user to close it. With 512 of 2048 bytes it is 512 * 999 / 2048 = 249.
        going = progress.Update(static_cast<int>(done * (kProgressSteps - 1) / expected));
      }
      if (gProgressHook) gProgressHook(progress);
      return going;
    });
    // Cleared while the dialog still exists, so m_progress is not left pointing to a destroyed
    // window.
    m_progress = nullptr;
  }
  m_downloading = false;
  const PlatUrlResult why = loader.GetError();
  // A cancelled download ends without a message, since the user stopped it.
  if (!fetched && why == PlatUrlResult::kCancelled) return false;
  CxxGlobal* global = CxxGlobal::GetInstance();
  if (!fetched) {
    if (global) global->ErrorBoxId(FailureMessage(why), entry.m_name.c_str());
    return false;
  }
  CaaOnlineFile::EnsureCacheFolder(m_onlineSettings[kOnlineSubFolder].c_str());
  if (!entry.SaveLocal(memory)) {
    if (global) global->ErrorBoxId(kSaveFailedId, entry.m_name.c_str());
    return false;
  }
  return true;
}
