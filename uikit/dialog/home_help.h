#pragma once
// The welcome window: a modal window over the whole main window with a large welcome
// picture and two picture buttons below it, Home (which ends it, so that the caller goes
// on to the New/Open/Home chooser) and Help (which opens the welcome help page and leaves
// the window open). It keeps the main window's size while it is open, checking once a
// second, and scales the picture and the buttons with its own size. The caller loads the
// pictures and hands them over; the window deletes them.
#include <wx/gdicmn.h>

#include <cstdint>

#include "base/text/tstring.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/wnd_timer.h"
#include "uikit/dialog/dialog_base.h"

class CaaMedia;
class CwactButtonMedia;
class wxTimerEvent;

class CaaHomeHelp : public CaaDialog {
 public:
  // The control ids of the template.
  static constexpr int kWelcomeId = 25138;
  static constexpr int kHomeId = 25147;
  static constexpr int kHelpId = 25148;
  static constexpr int kBackId = 25150;
  static constexpr int kSmallHomeId = 25151;
  static constexpr int kTimerId = 1;
  static constexpr uint32_t kFollowMs = 1000;

  explicit CaaHomeHelp(wxWindow* parent);
  ~CaaHomeHelp() override;

  bool OnInitDialog() override;

  // Set by the caller before DoModal.
  int m_showSplash = 0;
  CaaMedia* m_welcome = nullptr;
  CaaMedia* m_home = nullptr;
  CaaMedia* m_smallHome = nullptr;
  CaaMedia* m_helpPicture = nullptr;
  CaaMedia* m_back = nullptr;
  COLORREF m_background = PALETTERGB(255, 255, 255);
  int32_t m_captionWord = 0;
  CxxTString m_captionOverride;
  CxxTString m_helpTopic;

  // The control with a template id (a picture button once it has its picture).
  wxWindow* GetItem(int id) const;
  // Checks of the main window's size so far, for tests that await the next one.
  int GetFollowChecks() const { return m_followChecks; }

 private:
  void OnHome();
  void OnHelp();
  void OnAbout();
  void OnBack();
  void OnTimer(wxTimerEvent& event);
  void OnSize(wxSizeEvent& event);
  void PlaceOverMainWindow();
  void UpdateBackground();

  // Welcome, Home, Help, Back and the small Home, in the order of the initial rectangles.
  static constexpr int kItems = 5;
  static constexpr int kItemIds[kItems] = {kWelcomeId, kHomeId, kHelpId, kBackId, kSmallHomeId};
  CwactButtonMedia* m_buttons[kItems] = {};
  wxString m_templateCaption;
  int m_layoutPending = 0;
  bool m_initialTaken = false;
  wxRect m_initialClient;
  wxRect m_initial[kItems];
  CaaWndTimer m_timer;
  int m_followChecks = 0;
  // Whether the window has stood over the main window since it was shown.
  static constexpr int kPlacingChecks = 5;
  bool m_placed = false;
  int m_placingChecks = 0;
};
