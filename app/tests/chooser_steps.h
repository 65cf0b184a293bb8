#pragma once
// Steps on the chooser that Ctrl+N opens, for the main window's tests.
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/tests/main_window_fixture.h"
#include "uikit/app/wx_text.h"
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/dir_grid.h"

namespace korvane::testing {

// Drives the chooser that Ctrl+N (or `open`) opens: `step` runs on a timer inside its modal
// loop with the step number until it answers true for the last step.
inline void RunChooser(const std::function<bool(CaaDirDlgNew&, int)>& step, int lastStep,
                       const std::function<void()>& open = {}) {
  wxTimer timer;
  CaaDirDlgNew* shown = nullptr;
  bool opened = false;
  int at = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // A step that never comes true must not keep the modal loop, and the test, for ever.
    if (shown && std::chrono::steady_clock::now() > deadline && shown->IsModal()) {
      shown->EndModal(wxID_CANCEL);
      return;
    }
    if (!shown || !shown->IsShownOnScreen()) return;
    if (at <= lastStep && step(*shown, at) && ++at > lastStep) timer.Stop();
  });
  CaaDialog::SetModalHook([&](CaaDialog& dialog) {
    shown = dynamic_cast<CaaDirDlgNew*>(&dialog);
    if (!shown) return;
    opened = true;
    shown->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
      e.Skip();
      if (e.GetEventObject() == shown) shown = nullptr;
    });
    timer.Start(50);
  });
  if (open)
    open();
  else
    PressKey('N', wxMOD_CONTROL);
  const bool ended = WaitFor([&] { return at > lastStep && !shown; }, std::chrono::seconds(55));
  timer.Stop();
  CaaDialog::SetModalHook({});
  EXPECT_TRUE(ended) << (opened ? "stopped at step " + std::to_string(at) : "the chooser never opened");
}

// Every document of the open tab has had its picture read.
inline bool PicturesRead(CaaDirDlgNew& chooser) {
  for (CaaDirObj* item : chooser.GetItems())
    if (!item->m_file.m_local.IsEmpty() && item->m_needsPicture) return false;
  return true;
}

inline int ItemNamed(CaaDirDlgNew& chooser, const char* name) {
  CaaDirObjV& items = chooser.GetItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (CaaToWx(items[i]->m_name.Std()) == name) return static_cast<int>(i);
  return -1;
}

inline void ClickItem(CaaDirDlgNew& chooser, int index) {
  CaaDirCtrl* grid = chooser.GetGrid();
  const RECT cell = chooser.GetItems()[index]->m_cell;
  const int offset = grid->RowOffset(grid->RowOfItem(grid->GetTopItem()));
  ClickAt(grid, wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 - offset));
}

inline void ClickButton(wxWindow* button) {
  ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
}

}  // namespace korvane::testing
