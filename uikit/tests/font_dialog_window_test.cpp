// The font dialog on the screen: it opens on the font of a font record over its parent,
// Return chooses that font back into a record and Escape cancels.
#include "uikit/dialog/font_dialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <string>

#include "base/app/ui_services.h"
#include "base/files/font_spec.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

LOGFONTW BoldRecord() {
  LOGFONTW font{};
  font.lfHeight = -16;  // 12 points on the screen
  font.lfWeight = 700;
  font.lfCharSet = 2;
  const std::u16string face = CxxFontSpecResolvedFace(u"Sans").Std();
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = face[i];
  return font;
}

// Presses `key` once the dialog is on the screen and active, from inside its modal loop.
class PressWhenShown : public wxTimer {
 public:
  PressWhenShown(wxDialog& dialog, int key) : m_dialog(dialog), m_key(key) { Start(50); }
  void Notify() override {
    // The toolkit's own dialog: its window says when it is up.
    GtkWidget* widget = static_cast<GtkWidget*>(m_dialog.GetHandle());
    if (!widget || !gtk_widget_get_mapped(widget) || !gtk_window_is_active(GTK_WINDOW(widget)))
      return;
    PressKey(m_key);
    Stop();
  }
 private:
  wxDialog& m_dialog;
  int m_key;
};

TEST(FontDialog, ReturnChoosesTheInitialFontBackIntoARecord) {
  TestMainWindow main;
  const LOGFONTW initial = BoldRecord();
  CxdFont dialog(&initial, 0, main.frame);
  PressWhenShown press(dialog, WXK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const LOGFONTW chosen = dialog.GetLogFont();
  EXPECT_EQ(std::u16string(chosen.lfFaceName), std::u16string(initial.lfFaceName));
  EXPECT_EQ(chosen.lfHeight, -16);
  EXPECT_EQ(chosen.lfWeight, 700);
  EXPECT_EQ(chosen.lfCharSet, 2) << "what a font dialog does not choose stays";
  EXPECT_EQ(dialog.GetSize(), 120);
  EXPECT_TRUE(main.frame->IsEnabled());
}

TEST(FontDialog, EscapeCancels) {
  TestMainWindow main;
  const LOGFONTW initial = BoldRecord();
  CxdFont dialog(&initial, CxdFont::kEffects, main.frame);
  PressWhenShown press(dialog, WXK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(press.IsRunning());
}

}  // namespace
